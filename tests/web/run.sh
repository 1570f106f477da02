#!/usr/bin/env bash
# ctest's web.browser: builds the web calculator (`make web`) and runs its
# browser tests in headless chromium. Usage:
#   run.sh REFERENCE POLLOSS POLLOSS_SWEEP REQUIRE SKIP_NOTE
# REFERENCE is the native helper (polloss_web_reference), POLLOSS and
# POLLOSS_SWEEP the commands the page must agree with. Where a tool is
# missing it prints one line naming it and exits 77 (ctest: skipped), or 1
# when REQUIRE is 1 (CI must never skip these). The line is also left in
# SKIP_NOTE, which `make test` shows after ctest's summary (ctest shows no
# output of a skipped test).
set -euo pipefail
reference=$1 polloss=$2 sweep=$3 require=$4 skip_note=$5
cd "$(dirname "$0")/../.."
rm -f "$skip_note"

missing=()
command -v emcc >/dev/null || missing+=("emcc (Debian package emscripten)")
chromium=${POLLOSS_CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || missing+=("$chromium (Debian package chromium)")
command -v node >/dev/null || missing+=("node (Debian package nodejs)")
[ -f tests/web/node_modules/playwright-core/package.json ] ||
  missing+=("playwright-core (run: npm ci --prefix tests/web)")
if ((${#missing[@]})); then
  what=$(printf '%s, ' "${missing[@]}")
  if [ "$require" = 1 ]; then
    echo "web tests cannot run (POLLOSS_REQUIRE_WEB is on), missing: ${what%, }"
    exit 1
  fi
  echo "web tests skipped, missing: ${what%, }" | tee "$skip_note"
  exit 77
fi

bash web/build.sh
export POLLOSS_SITE=$PWD/build/web POLLOSS_REFERENCE=$reference
export POLLOSS_BINARY=$polloss POLLOSS_SWEEP_BINARY=$sweep
exec node --test --test-reporter=tap tests/web/page.test.mjs
