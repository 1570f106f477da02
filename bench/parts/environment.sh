#!/usr/bin/env bash
# The library's floating-point environment guard (api/environment_guard.h):
# what it costs a scalar call and an array call's pair, with the caller in
# round to nearest and in FE_UPWARD, beside the same sources built without
# it (bench/unguarded/). CPU time per pair: the least of 15 rounds in which
# the two builds take turns, each round the best of 3 runs over 200 000
# pairs (a few ns are lost in the noise of a shared machine otherwise); and
# instructions per pair counted by callgrind over 20 000 pairs.
set -euo pipefail
cd "$(dirname "$0")/../.."

source bench/common.sh
pairs=200000
rounds=15
counted=20000
mkdir -p "$BENCH_WORK/environment"
work=$(cd "$BENCH_WORK/environment" && pwd)

# The API's source twice, with and without the guard, and the model it calls
# once, with the flags of the library's release build. The model's array
# steps are built without SLEEF here (the scalar steps, the same bits): both
# builds share them, so the difference is the guard's alone.
flags=(-O3 -DNDEBUG -std=c++20 -ffp-contract=off -fno-fast-math -fno-exceptions -fno-rtti)
case $(uname -m) in x86_64 | i?86) flags+=(-mfpmath=sse -msse2) ;; esac
model=()
for name in loss_model hand_words orientation_distribution physical_limits polarization_state \
  polarization_vectors fast_steps pair_blocks state_blocks; do
  g++ "${flags[@]}" -I . -c "calc/$name.cpp" -o "$work/$name.o"
  model+=("$work/$name.o")
done
for kind in guarded unguarded; do
  includes=(-I . -I api/include)
  [ "$kind" = unguarded ] && includes=(-I bench/unguarded "${includes[@]}")
  g++ "${flags[@]}" "${includes[@]}" -c api/polloss.cpp -o "$work/polloss-$kind.o"
  cc -O2 -I api/include -o "$work/$kind" bench/library_environment.c \
    "$work/polloss-$kind.o" "${model[@]}" -lm
done

least() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }

best_ns() {  # CASE: "guarded unguarded", each the least over the rounds
  local guarded="" unguarded="" ns
  for _ in $(seq "$rounds"); do
    read -r ns _ < <("$work/guarded" "$1" "$pairs" 3)
    guarded=$(least "$ns" "$guarded")
    read -r ns _ < <("$work/unguarded" "$1" "$pairs" 3)
    unguarded=$(least "$ns" "$unguarded")
  done
  echo "$guarded $unguarded"
}

instructions() {  # CASE BINARY: instructions per pair, or "-" without valgrind
  command -v valgrind >/dev/null || { echo -; return; }
  valgrind --tool=callgrind --toggle-collect=run_pairs --callgrind-out-file=/dev/null \
    "$work/$2" "$1" "$counted" 1 2>&1 >/dev/null |
    awk -v n="$counted" '/Collected :/ { printf "%.0f", $NF / n }'
}

for case in scalar-nearest scalar-upward array-nearest array-upward; do
  read -r guarded unguarded < <(best_ns "$case")
  what="polloss_loss_bounds"
  [ "${case%%-*}" = array ] && what="polloss_loss_bounds_array (a pair)"
  caller="round to nearest"
  [ "${case#*-}" = upward ] && caller="FE_UPWARD"
  row "ns per pair, $what, caller in $caller: guarded / unguarded" "$guarded / $unguarded" \
    "CPU, least of $rounds rounds taking turns; instructions per pair $(instructions "$case" guarded) / $(instructions "$case" unguarded) (callgrind)"
done

# The Python module, built by its setup.py with the guard and without it:
# one guard for each call's walk over the arrays.
[ "$(uname -m)" = x86_64 ] || exit 0
for kind in guarded unguarded; do
  extra=""
  [ "$kind" = unguarded ] && extra="-I$PWD/bench/unguarded"
  (cd python && CFLAGS="$extra" "$BENCH_PYTHON" setup.py -q build --force \
    --build-lib "$work/py-$kind" --build-temp "$work/py-build-$kind") >"$work/py-$kind.log" 2>&1 || {
    row "Python module, guarded / unguarded" "not built" "see $work/py-$kind.log"
    exit 0
  }
done
declare -A least=()
for _ in $(seq 5); do
  for kind in guarded unguarded; do
    read -r _ nearest _ upward < <(PYTHONPATH="$work/py-$kind" "$BENCH_PYTHON" \
      bench/python_environment.py 3)
    least[$kind-nearest]=$(least "$nearest" "${least[$kind-nearest]:-}")
    least[$kind-upward]=$(least "$upward" "${least[$kind-upward]:-}")
  done
done
for direction in nearest upward; do
  caller="round to nearest"
  [ "$direction" = upward ] && caller="FE_UPWARD"
  row "CPU for 1000000 pairs, polloss.loss_bounds, caller in $caller: guarded / unguarded (ms)" \
    "${least[guarded-$direction]} / ${least[unguarded-$direction]}" \
    "float64 input, least of 5 rounds taking turns, each the best of 3"
done
