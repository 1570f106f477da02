#!/usr/bin/env bash
# polloss-sweep's rows of `make bench`: the benchmark's passes as one CSV list
# (xmit_ar_db,recr_ar_db,xmit_sense,recr_sense), the CPU it takes beside the
# Python reference on the same passes, and whether its table shows the very
# fields polloss printed for them.
set -euo pipefail
cd "$(dirname "$0")/../.."

sweep=$BENCH_BUILD/polloss-sweep
list=$BENCH_WORK/sweep-list.csv
source bench/common.sh

# Three lines a pass (ratios, then the two codes) become one CSV row; the
# final "0,0" line is left out.
awk 'NR % 3 == 1 { ratios = $0 } NR % 3 == 2 { xs = $0 }
     NR % 3 == 0 { print ratios "," xs "," $0 }' "$BENCH_SWEEP" >"$list"
rows=$(wc -l <"$list")

# The CPU seconds of the best of three runs.
best() { local line; line=$(best_of_three "$@"); echo "${line% *}"; }

# A list's rows on one job (the CPU of the rows themselves, as the
# single-threaded command measured it before --jobs) and on the default
# jobs, and the Python reference on the same passes: "one default python",
# CPU seconds, best of 3 each, each writing to OUTPUT and PYTHON-OUTPUT.
measure_list() {  # LIST PASSES OUTPUT PYTHON-OUTPUT
  echo "$(best "$1" "$3" "$sweep" --input - --format csv --jobs 1)" \
    "$(best "$1" "$3" "$sweep" --input - --format csv)" \
    "$(best "$2" "$4" "$BENCH_PYTHON" bench/sweep_reference.py)"
}
per_row() { awk -v s="$1" -v n="$rows" 'BEGIN { printf "%.3f", s * 1e6 / n }'; }
ratio_of() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# The bench's list, whose values repeat; its table must show the very
# fields polloss printed for the same passes.
read -r sweep_cpu sweep_default python_cpu < <(measure_list "$list" "$BENCH_SWEEP" \
  "$BENCH_WORK/sweep.csv" "$BENCH_WORK/reference.out")
"$BENCH_RUSAGE" 1 "$list" "$BENCH_WORK/sweep-table.txt" "$sweep" -i - -f table >/dev/null
"$BENCH_RUSAGE" 1 "$BENCH_SWEEP" "$BENCH_WORK/polloss-fields.out" "$POLLOSS" >/dev/null
same=$(cmp -s <(grep -o 'Loss (dB) = .\{7\}' "$BENCH_WORK/polloss-fields.out" | cut -c 13-) \
  <(tail -n +2 "$BENCH_WORK/sweep-table.txt" |
    awk '{ n = length($0); print substr($0, n - 21, 7); print substr($0, n - 6, 7) }') &&
  echo "every field equal" || echo "FIELDS DIFFER")
row "CPU per row, polloss-sweep --input (us)" "$(per_row "$sweep_cpu")" \
  "$rows-row CSV list to CSV, --jobs 1, user + system, best of 3"
row "CPU ratio polloss-sweep / Python" "$(ratio_of "$sweep_cpu" "$python_cpu")" \
  "target at most 0.1; table vs polloss: $same"

# A list whose values are all different (nothing the list repeats can be
# reused), against the Python reference on the same passes.
distinct=$BENCH_WORK/sweep-distinct.csv
distinct_passes=$BENCH_WORK/sweep-distinct.txt
awk -v n="$rows" 'BEGIN {
  for (i = 0; i < n; i++) {
    x = sprintf("%.4f", i / 2500); r = sprintf("%.6g", 0.5 + (i * 7919 % 100000) / 3400)
    s = (i % 3 == 1 && x != r) ? "LE" : "RI"
    print x "," r ",RI," s >"/dev/stderr"
    print x "," r; print "RI"; print s
  }
  print "0,0" }' >"$distinct_passes" 2>"$distinct"
read -r distinct_cpu distinct_default distinct_python < <(measure_list "$distinct" "$distinct_passes" /dev/null /dev/null)
row "CPU per row, polloss-sweep, all values different (us)" "$(per_row "$distinct_cpu")" \
  "$rows-row CSV list, $(cut -d, -f1 "$distinct" | sort -u | wc -l) different transmit ratios, --jobs 1"
row "CPU per row, the same, default --jobs (us)" "$(per_row "$distinct_default")" \
  "one thread per online processor ($(nproc)); the bench's list: $(per_row "$sweep_default")"
row "CPU ratio polloss-sweep / Python, all values different" \
  "$(ratio_of "$distinct_cpu" "$distinct_python")" "target at most 0.05"

# A grid of 10^7 rows with its summary, rows to /dev/null, on one job and on
# two: wall time, best of 3, the two runs taking turns.
wall() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}
grid=(-x 0:99.99:0.01 -r 0:49.9:0.1 --summary -f csv)
one="" two=""
for _ in 1 2 3; do
  t=$(wall "$sweep" "${grid[@]}" --jobs 1)
  if [ -z "$one" ] || awk -v a="$t" -v b="$one" 'BEGIN { exit !(a < b) }'; then one=$t; fi
  t=$(wall "$sweep" "${grid[@]}" --jobs 2)
  if [ -z "$two" ] || awk -v a="$t" -v b="$two" 'BEGIN { exit !(a < b) }'; then two=$t; fi
done
row "wall time, 10^7-row grid with --summary, --jobs 1 (s)" "$one" \
  "${grid[*]} >/dev/null, best of 3; load $(cut -d ' ' -f 1 /proc/loadavg)"
row "wall time, the same grid, --jobs 2 (s)" "$two" "best of 3"
row "speed-up --jobs 2 / --jobs 1" "$(awk -v a="$one" -v b="$two" 'BEGIN { printf "%.2f", a / b }')" \
  "target at least 1.8 on 2 cores; $(nproc) here"
