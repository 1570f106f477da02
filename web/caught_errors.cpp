#include "web/caught_errors.h"

#include "base/fatal_error.h"
#include "calc/loss_model.h"
#include "sweep/sweep_failure.h"

namespace web {

// The model's own conversion raises the error polloss reports, so the
// number and the text come from where polloss takes them.
MathError mathErrorOf(float factor) {
  try {
    polloss::factorToDb(factor);
  } catch (const polloss::MathError& error) {
    return MathError{error.number, error.text};
  }
  return MathError{0, ""};
}

std::string readAxis(const char* option, const char* text, polloss::GridAxis& axis) {
  try {
    axis = polloss::parseAxis(option, text);
  } catch (const polloss::SweepFailure& failure) {
    return failure.message;
  }
  return {};
}

}  // namespace web
