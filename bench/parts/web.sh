#!/usr/bin/env bash
# The web calculator's rows of `make bench`: the size of the page with its
# WebAssembly (bytes and gzip), the time from loading it in headless
# chromium to its first result, and a 10 000-row sweep in the page against
# the same sweep in polloss-sweep. Needs what the web tests need; without
# it, one row says what is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/common.sh

missing=()
command -v emcc >/dev/null || missing+=(emscripten)
[ -x /usr/bin/chromium ] || missing+=(chromium)
[ -f tests/web/node_modules/playwright-core/package.json ] || missing+=("npm ci --prefix tests/web")
if ((${#missing[@]})); then
  row "web calculator" "not measured" "missing: ${missing[*]}"
  exit 0
fi
bash web/build.sh >/dev/null

site=build/web
page_files=("$site/index.html" "$site/style.css" "$site/app.js" "$site/polloss.js")
bytes=$(cat "${page_files[@]}" | wc -c)
gz=0
for f in "${page_files[@]}"; do gz=$((gz + $(gzip -9c "$f" | wc -c))); done
wasm=$(node bench/web_page.mjs wasm-size "$site/polloss.js")
row "web page with its WebAssembly (bytes)" "$bytes" \
  "index.html, style.css, app.js, polloss.js (the module inside as base64: $wasm bytes of wasm)"
row "web page, gzip -9 per file (bytes)" "$gz" "what a static host sends compressed"
node bench/web_page.mjs timings "$site" "${BENCH_BUILD:-build/bench}/polloss-sweep"
