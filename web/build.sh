#!/usr/bin/env bash
# `make web`: configures web/ with emscripten's CMake wrapper and builds the
# site into build/web/. One line says what it builds and how long that
# takes, one where the site is; the rest only when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten runs its JavaScript optimizer with the machine's node;
# a node that did not come from Debian does not look in Debian's module
# folder, where emscripten's parser (node-acorn) is.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
log=build/web-wasm.log
mkdir -p build
if [ -f build/web-wasm/CMakeCache.txt ]; then
  echo "web: bringing build/web/ up to date (emscripten; seconds, or a few minutes after a change)…"
else
  echo "web: building the web calculator with emscripten (first time only: up to about 4 min on 2 cores)…"
fi
{ emcmake cmake -S web -B build/web-wasm -DCMAKE_BUILD_TYPE=Release &&
  cmake --build build/web-wasm -j "${JOBS:-2}"; } >"$log" 2>&1 || { cat "$log"; exit 1; }
echo "web: build/web/index.html"
