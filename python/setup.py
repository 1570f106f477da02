"""Builds the extension module polloss from this tree's sources: the Python
binding (polloss_module.cpp), the C API (../api) and the loss model with the
polarization states, vectors, limits and distribution over it (../calc) --
the very sources polloss itself is built from,
with the same floating-point flags (no contraction into fused multiply-adds,
no value-changing optimisations), so that the results are polloss's bits."""
import pathlib
import platform
import re

from pybind11.setup_helpers import Pybind11Extension
from setuptools import setup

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
         "physical_limits", "polarization_state", "polarization_vectors", "faraday_rotation",
         "rain_depolarization", "polarization_budget"]

module = Pybind11Extension(
    "polloss",
    # Relative to this folder, as setuptools wants them.
    sources=["polloss_module.cpp", "path_module.cpp", "../api/polloss.cpp",
             "../api/path_calls.cpp"]
    + [f"../calc/{name}.cpp" for name in model],
    include_dirs=[str(root / "api/include"), str(root)],
    cxx_std=20,
    extra_compile_args=flags,
)

setup(version=version, ext_modules=[module], zip_safe=False)
