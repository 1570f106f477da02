// How the page's module reads the texts it is given: a number (an axial
// ratio, a tilt) as the page's fields read one, and the control characters
// no text argument may hold. The one rule for the page's fields, its
// JavaScript interface and the bridge's entry points; compiled natively too,
// for its unit tests and its fuzz target.
#pragma once

#include <string>
#include <string_view>

namespace web {

// The first control character of a UTF-8 text, as a code point: C0 (U+0000
// to U+001F, NUL and tab included), DEL (U+007F) or C1 (U+0080 to U+009F,
// the bytes C2 80 to C2 9F); -1 when it holds none. Reads only the text.
//   "3\t" -> 9    "1\0" -> 0    "a\xC2\x85" -> 0x85    "3", "\xC3\xA9" -> -1
long firstControlCharacter(std::string_view text);

// What reading a number text found; readingText names each.
enum class Reading {
  ok = 0,
  empty = 1,          // nothing but spaces
  control = 2,        // a control character somewhere (firstControlCharacter)
  notDecimal = 3,     // not a plain decimal
  tooManyDigits = 4,  // more than 27 significant digits
  outOfRange = 5,     // beyond the float range: polloss's input conversion error
};
constexpr int kReadings = 6;

struct NumberText {
  Reading reading;
  float value;  // the float polloss reads, when ok; 0 otherwise
};

// A number as the page's fields read one: spaces at either end dropped, then
// a plain decimal, [+-]digits[.digits][(e|E)[+-]digits] with a digit
// before the exponent (the syntax of polloss-sweep's axes and lists), of at
// most 27 significant digits (polloss drops the digits after the 27th,
// which a double would round: such a text is refused, not read otherwise),
// converted as polloss converts a typed number.
//   " 3 " -> ok 3    "-.5" -> ok -0.5    "1.5e1" -> ok 15    "1e-50" -> ok 0
//   "" or "  " -> empty    "3\0" or "\t3" -> control
//   "0x10", "1-2", "2D1", "nan", "Infinity", "3 3" -> notDecimal
//   "1.0000000000000000000000000001" -> tooManyDigits
//   "1e39", "1e400" -> outOfRange
NumberText readNumberText(std::string_view text);

// A short English text for a reading, never null.
//   Reading::outOfRange -> "beyond the float range (polloss: input conversion error)"
const char* readingText(Reading reading);

// The message for an axis of `option` that holds a control character.
//   "--xmit", 0 -> "--xmit: the text holds the control character U+0000"
std::string controlCharacterMessage(std::string_view option, long codePoint);

}  // namespace web
