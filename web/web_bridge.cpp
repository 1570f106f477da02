#include "web/web_bridge.h"

#include <string>

#include "base/fatal_error.h"
#include "calc/loss_model.h"
#include "console/fixed_field.h"

namespace {

// The page's thread is the module's only one.
std::string fieldText;

// The model's own conversion raises the error polloss reports, so the
// number and the text come from where polloss takes them.
polloss::FatalError mathErrorOf(float factor) {
  try {
    polloss::factorToDb(factor);
  } catch (const polloss::FatalError& error) {
    return error;
  }
  return polloss::FatalError{polloss::FatalKind::math, 0, 0, "", 0, 0, ""};
}

}  // namespace

extern "C" {

const char* polloss_web_fixed_field(float value, int width, int decimals) {
  if (decimals < 0 || decimals > 12 || width < decimals + 3 || width > 20) return "";
  fieldText = polloss::formatFixed(value, width, decimals);
  return fieldText.c_str();
}

int polloss_web_math_number(float factor) { return mathErrorOf(factor).mathNumber; }

const char* polloss_web_math_text(float factor) { return mathErrorOf(factor).mathText; }

}  // extern "C"
