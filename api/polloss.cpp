// The C interface over the loss model. Every entry point is noexcept and
// reaches only the model's non-throwing steps (computeLossFactors,
// factorFaultOf, factorToDbQuiet), so no exception can cross into C. Every
// one that computes holds an EnvironmentGuard for all its work, so that it
// computes in polloss's floating-point environment whatever the caller set;
// the work itself is in polloss::calls (api/model_calls.h), for callers that
// hold one guard across many calls.
#include "polloss/polloss.h"

#include <cmath>

#include "api/environment_guard.h"
#include "api/model_calls.h"
#include "calc/loss_model.h"

namespace {

// Only whether the two codes are equal matters to the model.
constexpr polloss::SenseCode kRight = 0x4952;  // "RI"
constexpr polloss::SenseCode kLeft = 0x454C;   // "LE"

polloss::LossFactors factorsOf(float xmitDb, float recrDb, bool sameSense) {
  return polloss::computeLossFactors(xmitDb, recrDb, kRight, sameSense ? kRight : kLeft);
}

// The status of one factor, given what a zero and a NaN factor are called.
polloss_status faultStatus(float factor, polloss_status zero, polloss_status notANumber) {
  switch (polloss::factorFaultOf(factor)) {
    case polloss::FactorFault::zero:
      return zero;
    case polloss::FactorFault::notANumber:
      return notANumber;
    case polloss::FactorFault::none:
      break;
  }
  return POLLOSS_OK;
}

// The plus factor is judged first, as polloss does.
polloss_status statusOf(const polloss::LossFactors& factors) {
  const polloss_status plus =
      faultStatus(factors.factorPlus, POLLOSS_ZERO_PLUS_FACTOR, POLLOSS_NAN_PLUS_FACTOR);
  if (plus != POLLOSS_OK) return plus;
  return faultStatus(factors.factorMinus, POLLOSS_ZERO_MINUS_FACTOR, POLLOSS_NAN_MINUS_FACTOR);
}

polloss::PolarizationTerms termsOf(float xmitDb, float recrDb, bool sameSense) {
  return polloss::computePolarizationTerms(xmitDb, recrDb, kRight, sameSense ? kRight : kLeft);
}

// A single factor out, as it is or as its loss in dB.
polloss_status writeFactor(float factor, bool inDb, float* out) {
  *out = inDb ? polloss::factorToDbQuiet(factor) : factor;
  return faultStatus(factor, POLLOSS_ZERO_FACTOR, POLLOSS_NAN_FACTOR);
}

}  // namespace

namespace polloss::calls {

polloss_status lossBounds(float xmitDb, float recrDb, int sameSense, float* minLossDb,
                          float* maxLossDb) noexcept {
  if (minLossDb == nullptr || maxLossDb == nullptr) return POLLOSS_NULL_POINTER;
  const LossFactors factors = factorsOf(xmitDb, recrDb, sameSense != 0);
  *minLossDb = factorToDbQuiet(factors.factorPlus);
  *maxLossDb = factorToDbQuiet(factors.factorMinus);
  return statusOf(factors);
}

polloss_status lossFactors(float xmitDb, float recrDb, int sameSense, float* factorPlus,
                           float* factorMinus) noexcept {
  if (factorPlus == nullptr || factorMinus == nullptr) return POLLOSS_NULL_POINTER;
  const LossFactors factors = factorsOf(xmitDb, recrDb, sameSense != 0);
  *factorPlus = factors.factorPlus;
  *factorMinus = factors.factorMinus;
  return statusOf(factors);
}

polloss_status lossAtTilt(float xmitDb, float recrDb, int sameSense, float tiltDeg,
                          float* lossDb) noexcept {
  if (lossDb == nullptr) return POLLOSS_NULL_POINTER;
  const PolarizationTerms terms = termsOf(xmitDb, recrDb, sameSense != 0);
  return writeFactor(polloss::factorAtTilt(terms, tiltDeg), true, lossDb);
}

polloss_status factorAtTilt(float xmitDb, float recrDb, int sameSense, float tiltDeg,
                            float* factor) noexcept {
  if (factor == nullptr) return POLLOSS_NULL_POINTER;
  const PolarizationTerms terms = termsOf(xmitDb, recrDb, sameSense != 0);
  return writeFactor(polloss::factorAtTilt(terms, tiltDeg), false, factor);
}

polloss_status meanLoss(float xmitDb, float recrDb, int sameSense, float* lossDb) noexcept {
  if (lossDb == nullptr) return POLLOSS_NULL_POINTER;
  const PolarizationTerms terms = termsOf(xmitDb, recrDb, sameSense != 0);
  return writeFactor(polloss::meanFactor(terms), true, lossDb);
}

polloss_status meanFactor(float xmitDb, float recrDb, int sameSense, float* factor) noexcept {
  if (factor == nullptr) return POLLOSS_NULL_POINTER;
  const PolarizationTerms terms = termsOf(xmitDb, recrDb, sameSense != 0);
  return writeFactor(polloss::meanFactor(terms), false, factor);
}

polloss_status floatFromDouble(double value, float* result) noexcept {
  if (result == nullptr) return POLLOSS_NULL_POINTER;
  // A finite double that rounds to an infinity is one polloss's reader
  // refuses: from half an ulp above the largest float up.
  *result = roundToFloat(value);
  const bool outOfRange = std::isfinite(value) && std::isinf(*result);
  return outOfRange ? POLLOSS_OUT_OF_RANGE : POLLOSS_OK;
}

}  // namespace polloss::calls

// Each entry point: its work inside a guard.
extern "C" {

polloss_status polloss_loss_bounds(float xmit_db, float recr_db, int same_sense,
                                   float* min_loss_db, float* max_loss_db) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::lossBounds(xmit_db, recr_db, same_sense, min_loss_db, max_loss_db);
}

polloss_status polloss_loss_factors(float xmit_db, float recr_db, int same_sense,
                                    float* factor_plus, float* factor_minus) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::lossFactors(xmit_db, recr_db, same_sense, factor_plus, factor_minus);
}

polloss_status polloss_loss_at_tilt(float xmit_db, float recr_db, int same_sense, float tilt_deg,
                                    float* loss_db) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::lossAtTilt(xmit_db, recr_db, same_sense, tilt_deg, loss_db);
}

polloss_status polloss_factor_at_tilt(float xmit_db, float recr_db, int same_sense,
                                      float tilt_deg, float* factor) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::factorAtTilt(xmit_db, recr_db, same_sense, tilt_deg, factor);
}

polloss_status polloss_mean_loss(float xmit_db, float recr_db, int same_sense,
                                 float* loss_db) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::meanLoss(xmit_db, recr_db, same_sense, loss_db);
}

polloss_status polloss_mean_factor(float xmit_db, float recr_db, int same_sense,
                                   float* factor) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::meanFactor(xmit_db, recr_db, same_sense, factor);
}

size_t polloss_loss_bounds_array(size_t n, const float* xmit_db, const float* recr_db,
                                 const unsigned char* same_sense, float* min_loss_db,
                                 float* max_loss_db) noexcept {
  if (n == 0) return 0;
  if (xmit_db == nullptr || recr_db == nullptr || same_sense == nullptr ||
      min_loss_db == nullptr || max_loss_db == nullptr) {
    return POLLOSS_BAD_ARRAY;
  }
  // One guard for the whole array: its elements pay nothing for it.
  const polloss::EnvironmentGuard held;
  size_t degenerate = 0;
  for (size_t i = 0; i < n; ++i) {
    // Every input of pair i is read before its outputs are written, so an
    // output may be the same array as an input.
    const polloss::LossFactors factors = factorsOf(xmit_db[i], recr_db[i], same_sense[i] != 0);
    min_loss_db[i] = polloss::factorToDbQuiet(factors.factorPlus);
    max_loss_db[i] = polloss::factorToDbQuiet(factors.factorMinus);
    if (statusOf(factors) != POLLOSS_OK) ++degenerate;
  }
  return degenerate;
}

polloss_status polloss_float_from_double(double value, float* result) noexcept {
  // Rounding a double to float follows the rounding direction too.
  const polloss::EnvironmentGuard held;
  return polloss::calls::floatFromDouble(value, result);
}

const char* polloss_status_text(polloss_status status) noexcept {
  switch (status) {
    case POLLOSS_OK:
      return "ok";
    case POLLOSS_ZERO_PLUS_FACTOR:
      return "the plus factor is zero (log10: SING error)";
    case POLLOSS_NAN_PLUS_FACTOR:
      return "the plus factor is NaN (log10: DOMAIN error)";
    case POLLOSS_ZERO_MINUS_FACTOR:
      return "the minus factor is zero (log10: SING error)";
    case POLLOSS_NAN_MINUS_FACTOR:
      return "the minus factor is NaN (log10: DOMAIN error)";
    case POLLOSS_OUT_OF_RANGE:
      return "the value is beyond the float range (input conversion error)";
    case POLLOSS_NULL_POINTER:
      return "an output pointer is NULL";
    case POLLOSS_ZERO_FACTOR:
      return "the factor is zero (log10: SING error)";
    case POLLOSS_NAN_FACTOR:
      return "the factor is NaN (log10: DOMAIN error)";
  }
  return "unknown status";
}

const char* polloss_version(void) noexcept { return POLLOSS_VERSION_STRING; }

}  // extern "C"
