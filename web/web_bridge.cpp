#include "web/web_bridge.h"

#include <string>

#include "console/fixed_field.h"
#include "web/caught_errors.h"

namespace {

// The page's thread is the module's only one.
std::string fieldText;

}  // namespace

extern "C" {

const char* polloss_web_fixed_field(float value, int width, int decimals) {
  if (decimals < 0 || decimals > 12 || width < decimals + 3 || width > 20) return "";
  fieldText = polloss::formatFixed(value, width, decimals);
  return fieldText.c_str();
}

int polloss_web_math_number(float factor) { return web::mathErrorOf(factor).number; }

const char* polloss_web_math_text(float factor) { return web::mathErrorOf(factor).text; }

}  // extern "C"
