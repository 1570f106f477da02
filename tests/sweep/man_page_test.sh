#!/bin/sh
# polloss-sweep's configured manual page renders without a single warning, at
# the default width and at 80 columns, and carries the project's version and
# the sections a reader looks for.
#   man_page_test.sh PAGE VERSION
set -u
page=$1
version=$2
fail() { printf 'man page %s: %s\n' "$page" "$*" >&2; exit 1; }

command -v groff >/dev/null || fail "groff is not installed"
warnings=$(groff -man -t -ww -z -Tutf8 "$page" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns:
$warnings"
warnings=$(groff -man -t -ww -z -Tutf8 -rLL=78n "$page" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns at 80 columns:
$warnings"

grep -q '@' "$page" && fail "a placeholder was left unsubstituted"
grep -q "^\.TH POLLOSS-SWEEP 1 .*\"polloss-sweep $version\"" "$page" || fail "no version $version in .TH"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS INPUT OUTPUT CHART "EXIT STATUS" EXAMPLES; do
  grep -q "^\.SH $section\$" "$page" || fail "no section $section"
done
exit 0
