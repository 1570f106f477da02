// Checks of text that reaches an output: UTF-8 that strict readers accept,
// without bytes a terminal would act on. Part of the embeddable core.
#pragma once

#include <string_view>

namespace polloss {

// Well-formed UTF-8 (RFC 3629): no stray continuation byte, no overlong
// form, no surrogate, nothing above U+10FFFF.
//   "abc" -> true   "\xC3\xA9" (é) -> true   "R\xE9" -> false   "\xC0\xAF" -> false
bool isValidUtf8(std::string_view text);

// True when UTF-8 text holds a C0 control (U+0000 to U+001F), DEL or a C1
// control (U+0080 to U+009F, "\xC2\x80" to "\xC2\x9F").
//   "a\tb" -> true   "\xC2\x9B" -> true   "\xC3\xA9" -> false
bool hasControlCharacter(std::string_view text);

}  // namespace polloss
