#include "runtime/error_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/platform.h"
#include "runtime/termination.h"

namespace polloss {

namespace {

constexpr int kStandardError = 2;
constexpr std::string_view kSystemWord = "kestrel";
constexpr std::string_view kNoSystemText = "FormatMessage failed for sysmem message number ";
constexpr int kMaxFrameLines = 20;
constexpr std::uint32_t kMathStatus = 3;

void writeToStandardError(std::string_view text) {
  std::string bytes = toTextStream(text);
  // Nowhere left to say that standard error failed.
  writeAll(kStandardError, bytes.data(), bytes.size());
}

std::string_view contents(const DiagnosticBuffer& buffer) { return {buffer.bytes, buffer.used}; }

std::string padded(std::string_view text, std::size_t width) {
  std::string cell(text.substr(0, width));
  cell.resize(width, ' ');
  return cell;
}

std::string_view baseName(const char* path) {
  std::string_view name(path);
  std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

void reportWith(MessageCode code, const std::string& line) {
  DiagnosticBuffer buffer;
  append(buffer, line);
  if (reportClassOf(code) == ReportClass::severe) writeTraceback(buffer);
  writeToStandardError(contents(buffer));
}

}  // namespace

std::string tracebackHeader() {
  return padded("Image", 19) + padded("PC", 10) + padded("Routine", 19) + padded("Line", 12) +
         padded("Source", 19) + "\n";
}

void append(DiagnosticBuffer& buffer, std::string_view text) {
  std::size_t room = DiagnosticBuffer::kCapacity - buffer.used;
  std::size_t count = std::min(room, text.size());
  std::memcpy(buffer.bytes + buffer.used, text.data(), count);
  buffer.used += count;
}

std::string toTextStream(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

std::string fillTemplate(std::string_view text, int number, std::string_view name) {
  std::string filled;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'd' || text[i + 1] == 's')) {
      filled += text[i + 1] == 'd' ? std::to_string(number) : std::string(name);
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

std::string reportLine(MessageCode code, int number, std::string_view name) {
  return std::string(classWord(reportClassOf(code))) + " (" +
         std::to_string(messageNumberOf(code)) +
         "): " + fillTemplate(messageCatalogue(code), number, name);
}

void reportError(MessageCode code, int unitNumber, std::string_view fileName) {
  reportWith(code, reportLine(code, unitNumber, fileName));
}

void reportError(MessageCode code, std::string_view eventName) {
  reportWith(code, reportLine(code, 0, eventName));
}

void reportSystemError(int osError) {
  const char* text = systemErrorText(osError);
  std::string line = std::string(kSystemWord) + ": ";
  if (text != nullptr) {
    // The system's texts end with the line end the system gives them.
    line += std::string(text) + "\r\n";
  } else {
    line += std::string(kNoSystemText) + std::to_string(osError);
  }
  writeToStandardError(line);
}

void reportIoError(OutputUnit& output, const FatalError& error) {
  if (sameOpenFile(output.fd, kStandardError)) writeLineEndBeforeReport(output);
  if (error.osError != 0) reportSystemError(error.osError);
  reportError(error.code, error.unitNumber, error.fileName);
  finishRun(output, error.code);
}

void reportMathError(OutputUnit& output, const FatalError& error) {
  DiagnosticBuffer buffer;
  append(buffer, "\r\nrun-time error M" + std::to_string(error.mathNumber) + ": MATH\r\n- " +
                     error.mathText + "\r\n");
  writeTraceback(buffer);
  writeToStandardError(contents(buffer));
  finishRun(output, kMathStatus);
}

void reportFatalError(OutputUnit& output, const FatalError& error) {
  claimEndingForDialogue();
  if (error.kind == FatalKind::math) reportMathError(output, error);
  reportIoError(output, error);
}

std::string tracebackLine(std::string_view image, std::uint32_t pc) {
  char address[9];
  std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(pc));
  return padded(image, 17) + "  " + address + "  " + padded("Unknown", 17) + "  " +
         std::string(3, ' ') + "Unknown" + "  " + "Unknown" + "\n";
}

void writeTraceback(DiagnosticBuffer& buffer) {
  void* frames[kMaxFrameLines];
  int count = captureFrames(frames, kMaxFrameLines);
  if (count <= 0) return;
  append(buffer, tracebackHeader());
  for (int i = 0; i < count; ++i) {
    FrameImage image = frameImage(frames[i]);
    std::uintptr_t address = reinterpret_cast<std::uintptr_t>(frames[i]);
    std::string_view name = image.path != nullptr ? baseName(image.path) : "Unknown";
    if (name.empty()) name = "Unknown";
    append(buffer, tracebackLine(name, static_cast<std::uint32_t>(address - image.base)));
  }
}

}  // namespace polloss
