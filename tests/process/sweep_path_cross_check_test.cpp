// polloss-sweep's path columns against the C library: a list of antenna
// pairs over paths (the rain validation rows, its Faraday rotation,
// a circular wave under a large rotation, up against down, rain outside its
// method, a clear sky), run through the sweep as a command, gives in its CSV
// the very bits of polloss_faraday_rotation, polloss_rain_xpd and
// polloss_link_polarization for the same typed decimals in the library's
// units. The page's units reach the library as f x 1e9 Hz, TEC x 1e16
// el/m^2 and B / 1e6 T.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "polloss/polloss.h"
#include "process/run_sweep.h"

namespace polloss_test {
namespace {

struct Path {
  const char* xmit;  // ratio,sense,tilt of each antenna, as the list writes them
  const char* recr;
  polloss_state xmitState;  // the same antennas for the library, in the link frame
  polloss_state recrState;
  // freq_ghz,elevation_deg,percent,rain_atten_db,tec_tecu,bfield_ut,direction
  const char* path;
  double ghz, elevation, percent, attenuation, tecu, microtesla;
  polloss_link_direction direction;
  bool rainLeftOut;
};

constexpr float kInf = INFINITY;
constexpr polloss_state kRight1{1, 0, POLLOSS_HAND_RIGHT};
constexpr polloss_state kLinear0{kInf, 0, POLLOSS_HAND_NONE};
constexpr polloss_state kLinear90{kInf, 90, POLLOSS_HAND_NONE};
constexpr polloss_state kCircular{0, 0, POLLOSS_HAND_RIGHT};

const Path kPaths[] = {
    // The Recommendation's validation rows: linear channels at tau 0 (and
    // 90, the last row), horizontal antennas, no rotation.
    {"linear,linear,0", "linear,linear,0", kLinear0, kLinear0,
     "14.25,31.07699124,1,0.49531707,0,0,up", 14.25, 31.07699124, 1, 0.49531707, 0, 0,
     POLLOSS_UPLINK, false},
    {"linear,linear,0", "linear,linear,0", kLinear0, kLinear0,
     "14.25,46.35969261,0.01,5.9418061,0,0,down", 14.25, 46.35969261, 0.01, 5.9418061, 0, 0,
     POLLOSS_DOWNLINK, false},
    {"linear,linear,0", "linear,linear,0", kLinear0, kLinear0,
     "14.25,40.232036,0.001,17.67155766,0,0,up", 14.25, 40.232036, 0.001, 17.67155766, 0, 0,
     POLLOSS_UPLINK, false},
    {"linear,linear,0", "linear,linear,0", kLinear0, kLinear0,
     "29,40.232036,0.01,28.74272193,0,0,up", 29, 40.232036, 0.01, 28.74272193, 0, 0, POLLOSS_UPLINK,
     false},
    {"linear,linear,0", "linear,linear,0", kLinear0, kLinear0,
     "14.25,22.27833468,1,1.70690128,0,0,up", 14.25, 22.27833468, 1, 1.70690128, 0, 0,
     POLLOSS_UPLINK, false},
    {",V,", ",V,", kLinear90, kLinear90, "29,20.14335809,0.01,35.97037673,0,0,up", 29, 20.14335809,
     0.01, 35.97037673, 0, 0, POLLOSS_UPLINK, false},
    // The rotation, 1.74 rad at 1.6 GHz, up and down: rain is left
    // out below 4 GHz.
    {"linear,linear,0",
     "linear,linear,30",
     kLinear0,
     {kInf, 30, POLLOSS_HAND_NONE},
     "1.6,30,0.01,0,300,62.83,up",
     1.6,
     30,
     0.01,
     0,
     300,
     62.83,
     POLLOSS_UPLINK,
     true},
    {"linear,linear,0",
     "linear,linear,30",
     kLinear0,
     {kInf, 30, POLLOSS_HAND_NONE},
     "1.6,30,0.01,0,300,62.83,down",
     1.6,
     30,
     0.01,
     0,
     300,
     62.83,
     POLLOSS_DOWNLINK,
     true},
    // A circular wave under 30 turns: only the antennas' mismatch.
    {"0,R,0",
     "1,R,20",
     kCircular,
     {1, 20, POLLOSS_HAND_RIGHT},
     "0.1,10,0.1,1,10,50,up",
     0.1,
     10,
     0.1,
     1,
     10,
     50,
     POLLOSS_UPLINK,
     true},
    // Rain at circular channels (tau 45), and each input outside the
    // method: elevation, percentage, attenuation, frequency above 55 GHz.
    {"1,R,0", "1,R,0", kRight1, kRight1, "20,35,0.1,4,20,-30,down", 20, 35, 0.1, 4, 20, -30,
     POLLOSS_DOWNLINK, false},
    {"1,R,0", "1,R,0", kRight1, kRight1, "20,75,0.1,4,0,0,up", 20, 75, 0.1, 4, 0, 0, POLLOSS_UPLINK,
     true},
    {"1,R,0", "1,R,0", kRight1, kRight1, "20,35,3,4,0,0,up", 20, 35, 3, 4, 0, 0, POLLOSS_UPLINK,
     true},
    {"1,R,0", "1,R,0", kRight1, kRight1, "20,35,0.1,-2,0,0,up", 20, 35, 0.1, -2, 0, 0,
     POLLOSS_UPLINK, true},
    {"3,L,10",
     "2,R,-20",
     {3, 10, POLLOSS_HAND_LEFT},
     {2, -20, POLLOSS_HAND_RIGHT},
     "60,35,0.1,4,5,40,up",
     60,
     35,
     0.1,
     4,
     5,
     40,
     POLLOSS_UPLINK,
     true},
    // A clear sky (A_p 0): no rain XPD, +inf, at 4 to 6 GHz.
    {"linear,linear,45",
     "0.5,L,0",
     {kInf, 45, POLLOSS_HAND_NONE},
     {0.5f, 0, POLLOSS_HAND_LEFT},
     "5,30,0.01,0,25,45,up",
     5,
     30,
     0.01,
     0,
     25,
     45,
     POLLOSS_UPLINK,
     false},
};

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }
std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

// A CSV value's double ("inf" and "-inf" included), or NaN when there is none.
double doubleOf(const std::string& text) {
  double value = NAN;
  auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size()) return NAN;
  return value;
}

float floatOf(const std::string& text) {
  float value = NAN;
  auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size()) return NAN;
  return value;
}

std::string listOf() {
  std::string list =
      "xmit_ar_db,xmit_sense,xmit_tilt_deg,recr_ar_db,recr_sense,recr_tilt_deg,freq_ghz,"
      "elevation_deg,percent,rain_atten_db,tec_tecu,bfield_ut,direction\n";
  for (const Path& p : kPaths) list += std::string(p.xmit) + "," + p.recr + "," + p.path + "\n";
  return list;
}

struct Csv {
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> rows;
  const std::string& at(std::size_t row, const std::string& name) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return rows[row][i];
    }
    ADD_FAILURE() << "no column " << name;
    return names[0];
  }
};

Csv csvOf(const std::string& text) {
  Csv csv;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  csv.names = splitCsvLine(line);
  while (std::getline(in, line)) csv.rows.push_back(splitCsvLine(line));
  return csv;
}

TEST(SweepPathCrossCheck, EveryBudgetColumnHasTheLibrarysBits) {
  Outcome run = runSweep({"-i", "-", "-f", "csv"}, listOf());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Csv csv = csvOf(run.out);
  ASSERT_EQ(csv.rows.size(), std::size(kPaths)) << run.out;
  for (std::size_t i = 0; i < std::size(kPaths); ++i) {
    const Path& p = kPaths[i];
    SCOPED_TRACE(std::string("row ") + p.xmit + " | " + p.recr + " | " + p.path);
    double rotation = NAN;
    ASSERT_EQ(polloss_faraday_rotation(p.microtesla / 1e6, p.tecu * 1e16, p.ghz * 1e9, p.direction,
                                       &rotation),
              POLLOSS_OK);
    EXPECT_EQ(bitsOf(doubleOf(csv.at(i, "rotation_deg"))),
              bitsOf(rotation * (180.0 / std::numbers::pi) + 0.0));
    // The channels: linear at the transmitter's tilt, else circular.
    const bool linear = std::isinf(p.xmitState.axial_ratio_db);
    const polloss_rain_path rain{p.ghz, p.elevation, linear ? p.xmitState.tilt_deg : 45.0,
                                 p.percent, p.attenuation};
    polloss_rain_terms terms{};
    const bool rainValid = polloss_rain_xpd(rain, &terms) == POLLOSS_OK;
    EXPECT_EQ(rainValid, !p.rainLeftOut);
    double hydrometeor = INFINITY;
    if (rainValid) {
      hydrometeor = terms.xpd_db;
      EXPECT_EQ(bitsOf(doubleOf(csv.at(i, "rain_xpd_db"))), bitsOf(terms.xpd_db));
      EXPECT_EQ(csv.at(i, "rain_note"), "");
    } else {
      EXPECT_EQ(csv.at(i, "rain_xpd_db"), "");
      EXPECT_NE(csv.at(i, "rain_note"), "");
    }
    polloss_link_budget budget{};
    const polloss_status status = polloss_link_polarization(
        p.xmitState, p.recrState, linear ? POLLOSS_LINEAR_BASIS : POLLOSS_CIRCULAR_BASIS, rotation,
        hydrometeor, &budget);
    ASSERT_TRUE(status == POLLOSS_OK || status == POLLOSS_ZERO_FACTOR) << status;
    const struct {
      const char* column;
      double value;
    } xpds[] = {{"xmit_xpd_db", budget.xmit_xpd_db},
                {"recr_xpd_db", budget.recr_xpd_db},
                {"faraday_xpd_db", budget.faraday_xpd_db},
                {"worst_case_xpd_db", budget.worst_case_xpd_db},
                {"random_phase_xpd_db", budget.random_phase_xpd_db}};
    for (const auto& x : xpds) {
      EXPECT_EQ(bitsOf(doubleOf(csv.at(i, x.column))), bitsOf(x.value))
          << x.column << " " << csv.at(i, x.column);
    }
    EXPECT_EQ(bitsOf(floatOf(csv.at(i, "copolar_loss_db"))), bitsOf(budget.copolar_loss_db))
        << csv.at(i, "copolar_loss_db");
  }
}

// The rows' meaning, beside their bits: the validation rows' XPDs, a
// circular wave unchanged by the rotation, up and down opposite.
TEST(SweepPathCrossCheck, TheValidationRowsTheSignAndTheCircularWave) {
  Outcome run = runSweep({"-i", "-", "-f", "csv"}, listOf());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Csv csv = csvOf(run.out);
  const double published[] = {49.47769944, 37.62918681, 28.48105305,
                              27.86087309, 38.65072988, 22.35629352};
  for (std::size_t i = 0; i < std::size(published); ++i) {
    EXPECT_NEAR(doubleOf(csv.at(i, "rain_xpd_db")), published[i], published[i] * 1e-4) << i;
  }
  // 1.737642 rad, 99.56 degrees, up; the same turned back down.
  EXPECT_NEAR(doubleOf(csv.at(6, "rotation_deg")), 1.737642 * 180 / std::numbers::pi, 1e-4);
  EXPECT_EQ(csv.at(7, "rotation_deg"), "-" + csv.at(6, "rotation_deg"));
  EXPECT_NE(csv.at(6, "copolar_loss_db"), csv.at(7, "copolar_loss_db"));
  // 30 turns at 0.1 GHz: a circular transmitter's co-polar loss is the
  // antennas' own at their tilt, and the rotation adds no cross-polar power.
  EXPECT_GT(std::fabs(doubleOf(csv.at(8, "rotation_deg"))), 360.0);
  float still = 0;
  ASSERT_EQ(polloss_state_loss(kCircular, {1, 20, POLLOSS_HAND_RIGHT}, &still), POLLOSS_OK);
  EXPECT_EQ(bitsOf(floatOf(csv.at(8, "copolar_loss_db"))), bitsOf(still));
  EXPECT_EQ(csv.at(8, "faraday_xpd_db"), "inf");
  const char* why[] = {"elevation", "percentage", "attenuation", "frequency"};
  for (std::size_t i = 0; i < std::size(why); ++i) {
    EXPECT_EQ(csv.at(10 + i, "rain_note"), why[i]);
  }
  EXPECT_EQ(csv.at(14, "rain_xpd_db"), "inf");
}

}  // namespace
}  // namespace polloss_test
