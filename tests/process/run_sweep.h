// polloss-sweep run as a command through the harness of run_polloss.h. For
// the test programs built with POLLOSS_SWEEP_BINARY, the path of the binary
// under test.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "process/run_polloss.h"

namespace polloss_test {

inline const char* sweepBinary() { return POLLOSS_SWEEP_BINARY; }

// The comma-separated fields of one CSV line the sweep wrote (it quotes
// nothing in the columns these tests read); a trailing comma is an empty
// last field.
//   splitCsvLine("3,3,opposite,") -> {"3", "3", "opposite", ""}
inline std::vector<std::string> splitCsvLine(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// Runs polloss-sweep with `args`, `input` on a pipe as its standard input
// and standard output to a pipe (or as `out` says).
//   runSweep({"-x", "3", "-r", "3", "-s", "opposite"}).out
//     -> "xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n"
//        "3,3,opposite,-9.569945,-167.09138,xpol_null\n"
inline Outcome runSweep(std::vector<std::string> args, const std::string& input = "",
                        OutputKind out = OutputKind::Pipe) {
  Invocation inv;
  args.insert(args.begin(), sweepBinary());
  inv.argv = args;
  inv.input = input;
  inv.in = InputKind::Pipe;
  inv.out = out;
  return runPolloss(inv);
}

}  // namespace polloss_test
