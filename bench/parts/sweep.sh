#!/usr/bin/env bash
# polloss-sweep's rows of `make bench`: the benchmark's passes as one CSV list
# (xmit_ar_db,recr_ar_db,xmit_sense,recr_sense), the CPU it takes beside the
# Python reference on the same passes, and whether its table shows the very
# fields polloss printed for them.
set -euo pipefail
cd "$(dirname "$0")/../.."

sweep=$BENCH_BUILD/polloss-sweep
list=$BENCH_WORK/sweep-list.csv
row() { printf '| %s | %s | %s |\n' "$1" "$2" "$3"; }

# Three lines a pass (ratios, then the two codes) become one CSV row; the
# final "0,0" line is left out.
awk 'NR % 3 == 1 { ratios = $0 } NR % 3 == 2 { xs = $0 }
     NR % 3 == 0 { print ratios "," xs "," $0 }' "$BENCH_SWEEP" >"$list"
rows=$(wc -l <"$list")

best() {
  local input=$1 output=$2 best="" line
  shift 2
  for _ in 1 2 3; do
    line=$("$BENCH_RUSAGE" 1 "$input" "$output" "$@")
    if [ -z "$best" ] || awk -v a="${line% *}" -v b="${best% *}" 'BEGIN { exit !(a < b) }'; then
      best=$line
    fi
  done
  echo "${best% *}"
}

sweep_cpu=$(best "$list" "$BENCH_WORK/sweep.csv" "$sweep" --input - --format csv)
python_cpu=$(best "$BENCH_SWEEP" "$BENCH_WORK/reference.out" python3 bench/sweep_reference.py)
"$BENCH_RUSAGE" 1 "$list" "$BENCH_WORK/sweep-table.txt" "$sweep" -i - -f table >/dev/null
"$BENCH_RUSAGE" 1 "$BENCH_SWEEP" "$BENCH_WORK/polloss-fields.out" "$POLLOSS" >/dev/null

# The two 7-column fields of every result, polloss's and the table's.
same=$(cmp -s <(grep -o 'Loss (dB) = .\{7\}' "$BENCH_WORK/polloss-fields.out" | cut -c 13-) \
  <(tail -n +2 "$BENCH_WORK/sweep-table.txt" |
    awk '{ n = length($0); print substr($0, n - 21, 7); print substr($0, n - 6, 7) }') &&
  echo "every field equal" || echo "FIELDS DIFFER")

row "CPU per row, polloss-sweep --input (us)" \
  "$(awk -v s="$sweep_cpu" -v n="$rows" 'BEGIN { printf "%.3f", s * 1e6 / n }')" \
  "$rows-row CSV list to CSV, user + system, best of 3"
row "CPU ratio polloss-sweep / Python" \
  "$(awk -v a="$sweep_cpu" -v b="$python_cpu" 'BEGIN { printf "%.3f", a / b }')" \
  "target at most 0.1; table vs polloss: $same"
