#include "web/caught_errors.h"

#include <new>

#include "base/fatal_error.h"
#include "calc/loss_model.h"
#include "sweep/sweep_failure.h"
#include "web/text_arguments.h"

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

std::string readAxis(const char* option, std::string_view text, polloss::GridAxis& axis,
                     std::size_t maxPoints) {
  // --xmit and --recr are axial ratios, at least 0 dB; --tilt is any angle.
  const bool ratio = std::string_view(option) != "--tilt";
  const long control = firstControlCharacter(text);
  if (control >= 0) return controlCharacterMessage(option, control);
  try {
    axis = ratio ? polloss::parseRatioAxis(option, text, maxPoints)
                 : polloss::parseAxis(option, text, maxPoints);
  } catch (const polloss::SweepFailure& failure) {
    return failure.message;
  }
  return {};
}

bool ranWithinMemory(void (*work)(void*), void* context) {
  try {
    work(context);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace web
