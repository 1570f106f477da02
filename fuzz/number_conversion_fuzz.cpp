// The number converter against the routine it replaced (snprintf + strtod,
// kept as the oracle in tests/support): the same float, bit for bit, and
// the same error for every token. The first byte picks how the rest is read:
// as the token itself, or mapped onto the characters a number is made of, so
// that most inputs are long, well-formed numbers near the rounding edges.
// A list's one-pass reader of short decimals, where it takes a token, gives
// the same float as well.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/number_conversion.h"
#include "support/number_conversion_oracle.h"

using namespace polloss;

namespace {

// Digits weigh most; then the marks, the exponent letters and a few
// terminators, which make the converter stop early.
constexpr char kAlphabet[] = "0123456789012345678901234567890123456789999000.+-eEdDqQ ,/";

std::string tokenOf(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  std::string token(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 1) {
    for (char& c : token) c = kAlphabet[static_cast<unsigned char>(c) % (sizeof kAlphabet - 1)];
  }
  return token;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string token = tokenOf(data, size);
  const char* begin = token.data();
  const char* end = begin + token.size();
  const FloatConversion got = convertNumberToken(begin, end);
  const FloatConversion want = testsupport::oracleConvertNumberToken(begin, end);
  if (got.error != want.error) __builtin_trap();
  // Bit for bit: a float compares equal to its negative zero and unequal
  // to itself when NaN, so its bits are compared.
  if (std::bit_cast<std::uint32_t>(got.value) != std::bit_cast<std::uint32_t>(want.value)) {
    __builtin_trap();
  }
  ShortDecimal decimal;
  if (readShortDecimal(begin, end, decimal)) {
    if (got.error != ScanError::none) __builtin_trap();
    if (std::bit_cast<std::uint32_t>(decimal.value) != std::bit_cast<std::uint32_t>(got.value)) {
      __builtin_trap();
    }
  }
  return 0;
}
