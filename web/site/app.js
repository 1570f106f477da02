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

  showReport(polloss, xmit.value, recr.value, same);
}

// Where polloss would not print the two fields: its stop rule (its dialogue
// ends on axial ratios whose sum is not positive; two floats' sum in double
// has the sign of the exact sum) or a math error of its own model, the plus
// factor judged first, as polloss does (the figures above give the physical
// limit where that model has no value).
function showReport(polloss, xmitDb, recrDb, same) {
  const stops = xmitDb + recrDb <= 0;
  const report = stops ? null : polloss.pollossReport(xmitDb, recrDb, same);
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
  // The chart scales to its box's width by its viewBox, on a phone too: a
  // box that scrolled sideways hid its legend and half its axis there.
  style.textContent = 'svg{display:block;width:100%;height:auto}';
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

// Any two antennas, each by its polarization state. The shares of a random
// orientation whose loss is worse than the figure shown, with their words.
const STATE_QUANTILES = [[0.01, '1 %'], [0.1, '10 %'], [0.5, '50 % (median = mean)'],
  [0.9, '90 %'], [0.99, '99 %']];
const STATE_SIDES = ['xmit', 'recr'];

// An axial ratio of a state: a number, or linear (the module's words).
function readStateRatio(polloss, text) {
  try {
    return { value: polloss.toAxialRatio(text, 'axial ratio') };
  } catch (e) {
    if (!e.reason) throw e;
    const t = text.replace(/^ +| +$/g, '');
    if (e.reason === 'syntax') {
      return { error: `“${t}” is neither a number nor linear: write digits with an optional point and exponent, such as 3, 0.5 or 1.5e1, or the word linear (or inf).` };
    }
    return { error: fieldMessage(e.reason, t, 'axial ratio', 'dB') };
  }
}

// Why the model refused a state's axial ratio: the only fault a typed state
// can have (a tilt typed is finite, and the page gives every ellipse a hand).
function stateRatioFault(text) {
  const t = text.replace(/^ +| +$/g, '');
  return `An axial ratio is 0 dB or more (the major axis over the minor): for ${t} dB, enter ${t.replace(/^-/, '')} dB and turn the tilt by 90°.`;
}

// A power ratio shown as a loss: the field polloss prints, −∞ for no power
// at all; `prefix` leads the detail.
function showStateFigure(polloss, id, figure, prefix = '') {
  const bound = byId(`${id}-bound`);
  bound.classList.remove('degenerate', 'stale');
  let value;
  let detail;
  if (figure.factor === 0) {
    value = '−∞';
    detail = 'no power couples: a cross-polar null';
  } else if (Number.isNaN(figure.factor)) {
    value = 'none';
    detail = 'no loss can be given: the polarization factor is not a number';
  } else {
    value = polloss.fixedField(figure.lossDb).trim();
    detail = describeFactor(figure.factor)
      + (figure.crossPolarNull ? '; a cross-polar null, deeper than the model resolves' : '');
  }
  if (figure.factor === 0 || Number.isNaN(figure.factor)) bound.classList.add('degenerate');
  byId(`${id}-loss`).textContent = value;
  byId(`${id}-detail`).textContent = prefix + detail;
}

// What a null among the figures means.
function nullExplanation(result) {
  if (result.minLoss.factor === 0) {
    return 'Perfect circular antennas of opposite hands cancel completely at every orientation: '
      + 'every loss is −∞ dB, a cross-polar null, their points the opposite poles of the sphere. '
      + 'The pair model alone has no number here; −∞ dB is its physical limit.';
  }
  if (!result.atTilt.crossPolarNull) return '';
  return 'At this orientation the two states are orthogonal, opposite points of the sphere (2γ = 180°): a cross-polar null, '
    + (result.atTilt.factor === 0
      ? 'where no power couples (−∞ dB).'
      : 'deeper than the float model resolves (more than 138.47 dB below the best orientation).');
}

function renderQuantiles(polloss, quantiles) {
  const rows = quantiles.map((figure, i) => {
    const tr = document.createElement('tr');
    const loss = figure.factor === 0 ? '−∞' : polloss.fixedField(figure.lossDb).trim();
    const ratio = figure.factor === 0 ? '0' : figure.factor.toPrecision(4);
    for (const text of [STATE_QUANTILES[i][1], loss, ratio]) {
      const td = document.createElement('td');
      td.textContent = text;
      tr.append(td);
    }
    if (figure.crossPolarNull) tr.className = 'xpol_null';
    return tr;
  });
  byId('states-quantiles').tBodies[0].replaceChildren(...rows);
}

// The sphere as the page draws it: seen from 30° of longitude and 20° of
// latitude, s1 towards the viewer's left, s2 to the right, s3 up; a point
// behind the sphere is drawn hollow, a line behind it dashed.
const SPHERE = (() => {
  const az = Math.PI / 6;
  const el = Math.PI / 9;
  return {
    toward: [Math.cos(el) * Math.cos(az), Math.cos(el) * Math.sin(az), Math.sin(el)],
    right: [-Math.sin(az), Math.cos(az), 0],
    up: [-Math.sin(el) * Math.cos(az), -Math.sin(el) * Math.sin(az), Math.cos(el)],
    x: 170,
    y: 150,
    radius: 110,
    width: 340,
    height: 330,
  };
})();

const dot3 = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const scale3 = (a, k) => a.map((v) => v * k);
const add3 = (a, b) => a.map((v, i) => v + b[i]);
const unit3 = (a) => scale3(a, 1 / Math.hypot(...a));

function onScreen(p) {
  return [SPHERE.x + SPHERE.radius * dot3(p, SPHERE.right), SPHERE.y - SPHERE.radius * dot3(p, SPHERE.up)];
}

const isFront = (p) => dot3(p, SPHERE.toward) >= -1e-9;

function svgElement(name, attributes, text) {
  const element = document.createElementNS('http://www.w3.org/2000/svg', name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  if (text !== undefined) element.textContent = text;
  return element;
}

// A curve through points on the sphere as paths, solid in front and dashed
// behind.
function sphereCurve(points, className) {
  const paths = [];
  let run = [];
  let front = isFront(points[0]);
  const flush = () => {
    if (run.length > 1) {
      const d = run.map(([x, y], i) => `${i ? 'L' : 'M'}${x.toFixed(1)} ${y.toFixed(1)}`).join('');
      paths.push(svgElement('path', { d, class: `${className} ${front ? 'front' : 'back'}` }));
    }
  };
  for (const p of points) {
    if (isFront(p) !== front) {
      run.push(onScreen(p));
      flush();
      front = !front;
      run = [];
    }
    run.push(onScreen(p));
  }
  flush();
  return paths;
}

// The great-circle arc from a to b (unit vectors); between opposite points
// any half circle is one, and the page takes the one nearest the viewer.
function greatArc(a, b, steps = 64) {
  const cosine = Math.min(1, Math.max(-1, dot3(a, b)));
  const angle = Math.acos(cosine);
  let w = add3(b, scale3(a, -cosine));
  if (Math.hypot(...w) < 1e-9) {
    w = add3(SPHERE.toward, scale3(a, -dot3(a, SPHERE.toward)));
    if (Math.hypot(...w) < 1e-9) w = SPHERE.up;
  }
  w = unit3(w);
  return Array.from({ length: steps + 1 }, (_, i) => {
    const t = (angle * i) / steps;
    return add3(scale3(a, Math.cos(t)), scale3(w, Math.sin(t)));
  });
}

function renderSphere(polloss, result) {
  const { xmit, recr, angleDeg } = result.sphere;
  const svg = svgElement('svg', {
    viewBox: `0 0 ${SPHERE.width} ${SPHERE.height}`, role: 'img',
    'aria-label': `Poincaré sphere: the transmitter's and the receiver's states, 2γ = ${angleDeg.toFixed(2)}° apart`,
  });
  svg.append(svgElement('circle', { cx: SPHERE.x, cy: SPHERE.y, r: SPHERE.radius, class: 'outline' }));
  const circle = (f) => Array.from({ length: 145 }, (_, i) => f((i * Math.PI) / 72));
  svg.append(...sphereCurve(circle((t) => [Math.cos(t), Math.sin(t), 0]), 'equator'));
  svg.append(...sphereCurve([[0, 0, -1], [0, 0, 1]], 'axis'));
  const label = (p, text, className, dx = 0, dy = 0) => {
    const [x, y] = onScreen(p);
    return svgElement('text', { x: (x + dx).toFixed(1), y: (y + dy).toFixed(1), class: className }, text);
  };
  // The poles' words left of them: a point's name goes to its right.
  svg.append(label([0, 0, 1], 'right-hand circular', 'pole', -12, -2),
    label([0, 0, -1], 'left-hand circular', 'pole', -12, 10),
    label([1, 0, 0], 'linear 0°', 'tick', 0, 16), label([0, 1, 0], 'linear 45°', 'tick', 0, 16));
  svg.append(...sphereCurve(greatArc(xmit, recr), 'arc'));
  const middle = greatArc(xmit, recr, 2)[1];
  svg.append(label(scale3(middle, 1.12), '2γ', 'angle'));
  for (const [p, name] of [[xmit, 'Tx'], [recr, 'Rx']]) {
    const [x, y] = onScreen(p);
    const side = isFront(p) ? 'front' : 'back';
    svg.append(svgElement('circle', { cx: x.toFixed(1), cy: y.toFixed(1), r: 6, class: `point ${name} ${side}` }),
      svgElement('text', { x: (x + 9).toFixed(1), y: (y - 7).toFixed(1), class: `name ${name}` }, name));
  }
  const factor = result.atTilt.factor;
  const loss = factor === 0 ? '−∞' : polloss.fixedField(result.atTilt.lossDb).trim();
  svg.append(svgElement('text', { x: SPHERE.x, y: SPHERE.height - 28, class: 'angle' }, `2γ = ${angleDeg.toFixed(2)}°`),
    svgElement('text', { x: SPHERE.x, y: SPHERE.height - 8, class: 'factor' },
      `cos²γ = ${factor === 0 ? '0' : factor.toPrecision(4)} (${loss} dB)`));
  byId('states-sphere').replaceChildren(svg);
}

// The path between the two antennas. Its quantities are doubles, read as
// JavaScript reads a decimal (the library takes them as doubles).
const PATH_FIELDS = [['freq', 'frequencyGhz', 'frequency', 'GHz'], ['elevation', 'elevationDeg', 'elevation', '°'],
  ['percent', 'percentage', 'time percentage', '%'], ['rain', 'attenuationDb', 'rain attenuation', 'dB'],
  ['tec', 'tecu', 'electron content', 'TECU'], ['bfield', 'bFieldMicroT', 'field', 'µT']];
const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
const RAIN_VALIDITY = {
  frequency: 'P.618\'s rain method covers 4 to 55 GHz',
  elevation: 'P.618\'s rain method covers elevations of 0° to 60°',
  percentage: 'P.618\'s rain method covers 0.001 % to 1 % of the time',
  attenuation: 'the rain attenuation is 0 dB or more',
  tilt: 'the channels\' tilt is not finite',
};

function readPath() {
  const path = { direction: byId('path-direction').value };
  let ok = true;
  for (const [id, key, what, unit] of PATH_FIELDS) {
    const input = byId(`path-${id}`);
    const t = input.value.replace(/^ +| +$/g, '');
    const error = DECIMAL.test(t) && Number.isFinite(Number(t)) ? '' : `“${t}” is no ${what} in ${unit}: ${EXAMPLE}`;
    markField(input, byId(`path-${id}-error`), error);
    if (error) ok = false;
    path[key] = Number(t);
  }
  return ok ? path : null;
}

// An XPD as the page shows it: two decimals, ∞ for no cross-polar power.
function xpdText(xpdDb) {
  if (xpdDb === Infinity) return '+∞';
  if (xpdDb === -Infinity) return '−∞';
  return xpdDb.toFixed(2);
}

function showPathFigure(id, value, detail, degenerate = false) {
  const bound = byId(`path-${id}-bound`);
  bound.classList.remove('stale');
  bound.classList.toggle('degenerate', degenerate);
  byId(`path-${id}`).textContent = value;
  byId(`path-${id}-detail`).textContent = detail;
}

function stalePath() {
  for (const id of ['rotation', 'xpd', 'isolation', 'copolar']) byId(`path-${id}-bound`).classList.add('stale');
}

function updatePath(polloss, states) {
  const path = readPath();
  if (states === null || path === null) {
    stalePath();
    return;
  }
  const budget = polloss.pathBudget(states[0], states[1], path);
  if (!budget.ok) {
    const rotationInput = path.frequencyGhz > 0 ? byId('path-tec') : byId('path-freq');
    markField(rotationInput, byId(`${rotationInput.id}-error`),
      path.frequencyGhz > 0 ? 'The electron content is 0 TECU or more.' : 'The frequency is above 0 GHz.');
    stalePath();
    return;
  }
  const turns = Math.abs(budget.rotationDeg) / 360;
  showPathFigure('rotation', budget.rotationDeg.toFixed(2),
    `${budget.rotationRad.toPrecision(4)} rad`
    + (turns >= 1 ? ` (${turns.toFixed(1)} turns)` : '')
    + `; ${budget.channels === 'linear' ? `linear channels: the plane turns` : 'circular channels: a circular wave is unaffected'}`);
  if (budget.rainFault) {
    showPathFigure('xpd', 'none', `${RAIN_VALIDITY[budget.rainFault]}: rain left out of the isolation`, true);
  } else {
    showPathFigure('xpd', xpdText(budget.rainXpdDb),
      budget.rainXpdDb === Infinity ? 'no rain, no depolarization'
        : `not exceeded for ${path.percentage} % of the time; τ = ${budget.rainTiltDeg}°`);
  }
  showPathFigure('isolation', xpdText(budget.worstCaseXpdDb),
    `worst case (fields in phase); ${xpdText(budget.randomPhaseXpdDb)} dB with random phases. `
    + `Antennas ${xpdText(budget.xmitXpdDb)} and ${xpdText(budget.recrXpdDb)} dB, rotation ${xpdText(budget.faradayXpdDb)} dB`);
  const { factor, lossDb } = budget.copolar;
  showPathFigure('copolar', factor === 0 ? '−∞' : polloss.fixedField(lossDb).trim(),
    factor === 0 ? 'no power couples: a cross-polar null' : `${describeFactor(factor)}, at the relative tilt plus Ω`,
    factor === 0);
}

function updateStates(polloss) {
  const read = STATE_SIDES.map((side) => {
    const ratioInput = byId(`state-${side}-ar`);
    const tiltInput = byId(`state-${side}-tilt`);
    const ratio = readStateRatio(polloss, ratioInput.value);
    const tilt = readNumber(polloss, tiltInput.value, 'tilt', '°');
    markField(ratioInput, byId(`state-${side}-ar-error`), ratio.error);
    markField(tiltInput, byId(`state-${side}-tilt-error`), tilt.error);
    // A linear antenna has no hand.
    const linear = ratio.value === Infinity;
    byId(`state-${side}-hand`).disabled = linear;
    return { ratio, tilt, state: { axialRatioDb: ratio.value, tiltDeg: tilt.value, hand: linear ? 'none' : byId(`state-${side}-hand`).value } };
  });
  const stale = () => {
    for (const id of ['tilt', 'min', 'max', 'mean']) byId(`states-${id}-bound`).classList.add('stale');
    for (const id of ['states-quantiles', 'states-sphere']) byId(id).classList.add('stale');
  };
  if (read.some((side) => side.ratio.error || side.tilt.error)) {
    stale();
    updatePath(polloss, null);
    return;
  }
  const result = polloss.stateLoss(read[0].state, read[1].state, STATE_QUANTILES.map(([q]) => q));
  if (!result.ok) {
    STATE_SIDES.forEach((side) => {
      if (result.faults[side] === 'axialRatio') {
        markField(byId(`state-${side}-ar`), byId(`state-${side}-ar-error`), stateRatioFault(byId(`state-${side}-ar`).value));
      }
    });
    stale();
    updatePath(polloss, null);
    return;
  }
  updatePath(polloss, [read[0].state, read[1].state]);
  showStateFigure(polloss, 'states-tilt', result.atTilt, `relative tilt τ = ${polloss.fixedField(result.relativeTiltDeg).trim()}°; `);
  showStateFigure(polloss, 'states-min', result.minLoss);
  showStateFigure(polloss, 'states-max', result.maxLoss);
  showStateFigure(polloss, 'states-mean', result.mean);
  const explanation = nullExplanation(result);
  byId('states-null').hidden = explanation === '';
  byId('states-null-text').textContent = explanation;
  renderQuantiles(polloss, result.quantiles);
  renderSphere(polloss, result);
  for (const id of ['states-quantiles', 'states-sphere']) byId(id).classList.remove('stale');
}

function startStates(polloss) {
  const update = () => updateStates(polloss);
  for (const side of STATE_SIDES) {
    for (const what of ['ar', 'tilt', 'hand']) {
      byId(`state-${side}-${what}`).addEventListener('input', update);
      byId(`state-${side}-${what}`).addEventListener('change', update);
    }
  }
  for (const id of [...PATH_FIELDS.map(([field]) => `path-${field}`), 'path-direction']) {
    byId(id).addEventListener('input', update);
    byId(id).addEventListener('change', update);
  }
  byId('states-form').addEventListener('submit', (event) => event.preventDefault());
  byId('path-form').addEventListener('submit', (event) => event.preventDefault());
  update();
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
  startStates(polloss);
  document.body.dataset.ready = 'true';
}

pollossReady.then(start, (error) => {
  byId('pair-result').textContent = `The loss model could not be loaded: ${error}`;
  throw error;
});
