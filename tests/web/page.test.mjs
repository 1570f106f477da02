// The web calculator in headless chromium, opened from its file:// URL:
// what the form shows for typed input, the exported functions against the
// native library bit for bit, and the page's needs (no console error, no
// failed or network request). Run by tests/web/run.sh with
//   POLLOSS_SITE           the built site (build/web)
//   POLLOSS_REFERENCE      the native helper, polloss_web_reference
//   POLLOSS_BINARY         polloss, whose printed fields the page must show
//   POLLOSS_SWEEP_BINARY   polloss-sweep, whose CSV the page must download
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { inspect } from 'node:util';
import { openBrowser, openSite, watchedPage } from './browser.mjs';

const SITE = process.env.POLLOSS_SITE;
const REFERENCE = process.env.POLLOSS_REFERENCE;
const POLLOSS = process.env.POLLOSS_BINARY;
const SWEEP = process.env.POLLOSS_SWEEP_BINARY;

let browser;
let page;
let problems;

before(async () => {
  browser = await openBrowser();
  ({ page, problems } = await watchedPage(browser.context));
  await openSite(page, SITE);
});

after(async () => {
  await browser?.close();
});

// Types `text` into a field key by key, as a user does.
async function typeInto(selector, text) {
  await page.fill(selector, '');
  await page.locator(selector).pressSequentially(text);
}

async function enterPair(row) {
  await typeInto('#xmit-ar', row.xmit);
  await page.selectOption('#xmit-sense', row.xmitSense);
  await typeInto('#recr-ar', row.recr);
  await page.selectOption('#recr-sense', row.recrSense);
  if (row.tilt !== undefined) await typeInto('#tilt', row.tilt);
}

const shown = (selector) => page.locator(selector).innerText();

// polloss's own run on one pair: its two printed fields, or the lines of its
// report on standard error.
function runPolloss(row) {
  const code = (sense) => (sense === 'R' ? 'RI' : 'LE');
  const input = `${row.xmit},${row.recr}\n${code(row.xmitSense)}\n${code(row.recrSense)}\n0,0\n`;
  const run = spawnSync(POLLOSS, [], { input, encoding: 'latin1' });
  const fields = /Minimum Loss \(dB\) = (.{7})   Maximum Loss \(dB\) = (.{7})/.exec(run.stdout);
  const report = /run-time error M\d+: MATH\r\r\n- [^\r]*/.exec(run.stderr);
  return {
    fields: fields ? [fields[1].trim(), fields[2].trim()] : null,
    report: report ? report[0].split('\r\r\n') : null,
  };
}

// Pairs typed through the form and the texts the page must show; each is
// also run through polloss, whose printed fields or report must be the ones
// shown.
const PAIRS = [
  { xmit: '3', xmitSense: 'R', recr: '3', recrSense: 'L', min: '-9.57', max: '-167.09',
    minDetail: 'power ratio 0.1104 (11.04 %)',
    maxDetail: 'power ratio 1.954e-17 (< 0.01 %); a cross-polar null, deeper than the model resolves',
    tilt: '30', atTilt: '-10.82', tiltDetail: 'power ratio 0.08281 (8.28 %)',
    mean: '-12.58', meanDetail: 'power ratio 0.05520 (5.52 %)' },
  // 90° is the maximum loss, bit for bit.
  { xmit: '3', xmitSense: 'R', recr: '3', recrSense: 'R', min: '0.00', max: '-0.51',
    minDetail: 'power ratio 1.000 (100.00 %)', maxDetail: 'power ratio 0.8896 (88.96 %)',
    tilt: '90', atTilt: '-0.51', tiltDetail: 'power ratio 0.8896 (88.96 %)',
    mean: '-0.25', meanDetail: 'power ratio 0.9448 (94.48 %)' },
  // A circular antenna: every orientation alike.
  { xmit: '0', xmitSense: 'L', recr: '10', recrSense: 'L', min: '-1.04', max: '-1.04',
    minDetail: 'power ratio 0.7875 (78.75 %)', maxDetail: 'power ratio 0.7875 (78.75 %)',
    tilt: '0', atTilt: '-1.04', tiltDetail: 'power ratio 0.7875 (78.75 %)',
    mean: '-1.04', meanDetail: 'power ratio 0.7875 (78.75 %)' },
  { xmit: '1.5e1', xmitSense: 'L', recr: ' 0.5 ', recrSense: 'R', min: '-4.50', max: '-5.22',
    minDetail: 'power ratio 0.3549 (35.49 %)', maxDetail: 'power ratio 0.3009 (30.09 %)',
    tilt: '-45', atTilt: '-4.84', tiltDetail: 'power ratio 0.3279 (32.79 %)',
    mean: '-4.84', meanDetail: 'power ratio 0.3279 (32.79 %)' },
  // A complete cross-polar null: the minus factor is exactly zero, and so
  // is the factor at 270°.
  { xmit: '9.542425', xmitSense: 'R', recr: '9.542425', recrSense: 'L', min: '-1.94', max: '−∞',
    minDetail: 'power ratio 0.6400 (64.00 %)',
    maxDetail: 'infinite loss: the polarization factor is zero',
    tilt: '270', atTilt: '−∞', tiltDetail: 'infinite loss: the polarization factor is zero',
    mean: '-4.95', meanDetail: 'power ratio 0.3200 (32.00 %)',
    report: ['run-time error M6202: MATH', '- log10: SING error'] },
  // 10^40 overflows the float: polloss's factors are NaN (the plus one
  // judged first, its report below), the page gives the limit, a linear
  // antenna against a 3 dB one.
  { xmit: '800', xmitSense: 'R', recr: '3', recrSense: 'R', min: '-1.76', max: '-4.76',
    minDetail: 'power ratio 0.6661 (66.61 %)', maxDetail: 'power ratio 0.3339 (33.39 %)',
    tilt: '10', atTilt: '-1.83', tiltDetail: 'power ratio 0.6561 (65.61 %)',
    mean: '-3.01', meanDetail: 'power ratio 0.5000 (50.00 %)',
    report: ['run-time error M6201: MATH', '- log10: DOMAIN error'] },
];

test('the form shows the fields polloss prints for each typed pair', async () => {
  for (const row of PAIRS) {
    await enterPair(row);
    const label = `${row.xmit} ${row.xmitSense} / ${row.recr} ${row.recrSense}`;
    assert.deepEqual(
      [await shown('#min-loss'), await shown('#max-loss'), await shown('#min-detail'), await shown('#max-detail')],
      [row.min, row.max, row.minDetail, row.maxDetail], label);
    assert.deepEqual(
      [await shown('#tilt-loss'), await shown('#tilt-detail'), await shown('#mean-loss'), await shown('#mean-detail')],
      [row.atTilt, row.tiltDetail, row.mean, row.meanDetail], `${label}, tilt ${row.tilt}`);
    const reportShown = await page.locator('#pair-report').isVisible();
    assert.equal(reportShown, Boolean(row.report), label);
    if (row.report) assert.deepEqual((await shown('#pair-report-text')).split('\n'), row.report, label);

    const polloss = runPolloss(row);
    if (row.report) {
      assert.deepEqual(polloss.report, row.report, `polloss's report for ${label}`);
    } else {
      assert.deepEqual(polloss.fields, [row.min, row.max], `polloss's fields for ${label}`);
    }
  }
});

test('axial ratios that sum to 0 dB or less show the model and say polloss stops there', async () => {
  await enterPair({ xmit: '0', xmitSense: 'R', recr: '0', recrSense: 'R' });
  assert.deepEqual([await shown('#min-loss'), await shown('#max-loss')], ['0.00', '0.00']);
  assert.match(await shown('#pair-report-lead'), /stop signal \(0,0 stop\)/);
  assert.equal(await page.locator('#pair-report-text').isVisible(), false);
});

const INVALID = [
  ['abc', '“abc” is not a number: write digits with an optional point and exponent, such as 3, 0.5 or 1.5e1.'],
  ['1-2', '“1-2” is not a number: write digits with an optional point and exponent, such as 3, 0.5 or 1.5e1.'],
  ['3,3', '“3,3” is not a number: write digits with an optional point and exponent, such as 3, 0.5 or 1.5e1.'],
  ['1e39', "1e39 dB is beyond the range of the model's 32-bit floats (polloss reports an input conversion error)."],
  ['1e400', "1e400 dB is beyond the range of the model's 32-bit floats (polloss reports an input conversion error)."],
  ['0x10', '“0x10” is not a number: write digits with an optional point and exponent, such as 3, 0.5 or 1.5e1.'],
  ['Infinity', '“Infinity” is not a number: write digits with an optional point and exponent, such as 3, 0.5 or 1.5e1.'],
  ['1.00000000000000000000000000001',
    '“1.00000000000000000000000000001” has more than 27 significant digits, which polloss would cut.'],
  ['', 'Enter the axial ratio in dB.'],
  ['-1', '-1 dB is below 0 dB: an axial ratio, the major axis over the minor, is at least 0 dB.'],
  [' -0.5e1 ', '-0.5e1 dB is below 0 dB: an axial ratio, the major axis over the minor, is at least 0 dB.'],
];

test('invalid input is marked beside its own field, the last figures kept but greyed', async () => {
  await enterPair({ xmit: '3', xmitSense: 'R', recr: '3', recrSense: 'L' });
  for (const [text, message] of INVALID) {
    await typeInto('#recr-ar', text);
    assert.equal(await shown('#recr-ar-error'), message, `recr ${JSON.stringify(text)}`);
    assert.equal(await page.getAttribute('#recr-ar', 'aria-invalid'), 'true');
    assert.equal(await shown('#xmit-ar-error'), '');
    assert.equal(await page.getAttribute('#xmit-ar', 'aria-invalid'), null);
    // Typed key by key, a valid prefix ("1" of "1-2") was shown last.
    assert.notEqual(await shown('#min-loss'), '');
    assert.match(await page.getAttribute('#min-bound', 'class'), /\bstale\b/);
  }
  // A control character (pasted: a tab key would move the focus) is no part
  // of a number, whatever blanks around it a trim would take.
  for (const text of ['3\t', '\u00853']) {
    await page.fill('#recr-ar', text);
    assert.equal(await shown('#recr-ar-error'), 'The axial ratio holds a control character (such as a tab), '
      + 'which no number has: write digits with an optional point and exponent, such as 3, 0.5 or 1.5e1.');
  }
  await typeInto('#recr-ar', '3');
  assert.equal(await shown('#recr-ar-error'), '');
  assert.equal(await page.getAttribute('#recr-ar', 'aria-invalid'), null);
  assert.doesNotMatch(await page.getAttribute('#min-bound', 'class'), /\bstale\b/);

  // A bad tilt greys only the loss at the tilt.
  await typeInto('#tilt', '4O');
  assert.equal(await shown('#tilt-error'),
    '“4O” is not a number: write digits with an optional point and exponent, such as 3, 0.5 or 1.5e1.');
  assert.equal(await page.getAttribute('#tilt', 'aria-invalid'), 'true');
  assert.match(await page.getAttribute('#tilt-bound', 'class'), /\bstale\b/);
  assert.doesNotMatch(await page.getAttribute('#max-bound', 'class'), /\bstale\b/);
  await typeInto('#tilt', '');
  assert.equal(await shown('#tilt-error'), 'Enter the tilt in degrees.');
  await typeInto('#tilt', '1e39');
  assert.equal(await shown('#tilt-error'),
    "1e39° is beyond the range of the model's 32-bit floats (polloss reports an input conversion error).");
  await typeInto('#tilt', '45');
  assert.equal(await shown('#tilt-error'), '');
  assert.doesNotMatch(await page.getAttribute('#tilt-bound', 'class'), /\bstale\b/);
});

test('the keyboard alone reaches and changes every control', async () => {
  await openSite(page, SITE);
  await page.locator('body').focus();
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'xmit-ar');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('9.542425');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'xmit-sense');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('9.542425');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'recr-sense');
  await page.keyboard.press('ArrowUp');  // LHCP -> RHCP: the same senses
  assert.equal(await page.inputValue('#recr-sense'), 'R');
  assert.equal(await shown('#max-loss'), '-4.44');
  await page.keyboard.press('ArrowDown');
  assert.equal(await shown('#max-loss'), '−∞');
  const focused = () => page.evaluate(() => document.activeElement.id);
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'tilt');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('-90');
  assert.equal(await shown('#tilt-loss'), '−∞');

  // The sweep, its download and the scrolling boxes.
  for (const [id, text] of [['sweep-xmit', '3'], ['sweep-recr', '0:2:1']]) {
    await page.keyboard.press('Tab');
    assert.equal(await focused(), id);
    await page.keyboard.press('Control+A');
    await page.keyboard.type(text);
  }
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'sweep-senses');
  await page.keyboard.press('ArrowDown');  // both -> same
  assert.equal(await page.inputValue('#sweep-senses'), 'same');
  await page.waitForFunction(() => document.body.dataset.sweep === 'done');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'sweep-tilt');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'download-csv');
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
  assert.equal(fs.readFileSync(await download.path(), 'latin1'), runSweep('3', '0:2:1', 'same').stdout);
  for (const id of ['download-svg', 'download-summary', 'sweep-chart', 'sweep-rows']) {
    await page.keyboard.press('Tab');
    assert.equal(await focused(), id);
  }
});

// The exported functions, called in the page, against the native library.
test('lossBounds, lossAtTilt and meanLoss in the page give the native library\'s float bits on 30000 random pairs', async () => {
  const lines = execFileSync(REFERENCE, ['30000', '17'], { encoding: 'ascii', maxBuffer: 1 << 24 })
    .trim().split('\n');
  assert.equal(lines.length, 30000);
  const differing = await page.evaluate(async (rows) => {
    const polloss = await window.pollossReady;
    const bits = new DataView(new ArrayBuffer(4));
    const floatOf = (hex) => { bits.setUint32(0, parseInt(hex, 16)); return bits.getFloat32(0); };
    const hexOf = (x) => { bits.setFloat32(0, x); return bits.getUint32(0).toString(16).padStart(8, '0'); };
    // NaNs carry no payload that the model promises; any NaN equals any.
    const same = (x, hex) => (Number.isNaN(x) ? Number.isNaN(floatOf(hex)) : hexOf(x) === hex);
    const out = [];
    for (const row of rows) {
      const [x, r, s, min, max, status, tilt, atTilt, tiltStatus, mean, meanStatus] = row.split(' ');
      const got = polloss.lossBounds(floatOf(x), floatOf(r), s === '1');
      const gotTilt = polloss.lossAtTilt(floatOf(x), floatOf(r), s === '1', floatOf(tilt));
      const gotMean = polloss.meanLoss(floatOf(x), floatOf(r), s === '1');
      if (!same(got.minLossDb, min) || !same(got.maxLossDb, max) || got.status !== Number(status)
          || !same(gotTilt.lossDb, atTilt) || gotTilt.status !== Number(tiltStatus)
          || !same(gotMean.lossDb, mean) || gotMean.status !== Number(meanStatus)) {
        out.push(`${row} -> ${hexOf(got.minLossDb)} ${hexOf(got.maxLossDb)} ${got.status} `
          + `${hexOf(gotTilt.lossDb)} ${gotTilt.status} ${hexOf(gotMean.lossDb)} ${gotMean.status}`);
      }
    }
    return out;
  }, lines);
  console.log(`pairs differing from the native library: ${differing.length} of ${lines.length}`);
  assert.deepEqual(differing.slice(0, 20), []);
});

// Any two antennas, each by its polarization state, typed as a user does.
async function enterStates(xmit, recr) {
  for (const [side, state] of [['xmit', xmit], ['recr', recr]]) {
    await typeInto(`#state-${side}-ar`, state.ar);
    await typeInto(`#state-${side}-tilt`, state.tilt);
    if (state.hand) await page.selectOption(`#state-${side}-hand`, state.hand);
  }
}

async function shownStates() {
  const figures = {};
  for (const id of ['tilt', 'min', 'max', 'mean']) {
    figures[id] = [await shown(`#states-${id}-loss`), await shown(`#states-${id}-detail`)];
  }
  const quantiles = await page.$$eval('#states-quantiles tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
  const explanation = await page.locator('#states-null').isVisible() ? await shown('#states-null-text') : '';
  const sphere = await page.$$eval('#states-sphere svg text', (texts) => texts.map((t) => t.textContent));
  return { figures, quantiles, explanation, sphere };
}

const ORTHOGONAL_UNRESOLVED = 'At this orientation the two states are orthogonal, opposite points of the sphere (2γ = 180°): '
  + 'a cross-polar null, deeper than the float model resolves (more than 138.47 dB below the best orientation).';
const ORTHOGONAL_EXACT = 'At this orientation the two states are orthogonal, opposite points of the sphere (2γ = 180°): '
  + 'a cross-polar null, where no power couples (−∞ dB).';
const OPPOSITE_CIRCULAR = 'Perfect circular antennas of opposite hands cancel completely at every orientation: '
  + 'every loss is −∞ dB, a cross-polar null, their points the opposite poles of the sphere. '
  + 'The pair model alone has no number here; −∞ dB is its physical limit.';
const NO_POWER = 'no power couples: a cross-polar null';
const SHARES = ['1 %', '10 %', '50 % (median = mean)', '90 %', '99 %'];

// Typed states and what the section shows. The losses are the exact ones
// (Jones vectors in high precision, and the closed form of the arcsine law)
// to two decimals; a null deeper than the float model resolves shows the
// model's own noise, as the pair form does.
const STATE_ROWS = [
  // Linear against linear, 45 degrees apart: cos^2 45; crossed is the worse bound.
  { xmit: { ar: 'linear', tilt: '45' }, recr: { ar: 'inf', tilt: '0' },
    figures: { tilt: ['-3.01', 'relative tilt τ = 45.00°; power ratio 0.5000 (50.00 %)'],
      min: ['0.00', 'power ratio 1.000 (100.00 %)'], max: ['−∞', NO_POWER],
      mean: ['-3.01', 'power ratio 0.5000 (50.00 %)'] },
    quantiles: [['-36.08', '0.0002467'], ['-16.11', '0.02447'], ['-3.01', '0.5000'], ['-0.11', '0.9755'],
      ['0.00', '0.9998']],
    explanation: '', angle: '2γ = 90.00°', factor: 'cos²γ = 0.5000 (-3.01 dB)' },
  // Linear and crossed: an exact zero.
  { xmit: { ar: ' Linear ', tilt: '90' }, recr: { ar: 'INF', tilt: '0' },
    figures: { tilt: ['−∞', `relative tilt τ = 90.00°; ${NO_POWER}`],
      min: ['0.00', 'power ratio 1.000 (100.00 %)'], max: ['−∞', NO_POWER],
      mean: ['-3.01', 'power ratio 0.5000 (50.00 %)'] },
    explanation: ORTHOGONAL_EXACT, angle: '2γ = 180.00°', factor: 'cos²γ = 0 (−∞ dB)' },
  // Perfect circular antennas of opposite hands: -inf everywhere, not "none".
  { xmit: { ar: '0', tilt: '0', hand: 'right' }, recr: { ar: '0', tilt: '25', hand: 'left' },
    figures: { tilt: ['−∞', `relative tilt τ = -25.00°; ${NO_POWER}`], min: ['−∞', NO_POWER],
      max: ['−∞', NO_POWER], mean: ['−∞', NO_POWER] },
    quantiles: SHARES.map(() => ['−∞', '0']),
    explanation: OPPOSITE_CIRCULAR, angle: '2γ = 180.00°', factor: 'cos²γ = 0 (−∞ dB)' },
  // 10 dB against 10 dB, same hand, major axes crossed: 40/121.
  { xmit: { ar: '10', tilt: '0', hand: 'right' }, recr: { ar: '10', tilt: '90', hand: 'right' },
    figures: { tilt: ['-4.81', 'relative tilt τ = -90.00°; power ratio 0.3306 (33.06 %)'],
      min: ['0.00', 'power ratio 1.000 (100.00 %)'], max: ['-4.81', 'power ratio 0.3306 (33.06 %)'],
      mean: ['-1.77', 'power ratio 0.6653 (66.53 %)'] },
    quantiles: [['-4.81', '0.3307'], ['-4.60', '0.3470'], ['-1.77', '0.6653'], ['-0.07', '0.9836'], ['0.00', '0.9998']],
    explanation: '', angle: '2γ = 109.81°', factor: 'cos²γ = 0.3306 (-4.81 dB)' },
  // Linear against 3 dB, whatever the hand: aligned, crossed.
  { xmit: { ar: 'linear', tilt: '0' }, recr: { ar: '3', tilt: '0', hand: 'left' },
    figures: { tilt: ['-1.76', 'relative tilt τ = 0.00°; power ratio 0.6661 (66.61 %)'],
      min: ['-1.76', 'power ratio 0.6661 (66.61 %)'], max: ['-4.76', 'power ratio 0.3339 (33.39 %)'],
      mean: ['-3.01', 'power ratio 0.5000 (50.00 %)'] },
    quantiles: [['-4.76', '0.3339'], ['-4.66', '0.3420'], ['-3.01', '0.5000'], ['-1.82', '0.6580'], ['-1.76', '0.6661']],
    explanation: '', angle: '2γ = 70.59°', factor: 'cos²γ = 0.6661 (-1.76 dB)' },
  // A 3 dB right-hand transmitter at 30 degrees, a 6 dB left-hand receiver
  // at 20 degrees on its data sheet: -20 in the link frame.
  { xmit: { ar: '3', tilt: '30', hand: 'right' }, recr: { ar: '6', tilt: '-20', hand: 'left' },
    figures: { tilt: ['-9.79', 'relative tilt τ = 50.00°; power ratio 0.1049 (10.49 %)'],
      min: ['-6.54', 'power ratio 0.2216 (22.16 %)'], max: ['-16.43', 'power ratio 0.02276 (2.28 %)'],
      mean: ['-9.13', 'power ratio 0.1222 (12.22 %)'] },
    quantiles: [['-16.42', '0.02281'], ['-15.59', '0.02763'], ['-9.13', '0.1222'], ['-6.64', '0.2168'], ['-6.54', '0.2216']],
    explanation: '', angle: '2γ = 142.20°', factor: 'cos²γ = 0.1049 (-9.79 dB)' },
  // 3 dB against 3 dB, opposite hands, crossed: the null the model cannot resolve.
  { xmit: { ar: '3', tilt: '0', hand: 'right' }, recr: { ar: '3', tilt: '90', hand: 'left' },
    figures: { tilt: ['-167.09', 'relative tilt τ = -90.00°; power ratio 1.954e-17 (< 0.01 %); a cross-polar null, deeper than the model resolves'],
      min: ['-9.57', 'power ratio 0.1104 (11.04 %)'],
      max: ['-167.09', 'power ratio 1.954e-17 (< 0.01 %); a cross-polar null, deeper than the model resolves'],
      mean: ['-12.58', 'power ratio 0.05520 (5.52 %)'] },
    quantiles: [['-45.65', '0.00002724'], ['-25.68', '0.002702'], ['-12.58', '0.05520'], ['-9.68', '0.1077'], ['-9.57', '0.1104']],
    explanation: ORTHOGONAL_UNRESOLVED, angle: '2γ = 180.00°', factor: 'cos²γ = 1.954e-17 (-167.09 dB)' },
];

test('any two antennas: the loss at their orientation, its bounds, mean, quantiles and sphere as typed', async () => {
  await openSite(page, SITE);
  for (const row of STATE_ROWS) {
    await enterStates(row.xmit, row.recr);
    const label = JSON.stringify([row.xmit, row.recr]);
    const got = await shownStates();
    assert.deepEqual(got.figures, row.figures, label);
    if (row.quantiles) {
      assert.deepEqual(got.quantiles, row.quantiles.map(([loss, ratio], i) => [SHARES[i], loss, ratio]), label);
    }
    assert.equal(got.explanation, row.explanation, label);
    assert.ok(got.sphere.includes(row.angle), `${label}: ${got.sphere}`);
    assert.ok(got.sphere.includes(row.factor), `${label}: ${got.sphere}`);
    for (const side of ['xmit', 'recr']) {
      const linear = /^ *(linear|inf) *$/i.test(row[side].ar);
      assert.equal(await page.isDisabled(`#state-${side}-hand`), linear, `${label}: ${side}'s hand`);
    }
  }
});

test('a state the model refuses is marked beside its field, the figures kept but greyed', async () => {
  await openSite(page, SITE);
  const cases = [
    ['-3', 'An axial ratio is 0 dB or more (the major axis over the minor): for -3 dB, enter 3 dB and turn the tilt by 90°.'],
    [' -0.5 ', 'An axial ratio is 0 dB or more (the major axis over the minor): for -0.5 dB, enter 0.5 dB and turn the tilt by 90°.'],
    ['lin', '“lin” is neither a number nor linear: write digits with an optional point and exponent, such as 3, 0.5 or 1.5e1, or the word linear (or inf).'],
    ['-inf', '“-inf” is neither a number nor linear: write digits with an optional point and exponent, such as 3, 0.5 or 1.5e1, or the word linear (or inf).'],
    ['1e39', "1e39 dB is beyond the range of the model's 32-bit floats (polloss reports an input conversion error)."],
    ['', 'Enter the axial ratio in dB.'],
  ];
  for (const [text, message] of cases) {
    await typeInto('#state-recr-ar', text);
    assert.equal(await shown('#state-recr-ar-error'), message, JSON.stringify(text));
    assert.equal(await page.getAttribute('#state-recr-ar', 'aria-invalid'), 'true');
    assert.equal(await page.getAttribute('#state-xmit-ar', 'aria-invalid'), null);
    for (const id of ['states-tilt-bound', 'states-max-bound', 'states-quantiles', 'states-sphere']) {
      assert.match(await page.getAttribute(`#${id}`, 'class'), /\bstale\b/, `${JSON.stringify(text)}: ${id}`);
    }
  }
  // -0 is no negative axial ratio: a circular antenna.
  await typeInto('#state-recr-ar', '-0');
  assert.equal(await shown('#state-recr-ar-error'), '');
  assert.doesNotMatch(await page.getAttribute('#states-tilt-bound', 'class'), /\bstale\b/);
  await typeInto('#state-xmit-tilt', '1e39');
  assert.equal(await shown('#state-xmit-tilt-error'),
    "1e39° is beyond the range of the model's 32-bit floats (polloss reports an input conversion error).");
  assert.match(await page.getAttribute('#states-sphere', 'class'), /\bstale\b/);
  await typeInto('#state-xmit-tilt', '30');
  assert.equal(await page.getAttribute('#state-xmit-tilt', 'aria-invalid'), null);
  assert.doesNotMatch(await page.getAttribute('#states-sphere', 'class'), /\bstale\b/);
});

// Where the sphere puts a state: the outline's centre and radius, and the
// centre of each point, in the SVG's own units.
function spherePoints() {
  const svg = document.querySelector('#states-sphere svg');
  const outline = svg.querySelector('circle.outline');
  const at = (name) => {
    const c = svg.querySelector(`circle.point.${name}`);
    return { x: Number(c.getAttribute('cx')), y: Number(c.getAttribute('cy')), back: c.classList.contains('back') };
  };
  return { cx: Number(outline.getAttribute('cx')), cy: Number(outline.getAttribute('cy')),
    r: Number(outline.getAttribute('r')), Tx: at('Tx'), Rx: at('Rx') };
}

test('the sphere puts right-hand states above the equator, left-hand below, linear on it', async () => {
  await openSite(page, SITE);
  await enterStates({ ar: '0', tilt: '0', hand: 'right' }, { ar: '0', tilt: '0', hand: 'left' });
  let points = await page.evaluate(spherePoints);
  // The poles: straight above and below the centre (the sphere is seen from
  // above its equator, so less than a radius from it), right-hand on top.
  assert.deepEqual([points.Tx.x, points.Rx.x, points.Tx.y + points.Rx.y], [points.cx, points.cx, 2 * points.cy]);
  assert.ok(points.Tx.y < points.cy && points.Tx.y > points.cy - points.r, JSON.stringify(points));
  // Two linear states 90 degrees apart are opposite points of the equator,
  // symmetric about the centre; both 45 degrees apart at 2 tilt longitude.
  await enterStates({ ar: 'linear', tilt: '0' }, { ar: 'linear', tilt: '90' });
  points = await page.evaluate(spherePoints);
  assert.ok(Math.abs(points.Tx.x + points.Rx.x - 2 * points.cx) <= 0.2 && Math.abs(points.Tx.y + points.Rx.y - 2 * points.cy) <= 0.2,
    JSON.stringify(points));
  assert.notEqual(points.Tx.back, points.Rx.back);
  // A right-hand ellipse lies above its linear state's point, a left-hand one below.
  await enterStates({ ar: '3', tilt: '30', hand: 'right' }, { ar: 'linear', tilt: '30' });
  points = await page.evaluate(spherePoints);
  assert.ok(points.Tx.y < points.Rx.y, JSON.stringify(points));
  await enterStates({ ar: '3', tilt: '30', hand: 'left' }, { ar: 'linear', tilt: '30' });
  points = await page.evaluate(spherePoints);
  assert.ok(points.Tx.y > points.Rx.y, JSON.stringify(points));
});

test('the sphere fits its box at 375 px and 1280 px', async () => {
  for (const width of [375, 1280]) {
    await openSite(page, SITE, { width, height: 800 });
    await enterStates({ ar: '3', tilt: '30', hand: 'right' }, { ar: '0', tilt: '0', hand: 'left' });
    const got = await page.evaluate(() => {
      const box = document.getElementById('states-sphere');
      const svg = box.querySelector('svg');
      const rect = svg.getBoundingClientRect();
      const outside = [...svg.querySelectorAll('text, circle')].filter((node) => {
        const b = node.getBoundingClientRect();
        return b.left < rect.left - 0.5 || b.right > rect.right + 0.5 || b.top < rect.top - 0.5 || b.bottom > rect.bottom + 0.5;
      }).map((node) => node.textContent || node.getAttribute('class'));
      return { svgWidth: rect.width, boxWidth: box.clientWidth, scrollWidth: box.scrollWidth, outside,
        points: svg.querySelectorAll('circle.point').length };
    });
    assert.equal(got.points, 2, `${width} px`);
    assert.ok(Math.abs(got.svgWidth - got.boxWidth) <= 1, `${width} px: the sphere is ${got.svgWidth} px wide in a box of ${got.boxWidth}`);
    assert.ok(got.scrollWidth <= got.boxWidth, `${width} px: the sphere's box scrolls`);
    assert.deepEqual(got.outside, [], `${width} px`);
    const overflow = await page.evaluate(sidewaysOverflow);
    assert.deepEqual(overflow.found, [], `${width} px`);
    assert.ok(overflow.scrollWidth <= overflow.width, `${width} px: the page is ${overflow.scrollWidth} px wide`);
    await page.locator('#states-heading').scrollIntoViewIfNeeded();
    await page.screenshot({ path: path.join(SITE, `screenshot-${width}-states.png`), fullPage: true });
  }
});

test('stateLoss in the page gives the model layer\'s float bits on 20000 random pairs of states', async () => {
  const lines = execFileSync(REFERENCE, ['--states', '20000', '24'], { encoding: 'ascii', maxBuffer: 1 << 24 })
    .trim().split('\n');
  assert.equal(lines.length, 20000);
  const { differing, refused } = await page.evaluate(async (rows) => {
    const polloss = await window.pollossReady;
    const bits = new DataView(new ArrayBuffer(4));
    const floatOf = (hex) => { bits.setUint32(0, parseInt(hex, 16)); return bits.getFloat32(0); };
    const hexOf = (x) => { bits.setFloat32(0, x); return bits.getUint32(0).toString(16).padStart(8, '0'); };
    const hands = ['none', 'right', 'left'];
    const faults = [undefined, 'axialRatio', 'tilt', 'hand'];
    const out = [];
    let faulty = 0;
    for (const row of rows) {
      const f = row.split(' ');
      const state = (at) => ({ axialRatioDb: floatOf(f[at]), tiltDeg: floatOf(f[at + 1]), hand: hands[Number(f[at + 2])] });
      const got = polloss.stateLoss(state(0), state(3), [0.01, 0.5, 0.99]);
      let shown;
      if (f[6] !== '0' || f[7] !== '0') {
        faulty += 1;
        shown = got.ok ? 'ok' : `${got.faults.xmit} ${got.faults.recr}`;
        if (shown !== `${faults[Number(f[6])]} ${faults[Number(f[7])]}`) out.push(`${row} -> ${shown}`);
        continue;
      }
      if (!got.ok) {
        out.push(`${row} -> refused`);
        continue;
      }
      const values = [got.relativeTiltDeg, got.atTilt.factor, got.minLoss.factor, got.maxLoss.factor,
        got.mean.factor, ...got.quantiles.map((q) => q.factor), got.atTilt.lossDb, got.maxLoss.lossDb];
      shown = `${values.map(hexOf).join(' ')} ${got.atTilt.crossPolarNull ? 1 : 0} ${got.maxLoss.crossPolarNull ? 1 : 0}`;
      if (shown !== f.slice(8).join(' ')) out.push(`${row} -> ${shown}`);
    }
    return { differing: out, refused: faulty };
  }, lines);
  console.log(`pairs of states differing from the model layer: ${differing.length} of ${lines.length} (${refused} with a faulty state)`);
  assert.ok(refused > 1000 && refused < 10000, `${refused} pairs with a faulty state`);
  assert.deepEqual(differing.slice(0, 20), []);
});

// The path's figures in the page against the C library on the same inputs,
// every one to the bit: the rotation is arithmetic, the co-polar factor and
// loss are the model's floats, and the XPDs' log10, 10^x, x^y, cos, sin and
// tanh are calc/portable_math's, not the platform's libm.
test('pathBudget in the page gives the C library\'s bits on 5000 random paths', async () => {
  const lines = execFileSync(REFERENCE, ['--path', '5000', '26'], { encoding: 'ascii', maxBuffer: 1 << 24 })
    .trim().split('\n');
  assert.equal(lines.length, 5000);
  const { differing, counts } = await page.evaluate(async (rows) => {
    const polloss = await window.pollossReady;
    const bits = new DataView(new ArrayBuffer(8));
    const floatOf = (hex) => { bits.setUint32(0, parseInt(hex, 16)); return bits.getFloat32(0); };
    const doubleOf = (hex) => { bits.setBigUint64(0, BigInt(`0x${hex}`)); return bits.getFloat64(0); };
    const hexOf = (x) => { bits.setFloat64(0, x); return bits.getBigUint64(0).toString(16).padStart(16, '0'); };
    const hands = ['none', 'right', 'left'];
    // polloss_rain_xpd's statuses by the names pathBudget gives.
    const rainStatus = { null: 0, frequency: 19, elevation: 20, tilt: 10, percentage: 21, attenuation: 22 };
    const out = [];
    const counts = { refused: 0, rainOutside: 0, rain: 0 };
    for (const row of rows) {
      const f = row.split(' ');
      const state = (at) => ({ axialRatioDb: floatOf(f[at]), tiltDeg: floatOf(f[at + 1]), hand: hands[Number(f[at + 2])] });
      const [frequencyGhz, elevationDeg, percentage, attenuationDb, tecu, bFieldMicroT] = f.slice(6, 12).map(doubleOf);
      const direction = f[12] === '0' ? 'up' : 'down';
      const got = polloss.pathBudget(state(0), state(3),
        { frequencyGhz, elevationDeg, percentage, attenuationDb, tecu, bFieldMicroT, direction });
      const expected = f.slice(13);
      if (!got.ok) {
        counts.refused += 1;
        if (!Number.isNaN(doubleOf(expected[0]))) out.push(`${row} -> refused`);
        continue;
      }
      if (got.rainFault) counts.rainOutside += 1; else counts.rain += 1;
      const values = [got.rotationRad, got.rainXpdDb, rainStatus[got.rainFault], got.copolar.factor, got.copolar.lossDb,
        got.xmitXpdDb, got.recrXpdDb, got.faradayXpdDb, got.worstCaseXpdDb, got.randomPhaseXpdDb];
      // Every figure the same double (or float widened), compared by its bits.
      values.forEach((value, i) => {
        const hex = hexOf(value);
        if (hex !== expected[i]) out.push(`${row} -> figure ${i}: ${hex}`);
      });
    }
    return { differing: out, counts };
  }, lines);
  console.log(`paths whose figures differ from the C library: ${differing.length} of ${lines.length} `
    + `(${JSON.stringify(counts)})`);
  assert.ok(counts.rain > 500 && counts.rainOutside > 500, JSON.stringify(counts));
  assert.deepEqual(differing.slice(0, 20), []);
});

// The path section's four figures and their details, as shown.
async function shownPath() {
  const figures = [];
  for (const id of ['rotation', 'xpd', 'isolation', 'copolar']) {
    figures.push([await shown(`#path-${id}`), await shown(`#path-${id}-detail`)]);
  }
  return figures;
}

async function enterPath(values) {
  for (const [id, text] of Object.entries(values)) {
    if (id === 'direction') await page.selectOption('#path-direction', text);
    else await typeInto(`#path-${id}`, text);
  }
}

test('the path between the antennas: rotation, path XPD, isolation and co-polar loss as typed', async () => {
  await openSite(page, SITE);
  await enterStates({ ar: 'linear', tilt: '0' }, { ar: 'linear', tilt: '0' });
  await enterPath({ freq: '1.6', elevation: '30', percent: '0.01', rain: '0', tec: '300', bfield: '62.83', direction: 'up' });
  assert.deepEqual(await shownPath(), [
    ['99.56', '1.738 rad; linear channels: the plane turns'],
    ['none', 'P.618\'s rain method covers 4 to 55 GHz: rain left out of the isolation'],
    // -20 log10 |tan 99.56°|: past 45° the other channel gets more power.
    ['-15.47', 'worst case (fields in phase); -15.47 dB with random phases. Antennas +∞ and +∞ dB, rotation -15.47 dB'],
    ['-15.59', 'power ratio 0.02758 (2.76 %), at the relative tilt plus Ω'],
  ]);
  // The down-link turns the other way; seen from its own transmitter the
  // same loss for two aligned linear antennas.
  await enterPath({ direction: 'down' });
  const down = await shownPath();
  assert.deepEqual(down[0], ['-99.56', '-1.738 rad; linear channels: the plane turns']);
  assert.equal(down[3][0], '-15.59');
  // Circular antennas in rain at Ku band (τ 45°, so not the validation
  // row's 37.63 dB at τ 0°): the rotation leaves them alone.
  await enterStates({ ar: '1', tilt: '0', hand: 'right' }, { ar: '1', tilt: '0', hand: 'right' });
  await enterPath({ freq: '14.25', elevation: '46.35969261', percent: '0.01', rain: '5.9418061', tec: '50', bfield: '50' });
  const ku = await shownPath();
  assert.deepEqual(ku[1], ['23.43', 'not exceeded for 0.01 % of the time; τ = 45°']);
  assert.deepEqual(ku[0], ['-0.17', '-0.002906 rad; circular channels: a circular wave is unaffected']);
  assert.deepEqual(ku[2], ['14.78', 'worst case (fields in phase); 19.53 dB with random phases. Antennas 24.81 and 24.81 dB, rotation +∞ dB']);
  assert.deepEqual(ku[3], ['0.00', 'power ratio 1.000 (100.00 %), at the relative tilt plus Ω']);
  // A field that is no number is marked beside it and the figures greyed.
  await enterPath({ tec: 'x' });
  assert.match(await shown('#path-tec-error'), /is no electron content in TECU/);
  assert.equal(await page.locator('#path-rotation-bound.stale').count(), 1);
  await enterPath({ tec: '50' });
  assert.equal(await page.locator('#path-rotation-bound.stale').count(), 0);
});

// polloss-sweep's own run: its exit status, standard output and error, and
// the chart it drew.
function runSweep(xmit, recr, senses, tilt = '') {
  const dir = fs.mkdtempSync(path.join(SITE, '..', 'web-test-'));
  const [chart, summary] = [path.join(dir, 'chart.svg'), path.join(dir, 'summary.csv')];
  const run = spawnSync(SWEEP, ['--xmit', xmit, '--recr', recr, '--senses', senses, '-f', 'csv',
    ...(tilt ? ['--tilt', tilt] : []), '--svg', chart, '--summary-file', summary], { encoding: 'latin1' });
  const read = (file) => (fs.existsSync(file) ? fs.readFileSync(file, 'latin1') : null);
  const files = { svg: read(chart), summary: read(summary) };
  fs.rmSync(dir, { recursive: true, force: true });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr, ...files };
}

async function enterSweep(xmit, recr, senses, tilt = '') {
  await typeInto('#sweep-xmit', xmit);
  await typeInto('#sweep-recr', recr);
  await typeInto('#sweep-tilt', tilt);
  await page.selectOption('#sweep-senses', senses);
  // A sweep runs once the keys pause.
  await page.waitForFunction(() => document.body.dataset.sweep === 'done', null, { timeout: 10000 });
}

async function downloaded(button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return fs.readFileSync(await download.path(), 'latin1');
}

const SWEEPS = [
  // Both relations; cross-polar nulls and a degenerate point among the
  // opposite ones.
  { xmit: '0:2:0.5', recr: '0:10:0.5', senses: 'both' },
  // The tilt swept: the chart against it; the null at 90 degrees.
  { xmit: '3', recr: '0:6:1.5', senses: 'both', tilt: '0:180:7.5' },
  // A single tilt with a transmit range; the exact zero at 90 degrees.
  { xmit: '9:10:0.542425', recr: '9.542425', senses: 'opposite', tilt: '-90' },
  // A falling range, one curve.
  { xmit: '3', recr: '20:0:-0.25', senses: 'opposite' },
  // The complete null (a zero factor) in the middle of a range of exponents.
  { xmit: '9.542425', recr: '9:10:0.542425', senses: 'opposite' },
  { xmit: '1e-1:3e-1:1e-1', recr: '2e1', senses: 'same' },
];

test('the sweep\'s downloads are polloss-sweep\'s CSV, chart and summary, byte for byte', async () => {
  for (const sweep of SWEEPS) {
    await enterSweep(sweep.xmit, sweep.recr, sweep.senses, sweep.tilt);
    const label = JSON.stringify(sweep);
    const native = runSweep(sweep.xmit, sweep.recr, sweep.senses, sweep.tilt);
    assert.ok(native.status === 0 || native.status === 3, `${label}: ${native.stderr}`);
    assert.ok(native.stdout.length > 0);
    assert.equal(await downloaded('#download-csv'), native.stdout, `CSV of ${label}`);
    assert.equal(await downloaded('#download-svg'), native.svg, `chart of ${label}`);
    assert.equal(await downloaded('#download-summary'), native.summary, `summary of ${label}`);
    // The chart shown is the same document: as many curves, as many points.
    const shownPaths = await page.evaluate(() =>
      [...document.getElementById('sweep-chart').shadowRoot.querySelectorAll('path')].map((p) => p.getAttribute('d')));
    const nativePaths = [...native.svg.matchAll(/<path[^>]* d="([^"]*)"/g)].map((m) => m[1]);
    assert.deepEqual(shownPaths, nativePaths, `paths of ${label}`);
    const rows = native.stdout.trim().split('\n').length - 1;
    assert.match(await shown('#sweep-status'), new RegExp(`^${rows} rows`), label);
  }
});

test('the sweep shows its table with polloss\'s fields and its worst cases', async () => {
  await enterSweep('3', '2.5:3.5:0.5', 'opposite');
  const cells = await page.$$eval('#sweep-table tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
  const csv = runSweep('3', '2.5:3.5:0.5', 'opposite').stdout.trim().split('\n').slice(1).map((l) => l.split(','));
  assert.equal(cells.length, csv.length);
  cells.forEach((row, i) => {
    assert.deepEqual(row.slice(0, 3), csv[i].slice(0, 3));
    // Each loss is the field polloss prints for the pair.
    assert.deepEqual(row.slice(3, 5), runPolloss({ xmit: row[0], recr: row[1], xmitSense: 'R', recrSense: 'L' }).fields);
  });
  assert.equal(await shown('#sweep-table-note'), 'All 3 rows.');
  const summary = await shown('#sweep-summary');
  assert.match(summary, /Opposite senses \(RHCP–LHCP\): 3 rows/);
  assert.match(summary, /Worst case \(most negative max loss\)\n-31\.41 dB at xmit 3 dB, recr 3\.5 dB\n/);
  assert.match(summary, /Best case \(min loss nearest 0 dB\)\n-8\.93 dB at xmit 3 dB, recr 3\.5 dB\n/);
  // 3 dB against 3 dB: a null, not the worst case.
  assert.match(summary, /Cross-polar null[^\n]*\nat xmit 3 dB, recr 3\.0 dB$/);
});

test('a tilt in the sweep adds its column, its loss and the tilt of each case', async () => {
  await enterSweep('3', '3:4:1', 'opposite', '0:90:45');
  const heads = await page.$$eval('#sweep-table thead th', (ths) => ths.map((th) => th.textContent));
  assert.deepEqual(heads, ['Xmit AR (dB)', 'Recr AR (dB)', 'Senses', 'Tilt (°)', 'Min loss (dB)',
    'Max loss (dB)', 'Loss at the tilt (dB)', 'Note']);
  const cells = await page.$$eval('#sweep-table tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
  assert.deepEqual(cells.map((row) => row.slice(0, 4)), [
    ['3', '3', 'opposite', '0'], ['3', '3', 'opposite', '45'], ['3', '3', 'opposite', '90'],
    ['3', '4', 'opposite', '0'], ['3', '4', 'opposite', '45'], ['3', '4', 'opposite', '90']]);
  // At 0 and 90 degrees the loss is polloss's minimum and maximum field.
  for (const row of cells) {
    const fields = runPolloss({ xmit: row[0], recr: row[1], xmitSense: 'R', recrSense: 'L' }).fields;
    assert.deepEqual(row.slice(4, 6), fields);
    if (row[3] === '0') assert.equal(row[6], fields[0]);
    if (row[3] === '90') assert.equal(row[6], fields[1]);
  }
  assert.equal(cells[1][6], '-12.58');
  const summary = await shown('#sweep-summary');
  assert.match(summary, /Worst case \(most negative loss at the tilt\)\n-25\.49 dB at xmit 3 dB, recr 4 dB, tilt 90°\n/);
  assert.match(summary, /Cross-polar null[^\n]*\nat xmit 3 dB, recr 3 dB, tilt 90°$/);
  const label = await page.evaluate(() => document.getElementById('sweep-chart').shadowRoot.querySelector('svg').getAttribute('aria-label'));
  assert.equal(label, 'Chart of the loss against the tilt, between its minimum and maximum');

  // A tilt polloss-sweep refuses, and a chart it would not draw.
  for (const [xmit, recr, tilt] of [['3', '3', 'abc'], ['3', '3', '0:90:0'], ['0:1:1', '0:1:1', '0:90:45']]) {
    await enterSweep(xmit, recr, 'both', tilt);
    const native = runSweep(xmit, recr, 'both', tilt);
    assert.equal(native.status, 2, native.stderr);
    const message = native.stderr.split('\n')[0].replace(/^polloss-sweep: /, '').replace(/ \(try '[^']*'\)$/, '');
    if (message.startsWith('--tilt')) {
      assert.equal(await shown('#sweep-tilt-error'), message);
      assert.equal(await page.getAttribute('#sweep-tilt', 'aria-invalid'), 'true');
    } else {
      assert.equal(`--svg: ${await shown('#sweep-status')}`, message);
    }
    assert.equal(await page.isDisabled('#download-csv'), true);
  }
  await enterSweep('3', '3', 'both');
  assert.equal(await page.isDisabled('#download-csv'), false);
  assert.equal(await page.getAttribute('#sweep-tilt', 'aria-invalid'), null);
});

test('a sweep axis that polloss-sweep refuses is marked with its message', async () => {
  for (const [xmit, recr] of [['0:2:0', '3'], ['3', '5:1:1'], ['3', '1-2'], ['2D1', '3'], ['-1', '3'], ['3', '-2:2:1']]) {
    await enterSweep(xmit, recr, 'both');
    const native = runSweep(xmit, recr, 'both');
    assert.equal(native.status, 2);
    // The command's line less its name and its hint to --help.
    const message = native.stderr.split('\n')[0].replace(/^polloss-sweep: /, '').replace(/ \(try '[^']*'\)$/, '');
    const field = message.startsWith('--xmit') ? 'sweep-xmit' : 'sweep-recr';
    assert.equal(await shown(`#${field}-error`), message, `${xmit} ${recr}`);
    assert.equal(await page.getAttribute(`#${field}`, 'aria-invalid'), 'true');
    assert.equal(await page.isDisabled('#download-csv'), true);
  }
  await enterSweep('0:100:0.1', '0:100:0.1', 'both');
  assert.match(await shown('#sweep-status'), /the grid has 2004002 rows; the page sweeps at most 200000/);
  await enterSweep('3', '3', 'both');
  assert.equal(await page.isDisabled('#download-csv'), false);
});

// The module's exports called with arguments the page's fields would not
// take: each refused with its error, and the module's answers unchanged
// afterwards. Typed arrays travel as { Float32Array: [...] }.
const REFUSED = [
  ['toFloat', ['1e400'], 'RangeError', 'range'],
  ['toFloat', ['-1e39'], 'RangeError', 'range'],
  ['toFloat', [1e39], 'RangeError', 'range'],
  ['toFloat', ['0x10'], 'TypeError', 'syntax'],
  ['toFloat', ['0b11'], 'TypeError', 'syntax'],
  ['toFloat', ['Infinity'], 'TypeError', 'syntax'],
  ['toFloat', ['1-2'], 'TypeError', 'syntax'],
  ['toFloat', ['3\u0000'], 'TypeError', 'control'],
  ['toFloat', ['\t3'], 'TypeError', 'control'],
  ['toFloat', ['  '], 'TypeError', 'empty'],
  ['toFloat', ['1.0000000000000000000000000001'], 'TypeError', 'digits'],
  ['toFloat', [true], 'TypeError', 'type'],
  ['toFloat', [null], 'TypeError', 'type'],
  ['lossBounds', ['1e400', 3, false], 'RangeError', 'range'],
  ['lossBounds', [3, '0x10', false], 'TypeError', 'syntax'],
  ['lossBounds', [3, 3, 'false'], 'TypeError', 'type'],
  ['lossFactors', [3, 3, undefined], 'TypeError', 'type'],
  ['lossAtTilt', [3, 3, false, '9\u0000'], 'TypeError', 'control'],
  ['meanLoss', ['3e', 3, true], 'TypeError', 'syntax'],
  ['lossBoundsArray', [[3, '1e400'], [3, 3], [false, false]], 'RangeError', 'range'],
  ['lossBoundsArray', [{ Float32Array: [3, 3] }, { Float32Array: [3] }, [0, 0]], 'RangeError', undefined],
  ['lossBoundsArray', ['3', [3], [0]], 'TypeError', 'type'],
  ['sweepCsv', ['3', '3', '__proto__'], 'TypeError', 'type'],
  ['sweepCsv', ['3', '3', 'toString'], 'TypeError', 'type'],
  ['sweepCsv', ['3', '3', 'hasOwnProperty'], 'TypeError', 'type'],
  ['sweepCsv', ['3\u0000junk', '3', 'same'], 'Error', undefined,
    '--xmit: the text holds the control character U+0000'],
  ['sweepCsv', ['3', '0:1:1\u0085', 'same'], 'Error', undefined,
    '--recr: the text holds the control character U+0085'],
  ['sweepCsv', ['3', '3', 'same', '45\n'], 'Error', undefined,
    '--tilt: the text holds the control character U+000A'],
  ['sweep', ['3', '3', 'same', { tableRows: '5' }], 'TypeError', 'type'],
  ['fixedField', ['3'], 'TypeError', 'type'],
  ['stateLoss', [{ axialRatioDb: 'lin' }, { axialRatioDb: 'linear' }], 'TypeError', 'syntax'],
  ['stateLoss', [{ axialRatioDb: '-Infinity' }, { axialRatioDb: 'linear' }], 'TypeError', 'syntax'],
  ['stateLoss', [{ axialRatioDb: 3, hand: 'RHCP' }, { axialRatioDb: 3, hand: 'left' }], 'TypeError', 'type'],
  ['stateLoss', [{ axialRatioDb: 3, hand: 'right' }, { axialRatioDb: 3, hand: '__proto__' }], 'TypeError', 'type'],
  ['stateLoss', [{ axialRatioDb: 3, hand: 'right', tiltDeg: '1e39' }, { axialRatioDb: 3, hand: 'left' }], 'RangeError', 'range'],
  ['stateLoss', [3, { axialRatioDb: 3, hand: 'left' }], 'TypeError', 'type'],
  ['stateLoss', [{ axialRatioDb: 0, hand: 'right' }, { axialRatioDb: 0, hand: 'left' }, [0.5, 1.5]], 'RangeError', 'range'],
  ['stateLoss', [{ axialRatioDb: 0, hand: 'right' }, { axialRatioDb: 0, hand: 'left' }, [-0.01]], 'RangeError', 'range'],
  ['stateLoss', [{ axialRatioDb: 0, hand: 'right' }, { axialRatioDb: 0, hand: 'left' }, new Array(17).fill(0.5)], 'TypeError', 'type'],
  ['mathReport', ['0'], 'TypeError', 'type'],
];

test('the module refuses what the page\'s fields refuse, each with its error, and stays as it was', async () => {
  const outcomes = await page.evaluate(async (cases) => {
    const polloss = await window.pollossReady;
    const revive = (arg) => (arg && arg.Float32Array ? new Float32Array(arg.Float32Array) : arg);
    const before = [polloss.lossBounds(3, 3, false), polloss.sweepCsv('3', '0:1:1', 'same')];
    const out = cases.map(([name, args]) => {
      try {
        polloss[name](...args.map(revive));
        return 'no error';
      } catch (e) {
        return [e.name, e.reason, e.message];
      }
    });
    const after = [polloss.lossBounds(3, 3, false), polloss.sweepCsv('3', '0:1:1', 'same')];
    // What the page reads alike: blanks at the ends, a plain decimal's forms.
    const read = [' 3 ', '-.5', '+3', '3.', '1.5E1', '1e-50'].map((t) => polloss.toFloat(t));
    return { out, unchanged: JSON.stringify(before) === JSON.stringify(after), read };
  }, REFUSED);
  REFUSED.forEach(([name, args, error, reason, message], i) => {
    const label = `${name}(${JSON.stringify(args)})`;
    assert.notEqual(outcomes.out[i], 'no error', label);
    const [gotError, gotReason, gotMessage] = outcomes.out[i];
    assert.equal(gotError, error, `${label}: ${gotMessage}`);
    assert.equal(gotReason, reason, `${label}: ${gotMessage}`);
    if (message) assert.equal(gotMessage, message, label);
  });
  assert.equal(outcomes.unchanged, true);
  assert.deepEqual(outcomes.read, [3, -0.5, 3, 3, 15, 0]);
});

// A module of its own, whose memory the test fills: every call that needs
// memory says it ran out, the calls that need none still answer, and once
// the memory is back every answer is what it was.
test('a module whose memory ran out says so, writes nothing, and works again once memory is back', async () => {
  const got = await page.evaluate(async () => {
    const wasm = await createPollossWasm();
    const polloss = pollossInterface(wasm);
    const attempt = (f) => {
      try {
        f();
        return 'no error';
      } catch (e) {
        return e.message;
      }
    };
    const pairs = () => [new Float32Array([3, 9.542425]), new Float32Array([3, 9.542425]), new Uint8Array([0, 0])];
    const answers = () => {
      const array = polloss.lossBoundsArray(...pairs());
      return JSON.stringify([Array.from(array.minLossDb), Array.from(array.maxLossDb), array.degenerate,
        polloss.sweepCsv('0:3:0.5', '0:3:0.5'), polloss.lossBounds(3, 3, false), polloss.toFloat('3'),
        polloss.fixedField(-1.5, 20, 12)]);
    };
    const before = answers();
    const hoard = [];
    for (let size = 1 << 28; size >= 8;) {
      const at = wasm._malloc(size);
      if (at !== 0) hoard.push([at, size]);
      else size >>= 1;
    }
    const full = [
      attempt(() => polloss.lossBoundsArray(...pairs())),
      attempt(() => polloss.sweepCsv('0:3:0.5', '0:3:0.5')),
      attempt(() => polloss.toFloat('3')),
      attempt(() => polloss.fixedField(-1.5, 20, 12)),
    ];
    const boundsWhenFull = JSON.stringify(polloss.lossBounds(3, 3, false));
    // Room for the axes' texts, not for the grid: the sweep's own
    // allocations fail.
    let freed = 0;
    while (freed + hoard[hoard.length - 1][1] < 65536) {
      const [at, size] = hoard.pop();
      wasm._free(at);
      freed += size;
    }
    const gridWhenNearlyFull = attempt(() => polloss.sweepCsv('0:10:0.05', '0:10:0.05'));
    hoard.forEach(([at]) => wasm._free(at));
    return { before, after: answers(), full, boundsWhenFull, gridWhenNearlyFull, heap: wasm.HEAPU8.length };
  });
  assert.deepEqual(got.full, [
    'polloss: the WebAssembly module ran out of memory (lossBoundsArray)',
    "polloss: the WebAssembly module ran out of memory (the sweep's axes)",
    'polloss: the WebAssembly module ran out of memory (value)',
    'polloss: the WebAssembly module ran out of memory (fixedField)',
  ]);
  assert.equal(got.gridWhenNearlyFull, 'polloss: the WebAssembly module ran out of memory (the sweep)');
  assert.equal(got.boundsWhenFull, JSON.stringify(JSON.parse(got.before)[4]));
  assert.equal(got.after, got.before);
  assert.ok(got.heap > 1 << 30, `the heap grew to ${got.heap} bytes only`);
});

// What of the page lies beyond the window's left or right edge: every
// element's box (the chart's own, in its shadow root, too) as far as the
// boxes around it show it, so that a row of a table that scrolls in its box
// counts only as far as that box reaches.
function sidewaysOverflow() {
  const width = window.innerWidth;
  const parentOf = (node) => node.parentElement || node.parentNode?.host || null;
  const name = (node) => node.tagName.toLowerCase() + (node.id ? `#${node.id}` : '')
    + (typeof node.className === 'string' && node.className ? `.${node.className.split(' ')[0]}` : '');
  const found = [];
  const visit = (root) => {
    for (const node of root.querySelectorAll('*')) {
      if (node.shadowRoot) visit(node.shadowRoot);
      const box = node.getBoundingClientRect();
      if (box.width === 0 && box.height === 0) continue;
      let { left, right } = box;
      for (let outer = parentOf(node); outer; outer = parentOf(outer)) {
        if (getComputedStyle(outer).overflowX === 'visible') continue;
        const clip = outer.getBoundingClientRect();
        left = Math.max(left, clip.left);
        right = Math.min(right, clip.right);
      }
      if (left < right && (left < -0.5 || right > width + 0.5)) {
        let path = name(node);
        for (let outer = parentOf(node); outer && path.length < 160; outer = parentOf(outer)) path = `${name(outer)} > ${path}`;
        found.push(`${path}: ${left.toFixed(1)} to ${right.toFixed(1)}`);
      }
    }
  };
  visit(document);
  return { scrollWidth: document.documentElement.scrollWidth, width, found: found.slice(0, 10) };
}

// Where the pair's form and results and the sweep's chart lie, in the
// document (not the window), in CSS pixels.
function placesOnPage() {
  const at = (node) => {
    const box = node.getBoundingClientRect();
    return { top: box.top + window.scrollY, bottom: box.bottom + window.scrollY, left: box.left, right: box.right, width: box.width };
  };
  const byId = (id) => document.getElementById(id);
  const chartBox = byId('sweep-chart');
  const svg = chartBox.shadowRoot.querySelector('svg');
  const texts = [...svg.querySelectorAll('text')].map(at);
  return {
    screen: window.innerHeight,
    form: at(byId('pair-form')),
    min: at(byId('min-bound')),
    max: at(byId('max-bound')),
    chartBox: { ...at(chartBox), clientWidth: chartBox.clientWidth, scrollWidth: chartBox.scrollWidth },
    svg: at(svg),
    // The legend is the chart's right-most text.
    legendRight: Math.max(...texts.map((box) => box.right)),
    textsOutside: texts.filter((box) => box.left < at(svg).left - 0.5 || box.right > at(svg).right + 0.5).length,
  };
}

// The layout at a phone's width and at a desktop's, with both kinds of
// chart: screenshots of each (build/web/screenshot-*.png, to look at), the
// results on the first screen right after the fields, and nothing wider
// than the window.
test('at 375 px and 1280 px the results follow the fields on the first screen and nothing overflows sideways', async () => {
  for (const width of [375, 1280]) {
    await openSite(page, SITE, { width, height: 800 });
    await enterPair({ xmit: '9.542425', xmitSense: 'R', recr: '9.542425', recrSense: 'L', tilt: '30' });
    for (const tilt of ['', '0:90:5']) {
      await enterSweep('0:2:0.5', '0:10:0.5', 'both', tilt);
      const label = `${width} px${tilt ? ', a tilt range' : ''}`;
      const overflow = await page.evaluate(sidewaysOverflow);
      assert.deepEqual(overflow.found, [], label);
      assert.ok(overflow.scrollWidth <= overflow.width, `${label}: the page is ${overflow.scrollWidth} px wide`);

      const places = await page.evaluate(placesOnPage);
      // The results come right after the fields, both bounds on the first screen.
      assert.ok(places.min.top >= places.form.bottom && places.min.top - places.form.bottom < 40,
        `${label}: the form ends at ${places.form.bottom}, the results start at ${places.min.top}`);
      assert.ok(places.max.bottom <= places.screen,
        `${label}: the maximum loss ends at ${places.max.bottom}, the first screen at ${places.screen}`);
      // The chart is drawn to its box's width, with no scrolling inside it,
      // and its legend within it and within the window.
      assert.ok(places.chartBox.scrollWidth <= places.chartBox.clientWidth, `${label}: the chart's box scrolls`);
      assert.ok(Math.abs(places.svg.width - places.chartBox.clientWidth) <= 1,
        `${label}: the chart is ${places.svg.width} px wide in a box of ${places.chartBox.clientWidth}`);
      assert.equal(places.textsOutside, 0, `${label}: texts of the chart lie outside it`);
      assert.ok(places.legendRight <= Math.min(places.svg.right, width), `${label}: the legend ends at ${places.legendRight}`);
      await page.screenshot({ path: path.join(SITE, `screenshot-${width}${tilt ? '-tilt' : ''}.png`), fullPage: true });
    }
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: path.join(SITE, `screenshot-${width}-first-screen.png`) });
  }
});

// The README's example of the module in Node.js, run as printed: the module
// it imports (from the repository's root) and, for each expression, what the
// comment after it shows, as Node.js prints that value (line breaks and
// indentation aside).
function readmeJavaScript() {
  const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
  const readme = fs.readFileSync(path.join(root, 'README.md'), 'utf8');
  const section = readme.slice(readme.indexOf('\n## The web page'));
  const lines = section.slice(0, section.indexOf('\n## ', 1)).split('\n');
  const first = lines.findIndex((line) => /^ {4}import .* from '.*';$/.test(line));
  assert.ok(first >= 0, 'the README\'s web section has no import of the module');
  const block = [];
  for (const line of lines.slice(first)) {
    if (line !== '' && !line.startsWith('    ')) break;
    block.push(line.slice(4));
  }
  const [, names, from] = /^import \{ (.*) \} from '(.*)';$/.exec(block[0]);
  const examples = [];
  for (const line of block.slice(1).filter((l) => l.trim() !== '')) {
    const comment = /^\/\/ ?(.*)$/.exec(line);
    if (comment) {
      assert.ok(examples.length > 0, `a comment before any expression: ${line}`);
      examples.at(-1).shown += ` ${comment[1]}`;
      continue;
    }
    const [, expression, shown = ''] = /^(.*?);\s*(?:\/\/ (.*))?$/.exec(line);
    examples.push({ expression, shown });
  }
  return { module: path.resolve(root, from), names: names.split(/,\s*/), examples };
}

test('the README\'s JavaScript example gives what it shows', async () => {
  const { module, names, examples } = readmeJavaScript();
  const polloss = await import(pathToFileURL(module).href);
  const values = names.map((name) => polloss[name]);
  assert.ok(values.every((value) => typeof value === 'function'), `exports: ${names}`);
  assert.ok(examples.length >= 4, `${examples.length} examples`);
  const squeeze = (text) => text.replace(/\s+/g, ' ').trim();
  for (const { expression, shown } of examples) {
    // eslint-disable-next-line no-new-func
    const value = new Function(...names, `return (${expression});`)(...values);
    assert.equal(squeeze(inspect(value, { breakLength: Infinity })), squeeze(shown), expression);
  }
});

test('no console error, uncaught exception, failed or network request', () => {
  assert.deepEqual(problems, []);
});
