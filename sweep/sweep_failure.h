// What ends a sweep early: a usage error or an input/output error. Thrown by
// the parts below the entry point, caught only there, which prints the
// message as one line on standard error and exits with the status.
#pragma once

#include <string>

namespace polloss {

// Exit statuses of polloss-sweep.
constexpr int kSweepOk = 0;          // every row computed
constexpr int kSweepIoError = 1;     // unreadable input row, file or write error
constexpr int kSweepUsage = 2;       // bad option or argument
constexpr int kSweepDegenerate = 3;  // all written, but some row had a degenerate factor

struct SweepFailure {
  int exitStatus;
  std::string message;  // without the program name and the line end
};

[[noreturn]] inline void raiseUsageError(std::string message) {
  throw SweepFailure{kSweepUsage, std::move(message)};
}

[[noreturn]] inline void raiseIoError(std::string message) {
  throw SweepFailure{kSweepIoError, std::move(message)};
}

}  // namespace polloss
