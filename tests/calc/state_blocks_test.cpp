// The losses between many pairs of states against factorBetween, one pair at
// a time: the faults, linear states with any hand, relative tilts on and
// past the folds, and random states in counts that end inside a block.
#include "calc/state_blocks.h"

#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "calc/loss_model.h"

namespace {

using polloss::Hand;
using polloss::PolarizationState;
using testsupport::bitsOf;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Splits the pairs into six parallel arrays, gets all n losses from one call, then recomputes each
// pair alone through factorBetween and factorToDbQuiet. The count comes from xmit, so recr must
// hold at least as many states.
void expectStateLosses(const std::vector<PolarizationState>& xmit,
                       const std::vector<PolarizationState>& recr) {
  const std::size_t n = xmit.size();
  std::vector<float> xDb(n);
  std::vector<float> xTilt(n);
  std::vector<float> rDb(n);
  std::vector<float> rTilt(n);
  std::vector<Hand> xHand(n);
  std::vector<Hand> rHand(n);
  for (std::size_t i = 0; i < n; ++i) {
    xDb[i] = xmit[i].axialRatioDb;
    xTilt[i] = xmit[i].tiltDeg;
    xHand[i] = xmit[i].hand;
    rDb[i] = recr[i].axialRatioDb;
    rTilt[i] = recr[i].tiltDeg;
    rHand[i] = recr[i].hand;
  }
  std::vector<float> db(n);
  polloss::stateLossDbOfStates(
      {xDb.data(), xTilt.data(), xHand.data(), rDb.data(), rTilt.data(), rHand.data(), n},
      db.data());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as bits because a NaN loss would fail == even against itself, while -0 would pass
    // for +0. A mismatch ends this helper at the first bad pair, but not the test that called it.
    ASSERT_EQ(bitsOf(db[i]),
              bitsOf(polloss::factorToDbQuiet(polloss::factorBetween(xmit[i], recr[i]))))
        << i << ": {" << xDb[i] << ", " << xTilt[i] << "}, {" << rDb[i] << ", " << rTilt[i] << "}";
  }
}

TEST(StateBlocks, FaultsLimitsAndFolds) {
  const PolarizationState states[] = {
      {3, 10, Hand::right},        {3, 10, Hand::left},         {0, 0, Hand::right},
      {0, 80, Hand::left},         {kInf, 45, Hand::none},      {kInf, 0, Hand::left},
      {800, 90, Hand::right},      {-1, 0, Hand::right},        {kNaN, 0, Hand::right},
      {3, kInf, Hand::right},      {3, kNaN, Hand::left},       {3, 0, Hand::none},
      {9.542425f, 0, Hand::right}, {9.542425f, 90, Hand::left}, {40, 1e30f, Hand::right},
      {40, -180, Hand::left},      {5, 359.5f, Hand::right},    {-0.0f, -0.0f, Hand::left},
      {10, 180, Hand::right},      {10, -90, Hand::right}};
  std::vector<PolarizationState> xmit;
  std::vector<PolarizationState> recr;
  // Pairs each of the 20 states with all 20, itself included, so the 400 pairs put every odd value
  // at both ends. Tilts of 359.5 and -180 differ by 539.5 degrees, well past one turn.
  for (const auto& x : states) {
    for (const auto& r : states) {
      xmit.push_back(x);
      recr.push_back(r);
    }
  }
  expectStateLosses(xmit, recr);
}

TEST(StateBlocks, KnownLosses) {
  // Worked by hand: 10 dB is a squared axial ratio of 10, so crossed tilts with equal hands give
  // 1/2 + (40 - 81) / (2 * 121) = 0.3306, or -4.807 dB. Linear states 45 degrees apart give cos^2
  // 45 = 1/2, or -3.0103 dB.
  std::vector<PolarizationState> xmit = {{10, 0, Hand::right}, {kInf, 45, Hand::none}};
  std::vector<PolarizationState> recr = {{10, 90, Hand::right}, {kInf, 0, Hand::none}};
  const Hand hands[] = {Hand::right, Hand::none};
  std::vector<float> db(2);
  const float xDb[] = {10, kInf};
  const float xTilt[] = {0, 45};
  const float rDb[] = {10, kInf};
  const float rTilt[] = {90, 0};
  polloss::stateLossDbOfStates({xDb, xTilt, hands, rDb, rTilt, hands, 2}, db.data());
  EXPECT_NEAR(db[0], -4.807254, 1e-5);
  EXPECT_NEAR(db[1], -3.0103, 1e-4);
  expectStateLosses(xmit, recr);
}

TEST(StateBlocks, RandomStatesInBlocksAndTails) {
  std::mt19937 random(1812);
  std::uniform_real_distribution<float> db(0, 40);
  std::uniform_real_distribution<float> angle(-400, 400);
  const Hand hands[] = {Hand::none, Hand::right, Hand::left};
  // All odd, so no count fills whole blocks of an even size. The generator runs on from one count
  // to the next, giving each fresh states.
  for (std::size_t n : {1u, 3u, 255u, 257u, 10007u}) {
    std::vector<PolarizationState> xmit;
    std::vector<PolarizationState> recr;
    for (std::size_t i = 0; i < n; ++i) {
      xmit.push_back({db(random), angle(random), hands[1 + random() % 2]});
      // Every fifth receiver is linear, with any hand; the others may pair Hand::none with a
      // finite ratio, which the transmitters never do.
      recr.push_back({i % 5 == 0 ? kInf : db(random), angle(random), hands[random() % 3]});
    }
    expectStateLosses(xmit, recr);
  }
}

}  // namespace
