"""The Python module's loss_bounds built with the library's environment
guard and without it (bench/parts/environment.sh builds both with setup.py),
on a million float64 pairs, with the caller in round to nearest and with
libm's fesetround set to upward (x86-64's value). Prints one line per
direction: the least CPU milliseconds of each build over the rounds, the two
taking turns.
  python_environment.py GUARDED_SO UNGUARDED_SO [ROUNDS]"""
import ctypes
import importlib.util
import sys
import time

import numpy as np

FE_UPWARD_X86_64 = 0x800


def load(path):
    spec = importlib.util.spec_from_file_location("polloss", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def main():
    modules = [load(sys.argv[1]), load(sys.argv[2])]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    generator = np.random.default_rng(2026)
    xmit = generator.uniform(0.0, 40.0, 1_000_000)
    recr = generator.uniform(0.0, 40.0, 1_000_000)
    same = generator.integers(0, 2, 1_000_000).astype(bool)
    libm = ctypes.CDLL("libm.so.6")
    for name, direction in (("nearest", 0), ("upward", FE_UPWARD_X86_64)):
        best = [float("inf"), float("inf")]
        for _ in range(rounds):
            for i, module in enumerate(modules):
                libm.fesetround(direction)
                start = time.process_time()
                module.loss_bounds(xmit, recr, same)
                spent = time.process_time() - start
                libm.fesetround(0)
                best[i] = min(best[i], spent)
        print(f"{name} {best[0] * 1e3:.1f} {best[1] * 1e3:.1f}")


if __name__ == "__main__":
    main()
