// The library under a caller's floating-point environment: every entry
// point, in every rounding direction, with every trap enabled, with the flags
// raised or clear and (x86-64) with MXCSR alone changed, gives the bits and
// statuses it gives in polloss's own environment, and hands the caller's
// environment back as it found it.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/float_bits.h"

#include "api/environment_guard.h"
#include "calc/loss_model.h"
#include "polloss/polloss.h"

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace {

using testsupport::bitsOf;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Input {
  float xmit;
  float recr;
  int same;
  float tilt;
  double decimal;  // for polloss_float_from_double
};

// Where the rounding direction shows: the opposite-sense nulls (up to 71 dB
// apart under another direction), ordinary pairs, every kind of degenerate
// pair, extreme and non-finite values; and doubles half way between floats,
// at the float range's edge and below the smallest float.
std::vector<Input> inputs() {
  std::vector<Input> all = {
      {3, 3, 0, 30, 0.1},
      {3, 3, 1, 90, 3.0000001788139343},  // half way between two floats
      {9.542425f, 9.542425f, 0, 270, 0x1.fffffefffffffp+127},
      {0, 6, 0, 45, 0x1.ffffffp+127},
      {20, 20, 0, 1e-3f, 1e-40},  // a subnormal float, flushed under FTZ
      {1, 1, 0, 89.99f, -1e-50},
      {6, 6, 0, -90, 1e39},
      {200, 200, 1, 135, -3.5},
      {800, 3, 1, 7.5f, std::numeric_limits<double>::infinity()},
      {-3, 6, 0, kNaN, std::numeric_limits<double>::quiet_NaN()},
      {kInf, 3, 0, kInf, 0.30000001192092896},
      {kNaN, kNaN, 1, -kInf, 16777217},
      {0.0000005f, 0, 0, 1e30f, 1.00000005960464477539062500},
      {1e-30f, -1e-30f, 0, 44.9f, -0.0},
  };
  std::mt19937 random(2031);
  std::uniform_real_distribution<float> usual(0.0f, 40.0f);
  std::uniform_real_distribution<float> turns(-720.0f, 720.0f);
  std::uniform_real_distribution<double> decimals(-1e6, 1e6);
  for (int i = 0; i < 3000; ++i) {
    const float x = usual(random);
    // A third of the pairs equal: the nulls, where the direction matters most.
    const float r = i % 3 == 0 ? x : usual(random);
    all.push_back({x, r, i & 1, turns(random), decimals(random)});
  }
  for (int i = 0; i < 500; ++i) {
    const auto anyX = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    const auto anyR = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    const auto anyT = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    const auto anyD = std::bit_cast<double>(static_cast<std::uint64_t>(random()) << 32 | random());
    all.push_back({anyX, anyR, i & 1, anyT, anyD});
  }
  return all;
}

// A caller's environment: the rounding direction, the traps enabled, the
// flags raised on entry and, on x86-64, an MXCSR of its own (0: as
// fesetround left it).
struct Environment {
  const char* name;
  int rounding;
  int traps;
  int flags;
  unsigned mxcsr;
};

#if defined(__x86_64__)
// MXCSR alone: round up (bits 13-14), flush to zero (15), denormals are zero
// (6), exceptions masked. fegetround, which reads the x87 unit, still says
// round to nearest.
constexpr unsigned kMxcsrUpFlushing = 0x1f80 | 0x4000 | 0x8000 | 0x40;
#endif

const Environment kEnvironments[] = {
    {"upward", FE_UPWARD, 0, 0, 0},
    {"downward", FE_DOWNWARD, 0, 0, 0},
    {"toward zero", FE_TOWARDZERO, 0, 0, 0},
    {"upward, every flag raised", FE_UPWARD, 0, FE_ALL_EXCEPT, 0},
    {"downward, every trap enabled", FE_DOWNWARD, FE_ALL_EXCEPT, 0, 0},
#if defined(__x86_64__)
    {"MXCSR alone: upward, flush to zero", FE_TONEAREST, 0, 0, kMxcsrUpFlushing},
#endif
};

// What a caller can see of its environment.
struct Seen {
  int rounding;
  int traps;
  int flags;
  unsigned mxcsr;
  bool operator==(const Seen&) const = default;
};

Seen seen() {
#if defined(__x86_64__)
  const unsigned mxcsr = _mm_getcsr();
#else
  const unsigned mxcsr = 0;
#endif
  return {std::fegetround(), fegetexcept(), std::fetestexcept(FE_ALL_EXCEPT), mxcsr};
}

// The environment set: flags before traps, so that raising them traps
// nothing.
void enter(const Environment& environment) {
  std::fesetround(environment.rounding);
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(environment.flags);
  feenableexcept(environment.traps);
#if defined(__x86_64__)
  if (environment.mxcsr != 0) _mm_setcsr(environment.mxcsr);
#endif
}

// The test's own environment again: polloss's.
void leave() {
  fedisableexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
#if defined(__x86_64__)
  _mm_setcsr(0x1f80);
#endif
  std::feclearexcept(FE_ALL_EXCEPT);
}

// Runs `call` in `environment` (nothing else runs there) and returns whether
// the environment was the same after the call.
template <typename Call>
bool calledIn(const Environment* environment, Call call) {
  if (environment == nullptr) {
    call();
    return true;
  }
  enter(*environment);
  const Seen before = seen();
  call();
  const Seen after = seen();
  leave();
  return before == after;
}

// Every result of every entry point over the inputs, one line each, in
// `environment` (nullptr: polloss's own), and the entry points that did not
// hand the environment back.
struct Results {
  std::vector<std::string> lines;
  std::set<std::string> changedEnvironment;
};

std::string line(const char* entry, std::size_t i, int status, float a, float b = 0) {
  char text[96];
  std::snprintf(text, sizeof text, "%s #%zu: status %d, %08x %08x", entry, i, status, bitsOf(a),
                bitsOf(b));
  return text;
}

std::string vectorLine(const char* entry, std::size_t i, int status, const double (&parts)[4]) {
  char text[160];
  std::snprintf(text, sizeof text, "%s #%zu: status %d, %a %a %a %a", entry, i, status, parts[0],
                parts[1], parts[2], parts[3]);
  return text;
}

// The null flag and the loss over a random orientation, at a probability and
// a level taken from the input's tilt and decimal.
void callEveryDistribution(const Environment* environment, const Input& in, std::size_t i,
                           Results& results) {
  float a = 0;
  int flag = 0;
  polloss_status status = POLLOSS_OK;
  const float q = static_cast<float>(i % 101) / 100.0f;
  const float level = -static_cast<float>(i % 400) / 8.0f;
  auto record = [&](const char* entry, bool kept, float value) {
    results.lines.push_back(line(entry, i, status, value));
    if (!kept) results.changedEnvironment.insert(entry);
  };
  bool kept = calledIn(
      environment, [&] { status = polloss_cross_polar_null(in.xmit, in.recr, in.same, &flag); });
  record("polloss_cross_polar_null", kept, static_cast<float>(flag));
  kept = calledIn(environment,
                  [&] { status = polloss_loss_quantile(in.xmit, in.recr, in.same, q, &a); });
  record("polloss_loss_quantile", kept, a);
  kept = calledIn(environment,
                  [&] { status = polloss_factor_quantile(in.xmit, in.recr, in.same, q, &a); });
  record("polloss_factor_quantile", kept, a);
  kept =
      calledIn(environment, [&] { status = polloss_median_loss(in.xmit, in.recr, in.same, &a); });
  record("polloss_median_loss", kept, a);
  kept = calledIn(environment, [&] {
    status = polloss_probability_worse(in.xmit, in.recr, in.same, level, &a);
  });
  record("polloss_probability_worse", kept, a);
}

// Two states made of the input (the transmitter at the tilt), their loss,
// null flag and vectors, and the states of those vectors.
void callEveryState(const Environment* environment, const Input& in, std::size_t i,
                    Results& results) {
  const polloss_state xmit{in.xmit, in.tilt, POLLOSS_HAND_RIGHT};
  const polloss_state recr{in.recr, 10, in.same != 0 ? POLLOSS_HAND_RIGHT : POLLOSS_HAND_LEFT};
  const polloss_handedness convention = (i & 2) != 0 ? POLLOSS_OPTICS : POLLOSS_IEEE;
  float a = 0;
  int flag = 0;
  polloss_jones jones{};
  polloss_stokes stokes{};
  polloss_state state{};
  polloss_status status = POLLOSS_OK;
  auto record = [&](const char* entry, bool kept, float value) {
    results.lines.push_back(line(entry, i, status, value));
    if (!kept) results.changedEnvironment.insert(entry);
  };
  auto recordVector = [&](const char* entry, bool kept, const double(&parts)[4]) {
    results.lines.push_back(vectorLine(entry, i, status, parts));
    if (!kept) results.changedEnvironment.insert(entry);
  };
  bool kept = calledIn(environment, [&] { status = polloss_state_factor(xmit, recr, &a); });
  record("polloss_state_factor", kept, a);
  kept = calledIn(environment, [&] { status = polloss_state_loss(xmit, recr, &a); });
  record("polloss_state_loss", kept, a);
  kept = calledIn(environment, [&] { status = polloss_state_null(xmit, recr, &flag); });
  record("polloss_state_null", kept, static_cast<float>(flag));
  kept = calledIn(environment, [&] { status = polloss_receiver_in_link_frame(xmit, &state); });
  record("polloss_receiver_in_link_frame", kept, state.tilt_deg);
  kept = calledIn(environment, [&] { status = polloss_jones_of_state(xmit, convention, &jones); });
  recordVector("polloss_jones_of_state", kept, {jones.x_re, jones.x_im, jones.y_re, jones.y_im});
  kept = calledIn(environment, [&] { status = polloss_stokes_of_state(xmit, &stokes); });
  recordVector("polloss_stokes_of_state", kept, {stokes.s0, stokes.s1, stokes.s2, stokes.s3});
  // A vector of the input's own numbers, not a state's: any scale and phase.
  const polloss_jones raw{in.xmit, in.tilt, in.recr, in.decimal};
  kept = calledIn(environment, [&] { status = polloss_stokes_of_jones(raw, convention, &stokes); });
  recordVector("polloss_stokes_of_jones", kept, {stokes.s0, stokes.s1, stokes.s2, stokes.s3});
  kept = calledIn(environment, [&] { status = polloss_state_of_jones(raw, convention, &state); });
  recordVector("polloss_state_of_jones", kept,
               {state.axial_ratio_db, state.tilt_deg, static_cast<double>(state.hand), 0});
  const polloss_stokes measured{std::abs(in.decimal) + 1, in.xmit, in.recr, in.tilt};
  kept = calledIn(environment, [&] { status = polloss_state_of_stokes(measured, &state); });
  recordVector("polloss_state_of_stokes", kept,
               {state.axial_ratio_db, state.tilt_deg, static_cast<double>(state.hand), 0});
}

void callEveryScalar(const Environment* environment, const Input& in, std::size_t i,
                     Results& results) {
  float a = 0;
  float b = 0;
  polloss_status status = POLLOSS_OK;
  auto record = [&](const char* entry, bool kept, bool two) {
    results.lines.push_back(line(entry, i, status, a, two ? b : 0));
    if (!kept) results.changedEnvironment.insert(entry);
  };
  bool kept = calledIn(environment, [&] {
    status = polloss_loss_bounds(in.xmit, in.recr, in.same, &a, &b);
  });
  record("polloss_loss_bounds", kept, true);
  kept = calledIn(environment, [&] {
    status = polloss_loss_factors(in.xmit, in.recr, in.same, &a, &b);
  });
  record("polloss_loss_factors", kept, true);
  kept = calledIn(environment, [&] {
    status = polloss_loss_at_tilt(in.xmit, in.recr, in.same, in.tilt, &a);
  });
  record("polloss_loss_at_tilt", kept, false);
  kept = calledIn(environment, [&] {
    status = polloss_factor_at_tilt(in.xmit, in.recr, in.same, in.tilt, &a);
  });
  record("polloss_factor_at_tilt", kept, false);
  kept = calledIn(environment, [&] { status = polloss_mean_loss(in.xmit, in.recr, in.same, &a); });
  record("polloss_mean_loss", kept, false);
  kept = calledIn(environment, [&] {
    status = polloss_mean_factor(in.xmit, in.recr, in.same, &a);
  });
  record("polloss_mean_factor", kept, false);
  kept = calledIn(environment, [&] { status = polloss_float_from_double(in.decimal, &a); });
  record("polloss_float_from_double", kept, false);
  callEveryDistribution(environment, in, i, results);
  callEveryState(environment, in, i, results);
}

// The array call over all the inputs, into fresh arrays and in place.
void callArrays(const Environment* environment, const std::vector<Input>& all, Results& results) {
  const std::size_t n = all.size();
  std::vector<float> xmit(n);
  std::vector<float> recr(n);
  std::vector<unsigned char> same(n);
  for (std::size_t i = 0; i < n; ++i) {
    xmit[i] = all[i].xmit;
    recr[i] = all[i].recr;
    same[i] = static_cast<unsigned char>(all[i].same);
  }
  std::vector<float> minDb(n);
  std::vector<float> maxDb(n);
  std::size_t degenerate = 0;
  bool kept = calledIn(environment, [&] {
    degenerate = polloss_loss_bounds_array(n, xmit.data(), recr.data(), same.data(), minDb.data(),
                                           maxDb.data());
  });
  if (!kept) results.changedEnvironment.insert("polloss_loss_bounds_array");
  kept = calledIn(environment, [&] {
    degenerate += polloss_loss_bounds_array(n, xmit.data(), recr.data(), same.data(), xmit.data(),
                                            recr.data());
  });
  if (!kept) results.changedEnvironment.insert("polloss_loss_bounds_array, in place");
  for (std::size_t i = 0; i < n; ++i) {
    results.lines.push_back(line("polloss_loss_bounds_array", i, 0, minDb[i], maxDb[i]));
    results.lines.push_back(line("polloss_loss_bounds_array in place", i, 0, xmit[i], recr[i]));
  }
  results.lines.push_back("degenerate pairs: " + std::to_string(degenerate));
}

Results everyResult(const Environment* environment, const std::vector<Input>& all) {
  Results results;
  for (std::size_t i = 0; i < all.size(); ++i) callEveryScalar(environment, all[i], i, results);
  callArrays(environment, all, results);
  return results;
}

// The first line that differs, or "".
std::string firstDifference(const std::vector<std::string>& actual,
                            const std::vector<std::string>& expected) {
  if (actual.size() != expected.size()) return "a different number of results";
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) return actual[i] + " instead of " + expected[i];
  }
  return "";
}

TEST(CApiEnvironment, EveryEntryPointGivesPollossBitsAndKeepsTheCallersEnvironment) {
  const std::vector<Input> all = inputs();
  const Results expected = everyResult(nullptr, all);
  for (const Environment& environment : kEnvironments) {
    SCOPED_TRACE(environment.name);
    const Results results = everyResult(&environment, all);
    EXPECT_EQ(firstDifference(results.lines, expected.lines), "");
    EXPECT_EQ(results.changedEnvironment, std::set<std::string>());
  }
}

// The model itself, unguarded, in the same environments: other bits and
// raised flags. Without this the test above could pass in an environment
// that changed nothing.
TEST(CApiEnvironment, TheEnvironmentsChangeTheUnguardedModel) {
  const std::vector<Input> all = inputs();
  auto unguarded = [&](const Environment* environment) {
    std::vector<std::uint32_t> bits;
    int flags = 0;
    for (const Input& in : all) {
      polloss::LossFactors factors{};
      float db = 0;
      float decimal = 0;
      calledIn(environment, [&] {
        factors = polloss::computeLossFactors(in.xmit, in.recr, 1, in.same != 0 ? 1 : 2);
        db = polloss::factorToDbQuiet(factors.factorMinus);
        decimal = polloss::roundToFloat(in.decimal);
        flags |= std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT);
      });
      bits.insert(bits.end(), {bitsOf(factors.factorPlus), bitsOf(db), bitsOf(decimal)});
    }
    return std::pair{bits, flags};
  };
  const auto nearest = unguarded(nullptr).first;
  for (const Environment& environment : kEnvironments) {
    SCOPED_TRACE(environment.name);
    if (environment.traps != 0) continue;  // unguarded, the model would trap
    const auto [bits, flags] = unguarded(&environment);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < bits.size(); ++i) differing += bits[i] != nearest[i] ? 1 : 0;
    EXPECT_GT(differing, bits.size() / 4);
    if (environment.flags == 0) {
      EXPECT_NE(flags, 0);  // overflow, underflow, invalid
    }
  }
}

// Both guards, the one in use and the portable one, on their own: inside,
// polloss's environment; after, the caller's, flags and all.
volatile double one = 1.0;
volatile double three = 3.0;
volatile double tiny = 1e-40;
volatile double third = 0;
volatile float tinyFloat = 0;

template <typename Guard>
void expectGuardHoldsPollossEnvironment() {
  third = one / three;
  const double nearestThird = third;
  for (const Environment& environment : kEnvironments) {
    SCOPED_TRACE(environment.name);
    const bool kept = calledIn(&environment, [] {
      const Guard held;
      third = one / three;                          // inexact: rounded, a flag raised
      tinyFloat = static_cast<float>(tiny * tiny);  // underflows to zero
      tinyFloat = static_cast<float>(tiny);         // subnormal, kept
    });
    EXPECT_TRUE(kept);
    EXPECT_EQ(third, nearestThird);
    EXPECT_EQ(bitsOf(tinyFloat), bitsOf(1e-40f));
  }
}

TEST(EnvironmentGuard, PortableGuardHoldsPollossEnvironmentAndGivesTheCallersBack) {
  expectGuardHoldsPollossEnvironment<polloss::FenvEnvironmentGuard>();
}

#if defined(__x86_64__)
TEST(EnvironmentGuard, MxcsrGuardHoldsPollossEnvironmentAndGivesTheCallersBack) {
  expectGuardHoldsPollossEnvironment<polloss::MxcsrEnvironmentGuard>();
}
#endif

}  // namespace
