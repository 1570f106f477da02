// The error an action raises, for tests of the code that raises it.
//
//   UnitError error = unitErrorOf([&] { polloss::readRecord(unit); });
//   EXPECT_EQ(error.code, polloss::kEndOfFile);
#pragma once

#include <gtest/gtest.h>

#include "base/fatal_error.h"

namespace testsupport {

// Runs `action` and returns the Error it raises. When it raises none, the
// test fails, and the result has every field zero, so the caller's own
// checks of the error fail at the caller's lines too.
template <typename Error, typename Action>
Error raisedBy(Action&& action) {
  try {
    action();
  } catch (const Error& error) {
    return error;
  }
  ADD_FAILURE() << "the expected error was not raised";
  return Error{};
}

template <typename Action>
polloss::UnitError unitErrorOf(Action&& action) {
  return raisedBy<polloss::UnitError>(action);
}

template <typename Action>
polloss::MathError mathErrorOf(Action&& action) {
  return raisedBy<polloss::MathError>(action);
}

}  // namespace testsupport
