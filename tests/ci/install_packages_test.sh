#!/usr/bin/env bash
# .ci/install-packages against stand-ins for dpkg-query, apt-get, id and sudo
# on a PATH of its own, with a package list of its own: what it installs,
# how (as root, through sudo, or not at all), what it says, and that it asks
# dpkg-query once.
#   install_packages_test.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/polloss-install-packages-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { printf 'install-packages, %s: %s\n' "$case_name" "$*" >&2; failures=$((failures + 1)); }

mkdir "$work/ci" "$work/bin" "$work/sudo"
cp "$source_dir/.ci/install-packages" "$work/ci/"
cat >"$work/ci/packages" <<'EOF'
# comment, then a blank line

cmake     run
g++       run deb
make      run test
gtest     test
npm       browser
lintonly
EOF
# The real tools the script needs, and nothing else of the machine's PATH.
for tool in bash env awk dirname cat; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool" || exit 1
done
# Each stand-in records its call in $work/calls; dpkg-query prints
# $work/status, id prints $FAKE_UID, apt-get fails when $work/apt-fails exists.
cat >"$work/bin/dpkg-query" <<EOF
#!$(command -v bash)
echo "dpkg-query \$*" >>"$work/calls"
cat "$work/status"
EOF
cat >"$work/bin/apt-get" <<EOF
#!$(command -v bash)
echo "\${SUDOED:+sudo }apt-get \$* (frontend \${DEBIAN_FRONTEND:-unset})" >>"$work/calls"
[ ! -e "$work/apt-fails" ]
EOF
cat >"$work/bin/id" <<'EOF'
#!/bin/sh
[ "$1" = -u ] && echo "$FAKE_UID"
EOF
cat >"$work/sudo/sudo" <<'EOF'
#!/bin/sh
SUDOED=1 exec "$@"
EOF
chmod +x "$work/bin/"* "$work/sudo/sudo"

# run_case NAME UID SUDO STATUS LISTS: runs the script as user UID (with a
# sudo on PATH when SUDO is 1) on a dpkg database holding STATUS.
run_case() {
  case_name=$1
  local uid=$2 sudo=$3
  printf '%b' "$4" >"$work/status"
  shift 4
  rm -f "$work/calls"
  touch "$work/calls"
  local path=$work/bin
  [ "$sudo" = 1 ] && path=$work/sudo:$path
  env -i PATH="$path" FAKE_UID="$uid" bash "$work/ci/install-packages" "$@" \
    >"$work/out" 2>"$work/err"
  status=$?
}
# Every run asks dpkg-query once, for every package, before anything else.
expect_calls() {  # expect_calls LINE...: the calls after dpkg-query's
  [ "$(head -n 1 "$work/calls")" = 'dpkg-query -W -f=${db:Status-Abbrev}|${Package}|${Provides}\n' ] ||
    fail "dpkg-query not asked first: $(cat "$work/calls")"
  [ "$(grep -c '^dpkg-query' "$work/calls")" -eq 1 ] || fail "dpkg-query asked more than once"
  tail -n +2 "$work/calls" >"$work/later-calls"
  { [ $# -eq 0 ] || printf '%s\n' "$@"; } | cmp -s - "$work/later-calls" ||
    fail "calls differ: $(cat "$work/later-calls")"
}
expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, not $1 ($(cat "$work/err"))"; }
expect_file() {  # expect_file FILE TEXT: FILE holds TEXT exactly
  printf '%b' "$2" | cmp -s - "$work/$1" || fail "$1 differs:
$(cat "$work/$1")
expected:
$(printf '%b' "$2")"
}

run_case "nothing missing" 0 1 'ii |cmake|\nii |g++|\nii |bash|\nii |make|\n' run
expect_status 0
expect_file out ''
expect_file err ''
expect_calls

run_case "one missing, as root" 0 1 'ii |cmake|\nii |make|\n' run
expect_status 0
expect_file out 'installing Debian packages: g++\n'
expect_calls 'apt-get update -q (frontend noninteractive)' \
  'apt-get install -y -q --no-install-recommends g++ (frontend noninteractive)'

run_case "a name in two lists named twice" 0 0 'ii |cmake|\n' run test deb
expect_status 0
expect_file out 'installing Debian packages: g++ make gtest\n'
expect_calls 'apt-get update -q (frontend noninteractive)' \
  'apt-get install -y -q --no-install-recommends g++ make gtest (frontend noninteractive)'

run_case "removed, held, half-installed and provided" 0 0 \
  'rc |cmake|\nhi |g++|\niU |make|\nii |nodejs|nodejs-doc, npm (= 9.2.0), nodejs-legacy\n' run browser
expect_status 0
expect_file out 'installing Debian packages: cmake make\n'

installed='ii |cmake|\nii |g++|\n'
run_case "through sudo" 1000 1 "$installed" test
expect_status 0
expect_file out 'installing Debian packages: make gtest\n'
expect_calls 'sudo apt-get update -q (frontend unset)' \
  'sudo apt-get install -y -q --no-install-recommends make gtest (frontend unset)'

run_case "no sudo, not root" 1000 0 "$installed" run test
expect_status 1
expect_file out ''
expect_file err 'missing Debian packages; as root, run:\n  apt-get install make gtest\n'
expect_calls

run_case "every list (CI)" 0 0 "$installed"
expect_status 0
expect_file out 'installing Debian packages: make gtest npm lintonly\n'

run_case "an unknown list" 0 1 "$installed" run nosuch
[ "$status" -ne 0 ] || fail "exit status 0"
grep -q 'no list nosuch' "$work/err" || fail "does not name the list: $(cat "$work/err")"
[ -s "$work/calls" ] && fail "went on: $(cat "$work/calls")"

touch "$work/apt-fails"
run_case "apt-get fails" 0 1 "$installed" run
[ "$status" -ne 0 ] || fail "exit status 0"

exit $((failures > 0))
