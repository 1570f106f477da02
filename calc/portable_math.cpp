#include "calc/portable_math.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace polloss::portable {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The double-double steps are a few operations each, called in long chains:
// inlined, whatever the optimiser's size estimate (it does not change a bit:
// every operation is still rounded on its own).
#define POLLOSS_STEP [[gnu::always_inline]] inline

// A double-double: the unevaluated sum hi + lo, |lo| <= ulp(hi) / 2 once
// normalized. The operations are the classic error-free ones (Knuth's two-sum,
// Dekker's split and product), so they need nothing but rounded + - * /.
struct Dd {
  double hi;
  double lo;
};

POLLOSS_STEP Dd twoSum(double a, double b) {
  const double sum = a + b;
  const double bPart = sum - a;
  return {sum, (a - (sum - bPart)) + (b - bPart)};
}

// Only for |a| >= |b| (or a == 0).
POLLOSS_STEP Dd fastTwoSum(double a, double b) {
  const double sum = a + b;
  return {sum, b - (sum - a)};
}

// a as two halves of 26 bits each, for |a| below 2^996.
POLLOSS_STEP Dd halves(double a) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double spread = kSplitter * a;
  const double high = spread - (spread - a);
  return {high, a - high};
}

POLLOSS_STEP Dd twoProduct(double a, double b) {
  const double product = a * b;
  const Dd x = halves(a);
  const Dd y = halves(b);
  return {product, ((x.hi * y.hi - product) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

POLLOSS_STEP Dd negated(Dd a) { return {-a.hi, -a.lo}; }

POLLOSS_STEP Dd add(Dd a, Dd b) {
  Dd sum = twoSum(a.hi, b.hi);
  const Dd low = twoSum(a.lo, b.lo);
  sum = fastTwoSum(sum.hi, sum.lo + low.hi);
  return fastTwoSum(sum.hi, sum.lo + low.lo);
}

POLLOSS_STEP Dd add(Dd a, double b) {
  const Dd sum = twoSum(a.hi, b);
  return fastTwoSum(sum.hi, sum.lo + a.lo);
}

POLLOSS_STEP Dd multiply(Dd a, Dd b) {
  const Dd product = twoProduct(a.hi, b.hi);
  return fastTwoSum(product.hi, product.lo + (a.hi * b.lo + a.lo * b.hi));
}

POLLOSS_STEP Dd multiply(Dd a, double b) {
  const Dd product = twoProduct(a.hi, b);
  return fastTwoSum(product.hi, product.lo + a.lo * b);
}

Dd divide(Dd a, Dd b) {
  const double first = a.hi / b.hi;
  Dd rest = add(a, negated(multiply(b, first)));
  const double second = rest.hi / b.hi;
  rest = add(rest, negated(multiply(b, second)));
  return add(fastTwoSum(first, second), rest.hi / b.hi);
}

// c + z v: one step of a polynomial's Horner scheme.
POLLOSS_STEP Dd hornerStep(Dd c, Dd z, Dd v) { return add(c, multiply(z, v)); }

// The integer nearest x (ties to even), for |x| below 2^51.
double nearestInteger(double x) {
  constexpr double kShift = 0x1.8p52;
  return (x + kShift) - kShift;
}

// 2^k for -1022 <= k <= 1023, from its bits.
double powerOfTwo(int k) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}

// (hi + lo) 2^k rounded once, for 0.5 <= hi < 4 and -1080 < k < 1080: hi
// scaled exactly when the result is normal (or overflows); a subnormal
// result is rounded from the whole sum, to a multiple of 2^-1074, by
// rounding it against 1 first (whose ulp is 2^-1074 after the last scaling).
double scaled(Dd x, int k) {
  if (k > 1023) return (x.hi * powerOfTwo(1023)) * powerOfTwo(k - 1023);
  if (k > -1020) return x.hi * powerOfTwo(k);
  const double high = x.hi * powerOfTwo(k + 1022);  // exact: k + 1022 >= -58
  if (high >= 1) return high * powerOfTwo(-1022);
  const Dd withOne = twoSum(1.0, high);
  const double rounded = withOne.hi + (withOne.lo + x.lo * powerOfTwo(k + 1022));
  return (rounded - 1.0) * powerOfTwo(-1022);
}

// Constants to 106 bits: hi the double nearest, lo the double nearest the rest.
constexpr Dd kLn2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr Dd kLn10{0x1.26bb1bbb55516p+1, -0x1.f48ad494ea3e9p-53};
constexpr Dd kLog10Of2{0x1.34413509f79ffp-2, -0x1.9dc1da994fd21p-59};
constexpr Dd kLog10OfE{0x1.bcb7b1526e50ep-2, 0x1.95355baaafad3p-57};
constexpr Dd kLn2Over32{0x1.62e42fefa39efp-6, 0x1.abc9e3b39803fp-61};
constexpr double k32OverLn2 = 0x1.71547652b82fep+5;
constexpr Dd kDegreesPerRadian{0x1.ca5dc1a63c1f8p+5, -0x1.1e7ab456405f9p-49};
constexpr Dd kRadiansPerDegree{0x1.1df46a2529d39p-6, 0x1.5c1d8becdd291p-62};
constexpr Dd kThird{0x1.5555555555555p-2, 0x1.5555555555555p-56};
constexpr Dd kFifth{0x1.999999999999ap-3, -0x1.999999999999ap-57};
constexpr Dd kSeventh{0x1.2492492492492p-3, 0x1.2492492492492p-57};
constexpr Dd kNinth{0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58};
constexpr Dd kSixth{0x1.5555555555555p-3, 0x1.5555555555555p-57};
constexpr Dd kOver24{0x1.5555555555555p-5, 0x1.5555555555555p-59};
constexpr Dd kOver120{0x1.1111111111111p-7, 0x1.1111111111111p-63};
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;

// 2^(j/32), j = 0 .. 31.
constexpr std::array<Dd, 32> kTwoToSixteenths{{
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
}};

// sin and cos of k 2.8125 degrees (k pi / 64), k = 0 .. 16.
struct SineCosine {
  Dd sine;
  Dd cosine;
};
constexpr double kTableStepDeg = 2.8125;
constexpr std::array<SineCosine, 17> kSteps{{
    {{0x0.0p+0, 0x0.0p+0}, {0x1.0000000000000p+0, 0x0.0p+0}},
    {{0x1.91f65f10dd814p-5, -0x1.912bd0d569a90p-61},
     {0x1.ff621e3796d7ep-1, -0x1.c57bc2e24aa15p-57}},
    {{0x1.917a6bc29b42cp-4, -0x1.e2718d26ed688p-60},
     {0x1.fd88da3d12526p-1, -0x1.87df6378811c7p-55}},
    {{0x1.2c8106e8e613ap-3, 0x1.13000a89a11e0p-58}, {0x1.fa7557f08a517p-1, -0x1.7a0a8ca13571fp-55}},
    {{0x1.8f8b83c69a60bp-3, -0x1.26d19b9ff8d82p-57}, {0x1.f6297cff75cb0p-1, 0x1.562172a361fd3p-56}},
    {{0x1.f19f97b215f1bp-3, -0x1.42deef11da2c4p-57}, {0x1.f0a7efb9230d7p-1, 0x1.52c7adc6b4989p-56}},
    {{0x1.294062ed59f06p-2, -0x1.5d28da2c4612dp-56}, {0x1.e9f4156c62ddap-1, 0x1.760b1e2e3f81ep-55}},
    {{0x1.58f9a75ab1fddp-2, -0x1.efdc0d58cf620p-62},
     {0x1.e212104f686e5p-1, -0x1.014c76c126527p-55}},
    {{0x1.87de2a6aea963p-2, -0x1.72cedd3d5a610p-57}, {0x1.d906bcf328d46p-1, 0x1.457e610231ac2p-56}},
    {{0x1.b5d1009e15cc0p-2, 0x1.5b362cb974183p-57}, {0x1.ced7af43cc773p-1, -0x1.e7b6bb5ab58aep-58}},
    {{0x1.e2b5d3806f63bp-2, 0x1.e0d891d3c6841p-58}, {0x1.c38b2f180bdb1p-1, -0x1.6e0b1757c8d07p-56}},
    {{0x1.073879922ffeep-1, -0x1.a5a014347406cp-55},
     {0x1.b728345196e3ep-1, -0x1.bc69f324e6d61p-55}},
    {{0x1.1c73b39ae68c8p-1, 0x1.b25dd267f6600p-55}, {0x1.a9b66290ea1a3p-1, 0x1.9f630e8b6dac8p-60}},
    {{0x1.30ff7fce17035p-1, -0x1.efcc626f74a6fp-57},
     {0x1.9b3e047f38741p-1, -0x1.30ee286712474p-55}},
    {{0x1.44cf325091dd6p-1, 0x1.8076a2cfdc6b3p-57}, {0x1.8bc806b151741p-1, -0x1.2c5e12ed1336dp-55}},
    {{0x1.57d69348ceca0p-1, -0x1.75720992bfbb2p-55},
     {0x1.7b5df226aafafp-1, -0x1.0f537acdf0ad7p-56}},
    {{0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55},
     {0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55}},
}};

// The first 1280 bits of 2/pi, most significant first.
constexpr std::array<std::uint64_t, 20> kTwoOverPi{
    0xa2f9836e4e441529, 0xfc2757d1f534ddc0, 0xdb6295993c439041, 0xfe5163abdebbc561,
    0xb7246e3a424dd2e0, 0x06492eea09d1921c, 0xfe1deb1cb129a73e, 0xe88235f52ebb4484,
    0xe99c7026b45f7e41, 0x3991d639835339f4, 0x9c845f8bbdf9283b, 0x1ff897ffde05980f,
    0xef2f118b5a0a6d1f, 0x6d367ecf27cb09b7, 0x4f463f669e5fea2d, 0x7527bac7ebe5f17b,
    0x3d0739f78a5292ea, 0x6bfb5fb11f8d5d08, 0x56033046fc7b6bab, 0xf0cfbc209af4361d};

// ---- logarithm ----

// ln x for a finite x > 0, to about 2^-100 relative but where it is near 0.
// x = 2^e m with m in [sqrt(1/2), sqrt(2)); ln m = 2 atanh s = 2 s (1 + z/3 +
// z^2/5 + ...), s = (m - 1)/(m + 1), z = s^2 <= 0.0295: the terms from
// z^5 on (below 2^-28 of the sum) in double, the others in double-double.
struct Logarithm {
  int exponent;
  Dd ofMantissa;
};

Logarithm logarithmOf(double x) {
  int bias = 0;
  if (x < 0x1p-1022) {  // subnormal: make it normal first, exactly
    x *= 0x1p54;
    bias = -54;
  }
  const auto bits = std::bit_cast<std::uint64_t>(x);
  int exponent = static_cast<int>(bits >> 52) - 1023 + bias;
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
  auto m = std::bit_cast<double>((bits & kFraction) | (std::uint64_t{1023} << 52));
  if (m > kSqrt2) {
    m *= 0.5;
    exponent += 1;
  }
  // m - 1 is exact (Sterbenz); m + 1 kept to 106 bits.
  const Dd s = divide(Dd{m - 1, 0}, twoSum(m, 1));
  const Dd z = multiply(s, s);
  double tail = 1.0 / 29;
  for (const double c :
       {1.0 / 27, 1.0 / 25, 1.0 / 23, 1.0 / 21, 1.0 / 19, 1.0 / 17, 1.0 / 15, 1.0 / 13, 1.0 / 11}) {
    tail = c + z.hi * tail;
  }
  Dd sum = add(kNinth, multiply(z, tail));
  sum = hornerStep(kSeventh, z, sum);
  sum = hornerStep(kFifth, z, sum);
  sum = hornerStep(kThird, z, sum);
  sum = add(multiply(z, sum), 1.0);
  const Dd lnM = multiply(s, sum);
  return {exponent, {2 * lnM.hi, 2 * lnM.lo}};
}

Dd naturalLog(double x) {
  const Logarithm log = logarithmOf(x);
  return add(multiply(kLn2, static_cast<double>(log.exponent)), log.ofMantissa);
}

// ---- exponential ----

// e^t = 2^k 2^(j/32) (1 + p): t - (32k + j) ln2/32 = r, |r| <= ln2/64, and
// p = e^r - 1 by its series, the terms from r^5 on (below 2^-39 of p) in
// double. For |t| below 2^12.
struct Exponential {
  int k;
  int j;
  Dd p;
};

Exponential exponentialOf(Dd t) {
  const double n = nearestInteger(t.hi * k32OverLn2);
  const Dd r = add(t, negated(multiply(kLn2Over32, n)));
  double tail = 1.0 / 362880;
  for (const double c : {1.0 / 40320, 1.0 / 5040, 1.0 / 720, 1.0 / 120}) tail = c + r.hi * tail;
  Dd sum = add(kOver24, multiply(r, tail));
  sum = hornerStep(kSixth, r, sum);
  sum = add(multiply(r, sum), 0.5);
  sum = add(multiply(r, sum), 1.0);
  const int whole = static_cast<int>(n);
  return {whole >> 5, whole & 31, multiply(r, sum)};
}

// 2^(j/32) (1 + p), in [0.98, 2.03).
Dd mantissaOf(const Exponential& e) {
  const Dd step = kTwoToSixteenths[static_cast<std::size_t>(e.j)];
  return add(step, multiply(step, e.p));
}

// e^t rounded, for t.hi in [-746, 710]: an overflow becomes +inf.
double roundedExponential(Dd t) {
  const Exponential e = exponentialOf(t);
  return scaled(mantissaOf(e), e.k);
}

// ---- sine and cosine ----

// sin and cos of an angle of at most 45 degrees (and a little), given in
// double-double degrees: the nearest multiple a of 2.8125 degrees from the
// table, the rest rho (at most 1.41 degrees, 0.0246 rad) by the series, the
// terms from rho^6 on (below 2^-44) in double; then the sum of angles.
SineCosine sineCosineOfDegrees(Dd degrees) {
  const double steps = nearestInteger(degrees.hi / kTableStepDeg);
  // Exact: both are multiples of ulp(degrees.hi), the difference is smaller.
  const Dd restDeg = twoSum(degrees.hi - steps * kTableStepDeg, degrees.lo);
  const Dd rho = multiply(restDeg, kRadiansPerDegree);
  const Dd z = multiply(rho, rho);
  const double sineTail = -1.0 / 5040 + z.hi * (1.0 / 362880 - z.hi / 39916800);
  Dd sine = add(kOver120, multiply(z, sineTail));
  sine = hornerStep(negated(kSixth), z, sine);
  sine = multiply(rho, add(multiply(z, sine), 1.0));
  const double cosineTail = -1.0 / 720 + z.hi * (1.0 / 40320 - z.hi / 3628800);
  Dd cosine = add(kOver24, multiply(z, cosineTail));
  cosine = add(multiply(z, cosine), -0.5);
  cosine = add(multiply(z, cosine), 1.0);
  const auto index = static_cast<std::size_t>(steps < 0 ? -steps : steps);
  const Dd stepCosine = kSteps[index].cosine;
  const Dd stepSine = steps < 0 ? negated(kSteps[index].sine) : kSteps[index].sine;
  return {add(multiply(stepSine, cosine), multiply(stepCosine, sine)),
          add(multiply(stepCosine, cosine), negated(multiply(stepSine, sine)))};
}

// The sine or cosine of quadrant q (mod 4) plus an angle whose sine and
// cosine are given: sin(q 90 + a) and cos(q 90 + a).
double sineInQuadrant(int quadrant, const SineCosine& angle) {
  switch (quadrant & 3) {
    case 0:
      return angle.sine.hi;
    case 1:
      return angle.cosine.hi;
    case 2:
      return -angle.sine.hi;
    default:
      return -angle.cosine.hi;
  }
}

// The high and low 64 bits of a b.
struct Wide {
  std::uint64_t hi;
  std::uint64_t lo;
};

Wide wideProduct(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLow32 = 0xffffffff;
  const std::uint64_t ll = (a & kLow32) * (b & kLow32);
  const std::uint64_t lh = (a & kLow32) * (b >> 32);
  const std::uint64_t hl = (a >> 32) * (b & kLow32);
  const std::uint64_t hh = (a >> 32) * (b >> 32);
  const std::uint64_t middle = (ll >> 32) + (lh & kLow32) + (hl & kLow32);
  return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & kLow32)};
}

// 192 bits of 2/pi from bit `from` on (bit 0 the 2^-1 one), shifted right
// for a negative `from` (from >= -63).
std::array<std::uint64_t, 3> twoOverPiFrom(int from) {
  std::array<std::uint64_t, 3> window{};
  if (from < 0) {
    const int shift = -from;
    window[0] = kTwoOverPi[0] >> shift;
    window[1] = (kTwoOverPi[1] >> shift) | (kTwoOverPi[0] << (64 - shift));
    window[2] = (kTwoOverPi[2] >> shift) | (kTwoOverPi[1] << (64 - shift));
    return window;
  }
  const auto word = static_cast<std::size_t>(from / 64);
  const int shift = from % 64;
  for (std::size_t i = 0; i < 3; ++i) {
    window[i] = kTwoOverPi[word + i] << shift;
    if (shift != 0) window[i] |= kTwoOverPi[word + i + 1] >> (64 - shift);
  }
  return window;
}

// a = (quadrant + fraction) pi/2 for a finite a >= pi/4, the fraction in
// [-1/2, 1/2] to 106 bits. a = M 2^t (M an integer of 53 bits), so
// a 2/pi mod 4 = 4 frac(M W) with W the bits of 2/pi from bit t - 2 on: the
// bits before add whole multiples of 4. 192 bits of W leave the fraction
// within 2^-135, far below the smallest |fraction| a double reaches (about
// 2^-62, near a multiple of pi/2).
struct Quadrant {
  int quadrant;
  Dd fraction;
};

Quadrant quadrantOf(double a) {
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const int t = static_cast<int>(bits >> 52) - 1075;
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const std::array<std::uint64_t, 3> w = twoOverPiFrom(t - 2);
  // frac(M W) in units of 2^-192: the low 192 bits of the product.
  const Wide low = wideProduct(m, w[2]);
  const Wide middle = wideProduct(m, w[1]);
  const std::uint64_t r2 = low.lo;
  const std::uint64_t r1 = middle.lo + low.hi;
  const std::uint64_t r0 = m * w[0] + middle.hi + (r1 < low.hi ? 1 : 0);
  int quadrant = static_cast<int>(r0 >> 62);
  // The fraction past the quadrant, 190 bits at the top of three words.
  std::array<std::uint64_t, 3> f{(r0 << 2) | (r1 >> 62), (r1 << 2) | (r2 >> 62), r2 << 2};
  const bool negative = (f[0] >> 63) != 0;
  if (negative) {  // 1 - f, the next quadrant's negative fraction
    f = {~f[0], ~f[1], ~f[2]};
    f[2] += 1;
    if (f[2] == 0 && ++f[1] == 0) ++f[0];
    quadrant += 1;
  }
  int zeros = 0;
  while (f[0] == 0 && zeros < 192) {
    f = {f[1], f[2], 0};
    zeros += 64;
  }
  if (f[0] == 0) return {quadrant, {0, 0}};
  const int shift = std::countl_zero(f[0]);
  if (shift != 0) {
    f[0] = (f[0] << shift) | (f[1] >> (64 - shift));
    f[1] = (f[1] << shift) | (f[2] >> (64 - shift));
  }
  zeros += shift;
  const auto top = static_cast<double>(f[0] >> 11);
  const auto next = static_cast<double>(((f[0] & 0x7ff) << 42) | (f[1] >> 22));
  Dd fraction = fastTwoSum(top * powerOfTwo(-53 - zeros), next * powerOfTwo(-106 - zeros));
  if (negative) fraction = negated(fraction);
  return {quadrant, fraction};
}

}  // namespace

double log10(double x) {
  if (x != x || x < 0) return kNaN;
  if (x == 0) return -kInfinity;
  if (x == kInfinity) return x;
  const Logarithm log = logarithmOf(x);
  const Dd ofMantissa = multiply(log.ofMantissa, kLog10OfE);
  return add(multiply(kLog10Of2, static_cast<double>(log.exponent)), ofMantissa).hi;
}

double exp10(double x) {
  if (x != x) return x;
  if (x > 309) return kInfinity;
  if (x < -324) return 0;
  return roundedExponential(multiply(kLn10, x));
}

double pow(double x, double y) {
  if (y == 0 || x == 1) return 1;
  if (x != x || y != y || x < 0) return kNaN;
  if (x == 0) return y > 0 ? 0 : kInfinity;
  if (x == kInfinity) return y > 0 ? kInfinity : 0;
  // Beyond 2^64, |y ln x| is at least 2^11 for every x != 1: far out of range.
  if (std::fabs(y) >= 0x1p64) return (x > 1) == (y > 0) ? kInfinity : 0;
  const Dd t = multiply(naturalLog(x), y);
  if (t.hi > 710) return kInfinity;
  if (t.hi < -746) return 0;
  return roundedExponential(t);
}

double cosDegrees(double degrees) {
  if (!(degrees - degrees == 0)) return kNaN;  // infinite or NaN
  // Both steps are exact: fmod always is, and d - 90 q has fewer bits than d.
  const double d = std::fabs(std::fmod(degrees, 360.0));
  const double quarters = nearestInteger(d / 90);
  const SineCosine angle = sineCosineOfDegrees({d - 90 * quarters, 0});
  // + 0.0 so that a right angle gives +0, never -0.
  return sineInQuadrant(static_cast<int>(quarters) + 1, angle) + 0.0;
}

double sin(double radians) {
  if (!(radians - radians == 0)) return kNaN;  // infinite or NaN
  const double a = std::fabs(radians);
  // Below 2^-26, sin a = a (1 - a^2/6) lies within half an ulp of a.
  if (a < 0x1p-26) return radians;
  Quadrant reduced{0, multiply(kDegreesPerRadian, a)};
  if (a >= 0.78) {
    reduced = quadrantOf(a);
    reduced.fraction = multiply(reduced.fraction, 90.0);
  }
  const double sine = sineInQuadrant(reduced.quadrant, sineCosineOfDegrees(reduced.fraction));
  return radians < 0 ? -sine : sine;
}

double tanh(double x) {
  if (x != x) return x;
  const double a = std::fabs(x);
  // Below 2^-28 tanh a = a (1 - a^2/3) rounds to a; from 22 on, to 1.
  if (a < 0x1p-28) return x;
  if (a >= 22) return x > 0 ? 1.0 : -1.0;
  // tanh a = (e^2a - 1) / (e^2a + 1), e^2a - 1 kept to 106 bits relative.
  const Exponential e = exponentialOf({2 * a, 0});
  Dd less = e.p;
  if (e.k != 0 || e.j != 0) {
    const Dd whole = mantissaOf(e);
    less = add(Dd{whole.hi * powerOfTwo(e.k), whole.lo * powerOfTwo(e.k)}, -1.0);
  }
  const double magnitude = divide(less, add(less, 2.0)).hi;
  return x < 0 ? -magnitude : magnitude;
}

}  // namespace polloss::portable
