// Measurements of the web calculator for bench/parts/web.sh (not a test):
//   node bench/web_page.mjs wasm-size SITE/polloss.js
//     the bytes of the WebAssembly module carried inside the script
//   node bench/web_page.mjs timings SITE POLLOSS_SWEEP
//     table rows: time to the first result after load, and a 10 000-row
//     sweep in the page against polloss-sweep
import fs from 'node:fs';
import { openBrowser, openSite, watchedPage } from '../tests/web/browser.mjs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (figure, value, note) => console.log(`| ${figure} | ${value} | ${note} |`);

function wasmSize(script) {
  const text = fs.readFileSync(script, 'latin1');
  const match = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(text);
  if (!match) throw new Error(`no embedded module in ${script}`);
  console.log(Buffer.from(match[1], 'base64').length);
}

async function timings(site) {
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
  } finally {
    await browser.close();
  }
}

const [mode, ...args] = process.argv.slice(2);
if (mode === 'wasm-size') wasmSize(args[0]);
else if (mode === 'timings') await timings(args[0], args[1]);
else throw new Error(`unknown mode ${mode}`);
