#!/bin/sh
# The module as a user installs it: a virtual environment that sees the
# system's packages, `pip install --no-build-isolation` of this folder with
# nothing fetched, then its docstring examples run from the installed copy.
#   pip_install_test.sh PYTHON PYTHON_FOLDER
set -u
python=$1
folder=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/polloss-pip-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { printf 'pip install: %s\n' "$*" >&2; exit 1; }

# pip builds in place; a copy keeps the source tree free of build files.
mkdir "$work/tree" && cp -R "$folder/../api" "$folder/../calc" "$folder/../base" "$work/tree/" &&
  mkdir "$work/tree/python" &&
  cp "$folder/pyproject.toml" "$folder/setup.py" "$folder/README.md" "$folder/polloss_module.cpp" \
    "$folder/path_module.cpp" "$folder/path_module.h" \
    "$work/tree/python/" || fail "cannot copy the sources"

"$python" -m venv --system-site-packages "$work/venv" || fail "cannot make a virtual environment"
"$work/venv/bin/python" -m pip install --no-build-isolation --no-index --no-deps --quiet \
  "$work/tree/python" >"$work/pip.log" 2>&1 || { cat "$work/pip.log" >&2; fail "pip install failed"; }
cd "$work" || exit 1
"$work/venv/bin/python" - <<'PY' || fail "the installed module does not pass its examples"
import doctest
import sys

import polloss

assert "/venv/" in polloss.__file__, polloss.__file__
result = doctest.testmod(polloss)
print(f"{polloss.__file__}: {result.attempted} examples, {result.failed} failed")
sys.exit(1 if result.failed or not result.attempted else 0)
PY
