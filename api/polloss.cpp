// The C interface over the loss model. Every entry point is noexcept and
// reaches only the model's non-throwing steps (computeLossFactors,
// factorFaultOf, factorToDbQuiet), so no exception can cross into C. Every
// one that computes holds an EnvironmentGuard for all its work, so that it
// computes in polloss's floating-point environment whatever the caller set.
#include "polloss/polloss.h"

#include <cmath>

#include "api/environment_guard.h"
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

extern "C" {

polloss_status polloss_loss_bounds(float xmit_db, float recr_db, int same_sense,
                                   float* min_loss_db, float* max_loss_db) noexcept {
  if (min_loss_db == nullptr || max_loss_db == nullptr) return POLLOSS_NULL_POINTER;
  const polloss::EnvironmentGuard held;
  const polloss::LossFactors factors = factorsOf(xmit_db, recr_db, same_sense != 0);
  *min_loss_db = polloss::factorToDbQuiet(factors.factorPlus);
  *max_loss_db = polloss::factorToDbQuiet(factors.factorMinus);
  return statusOf(factors);
}

polloss_status polloss_loss_factors(float xmit_db, float recr_db, int same_sense,
                                    float* factor_plus, float* factor_minus) noexcept {
  if (factor_plus == nullptr || factor_minus == nullptr) return POLLOSS_NULL_POINTER;
  const polloss::EnvironmentGuard held;
  const polloss::LossFactors factors = factorsOf(xmit_db, recr_db, same_sense != 0);
  *factor_plus = factors.factorPlus;
  *factor_minus = factors.factorMinus;
  return statusOf(factors);
}

polloss_status polloss_loss_at_tilt(float xmit_db, float recr_db, int same_sense, float tilt_deg,
                                    float* loss_db) noexcept {
  if (loss_db == nullptr) return POLLOSS_NULL_POINTER;
  const polloss::EnvironmentGuard held;
  const polloss::PolarizationTerms terms = termsOf(xmit_db, recr_db, same_sense != 0);
  return writeFactor(polloss::factorAtTilt(terms, tilt_deg), true, loss_db);
}

polloss_status polloss_factor_at_tilt(float xmit_db, float recr_db, int same_sense,
                                      float tilt_deg, float* factor) noexcept {
  if (factor == nullptr) return POLLOSS_NULL_POINTER;
  const polloss::EnvironmentGuard held;
  const polloss::PolarizationTerms terms = termsOf(xmit_db, recr_db, same_sense != 0);
  return writeFactor(polloss::factorAtTilt(terms, tilt_deg), false, factor);
}

polloss_status polloss_mean_loss(float xmit_db, float recr_db, int same_sense,
                                 float* loss_db) noexcept {
  if (loss_db == nullptr) return POLLOSS_NULL_POINTER;
  const polloss::EnvironmentGuard held;
  const polloss::PolarizationTerms terms = termsOf(xmit_db, recr_db, same_sense != 0);
  return writeFactor(polloss::meanFactor(terms), true, loss_db);
}

polloss_status polloss_mean_factor(float xmit_db, float recr_db, int same_sense,
                                   float* factor) noexcept {
  if (factor == nullptr) return POLLOSS_NULL_POINTER;
  const polloss::EnvironmentGuard held;
  const polloss::PolarizationTerms terms = termsOf(xmit_db, recr_db, same_sense != 0);
  return writeFactor(polloss::meanFactor(terms), false, factor);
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
  if (result == nullptr) return POLLOSS_NULL_POINTER;
  // Rounding a double to float follows the rounding direction too.
  const polloss::EnvironmentGuard held;
  // A finite double that rounds to an infinity is one polloss's reader
  // refuses: from half an ulp above the largest float up.
  *result = polloss::roundToFloat(value);
  const bool outOfRange = std::isfinite(value) && std::isinf(*result);
  return outOfRange ? POLLOSS_OUT_OF_RANGE : POLLOSS_OK;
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
