// The FatalError an action raises, for tests of the code that raises it.
//
//   FatalError error = fatalErrorOf([&] { polloss::readRecord(unit); });
//   EXPECT_EQ(error.code, polloss::kEndOfFile);
#pragma once

#include <gtest/gtest.h>

#include "base/fatal_error.h"

namespace testsupport {

// Runs `action` and returns the FatalError it raises. When it raises none,
// the test fails, and the result is a catalogue error with every field zero,
// so the caller's own checks of the error fail at the caller's lines too.
template <typename Action>
polloss::FatalError fatalErrorOf(Action&& action) {
  try {
    action();
  } catch (const polloss::FatalError& error) {
    return error;
  }
  ADD_FAILURE() << "no FatalError was raised";
  return polloss::FatalError{polloss::FatalKind::catalogue};
}

}  // namespace testsupport
