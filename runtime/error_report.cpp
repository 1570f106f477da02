/*
 * Composes error reports in fixed-size local buffers and writes them to standard error. The report
 * functions append their parts to a fresh buffer, add a traceback where one is due, and pass the
 * contents to a single writer, which alone turns LF into CR LF. Appending stops at the buffer's
 * capacity, so a report that is too long loses its end and the rest still goes out.
 */
#include "runtime/error_report.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "base/platform.h"

namespace polloss {

namespace {

constexpr int kStandardError = 2;
constexpr std::string_view kSystemWord = "kestrel";
constexpr std::string_view kNoSystemText = "FormatMessage failed for sysmem message number ";
constexpr int kMaxFrameLines = 20;

// Reports are composed and written with no heap at all, so that a run that
// ends because memory ran out can still say so.
void writeToStandardError(std::string_view text) {
  // Twice the chunk, since each byte may be an LF and become two. A chunk is as large as a full
  // buffer, 16384 bytes, so the contents of one go out in a single pass of the loop.
  char bytes[2 * DiagnosticBuffer::kCapacity];
  constexpr std::size_t kChunk = sizeof bytes / 2;
  WaitStyle waits = waitStyleOf(kStandardError);
  for (std::size_t done = 0; done < text.size(); done += kChunk) {
    std::size_t count = toTextStream(text.substr(done, kChunk), bytes);
    // Nowhere left to say that standard error failed.
    if (writeAll(kStandardError, waits, bytes, count) != 0) return;
  }
}

// Cuts before it pads, so the column comes out exactly `width` wide while the buffer has room: at
// 17, "polloss" gets ten spaces.
void appendPadded(DiagnosticBuffer& buffer, std::string_view text, std::size_t width) {
  text = text.substr(0, width);
  append(buffer, text);
  for (std::size_t i = text.size(); i < width; ++i) append(buffer, " ");
}

// Needs a non-null path. "/opt/bin/polloss" gives "polloss"; a path that ends in a slash gives an
// empty name, which writeTraceback replaces.
std::string_view baseName(const char* path) {
  std::string_view name(path);
  std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

void reportWith(MessageCode code, int number, std::string_view name) {
  DiagnosticBuffer buffer;
  appendReportLine(buffer, code, number, name);
  if (reportClassOf(code) == ReportClass::severe) writeTraceback(buffer);
  writeToStandardError(contents(buffer));
}

}  // namespace

std::string_view tracebackHeader() {
  return "Image              PC        Routine            Line        Source             \n";
}

void append(DiagnosticBuffer& buffer, std::string_view text) {
  // `used` never passes kCapacity, so this unsigned difference cannot wrap.
  std::size_t room = DiagnosticBuffer::kCapacity - buffer.used;
  std::size_t count = std::min(room, text.size());
  std::memcpy(buffer.bytes + buffer.used, text.data(), count);
  buffer.used += count;
}

void appendNumber(DiagnosticBuffer& buffer, long long value) {
  // A 64-bit value takes at most 20 characters with its sign, so to_chars has room for it.
  char digits[24];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
  append(buffer, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

std::string_view contents(const DiagnosticBuffer& buffer) { return {buffer.bytes, buffer.used}; }

std::size_t toTextStream(std::string_view text, char* out) {
  char* at = out;
  for (char c : text) {
    if (c == '\n') *at++ = '\r';
    *at++ = c;
  }
  return static_cast<std::size_t>(at - out);
}

void appendFilledTemplate(DiagnosticBuffer& buffer, std::string_view text, int number,
                          std::string_view name) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The length test keeps a final % from reading past the end; it is copied as it stands, as is
    // a % before another letter. Inserted names are not scanned again, so a % in a file name
    // stays.
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'd' || text[i + 1] == 's')) {
      if (text[i + 1] == 'd') {
        appendNumber(buffer, number);
      } else {
        append(buffer, name);
      }
      ++i;
    } else {
      append(buffer, text.substr(i, 1));
    }
  }
}

void appendReportLine(DiagnosticBuffer& buffer, MessageCode code, int number,
                      std::string_view name) {
  append(buffer, classWord(reportClassOf(code)));
  append(buffer, " (");
  appendNumber(buffer, messageNumberOf(code));
  append(buffer, "): ");
  appendFilledTemplate(buffer, messageCatalogue(code), number, name);
}

void reportError(MessageCode code, int unitNumber, std::string_view fileName) {
  reportWith(code, unitNumber, fileName);
}

void reportError(MessageCode code, std::string_view eventName) { reportWith(code, 0, eventName); }

void reportSystemError(int osError) {
  const char* text = systemErrorText(osError);
  DiagnosticBuffer buffer;
  append(buffer, kSystemWord);
  append(buffer, ": ");
  if (text != nullptr) {
    // The system's texts end with the line end the system gives them.
    append(buffer, text);
    append(buffer, "\r\n");
  } else {
    append(buffer, kNoSystemText);
    appendNumber(buffer, osError);
  }
  writeToStandardError(contents(buffer));
}

void reportIoError(OutputUnit& output, const UnitError& error) {
  writeLineEndBeforeReport(output, kStandardError);
  if (error.osError != 0) reportSystemError(error.osError);
  reportError(error.code, error.unitNumber, error.fileName);
}

void reportMathError(const MathError& error) {
  DiagnosticBuffer buffer;
  append(buffer, "\r\nrun-time error M");
  appendNumber(buffer, error.number);
  append(buffer, ": MATH\r\n- ");
  append(buffer, error.text);
  append(buffer, "\r\n");
  writeTraceback(buffer);
  writeToStandardError(contents(buffer));
}

void appendTracebackLine(DiagnosticBuffer& buffer, std::string_view image, std::uint32_t pc) {
  // Eight digits and the terminating zero.
  char address[9];
  std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(pc));
  appendPadded(buffer, image, 17);
  append(buffer, "  ");
  append(buffer, address);
  append(buffer, "  ");
  appendPadded(buffer, "Unknown", 17);
  // 17 columns, 5 spaces, "Unknown" and 2 spaces make 31, the 19 and 12 of the header's Routine
  // and Line, so the last word starts under Source.
  append(buffer, "     Unknown  Unknown\n");
}

void writeTraceback(DiagnosticBuffer& buffer) {
  void* frames[kMaxFrameLines];
  int count = captureFrames(frames, kMaxFrameLines);
  // Without frames the header is left out too.
  if (count <= 0) return;
  append(buffer, tracebackHeader());
  for (int i = 0; i < count; ++i) {
    FrameImage image = frameImage(frames[i]);
    auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
    std::string_view name = image.path != nullptr ? baseName(image.path) : "Unknown";
    if (name.empty()) name = "Unknown";
    // The offset from the image's base does not change with the load address: 0x555555401A2B in an
    // image at 0x555555400000 prints as 00001A2B. The cast keeps the low 32 bits.
    appendTracebackLine(buffer, name, static_cast<std::uint32_t>(address - image.base));
  }
}

}  // namespace polloss
