#!/bin/sh
# The configured man page renders without a single warning and carries the
# project's version and every section a reader looks for.
#   man_page_test.sh PAGE VERSION
set -u
page=$1
version=$2
fail() { printf 'man page %s: %s\n' "$page" "$*" >&2; exit 1; }

command -v groff >/dev/null || fail "groff is not installed"
warnings=$(groff -man -t -ww -z -Tutf8 "$page" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns:
$warnings"

grep -q '@' "$page" && fail "a placeholder was left unsubstituted"
grep -q "^\.TH POLLOSS 1 .*\"polloss $version\"" "$page" || fail "no version $version in .TH"
for section in NAME SYNOPSIS DESCRIPTION INPUT OUTPUT "EXIT STATUS" SIGNALS EXAMPLES; do
  grep -q "^\.SH $section\$" "$page" || fail "no section $section"
done
exit 0
