// The page: reads the form as the user types and shows what polloss's model
// (the interface in polloss.js) gives. It formats and explains; it never
// computes a loss of its own.
'use strict';

const byId = (id) => document.getElementById(id);

// Reads one number field (an axial ratio, the tilt in degrees): its float,
// or the message shown beside it. The rule is the module's
// (polloss.toFloat on the field's text, the one rule of web/text_arguments);
// the page only words its reasons.
function readNumber(polloss, text, what, unit) {
  try {
    return { value: polloss.toFloat(text, what) };
  } catch (e) {
    if (!e.reason) throw e;
    return { error: fieldMessage(e.reason, text.replace(/^ +| +$/g, ''), what, unit) };
  }
}

const EXAMPLE = 'write digits with an optional point and exponent, such as 3, 0.5 or 1.5e1.';

function fieldMessage(reason, t, what, unit) {
  switch (reason) {
    case 'empty': return `Enter the ${what} in ${unit === '°' ? 'degrees' : unit}.`;
    case 'control': return `The ${what} holds a control character (such as a tab), which no number has: ${EXAMPLE}`;
    case 'digits': return `“${t}” has more than 27 significant digits, which polloss would cut.`;
    case 'range': return `${t}${unit === '°' ? '°' : ` ${unit}`} is beyond the range of the model's 32-bit floats (polloss reports an input conversion error).`;
    default: return `“${t}” is not a number: ${EXAMPLE}`;
  }
}

// An axial ratio is the major axis over the minor, at least 1: 0 dB or
// more. polloss takes a negative one all the same and gives figures that
// mean nothing (its minimum and maximum change places), so the page refuses
// it, as polloss-sweep does.
function readRatio(polloss, text) {
  const read = readNumber(polloss, text, 'axial ratio', 'dB');
  if (read.error || !(read.value < 0)) return read;
  return { error: `${text.replace(/^ +| +$/g, '')} dB is below 0 dB: an axial ratio, the major axis over the minor, is at least 0 dB.` };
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
function showBound(polloss, prefix, lossDb, factor, crossPolarNull = false) {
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
    detail.textContent = describeFactor(factor)
      + (crossPolarNull ? '; a cross-polar null, deeper than the model resolves' : '');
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
    for (const prefix of ['min', 'max', 'tilt', 'mean']) byId(`${prefix}-bound`).classList.add('stale');
    return;
  }
  const same = byId('xmit-sense').value === byId('recr-sense').value;
  const bounds = polloss.lossBounds(xmit.value, recr.value, same);
  const factors = polloss.lossFactors(xmit.value, recr.value, same);
  showBound(polloss, 'min', bounds.minLossDb, factors.factorPlus);
  showBound(polloss, 'max', bounds.maxLossDb, factors.factorMinus, factors.crossPolarNull);
  const mean = polloss.meanLoss(xmit.value, recr.value, same);
  showBound(polloss, 'mean', mean.lossDb, mean.factor);

  const tiltInput = byId('tilt');
  const tilt = readNumber(polloss, tiltInput.value, 'tilt', '°');
  markField(tiltInput, byId('tilt-error'), tilt.error);
  if (tilt.error) {
    byId('tilt-bound').classList.add('stale');
  } else {
    const atTilt = polloss.lossAtTilt(xmit.value, recr.value, same, tilt.value);
    showBound(polloss, 'tilt', atTilt.lossDb, atTilt.factor);
  }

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

// The sweep: at most this many rows in the table (the CSV has them all).
const TABLE_ROWS = 500;

// A loss in the sweep's table, from its CSV text: the field polloss prints,
// or what a degenerate value is.
function lossCell(polloss, text) {
  if (text === '-inf') return '−∞ (zero factor)';
  if (text === 'nan') return 'none (NaN factor)';
  return polloss.fixedField(Number(text)).trim();
}

// What each case of the summary is, without a tilt and with one.
const SUMMARY_TERMS = {
  worst: 'Worst case (most negative max loss)',
  best: 'Best case (min loss nearest 0 dB)',
  xpol_null: 'Cross-polar null (max loss below the model\'s resolution)',
};
const TILT_SUMMARY_TERMS = {
  worst: 'Worst case (most negative loss at the tilt)',
  best: 'Best case (loss at the tilt nearest 0 dB)',
  xpol_null: 'Cross-polar null (loss at the tilt below the model\'s resolution)',
};

// The sweep's summary records (case, senses, loss_db, xmit_ar_db,
// recr_ar_db, [tilt_deg,] rows_at_extreme, rows, degenerate_rows), a block
// per relation.
function renderSummary(polloss, summary) {
  const box = byId('sweep-summary');
  box.replaceChildren();
  const senseNames = { same: 'Same senses (RHCP–RHCP)', opposite: 'Opposite senses (RHCP–LHCP)' };
  const tilt = summary.length > 0 && 'tilt_deg' in summary[0];
  const terms = tilt ? TILT_SUMMARY_TERMS : SUMMARY_TERMS;
  const order = ['worst', 'best', 'xpol_null'];
  for (const senses of [...new Set(summary.map((record) => record.senses))]) {
    const records = summary.filter((record) => record.senses === senses)
      .sort((a, b) => order.indexOf(a.case) - order.indexOf(b.case));
    const { rows, degenerate_rows: degenerate } = records[0];
    const h = document.createElement('h4');
    h.textContent = `${senseNames[senses]}: ${rows} rows` + (Number(degenerate) ? `, ${degenerate} degenerate` : '');
    const list = document.createElement('dl');
    for (const record of records) {
      const dt = document.createElement('dt');
      dt.textContent = terms[record.case] || record.case;
      const dd = document.createElement('dd');
      if (record.xmit_ar_db === '') {
        dd.textContent = 'none (every value degenerate or a null)';
      } else {
        const at = `at xmit ${record.xmit_ar_db} dB, recr ${record.recr_ar_db} dB`
          + (tilt ? `, tilt ${record.tilt_deg}°` : '')
          + (Number(record.rows_at_extreme) > 1 ? ` (${record.rows_at_extreme} rows)` : '');
        dd.textContent = record.loss_db === '' ? at : `${polloss.fixedField(Number(record.loss_db)).trim()} dB ${at}`;
        dd.className = 'figure-line';
      }
      list.append(dt, dd);
    }
    const block = document.createElement('div');
    block.className = 'summary-block';
    block.append(h, list);
    box.append(block);
  }
}

function renderChart(svg, tilt) {
  // The chart is the sweep's own SVG document, parsed as the XML it is, in a
  // shadow root of its own: its style sheet names classes (.note, .title)
  // that would otherwise restyle the page.
  const box = byId('sweep-chart');
  const root = box.shadowRoot || box.attachShadow({ mode: 'open' });
  const doc = new DOMParser().parseFromString(svg, 'image/svg+xml');
  const chart = document.importNode(doc.documentElement, true);
  chart.setAttribute('role', 'img');
  chart.setAttribute('aria-label', tilt
    ? 'Chart of the loss against the tilt, between its minimum and maximum'
    : 'Chart of the minimum and maximum loss against the swept axial ratio');
  const style = document.createElement('style');
  // On a phone the chart keeps a legible size and scrolls sideways in its box.
  style.textContent = 'svg{display:block;width:100%;height:auto}@media (max-width:719px){svg{min-width:640px}}';
  root.replaceChildren(style, chart);
}

// The table's columns: the tilt and the loss at it only when swept.
function tableColumns(tilt) {
  return [['Xmit AR (dB)', 'xmit_ar_db'], ['Recr AR (dB)', 'recr_ar_db'], ['Senses', 'senses'],
    ...(tilt ? [['Tilt (°)', 'tilt_deg']] : []),
    ['Min loss (dB)', 'min_loss_db', true], ['Max loss (dB)', 'max_loss_db', true],
    ...(tilt ? [['Loss at the tilt (dB)', 'loss_db', true]] : []),
    ['Note', 'note']];
}

function renderTableHead(columns) {
  const tr = document.createElement('tr');
  for (const [heading] of columns) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = heading;
    tr.append(th);
  }
  byId('sweep-table').tHead.replaceChildren(tr);
}

function renderTable(polloss, result, tilt) {
  const columns = tableColumns(tilt);
  renderTableHead(columns);
  const body = byId('sweep-table').tBodies[0];
  const rows = result.firstRows.map((row) => {
    const tr = document.createElement('tr');
    if (row.note) tr.className = row.note;
    const cells = columns.map(([, name, loss]) => (loss ? lossCell(polloss, row[name]) : row[name]));
    for (const text of cells) {
      const td = document.createElement('td');
      td.textContent = String(text);
      tr.append(td);
    }
    return tr;
  });
  body.replaceChildren(...rows);
  byId('sweep-table-note').textContent = result.rows > rows.length
    ? `The first ${rows.length} of ${result.rows} rows; the CSV has them all.`
    : `All ${result.rows} rows.`;
}

// The last sweep shown, for the downloads.
let shownSweep = null;

function updateSweep(polloss) {
  const xmitInput = byId('sweep-xmit');
  const recrInput = byId('sweep-recr');
  const tiltInput = byId('sweep-tilt');
  const tilt = tiltInput.value.trim();
  let result;
  try {
    result = polloss.sweep(xmitInput.value, recrInput.value, byId('sweep-senses').value,
      { tableRows: TABLE_ROWS, tilt });
  } catch (e) {
    // The module's memory ran out: said where the sweep's status goes.
    result = { ok: false, errors: { grid: e.message } };
  }
  markField(xmitInput, byId('sweep-xmit-error'), result.errors.xmit);
  markField(recrInput, byId('sweep-recr-error'), result.errors.recr);
  markField(tiltInput, byId('sweep-tilt-error'), result.errors.tilt);
  const output = byId('sweep-output');
  if (!result.ok) {
    byId('sweep-status').textContent = result.errors.grid || 'Correct the marked field to sweep.';
    output.classList.add('stale');
    for (const id of ['download-csv', 'download-svg', 'download-summary']) byId(id).disabled = true;
    return;
  }
  shownSweep = result;
  output.classList.remove('stale');
  for (const id of ['download-csv', 'download-svg', 'download-summary']) byId(id).disabled = false;
  byId('sweep-status').textContent = `${result.rows} rows`
    + (result.degenerateRows ? `, ${result.degenerateRows} degenerate (a zero or NaN factor, where polloss stops with a math error)` : '');
  renderSummary(polloss, result.summary);
  renderChart(result.svg, tilt !== '');
  renderTable(polloss, result, tilt !== '');
}

// Saves text as a file through the browser's download.
function download(name, type, text) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

function startSweep(polloss) {
  let pending = 0;
  // Typing coalesces: a sweep runs once the keys pause for a moment.
  // The page's tests wait for data-sweep to say "done".
  const now = () => {
    updateSweep(polloss);
    document.body.dataset.sweep = 'done';
  };
  const later = () => {
    document.body.dataset.sweep = 'pending';
    clearTimeout(pending);
    pending = setTimeout(now, 120);
  };
  for (const id of ['sweep-xmit', 'sweep-recr', 'sweep-tilt']) byId(id).addEventListener('input', later);
  byId('sweep-senses').addEventListener('change', () => { clearTimeout(pending); now(); });
  byId('sweep-form').addEventListener('submit', (event) => event.preventDefault());
  byId('download-csv').addEventListener('click', () => download('polloss-sweep.csv', 'text/csv', shownSweep.csv));
  byId('download-svg').addEventListener('click', () => download('polloss-sweep.svg', 'image/svg+xml', shownSweep.svg));
  byId('download-summary').addEventListener('click',
    () => download('polloss-sweep-summary.csv', 'text/csv', shownSweep.summaryCsv));
  now();
}

function start(polloss) {
  byId('version').textContent = polloss.version;
  const update = () => updatePair(polloss);
  for (const id of ['xmit-ar', 'recr-ar', 'xmit-sense', 'recr-sense', 'tilt']) {
    byId(id).addEventListener('input', update);
    byId(id).addEventListener('change', update);
  }
  byId('pair-form').addEventListener('submit', (event) => event.preventDefault());
  update();
  // For `make bench`: the time from the page's start to its first result.
  performance.mark('polloss-first-result');
  startSweep(polloss);
  document.body.dataset.ready = 'true';
}

pollossReady.then(start, (error) => {
  byId('pair-result').textContent = `The loss model could not be loaded: ${error}`;
  throw error;
});
