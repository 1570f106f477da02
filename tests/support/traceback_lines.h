// The layout of the traceback block that follows a severe or math report,
// for tests that read it from a buffer (LF line ends) or from standard error
// (CR LF line ends).
#pragma once

#include <regex>
#include <string>

namespace testsupport {

// The header line, without its line end.
inline const std::string kTracebackHeader =
    "Image              PC        Routine            Line        Source             ";

// Whether `line` (without its line end) is one frame line: an image name cut
// or padded to 17 columns, an 8-digit hex offset, and "Unknown" for routine,
// line and source. Sets `image` to the name without its padding.
//   "polloss            00001A2B  Unknown               Unknown  Unknown"
//     -> true, image "polloss"
inline bool isTracebackFrame(const std::string& line, std::string& image) {
  static const std::regex frame("([^\r\n]{17})  [0-9A-F]{8}  Unknown {15}Unknown  Unknown");
  std::smatch match;
  if (!std::regex_match(line, match, frame)) return false;
  image = match[1].str();
  image.erase(image.find_last_not_of(' ') + 1);
  return true;
}

}  // namespace testsupport
