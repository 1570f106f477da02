// A C state as the model's and the status of its fault: shared by the
// library's state calls (polloss.cpp) and its path calls (path_calls.cpp),
// so that both read a C caller's hand and judge a state the same way.
//   {3, 10, RIGHT} -> {3, 10, right}, POLLOSS_OK
//   {3, 0, 7}      -> {3, 0, none}, POLLOSS_BAD_HAND (7 names no hand)
#pragma once

#include <cstring>
#include <type_traits>

#include "calc/polarization_state.h"
#include "polloss/polloss.h"

namespace polloss::calls {

// A hand value that is none of the three is no hand: a fault for a finite
// axial ratio, ignored for a linear one. A C caller may store any int
// there, which C++ may not load as the enum: its bytes are read as the
// enum's underlying integer instead.
inline Hand handOfCode(std::underlying_type_t<polloss_hand> code) {
  if (code == POLLOSS_HAND_RIGHT) return Hand::right;
  if (code == POLLOSS_HAND_LEFT) return Hand::left;
  return Hand::none;
}

inline PolarizationState stateOf(const polloss_state& state) {
  std::underlying_type_t<polloss_hand> code = 0;
  std::memcpy(&code, &state.hand, sizeof code);
  return {state.axial_ratio_db, state.tilt_deg, handOfCode(code)};
}

inline polloss_status stateStatus(const PolarizationState& state) {
  switch (stateFaultOf(state)) {
    case StateFault::axialRatio:
      return POLLOSS_BAD_AXIAL_RATIO;
    case StateFault::tilt:
      return POLLOSS_BAD_TILT;
    case StateFault::hand:
      return POLLOSS_BAD_HAND;
    case StateFault::none:
      break;
  }
  return POLLOSS_OK;
}

// The first fault of the two states, xmit's judged first.
inline polloss_status pairStatus(const polloss_state& xmit, const polloss_state& recr) {
  const polloss_status first = stateStatus(stateOf(xmit));
  return first != POLLOSS_OK ? first : stateStatus(stateOf(recr));
}

}  // namespace polloss::calls
