#!/bin/sh
# A configured manual page renders without a single warning, at the default
# width and at 80 columns, and carries the project's version and every
# section a reader looks for.
#   man_page_test.sh PAGE VERSION COMMAND SECTION...
set -u
page=$1
version=$2
command=$3
shift 3
fail() { printf 'man page %s: %s\n' "$page" "$*" >&2; exit 1; }

command -v groff >/dev/null || fail "groff is not installed"
for width in "" "-rLL=78n"; do
  warnings=$(groff -man -t -ww -z -Tutf8 $width "$page" 2>&1) || fail "groff failed: $warnings"
  [ -z "$warnings" ] || fail "groff warns${width:+ at 80 columns}:
$warnings"
done

grep -q '@' "$page" && fail "a placeholder was left unsubstituted"
title=$(printf '%s' "$command" | tr '[:lower:]' '[:upper:]')
grep -q "^\.TH $title 1 .*\"$command $version\"" "$page" || fail "no version $version in .TH"
for section in "$@"; do
  grep -q "^\.SH $section\$" "$page" || fail "no section $section"
done
exit 0
