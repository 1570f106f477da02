#!/bin/sh
# The package as a user installs it, with nothing fetched: `pip wheel
# --no-build-isolation` of this folder (its build saying what it compiles),
# that wheel installed into a fresh virtual environment that sees the
# system's packages, then `python -m polloss` and the docstring examples
# run from the installed copy.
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
  cp -R "$folder/pyproject.toml" "$folder/setup.py" "$folder/README.md" "$folder/polloss_module.cpp" \
    "$folder/path_module.cpp" "$folder/path_module.h" "$folder/polloss" "$work/tree/python/" ||
  fail "cannot copy the sources"
rm -rf "$work/tree/python/polloss/__pycache__"

"$python" -m pip wheel --no-build-isolation --no-index --no-deps -v --wheel-dir "$work/wheels" \
  "$work/tree/python" >"$work/pip.log" 2>&1 || { cat "$work/pip.log" >&2; fail "pip wheel failed"; }
# A line per compiled source, each counted against the whole.
sources=$(grep -c '^ *polloss build: \[[0-9]*/[0-9]*\] compiled ' "$work/pip.log")
total=$(sed -n 's/^ *polloss build: \[[0-9]*\/\([0-9]*\)\] compiled .*/\1/p' "$work/pip.log" | sort -u)
[ "$sources" -gt 1 ] && [ "$sources" = "$total" ] ||
  { cat "$work/pip.log" >&2; fail "the build did not say what it compiled ($sources lines of $total)"; }

wheel=$(ls "$work"/wheels/polloss-*.whl) || fail "no wheel in $work/wheels"
"$python" -m venv --system-site-packages "$work/venv" || fail "cannot make a virtual environment"
"$work/venv/bin/python" -m pip install --no-index --no-deps --quiet "$wheel" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "installing $wheel failed"; }
cd "$work" || exit 1
version=$("$work/venv/bin/python" -m polloss --version) || fail "python -m polloss --version failed"
case $version in
  "polloss "[0-9]*" ($work/venv/lib/"*"/site-packages/polloss/__init__.py)") ;;
  *) fail "python -m polloss --version printed '$version'" ;;
esac
"$work/venv/bin/python" -m polloss --self-test || fail "the installed package fails its self-test"
"$work/venv/bin/python" - <<'PY' || fail "the installed package lacks its typing files"
import pathlib

import polloss

folder = pathlib.Path(polloss.__file__).parent
missing = [name for name in ("py.typed", "_polloss.pyi") if not (folder / name).is_file()]
assert not missing, missing
PY
