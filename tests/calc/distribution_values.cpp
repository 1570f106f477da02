// Prints the model's quantiles and probabilities over a random orientation,
// with the terms they come from, as hexadecimal floats, for
// distribution_mpmath_check.py to compare with the closed form computed in
// high precision. One record per line:
//   terms RHO_XMIT RHO_RECR NORM_PRODUCT LO HI LO_DB HI_DB MEAN MEDIAN
//   quantile Q FACTOR
//   below FACTOR_LEVEL PROBABILITY
//   worse LEVEL_DB PROBABILITY
#include <cstdio>
#include <limits>
#include <random>

#include "calc/loss_model.h"
#include "calc/orientation_distribution.h"
#include "calc/physical_limits.h"

namespace {

using polloss::PolarizationTerms;
using polloss::SenseCode;

constexpr SenseCode kRI = 0x4952;
constexpr SenseCode kLE = 0x454C;
constexpr float kInf = std::numeric_limits<float>::infinity();

void printFloat(float value) { std::printf(" %a", static_cast<double>(value)); }

void printPair(float xmitDb, float recrDb, SenseCode senseRecr) {
  const PolarizationTerms terms = polloss::limitTermsOf(xmitDb, recrDb, kRI, senseRecr);
  const polloss::LossFactors bounds = polloss::lossFactorsOf(terms);
  const float lo = bounds.factorPlus < bounds.factorMinus ? bounds.factorPlus : bounds.factorMinus;
  const float hi = bounds.factorPlus < bounds.factorMinus ? bounds.factorMinus : bounds.factorPlus;
  const float loDb = polloss::factorToDbQuiet(lo);
  const float hiDb = polloss::factorToDbQuiet(hi);
  std::printf("terms");
  for (float value : {terms.rhoXmit, terms.rhoRecr, terms.normProduct, lo, hi, loDb, hiDb,
                      polloss::meanFactor(terms), polloss::medianFactor(terms)}) {
    printFloat(value);
  }
  std::printf("\n");

  const float qs[] = {0,    1e-6f, 1e-3f, 0.01f, 0.1f,   0.25f,        1.0f / 3,
                      0.5f, 0.75f, 0.9f,  0.99f, 0.999f, 1 - 0x1p-20f, 1};
  for (float q : qs) {
    std::printf("quantile");
    printFloat(q);
    printFloat(polloss::quantileFactor(terms, q));
    std::printf("\n");
  }
  // Levels across the range in factor and in dB, the bounds and beyond.
  for (int k = -1; k <= 17; ++k) {
    const float share = static_cast<float>(k) / 16;
    const float factor = lo + (hi - lo) * share;
    const float levelDb = loDb == -kInf ? hiDb - 100 * (1 - share) : loDb + (hiDb - loDb) * share;
    std::printf("below");
    printFloat(factor);
    printFloat(polloss::probabilityBelowFactor(terms, factor));
    std::printf("\nworse");
    printFloat(levelDb);
    printFloat(polloss::probabilityWorseThanDb(terms, levelDb));
    std::printf("\n");
  }
}

}  // namespace

int main() {
  struct Pair {
    float xmitDb;
    float recrDb;
    SenseCode senseRecr;
  };
  const Pair pairs[] = {
      {3, 3, kRI},           {3, 3, kLE},       {40, 40, kLE},
      {1, 2, kLE},           {10, 3, kRI},      {10, 10, kRI},
      {10, 10, kLE},         {-3, 6, kRI},      {-3, 6, kLE},
      {0, 6, kLE},           {kInf, kInf, kRI}, {kInf, 3, kLE},
      {0, 0, kLE},           {0, -3, kLE},      {9.542425f, 9.542425f, kLE},
      {0.001f, 0.001f, kLE}, {60, 0.5f, kRI},
  };
  for (const Pair& pair : pairs) printPair(pair.xmitDb, pair.recrDb, pair.senseRecr);
  std::mt19937_64 random(77);
  std::uniform_real_distribution<float> ratio(0, 40);
  for (int i = 0; i < 200; ++i) {
    const float xmit = ratio(random);
    const float recr = ratio(random);
    printPair(xmit, recr, (i & 1) != 0 ? kRI : kLE);
  }
  return 0;
}
