// The library's polarization states, vectors, null flag and distribution:
// the issue's test vectors to the digits given, every result bit for bit the
// model layer's (calc/), the statuses of every fault, and NULL outputs.
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "calc/loss_model.h"
#include "calc/orientation_distribution.h"
#include "calc/physical_limits.h"
#include "calc/polarization_state.h"
#include "calc/polarization_vectors.h"
#include "polloss/polloss.h"

namespace {

using testsupport::bitsOf;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The two hand codes the model's pair terms take. Tests with a same flag pass kRI first, then kRI
// again for equal hands or kLE for opposite ones.
constexpr polloss::SenseCode kRI = 0x4952;
constexpr polloss::SenseCode kLE = 0x454C;
constexpr polloss_hand kR = POLLOSS_HAND_RIGHT;
constexpr polloss_hand kL = POLLOSS_HAND_LEFT;
constexpr polloss_hand kNone = POLLOSS_HAND_NONE;

// %.7g rounds to seven digits and drops trailing zeros, so 3.010299957 appears as 3.0103 and
// infinity as inf. Widening the float to double is exact, so the text shows the float's own value.
std::string sevenDigits(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

// An enum value that names nothing, as a C caller may pass one.
volatile int outOfRange = 7;
// The volatile variable is read at run time, so the compiler cannot fold the cast or reason from a
// value it knows to lie outside the enum.
polloss_hand noHand() { return static_cast<polloss_hand>(outOfRange); }
polloss_handedness noHandedness() { return static_cast<polloss_handedness>(outOfRange); }

polloss::Hand handOf(polloss_hand hand) {
  if (hand == kR) return polloss::Hand::right;
  if (hand == kL) return polloss::Hand::left;
  return polloss::Hand::none;
}

// Carries the C state's fields over unchanged, so both sides of a comparison start from the same
// input.
polloss::PolarizationState modelOf(const polloss_state& state) {
  return {state.axial_ratio_db, state.tilt_deg, handOf(state.hand)};
}

// The issue's vectors: the loss to the digits it gives, as the C API prints
// it (seven digits of the float), and the bits of the model layer.
struct IssueVector {
  polloss_state xmit;
  polloss_state recr;
  double exactLossDb;  // positive dB of loss, as the issue writes it
  // The sign is opposite to exactLossDb: the library gives a loss as negative dB, the table's
  // exact value is positive.
  const char* printed;
};

// Linear pairs follow cos^2 of the tilt between them: 45 degrees gives 0.5 or 3.0103 dB, 60 gives
// 0.25 or 6.0206 dB. Against a 3 dB antenna, a linear one at 0 and at 90 degrees differs by
// exactly those 3 dB. Swapping both hands of the 10 dB pair changes nothing.
const IssueVector kIssueVectors[] = {
    {{kInf, 45, kNone}, {kInf, 0, kNone}, 3.010299957, "-3.0103"},
    {{kInf, 60, kNone}, {kInf, 0, kNone}, 6.020599913, "-6.0206"},
    {{kInf, 89, kNone}, {kInf, 0, kNone}, 35.16289363, "-35.1629"},
    {{10, 0, kR}, {10, 90, kR}, 4.80725379, "-4.807254"},
    {{10, 0, kL}, {10, 90, kL}, 4.80725379, "-4.807254"},
    {{10, 0, kR}, {10, 0, kL}, 1.743003514, "-1.743003"},
    {{kInf, 0, kNone}, {3, 0, kR}, 1.764348624, "-1.764349"},
    {{kInf, 45, kNone}, {3, 0, kL}, 3.010299957, "-3.0103"},
    {{kInf, 90, kNone}, {3, 0, kR}, 4.764348624, "-4.764349"},
    {{3, 0, kL}, {kInf, 90, kR}, 4.764348624, "-4.764349"},  // a linear hand is ignored
};

TEST(CApiStates, IssueVectorsToTheirDigitsAndTheModelsBits) {
  for (const IssueVector& v : kIssueVectors) {
    SCOPED_TRACE(v.printed);
    // A loss is at most 0 dB, so a starting value of 1 cannot pass for a result that was not
    // written.
    float loss = 1;
    float factor = 1;
    ASSERT_EQ(polloss_state_loss(v.xmit, v.recr, &loss), POLLOSS_OK);
    ASSERT_EQ(polloss_state_factor(v.xmit, v.recr, &factor), POLLOSS_OK);
    const float model = polloss::factorBetween(modelOf(v.xmit), modelOf(v.recr));
    EXPECT_EQ(bitsOf(factor), bitsOf(model));
    // The expected loss is the dB of the model's factor, so the two C calls must agree with one
    // computation and not merely with each other.
    EXPECT_EQ(bitsOf(loss), bitsOf(polloss::factorToDbQuiet(model)));
    EXPECT_EQ(sevenDigits(loss), v.printed);
    // Within the float model's own error: a few roundings of 2^-24.
    EXPECT_NEAR(-loss, v.exactLossDb, 1e-6 * v.exactLossDb + 2e-6);
  }
}

TEST(CApiStates, JonesVectorAt45AgainstHorizontal) {
  const double root = std::sqrt(0.5);
  polloss_state diagonal{};
  polloss_state horizontal{};
  // The members run x real, x imaginary, y real, y imaginary. Two equal parts in phase give a
  // linear wave at 45 degrees, and x alone gives a horizontal one.
  ASSERT_EQ(polloss_state_of_jones({root, 0, root, 0}, POLLOSS_IEEE, &diagonal), POLLOSS_OK);
  ASSERT_EQ(polloss_state_of_jones({1, 0, 0, 0}, POLLOSS_IEEE, &horizontal), POLLOSS_OK);
  EXPECT_EQ(diagonal.axial_ratio_db, kInf);
  EXPECT_EQ(diagonal.hand, kNone);
  // The tilt comes out of an arctangent and gets a tolerance; the horizontal vector has no y part,
  // so its tilt must be exactly 0.
  EXPECT_NEAR(diagonal.tilt_deg, 45, 1e-5);
  EXPECT_EQ(horizontal.axial_ratio_db, kInf);
  EXPECT_EQ(horizontal.tilt_deg, 0);
  float loss = 0;
  ASSERT_EQ(polloss_state_loss(diagonal, horizontal, &loss), POLLOSS_OK);
  EXPECT_EQ(sevenDigits(loss), "-3.0103");
  EXPECT_NEAR(-loss, 3.010299957, 1e-5);
}

// Random states of every kind: each call gives the model layer's bits.
TEST(CApiStates, EveryStateCallIsTheModelLayersOwn) {
  // The fixed seed repeats the same states from run to run with a given standard library, so the
  // index in a failure message is enough to find the case again.
  std::mt19937 random(424242);
  std::uniform_real_distribution<float> ratio(0.0f, 30.0f);
  std::uniform_real_distribution<float> tilt(-400.0f, 400.0f);
  // The two low bits of kind choose the shape: 0 linear, 1 circular, 2 and 3 elliptical. An odd
  // kind takes the right hand, an even one the left, except that the linear state has none.
  auto anyState = [&](int kind) {
    const polloss_hand hand = (kind & 1) != 0 ? kR : kL;
    switch (kind % 4) {
      case 0:
        return polloss_state{kInf, tilt(random), kNone};
      case 1:
        return polloss_state{0, tilt(random), hand};
      default:
        // Braced initialisers are evaluated from left to right, so the ratio is drawn before the
        // tilt and the sequence of states stays fixed.
        return polloss_state{ratio(random), tilt(random), hand};
    }
  };
  for (int i = 0; i < 20000; ++i) {
    const polloss_state xmit = anyState(i);
    // The receiver's kind changes once in four steps while the transmitter's changes at each step,
    // so the first 16 rounds already pair the four kinds in their 16 ways.
    const polloss_state recr = anyState(i / 4 + (i >> 5));
    const polloss::PolarizationState x = modelOf(xmit);
    const polloss::PolarizationState r = modelOf(recr);
    const float model = polloss::factorBetween(x, r);
    float factor = 1;
    float loss = 1;
    // -1 is neither of the flag's two values, so a call that writes nothing fails the comparison
    // below.
    int isNull = -1;
    const polloss_status expected = model == 0 ? POLLOSS_ZERO_FACTOR : POLLOSS_OK;
    // ASSERT stops at the first mismatch, which keeps one broken rule from printing thousands of
    // failures.
    ASSERT_EQ(polloss_state_factor(xmit, recr, &factor), expected) << i;
    ASSERT_EQ(polloss_state_loss(xmit, recr, &loss), expected) << i;
    ASSERT_EQ(polloss_state_null(xmit, recr, &isNull), expected) << i;
    ASSERT_EQ(bitsOf(factor), bitsOf(model)) << i;
    ASSERT_EQ(bitsOf(loss), bitsOf(polloss::factorToDbQuiet(model))) << i;
    ASSERT_EQ(isNull, polloss::isCrossPolarNullBetween(x, r) ? 1 : 0) << i;
  }
}

// The pair calls and the state calls agree wherever the relative tilt is a
// float: one model, not two formulas.
TEST(CApiStates, StatesAgreeWithThePairCallsAtTheirTilt) {
  const float ratios[] = {0.5f, 3, 10, 40, kInf};
  const float tilts[] = {0, 15, 45, 60, 90, 135, -30};
  for (float x : ratios) {
    for (float r : ratios) {
      // The pair calls know just whether the hands are equal, so the flag is turned into two
      // hands: 1 gives right and right, 0 right and left.
      for (int same : {1, 0}) {
        for (float t : tilts) {
          const polloss_state xmit{x, t, kR};
          // With the receiver at tilt 0 the relative tilt is t itself and needs no rounding, which
          // is what makes equal bits a fair demand.
          const polloss_state recr{r, 0, same != 0 ? kR : kL};
          // The two outputs start at different values, so they cannot agree by both being left
          // unwritten.
          float byState = 1;
          float byPair = 2;
          const polloss_status stateStatus = polloss_state_loss(xmit, recr, &byState);
          EXPECT_EQ(polloss_loss_at_tilt(x, r, same, t, &byPair), stateStatus);
          EXPECT_EQ(bitsOf(byState), bitsOf(byPair)) << x << " / " << r << " at " << t;
        }
      }
    }
  }
}

// Facing each other, two data-sheet tilts add.
TEST(CApiStates, ReceiverDataSheetTiltsMapIntoTheLinkFrame) {
  // A data sheet gives the tilt as seen from its own antenna. The receiver faces the transmitter,
  // so its tilt changes sign when it is seen in the link's frame.
  struct Case {
    float xmitTilt;
    float recrDataSheetTilt;
    polloss_status status;
    const char* loss;
    int isNull;
  };
  // Two antennas at +45 on their sheets become +45 and -45 in the link, 90 degrees apart, hence
  // the null; +45 and -45 become equal. For 30 and 0 the factor is 0.75, or -1.249387 dB.
  const Case cases[] = {
      {45, 45, POLLOSS_ZERO_FACTOR, "-inf", 1},  // both at +45 on their sheets: crossed
      {45, -45, POLLOSS_OK, "0", 0},             // aligned
      {30, 0, POLLOSS_OK, "-1.249387", 0},       // cos^2 30
      {0, 60, POLLOSS_OK, "-6.0206", 0},
  };
  for (const Case& c : cases) {
    polloss_state recr{};
    ASSERT_EQ(polloss_receiver_in_link_frame({kInf, c.recrDataSheetTilt, kNone}, &recr),
              POLLOSS_OK);
    EXPECT_EQ(recr.tilt_deg, -c.recrDataSheetTilt);
    float loss = 1;
    int isNull = -1;
    EXPECT_EQ(polloss_state_loss({kInf, c.xmitTilt, kNone}, recr, &loss), c.status);
    // Comparing text also settles the sign of zero: a negative zero would print as -0 and not
    // match "0".
    EXPECT_EQ(sevenDigits(loss), c.loss);
    polloss_state_null({kInf, c.xmitTilt, kNone}, recr, &isNull);
    EXPECT_EQ(isNull, c.isNull);
  }
  // The hand and axial ratio stay; a fault is reported, the state still written.
  polloss_state link{};
  EXPECT_EQ(polloss_receiver_in_link_frame({3, 30, kR}, &link), POLLOSS_OK);
  EXPECT_EQ(link.axial_ratio_db, 3);
  EXPECT_EQ(link.tilt_deg, -30);
  EXPECT_EQ(link.hand, kR);
  EXPECT_EQ(polloss_receiver_in_link_frame({3, 30, kNone}, &link), POLLOSS_BAD_HAND);
  EXPECT_EQ(link.tilt_deg, -30);
}

// A state is judged by axial ratio, then tilt, then hand, and the transmitter wholly before the
// receiver. The three state calls must name the same fault.
TEST(CApiStates, FaultsAreNamedXmitFirstAndNaNIsWritten) {
  struct Case {
    polloss_state xmit;
    polloss_state recr;
    polloss_status status;
  };
  // In the last row the transmitter breaks its three members at once and the receiver has a fault
  // too, which fixes the order from both sides.
  const Case cases[] = {
      {{kNaN, 0, kR}, {3, 0, kR}, POLLOSS_BAD_AXIAL_RATIO},
      {{-1, 0, kR}, {3, 0, kR}, POLLOSS_BAD_AXIAL_RATIO},
      {{-kInf, 0, kNone}, {3, 0, kR}, POLLOSS_BAD_AXIAL_RATIO},
      {{3, kNaN, kR}, {3, 0, kR}, POLLOSS_BAD_TILT},
      {{3, kInf, kR}, {3, 0, kR}, POLLOSS_BAD_TILT},
      {{3, 0, kNone}, {3, 0, kR}, POLLOSS_BAD_HAND},
      {{3, 0, noHand()}, {3, 0, kR}, POLLOSS_BAD_HAND},
      {{3, 0, kR}, {3, -kInf, kL}, POLLOSS_BAD_TILT},
      {{3, 0, kR}, {0, 0, kNone}, POLLOSS_BAD_HAND},
      {{3, 0, kNone}, {kNaN, 0, kR}, POLLOSS_BAD_HAND},  // xmit's fault first
      {{kNaN, kNaN, kNone}, {-1, 0, kR}, POLLOSS_BAD_AXIAL_RATIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(polloss_status_text(c.status));
    float factor = 1;
    float loss = 1;
    int isNull = -1;
    EXPECT_EQ(polloss_state_factor(c.xmit, c.recr, &factor), c.status);
    EXPECT_EQ(polloss_state_loss(c.xmit, c.recr, &loss), c.status);
    EXPECT_EQ(polloss_state_null(c.xmit, c.recr, &isNull), c.status);
    // A fault replaces the starting 1 by NaN, so a caller who ignores the status cannot mistake
    // the output for a real loss.
    EXPECT_TRUE(std::isnan(factor));
    EXPECT_TRUE(std::isnan(loss));
    // An int has no NaN, so the flag falls back to 0 on a fault; the status alone tells this apart
    // from a true "no null".
    EXPECT_EQ(isNull, 0);
  }
  // A linear state needs no hand, and ignores a value that is no hand.
  EXPECT_EQ(polloss_state_fault({kInf, 0, kNone}), POLLOSS_OK);
  EXPECT_EQ(polloss_state_fault({kInf, 0, noHand()}), POLLOSS_OK);
  // A tilt of -1e30 degrees is finite and therefore accepted; the limit is finiteness and not a
  // range of angles.
  EXPECT_EQ(polloss_state_fault({0, -1e30f, kL}), POLLOSS_OK);
  EXPECT_EQ(polloss_state_fault({3, 0, kNone}), POLLOSS_BAD_HAND);
}

// Which vector is right-hand circular in each convention, and the sign of
// s3: the self-test table of the header.
TEST(CApiVectors, HandednessSelfTestTable) {
  // Two parts of size sqrt(1/2) give a wave of unit power. The value must be computed just this
  // way, because the vectors below are compared exactly.
  const double root = std::sqrt(0.5);
  struct Case {
    polloss_handedness convention;
    polloss_hand hand;
    polloss_jones jones;
  };
  // The two conventions mirror each other: (1, -j) is right-handed in IEEE and left-handed in
  // optics. Mixing them up flips the hand but leaves the axial ratio alone, so the error is easy
  // to miss.
  const Case cases[] = {
      {POLLOSS_IEEE, kR, {root, 0, 0, -root}},
      {POLLOSS_IEEE, kL, {root, 0, 0, root}},
      {POLLOSS_OPTICS, kR, {root, 0, 0, root}},
      {POLLOSS_OPTICS, kL, {root, 0, 0, -root}},
  };
  for (const Case& c : cases) {
    polloss_jones jones{};
    ASSERT_EQ(polloss_jones_of_state({0, 0, c.hand}, c.convention, &jones), POLLOSS_OK);
    EXPECT_EQ(jones.x_re, c.jones.x_re);
    EXPECT_EQ(jones.x_im, c.jones.x_im);
    EXPECT_EQ(jones.y_re, c.jones.y_re);
    EXPECT_EQ(jones.y_im, c.jones.y_im);
    polloss_state state{};
    // The way back uses the same convention as the way out; with the other one the hand would come
    // out reversed.
    ASSERT_EQ(polloss_state_of_jones(c.jones, c.convention, &state), POLLOSS_OK);
    EXPECT_EQ(state.axial_ratio_db, 0);
    EXPECT_EQ(state.hand, c.hand);
    polloss_stokes stokes{};
    ASSERT_EQ(polloss_stokes_of_state({0, 0, c.hand}, &stokes), POLLOSS_OK);
    EXPECT_EQ(stokes.s3, c.hand == kR ? 1 : -1);  // s3 > 0 is right in both
    ASSERT_EQ(polloss_stokes_of_jones(c.jones, c.convention, &stokes), POLLOSS_OK);
    // Multiplying by the hand's sign makes the expected value +1 in both cases. A bound is used
    // because squaring the rounded sqrt(1/2) need not give exactly one half.
    EXPECT_GT(stokes.s3 * (c.hand == kR ? 1 : -1), 0.99);
  }
  // One wave, (1, -j): s3 of opposite signs in the two conventions, and its
  // power as s0 (not normalised).
  polloss_stokes stokes{};
  // s0 is the sum of the squared parts, 1 + 1 = 2. The wave is fully circular, so s3 has the same
  // size, and the convention decides its sign.
  ASSERT_EQ(polloss_stokes_of_jones({1, 0, 0, -1}, POLLOSS_IEEE, &stokes), POLLOSS_OK);
  EXPECT_EQ(stokes.s0, 2);
  EXPECT_EQ(stokes.s3, 2);
  ASSERT_EQ(polloss_stokes_of_jones({1, 0, 0, -1}, POLLOSS_OPTICS, &stokes), POLLOSS_OK);
  EXPECT_EQ(stokes.s3, -2);
  ASSERT_EQ(polloss_stokes_of_jones({3, 0, 0, 0}, POLLOSS_IEEE, &stokes), POLLOSS_OK);
  // An amplitude of 3 gives a power of 9, and a purely horizontal wave puts the whole of it into
  // s1.
  EXPECT_EQ(stokes.s0, 9);
  EXPECT_EQ(stokes.s1, 9);
}

// Every conversion is the model layer's, bit for bit, in both conventions,
// and a state survives the trip through its vectors.
TEST(CApiVectors, ConversionsAreTheModelLayersAndRoundTrip) {
  std::mt19937 random(77);
  std::uniform_real_distribution<float> ratio(0.0f, 40.0f);
  // Staying within 89 degrees keeps clear of the wrap: +90 and -90 are the same axis, and a tilt
  // that came back with the other sign would break the nearness check at the end of the loop.
  std::uniform_real_distribution<float> tilt(-89.0f, 89.0f);
  for (int i = 0; i < 3000; ++i) {
    // One state in seven is linear, with no hand; the rest alternate between right and left by the
    // parity of i.
    const polloss_state state{i % 7 == 0 ? kInf : ratio(random), tilt(random),
                              i % 7 == 0     ? kNone
                              : (i & 1) != 0 ? kR
                                             : kL};
    const polloss::PolarizationState model = modelOf(state);
    for (polloss_handedness convention : {POLLOSS_IEEE, POLLOSS_OPTICS}) {
      const polloss::Handedness handedness =
          convention == POLLOSS_IEEE ? polloss::Handedness::ieee : polloss::Handedness::optics;
      polloss_jones jones{};
      ASSERT_EQ(polloss_jones_of_state(state, convention, &jones), POLLOSS_OK);
      const polloss::JonesVector expected = polloss::jonesOf(model, handedness);
      // The parts are doubles compared by value: equal numbers are required, but 0 and -0 count as
      // the same, unlike in the bitsOf checks below.
      ASSERT_EQ(jones.x_re, expected.x.real());
      ASSERT_EQ(jones.x_im, expected.x.imag());
      ASSERT_EQ(jones.y_re, expected.y.real());
      ASSERT_EQ(jones.y_im, expected.y.imag());
      polloss_state back{};
      ASSERT_EQ(polloss_state_of_jones(jones, convention, &back), POLLOSS_OK);
      const polloss::StateOfVector modelBack = polloss::stateOfJones(expected, handedness);
      ASSERT_EQ(bitsOf(back.axial_ratio_db), bitsOf(modelBack.state.axialRatioDb));
      ASSERT_EQ(bitsOf(back.tilt_deg), bitsOf(modelBack.state.tiltDeg));
      // The hand is compared with the input itself and not with the model's answer, so both trips
      // have to keep it, also for the linear states that carry none.
      ASSERT_EQ(back.hand, state.hand);
      // The same state: the loss between them is none (to rounding).
      float loss = -1;
      // The status is left aside; a loss close to 0 dB is the proof, and the starting value of -1
      // would fail it.
      polloss_state_loss(state, back, &loss);
      ASSERT_GT(loss, -1e-4f) << i;
    }
    polloss_stokes stokes{};
    ASSERT_EQ(polloss_stokes_of_state(state, &stokes), POLLOSS_OK);
    const polloss::StokesVector expected = polloss::stokesOf(model);
    ASSERT_EQ(stokes.s1, expected.s1);
    ASSERT_EQ(stokes.s3, expected.s3);
    EXPECT_EQ(stokes.s0, 1);
    polloss_state back{};
    ASSERT_EQ(polloss_state_of_stokes(stokes, &back), POLLOSS_OK);
    ASSERT_EQ(back.hand, state.hand);
    // Any scale, and partial polarization: the polarized part's state.
    polloss_state scaled{};
    // Starting from s0 = 1, the total power becomes 9 and the polarized part 4, a wave 4/9
    // polarized. Shape, tilt and hand depend on the ratios of s1, s2 and s3, so the state must not
    // change.
    ASSERT_EQ(polloss_state_of_stokes(
                  {8 * stokes.s0 + 1, 4 * stokes.s1, 4 * stokes.s2, 4 * stokes.s3}, &scaled),
              POLLOSS_OK);
    EXPECT_EQ(scaled.hand, state.hand);
    EXPECT_NEAR(scaled.tilt_deg, back.tilt_deg, 1e-3);
  }
}

TEST(CApiVectors, VectorFaultsAndBadConventions) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct JonesCase {
    polloss_jones jones;
    polloss_status status;
  };
  // Squaring 1e300 would overflow a double to infinity, so the last row passes only if the vector
  // is scaled before its power is formed. The zero vector is finite but has no direction, hence
  // its own status.
  const JonesCase jonesCases[] = {
      {{0, 0, 0, 0}, POLLOSS_NO_POLARIZATION},
      {{nan, 0, 1, 0}, POLLOSS_NOT_FINITE},
      {{1, 0, 0, inf}, POLLOSS_NOT_FINITE},
      {{1e300, 0, 0, -1e300}, POLLOSS_OK},  // scaled, not overflowed
  };
  for (const JonesCase& c : jonesCases) {
    // The state starts with odd values, so the zeros checked below prove that a refused vector
    // resets it to 0, 0 and no hand, where a faulty scalar gives NaN.
    polloss_state state{7, 7, kR};
    EXPECT_EQ(polloss_state_of_jones(c.jones, POLLOSS_IEEE, &state), c.status);
    if (c.status != POLLOSS_OK) {
      EXPECT_EQ(state.axial_ratio_db, 0);
      EXPECT_EQ(state.tilt_deg, 0);
      EXPECT_EQ(state.hand, kNone);
    } else {
      EXPECT_EQ(state.hand, kR);
    }
  }
  struct StokesCase {
    polloss_stokes stokes;
    polloss_status status;
  };
  // The polarized part cannot exceed the total power: (1, 0, 0, 2) claims 2 out of 1. (10, 0, 0,
  // -5) is half polarized and valid, while a zero polarized part leaves no state to report.
  const StokesCase stokesCases[] = {
      {{1, 0, 0, 2}, POLLOSS_OVER_POLARIZED}, {{1, 0, 0, 0}, POLLOSS_NO_POLARIZATION},
      {{1, nan, 0, 0}, POLLOSS_NOT_FINITE},   {{inf, 1, 0, 0}, POLLOSS_NOT_FINITE},
      {{10, 0, 0, -5}, POLLOSS_OK},
  };
  for (const StokesCase& c : stokesCases) {
    polloss_state state{7, 7, kR};
    EXPECT_EQ(polloss_state_of_stokes(c.stokes, &state), c.status);
  }
  polloss_state state{};
  EXPECT_EQ(polloss_state_of_stokes({10, 0, 0, -5}, &state), POLLOSS_OK);
  // A negative s3 means the left hand. No convention is passed, because Stokes parameters have the
  // sign of s3 fixed already.
  EXPECT_EQ(state.hand, kL);
  // The polarized part lies wholly in s3, so the state is circular although the wave as a whole is
  // just half polarized.
  EXPECT_EQ(state.axial_ratio_db, 0);

  const polloss_handedness bad = noHandedness();
  polloss_jones jones{};
  polloss_stokes stokes{};
  // The state and vectors are valid in these three calls, so the convention is the single thing
  // left to refuse.
  EXPECT_EQ(polloss_jones_of_state({0, 0, kR}, bad, &jones), POLLOSS_BAD_HANDEDNESS);
  EXPECT_EQ(polloss_stokes_of_jones({1, 0, 0, 1}, bad, &stokes), POLLOSS_BAD_HANDEDNESS);
  EXPECT_EQ(polloss_state_of_jones({1, 0, 0, 1}, bad, &state), POLLOSS_BAD_HANDEDNESS);
  // A faulty state's vectors are NaN, with its fault.
  EXPECT_EQ(polloss_jones_of_state({3, 0, kNone}, POLLOSS_IEEE, &jones), POLLOSS_BAD_HAND);
  // The vector calls pass on the state's own fault and write NaN, the same rule as for losses.
  EXPECT_TRUE(std::isnan(jones.x_re));
  EXPECT_EQ(polloss_stokes_of_state({-3, 0, kR}, &stokes), POLLOSS_BAD_AXIAL_RATIO);
  EXPECT_TRUE(std::isnan(stokes.s0));
}

// Where the pair model gives NaN, the library gives the physical limit (the
// table of docs/polarization.md); a NaN input alone still gives NaN.
TEST(CApiLimits, EachFormerNaNCaseGivesItsLimit) {
  // bounds holds the two printed values, minDb first and maxDb second, with a space between them.
  struct Case {
    float xmit;
    float recr;
    int same;
    polloss_status status;
    const char* bounds;
    const char* mean;
    int isNull;
  };
  // 0.0000005 dB is a voltage ratio of 1 + 5.8e-8, which rounds to 1 in a float, so it acts as
  // circular. 800 dB is a ratio of 1e40, beyond the largest float, so it acts as linear. A linear
  // antenna's two bounds add up to a factor of 1, so its mean is 0.5 or -3.0103 dB.
  const Case cases[] = {
      {0, 0, 0, POLLOSS_ZERO_PLUS_FACTOR, "-inf -inf", "-inf", 1},
      {0.0000005f, 0, 0, POLLOSS_ZERO_PLUS_FACTOR, "-inf -inf", "-inf", 1},
      {kInf, 3, 1, POLLOSS_OK, "-1.764349 -4.764349", "-3.0103", 0},
      {800, 3, 0, POLLOSS_OK, "-1.764349 -4.764349", "-3.0103", 0},
      {3, kInf, 0, POLLOSS_OK, "-1.764349 -4.764349", "-3.0103", 0},
      {kInf, kInf, 1, POLLOSS_ZERO_MINUS_FACTOR, "0 -inf", "-3.0103", 1},
      {kInf, kInf, 0, POLLOSS_ZERO_MINUS_FACTOR, "0 -inf", "-3.0103", 1},
      {kInf, 0, 0, POLLOSS_OK, "-3.0103 -3.0103", "-3.0103", 0},
      {0, -3, 0, POLLOSS_OK, "-15.46538 -15.46538", "-15.46538", 0},
      {kNaN, 3, 0, POLLOSS_NAN_PLUS_FACTOR, "nan nan", "nan", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xmit << " / " << c.recr << (c.same ? " same" : ""));
    float minDb = 1;
    float maxDb = 1;
    // The status tells which bound is zero: opposite circular antennas have both at zero and
    // report the plus factor, two linear ones have a null at the maximum loss alone and report the
    // minus factor.
    EXPECT_EQ(polloss_loss_bounds(c.xmit, c.recr, c.same, &minDb, &maxDb), c.status);
    EXPECT_EQ(sevenDigits(minDb) + " " + sevenDigits(maxDb), c.bounds);
    float mean = 1;
    polloss_mean_loss(c.xmit, c.recr, c.same, &mean);
    // Two linear antennas have a null at one end of the range, yet their mean is finite, so the
    // mean is checked apart from the bounds.
    EXPECT_EQ(sevenDigits(mean), c.mean);
    int isNull = -1;
    // The flag call must return the same status as the bounds call, including the NaN status for a
    // NaN input, where the flag itself stays 0.
    EXPECT_EQ(polloss_cross_polar_null(c.xmit, c.recr, c.same, &isNull), c.status);
    EXPECT_EQ(isNull, c.isNull);
    // Beside a circular antenna the loss is the same at every tilt.
    for (float tilt : {0.0f, 30.0f, 90.0f}) {
      float loss = 1;
      polloss_loss_at_tilt(c.xmit, c.recr, c.same, tilt, &loss);
      if (c.xmit == 0 || c.recr == 0) {
        // A circular antenna has no tilt to align, so minDb is matched bit for bit at three tilts.
        EXPECT_EQ(bitsOf(loss), bitsOf(minDb));
      }
    }
  }
  // The array call gives the same limits.
  const float xmit[] = {0, kInf, 800};
  const float recr[] = {0, kInf, 3};
  const unsigned char same[] = {0, 1, 0};
  float minDb[3];
  float maxDb[3];
  // The 2 returned matches the elements that end in a null: the opposite circular pair and the two
  // linear antennas. The third element, 800 dB against 3, gives an ordinary result.
  EXPECT_EQ(polloss_loss_bounds_array(3, xmit, recr, same, minDb, maxDb), 2u);
  EXPECT_EQ(sevenDigits(minDb[0]) + " " + sevenDigits(maxDb[0]), "-inf -inf");
  EXPECT_EQ(sevenDigits(minDb[1]) + " " + sevenDigits(maxDb[1]), "0 -inf");
  EXPECT_EQ(sevenDigits(minDb[2]) + " " + sevenDigits(maxDb[2]), "-1.764349 -4.764349");
}

TEST(CApiLimits, CrossPolarNullFlagIsTheModelsRule) {
  struct Case {
    float xmit;
    float recr;
    int same;
    int isNull;
  };
  // Opposite hands null when the axial ratios match: 3 against 3 does, 3 against 3.001 does not.
  // At 200 dB both antennas are as good as linear, so they null even with equal hands, while at 40
  // dB they do not. The 0.5 dB row is flagged although its computed loss is finite.
  const Case cases[] = {
      {0.5f, 0.5f, 0, 1},  // -182.18 dB of rounding noise
      {3, 3, 0, 1},       {3, 3.001f, 0, 0}, {3, 3, 1, 0}, {9.542425f, 9.542425f, 0, 1},
      {200, 200, 1, 1},   {40, 40, 1, 0},    {0, 6, 0, 0}, {kNaN, kNaN, 0, 0},
  };
  for (const Case& c : cases) {
    int isNull = -1;
    polloss_cross_polar_null(c.xmit, c.recr, c.same, &isNull);
    EXPECT_EQ(isNull, c.isNull) << c.xmit << " / " << c.recr;
    // The flag is checked against a second route, from the pair's terms to its factors to the
    // rule, and not against the table alone.
    const polloss::LossFactors factors =
        polloss::lossFactorsOf(polloss::limitTermsOf(c.xmit, c.recr, kRI, c.same != 0 ? kRI : kLE));
    EXPECT_EQ(isNull, polloss::hasCrossPolarNull(factors) ? 1 : 0);
  }
}

// The distribution's calls: bit for bit the model layer's over the pair's
// terms with their limits; the bounds at q = 0 and 1, the mean at 1/2.
TEST(CApiDistribution, QuantilesAndProbabilitiesAreTheModelLayers) {
  const float pairs[][2] = {{3, 3},    {0, 6}, {10, 10},     {1, 20},    {kInf, kInf},
                            {kInf, 3}, {0, 0}, {0.5f, 0.5f}, {40, 0.25f}};
  const float qs[] = {0, 0.001f, 0.01f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 0.99f, 1};
  const float levels[] = {-kInf, -300, -40, -20, -10, -3.0103f, -1, -0.1f, 0, 5};
  for (const auto& pair : pairs) {
    for (int same : {1, 0}) {
      SCOPED_TRACE(testing::Message() << pair[0] << " / " << pair[1] << (same ? " same" : ""));
      // One set of terms serves the quantiles and the probabilities below, so both are held to the
      // same distribution.
      const polloss::PolarizationTerms terms =
          polloss::limitTermsOf(pair[0], pair[1], kRI, same != 0 ? kRI : kLE);
      float minDb = 0;
      float maxDb = 0;
      polloss_loss_bounds(pair[0], pair[1], same, &minDb, &maxDb);
      for (float q : qs) {
        float loss = 1;
        float factor = 1;
        const float model = polloss::quantileFactor(terms, q);
        // q is the share of relative tilts with a worse loss: 0 gives the worst case, 1 the best.
        // A zero factor at some q is again a status and not an error.
        const polloss_status expected = model == 0 ? POLLOSS_ZERO_FACTOR : POLLOSS_OK;
        EXPECT_EQ(polloss_loss_quantile(pair[0], pair[1], same, q, &loss), expected);
        EXPECT_EQ(polloss_factor_quantile(pair[0], pair[1], same, q, &factor), expected);
        EXPECT_EQ(bitsOf(factor), bitsOf(model)) << q;
        EXPECT_EQ(bitsOf(loss), bitsOf(polloss::factorToDbQuiet(model))) << q;
      }
      float worst = 1;
      float best = 1;
      float half = 1;
      // The starting values of half and median differ from that of mean, so a match cannot come
      // from outputs that were not written.
      float median = 1;
      float mean = 2;
      polloss_loss_quantile(pair[0], pair[1], same, 0, &worst);
      polloss_loss_quantile(pair[0], pair[1], same, 1, &best);
      polloss_loss_quantile(pair[0], pair[1], same, 0.5f, &half);
      polloss_median_loss(pair[0], pair[1], same, &median);
      polloss_mean_loss(pair[0], pair[1], same, &mean);
      // Losses are negative dB, so the lower number is the worse one. fmin and fmax sort the two
      // bounds by value, whichever of them is named min.
      EXPECT_EQ(bitsOf(std::fmin(minDb, maxDb)), bitsOf(worst));
      EXPECT_EQ(bitsOf(std::fmax(minDb, maxDb)), bitsOf(best));
      // The factor swings as a cosine around its mean while the tilt is uniform, so half of the
      // tilts lie below the mean and the median equals it.
      EXPECT_EQ(bitsOf(half), bitsOf(mean));
      EXPECT_EQ(bitsOf(median), bitsOf(mean));
      for (float level : levels) {
        float probability = -1;
        EXPECT_EQ(polloss_probability_worse(pair[0], pair[1], same, level, &probability),
                  POLLOSS_OK);
        EXPECT_EQ(bitsOf(probability), bitsOf(polloss::probabilityWorseThanDb(terms, level)))
            << level;
        // The levels run from minus infinity to 5 dB, beyond what a loss can reach at either end,
        // and the result must still be a probability.
        EXPECT_GE(probability, 0);
        EXPECT_LE(probability, 1);
      }
    }
  }
}

TEST(CApiDistribution, WorkedValuesAndBadArguments) {
  float value = 0;
  // The best factor of this pair is about 0.1104. At q = 0.01 it is multiplied by sin^2(0.01 *
  // pi/2) = 2.467e-4, giving 2.72e-5 or -45.65 dB.
  EXPECT_EQ(polloss_loss_quantile(3, 3, 0, 0.01f, &value), POLLOSS_OK);
  EXPECT_EQ(sevenDigits(value), "-45.64789");
  // Two linear antennas have a best factor of 1, so the same sin^2 stands alone: -36.08 dB.
  EXPECT_EQ(polloss_loss_quantile(kInf, kInf, 1, 0.01f, &value), POLLOSS_OK);
  EXPECT_EQ(sevenDigits(value), "-36.07795");
  EXPECT_EQ(polloss_probability_worse(kInf, kInf, 1, -20, &value), POLLOSS_OK);
  EXPECT_EQ(sevenDigits(value), "0.06376856");  // (2/pi) asin 0.1
  // With the best factor of 0.1104 the argument changes from 0.1 to sqrt(0.01 / 0.1104) = 0.301,
  // and (2/pi) asin 0.301 = 0.1946.
  EXPECT_EQ(polloss_probability_worse(3, 3, 0, -20, &value), POLLOSS_OK);
  EXPECT_EQ(sevenDigits(value), "0.1946088");
  EXPECT_EQ(polloss_probability_worse(0, 0, 0, -300, &value), POLLOSS_OK);
  EXPECT_EQ(value, 1);
  // "Worse" is strict. This pair's loss is minus infinity at every tilt, so it is worse than -300
  // dB with certainty but not worse than minus infinity.
  EXPECT_EQ(polloss_probability_worse(0, 0, 0, -kInf, &value), POLLOSS_OK);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(polloss_loss_quantile(0, 0, 0, 0.3f, &value), POLLOSS_ZERO_FACTOR);
  EXPECT_EQ(value, -kInf);

  for (float q : {-0.01f, 1.01f, kNaN, kInf, -kInf}) {
    // Reset before each call, since the value may already be NaN from the one before and would
    // then prove nothing.
    value = 1;
    EXPECT_EQ(polloss_loss_quantile(3, 3, 0, q, &value), POLLOSS_BAD_PROBABILITY) << q;
    EXPECT_TRUE(std::isnan(value));
    value = 1;
    EXPECT_EQ(polloss_factor_quantile(3, 3, 0, q, &value), POLLOSS_BAD_PROBABILITY) << q;
    EXPECT_TRUE(std::isnan(value));
  }
  EXPECT_EQ(polloss_probability_worse(3, 3, 0, kNaN, &value), POLLOSS_BAD_LEVEL);
  EXPECT_TRUE(std::isnan(value));
  // A NaN axial ratio is a fault of the pair and has its own status, distinct from a bad level or
  // probability.
  EXPECT_EQ(polloss_probability_worse(kNaN, 3, 0, -3, &value), POLLOSS_NAN_FACTOR);
  EXPECT_TRUE(std::isnan(value));
  EXPECT_EQ(polloss_median_loss(kNaN, 3, 0, &value), POLLOSS_NAN_FACTOR);
}

TEST(CApiHandWords, EveryWordAndTheRefusals) {
  struct Case {
    std::string text;
    polloss_status status;
    polloss_hand hand;
  };
  // Case and surrounding blanks do not matter, but the rest must be a whole known word. The text
  // with a zero byte is built with its length, 2, because a plain literal would end at that byte
  // and be read as a valid "R".
  const Case cases[] = {
      {"RHCP", POLLOSS_OK, kR},
      {" r ", POLLOSS_OK, kR},
      {"Right", POLLOSS_OK, kR},
      {"RI", POLLOSS_OK, kR},
      {"lhcp", POLLOSS_OK, kL},
      {"\tL", POLLOSS_OK, kL},
      {"LE", POLLOSS_OK, kL},
      {"linear", POLLOSS_OK, kNone},
      {"LINEAR ", POLLOSS_OK, kNone},
      {"V", POLLOSS_UNKNOWN_HAND_WORD, kR},
      {"", POLLOSS_UNKNOWN_HAND_WORD, kR},
      {std::string("R\0", 2), POLLOSS_UNKNOWN_HAND_WORD, kR},
      {"circular", POLLOSS_UNKNOWN_HAND_WORD, kR},
  };
  for (const Case& c : cases) {
    // Refused words expect kR in the table because that is the starting value: unlike the numeric
    // calls, this one leaves its output alone on failure.
    polloss_hand hand = kR;  // kept when nothing is written
    EXPECT_EQ(polloss_hand_of_text(c.text.data(), c.text.size(), &hand), c.status) << c.text;
    EXPECT_EQ(hand, c.hand) << c.text;
  }
  // Only the length counts: the bytes after it are not read.
  polloss_hand hand = kNone;
  // A length of 4 makes the word "LEFT"; reading on would give a word that is not known.
  EXPECT_EQ(polloss_hand_of_text("LEFTOVER", 4, &hand), POLLOSS_OK);
  EXPECT_EQ(hand, kL);
  // A null pointer with length 0 is an empty text and fails as an unknown word. With length 1
  // there would be a byte to read, so the pointer itself is the fault.
  EXPECT_EQ(polloss_hand_of_text(nullptr, 0, &hand), POLLOSS_UNKNOWN_HAND_WORD);
  EXPECT_EQ(polloss_hand_of_text(nullptr, 1, &hand), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_hand_of_text("R", 1, nullptr), POLLOSS_NULL_POINTER);
}

// The inputs are valid throughout, so the missing output is the one reason left for a refusal. A
// new call with an output pointer belongs in this list.
TEST(CApiStates, NullOutputsAreRefused) {
  const polloss_state state{3, 0, kR};
  EXPECT_EQ(polloss_cross_polar_null(3, 3, 0, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_loss_quantile(3, 3, 0, 0.5f, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_factor_quantile(3, 3, 0, 0.5f, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_median_loss(3, 3, 0, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_probability_worse(3, 3, 0, -3, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_receiver_in_link_frame(state, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_state_factor(state, state, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_state_loss(state, state, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_state_null(state, state, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_jones_of_state(state, POLLOSS_IEEE, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_stokes_of_state(state, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_stokes_of_jones({1, 0, 0, 0}, POLLOSS_IEEE, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_state_of_jones({1, 0, 0, 0}, POLLOSS_IEEE, nullptr), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_state_of_stokes({1, 1, 0, 0}, nullptr), POLLOSS_NULL_POINTER);
}

}  // namespace
