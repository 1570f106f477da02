#include "web/caught_errors.h"

#include "base/fatal_error.h"
#include "calc/loss_model.h"

namespace web {

// The model's own conversion raises the error polloss reports, so the
// number and the text come from where polloss takes them.
MathError mathErrorOf(float factor) {
  try {
    polloss::factorToDb(factor);
  } catch (const polloss::FatalError& error) {
    return MathError{error.mathNumber, error.mathText};
  }
  return MathError{0, ""};
}

}  // namespace web
