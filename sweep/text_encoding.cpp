/*
 * Converts single-byte text to UTF-8 in one pass. Each byte becomes a code point, by its own value
 * or through the table, and is appended at once. An undefined byte therefore ends the pass with
 * the converted prefix already in the output.
 */
#include "sweep/text_encoding.h"

#include <cstdint>

namespace polloss {

namespace {

// cp1252's 0x80 to 0x9F, as code points; 0 where it defines no character.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

void appendCodePoint(std::string& out, std::uint16_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // Three bytes reach U+FFFF, all that 16 bits hold: 0x20AC splits into 2, 2 and 0x2C, giving E2
    // 82 AC.
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

unsigned char appendAsUtf8(std::string_view bytes, TextEncoding encoding, std::string& out) {
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    std::uint16_t code = byte;
    if (encoding == TextEncoding::cp1252 && byte >= 0x80 && byte < 0xA0) {
      code = kCp1252High[byte - 0x80];
      // The returned byte is at least 0x80, so it cannot be mistaken for the 0 of success.
      if (code == 0) return byte;
    }
    appendCodePoint(out, code);
  }
  return 0;
}

}  // namespace polloss
