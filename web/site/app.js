// The page: reads the form as the user types and shows what polloss's model
// (the interface in polloss.js) gives. It formats and explains; it never
// computes a loss of its own.
'use strict';

const byId = (id) => document.getElementById(id);

// A decimal as a user types it: digits with an optional point and exponent.
const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

// Reads one axial-ratio field: its float, or the message shown beside it.
function readRatio(polloss, text) {
  const t = text.trim();
  if (t === '') return { error: 'Enter the axial ratio in dB.' };
  if (!DECIMAL.test(t)) {
    return { error: `“${t}” is not a number: write digits with an optional point and exponent, such as 3, 0.5 or 1.5e1.` };
  }
  try {
    return { value: polloss.toFloat(t, 'axial ratio') };
  } catch (e) {
    return { error: `${t} dB is beyond the range of the model's 32-bit floats (polloss reports an input conversion error).` };
  }
}

function markField(input, errorElement, error) {
  errorElement.textContent = error || '';
  if (error) input.setAttribute('aria-invalid', 'true');
  else input.removeAttribute('aria-invalid');
}

// A linear power ratio and its percentage, to four significant digits.
function describeFactor(factor) {
  const percent = factor * 100;
  const percentText = percent >= 0.01 || percent === 0 ? `${percent.toFixed(2)} %` : '< 0.01 %';
  return `power ratio ${factor.toPrecision(4)} (${percentText})`;
}

// One bound: the field polloss prints, or what a failed factor means.
function showBound(polloss, prefix, lossDb, factor) {
  const value = byId(`${prefix}-loss`);
  const detail = byId(`${prefix}-detail`);
  const bound = byId(`${prefix}-bound`);
  bound.classList.remove('degenerate', 'stale');
  if (factor === 0) {
    value.textContent = '−∞';
    detail.textContent = 'infinite loss: the polarization factor is zero';
    bound.classList.add('degenerate');
  } else if (Number.isNaN(factor) || factor < 0) {
    value.textContent = 'none';
    detail.textContent = 'no loss can be given: the polarization factor is not a number';
    bound.classList.add('degenerate');
  } else {
    value.textContent = polloss.fixedField(lossDb).trim();
    detail.textContent = describeFactor(factor);
  }
}

function updatePair(polloss) {
  const xmitInput = byId('xmit-ar');
  const recrInput = byId('recr-ar');
  const xmit = readRatio(polloss, xmitInput.value);
  const recr = readRatio(polloss, recrInput.value);
  markField(xmitInput, byId('xmit-ar-error'), xmit.error);
  markField(recrInput, byId('recr-ar-error'), recr.error);
  if (xmit.error || recr.error) {
    // The last figures stay, greyed, so that a half-typed number does not
    // make the layout jump.
    byId('min-bound').classList.add('stale');
    byId('max-bound').classList.add('stale');
    return;
  }
  const same = byId('xmit-sense').value === byId('recr-sense').value;
  const bounds = polloss.lossBounds(xmit.value, recr.value, same);
  const factors = polloss.lossFactors(xmit.value, recr.value, same);
  showBound(polloss, 'min', bounds.minLossDb, factors.factorPlus);
  showBound(polloss, 'max', bounds.maxLossDb, factors.factorMinus);

  showReport(polloss, xmit.value, recr.value, factors);
}

// Where polloss would not print the two fields: its stop rule (its dialogue
// ends on axial ratios whose sum is not positive; two floats' sum in double
// has the sign of the exact sum) or a math error, the plus factor judged
// first, as polloss does.
function showReport(polloss, xmitDb, recrDb, factors) {
  const stops = xmitDb + recrDb <= 0;
  const report = stops ? null : polloss.mathReport(factors.factorPlus) || polloss.mathReport(factors.factorMinus);
  byId('pair-report').hidden = !stops && report === null;
  byId('pair-report-lead').textContent = stops
    ? 'polloss computes nothing here: axial ratios whose sum is 0 dB or less are its stop signal (0,0 stop). The figures above are the model\'s.'
    : 'Here polloss stops with this report on standard error:';
  byId('pair-report-text').hidden = stops;
  byId('pair-report-text').textContent = report ? report.join('\n') : '';
}

function start(polloss) {
  byId('version').textContent = polloss.version;
  const update = () => updatePair(polloss);
  for (const id of ['xmit-ar', 'recr-ar', 'xmit-sense', 'recr-sense']) {
    byId(id).addEventListener('input', update);
    byId(id).addEventListener('change', update);
  }
  byId('pair-form').addEventListener('submit', (event) => event.preventDefault());
  update();
  // For `make bench`: the time from the page's start to its first result.
  performance.mark('polloss-first-result');
  document.body.dataset.ready = 'true';
}

pollossReady.then(start, (error) => {
  byId('pair-result').textContent = `The loss model could not be loaded: ${error}`;
  throw error;
});
