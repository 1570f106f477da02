// The array path against the scalar model, bit for bit, at a scale no unit
// test runs: every one of the 2^32 floats through both array steps (the
// proof, by exhaustion, that the vector path's margin is enough on this
// machine's SLEEF and glibc), every seventh block of 2^16 of them (6 * 10^8
// floats, spread over every exponent) as a transmitter's axial ratio beside
// a 3 dB receiver through the pairs' bounds and mean in their AVX2 lanes,
// then 10^8 random pairs through the whole array path to the bounds, the
// mean and the loss at a random tilt in dB. Prints what it checked and exits
// 1 at the first difference, naming it. (Every float through the pairs as
// well would take about an hour of a CI machine's two cores.)
//
// `polloss_fast_path_check` alone checks a sample: every 4099th float and 10^6
// pairs (ctest's calc.fast_path_check); `polloss_fast_path_check all` checks
// everything (a step of its own in CI: minutes); `polloss_fast_path_check
// pairs` the sample's floats and all the random pairs.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "calc/fast_steps.h"
#include "calc/loss_model.h"
#include "calc/pair_blocks.h"
#include "calc/physical_limits.h"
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
  std::vector<float> tilt(kPairBlock);
  for (std::size_t i = 0; i < kPairBlock; ++i) {
    const std::uint64_t draw = random();
    x[i] =
        (draw & 7) == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(draw >> 32)) : db(random);
    r[i] =
        (draw & 56) == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(draw >> 8)) : db(random);
    opposite[i] = (draw >> 6) & 1;
    tilt[i] = (draw & 448) == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(draw >> 16))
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
  if (mode == "all") scope = {1, 7, 100'000'000};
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
  const Tally pairs = onEveryCore(checkPairShare);
  std::printf(
      "%llu random pairs checked to their bounds, mean and loss at a random tilt in dB (%s path)\n",
      static_cast<unsigned long long>(pairs.checked), path);
  return pairs.failed || pairs.checked < scope.pairs ? 1 : 0;
}
