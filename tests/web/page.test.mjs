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
  // 10^40 overflows the float: both factors are NaN, the plus one judged first.
  { xmit: '800', xmitSense: 'R', recr: '3', recrSense: 'R', min: 'none', max: 'none',
    minDetail: 'no loss can be given: the polarization factor is not a number',
    maxDetail: 'no loss can be given: the polarization factor is not a number',
    tilt: '10', atTilt: 'none', tiltDetail: 'no loss can be given: the polarization factor is not a number',
    mean: 'none', meanDetail: 'no loss can be given: the polarization factor is not a number',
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

test('screenshots at 375 px and 1280 px', async () => {
  for (const width of [375, 1280]) {
    await openSite(page, SITE, { width, height: 900 });
    await enterPair({ xmit: '9.542425', xmitSense: 'R', recr: '9.542425', recrSense: 'L' });
    // Nothing wider than the window: no sideways scrolling on a phone.
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), width);
    await page.screenshot({ path: path.join(SITE, `screenshot-${width}.png`), fullPage: true });
  }
});

test('no console error, uncaught exception, failed or network request', () => {
  assert.deepEqual(problems, []);
});
