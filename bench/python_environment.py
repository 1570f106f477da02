"""The Python module's loss_bounds on a million float64 pairs, with the
caller in round to nearest and with libm's fesetround set to upward (x86-64's
value): the least CPU milliseconds of each over RUNS runs, as
"nearest MS upward MS". bench/parts/environment.sh runs it, in turns, on the
module built with the library's environment guard and built without it.
  PYTHONPATH=MODULE_DIR python_environment.py [RUNS]"""
import ctypes
import sys
import time

import numpy as np

import polloss

FE_UPWARD_X86_64 = 0x800


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    generator = np.random.default_rng(2026)
    xmit = generator.uniform(0.0, 40.0, 1_000_000)
    recr = generator.uniform(0.0, 40.0, 1_000_000)
    same = generator.integers(0, 2, 1_000_000).astype(bool)
    libm = ctypes.CDLL("libm.so.6")
    least = []
    for direction in (0, FE_UPWARD_X86_64):
        best = float("inf")
        for _ in range(runs):
            libm.fesetround(direction)
            start = time.process_time()
            polloss.loss_bounds(xmit, recr, same)
            spent = time.process_time() - start
            libm.fesetround(0)
            best = min(best, spent)
        least.append(best * 1e3)
    print(f"nearest {least[0]:.1f} upward {least[1]:.1f}")


if __name__ == "__main__":
    main()
