// Debian's chromium, headless, driven by playwright-core: the one way the
// web tests and the web benchmark open the page. Every start has a fresh
// profile and none of the browser's own network traffic (this machine has
// no network, and a test must not depend on one).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

export const CHROMIUM = process.env.POLLOSS_CHROMIUM || '/usr/bin/chromium';

const ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// Opens a browser with an empty profile of its own; close() removes it.
export async function openBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'polloss-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: ARGS,
    acceptDownloads: true,
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new page that records every console error, uncaught exception, failed
// request and request that leaves the machine's files (the page must need
// no network).
export async function watchedPage(context) {
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`uncaught: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`failed request: ${r.url()} ${r.failure()?.errorText}`));
  page.on('request', (r) => {
    if (!/^(file|data|blob):/.test(r.url())) problems.push(`network request: ${r.url()}`);
  });
  return { page, problems };
}

// The site's page as a file:// URL, opened and ready (the model loaded).
export async function openSite(page, siteDir, { width = 1280, height = 900 } = {}) {
  await page.setViewportSize({ width, height });
  await page.goto(pathToFileURL(path.join(siteDir, 'index.html')).href);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
}
