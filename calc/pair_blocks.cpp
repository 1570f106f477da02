/*
 * Array calls are cut into blocks of up to 256 pairs, and each block is copied and clamped into
 * local storage before results go out. The block is then offered to a function that computes it
 * four pairs at a time and redoes with the scalar model each pair flagged unsure. If that function
 * returns false, the same block goes through the array steps: linear ratios first, then
 * polarization terms, then factors, and dB where the result is a loss. Both routes read the same
 * local copy, so reading must come before either. No state survives a call.
 */
#include "calc/pair_blocks.h"

#include <algorithm>
#include <array>

#include "calc/fast_steps.h"
#include "calc/orientation_distribution.h"
#include "calc/physical_limits.h"
#include "calc/polarization_state.h"

#if POLLOSS_HAVE_SLEEF
#include "calc/pair_lanes_avx2.h"
#endif

namespace polloss {

namespace {

// Enough pairs to fill the vector steps, few enough for the stack; a
// multiple of the four lanes.
constexpr std::size_t kBlock = 256;

// A block's inputs, clamped as the limits clamp them and read before any
// output of the block is written (an output may be an input array). The
// part past `count` is zero, so that whole lanes can be computed.
struct BlockInputs {
  std::array<float, kBlock> xmitDb{};
  std::array<float, kBlock> recrDb{};
  std::array<unsigned char, kBlock> opposite{};
  std::size_t count = 0;
  // The lanes load and store four values at once, so this is the length they are given: a count of
  // 5 gives 8, a count of 256 stays 256. Because kBlock is itself a multiple of 4, it never
  // exceeds the arrays.
  std::size_t lanes = 0;  // count rounded up to a multiple of 4
};

void readBlock(const PairArrays& pairs, std::size_t start, BlockInputs& block) {
  // Callers keep start below pairs.n, so the unsigned subtraction cannot wrap. With n = 600 the
  // blocks start at 0, 256 and 512 and hold 256, 256 and 88 pairs.
  block.count = std::min(kBlock, pairs.n - start);
  block.lanes = (block.count + 3) & ~std::size_t{3};
  for (std::size_t i = 0; i < block.count; ++i) {
    block.xmitDb[i] = limitAxialRatioDb(pairs.xmitDb[start + i]);
    block.recrDb[i] = limitAxialRatioDb(pairs.recrDb[start + i]);
    // The byte is kept as given: both routes test it against zero, so 2 or 255 means opposite just
    // as 1 does.
    block.opposite[i] = pairs.oppositeSenses[start + i];
  }
  // The block object is reused, so a short last block would otherwise carry the previous block's
  // pairs in its padding. Results computed for these padded places are never copied out.
  for (std::size_t i = block.count; i < block.lanes; ++i) {
    block.xmitDb[i] = 0;
    block.recrDb[i] = 0;
    block.opposite[i] = 0;
  }
}

// The array steps' way, where the lanes do not run: linear ratios a block
// at a time, the rest one pair at a time.
void termsOfBlock(const BlockInputs& block, PolarizationTerms* terms) {
  std::array<float, kBlock> xmitLinear{};
  std::array<float, kBlock> recrLinear{};
  // Only count entries are converted here, since this route has no whole lanes to fill.
  linearRatiosOf(block.xmitDb.data(), xmitLinear.data(), block.count);
  linearRatiosOf(block.recrDb.data(), recrLinear.data(), block.count);
  for (std::size_t i = 0; i < block.count; ++i) {
    // Each dB value travels with its linear ratio because the dB values decide which rho is
    // inverted for opposite senses, while the rho themselves are formed from the ratios.
    terms[i] = limitTermsOfRatios({block.xmitDb[i], xmitLinear[i]},
                                  {block.recrDb[i], recrLinear[i]}, block.opposite[i] != 0);
  }
}

#if POLLOSS_HAVE_SLEEF
// limitTermsOf of a clamped pair (clamping twice changes nothing).
PolarizationTerms scalarTerms(const BlockInputs& block, std::size_t i) {
  const float xmit = block.xmitDb[i];
  const float recr = block.recrDb[i];
  return limitTermsOfRatios({xmit, linearRatioOf(xmit)}, {recr, linearRatioOf(recr)},
                            block.opposite[i] != 0);
}

// The view borrows the block's arrays, so the block must outlive the call that uses it. Its length
// is the padded one, hence an array handed to the lanes alongside it must also have room for
// block.lanes values.
lanes::Pairs lanesOf(const BlockInputs& block) {
  return {block.xmitDb.data(), block.recrDb.data(), block.opposite.data(), block.lanes};
}
#endif

// Computes a block by the lanes where they run; false where they do not.
bool boundsByLanes(const BlockInputs& block, float* minDb, float* maxDb) {
#if POLLOSS_HAVE_SLEEF
  // Tested before anything is written, so a false return leaves the outputs untouched and the
  // caller can compute the whole block the other way.
  if (!avx2LanesRun()) return false;
  // Results land in local arrays first because the lanes write whole groups of four: for a count
  // of 5 they store 8 values, which could run past the end of the caller's array.
  std::array<float, kBlock> low{};
  std::array<float, kBlock> high{};
  std::array<unsigned char, kBlock> sure{};
  lanes::lossBoundsDb(lanesOf(block), low.data(), high.data(), sure.data());
  for (std::size_t i = 0; i < block.count; ++i) {
    // One flag covers both bounds. If either is unsure, for example an exactly zero minus factor,
    // both are recomputed from the same scalar terms.
    if (sure[i] == 0) {
      const LossFactors factors = lossFactorsOf(scalarTerms(block, i));
      low[i] = factorToDbQuiet(factors.factorPlus);
      high[i] = factorToDbQuiet(factors.factorMinus);
    }
    minDb[i] = low[i];
    maxDb[i] = high[i];
  }
  return true;
#else
  (void)block, (void)minDb, (void)maxDb;
  return false;
#endif
}

bool meanByLanes(const BlockInputs& block, float* db) {
#if POLLOSS_HAVE_SLEEF
  if (!avx2LanesRun()) return false;
  std::array<float, kBlock> loss{};
  std::array<unsigned char, kBlock> sure{};
  lanes::meanLossDb(lanesOf(block), loss.data(), sure.data());
  for (std::size_t i = 0; i < block.count; ++i) {
    // A mean factor of exactly 1 is among the values the lanes leave unsure, so it takes the
    // scalar branch here.
    db[i] = sure[i] != 0 ? loss[i] : factorToDbQuiet(meanFactor(scalarTerms(block, i)));
  }
  return true;
#else
  (void)block, (void)db;
  return false;
#endif
}

// Here tiltDeg is already the block's own padded copy, indexed from 0 and not from the start of
// the caller's array. It must hold block.lanes readable values.
bool tiltByLanes(const BlockInputs& block, const float* tiltDeg, float* db) {
#if POLLOSS_HAVE_SLEEF
  if (!avx2LanesRun()) return false;
  std::array<float, kBlock> loss{};
  std::array<unsigned char, kBlock> sure{};
  lanes::lossAtTiltDb(lanesOf(block), tiltDeg, loss.data(), sure.data());
  for (std::size_t i = 0; i < block.count; ++i) {
    db[i] =
        sure[i] != 0 ? loss[i] : factorToDbQuiet(factorAtTilt(scalarTerms(block, i), tiltDeg[i]));
  }
  return true;
#else
  (void)block, (void)tiltDeg, (void)db;
  return false;
#endif
}

// relativeTiltOf of two tilts alone (it reads nothing else of a state).
float relativeTiltOfTilts(float xmitTiltDeg, float recrTiltDeg) {
  return relativeTiltOf({0, xmitTiltDeg, Hand::none}, {0, recrTiltDeg, Hand::none});
}

bool betweenTiltsByLanes(const BlockInputs& block, const float* xmitTiltDeg,
                         const float* recrTiltDeg, float* db) {
#if POLLOSS_HAVE_SLEEF
  if (!avx2LanesRun()) return false;
  std::array<float, kBlock> loss{};
  std::array<unsigned char, kBlock> sure{};
  lanes::lossBetweenTiltsDb(lanesOf(block), xmitTiltDeg, recrTiltDeg, loss.data(), sure.data());
  for (std::size_t i = 0; i < block.count; ++i) {
    // The lanes trust a tilt difference only below 360 degrees in size. Tilts of 400 and 10 differ
    // by 390, so that pair is reduced by relativeTiltOfTilts and computed here.
    db[i] = sure[i] != 0
                ? loss[i]
                : factorToDbQuiet(factorAtTilt(
                      scalarTerms(block, i), relativeTiltOfTilts(xmitTiltDeg[i], recrTiltDeg[i])));
  }
  return true;
#else
  (void)block, (void)xmitTiltDeg, (void)recrTiltDeg, (void)db;
  return false;
#endif
}

bool quantileByLanes(const BlockInputs& block, const float* q, float* db) {
#if POLLOSS_HAVE_SLEEF
  if (!avx2LanesRun()) return false;
  std::array<float, kBlock> loss{};
  std::array<unsigned char, kBlock> sure{};
  lanes::lossQuantileDb(lanesOf(block), q, loss.data(), sure.data());
  for (std::size_t i = 0; i < block.count; ++i) {
    // A q outside [0, 1] is never sure. For 1.5 the scalar quantileFactor returns NaN, and
    // factorToDbQuiet keeps it NaN.
    db[i] = sure[i] != 0 ? loss[i] : factorToDbQuiet(quantileFactor(scalarTerms(block, i), q[i]));
  }
  return true;
#else
  (void)block, (void)q, (void)db;
  return false;
#endif
}

// Unlike the loss functions, this one yields a probability, so no dB conversion follows on either
// branch. Levels beyond 600 dB in size, such as -700, are left to the scalar function.
bool probabilityByLanes(const BlockInputs& block, const float* levelDb, float* probability) {
#if POLLOSS_HAVE_SLEEF
  if (!avx2LanesRun()) return false;
  std::array<float, kBlock> chance{};
  std::array<unsigned char, kBlock> sure{};
  lanes::probabilityWorse(lanesOf(block), levelDb, chance.data(), sure.data());
  for (std::size_t i = 0; i < block.count; ++i) {
    probability[i] =
        sure[i] != 0 ? chance[i] : probabilityWorseThanDb(scalarTerms(block, i), levelDb[i]);
  }
  return true;
#else
  (void)block, (void)levelDb, (void)probability;
  return false;
#endif
}

// A block's fourth operand (a tilt, q or level), read before any output is
// written and padded to whole lanes with zeros.
void readFourth(const float* values, std::size_t start, const BlockInputs& block,
                std::array<float, kBlock>& into) {
  std::copy_n(values + start, block.count, into.begin());
  // The fill runs to the end of the array, beyond block.lanes, which also clears what a previous,
  // longer block left there.
  std::fill(into.begin() + static_cast<std::ptrdiff_t>(block.count), into.end(), 0.0f);
}

bool termsByLanes(const BlockInputs& block, PolarizationTerms* terms) {
#if POLLOSS_HAVE_SLEEF
  if (!avx2LanesRun()) return false;
  std::array<float, kBlock> rhoXmit{};
  std::array<float, kBlock> rhoRecr{};
  std::array<float, kBlock> norm{};
  std::array<unsigned char, kBlock> sure{};
  lanes::termsOf(lanesOf(block), rhoXmit.data(), rhoRecr.data(), norm.data(), sure.data());
  for (std::size_t i = 0; i < block.count; ++i) {
    // A pair whose rho becomes infinite is unsure, so the physical limit is applied in
    // scalarTerms. Two 0 dB antennas of opposite senses get {0, 0, +inf} this way.
    terms[i] =
        sure[i] != 0 ? PolarizationTerms{rhoXmit[i], rhoRecr[i], norm[i]} : scalarTerms(block, i);
  }
  return true;
#else
  (void)block, (void)terms;
  return false;
#endif
}

}  // namespace

void limitTermsOfPairs(const PairArrays& pairs, PolarizationTerms* terms) {
  BlockInputs block;
  // With n = 0 the loop body never runs and no pointer is read or written.
  for (std::size_t start = 0; start < pairs.n; start += kBlock) {
    readBlock(pairs, start, block);
    if (!termsByLanes(block, terms + start)) termsOfBlock(block, terms + start);
  }
}

// An output may be an input array because a block writes only its own index range, after that
// range has been copied. Later blocks therefore still find their inputs unchanged.
void lossBoundsDbOfPairs(const PairArrays& pairs, float* minDb, float* maxDb) {
  BlockInputs block;
  std::array<PolarizationTerms, kBlock> terms{};
  for (std::size_t start = 0; start < pairs.n; start += kBlock) {
    readBlock(pairs, start, block);
    if (boundsByLanes(block, minDb + start, maxDb + start)) continue;
    termsOfBlock(block, terms.data());
    for (std::size_t i = 0; i < block.count; ++i) {
      const LossFactors factors = lossFactorsOf(terms[i]);
      // The output arrays serve as scratch space for the linear factors until the two calls below
      // turn them into dB in place. Leaving out either call would return raw factors such as
      // 0.1104092 in place of -9.569945.
      minDb[start + i] = factors.factorPlus;
      maxDb[start + i] = factors.factorMinus;
    }
    factorsToDbQuiet(minDb + start, minDb + start, block.count);
    factorsToDbQuiet(maxDb + start, maxDb + start, block.count);
  }
}

void meanLossDbOfPairs(const PairArrays& pairs, float* db) {
  BlockInputs block;
  std::array<PolarizationTerms, kBlock> terms{};
  for (std::size_t start = 0; start < pairs.n; start += kBlock) {
    readBlock(pairs, start, block);
    if (meanByLanes(block, db + start)) continue;
    termsOfBlock(block, terms.data());
    // Zero and NaN factors need no test here, since the quiet conversion gives them -infinity and
    // NaN.
    for (std::size_t i = 0; i < block.count; ++i) db[start + i] = meanFactor(terms[i]);
    factorsToDbQuiet(db + start, db + start, block.count);
  }
}

void lossAtTiltDbOfPairs(const PairArrays& pairs, const float* tiltDeg, float* db) {
  BlockInputs block;
  std::array<PolarizationTerms, kBlock> terms{};
  std::array<float, kBlock> tilt{};
  for (std::size_t start = 0; start < pairs.n; start += kBlock) {
    readBlock(pairs, start, block);
    readFourth(tiltDeg, start, block, tilt);
    if (tiltByLanes(block, tilt.data(), db + start)) continue;
    termsOfBlock(block, terms.data());
    // The tilts come from the local copy: when db is the tiltDeg array itself, this call
    // overwrites the caller's tilts as it goes.
    factorsAtTilt(terms.data(), tilt.data(), db + start, block.count);
    factorsToDbQuiet(db + start, db + start, block.count);
  }
}

void lossBetweenTiltsDbOfPairs(const PairArrays& pairs, const float* xmitTiltDeg,
                               const float* recrTiltDeg, float* db) {
  BlockInputs block;
  std::array<PolarizationTerms, kBlock> terms{};
  std::array<float, kBlock> xmitTilt{};
  std::array<float, kBlock> recrTilt{};
  for (std::size_t start = 0; start < pairs.n; start += kBlock) {
    readBlock(pairs, start, block);
    readFourth(xmitTiltDeg, start, block, xmitTilt);
    // Both tilt arrays are copied before either route writes db, since db may be either one of
    // them.
    readFourth(recrTiltDeg, start, block, recrTilt);
    if (betweenTiltsByLanes(block, xmitTilt.data(), recrTilt.data(), db + start)) continue;
    termsOfBlock(block, terms.data());
    for (std::size_t i = 0; i < block.count; ++i) {
      db[start + i] = factorAtTilt(terms[i], relativeTiltOfTilts(xmitTilt[i], recrTilt[i]));
    }
    factorsToDbQuiet(db + start, db + start, block.count);
  }
}

void lossQuantileDbOfPairs(const PairArrays& pairs, const float* q, float* db) {
  BlockInputs block;
  std::array<PolarizationTerms, kBlock> terms{};
  std::array<float, kBlock> chance{};
  for (std::size_t start = 0; start < pairs.n; start += kBlock) {
    readBlock(pairs, start, block);
    readFourth(q, start, block, chance);
    if (quantileByLanes(block, chance.data(), db + start)) continue;
    termsOfBlock(block, terms.data());
    for (std::size_t i = 0; i < block.count; ++i) {
      // A q of exactly 0.5 takes quantileFactor's shortcut to the mean factor, so the result
      // agrees bit for bit with meanLossDbOfPairs for the same pair.
      db[start + i] = quantileFactor(terms[i], chance[i]);
    }
    factorsToDbQuiet(db + start, db + start, block.count);
  }
}

void probabilityWorseOfPairs(const PairArrays& pairs, const float* levelDb, float* probability) {
  BlockInputs block;
  std::array<PolarizationTerms, kBlock> terms{};
  std::array<float, kBlock> level{};
  for (std::size_t start = 0; start < pairs.n; start += kBlock) {
    readBlock(pairs, start, block);
    readFourth(levelDb, start, block, level);
    if (probabilityByLanes(block, level.data(), probability + start)) continue;
    termsOfBlock(block, terms.data());
    for (std::size_t i = 0; i < block.count; ++i) {
      // The level stays in dB, because probabilityWorseThanDb compares it with the bounds' dB
      // values before it forms a power of ten. The returned probability is final and is stored as
      // it is.
      probability[start + i] = probabilityWorseThanDb(terms[i], level[i]);
    }
  }
}

}  // namespace polloss
