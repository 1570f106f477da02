/*
 * Checks the conversion of single-byte encodings to UTF-8 against glibc's iconv, byte by byte, and
 * then on short texts. byIconv supplies the expected bytes, with an empty string for an undefined
 * byte. appendAsUtf8 must add to the output it is given and return the offending byte, or 0 when
 * all of the text converted.
 */
#include "sweep/text_encoding.h"

#include <iconv.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

using polloss::TextEncoding;

// glibc's own converter: the byte as UTF-8, or "" where it defines none.
std::string byIconv(const char* encoding, unsigned char byte) {
  iconv_t convert = iconv_open("UTF-8", encoding);
  // Kept apart from the empty result, so that a missing converter fails the test instead of
  // passing for 256 undefined bytes.
  if (reinterpret_cast<std::intptr_t>(convert) == -1) return "no converter";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inAt = in;
  char* outAt = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  std::size_t done = iconv(convert, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(convert);
  if (done == static_cast<std::size_t>(-1)) return "";
  // Built from the end iconv reached, not as a C string, so that byte 0 still gives a
  // one-character result.
  return {out, outAt};
}

// Every byte of each encoding converts as glibc's iconv converts it, and a
// byte it leaves undefined is the one reported.
TEST(TextEncoding, EveryByteAsIconvConvertsIt) {
  const struct {
    TextEncoding encoding;
    const char* name;
  } encodings[] = {{TextEncoding::latin1, "ISO-8859-1"}, {TextEncoding::cp1252, "CP1252"}};
  for (const auto& e : encodings) {
    int undefined = 0;
    for (int byte = 0; byte < 256; ++byte) {
      std::string expected = byIconv(e.name, static_cast<unsigned char>(byte));
      ASSERT_NE(expected, "no converter") << e.name;
      std::string out = "x";
      unsigned char bad =
          polloss::appendAsUtf8(std::string(1, static_cast<char>(byte)), e.encoding, out);
      if (expected.empty()) {
        ++undefined;
        EXPECT_EQ(bad, byte) << e.name << " " << byte;
        EXPECT_EQ(out, "x") << "nothing appended for an undefined byte";
      } else {
        EXPECT_EQ(bad, 0) << e.name << " " << byte;
        EXPECT_EQ(out, "x" + expected) << e.name << " " << byte;
      }
    }
    EXPECT_EQ(undefined, e.encoding == TextEncoding::cp1252 ? 5 : 0) << e.name;
  }
}

TEST(TextEncoding, TextStopsAtItsFirstUndefinedByte) {
  std::string out;
  // The literals are split because a hex escape takes in every hex digit after it, and b and c are
  // hex digits. 0x80 becomes the three bytes of the euro sign, b is copied, and 0x8D stops the
  // text before c.
  EXPECT_EQ(polloss::appendAsUtf8("a\x80"
                                  "b\x8D"
                                  "c",
                                  TextEncoding::cp1252, out),
            0x8D);
  EXPECT_EQ(out,
            "a\xE2\x82\xAC"
            "b");
  out.clear();
  EXPECT_EQ(polloss::appendAsUtf8("\xFF\xA0", TextEncoding::latin1, out), 0);
  EXPECT_EQ(out, "\xC3\xBF\xC2\xA0");
}

}  // namespace
