#!/usr/bin/env bash
# polloss-sweep's tilt rows of `make bench`: a grid swept over the tilt too
# (0.25 to 10 dB each way in 0.25 dB, both sense relations, 0 to 90 degrees
# in 1 degree: 291200 rows, none degenerate), its CPU per row against the same computation in
# plain vectorized NumPy (float64), with and without writing the CSV, and how
# far NumPy's loss at the tilt is from the sweep's.
set -euo pipefail
cd "$(dirname "$0")/../.."

sweep=$BENCH_BUILD/polloss-sweep
source bench/common.sh
per_row() { awk -v s="$1" -v n="$2" 'BEGIN { printf "%.3f", s * 1e6 / n }'; }

args=(-x 0.25:10:0.25 -r 0.25:10:0.25 --tilt 0:90:1 --mean -f csv)
line=$(best_of_three /dev/null "$BENCH_WORK/tilt-sweep.csv" "$sweep" "${args[@]}")
best=${line% *}
rows=$(($(wc -l <"$BENCH_WORK/tilt-sweep.csv") - 1))

# Each antenna's own tilt (the relative tilt the library's way) and three
# quantile columns: 0.25 to 10 dB each way, both relations, 10 by 10 tilts.
antenna_args=(-x 0.25:10:0.25 -r 0.25:10:0.25 --xmit-tilt 0:90:10 --recr-tilt 0:90:10
  --quantiles 0.01,0.5,0.99 -f csv)
antenna_line=$(best_of_three /dev/null "$BENCH_WORK/antenna-sweep.csv" "$sweep" "${antenna_args[@]}")
antenna_rows=$(($(wc -l <"$BENCH_WORK/antenna-sweep.csv") - 1))
row "CPU per row, polloss-sweep --xmit-tilt --recr-tilt --quantiles (us)" \
  "$(per_row "${antenna_line% *}" "$antenna_rows")" \
  "$antenna_rows rows to CSV, three quantile columns, user + system, best of 3"

if ! "$BENCH_PYTHON" -c 'import numpy' 2>/dev/null; then
  row "CPU per row, polloss-sweep --tilt (us)" "$(per_row "$best" "$rows")" \
    "$rows rows to CSV; NumPy reference not run (needs python3-numpy)"
  exit 0
fi
read -r compute writing numpy_rows largest < <(OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 \
  "$BENCH_PYTHON" bench/tilt_sweep_reference.py 0.25 10 0.25 0 90 1 "$BENCH_WORK/tilt-sweep.csv")

row "CPU per row, polloss-sweep --tilt --mean (us)" "$(per_row "$best" "$rows")" \
  "$rows rows to CSV, user + system, best of 3"
row "CPU per row, the same in NumPy float64 (us)" "$(per_row "$compute" "$numpy_rows")" \
  "computation only, best of 3; loss_db differs by at most $largest dB above -100 dB"
total=$(awk -v a="$compute" -v b="$writing" 'BEGIN { print a + b }')
row "CPU per row, NumPy with np.savetxt (us)" "$(per_row "$total" "$numpy_rows")" \
  "computation and CSV, best of 3 each"
row "CPU ratio polloss-sweep --tilt / NumPy with its CSV" \
  "$(awk -v a="$best" -v b="$total" 'BEGIN { printf "%.3f", a / b }')" \
  "the same job, rows to CSV; against NumPy's computation alone: $(awk -v a="$best" -v b="$compute" 'BEGIN { printf "%.1f", a / b }')"
