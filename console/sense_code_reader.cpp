/*
 * Turns an input record's first two bytes into a code.
 */
#include "console/sense_code_reader.h"

namespace polloss {

SenseCode senseCodeOf(std::string_view record) {
  auto byteAt = [&](std::size_t i) -> unsigned {
    // Unsigned first, so a byte above 0x7F cannot sign-extend over its neighbour.
    return i < record.size() ? static_cast<unsigned char>(record[i]) : 0x20u;
  };
  return static_cast<SenseCode>(byteAt(0) | (byteAt(1) << 8));
}

void readSenseCode(InputUnit& unit, SenseCode& code) {
  readRecord(unit);
  code = senseCodeOf(currentRecord(unit));
}

}  // namespace polloss
