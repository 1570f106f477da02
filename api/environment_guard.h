// The floating-point environment the library computes in, held for the span
// of one call.
//
// polloss runs in the default environment: rounding to nearest, every
// exception masked (no trap), subnormals kept (no flush to zero). A program
// that calls the library may have set another one (interval arithmetic
// rounds up and down, error analysis watches the flags, a unit built with
// -ffast-math flushes subnormals), and under another rounding direction the
// model gives other bits, tens of dB off at the cross-polar nulls. So every
// entry point that computes holds a guard: it sets the default environment
// where the caller's differs and, on return, gives the caller's environment
// back exactly as it was: the rounding direction, the traps, the flush to
// zero and the exception flags. A call raises no flag and clears none (its
// status says what went wrong); errno is not part of it.
//   fesetround(FE_UPWARD); feclearexcept(FE_ALL_EXCEPT);
//   { EnvironmentGuard held; 1.0 / 3.0 rounds to nearest, raises FE_INEXACT }
//   -> fegetround() == FE_UPWARD, fetestexcept(FE_ALL_EXCEPT) == 0
//
// Hold one guard across all the work of a call (an array call holds one for
// all its elements), and keep that work in calls to the model's functions:
// they are compiled elsewhere, so none of their arithmetic can be moved out
// of the guard's span.
#pragma once

#include <cfenv>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace polloss {

// Any processor: the whole environment saved, C's default one set for the
// call, the saved one put back.
struct FenvEnvironmentGuard {
  std::fenv_t saved{};
  FenvEnvironmentGuard() {
    std::fegetenv(&saved);
    std::fesetenv(FE_DFL_ENV);
  }
  ~FenvEnvironmentGuard() { std::fesetenv(&saved); }
  FenvEnvironmentGuard(const FenvEnvironmentGuard&) = delete;
  FenvEnvironmentGuard& operator=(const FenvEnvironmentGuard&) = delete;
};

#if defined(__x86_64__)
// x86-64: the model computes with SSE alone (its own code, built with
// -mfpmath=sse, and the math library's pow, log10, sin, cos and fmod), whose
// whole environment is the MXCSR register, where fegetenv and fesetenv also
// save and load the x87 unit's state (about 250 ns a call here). The x87 unit
// is never used, so its control word (the rounding that fegetround reports,
// set by fesetround together with MXCSR's) and its flags stay the caller's.
// On entry MXCSR is written only when the caller's control bits are not
// polloss's; on return it is written back whole, which also lowers the flags
// the call raised. Taken and given back alone, in a tight loop, that costs
// 11 to 12 ns on the machine the benchmarks ran on; around a call's work,
// which overlaps it, 1 to 3 ns (`make bench`).
struct MxcsrEnvironmentGuard {
  // Every exception masked, round to nearest, no flush or denormals-are-zero;
  // the six flags are MXCSR's low bits.
  static constexpr unsigned kDefault = 0x1f80;
  static constexpr unsigned kFlags = 0x3f;
  unsigned saved;
  MxcsrEnvironmentGuard() : saved(_mm_getcsr()) {
    if ((saved & ~kFlags) != kDefault) _mm_setcsr(kDefault);
  }
  ~MxcsrEnvironmentGuard() { _mm_setcsr(saved); }
  MxcsrEnvironmentGuard(const MxcsrEnvironmentGuard&) = delete;
  MxcsrEnvironmentGuard& operator=(const MxcsrEnvironmentGuard&) = delete;
};
using EnvironmentGuard = MxcsrEnvironmentGuard;
#else
using EnvironmentGuard = FenvEnvironmentGuard;
#endif

}  // namespace polloss
