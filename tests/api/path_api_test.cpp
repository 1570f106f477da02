// The library's path calls: the published rain validation rows and the
// Faraday figures through the C API, every result bit for bit the model
// layer's (calc/), the up/down-link sign, a circular wave unturned, the two
// combination rules on hand-worked cases, and the status of every fault.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "calc/faraday_rotation.h"
#include "calc/loss_model.h"
#include "calc/polarization_budget.h"
#include "calc/rain_depolarization.h"
#include "polloss/polloss.h"

namespace {

using testsupport::bitsOf;

// The Faraday tests use this to turn degrees into radians, since the rotation calls take radians
// while the tilts in a state are in degrees.
constexpr double kPi = std::numbers::pi;
constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// An infinite axial ratio in dB makes the state linear, which is why it needs no hand. The two
// constants are crossed: 90 degrees apart in tilt.
constexpr polloss_state kLinear0{kInfF, 0, POLLOSS_HAND_NONE};
constexpr polloss_state kLinear90{kInfF, 90, POLLOSS_HAND_NONE};

// Comparing bit patterns is stricter than comparing values: it tells 0 from -0, and it lets two
// NaNs match when their bits are the same, where == would fail.
std::uint64_t bitsOfDouble(double value) { return std::bit_cast<std::uint64_t>(value); }

// Whatever is neither right nor left becomes none, so the switch-over to the model's enum has no
// failing case.
polloss::Hand handOf(polloss_hand hand) {
  if (hand == POLLOSS_HAND_RIGHT) return polloss::Hand::right;
  if (hand == POLLOSS_HAND_LEFT) return polloss::Hand::left;
  return polloss::Hand::none;
}

// Gives the model layer the same three fields that the C call receives, so a difference in bits
// can only come from the two computations and not from the input.
polloss::PolarizationState modelOf(const polloss_state& state) {
  return {state.axial_ratio_db, state.tilt_deg, handOf(state.hand)};
}

// An enum value that names nothing, as a C caller may pass one.
volatile int outOfRange = 7;

// Two checks per row: a loose one against the published XPD, then a strict one in which nine terms
// must have the model's bits. The first ties the model to outside figures, the second ties the C
// wrapper to the model.
TEST(PathApi, RainReproducesTheValidationRowsBitForBitTheModels) {
  // The path's initialisers run in member order: frequency, elevation, tilt, percentage,
  // attenuation. In the first row 14.25 is thus the frequency in GHz and 0.49531707 the
  // attenuation in dB.
  struct Row {
    polloss_rain_path path;
    double xpdDb;
  };
  // p %, f GHz, theta, tau, A_p dB -> XPD dB, as published.
  const Row kRows[] = {
      {{14.25, 31.07699124, 0, 1, 0.49531707}, 49.47769944},
      {{14.25, 46.35969261, 0, 0.01, 5.9418061}, 37.62918681},
      {{14.25, 40.232036, 0, 0.001, 17.67155766}, 28.48105305},
      {{29, 40.232036, 0, 0.01, 28.74272193}, 27.86087309},
      {{14.25, 22.27833468, 0, 1, 1.70690128}, 38.65072988},
      {{29, 20.14335809, 90, 0.01, 35.97037673}, 22.35629352},
      // Below 6 GHz: computed at 6 and scaled; no published value, the
      // model's bits only.
      {{5, 30, 45, 0.01, 2}, kNaN},
  };
  // ASSERT leaves the whole test at the first row whose call fails, while EXPECT carries on; the
  // trace names the row in either message.
  for (const Row& row : kRows) {
    SCOPED_TRACE(testing::Message() << row.path.percentage << " %, " << row.path.frequency_ghz);
    polloss_rain_terms terms{};
    ASSERT_EQ(polloss_rain_xpd(row.path, &terms), POLLOSS_OK);
    // NaN in the table marks a row without a published value, so only the comparison with the
    // model applies to it.
    if (!std::isnan(row.xpdDb)) {
      // The tolerance is relative: for 49.47769944 dB it allows about 0.005 dB.
      EXPECT_NEAR(terms.xpd_db, row.xpdDb, 1e-4 * row.xpdDb);
    }
    // The model is built from named members of the C struct, so a change in either layout's order
    // shows up here instead of cancelling out.
    const polloss::RainXpd model =
        polloss::rainXpdOf({row.path.frequency_ghz, row.path.elevation_deg, row.path.tilt_deg,
                            row.path.percentage, row.path.attenuation_db});
    // Both arrays must list the terms in the same order, because the loop pairs them by index and
    // the failure message gives just that index: term 0 is cf, term 8 the final xpd.
    const std::array<double, 9> got{terms.cf_db,     terms.ca_db,      terms.ctau_db,
                                    terms.ctheta_db, terms.csigma_db,  terms.xpd_rain_db,
                                    terms.cice_db,   terms.scaling_db, terms.xpd_db};
    const std::array<double, 9> want{model.cfDb,     model.caDb,      model.ctauDb,
                                     model.cthetaDb, model.csigmaDb,  model.xpdRainDb,
                                     model.ciceDb,   model.scalingDb, model.xpdDb};
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(bitsOfDouble(got[i]), bitsOfDouble(want[i])) << "term " << i;
    }
  }
  // The 4-6 GHz scaling: 5 GHz is the 6 GHz result raised by 20 log 1.2.
  polloss_rain_terms at5{};
  polloss_rain_terms at6{};
  ASSERT_EQ(polloss_rain_xpd({5, 30, 45, 0.01, 2}, &at5), POLLOSS_OK);
  ASSERT_EQ(polloss_rain_xpd({6, 30, 45, 0.01, 2}, &at6), POLLOSS_OK);
  // 20 log 1.2 is about 1.58 dB, with 1.2 the ratio 6/5. The other four members are equal in both
  // calls, so the frequency alone makes the difference.
  EXPECT_NEAR(at5.xpd_db - at6.xpd_db, 20 * std::log10(1.2), 1e-12);
  // The term has the opposite sign to its effect: it is about -1.58 dB while the XPD rises by 1.58
  // dB.
  EXPECT_NEAR(at5.scaling_db, -20 * std::log10(1.2), 1e-12);
}

// Each limit is probed from outside, with non-finite values mixed in. Zero attenuation is the edge
// that counts as valid input and not as a fault.
TEST(PathApi, RainFaultsAndTheClearSky) {
  struct Case {
    polloss_rain_path path;
    polloss_status status;
  };
  // Apart from the last row, a row breaks one member and leaves the other four valid, so the
  // status has to name that member. In the last row the five are wrong together.
  const Case kCases[] = {
      {{3.9, 30, 45, 0.01, 2}, POLLOSS_BAD_FREQUENCY},
      {{55.5, 30, 45, 0.01, 2}, POLLOSS_BAD_FREQUENCY},
      {{kNaN, 30, 45, 0.01, 2}, POLLOSS_BAD_FREQUENCY},
      {{20, 61, 45, 0.01, 2}, POLLOSS_BAD_ELEVATION},
      {{20, -1, 45, 0.01, 2}, POLLOSS_BAD_ELEVATION},
      {{20, 30, kInf, 0.01, 2}, POLLOSS_BAD_TILT},
      {{20, 30, 45, 2, 2}, POLLOSS_BAD_PERCENTAGE},
      {{20, 30, 45, 0.0005, 2}, POLLOSS_BAD_PERCENTAGE},
      {{20, 30, 45, 0.01, -0.5}, POLLOSS_BAD_ATTENUATION},
      {{20, 30, 45, 0.01, kInf}, POLLOSS_BAD_ATTENUATION},
      // Judged in the order of the members: the frequency first.
      {{60, 70, kNaN, 5, -1}, POLLOSS_BAD_FREQUENCY},
  };
  for (const Case& each : kCases) {
    // The terms start at zero, so finding NaN afterwards proves that the faulty call wrote its
    // output.
    polloss_rain_terms terms{};
    EXPECT_EQ(polloss_rain_xpd(each.path, &terms), each.status) << each.path.frequency_ghz;
    EXPECT_TRUE(std::isnan(terms.cf_db) && std::isnan(terms.xpd_db));
  }
  polloss_rain_terms clear{};
  // With no rain attenuation the logarithm behind ca_db goes to minus infinity and the XPD to plus
  // infinity: no depolarization at all, reported as OK.
  EXPECT_EQ(polloss_rain_xpd({20, 30, 45, 0.01, 0}, &clear), POLLOSS_OK);
  EXPECT_EQ(clear.ca_db, -kInf);
  EXPECT_EQ(clear.xpd_db, kInf);
  EXPECT_EQ(polloss_rain_xpd({20, 30, 45, 0.01, 2}, nullptr), POLLOSS_NULL_POINTER);
}

// The arguments are the known XPD, its frequency and tilt, then the frequency and tilt wanted.
// Faults in different positions are tried, and the expected status tells which argument was
// judged.
TEST(PathApi, ScaledRainXpd) {
  double scaled = 0;
  EXPECT_EQ(polloss_scaled_rain_xpd(30, 6, 45, 5, 45, &scaled), POLLOSS_OK);
  EXPECT_EQ(bitsOfDouble(scaled), bitsOfDouble(polloss::scaledRainXpdDb(30, 6, 45, 5, 45)));
  // Equal tilts leave the frequency ratio as the one influence: 30 + 1.58 = 31.58 dB.
  EXPECT_NEAR(scaled, 30 + 20 * std::log10(1.2), 1e-12);
  EXPECT_EQ(polloss_scaled_rain_xpd(30, 6, 0, 6, 45, &scaled), POLLOSS_OK);
  // Here the frequency stays at 6 GHz and the tilt goes from 0 to 45 degrees, which by itself
  // costs 14.9485 dB: 30 - 14.9485 = 15.0515.
  EXPECT_NEAR(scaled, 15.05150, 1e-5);
  EXPECT_EQ(polloss_scaled_rain_xpd(30, 6, 45, 31, 45, &scaled), POLLOSS_BAD_FREQUENCY);
  // The variable still held 15.05 from the call before, so NaN shows that a fault overwrites a
  // stale result.
  EXPECT_TRUE(std::isnan(scaled));
  EXPECT_EQ(polloss_scaled_rain_xpd(30, 6, kNaN, 5, 45, &scaled), POLLOSS_BAD_TILT);
  EXPECT_EQ(polloss_scaled_rain_xpd(kNaN, 6, 45, 5, 45, &scaled), POLLOSS_BAD_XPD);
  EXPECT_EQ(polloss_scaled_rain_xpd(30, 6, 45, 5, 45, nullptr), POLLOSS_NULL_POINTER);
}

// Checks one known figure, the sign between the two directions, the fall with the square of the
// frequency, and then the order in which the arguments are judged.
TEST(PathApi, FaradayRotationItsFiguresSignAndScaling) {
  double up = 0;
  double down = 0;
  ASSERT_EQ(polloss_faraday_rotation(6.283e-5, 3e18, 1.6e9, POLLOSS_UPLINK, &up), POLLOSS_OK);
  ASSERT_EQ(polloss_faraday_rotation(6.283e-5, 3e18, 1.6e9, POLLOSS_DOWNLINK, &down), POLLOSS_OK);
  // 2.36e4 * 6.283e-5 * 3e18 / (1.6e9)^2 is about 1.738 rad, inside the 0.005 allowed around the
  // rounded 1.74.
  EXPECT_NEAR(up, 1.74, 0.005);  // the "about 1.74 rad"
  EXPECT_EQ(bitsOfDouble(up), bitsOfDouble(polloss::faradayRotationRad(6.283e-5, 3e18, 1.6e9)));
  EXPECT_EQ(bitsOfDouble(down), bitsOfDouble(-up));  // non-reciprocal: opposite in own frames
  // A path turning 108 degrees at 1 GHz: 30 turns at 100 MHz, 1.08 at 10 GHz.
  const double field = 108 * kPi / 180 * 1e18 / (2.36e4 * 1e18);
  double at1 = 0;
  double at01 = 0;
  double at10 = 0;
  ASSERT_EQ(polloss_faraday_rotation(field, 1e18, 1e9, POLLOSS_UPLINK, &at1), POLLOSS_OK);
  // The turn goes as 1/f^2, so a tenth of the frequency gives a hundred times 108 degrees, 10800.
  // The result must keep its whole turns: reduced to one turn it would fail the check for 30.
  ASSERT_EQ(polloss_faraday_rotation(field, 1e18, 1e8, POLLOSS_UPLINK, &at01), POLLOSS_OK);
  ASSERT_EQ(polloss_faraday_rotation(field, 1e18, 1e10, POLLOSS_UPLINK, &at10), POLLOSS_OK);
  EXPECT_NEAR(at1 * 180 / kPi, 108, 1e-9);
  EXPECT_NEAR(at01 * 180 / kPi / 360, 30, 1e-9);
  EXPECT_NEAR(at10 * 180 / kPi, 1.08, 1e-11);

  // The direction is an int and not the enum, so that the table can hold 9 as a marker for a value
  // outside the enum.
  struct Fault {
    double field;
    double content;
    double frequency;
    int direction;
    polloss_status status;
  };
  // Faults are judged in argument order: field, electron content, frequency, direction. The first,
  // third and fifth rows also carry later faults, which must not hide the earlier one.
  const Fault kFaults[] = {
      {kNaN, -1, 0, 9, POLLOSS_BAD_FIELD},
      {kInf, 1e17, 1e9, 0, POLLOSS_BAD_FIELD},
      {5e-5, -1, 0, 9, POLLOSS_BAD_ELECTRON_CONTENT},
      {5e-5, kInf, 1e9, 0, POLLOSS_BAD_ELECTRON_CONTENT},
      {5e-5, 1e17, 0, 9, POLLOSS_BAD_FREQUENCY},
      {5e-5, 1e17, -1e9, 0, POLLOSS_BAD_FREQUENCY},
      {5e-5, 1e17, kInf, 0, POLLOSS_BAD_FREQUENCY},
      {5e-5, 1e17, 1e9, 9, POLLOSS_BAD_DIRECTION},
  };
  for (const Fault& each : kFaults) {
    double rotation = 0;
    // The marker 9 is exchanged for the volatile variable, so the compiler cannot know the value
    // in advance and the cast takes place on a run-time number, as it would for a C caller.
    const int direction = each.direction == 9 ? outOfRange : each.direction;
    EXPECT_EQ(polloss_faraday_rotation(each.field, each.content, each.frequency,
                                       static_cast<polloss_link_direction>(direction), &rotation),
              each.status);
    EXPECT_TRUE(std::isnan(rotation));
  }
  EXPECT_EQ(polloss_faraday_rotation(5e-5, 1e17, 1e9, POLLOSS_UPLINK, nullptr),
            POLLOSS_NULL_POINTER);
}

// Runs 6 x 6 x 7 = 252 combinations against the model, then checks single properties that can be
// worked by hand.
TEST(PathApi, LossWithRotationIsTheModelsAndLeavesACircularWave) {
  const polloss_state kStates[] = {kLinear0,
                                   kLinear90,
                                   {3, 20, POLLOSS_HAND_RIGHT},
                                   {0, 0, POLLOSS_HAND_LEFT},
                                   {10, -35, POLLOSS_HAND_LEFT},
                                   {0.5, 170, POLLOSS_HAND_RIGHT}};
  // The angles are in radians and include a negative turn, about 30 whole turns (188.5) and a very
  // large one, so reduction of big angles is covered as well.
  const double kRotations[] = {0, 0.1, -0.7, kPi / 3, kPi / 2, 188.5, -1e4};
  for (const polloss_state& xmit : kStates) {
    for (const polloss_state& recr : kStates) {
      for (const double rotation : kRotations) {
        float factor = 0;
        float loss = 0;
        const polloss_status status =
            polloss_state_factor_with_rotation(xmit, recr, rotation, &factor);
        // The loss call must report the same status as the factor call, so a caller may use either
        // one to detect a null.
        EXPECT_EQ(polloss_state_loss_with_rotation(xmit, recr, rotation, &loss), status);
        const float model = polloss::factorWithRotation(modelOf(xmit), modelOf(recr), rotation);
        EXPECT_EQ(bitsOf(factor), bitsOf(model));
        // A null is a result and not a refusal: the factor is still written, as an exact zero, and
        // the status draws attention to it.
        EXPECT_EQ(status, model == 0 ? POLLOSS_ZERO_FACTOR : POLLOSS_OK);
        EXPECT_EQ(bitsOf(loss), bitsOf(polloss::factorToDbQuiet(factor)))
            << "the loss is the model's dB of the factor";
      }
    }
  }
  // No rotation: polloss_state_factor bit for bit.
  float turned = 0;
  float plain = 0;
  const polloss_state kTen{10, 0, POLLOSS_HAND_RIGHT};
  const polloss_state kTenCrossed{10, 90, POLLOSS_HAND_RIGHT};
  // The two statuses are not looked at here; equal bits of the two factors are the point. The pair
  // is elliptical and crossed, so its factor is neither 0 nor 1.
  polloss_state_factor_with_rotation(kTen, kTenCrossed, 0, &turned);
  polloss_state_factor(kTen, kTenCrossed, &plain);
  EXPECT_EQ(bitsOf(turned), bitsOf(plain));
  // A circular transmitter: the same factor, within the last bit of
  // cos^2 + sin^2, whatever the turn.
  const polloss_state kCircular{0, 0, POLLOSS_HAND_RIGHT};
  float unturned = 0;
  polloss_state_factor_with_rotation(kCircular, kLinear0, 0, &unturned);
  // A linear antenna takes exactly half of a circular wave's power, and 0.5 has an exact float, so
  // equality is fair.
  EXPECT_EQ(unturned, 0.5f);
  for (const double rotation : kRotations) {
    float factor = 0;
    polloss_state_factor_with_rotation(kCircular, kLinear0, rotation, &factor);
    // 1.2e-7 is just over 2^-23, the spacing of floats directly above 1. Bits may differ here
    // because the turn passes through a rounded sine and cosine.
    EXPECT_NEAR(factor, unturned, 1.2e-7) << rotation;
  }
  // Two linear antennas: cos^2 of the turn, 60 degrees -> 0.25, 90 -> a null.
  float factor = 0;
  EXPECT_EQ(polloss_state_factor_with_rotation(kLinear0, kLinear0, kPi / 3, &factor), POLLOSS_OK);
  EXPECT_NEAR(factor, 0.25f, 1e-7f);
  // Starting from crossed antennas, a quarter turn lines them up, and the factor has to be exactly
  // 1.
  EXPECT_EQ(polloss_state_factor_with_rotation(kLinear0, kLinear90, kPi / 2, &factor), POLLOSS_OK);
  EXPECT_EQ(factor, 1.0f);
  float loss = 0;
  // The double nearest pi/2 has a cosine of about 6e-17, not zero, yet an exact null is demanded:
  // status ZERO_FACTOR and minus infinity.
  EXPECT_EQ(polloss_state_loss_with_rotation(kLinear0, kLinear0, kPi / 2, &loss),
            POLLOSS_ZERO_FACTOR);
  EXPECT_EQ(loss, -kInfF);
}

TEST(PathApi, UpAndDownLinksTurnOppositeWaysSeenFromEachTransmitter) {
  // Linear feeds at 0 degrees on both ends of a path of 20 degrees:
  // each direction's turn in its own frame, the same loss cos^2 20 both ways
  // when the feeds are aligned in that frame; a feed turned by +20 degrees
  // (link frame of the up-link) takes the up-link without loss.
  double up = 0;
  double down = 0;
  // This inverts rotation = 2.36e4 * field * content / f^2 for 20 degrees. The first 1e18 is the
  // square of 1 GHz, the second the electron content.
  const double field = 20 * kPi / 180 * 1e18 / (2.36e4 * 1e18);
  ASSERT_EQ(polloss_faraday_rotation(field, 1e18, 1e9, POLLOSS_UPLINK, &up), POLLOSS_OK);
  ASSERT_EQ(polloss_faraday_rotation(field, 1e18, 1e9, POLLOSS_DOWNLINK, &down), POLLOSS_OK);
  EXPECT_GT(up, 0);
  EXPECT_LT(down, 0);
  const polloss_state kTurned{kInfF, 20, POLLOSS_HAND_NONE};
  float factor = 0;
  // The wave turned by +20 degrees meets a feed at +20 degrees, so nothing is lost.
  polloss_state_factor_with_rotation(kLinear0, kTurned, up, &factor);
  EXPECT_NEAR(factor, 1.0f, 1e-6f);
  // The down-link turns the wave to -20 degrees, 40 away from the same feed: cos^2 40 is about
  // 0.587. A lost sign would give 1 here.
  polloss_state_factor_with_rotation(kLinear0, kTurned, down, &factor);
  EXPECT_NEAR(factor, std::pow(std::cos(40 * kPi / 180), 2), 1e-6);
}

// Covers a partial span, one that contains a null, one so wide that it reaches the pair's own
// bounds, and the faults.
TEST(PathApi, RangeOverRotation) {
  float worse = 0;
  float better = 0;
  EXPECT_EQ(polloss_factor_range_over_rotation(kLinear0, kLinear0, 0, kPi / 3, &worse, &better),
            POLLOSS_OK);
  const polloss::FactorRange model =
      polloss::factorRangeOverRotation(modelOf(kLinear0), modelOf(kLinear0), 0, kPi / 3);
  EXPECT_EQ(bitsOf(worse), bitsOf(model.worse));
  EXPECT_EQ(bitsOf(better), bitsOf(model.better));
  // cos^2 60 = 0.25 is the worst within the span, and the unturned pair gives the best.
  EXPECT_NEAR(worse, 0.25f, 1e-7f);
  EXPECT_EQ(better, 1.0f);
  // Passing 90 degrees: the complete null.
  EXPECT_EQ(
      polloss_factor_range_over_rotation(kLinear0, kLinear0, 2 * kPi / 3, kPi / 3, &worse, &better),
      POLLOSS_ZERO_FACTOR);
  // The status follows the worse end: a null there is reported, and the value is an exact zero
  // instead of a small rounding remainder.
  EXPECT_EQ(worse, 0.0f);
  // A range of more than pi: the pair's bounds, polloss_loss_bounds's.
  const polloss_state kRight{3, 0, POLLOSS_HAND_RIGHT};
  const polloss_state kLeft{3, 0, POLLOSS_HAND_LEFT};
  float worseDb = 0;
  float betterDb = 0;
  float minDb = 0;
  float maxDb = 0;
  // The factor repeats after 180 degrees of relative tilt, so a span of 4 rad, more than pi, meets
  // every tilt and cannot go beyond the bounds for these two axial ratios.
  EXPECT_EQ(polloss_loss_range_over_rotation(kRight, kLeft, 0, 4, &worseDb, &betterDb), POLLOSS_OK);
  polloss_loss_bounds(3, 3, 0, &minDb, &maxDb);
  // The names cross over: worse matches maxDb, the largest loss, and better matches minDb, the
  // smallest.
  EXPECT_EQ(bitsOf(worseDb), bitsOf(maxDb));
  EXPECT_EQ(bitsOf(betterDb), bitsOf(minDb));
  // Faults, NaN written.
  EXPECT_EQ(polloss_factor_range_over_rotation(kLinear0, kLinear0, 0, kNaN, &worse, &better),
            POLLOSS_BAD_ROTATION);
  EXPECT_TRUE(std::isnan(worse) && std::isnan(better));
  // A 3 dB state is elliptical and so needs a hand; its absence is a fault of the state, found
  // before a range is worked out.
  EXPECT_EQ(polloss_loss_range_over_rotation({3, 0, POLLOSS_HAND_NONE}, kLinear0, 0, 1, &worseDb,
                                             &betterDb),
            POLLOSS_BAD_HAND);
  EXPECT_TRUE(std::isnan(worseDb));
  // One missing output is enough for a refusal, even when the other is given.
  EXPECT_EQ(polloss_factor_range_over_rotation(kLinear0, kLinear0, 0, 1, nullptr, &better),
            POLLOSS_NULL_POINTER);
}

TEST(PathApi, AntennaAndFaradayXpd) {
  struct Case {
    float axialRatioDb;
    polloss_basis basis;
    double xpdDb;
  };
  // In the circular basis the figure is 20 log((r+1)/(r-1)) with r the axial ratio as a voltage
  // ratio: 3 dB gives r = 1.4125 and 15.34 dB. In the linear basis it is the axial ratio itself.
  const Case kCases[] = {
      {3, POLLOSS_CIRCULAR_BASIS, 15.34021}, {0.5, POLLOSS_CIRCULAR_BASIS, 30.81988},
      {0, POLLOSS_CIRCULAR_BASIS, kInf},     {kInfF, POLLOSS_CIRCULAR_BASIS, 0},
      {3, POLLOSS_LINEAR_BASIS, 3},          {kInfF, POLLOSS_LINEAR_BASIS, kInf},
  };
  for (const Case& each : kCases) {
    double xpd = 0;
    ASSERT_EQ(polloss_antenna_xpd(each.axialRatioDb, each.basis, &xpd), POLLOSS_OK);
    // Infinite expectations are compared by equality, because the difference of two equal
    // infinities is NaN and no tolerance could judge it.
    if (std::isinf(each.xpdDb)) {
      EXPECT_EQ(xpd, each.xpdDb);
    } else {
      EXPECT_NEAR(xpd, each.xpdDb, 5e-6) << each.axialRatioDb;
    }
    const auto basis = each.basis == POLLOSS_LINEAR_BASIS ? polloss::PolarizationBasis::linear
                                                          : polloss::PolarizationBasis::circular;
    EXPECT_EQ(bitsOfDouble(xpd), bitsOfDouble(polloss::antennaXpdDb(each.axialRatioDb, basis)));
  }
  double xpd = 0;
  EXPECT_EQ(polloss_antenna_xpd(-1, POLLOSS_CIRCULAR_BASIS, &xpd), POLLOSS_BAD_AXIAL_RATIO);
  EXPECT_TRUE(std::isnan(xpd));
  EXPECT_EQ(polloss_antenna_xpd(3, static_cast<polloss_basis>(outOfRange), &xpd),
            POLLOSS_BAD_BASIS);
  EXPECT_EQ(polloss_antenna_xpd(3, POLLOSS_LINEAR_BASIS, nullptr), POLLOSS_NULL_POINTER);

  EXPECT_EQ(polloss_faraday_xpd(kInfF, kPi / 6, &xpd), POLLOSS_OK);
  // For a linear wave turned by 30 degrees the tangent is 0.577, which gives 4.77 dB.
  EXPECT_NEAR(xpd, -20 * std::log10(std::tan(kPi / 6)), 1e-12);
  EXPECT_EQ(bitsOfDouble(xpd), bitsOfDouble(polloss::faradayXpdDb(kInfF, kPi / 6)));
  EXPECT_EQ(polloss_faraday_xpd(0, 1, &xpd), POLLOSS_OK);
  EXPECT_EQ(xpd, kInf);  // a circular wave keeps its polarization
  EXPECT_EQ(polloss_faraday_xpd(kInfF, kPi / 2, &xpd), POLLOSS_OK);
  // By the same formula the double nearest pi/2, with a tangent near 1.6e16, gives about -324 dB.
  // The test asks just for a strongly negative value, so it does not depend on that rounding.
  EXPECT_LT(xpd, -250);  // the two linear channels swapped
  EXPECT_EQ(polloss_faraday_xpd(kInfF, kInf, &xpd), POLLOSS_BAD_ROTATION);
  EXPECT_EQ(polloss_faraday_xpd(kNaN, 1, &xpd), POLLOSS_BAD_AXIAL_RATIO);
}

TEST(PathApi, TheTwoCombinationRulesOnHandWorkedCases) {
  // Worst case adds the cross-polar fields in phase, random phase adds their powers, so worstDb
  // cannot exceed randomDb.
  struct Case {
    std::vector<double> parts;
    double worstDb;
    double randomDb;
  };
  // Equal parts: 20 log n worse (fields) and 10 log n (powers); 20 and 30
  // dB: fields 0.1 + 0.031623 -> 17.61338, powers 0.01 + 0.001 -> 19.58607.
  const Case kCases[] = {
      {{30, 30}, 30 - 20 * std::log10(2.0), 30 - 10 * std::log10(2.0)},
      {{20, 30}, 17.61338, 19.58607},
      {{15, 15, 15}, 15 - 20 * std::log10(3.0), 15 - 10 * std::log10(3.0)},
      {{25, kInf}, 25, 25},
      {{}, kInf, kInf},
      {{25, -kInf}, -kInf, -kInf},
  };
  // Plus infinity adds no field, so {25, inf} stays at 25 and an empty list gives plus infinity.
  // Minus infinity outweighs the other parts.
  for (const Case& each : kCases) {
    double worst = 0;
    double random = 0;
    // An empty vector may hand over a null data pointer, so a count of zero has to be accepted
    // whatever the pointer is.
    ASSERT_EQ(polloss_worst_case_xpd(each.parts.size(), each.parts.data(), &worst), POLLOSS_OK);
    ASSERT_EQ(polloss_random_phase_xpd(each.parts.size(), each.parts.data(), &random), POLLOSS_OK);
    if (std::isinf(each.worstDb)) {
      EXPECT_EQ(worst, each.worstDb);
      EXPECT_EQ(random, each.randomDb);
    } else {
      EXPECT_NEAR(worst, each.worstDb, 5e-6);
      EXPECT_NEAR(random, each.randomDb, 5e-6);
    }
    EXPECT_EQ(bitsOfDouble(worst), bitsOfDouble(polloss::worstCaseXpdDb(each.parts)));
    EXPECT_EQ(bitsOfDouble(random), bitsOfDouble(polloss::randomPhaseXpdDb(each.parts)));
  }
  const double kWithNaN[] = {20, kNaN};
  double xpd = 0;
  EXPECT_EQ(polloss_worst_case_xpd(2, kWithNaN, &xpd), POLLOSS_BAD_XPD);
  EXPECT_TRUE(std::isnan(xpd));
  // With a count of 1 the null array would have to be read, so it is refused; the next call passes
  // the same null with a count of 0 and succeeds.
  EXPECT_EQ(polloss_random_phase_xpd(1, nullptr, &xpd), POLLOSS_NULL_POINTER);
  EXPECT_EQ(polloss_random_phase_xpd(0, nullptr, &xpd), POLLOSS_OK);
  // The missing output is reported although the list also holds a NaN.
  EXPECT_EQ(polloss_worst_case_xpd(2, kWithNaN, nullptr), POLLOSS_NULL_POINTER);
}

TEST(PathApi, LinkBudgetIsTheModelsAndItsWorkedExamples) {
  polloss_link_budget budget{};
  ASSERT_EQ(polloss_link_polarization(kLinear0, kLinear0, POLLOSS_LINEAR_BASIS, 0.1, 25, &budget),
            POLLOSS_OK);
  // cos^2 0.1 (-0.04350 dB); Faraday -20 log tan 0.1 = 19.971; with 25 dB
  // of rain 16.11 dB worst case, 18.78 dB random phase.
  EXPECT_NEAR(budget.copolar_factor, std::pow(std::cos(0.1), 2), 1e-7);
  EXPECT_NEAR(budget.copolar_loss_db, -0.04350, 1e-5);
  // A linear antenna has no cross-polar part in the linear basis, so the totals below come from
  // Faraday rotation and rain alone: fields 0.1003 + 0.0562 = 0.1566, that is 16.11 dB.
  EXPECT_EQ(budget.xmit_xpd_db, kInf);
  EXPECT_NEAR(budget.faraday_xpd_db, 19.97098, 1e-5);
  EXPECT_NEAR(budget.worst_case_xpd_db, 16.11, 0.005);
  EXPECT_NEAR(budget.random_phase_xpd_db, 18.78, 0.005);

  const polloss_state kOne{1, 0, POLLOSS_HAND_RIGHT};
  ASSERT_EQ(polloss_link_polarization(kOne, kOne, POLLOSS_CIRCULAR_BASIS, 0, 30, &budget),
            POLLOSS_OK);
  EXPECT_NEAR(budget.xmit_xpd_db, 24.80647, 1e-5);
  EXPECT_EQ(budget.faraday_xpd_db, kInf);
  // Both antennas count, with a field of 0.0575 each: 0.0575 + 0.0575 + 0.0316 = 0.1466 gives
  // 16.68 dB. The powers 0.0033 + 0.0033 + 0.001 give 21.18 dB.
  EXPECT_NEAR(budget.worst_case_xpd_db, 16.67584, 1e-5);
  EXPECT_NEAR(budget.random_phase_xpd_db, 21.18458, 1e-5);

  // Bit for bit the model layer's, over states, bases, turns and rain.
  const polloss_state kStates[] = {
      kLinear0, kOne, {3, 40, POLLOSS_HAND_LEFT}, {0, 0, POLLOSS_HAND_LEFT}};
  for (const polloss_state& xmit : kStates) {
    for (const polloss_state& recr : kStates) {
      for (const polloss_basis basis : {POLLOSS_CIRCULAR_BASIS, POLLOSS_LINEAR_BASIS}) {
        for (const double rotation : {0.0, 0.3, -2.0}) {
          // Infinite rain XPD stands for a path without rain depolarization, so each combination
          // runs with and without it.
          for (const double rain : {kInf, 18.0}) {
            const polloss_status status =
                polloss_link_polarization(xmit, recr, basis, rotation, rain, &budget);
            const polloss::LinkPolarization model = polloss::linkPolarizationOf(
                modelOf(xmit), modelOf(recr),
                basis == POLLOSS_LINEAR_BASIS ? polloss::PolarizationBasis::linear
                                              : polloss::PolarizationBasis::circular,
                {rotation, rain});
            EXPECT_EQ(status, model.copolarFactor == 0 ? POLLOSS_ZERO_FACTOR : POLLOSS_OK);
            EXPECT_EQ(bitsOf(budget.copolar_factor), bitsOf(model.copolarFactor));
            // The pairs set the C member beside the model member of the same meaning; a new XPD in
            // the budget needs a pair here to be compared.
            for (const auto& [got, want] : {std::pair{budget.xmit_xpd_db, model.xmitXpdDb},
                                            {budget.recr_xpd_db, model.recrXpdDb},
                                            {budget.faraday_xpd_db, model.faradayXpdDb},
                                            {budget.hydrometeor_xpd_db, model.hydrometeorXpdDb},
                                            {budget.worst_case_xpd_db, model.worstCaseXpdDb},
                                            {budget.random_phase_xpd_db, model.randomPhaseXpdDb}}) {
              EXPECT_EQ(bitsOfDouble(got), bitsOfDouble(want));
            }
          }
        }
      }
    }
  }

  struct Fault {
    polloss_state xmit;
    int basis;
    double rotation;
    double rain;
    polloss_status status;
  };
  // The order judged is state, basis, rotation, rain XPD: going down the rows, one more leading
  // argument is made valid and the next fault appears.
  const Fault kFaults[] = {
      {{kNaN, 0, POLLOSS_HAND_NONE}, 9, kNaN, kNaN, POLLOSS_BAD_AXIAL_RATIO},
      {kOne, 9, kNaN, kNaN, POLLOSS_BAD_BASIS},
      {kOne, 0, kInf, kNaN, POLLOSS_BAD_ROTATION},
      {kOne, 0, 0, kNaN, POLLOSS_BAD_XPD},
  };
  for (const Fault& each : kFaults) {
    const int basis = each.basis == 9 ? outOfRange : each.basis;
    EXPECT_EQ(polloss_link_polarization(each.xmit, kOne, static_cast<polloss_basis>(basis),
                                        each.rotation, each.rain, &budget),
              each.status);
    // The budget still holds numbers from earlier calls, so NaN in these two members shows that
    // the fault cleared them.
    EXPECT_TRUE(std::isnan(budget.copolar_factor) && std::isnan(budget.worst_case_xpd_db));
  }
  EXPECT_EQ(polloss_link_polarization(kOne, kOne, POLLOSS_CIRCULAR_BASIS, 0, 30, nullptr),
            POLLOSS_NULL_POINTER);
}

TEST(PathApi, StatusTextsNameEveryPathFault) {
  for (const polloss_status status :
       {POLLOSS_BAD_FREQUENCY, POLLOSS_BAD_ELEVATION, POLLOSS_BAD_PERCENTAGE,
        POLLOSS_BAD_ATTENUATION, POLLOSS_BAD_FIELD, POLLOSS_BAD_ELECTRON_CONTENT,
        POLLOSS_BAD_ROTATION, POLLOSS_BAD_DIRECTION, POLLOSS_BAD_BASIS, POLLOSS_BAD_XPD}) {
    // "unknown status" is the fallback text, so a status listed above without a text of its own
    // fails here. A new path status has to be added to this list to be covered.
    EXPECT_STRNE(polloss_status_text(status), "unknown status") << status;
  }
}

}  // namespace
