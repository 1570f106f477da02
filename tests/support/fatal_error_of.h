// The FatalError an action raises, for tests of the code that raises it.
//
//   FatalError error = fatalErrorOf([&] { polloss::readRecord(unit); });
//   EXPECT_EQ(error.code, polloss::kEndOfFile);
#pragma once

#include <source_location>

#include <gtest/gtest.h>

#include "base/fatal_error.h"

namespace testsupport {

// Runs `action` and returns the FatalError it raises. When it raises none,
// the test fails at the caller's line and the result is a catalogue error
// with every field zero, which no check of a real error accepts.
template <typename Action>
polloss::FatalError fatalErrorOf(Action&& action,
                                 std::source_location where = std::source_location::current()) {
  try {
    action();
  } catch (const polloss::FatalError& error) {
    return error;
  }
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no FatalError was raised";
  return polloss::FatalError{polloss::FatalKind::catalogue};
}

}  // namespace testsupport
