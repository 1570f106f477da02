/*
 * Finds a report's template by scanning one constant table, and picks the prefix word for its
 * class. Both results view string literals, so they stay valid for the whole run.
 */
#include "base/message_catalogue.h"

namespace polloss {

namespace {

struct CatalogueEntry {
  MessageCode code;
  std::string_view text;
};

// Argument order is part of each entry: unit number before file name, or the event name alone.
constexpr CatalogueEntry kCatalogue[] = {
    {kRecordTooLong, "input record too long, unit %d, file %s\r\n"},
    {kEndOfFile, "end-of-file during read, unit %d, file %s\r\n"},
    {kWriteError, "error during write, unit %d, file %s\r\n"},
    {kReadError, "error during read, unit %d, file %s\r\n"},
    {kOutOfMemory, "insufficient virtual memory\r\n"},
    {kSyntaxError, "list-directed I/O syntax error, unit %d, file %s\r\n"},
    {kConversionError, "input conversion error, unit %d, file %s\r\n"},
    {kEventAbort, "program aborting due to %s event\r\n"},
};

}  // namespace

std::string_view classWord(ReportClass reportClass) {
  return reportClass == ReportClass::severe ? "kestrel: severe" : "kestrel: error";
}

std::string_view messageCatalogue(MessageCode code) {
  for (const CatalogueEntry& entry : kCatalogue) {
    // The whole code must match, class bits included: 0x80000018 misses kEndOfFile although its
    // number is 24.
    if (entry.code == code) return entry.text;
  }
  return {};
}

}  // namespace polloss
