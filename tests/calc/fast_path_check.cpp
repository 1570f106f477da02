// The array path against the scalar model, bit for bit, at a scale no unit
// test runs: every one of the 2^32 floats through both array steps (the
// proof, by exhaustion, that the vector path's margin is enough on this
// machine's SLEEF and glibc), every seventh block of 2^16 of them (6 * 10^8
// floats, spread over every exponent) as a transmitter's axial ratio beside
// a 3 dB receiver through the pairs' bounds and mean in their AVX2 lanes,
// every 61st float of [0, 1] as a quantile's probability and of the levels
// around a pair's bounds as the probability of a worse loss beside nine
// pairs (3.4 * 10^8), then 10^8 random pairs through the whole array path
// to the bounds, the mean, the loss at a random tilt and between two, a
// random quantile and the probability of a random level. Prints what it
// checked and exits 1 at the first difference, naming it. (Every float
// through the pairs as well would take about an hour of a CI machine's two
// cores.)
//
// `polloss_fast_path_check` alone checks a sample: every 4099th float and 10^6
// pairs (ctest's calc.fast_path_check); `polloss_fast_path_check all` checks
// everything (a step of its own in CI: minutes); `polloss_fast_path_check
// pairs` the sample's floats and all the random pairs.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "calc/fast_steps.h"
#include "calc/loss_model.h"
#include "calc/orientation_distribution.h"
#include "calc/pair_blocks.h"
#include "calc/physical_limits.h"
#include "calc/polarization_state.h"
#include "support/float_bits.h"

namespace {

constexpr std::uint64_t kAll = std::uint64_t{1} << 32;

// What a run checks: every `floatStride`th float, those of every
// `pairBlockStride`th block also through the pairs, `pairs` random pairs.
struct Scope {
  std::uint32_t floatStride;
  std::uint32_t pairBlockStride;
  std::uint64_t pairs;
};
Scope scope{4099, 1, 1'000'000};
constexpr std::uint32_t kBlock = 1 << 16;

struct Tally {
  std::uint64_t checked = 0;
  bool failed = false;
};

bool sameBits(float a, float b) { return testsupport::bitsOf(a) == testsupport::bitsOf(b); }

constexpr polloss::SenseCode kRI = 0x4952;
constexpr polloss::SenseCode kLE = 0x454C;

// Each float of the block as the transmitter's axial ratio beside a 3 dB
// receiver, the senses alternating: its bounds and mean through the pairs'
// path, against the scalar model.
bool checkPairsOfBlock(const std::vector<float>& in, std::vector<float>& out) {
  const std::vector<float> recr(kBlock, 3.0f);
  std::vector<unsigned char> opposite(kBlock);
  for (std::uint32_t k = 0; k < kBlock; ++k) opposite[k] = k & 1;
  const polloss::PairArrays pairs{in.data(), recr.data(), opposite.data(), kBlock};
  std::vector<float> mean(kBlock);
  polloss::lossBoundsDbOfPairs(pairs, out.data(), mean.data());
  for (std::uint32_t k = 0; k < kBlock; ++k) {
    const polloss::LossFactors want =
        polloss::lossFactorsOf(polloss::limitTermsOf(in[k], 3.0f, kRI, (k & 1) != 0 ? kLE : kRI));
    if (!sameBits(out[k], polloss::factorToDbQuiet(want.factorPlus)) ||
        !sameBits(mean[k], polloss::factorToDbQuiet(want.factorMinus))) {
      std::printf("bounds of the pair differ at %a (bits %08x)\n", double(in[k]),
                  testsupport::bitsOf(in[k]));
      return false;
    }
  }
  polloss::meanLossDbOfPairs(pairs, mean.data());
  for (std::uint32_t k = 0; k < kBlock; ++k) {
    const polloss::PolarizationTerms terms =
        polloss::limitTermsOf(in[k], 3.0f, kRI, (k & 1) != 0 ? kLE : kRI);
    if (!sameBits(mean[k], polloss::factorToDbQuiet(polloss::meanFactor(terms)))) {
      std::printf("mean of the pair differs at %a (bits %08x)\n", double(in[k]),
                  testsupport::bitsOf(in[k]));
      return false;
    }
  }
  return true;
}

bool checkBlock(std::uint32_t first, std::vector<float>& in, std::vector<float>& out) {
  for (std::uint32_t k = 0; k < kBlock; ++k) {
    in[k] = std::bit_cast<float>(static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(first) + k) * scope.floatStride % kAll));
  }
  polloss::linearRatiosOf(in.data(), out.data(), kBlock);
  for (std::uint32_t k = 0; k < kBlock; ++k) {
    if (!sameBits(out[k], polloss::linearRatioOf(in[k]))) {
      std::printf("linear ratio differs at %a (bits %08x)\n", double(in[k]),
                  testsupport::bitsOf(in[k]));
      return false;
    }
  }
  polloss::factorsToDbQuiet(in.data(), out.data(), kBlock);
  for (std::uint32_t k = 0; k < kBlock; ++k) {
    if (!sameBits(out[k], polloss::factorToDbQuiet(in[k]))) {
      std::printf("loss in dB differs at %a (bits %08x)\n", double(in[k]),
                  testsupport::bitsOf(in[k]));
      return false;
    }
  }
  return first / kBlock % scope.pairBlockStride != 0 || checkPairsOfBlock(in, out);
}

void checkShare(unsigned share, unsigned shares, Tally* tally) {
  std::vector<float> in(kBlock);
  std::vector<float> out(kBlock);
  const std::uint64_t count = kAll / scope.floatStride;
  for (std::uint64_t first = static_cast<std::uint64_t>(share) * kBlock; first < count;
       first += static_cast<std::uint64_t>(shares) * kBlock) {
    if (!checkBlock(static_cast<std::uint32_t>(first), in, out)) {
      tally->failed = true;
      return;
    }
    tally->checked += kBlock;
  }
}

constexpr std::size_t kPairBlock = 4096;

// One block of random pairs: axial ratios mostly in 0..60 dB, one in eight
// any float at all, senses at random.
bool checkRandomPairs(std::mt19937_64& random, std::vector<float>& x, std::vector<float>& r,
                      std::vector<unsigned char>& opposite) {
  std::uniform_real_distribution<float> db(0.0f, 60.0f);
  std::uniform_real_distribution<float> angle(-360.0f, 360.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_real_distribution<float> loss(-80.0f, 5.0f);
  std::vector<float> tilt(kPairBlock);
  std::vector<float> q(kPairBlock);
  std::vector<float> level(kPairBlock);
  std::vector<float> recrTilt(kPairBlock);
  for (std::size_t i = 0; i < kPairBlock; ++i) {
    const std::uint64_t draw = random();
    x[i] =
        (draw & 7) == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(draw >> 32)) : db(random);
    r[i] =
        (draw & 56) == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(draw >> 8)) : db(random);
    opposite[i] = (draw >> 6) & 1;
    tilt[i] = (draw & 448) == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(draw >> 16))
                                : angle(random);
    // One in eight of each any float at all.
    const std::uint64_t more = random();
    q[i] = (more & 7) == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(more >> 32))
                           : unit(random);
    level[i] = (more & 56) == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(more >> 24))
                                : loss(random);
    recrTilt[i] = (more & 448) == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(more >> 16))
                                    : angle(random);
  }
  std::vector<polloss::PolarizationTerms> terms(kPairBlock);
  polloss::limitTermsOfPairs({x.data(), r.data(), opposite.data(), kPairBlock}, terms.data());
  std::vector<float> plus(kPairBlock);
  std::vector<float> minus(kPairBlock);
  for (std::size_t i = 0; i < kPairBlock; ++i) {
    const polloss::LossFactors factors = polloss::lossFactorsOf(terms[i]);
    plus[i] = factors.factorPlus;
    minus[i] = factors.factorMinus;
  }
  std::vector<float> atTilt(kPairBlock);
  polloss::factorsAtTilt(terms.data(), tilt.data(), atTilt.data(), kPairBlock);
  polloss::factorsToDbQuiet(atTilt.data(), atTilt.data(), kPairBlock);
  polloss::factorsToDbQuiet(plus.data(), plus.data(), kPairBlock);
  polloss::factorsToDbQuiet(minus.data(), minus.data(), kPairBlock);
  const polloss::PairArrays pairs{x.data(), r.data(), opposite.data(), kPairBlock};
  std::vector<float> low(kPairBlock);
  std::vector<float> high(kPairBlock);
  std::vector<float> mean(kPairBlock);
  std::vector<float> tiltDb(kPairBlock);
  polloss::lossBoundsDbOfPairs(pairs, low.data(), high.data());
  polloss::meanLossDbOfPairs(pairs, mean.data());
  polloss::lossAtTiltDbOfPairs(pairs, tilt.data(), tiltDb.data());
  std::vector<float> quantile(kPairBlock);
  std::vector<float> probability(kPairBlock);
  std::vector<float> between(kPairBlock);
  polloss::lossQuantileDbOfPairs(pairs, q.data(), quantile.data());
  polloss::probabilityWorseOfPairs(pairs, level.data(), probability.data());
  polloss::lossBetweenTiltsDbOfPairs(pairs, tilt.data(), recrTilt.data(), between.data());
  for (std::size_t i = 0; i < kPairBlock; ++i) {
    const polloss::PolarizationTerms wantTerms =
        polloss::limitTermsOf(x[i], r[i], kRI, opposite[i] != 0 ? kLE : kRI);
    const polloss::LossFactors want = polloss::lossFactorsOf(wantTerms);
    if (!sameBits(plus[i], polloss::factorToDbQuiet(want.factorPlus)) ||
        !sameBits(minus[i], polloss::factorToDbQuiet(want.factorMinus)) ||
        !sameBits(atTilt[i], polloss::factorToDbQuiet(polloss::factorAtTilt(wantTerms, tilt[i]))) ||
        !sameBits(low[i], plus[i]) || !sameBits(high[i], minus[i]) ||
        !sameBits(tiltDb[i], atTilt[i]) ||
        !sameBits(mean[i], polloss::factorToDbQuiet(polloss::meanFactor(wantTerms)))) {
      std::printf("losses differ at %a, %a, %s senses, tilt %a\n", double(x[i]), double(r[i]),
                  opposite[i] != 0 ? "opposite" : "same", double(tilt[i]));
      return false;
    }
    const float relative = polloss::relativeTiltOf({0, tilt[i], polloss::Hand::none},
                                                   {0, recrTilt[i], polloss::Hand::none});
    if (!sameBits(quantile[i],
                  polloss::factorToDbQuiet(polloss::quantileFactor(wantTerms, q[i]))) ||
        !sameBits(probability[i], polloss::probabilityWorseThanDb(wantTerms, level[i])) ||
        !sameBits(between[i],
                  polloss::factorToDbQuiet(polloss::factorAtTilt(wantTerms, relative)))) {
      std::printf("distribution differs at %a, %a, %s senses, q %a, level %a, tilts %a, %a\n",
                  double(x[i]), double(r[i]), opposite[i] != 0 ? "opposite" : "same", double(q[i]),
                  double(level[i]), double(tilt[i]), double(recrTilt[i]));
      return false;
    }
  }
  return true;
}

void checkPairShare(unsigned share, unsigned shares, Tally* tally) {
  std::mt19937_64 random(20261218 + share);
  std::vector<float> x(kPairBlock);
  std::vector<float> r(kPairBlock);
  std::vector<unsigned char> opposite(kPairBlock);
  for (std::uint64_t done = share * kPairBlock; done < scope.pairs; done += shares * kPairBlock) {
    if (!checkRandomPairs(random, x, r, opposite)) {
      tally->failed = true;
      return;
    }
    tally->checked += kPairBlock;
  }
}

// Every `stride`th float of a range beside a few pairs: each q in [0, 1]
// through the quantile, each level from 2 dB below a pair's worse bound to
// 2 dB above its better one through the probability of a worse loss. The
// floats are counted in their order: a float's bits, made monotonic.
std::int64_t orderOf(float value) {
  const auto bits = static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value));
  return bits < 0 ? -static_cast<std::int64_t>(bits & 0x7fffffff) : bits;
}

float floatOfOrder(std::int64_t order) {
  return order < 0 ? -std::bit_cast<float>(static_cast<std::uint32_t>(-order))
                   : std::bit_cast<float>(static_cast<std::uint32_t>(order));
}

struct RangePair {
  float xmitDb;
  float recrDb;
  unsigned char opposite;
};

// Ordinary pairs, a deep null, p < 0, linear ones (a zero bound) and the
// opposite circular pair (both bounds zero).
constexpr RangePair kRangePairs[] = {{3, 3, 1},     {3, 3, 0},   {10, 3, 1}, {1, 2, 1},  {-3, 6, 0},
                                     {200, 200, 0}, {200, 3, 1}, {0, 0, 1},  {40, 40, 1}};

// q or a level (`levels`) for every `stride`th float of [from, to] beside
// the pair, one share of them; false at the first difference.
bool checkRange(const RangePair& pair, bool levels, float from, float to, std::uint32_t stride,
                unsigned share, unsigned shares, Tally* tally) {
  const polloss::PolarizationTerms terms =
      polloss::limitTermsOf(pair.xmitDb, pair.recrDb, kRI, pair.opposite != 0 ? kLE : kRI);
  std::vector<float> x(kPairBlock, pair.xmitDb);
  std::vector<float> r(kPairBlock, pair.recrDb);
  std::vector<unsigned char> opposite(kPairBlock, pair.opposite);
  std::vector<float> in(kPairBlock);
  std::vector<float> out(kPairBlock);
  const std::int64_t last = orderOf(to);
  const std::int64_t blockSpan = static_cast<std::int64_t>(kPairBlock) * stride;
  for (std::int64_t first = orderOf(from) + share * blockSpan; first <= last;
       first += static_cast<std::int64_t>(shares) * blockSpan) {
    std::size_t n = 0;
    for (; n < kPairBlock && first + static_cast<std::int64_t>(n) * stride <= last; ++n) {
      in[n] = floatOfOrder(first + static_cast<std::int64_t>(n) * stride);
    }
    const polloss::PairArrays pairs{x.data(), r.data(), opposite.data(), n};
    if (levels) {
      polloss::probabilityWorseOfPairs(pairs, in.data(), out.data());
    } else {
      polloss::lossQuantileDbOfPairs(pairs, in.data(), out.data());
    }
    for (std::size_t i = 0; i < n; ++i) {
      const float want = levels ? polloss::probabilityWorseThanDb(terms, in[i])
                                : polloss::factorToDbQuiet(polloss::quantileFactor(terms, in[i]));
      if (!sameBits(out[i], want)) {
        std::printf("%s differs at %a beside %g, %g, %s senses\n",
                    levels ? "probability" : "quantile", double(in[i]), double(pair.xmitDb),
                    double(pair.recrDb), pair.opposite != 0 ? "opposite" : "same");
        return false;
      }
    }
    tally->checked += n;
  }
  return true;
}

std::uint32_t rangeStride = 4099;

void checkRangeShare(unsigned share, unsigned shares, Tally* tally) {
  for (const RangePair& pair : kRangePairs) {
    const polloss::LossFactors bounds = polloss::lossFactorsOf(
        polloss::limitTermsOf(pair.xmitDb, pair.recrDb, kRI, pair.opposite != 0 ? kLE : kRI));
    const float low = polloss::factorToDbQuiet(std::min(bounds.factorPlus, bounds.factorMinus));
    const float high = polloss::factorToDbQuiet(std::max(bounds.factorPlus, bounds.factorMinus));
    // A zero bound's -infinity: from the least float's loss (-453 dB) on.
    const float from = std::isinf(low) ? -456.0f : low - 2.0f;
    const float to = std::isinf(high) ? -450.0f : high + 2.0f;
    if (!checkRange(pair, false, 0.0f, 1.0f, rangeStride, share, shares, tally) ||
        !checkRange(pair, true, from, to, rangeStride, share, shares, tally)) {
      tally->failed = true;
      return;
    }
  }
}

// Runs `work` on every core and adds up what each share checked.
template <typename Work>
Tally onEveryCore(Work work) {
  const unsigned shares = std::max(1u, std::thread::hardware_concurrency());
  std::vector<Tally> tallies(shares);
  std::vector<std::thread> threads;
  for (unsigned s = 0; s < shares; ++s) threads.emplace_back(work, s, shares, &tallies[s]);
  Tally total;
  for (unsigned s = 0; s < shares; ++s) {
    threads[s].join();
    total.checked += tallies[s].checked;
    total.failed = total.failed || tallies[s].failed;
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "all") {
    scope = {1, 7, 100'000'000};
    rangeStride = 61;  // 3.4 * 10^8 of their 2 * 10^10 floats
  }
  if (mode == "pairs") scope = {4099, 1, 100'000'000};  // the sample's floats, all the pairs
  const char* path = polloss::avx2LanesRun()             ? "AVX2 lanes"
                     : polloss::fastStepsAreVectorized() ? "vector"
                                                         : "scalar";
  const Tally floats = onEveryCore(checkShare);
  std::printf(
      "%llu of %llu floats checked through both steps, 1 block in %u also through the pairs (%s "
      "path)\n",
      static_cast<unsigned long long>(floats.checked), static_cast<unsigned long long>(kAll),
      scope.pairBlockStride, path);
  if (floats.failed || floats.checked < kAll / scope.floatStride) return 1;
  const Tally ranges = onEveryCore(checkRangeShare);
  std::printf(
      "%llu probabilities and levels checked through the quantile and the probability of a "
      "worse loss beside %zu pairs, every %uth float of their ranges (%s path)\n",
      static_cast<unsigned long long>(ranges.checked), std::size(kRangePairs), rangeStride, path);
  if (ranges.failed || ranges.checked == 0) return 1;
  const Tally pairs = onEveryCore(checkPairShare);
  std::printf(
      "%llu random pairs checked to their bounds, mean, loss at a random tilt and between two "
      "random tilts in dB, a random quantile and the probability of a random level (%s path)\n",
      static_cast<unsigned long long>(pairs.checked), path);
  return pairs.failed || pairs.checked < scope.pairs ? 1 : 0;
}
