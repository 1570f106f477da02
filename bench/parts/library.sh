#!/usr/bin/env bash
# The library's rows of `make bench`: the C API's array call and its
# polarization-state, distribution, null and path calls (CPU ns per pair or
# call), and the Python module's loss_bounds, loss_at_tilt, mean_loss, state_loss,
# loss_quantile and probability_worse on a million pairs against the same
# formulas in plain vectorized NumPy (float64), single-threaded, with how far
# NumPy's results are from polloss's bits.
set -euo pipefail
cd "$(dirname "$0")/../.."

source bench/common.sh
pairs=1000000

cc -O2 -std=c99 -I api/include -o "$BENCH_WORK/library_array" bench/library_array.c \
  "$BENCH_BUILD/libpolloss.a" -lsleef -lm
read -r ns degenerate _ < <("$BENCH_WORK/library_array" "$pairs")
row "ns per pair, polloss_loss_bounds_array" "$ns" \
  "CPU time, best of 3, $pairs pairs of 0 to 40 dB ($degenerate degenerate)"

cc -O2 -std=c99 -I api/include -o "$BENCH_WORK/library_states" bench/library_states.c \
  "$BENCH_BUILD/libpolloss.a" -lsleef -lm
while read -r call ns _; do
  row "ns per call, $call" "$ns" "CPU time, best of 3, $pairs calls of 0 to 40 dB"
done < <("$BENCH_WORK/library_states" "$pairs")

cc -O2 -std=c99 -I api/include -o "$BENCH_WORK/library_path" bench/library_path.c \
  "$BENCH_BUILD/libpolloss.a" -lsleef -lm
while read -r call ns _; do
  row "ns per call, $call" "$ns" "CPU time, best of 3, $pairs calls over budget-like paths"
done < <("$BENCH_WORK/library_path" "$pairs")

if ! ls "$BENCH_BUILD"/python/polloss/_polloss.*.so >/dev/null 2>&1; then
  row "Python module" "not built" "needs python3-dev, python3-pybind11, python3-numpy"
  exit 0
fi
while read -r name module numpy differ largest; do
  unit=" dB"
  results=$pairs
  case $name in
    bounds) what="polloss.loss_bounds"; results=$((2 * pairs)) ;;
    tilt) what="polloss.loss_at_tilt" ;;
    mean) what="polloss.mean_loss" ;;
    state) what="polloss.state_loss" ;;
    quantile) what="polloss.loss_quantile" ;;
    *) what="polloss.probability_worse"; unit="" ;;
  esac
  row "CPU for $pairs pairs, $what (ms)" \
    "$(awk -v s="$module" 'BEGIN { printf "%.1f", s * 1e3 }')" "float64 input, best of 5"
  row "CPU for $pairs pairs, its formula in NumPy float64 (ms)" \
    "$(awk -v s="$numpy" 'BEGIN { printf "%.1f", s * 1e3 }')" \
    "best of 5; $differ of $results results differ from polloss's bits (up to $largest$unit)"
  row "CPU ratio $what / NumPy" "$(awk -v a="$module" -v b="$numpy" 'BEGIN { printf "%.2f", a / b }')" \
    "target at most 1.0, single-threaded"
done < <(OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 \
  PYTHONPATH="$BENCH_BUILD/python" "$BENCH_PYTHON" bench/python_module.py "$pairs")

# The same call on a dask LocalCluster of worker processes (wall time: the
# speed-up is what the cluster is for; this machine's cores bound it).
read -r dpairs workers single cluster < <(OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 \
  PYTHONPATH="$BENCH_BUILD/python" "$BENCH_PYTHON" bench/python_distributed.py "$(nproc)")
if [ "$dpairs" = missing ]; then
  row "dask LocalCluster" "not run" "needs python3-distributed"
else
  row "wall s, $dpairs pairs, loss_bounds in one process" "$single" "best of 3"
  row "wall s, the same on a LocalCluster of $workers worker processes" "$cluster" \
    "dask.array.map_blocks, best of 3; speed-up $(awk -v a="$single" -v b="$cluster" 'BEGIN { printf "%.2f", a / b }')"
fi
