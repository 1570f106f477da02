// The C API's work, one function for each entry point that computes, without
// the EnvironmentGuard the entry point holds: for code that holds one guard
// across many calls (the Python module's walk over its arrays), so that an
// array pays for the guard once, not once per element. Each does and gives
// exactly what the C function of that name does (polloss/polloss.h:
// calls::lossBounds is polloss_loss_bounds, and so on), but computes in the
// environment it finds: call them inside a guard only.
//   { const EnvironmentGuard held;
//     for (i = 0; i < n; ++i) calls::lossBounds(x[i], r[i], 0, &low[i], &high[i]); }
#pragma once

#include "polloss/polloss.h"

namespace polloss::calls {

polloss_status lossBounds(float xmitDb, float recrDb, int sameSense, float* minLossDb,
                          float* maxLossDb) noexcept;
polloss_status lossFactors(float xmitDb, float recrDb, int sameSense, float* factorPlus,
                           float* factorMinus) noexcept;
polloss_status lossAtTilt(float xmitDb, float recrDb, int sameSense, float tiltDeg,
                          float* lossDb) noexcept;
polloss_status factorAtTilt(float xmitDb, float recrDb, int sameSense, float tiltDeg,
                            float* factor) noexcept;
polloss_status meanLoss(float xmitDb, float recrDb, int sameSense, float* lossDb) noexcept;
polloss_status meanFactor(float xmitDb, float recrDb, int sameSense, float* factor) noexcept;
polloss_status floatFromDouble(double value, float* result) noexcept;

}  // namespace polloss::calls
