// polloss-sweep against the C library on polarization states: a list of
// antenna pairs (linear, circular, elliptical, the crossed perfect circular
// pair, V and H), run through the sweep as a command, gives in its CSV the
// very float bits that the library's state, bound, mean and quantile calls
// give for the same states. The library is the reference every face must
// match.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "polloss/polloss.h"
#include "process/run_sweep.h"

namespace polloss_test {
namespace {

struct Antenna {
  const char* ratio;  // as the list writes it
  const char* sense;
  const char* tilt;
  polloss_state state;  // the same antenna for the library, in the link frame
};

constexpr float kInf = INFINITY;

const Antenna kLinear0{"linear", "linear", "0", {kInf, 0, POLLOSS_HAND_NONE}};
const Antenna kLinear45{"inf", "linear", "45", {kInf, 45, POLLOSS_HAND_NONE}};
const Antenna kLinear60{"linear", "linear", "60", {kInf, 60, POLLOSS_HAND_NONE}};
const Antenna kLinear89{"linear", "linear", "89", {kInf, 89, POLLOSS_HAND_NONE}};
const Antenna kVertical{"", "V", "", {kInf, 90, POLLOSS_HAND_NONE}};
const Antenna kHorizontal{"", "H", "", {kInf, 0, POLLOSS_HAND_NONE}};
const Antenna kRight0{"0", "RHCP", "10", {0, 10, POLLOSS_HAND_RIGHT}};
const Antenna kLeft0{"0", "LHCP", "80", {0, 80, POLLOSS_HAND_LEFT}};
const Antenna kRight3{"3", "R", "0", {3, 0, POLLOSS_HAND_RIGHT}};
const Antenna kLeft3At45{"3", "L", "45", {3, 45, POLLOSS_HAND_LEFT}};
const Antenna kRight10{"10", "R", "0", {10, 0, POLLOSS_HAND_RIGHT}};
const Antenna kRight10At90{"10", "R", "90", {10, 90, POLLOSS_HAND_RIGHT}};
const Antenna kLeft10{"10", "LEFT", "0", {10, 0, POLLOSS_HAND_LEFT}};
const Antenna kRight800{"800", "R", "30", {800, 30, POLLOSS_HAND_RIGHT}};
const Antenna kLeft05{"0.5", "L", "-20", {0.5f, -20, POLLOSS_HAND_LEFT}};
const Antenna kRight05{"0.5", "R", "70", {0.5f, 70, POLLOSS_HAND_RIGHT}};

struct Pair {
  Antenna xmit;
  Antenna recr;
};

const Pair kPairs[] = {
    {kLinear45, kLinear0},    {kLinear60, kLinear0},  {kLinear89, kLinear0},
    {kVertical, kHorizontal}, {kVertical, kLinear45}, {kLinear0, kRight3},
    {kLinear45, kRight3},     {kRight3, kLinear89},   {kRight10, kRight10At90},
    {kRight10, kLeft10},      {kRight0, kLeft0},      {kRight0, kRight0},
    {kLinear0, kLeft0},       {kRight800, kRight3},   {kLeft05, kRight05},
    {kRight3, kLeft3At45},    {kHorizontal, kRight0},
};

constexpr float kQuantiles[] = {0, 0.01f, 0.5f, 0.99f, 1};

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

// A CSV value's float ("-inf" included), or NaN when the text is none.
float valueOf(const std::string& text) {
  float value = NAN;
  auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size()) return NAN;
  return value;
}

std::string listOf(const Pair* pairs, std::size_t count) {
  std::string list = "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,xmit_tilt_deg,recr_tilt_deg\n";
  for (std::size_t i = 0; i < count; ++i) {
    const Pair& p = pairs[i];
    list += std::string(p.xmit.ratio) + "," + p.recr.ratio + "," + p.xmit.sense + "," +
            p.recr.sense + "," + p.xmit.tilt + "," + p.recr.tilt + "\n";
  }
  return list;
}

// The sweep's columns by name.
struct Csv {
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> rows;
  std::size_t at(const std::string& name) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return i;
    }
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
};

Csv csvOf(const std::string& text) {
  Csv csv;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  csv.names = polloss_test::splitCsvLine(line);
  while (std::getline(in, line)) csv.rows.push_back(polloss_test::splitCsvLine(line));
  return csv;
}

int sameSense(const Pair& p) {
  return static_cast<int>(p.xmit.state.hand == p.recr.state.hand ||
                          p.xmit.state.hand == POLLOSS_HAND_NONE ||
                          p.recr.state.hand == POLLOSS_HAND_NONE);
}

TEST(SweepStatesCrossCheck, EveryColumnHasTheLibrarysBits) {
  const std::size_t count = std::size(kPairs);
  Outcome run = runSweep({"-i", "-", "-f", "csv", "--mean", "--quantiles", "0,0.01,0.5,0.99,1"},
                         listOf(kPairs, count));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Csv csv = csvOf(run.out);
  ASSERT_EQ(csv.rows.size(), count) << run.out;
  for (std::size_t i = 0; i < count; ++i) {
    const Pair& p = kPairs[i];
    const std::vector<std::string>& row = csv.rows[i];
    SCOPED_TRACE("row " + std::to_string(i + 1) + ": " + listOf(&p, 1));
    float x = p.xmit.state.axial_ratio_db;
    float r = p.recr.state.axial_ratio_db;
    float expected = 0;
    float low = 0;
    float high = 0;
    polloss_state_loss(p.xmit.state, p.recr.state, &expected);
    EXPECT_EQ(bitsOf(valueOf(row[csv.at("loss_db")])), bitsOf(expected)) << row[csv.at("loss_db")];
    polloss_loss_bounds(x, r, sameSense(p), &low, &high);
    EXPECT_EQ(bitsOf(valueOf(row[csv.at("min_loss_db")])), bitsOf(low));
    EXPECT_EQ(bitsOf(valueOf(row[csv.at("max_loss_db")])), bitsOf(high));
    polloss_mean_loss(x, r, sameSense(p), &expected);
    EXPECT_EQ(bitsOf(valueOf(row[csv.at("mean_loss_db")])), bitsOf(expected));
    const char* names[] = {"q0_loss_db", "q0.01_loss_db", "q0.5_loss_db", "q0.99_loss_db",
                           "q1_loss_db"};
    for (std::size_t q = 0; q < std::size(kQuantiles); ++q) {
      polloss_loss_quantile(x, r, sameSense(p), kQuantiles[q], &expected);
      EXPECT_EQ(bitsOf(valueOf(row[csv.at(names[q])])), bitsOf(expected)) << names[q];
    }
    int null = 0;
    polloss_cross_polar_null(x, r, sameSense(p), &null);
    EXPECT_EQ(row[csv.at("note")], null != 0 ? "xpol_null" : "");
  }
}

// The grid that sweep_cross_check_test.cpp compares with polloss, plus the
// zero factor of 9.542425 dB against itself: wherever polloss stops (0/0 and
// that zero, opposite senses), the sweep's -inf and its note are the
// library's limit and null flag, bit for bit; elsewhere too.
TEST(SweepStatesCrossCheck, AGridHasTheLibrarysLimitsWherePollossStops) {
  Outcome run = runSweep({"-x", "0:9:0.5", "-r", "0:8.5:0.5", "-f", "csv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Outcome zero = runSweep({"-x", "9.542425", "-r", "9.542425", "-f", "csv"});
  ASSERT_EQ(zero.exitCode, 0) << zero.err;
  Csv csv = csvOf(run.out + zero.out.substr(zero.out.find('\n') + 1));
  ASSERT_EQ(csv.rows.size(), 19u * 18u * 2u + 2u);
  int limits = 0;
  for (const std::vector<std::string>& row : csv.rows) {
    SCOPED_TRACE(row[0] + "/" + row[1] + " " + row[2]);
    float x = valueOf(row[csv.at("xmit_ar_db")]);
    float r = valueOf(row[csv.at("recr_ar_db")]);
    int same = static_cast<int>(row[csv.at("senses")] == "same");
    float low = 0;
    float high = 0;
    polloss_loss_bounds(x, r, same, &low, &high);
    EXPECT_EQ(bitsOf(valueOf(row[csv.at("min_loss_db")])), bitsOf(low));
    EXPECT_EQ(bitsOf(valueOf(row[csv.at("max_loss_db")])), bitsOf(high));
    int null = 0;
    polloss_cross_polar_null(x, r, same, &null);
    EXPECT_EQ(row[csv.at("note")], null != 0 ? "xpol_null" : "");
    if (std::isinf(low) || std::isinf(high)) ++limits;
  }
  EXPECT_EQ(limits, 2) << "0/0 and 9.542425/9.542425, opposite senses";
}

// The rows that hold a limit where polloss's model has none: the values
// themselves, not only their agreement with the library.
TEST(SweepStatesCrossCheck, LimitsAreValuesAndTheRunSucceeds) {
  const Pair pairs[] = {{kRight0, kLeft0}, {kVertical, kHorizontal}, {kLinear45, kRight3}};
  Outcome run = runSweep({"-i", "-", "-f", "csv", "--mean"}, listOf(pairs, std::size(pairs)));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  Csv csv = csvOf(run.out);
  ASSERT_EQ(csv.rows.size(), 3u);
  // Crossed perfect circular antennas: -inf everywhere, a null.
  for (const char* name : {"min_loss_db", "max_loss_db", "loss_db", "mean_loss_db"}) {
    EXPECT_EQ(csv.rows[0][csv.at(name)], "-inf") << name;
  }
  EXPECT_EQ(csv.rows[0][csv.at("note")], "xpol_null");
  // V against H: crossed linear antennas.
  EXPECT_EQ(csv.rows[1][csv.at("loss_db")], "-inf");
  EXPECT_EQ(csv.rows[1][csv.at("min_loss_db")], "0");
  // Linear against 3 dB at 45 degrees: exactly half the power.
  EXPECT_NEAR(valueOf(csv.rows[2][csv.at("loss_db")]), -3.010299957, 1e-6);
}

// A grid from 0 dB succeeds, JSON carries -inf and a linear ratio as null
// with the note that says why, and the conflicts of the new options are
// usage errors naming them.
TEST(SweepStatesCrossCheck, GridsJsonAndConflicts) {
  Outcome grid = runSweep({"-x", "0:1:1", "-r", "0", "-s", "opposite", "-f", "json"});
  EXPECT_EQ(grid.exitCode, 0) << grid.err;
  EXPECT_EQ(grid.err, "");
  EXPECT_NE(grid.out.find(R"("min_loss_db":null,"max_loss_db":null,"note":"xpol_null"})"),
            std::string::npos)
      << grid.out;
  EXPECT_EQ(grid.out.find("degenerate"), std::string::npos) << grid.out;
  Outcome linear = runSweep({"-x", "linear", "-r", "3", "-s", "same", "-f", "json"});
  EXPECT_EQ(linear.exitCode, 0) << linear.err;
  EXPECT_NE(linear.out.find(R"("xmit_ar_db":null,"recr_ar_db":3)"), std::string::npos)
      << linear.out;
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string message;
  } refused[] = {
      {{"-x", "3", "-r", "3", "--tilt", "10", "--xmit-tilt", "5"}, "", "--tilt cannot be combined"},
      {{"-i", "-", "--xmit-tilt", "5"}, "3,3,R,R\n", "--input cannot be combined with --xmit-tilt"},
      {{"-i", "-", "--tilt", "5"},
       "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,xmit_tilt_deg\n3,3,R,R,0\n",
       "--tilt: the list gives each antenna its own tilt"},
      {{"-x", "3", "-r", "3", "--recr-frame", "optics"}, "", "--recr-frame 'optics'"},
      {{"-x", "3", "-r", "3", "--quantiles", "0.5,x"}, "", "--quantiles 'x'"},
      {{"-x", "3", "-r", "3", "--xmit-tilt", "0:90:45", "--svg", "/dev/null"},
       "",
       "--svg: a chart has one tilt axis"},
  };
  for (const auto& r : refused) {
    Outcome run = runSweep(r.args, r.input);
    EXPECT_EQ(run.exitCode, 2) << r.message;
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << r.message;
  }
}

}  // namespace
}  // namespace polloss_test
