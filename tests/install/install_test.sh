#!/bin/sh
# Installs a build tree into a temporary DESTDIR under a prefix of its own,
# checks where the files land, and runs the installed binary on a pipeline.
#   install_test.sh BUILD_DIR VERSION
set -u
build=$1
version=$2
prefix=/opt/polloss-install-test
stage=$(mktemp -d "${TMPDIR:-/tmp}/polloss-destdir-XXXXXX") || exit 1
trap 'rm -rf "$stage" "$stage.log"' EXIT
fail() { printf 'install: %s\n' "$*" >&2; exit 1; }

DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$stage.log" 2>&1 ||
  { cat "$stage.log" >&2; fail "cmake --install failed"; }

root=$stage$prefix
[ -x "$root/bin/polloss" ] || fail "no executable $prefix/bin/polloss"
[ -f "$root/share/man/man1/polloss.1" ] || fail "no $prefix/share/man/man1/polloss.1"
grep -q "\"polloss $version\"" "$root/share/man/man1/polloss.1" ||
  fail "the installed man page does not carry version $version"
outside=$(cd "$stage" && find . ! -type d | grep -v "^\.$prefix/")
[ -z "$outside" ] || fail "files installed outside the prefix: $outside"

# The installed binary, on a pipeline that stops at once: exact bytes,
# nothing on standard error, status 0.
printf '0,0\n' | "$root/bin/polloss" >"$stage/out" 2>"$stage/err"
status=$?
printf 'Maximum & Minimum Polarization Loss\r\n\r\n%s\r\n' \
  'Enter Axial Ratios (dB) Xmit, Recr (0,0 stop)  Stop - Program terminated.' >"$stage/expected"
cmp -s "$stage/out" "$stage/expected" || { od -c "$stage/out" >&2; fail "standard output differs"; }
[ ! -s "$stage/err" ] || { cat "$stage/err" >&2; fail "standard error is not empty"; }
[ "$status" -eq 0 ] || fail "exit status $status"
exit 0
