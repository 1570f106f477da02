# Sourced by bench/run.sh and every bench/parts/*.sh: the table's row and the
# best-of-three measure, so that every figure is taken and printed one way.

# One row of the table: figure, value, note.
row() { printf '| %s | %s | %s |\n' "$1" "$2" "$3"; }

# Best of three runs of one command reading INPUT and writing OUTPUT: prints
# "CPU-seconds peak-RSS-KiB" of the run with the least CPU (BENCH_RUSAGE).
best_of_three() {
  local input=$1 output=$2 best="" line
  shift 2
  for _ in 1 2 3; do
    line=$("$BENCH_RUSAGE" 1 "$input" "$output" "$@")
    if [ -z "$best" ] || awk -v a="${line% *}" -v b="${best% *}" 'BEGIN { exit !(a < b) }'; then
      best=$line
    fi
  done
  echo "$best"
}
