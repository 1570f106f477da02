// Reports on standard error. Each report is composed whole in a fresh
// diagnostic buffer and written to fd 2 in one write(2), as a text stream
// (every LF goes out as CR LF). None of these runs in signal context, and
// none takes memory from the heap: a report must still be possible when the
// run ends because memory ran out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fatal_error.h"
#include "base/message_catalogue.h"
#include "console/output_record.h"

namespace polloss {

struct DiagnosticBuffer {
  static constexpr std::size_t kCapacity = 16384;
  char bytes[kCapacity] = {};
  std::size_t used = 0;
};

// Appends as much of `text` as still fits; the number in decimal.
void append(DiagnosticBuffer& buffer, std::string_view text);
void appendNumber(DiagnosticBuffer& buffer, long long value);

// What has been composed so far.
std::string_view contents(const DiagnosticBuffer& buffer);

// Copies `text` to `out` (room for 2 * text.size() bytes) as a text stream,
// every LF as CR LF, also after a CR; returns the bytes written:
//   "a\r\n" -> "a\r\r\n" (4), "b\n" -> "b\r\n" (3).
std::size_t toTextStream(std::string_view text, char* out);

// Appends a catalogue template filled in: %d takes `number`, %s takes `name`.
//   ("unit %d, file %s\r\n", 5, "CONIN$") -> "unit 5, file CONIN$\r\n"
void appendFilledTemplate(DiagnosticBuffer& buffer, std::string_view text, int number,
                          std::string_view name);

// Appends the report line, "%s (%i): %s":
//   (kEndOfFile, 5, "CONIN$") -> "kestrel: severe (24): end-of-file during read, unit 5, file
//   CONIN$\r\n"
void appendReportLine(DiagnosticBuffer& buffer, MessageCode code, int number,
                      std::string_view name);

// Writes the report of `code`, with the traceback when it is severe. Ending
// the run is the caller's part (endRun). A write that cannot go on at once
// waits as every wait does; given up (a console signal), the rest of the
// report is dropped.
void reportError(MessageCode code, int unitNumber, std::string_view fileName);
void reportError(MessageCode code, std::string_view eventName);

// "kestrel: " and the system's text for `osError` (ending CR LF), or
// "kestrel: FormatMessage failed for sysmem message number N" with no line end.
void reportSystemError(int osError);

// For a UnitError: the LF owed on `output` (the process's standard output)
// first when it is the very same open file as standard error, the
// system-error line when there is an OS error, then the report.
void reportIoError(OutputUnit& output, const UnitError& error);

// "\r\nrun-time error M6202: MATH\r\n- log10: SING error\r\n" and the
// traceback.
void reportMathError(const MathError& error);

// The traceback block: the header, then up to 20 frame lines, innermost first.
void writeTraceback(DiagnosticBuffer& buffer);

// Appends one frame line: image in 17 columns (cut to 17), the PC in 8
// upper-case hex digits, and the routine, line and source columns, which read
// "Unknown":
//   ("polloss", 0x1A2B) ->
//   "polloss            00001A2B  Unknown               Unknown  Unknown\n"
void appendTracebackLine(DiagnosticBuffer& buffer, std::string_view image, std::uint32_t pc);

// "Image", "PC", "Routine", "Line", "Source" padded to 19, 10, 19, 12 and 19
// columns, then LF: 79 characters before the LF.
std::string_view tracebackHeader();

}  // namespace polloss
