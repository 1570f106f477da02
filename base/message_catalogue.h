// The numbered reports the program can make, their classes and templates.
#pragma once

#include <cstdint>
#include <string_view>

namespace polloss {

// Bits 31..30 of a MessageCode.
enum class ReportClass : std::uint32_t { error = 2, severe = 3 };

// class * 2^30 + number. A severe code is also the exit status of its report.
using MessageCode = std::uint32_t;

constexpr MessageCode makeMessageCode(ReportClass reportClass, std::uint16_t number) {
  return (static_cast<std::uint32_t>(reportClass) << 30) | number;
}

constexpr MessageCode kRecordTooLong = makeMessageCode(ReportClass::severe, 22);    // 0xC0000016
constexpr MessageCode kEndOfFile = makeMessageCode(ReportClass::severe, 24);        // 0xC0000018
constexpr MessageCode kWriteError = makeMessageCode(ReportClass::severe, 38);       // 0xC0000026
constexpr MessageCode kReadError = makeMessageCode(ReportClass::severe, 39);        // 0xC0000027
constexpr MessageCode kOutOfMemory = makeMessageCode(ReportClass::severe, 41);      // 0xC0000029
constexpr MessageCode kSyntaxError = makeMessageCode(ReportClass::severe, 59);      // 0xC000003B
constexpr MessageCode kConversionError = makeMessageCode(ReportClass::severe, 64);  // 0xC0000040
constexpr MessageCode kEventAbort = makeMessageCode(ReportClass::error, 200);       // 0x800000C8

constexpr ReportClass reportClassOf(MessageCode code) {
  return static_cast<ReportClass>(code >> 30);
}

// The number a report shows: bits 15..0 read as a signed 16-bit value.
// 0xC0000018 -> 24, 0x800000C8 -> 200, 0xC000FFFF -> -1.
constexpr int messageNumberOf(MessageCode code) {
  return static_cast<std::int16_t>(code & 0xFFFFu);
}

// "kestrel: severe" for severe codes, "kestrel: error" otherwise.
std::string_view classWord(ReportClass reportClass);

// The printf-style template of a code, ending in CR LF; empty when the
// catalogue has no entry for it.
//   kEndOfFile  -> "end-of-file during read, unit %d, file %s\r\n"
//   kEventAbort -> "program aborting due to %s event\r\n"
std::string_view messageCatalogue(MessageCode code);

}  // namespace polloss
