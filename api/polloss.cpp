// The C interface over the loss model. Every entry point is noexcept and
// reaches only the model's non-throwing steps (limitTermsOf, lossFactorsOf,
// factorFaultOf, factorToDbQuiet, the states, vectors and distribution), so
// no exception can cross into C. Every
// one that computes holds an EnvironmentGuard for all its work, so that it
// computes in polloss's floating-point environment whatever the caller set;
// the work itself is in polloss::calls (api/model_calls.h), for callers that
// hold one guard across many calls.
#include "polloss/polloss.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <limits>
#include <string_view>
#include <type_traits>

#include "api/c_state.h"
#include "api/environment_guard.h"
#include "api/model_calls.h"
#include "calc/fast_steps.h"
#include "calc/hand_words.h"
#include "calc/loss_model.h"
#include "calc/orientation_distribution.h"
#include "calc/pair_blocks.h"
#include "calc/physical_limits.h"
#include "calc/polarization_state.h"
#include "calc/polarization_vectors.h"
#include "calc/state_blocks.h"

namespace {

// Only whether the two codes are equal matters to the model.
constexpr polloss::SenseCode kRight = polloss::kRightSenseCode;
constexpr polloss::SenseCode kLeft = polloss::kLeftSenseCode;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The model's terms with the physical limits where it has no value: every
// face but polloss's dialogue gives a value there, not NaN. limitTermsOf is
// the model's terms bit for bit wherever they are finite, so the model is
// asked first and limitTermsOf only where it gives NaN or infinity: the
// ordinary pair pays no more than it did before the limits.
// The rare ways out of termsOf and factorsOf, kept out of line so that the
// common one inlines into its caller (the array call's loop).
[[gnu::noinline, gnu::cold]] polloss::PolarizationTerms limitTermsOf(float xmitDb, float recrDb,
                                                                     polloss::SenseCode recr) {
  return polloss::limitTermsOf(xmitDb, recrDb, kRight, recr);
}

[[gnu::noinline, gnu::cold]] polloss::LossFactors limitFactorsOf(float xmitDb, float recrDb,
                                                                 polloss::SenseCode recr) {
  return polloss::lossFactorsOf(polloss::limitTermsOf(xmitDb, recrDb, kRight, recr));
}

inline polloss::PolarizationTerms termsOf(float xmitDb, float recrDb, bool sameSense) {
  const polloss::SenseCode recr = sameSense ? kRight : kLeft;
  const polloss::PolarizationTerms terms =
      polloss::computePolarizationTerms(xmitDb, recrDb, kRight, recr);
  // A rho that is NaN or infinite makes the normalising product so, and no
  // finite rho (at most 2^24 when inverted) overflows it.
  if (std::isfinite(terms.normProduct)) [[likely]]
    return terms;
  return limitTermsOf(xmitDb, recrDb, recr);
}

// Likewise: the model's factors are NaN (the plus factor first) exactly
// where its terms are not finite.
inline polloss::LossFactors factorsOf(float xmitDb, float recrDb, bool sameSense) {
  const polloss::SenseCode recr = sameSense ? kRight : kLeft;
  const polloss::LossFactors factors = polloss::computeLossFactors(xmitDb, recrDb, kRight, recr);
  if (!std::isnan(factors.factorPlus)) [[likely]]
    return factors;
  return limitFactorsOf(xmitDb, recrDb, recr);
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

// A single factor out, as it is or as its loss in dB.
polloss_status writeFactor(float factor, bool inDb, float* out) {
  *out = inDb ? polloss::factorToDbQuiet(factor) : factor;
  return faultStatus(factor, POLLOSS_ZERO_FACTOR, POLLOSS_NAN_FACTOR);
}

using polloss::calls::handOfCode;
using polloss::calls::pairStatus;
using polloss::calls::stateOf;
using polloss::calls::stateStatus;

polloss_state cStateOf(const polloss::PolarizationState& state) {
  polloss_hand hand = POLLOSS_HAND_NONE;
  if (state.hand == polloss::Hand::right) hand = POLLOSS_HAND_RIGHT;
  if (state.hand == polloss::Hand::left) hand = POLLOSS_HAND_LEFT;
  return {state.axialRatioDb, state.tiltDeg, hand};
}

bool handednessOf(polloss_handedness handedness, polloss::Handedness& out) {
  // Read as its integer, as a state's hand is: a C caller may pass any int.
  std::underlying_type_t<polloss_handedness> code = 0;
  std::memcpy(&code, &handedness, sizeof code);
  if (code != POLLOSS_IEEE && code != POLLOSS_OPTICS) return false;
  out = code == POLLOSS_OPTICS ? polloss::Handedness::optics : polloss::Handedness::ieee;
  return true;
}

polloss::JonesVector jonesOf(const polloss_jones& jones) {
  return {{jones.x_re, jones.x_im}, {jones.y_re, jones.y_im}};
}

polloss_stokes cStokesOf(const polloss::StokesVector& stokes) {
  return {stokes.s0, stokes.s1, stokes.s2, stokes.s3};
}

// A vector's state out, {0, 0, NONE} with its fault.
polloss_status writeVectorState(const polloss::StateOfVector& found, polloss_state* out) {
  *out = cStateOf(found.state);
  switch (found.fault) {
    case polloss::VectorFault::notFinite:
      return POLLOSS_NOT_FINITE;
    case polloss::VectorFault::noPolarization:
      return POLLOSS_NO_POLARIZATION;
    case polloss::VectorFault::overPolarized:
      return POLLOSS_OVER_POLARIZED;
    case polloss::VectorFault::none:
      break;
  }
  return POLLOSS_OK;
}

// The factor between two states, as it is or as its loss in dB.
polloss_status writeStateFactor(const polloss_state& xmit, const polloss_state& recr, bool inDb,
                                float* out) {
  const float factor = polloss::factorBetween(stateOf(xmit), stateOf(recr));
  const polloss_status fault = pairStatus(xmit, recr);
  const polloss_status status = writeFactor(factor, inDb, out);
  return fault != POLLOSS_OK ? fault : status;
}

polloss_status writeQuantile(float xmitDb, float recrDb, int sameSense, float q, bool inDb,
                             float* out) {
  if (!(q >= 0 && q <= 1)) {
    *out = kNaN;
    return POLLOSS_BAD_PROBABILITY;
  }
  const polloss::PolarizationTerms terms = termsOf(xmitDb, recrDb, sameSense != 0);
  return writeFactor(polloss::quantileFactor(terms, q), inDb, out);
}

}  // namespace

namespace polloss::calls {

namespace {

// Pairs go through the array steps this many at a time: a block's senses and
// statuses stay on the stack.
constexpr std::size_t kBlock = 256;

std::array<unsigned char, kBlock> oppositeOfBlock(const Pairs& pairs, std::size_t start,
                                                  std::size_t count) {
  std::array<unsigned char, kBlock> opposite{};
  for (std::size_t i = 0; i < count; ++i) opposite[i] = pairs.sameSense[start + i] != 0 ? 0 : 1;
  return opposite;
}

// A status from the loss in dB that factorToDbQuiet gave for a factor:
// -infinity exactly for a zero factor (the least positive float's loss is
// -453 dB), NaN exactly for a NaN or negative one, as factorFaultOf judges
// the factor itself (an infinite factor is +infinity dB and no fault).
polloss_status faultOfDb(float db, polloss_status zero, polloss_status notANumber) {
  if (std::isnan(db)) return notANumber;
  return db == -std::numeric_limits<float>::infinity() ? zero : POLLOSS_OK;
}

// statusOf from the two losses: the plus factor's (the least loss) first.
polloss_status statusOfDb(float minLossDb, float maxLossDb) {
  const polloss_status plus =
      faultOfDb(minLossDb, POLLOSS_ZERO_PLUS_FACTOR, POLLOSS_NAN_PLUS_FACTOR);
  if (plus != POLLOSS_OK) return plus;
  return faultOfDb(maxLossDb, POLLOSS_ZERO_MINUS_FACTOR, POLLOSS_NAN_MINUS_FACTOR);
}

}  // namespace

void lossBoundsOfPairs(const Pairs& pairs, float* minLossDb, float* maxLossDb,
                       polloss_status* status) noexcept {
  for (std::size_t start = 0; start < pairs.n; start += kBlock) {
    const std::size_t count = std::min(kBlock, pairs.n - start);
    const std::array<unsigned char, kBlock> opposite = oppositeOfBlock(pairs, start, count);
    lossBoundsDbOfPairs({pairs.xmitDb + start, pairs.recrDb + start, opposite.data(), count},
                        minLossDb + start, maxLossDb + start);
    for (std::size_t i = start; i < start + count; ++i) {
      status[i] = statusOfDb(minLossDb[i], maxLossDb[i]);
    }
  }
}

void lossAtTiltOfPairs(const Pairs& pairs, const float* tiltDeg, float* lossDb,
                       polloss_status* status) noexcept {
  for (std::size_t start = 0; start < pairs.n; start += kBlock) {
    const std::size_t count = std::min(kBlock, pairs.n - start);
    const std::array<unsigned char, kBlock> opposite = oppositeOfBlock(pairs, start, count);
    lossAtTiltDbOfPairs({pairs.xmitDb + start, pairs.recrDb + start, opposite.data(), count},
                        tiltDeg + start, lossDb + start);
    for (std::size_t i = start; i < start + count; ++i) {
      status[i] = faultOfDb(lossDb[i], POLLOSS_ZERO_FACTOR, POLLOSS_NAN_FACTOR);
    }
  }
}

void meanLossOfPairs(const Pairs& pairs, float* lossDb, polloss_status* status) noexcept {
  for (std::size_t start = 0; start < pairs.n; start += kBlock) {
    const std::size_t count = std::min(kBlock, pairs.n - start);
    const std::array<unsigned char, kBlock> opposite = oppositeOfBlock(pairs, start, count);
    meanLossDbOfPairs({pairs.xmitDb + start, pairs.recrDb + start, opposite.data(), count},
                      lossDb + start);
    for (std::size_t i = start; i < start + count; ++i) {
      status[i] = faultOfDb(lossDb[i], POLLOSS_ZERO_FACTOR, POLLOSS_NAN_FACTOR);
    }
  }
}

void lossQuantileOfPairs(const Pairs& pairs, const float* q, float* lossDb,
                         polloss_status* status) noexcept {
  for (std::size_t start = 0; start < pairs.n; start += kBlock) {
    const std::size_t count = std::min(kBlock, pairs.n - start);
    const std::array<unsigned char, kBlock> opposite = oppositeOfBlock(pairs, start, count);
    // q is read for its range after the block has written its losses.
    std::array<float, kBlock> chance{};
    std::copy_n(q + start, count, chance.begin());
    lossQuantileDbOfPairs({pairs.xmitDb + start, pairs.recrDb + start, opposite.data(), count},
                          chance.data(), lossDb + start);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t k = start + i;
      if (!(chance[i] >= 0 && chance[i] <= 1)) {
        lossDb[k] = kNaN;
        status[k] = POLLOSS_BAD_PROBABILITY;
        continue;
      }
      status[k] = faultOfDb(lossDb[k], POLLOSS_ZERO_FACTOR, POLLOSS_NAN_FACTOR);
    }
  }
}

void probabilityWorseOfPairs(const Pairs& pairs, const float* levelDb, float* probability,
                             polloss_status* status) noexcept {
  for (std::size_t start = 0; start < pairs.n; start += kBlock) {
    const std::size_t count = std::min(kBlock, pairs.n - start);
    const std::array<unsigned char, kBlock> opposite = oppositeOfBlock(pairs, start, count);
    std::array<float, kBlock> level{};
    std::copy_n(levelDb + start, count, level.begin());
    polloss::probabilityWorseOfPairs(
        {pairs.xmitDb + start, pairs.recrDb + start, opposite.data(), count}, level.data(),
        probability + start);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t k = start + i;
      if (std::isnan(level[i])) {
        probability[k] = kNaN;
        status[k] = POLLOSS_BAD_LEVEL;
        continue;
      }
      status[k] = std::isnan(probability[k]) ? POLLOSS_NAN_FACTOR : POLLOSS_OK;
    }
  }
}

void stateLossOfStates(const StatePairs& states, float* lossDb, polloss_status* status) noexcept {
  std::array<Hand, kBlock> xmitHand{};
  std::array<Hand, kBlock> recrHand{};
  for (std::size_t start = 0; start < states.n; start += kBlock) {
    const std::size_t count = std::min(kBlock, states.n - start);
    for (std::size_t i = 0; i < count; ++i) {
      xmitHand[i] = handOfCode(states.xmitHand[start + i]);
      recrHand[i] = handOfCode(states.recrHand[start + i]);
    }
    // A faulty state's loss is NaN, so only a NaN loss asks which fault (or
    // none) it has; the inputs are read again for it, so the output must not
    // be the very array of an input here.
    stateLossDbOfStates({states.xmitDb + start, states.xmitTiltDeg + start, xmitHand.data(),
                         states.recrDb + start, states.recrTiltDeg + start, recrHand.data(), count},
                        lossDb + start);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t k = start + i;
      const float loss = lossDb[k];
      if (!std::isnan(loss)) {
        status[k] =
            loss == -std::numeric_limits<float>::infinity() ? POLLOSS_ZERO_FACTOR : POLLOSS_OK;
        continue;
      }
      const polloss_status first =
          stateStatus({states.xmitDb[k], states.xmitTiltDeg[k], xmitHand[i]});
      const polloss_status fault =
          first != POLLOSS_OK ? first
                              : stateStatus({states.recrDb[k], states.recrTiltDeg[k], recrHand[i]});
      status[k] = fault != POLLOSS_OK ? fault : POLLOSS_NAN_FACTOR;
    }
  }
}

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

polloss_status crossPolarNull(float xmitDb, float recrDb, int sameSense, int* isNull) noexcept {
  if (isNull == nullptr) return POLLOSS_NULL_POINTER;
  const LossFactors factors = factorsOf(xmitDb, recrDb, sameSense != 0);
  *isNull = hasCrossPolarNull(factors) ? 1 : 0;
  return statusOf(factors);
}

polloss_status lossQuantile(float xmitDb, float recrDb, int sameSense, float q,
                            float* lossDb) noexcept {
  if (lossDb == nullptr) return POLLOSS_NULL_POINTER;
  return writeQuantile(xmitDb, recrDb, sameSense, q, true, lossDb);
}

polloss_status factorQuantile(float xmitDb, float recrDb, int sameSense, float q,
                              float* factor) noexcept {
  if (factor == nullptr) return POLLOSS_NULL_POINTER;
  return writeQuantile(xmitDb, recrDb, sameSense, q, false, factor);
}

polloss_status medianLoss(float xmitDb, float recrDb, int sameSense, float* lossDb) noexcept {
  if (lossDb == nullptr) return POLLOSS_NULL_POINTER;
  const PolarizationTerms terms = termsOf(xmitDb, recrDb, sameSense != 0);
  return writeFactor(polloss::medianFactor(terms), true, lossDb);
}

polloss_status probabilityWorse(float xmitDb, float recrDb, int sameSense, float levelDb,
                                float* probability) noexcept {
  if (probability == nullptr) return POLLOSS_NULL_POINTER;
  if (std::isnan(levelDb)) {
    *probability = kNaN;
    return POLLOSS_BAD_LEVEL;
  }
  const PolarizationTerms terms = termsOf(xmitDb, recrDb, sameSense != 0);
  *probability = probabilityWorseThanDb(terms, levelDb);
  return std::isnan(*probability) ? POLLOSS_NAN_FACTOR : POLLOSS_OK;
}

polloss_status stateFault(polloss_state state) noexcept { return stateStatus(stateOf(state)); }

polloss_status receiverInLinkFrame(polloss_state dataSheet, polloss_state* link) noexcept {
  if (link == nullptr) return POLLOSS_NULL_POINTER;
  // The hand stays exactly as given, a value that is no hand included.
  const PolarizationState mapped = polloss::receiverInLinkFrame(stateOf(dataSheet));
  *link = {mapped.axialRatioDb, mapped.tiltDeg, dataSheet.hand};
  return stateStatus(mapped);
}

polloss_status stateFactor(polloss_state xmit, polloss_state recr, float* factor) noexcept {
  if (factor == nullptr) return POLLOSS_NULL_POINTER;
  return writeStateFactor(xmit, recr, false, factor);
}

polloss_status stateLoss(polloss_state xmit, polloss_state recr, float* lossDb) noexcept {
  if (lossDb == nullptr) return POLLOSS_NULL_POINTER;
  return writeStateFactor(xmit, recr, true, lossDb);
}

polloss_status stateNull(polloss_state xmit, polloss_state recr, int* isNull) noexcept {
  if (isNull == nullptr) return POLLOSS_NULL_POINTER;
  const PolarizationState x = stateOf(xmit);
  const PolarizationState r = stateOf(recr);
  *isNull = isCrossPolarNullBetween(x, r) ? 1 : 0;
  const polloss_status fault = pairStatus(xmit, recr);
  if (fault != POLLOSS_OK) return fault;
  return faultStatus(factorBetween(x, r), POLLOSS_ZERO_FACTOR, POLLOSS_NAN_FACTOR);
}

polloss_status jonesOfState(polloss_state state, polloss_handedness handedness,
                            polloss_jones* jones) noexcept {
  if (jones == nullptr) return POLLOSS_NULL_POINTER;
  Handedness convention = Handedness::ieee;
  if (!handednessOf(handedness, convention)) return POLLOSS_BAD_HANDEDNESS;
  const PolarizationState model = stateOf(state);
  const JonesVector vector = jonesOf(model, convention);
  *jones = {vector.x.real(), vector.x.imag(), vector.y.real(), vector.y.imag()};
  return stateStatus(model);
}

polloss_status stokesOfState(polloss_state state, polloss_stokes* stokes) noexcept {
  if (stokes == nullptr) return POLLOSS_NULL_POINTER;
  const PolarizationState model = stateOf(state);
  *stokes = cStokesOf(polloss::stokesOf(model));
  return stateStatus(model);
}

polloss_status stokesOfJones(polloss_jones jones, polloss_handedness handedness,
                             polloss_stokes* stokes) noexcept {
  if (stokes == nullptr) return POLLOSS_NULL_POINTER;
  Handedness convention = Handedness::ieee;
  if (!handednessOf(handedness, convention)) return POLLOSS_BAD_HANDEDNESS;
  *stokes = cStokesOf(polloss::stokesOfJones(::jonesOf(jones), convention));
  return POLLOSS_OK;
}

polloss_status stateOfJones(polloss_jones jones, polloss_handedness handedness,
                            polloss_state* state) noexcept {
  if (state == nullptr) return POLLOSS_NULL_POINTER;
  Handedness convention = Handedness::ieee;
  if (!handednessOf(handedness, convention)) return POLLOSS_BAD_HANDEDNESS;
  return writeVectorState(polloss::stateOfJones(::jonesOf(jones), convention), state);
}

polloss_status stateOfStokes(polloss_stokes stokes, polloss_state* state) noexcept {
  if (state == nullptr) return POLLOSS_NULL_POINTER;
  const StokesVector vector{stokes.s0, stokes.s1, stokes.s2, stokes.s3};
  return writeVectorState(polloss::stateOfStokes(vector), state);
}

polloss_status handOfText(const char* text, std::size_t length, polloss_hand* hand) noexcept {
  if (hand == nullptr || (text == nullptr && length > 0)) return POLLOSS_NULL_POINTER;
  switch (handWordOf(text == nullptr ? std::string_view() : std::string_view(text, length))) {
    case HandWord::right:
      *hand = POLLOSS_HAND_RIGHT;
      return POLLOSS_OK;
    case HandWord::left:
      *hand = POLLOSS_HAND_LEFT;
      return POLLOSS_OK;
    case HandWord::linear:
      *hand = POLLOSS_HAND_NONE;
      return POLLOSS_OK;
    case HandWord::unknown:
      break;
  }
  return POLLOSS_UNKNOWN_HAND_WORD;
}

polloss_status floatFromDouble(double value, float* result) noexcept {
  if (result == nullptr) return POLLOSS_NULL_POINTER;
  // A finite double that rounds to an infinity is one polloss's reader
  // refuses: from half an ulp above the largest float up.
  *result = roundToFloat(value);
  const bool outOfRange = std::isfinite(value) && std::isinf(*result);
  return outOfRange ? POLLOSS_OUT_OF_RANGE : POLLOSS_OK;
}

namespace {

// roundToFloat as one expression without a branch (a select), so that a
// loop of it vectorizes: a double beyond the float range becomes the
// infinity it rounds to before the conversion, which then never overflows.
float roundedSelect(double value) {
  constexpr double kFloatOverflow = 0x1.ffffffp127;  // roundToFloat's
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  double inRange = value;
  if (value >= kFloatOverflow) inRange = kInfinity;
  if (value <= -kFloatOverflow) inRange = -kInfinity;
  return static_cast<float>(inRange);
}

// The first of n doubles whose float is out of range (n when none is).
std::size_t firstOutOfRange(const char* at, std::ptrdiff_t stride, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    double value = 0;
    std::memcpy(&value, at + static_cast<std::ptrdiff_t>(i) * stride, sizeof value);
    if (std::isinf(roundToFloat(value)) && std::isfinite(value)) return i;
  }
  return n;
}

}  // namespace

std::size_t floatsFromDoubles(const char* at, std::ptrdiff_t stride, std::size_t n,
                              float* out) noexcept {
  // All converted first, in one loop without branches; the rare run with a
  // value out of range is then scanned for it, and nothing from it on is
  // kept (the floats written past it are the caller's scratch).
  bool outOfRange = false;
  if (stride == sizeof(double)) {
    for (std::size_t i = 0; i < n; ++i) {
      double value = 0;
      std::memcpy(&value, at + i * sizeof(double), sizeof value);
      out[i] = roundedSelect(value);
      outOfRange |= std::isinf(out[i]) && !std::isinf(value);
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      double value = 0;
      std::memcpy(&value, at + static_cast<std::ptrdiff_t>(i) * stride, sizeof value);
      out[i] = roundedSelect(value);
      outOfRange |= std::isinf(out[i]) && !std::isinf(value);
    }
  }
  return outOfRange ? firstOutOfRange(at, stride, n) : n;
}

}  // namespace polloss::calls

// Each entry point: its work inside a guard.
extern "C" {

polloss_status polloss_loss_bounds(float xmit_db, float recr_db, int same_sense, float* min_loss_db,
                                   float* max_loss_db) noexcept {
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

polloss_status polloss_factor_at_tilt(float xmit_db, float recr_db, int same_sense, float tilt_deg,
                                      float* factor) noexcept {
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
  if (xmit_db == nullptr || recr_db == nullptr || same_sense == nullptr || min_loss_db == nullptr ||
      max_loss_db == nullptr) {
    return POLLOSS_BAD_ARRAY;
  }
  // One guard for the whole array: its elements pay nothing for it. Every
  // input of a block is read before its outputs are written, so an output
  // may be the same array as an input.
  const polloss::EnvironmentGuard held;
  constexpr size_t kChunk = 1024;
  std::array<polloss_status, kChunk> status{};
  size_t degenerate = 0;
  for (size_t start = 0; start < n; start += kChunk) {
    const size_t count = std::min(kChunk, n - start);
    polloss::calls::lossBoundsOfPairs({count, xmit_db + start, recr_db + start, same_sense + start},
                                      min_loss_db + start, max_loss_db + start, status.data());
    degenerate +=
        static_cast<size_t>(std::count_if(status.begin(), status.begin() + count,
                                          [](polloss_status each) { return each != POLLOSS_OK; }));
  }
  return degenerate;
}

polloss_status polloss_float_from_double(double value, float* result) noexcept {
  // Rounding a double to float follows the rounding direction too.
  const polloss::EnvironmentGuard held;
  return polloss::calls::floatFromDouble(value, result);
}

polloss_status polloss_cross_polar_null(float xmit_db, float recr_db, int same_sense,
                                        int* is_null) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::crossPolarNull(xmit_db, recr_db, same_sense, is_null);
}

polloss_status polloss_loss_quantile(float xmit_db, float recr_db, int same_sense, float q,
                                     float* loss_db) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::lossQuantile(xmit_db, recr_db, same_sense, q, loss_db);
}

polloss_status polloss_factor_quantile(float xmit_db, float recr_db, int same_sense, float q,
                                       float* factor) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::factorQuantile(xmit_db, recr_db, same_sense, q, factor);
}

polloss_status polloss_median_loss(float xmit_db, float recr_db, int same_sense,
                                   float* loss_db) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::medianLoss(xmit_db, recr_db, same_sense, loss_db);
}

polloss_status polloss_probability_worse(float xmit_db, float recr_db, int same_sense,
                                         float level_db, float* probability) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::probabilityWorse(xmit_db, recr_db, same_sense, level_db, probability);
}

polloss_status polloss_state_fault(polloss_state state) noexcept {
  // Comparisons only, which follow no rounding and raise no flag on a NaN
  // (a quiet one): no guard needed, but one costs nothing here.
  const polloss::EnvironmentGuard held;
  return polloss::calls::stateFault(state);
}

polloss_status polloss_receiver_in_link_frame(polloss_state data_sheet,
                                              polloss_state* link) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::receiverInLinkFrame(data_sheet, link);
}

polloss_status polloss_state_factor(polloss_state xmit, polloss_state recr,
                                    float* factor) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::stateFactor(xmit, recr, factor);
}

polloss_status polloss_state_loss(polloss_state xmit, polloss_state recr, float* loss_db) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::stateLoss(xmit, recr, loss_db);
}

polloss_status polloss_state_null(polloss_state xmit, polloss_state recr, int* is_null) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::stateNull(xmit, recr, is_null);
}

polloss_status polloss_jones_of_state(polloss_state state, polloss_handedness handedness,
                                      polloss_jones* jones) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::jonesOfState(state, handedness, jones);
}

polloss_status polloss_stokes_of_state(polloss_state state, polloss_stokes* stokes) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::stokesOfState(state, stokes);
}

polloss_status polloss_stokes_of_jones(polloss_jones jones, polloss_handedness handedness,
                                       polloss_stokes* stokes) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::stokesOfJones(jones, handedness, stokes);
}

polloss_status polloss_state_of_jones(polloss_jones jones, polloss_handedness handedness,
                                      polloss_state* state) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::stateOfJones(jones, handedness, state);
}

polloss_status polloss_state_of_stokes(polloss_stokes stokes, polloss_state* state) noexcept {
  const polloss::EnvironmentGuard held;
  return polloss::calls::stateOfStokes(stokes, state);
}

polloss_status polloss_hand_of_text(const char* text, size_t length, polloss_hand* hand) noexcept {
  // Reads bytes, computes nothing: no guard.
  return polloss::calls::handOfText(text, length, hand);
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
    case POLLOSS_BAD_AXIAL_RATIO:
      return "an axial ratio is NaN or negative";
    case POLLOSS_BAD_TILT:
      return "a tilt is NaN or infinite";
    case POLLOSS_BAD_HAND:
      return "a finite axial ratio needs a hand (right or left)";
    case POLLOSS_BAD_HANDEDNESS:
      return "the handedness convention is neither IEEE nor optics";
    case POLLOSS_NOT_FINITE:
      return "a vector component is NaN or infinite";
    case POLLOSS_NO_POLARIZATION:
      return "the vector has no polarized part";
    case POLLOSS_OVER_POLARIZED:
      return "s0 is below the length of (s1, s2, s3)";
    case POLLOSS_BAD_PROBABILITY:
      return "the probability is outside [0, 1] or NaN";
    case POLLOSS_BAD_LEVEL:
      return "the loss level is NaN";
    case POLLOSS_UNKNOWN_HAND_WORD:
      return "the text names no hand (expected R, RH, RHCP, RI, RIGHT, L, LH, LHCP, LE, LEFT "
             "or LINEAR)";
    case POLLOSS_BAD_FREQUENCY:
      return "the frequency is not positive, not finite or outside the method's validity";
    case POLLOSS_BAD_ELEVATION:
      return "the elevation is outside [0, 60] degrees";
    case POLLOSS_BAD_PERCENTAGE:
      return "the time percentage is outside [0.001, 1] %";
    case POLLOSS_BAD_ATTENUATION:
      return "the rain attenuation is negative, NaN or infinite";
    case POLLOSS_BAD_FIELD:
      return "the flux density is NaN or infinite";
    case POLLOSS_BAD_ELECTRON_CONTENT:
      return "the electron content is negative, NaN or infinite";
    case POLLOSS_BAD_ROTATION:
      return "the rotation is NaN or infinite";
    case POLLOSS_BAD_DIRECTION:
      return "the direction is neither up-link nor down-link";
    case POLLOSS_BAD_BASIS:
      return "the basis is neither circular nor linear";
    case POLLOSS_BAD_XPD:
      return "an XPD is NaN";
  }
  return "unknown status";
}

const char* polloss_version(void) noexcept { return POLLOSS_VERSION_STRING; }

}  // extern "C"
