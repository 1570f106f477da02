// Measurements of the web calculator for bench/parts/web.sh (not a test):
//   node bench/web_page.mjs wasm-size SITE/polloss.js
//     the bytes of the WebAssembly module carried inside the script
//   node bench/web_page.mjs timings SITE POLLOSS_SWEEP
//     table rows: time to the first result after load, and a 10 000-row
//     sweep in the page against polloss-sweep
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { openBrowser, openSite, watchedPage } from '../tests/web/browser.mjs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (figure, value, note) => console.log(`| ${figure} | ${value} | ${note} |`);

function wasmSize(script) {
  const text = fs.readFileSync(script, 'latin1');
  const match = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(text);
  if (!match) throw new Error(`no embedded module in ${script}`);
  console.log(Buffer.from(match[1], 'base64').length);
}

// 100 x 100 axial ratios, same senses: 10 000 rows.
const SWEEP = ['0:9.9:0.1', '0:49.5:0.5', 'same'];

// Wall milliseconds of one polloss-sweep run, median of 5.
function commandMillis(sweepCommand, extra) {
  const times = [];
  for (let i = 0; i < 5; i++) {
    const start = process.hrtime.bigint();
    const run = spawnSync(sweepCommand, ['--xmit', SWEEP[0], '--recr', SWEEP[1], '--senses', SWEEP[2],
      '-f', 'csv', '-o', '/dev/null', ...extra]);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
    if (run.status !== 0) throw new Error(`polloss-sweep: ${run.stderr}`);
  }
  return median(times);
}

async function sweepRows(page, sweepCommand) {
  const [csvMs, fullMs, rows] = await page.evaluate(async (sweep) => {
    const polloss = await window.pollossReady;
    const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
    const csv = [];
    const full = [];
    let count = 0;
    for (let i = 0; i < 5; i++) {
      let t = performance.now();
      polloss.sweepCsv(...sweep);
      csv.push(performance.now() - t);
      t = performance.now();
      count = polloss.sweep(...sweep, { tableRows: 500 }).rows;
      full.push(performance.now() - t);
    }
    return [median(csv), median(full), count];
  }, SWEEP);
  const chart = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'polloss-bench-')), 'chart.svg');
  const commandCsv = commandMillis(sweepCommand, []);
  const commandChart = commandMillis(sweepCommand, ['--svg', chart]);
  fs.rmSync(path.dirname(chart), { recursive: true, force: true });
  const sweepText = `--xmit ${SWEEP[0]} --recr ${SWEEP[1]} --senses ${SWEEP[2]}`;
  row(`${rows}-row sweep to CSV, page / polloss-sweep (ms)`,
    `${csvMs.toFixed(1)} / ${commandCsv.toFixed(1)}`,
    `sweepCsv() in the page against the command's whole run (start-up included), ${sweepText}, wall time, median of 5`);
  row(`${rows}-row sweep with chart and summary, page / polloss-sweep (ms)`,
    `${fullMs.toFixed(1)} / ${commandChart.toFixed(1)}`, 'sweep() in the page; the command with --svg');
}

async function timings(site, sweepCommand) {
  const browser = await openBrowser();
  try {
    const loads = [];
    for (let i = 0; i < 7; i++) {
      const { page } = await watchedPage(browser.context);
      await openSite(page, site);
      loads.push(await page.evaluate(() => performance.getEntriesByName('polloss-first-result')[0].startTime));
      await page.close();
    }
    row('web page: load to first result (ms)', median(loads).toFixed(1),
      `headless chromium, file:// URL, median of ${loads.length} loads (fresh page each)`);
    const { page } = await watchedPage(browser.context);
    await openSite(page, site);
    await sweepRows(page, sweepCommand);
  } finally {
    await browser.close();
  }
}

const [mode, ...args] = process.argv.slice(2);
if (mode === 'wasm-size') wasmSize(args[0]);
else if (mode === 'timings') await timings(args[0], args[1]);
else throw new Error(`unknown mode ${mode}`);
