"""Builds the package polloss: its Python layer (polloss/) and the extension
polloss._polloss from this tree's sources: the Python binding
(polloss_module.cpp), the C API (../api) and the loss model with the
polarization states, vectors, limits and distribution over it (../calc) --
the very sources polloss itself is built from,
with the same floating-point flags (no contraction into fused multiply-adds,
no value-changing optimisations), so that the results are polloss's bits.

The build says what it compiles, a line per source with its time, on
standard error (`pip install -v` shows them; pip alone keeps a backend's
output until it fails), and compiles on every core (POLLOSS_BUILD_JOBS=N
for N)."""
import os
import pathlib
import platform
import re
import sys
import threading
import time

import setuptools  # noqa: F401  (before distutils: its distutils is the one patched below)
from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup

import distutils.unixccompiler  # noqa: E402  (setuptools' own copy)

here = pathlib.Path(__file__).resolve().parent
root = here.parent
header = (root / "api/include/polloss/polloss.h").read_text()
version = re.search(r'#define POLLOSS_VERSION_STRING "([^"]+)"', header).group(1)

flags = ["-ffp-contract=off", "-fno-fast-math"]
if platform.machine() in ("x86_64", "AMD64", "i386", "i686"):
    flags += ["-mfpmath=sse", "-msse2"]

# The model's sources: polloss_model in ../CMakeLists.txt, with the array
# steps (fast_steps, pair_blocks) built here without SLEEF: one value at a
# time, the same bits; the build in the tree (python.cmake) has the vector ones.
model = ["fast_steps", "hand_words", "loss_model", "orientation_distribution", "pair_blocks",
         "state_blocks",
         "physical_limits", "polarization_state", "polarization_vectors", "faraday_rotation",
         "rain_depolarization", "polarization_budget", "portable_math"]
# Relative to this folder, as setuptools wants them.
sources = ["polloss_module.cpp", "path_module.cpp", "../api/polloss.cpp", "../api/path_calls.cpp"]
sources += [f"../calc/{name}.cpp" for name in model]

started = time.monotonic()
done = []
lock = threading.Lock()


def say(line):
    print(f"polloss build: {line}", file=sys.stderr, flush=True)


def compile_saying(compiler, obj, src, *rest,
                   _compile=distutils.unixccompiler.UnixCCompiler._compile):
    begun = time.monotonic()
    _compile(compiler, obj, src, *rest)
    with lock:
        done.append(src)
        say(f"[{len(done)}/{len(sources)}] compiled {os.path.relpath(src, here)} "
            f"in {time.monotonic() - begun:.1f} s ({time.monotonic() - started:.0f} s so far)")


distutils.unixccompiler.UnixCCompiler._compile = compile_saying
ParallelCompile("POLLOSS_BUILD_JOBS", default=0).install()
if any(command.startswith(("build", "bdist", "install", "editable")) for command in sys.argv[1:]):
    say(f"polloss {version}: compiling {len(sources)} C++ sources into polloss._polloss "
        f"(a few minutes on one core)")

module = Pybind11Extension(
    "polloss._polloss",
    sources=sources,
    include_dirs=[str(root / "api/include"), str(root)],
    cxx_std=20,
    extra_compile_args=flags,
)

setup(version=version, packages=["polloss"], package_data={"polloss": ["py.typed", "*.pyi"]},
      ext_modules=[module], zip_safe=False)
