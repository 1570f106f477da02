// The encodings a list's text may come in, and their conversion to UTF-8,
// which is the only encoding any output holds. Values only: bytes in,
// bytes out, no locale and no iconv state.
#pragma once

#include <string>
#include <string_view>

namespace polloss {

// UTF-8 (taken as it is, and checked), ISO 8859-1 (each byte the code point
// of its value) or Windows code page 1252 (ISO 8859-1 but for 0x80 to 0x9F,
// which hold typographic signs, five of them undefined).
enum class TextEncoding { utf8, latin1, cp1252 };

// Appends `bytes`, read in `encoding` (latin-1 or cp1252, not utf8), to
// `out` as UTF-8. Returns 0, or (out holding what came before it) the
// first byte the encoding leaves undefined: 0x81, 0x8D, 0x8F, 0x90 or 0x9D
// in cp1252; latin-1 defines every byte.
//   "caf\xE9", latin1  -> "caf\xC3\xA9" (café)
//   "\x80 5", cp1252   -> "\xE2\x82\xAC 5" (€ 5)
//   "\x80", latin1     -> "\xC2\x80" (U+0080, a C1 control)
//   "a\x81", cp1252    -> returns 0x81
unsigned char appendAsUtf8(std::string_view bytes, TextEncoding encoding, std::string& out);

}  // namespace polloss
