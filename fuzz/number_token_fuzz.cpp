// Number tokens: the scanner stops inside the range, and every token it
// accepts converts to a finite float or a conversion error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/number_conversion.h"

using namespace polloss;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* begin = reinterpret_cast<const char*>(data);
  const char* end = begin + size;
  const TokenScan scan = scanNumberToken(begin, end);
  if (scan.stop < begin || scan.stop > end) std::abort();
  if (scan.error == ScanError::none) {
    const FloatConversion conversion = convertNumberToken(begin, scan.stop);
    if (conversion.error == ScanError::syntax) std::abort();
    if (conversion.error == ScanError::none && !std::isfinite(conversion.value)) std::abort();
  }
  // Arbitrary bytes too: the converter must judge them without reading past end.
  const FloatConversion any = convertNumberToken(begin, end);
  if (any.error == ScanError::none && !std::isfinite(any.value)) std::abort();
  convertRepeatCount(begin, end);
  return 0;
}
