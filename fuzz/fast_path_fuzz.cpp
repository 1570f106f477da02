// The array path against the scalar model on arbitrary pairs: any float bits
// (NaN payloads, infinities, zeros, the nulls, ratios past the limits),
// tilts of any size, any byte as the sense flag, lengths that end inside a
// lane, the losses written over an input as the array calls allow: the
// terms, the bounds, the mean, the loss at a tilt and between two tilts in
// dB, the quantile at a probability and the probability of a worse loss than
// a level, each bit for bit the scalar model's. The fast path runs in AVX2 lanes where the
// processor has them, in the array steps otherwise; both are what this compares.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "calc/loss_model.h"
#include "calc/orientation_distribution.h"
#include "calc/pair_blocks.h"
#include "calc/physical_limits.h"
#include "calc/polarization_state.h"
#include "fuzz_bytes.h"

namespace {

// Floats a byte may pick instead of the input's own bits: NaN payloads,
// infinities, zeros, the exact null (9.542425 dB), circular and the limits'
// edges, tilts at and past the quadrants and the folds.
constexpr std::uint32_t kSpecialBits[] = {0x7fc00000,
                                          0x7f800001,
                                          0xffc00000,
                                          0x7f800000,
                                          0xff800000,
                                          0x00000000,
                                          0x80000000,
                                          0x4118ad2a /* 9.542425 */,
                                          0x40400000 /* 3 */,
                                          0x43480000 /* 200 */,
                                          0x44480000 /* 800 */,
                                          0x42b40000 /* 90 */,
                                          0x43340000 /* 180 */,
                                          0x43b40000 /* 360 */,
                                          0xc3870000 /* -270 */,
                                          0x42340000 /* 45 */,
                                          0x7f7fffff,
                                          0x00000001,
                                          0x3f000000 /* 0.5: the median */,
                                          0x3f800000 /* 1 */,
                                          0xc040a8c1 /* -3.0103: two linear, half */,
                                          0xc3270000 /* -167 */};
constexpr std::size_t kSpecials = sizeof kSpecialBits / sizeof kSpecialBits[0];

constexpr polloss::SenseCode kRI = 0x4952;
constexpr polloss::SenseCode kLE = 0x454C;

float floatOf(std::uint8_t pick, std::uint32_t bits) {
  return std::bit_cast<float>(pick < kSpecials ? kSpecialBits[pick] : bits);
}

void expectSame(float got, float want) {
  if (std::bit_cast<std::uint32_t>(got) != std::bit_cast<std::uint32_t>(want)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using polloss_fuzz::take;
  const std::size_t n = take<std::uint8_t>(data, size) % 300;
  const bool inPlace = (take<std::uint8_t>(data, size) & 1) != 0;
  // Exact sizes, so that a read or write past an end meets AddressSanitizer.
  std::vector<float> xmit(n);
  std::vector<float> recr(n);
  std::vector<float> tilt(n);
  std::vector<float> other(n);  // a probability, a level or the receiver's tilt
  std::vector<unsigned char> opposite(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto picks = take<std::uint32_t>(data, size);
    xmit[i] = floatOf(picks & 0xff, take<std::uint32_t>(data, size));
    recr[i] = floatOf((picks >> 8) & 0xff, take<std::uint32_t>(data, size));
    tilt[i] = floatOf((picks >> 16) & 0xff, take<std::uint32_t>(data, size));
    opposite[i] = static_cast<unsigned char>(picks >> 24);
    other[i] = floatOf(take<std::uint8_t>(data, size), take<std::uint32_t>(data, size));
  }

  std::vector<polloss::PolarizationTerms> want(n);
  for (std::size_t i = 0; i < n; ++i) {
    want[i] = polloss::limitTermsOf(xmit[i], recr[i], kRI, opposite[i] != 0 ? kLE : kRI);
  }
  std::vector<polloss::PolarizationTerms> terms(n);
  const polloss::PairArrays pairs{xmit.data(), recr.data(), opposite.data(), n};
  polloss::limitTermsOfPairs(pairs, terms.data());
  std::vector<float> tiltDb(n);
  polloss::lossAtTiltDbOfPairs(pairs, tilt.data(), tiltDb.data());
  std::vector<float> mean(n);
  polloss::meanLossDbOfPairs(pairs, mean.data());
  for (std::size_t i = 0; i < n; ++i) {
    expectSame(terms[i].rhoXmit, want[i].rhoXmit);
    expectSame(terms[i].rhoRecr, want[i].rhoRecr);
    expectSame(terms[i].normProduct, want[i].normProduct);
    expectSame(tiltDb[i], polloss::factorToDbQuiet(polloss::factorAtTilt(want[i], tilt[i])));
    expectSame(mean[i], polloss::factorToDbQuiet(polloss::meanFactor(want[i])));
  }

  // The other float as a quantile's probability, a level and the
  // receiver's tilt, each result written over it when in place.
  std::vector<float> quantile(n);
  std::vector<float> probability(n);
  std::vector<float> between(n);
  std::vector<float> q = other;
  std::vector<float> level = other;
  std::vector<float> recrTilt = other;
  polloss::lossQuantileDbOfPairs(pairs, q.data(), inPlace ? q.data() : quantile.data());
  polloss::probabilityWorseOfPairs(pairs, level.data(),
                                   inPlace ? level.data() : probability.data());
  polloss::lossBetweenTiltsDbOfPairs(pairs, tilt.data(), recrTilt.data(),
                                     inPlace ? recrTilt.data() : between.data());
  for (std::size_t i = 0; i < n; ++i) {
    const float relative = polloss::relativeTiltOf({0, tilt[i], polloss::Hand::none},
                                                   {0, other[i], polloss::Hand::none});
    expectSame(inPlace ? q[i] : quantile[i],
               polloss::factorToDbQuiet(polloss::quantileFactor(want[i], other[i])));
    expectSame(inPlace ? level[i] : probability[i],
               polloss::probabilityWorseThanDb(want[i], other[i]));
    expectSame(inPlace ? recrTilt[i] : between[i],
               polloss::factorToDbQuiet(polloss::factorAtTilt(want[i], relative)));
  }

  // The bounds last: in place they overwrite the axial ratios.
  std::vector<float> minDb(n);
  std::vector<float> maxDb(n);
  float* minOut = inPlace ? xmit.data() : minDb.data();
  float* maxOut = inPlace ? recr.data() : maxDb.data();
  polloss::lossBoundsDbOfPairs(pairs, minOut, maxOut);
  for (std::size_t i = 0; i < n; ++i) {
    const polloss::LossFactors factors = polloss::lossFactorsOf(want[i]);
    expectSame(minOut[i], polloss::factorToDbQuiet(factors.factorPlus));
    expectSame(maxOut[i], polloss::factorToDbQuiet(factors.factorMinus));
  }
  return 0;
}
