#!/usr/bin/env bash
# `make bench`: builds polloss as released (plus the micro-benchmarks) and
# prints one table of what a sweep costs it, beside a plain-Python script
# doing the same arithmetic and a minimal C program. A benchmark, not a test:
# figures vary with the machine and its load; CPU time (user + system) is
# fairer than wall time on a shared machine, system-call counts are exact.
#
# Other commands add rows of their own: every executable bench/parts/*.sh is
# run after the built-in rows, with the variables exported below, and prints
# rows of the table ("| figure | value | note |") on standard output.
set -euo pipefail
cd "$(dirname "$0")/.."

export BENCH_PASSES=${BENCH_PASSES:-100000}  # passes in the sweep
STARTS=${BENCH_STARTS:-200}                   # runs averaged for start-up CPU
export BENCH_BUILD=build/bench                # the bench preset's build folder
export BENCH_WORK=$BENCH_BUILD/work           # sweep files and scratch
export POLLOSS=$BENCH_BUILD/polloss
export BENCH_RUSAGE=$BENCH_WORK/rusage        # rusage N INPUT OUTPUT COMMAND...
export BENCH_SWEEP=$BENCH_WORK/sweep.txt      # the sweep, as polloss reads it
# The interpreter itself, named by its path: a `python3` found on PATH may be
# a launcher script (a version manager's shim) whose own start costs more CPU
# than the reference's arithmetic on 100 000 passes, and would flatter every
# ratio against it.
export BENCH_PYTHON=${BENCH_PYTHON:-/usr/bin/python3}

{ cmake --preset bench && cmake --build --preset bench -j "${JOBS:-2}"; } >/dev/null
mkdir -p "$BENCH_WORK"
cc -O2 -o "$BENCH_RUSAGE" bench/rusage.c
cc -O2 -o "$BENCH_WORK/minimal" bench/minimal.c
"$BENCH_PYTHON" bench/make_sweep.py "$BENCH_PASSES" >"$BENCH_SWEEP"
printf '0,0\n' >"$BENCH_WORK/stop.txt"

source bench/common.sh
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
micros_per() { awk -v s="$1" -v n="$2" -v f="$3" 'BEGIN { printf f, s * 1e6 / n }'; }

# System calls of one sweep, per pass, split by call (strace -c -f). To a
# terminal (a pseudo-terminal made by script(1)), which gets every line at
# once, a tenth of the sweep is enough.
syscall_row() {
  local name=$1 summary=$BENCH_WORK/strace-${1// /-}.txt passes=$BENCH_PASSES
  if [ "$name" = file ]; then
    strace -c -f -o "$summary" "$POLLOSS" <"$BENCH_SWEEP" >/dev/null
  elif [ "$name" = pipe ]; then
    cat "$BENCH_SWEEP" | strace -c -f -o "$summary" "$POLLOSS" >/dev/null
  else
    passes=$((BENCH_PASSES / 10))
    { head -n $((3 * passes)) "$BENCH_SWEEP"; echo 0,0; } >"$BENCH_WORK/sweep-terminal.txt"
    script -qec "strace -c -f -o '$summary' '$POLLOSS' <'$BENCH_WORK/sweep-terminal.txt'" \
      /dev/null >/dev/null
  fi
  awk -v passes="$passes" -v name="$name" '
    $NF == "total" { total = $4 }
    $1 ~ /^[0-9.]+$/ && $NF != "total" { calls[$NF] = $4 }
    END {
      split_text = ""
      n = 0
      for (c in calls) order[++n] = c
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
        if (calls[order[j]] > calls[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
      for (i = 1; i <= n; i++) {
        if (calls[order[i]] / passes < 0.0005) { rest += calls[order[i]]; continue }
        split_text = split_text sprintf("%s %.3f, ", order[i], calls[order[i]] / passes)
      }
      split_text = split_text sprintf("other %.4f", rest / passes)
      printf "| system calls per pass, %s | %.3f | %s |\n", name, total / passes, split_text
    }' "$summary"
}

# Every result field of the two outputs, side by side: the largest difference.
largest_difference() {
  paste -d ' ' <(grep -o '= *[-0-9.*]*' "$1" | tr -d '= ') \
    <(grep -o '= *[-0-9.*]*' "$2" | tr -d '= ') |
    awk '{ d = $1 - $2; if (d < 0) d = -d; if (d > m) m = d; n++ }
         END { if (n == 0) print "none"; else printf "%.4f over %d fields\n", m, n }'
}

echo "polloss benchmark: $BENCH_PASSES passes, $(nproc) cores, load $(cut -d ' ' -f 1 /proc/loadavg)"
echo
row figure value note
row --- --- ---

syscall_row file
syscall_row pipe
syscall_row "file to a terminal"

read -r polloss_cpu polloss_rss < <(best_of_three "$BENCH_SWEEP" "$BENCH_WORK/polloss.out" "$POLLOSS")
read -r python_cpu _ < <(best_of_three "$BENCH_SWEEP" "$BENCH_WORK/reference.out" \
  "$BENCH_PYTHON" bench/sweep_reference.py)
row "CPU per pass, polloss (us)" "$(micros_per "$polloss_cpu" "$BENCH_PASSES" %.3f)" \
  "user + system, best of 3"
row "CPU per pass, sweep_reference.py (us)" "$(micros_per "$python_cpu" "$BENCH_PASSES" %.3f)" \
  "$BENCH_PYTHON, $("$BENCH_PYTHON" --version 2>&1)"
row "CPU ratio polloss / Python" "$(ratio "$polloss_cpu" "$python_cpu")" \
  "result fields differ by at most $(largest_difference "$BENCH_WORK/polloss.out" "$BENCH_WORK/reference.out") (limit 0.01)"

read -r start_cpu start_rss < <("$BENCH_RUSAGE" "$STARTS" "$BENCH_WORK/stop.txt" /dev/null "$POLLOSS")
read -r minimal_cpu _ < <("$BENCH_RUSAGE" "$STARTS" "$BENCH_WORK/stop.txt" /dev/null \
  "$BENCH_WORK/minimal")
row "start-up CPU on 0,0, polloss (us)" "$(micros_per "$start_cpu" "$STARTS" %.0f)" \
  "mean of $STARTS runs"
row "start-up CPU, minimal C program (us)" "$(micros_per "$minimal_cpu" "$STARTS" %.0f)" \
  "reads one line, writes one"
row "start-up ratio polloss / C" "$(ratio "$start_cpu" "$minimal_cpu")" ""
row "peak RSS at 0,0 (KiB)" "$start_rss" "getrusage of the child"
row "peak RSS after the sweep (KiB)" "$polloss_rss" "getrusage of the child"

"$BENCH_BUILD/polloss_micro_benchmarks" --benchmark_format=csv 2>/dev/null |
  awk -F, '$1 ~ /^"/ { gsub(/"/, "", $1); printf "| ns per call, %s | %.1f | Google Benchmark, CPU time |\n", $1, $4 }'

for part in bench/parts/*.sh; do
  if [ -x "$part" ]; then "$part"; fi
done
