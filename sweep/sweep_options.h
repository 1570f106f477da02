// The command line of polloss-sweep, read with getopt_long.
#pragma once

#include <optional>
#include <string>

#include "sweep/output_formats.h"

namespace polloss {

enum class SenseChoice { same, opposite, both };

struct SweepOptions {
  std::string xmitAxis;  // --xmit AXIS (grid)
  std::string recrAxis;  // --recr AXIS (grid)
  SenseChoice senses = SenseChoice::both;
  std::string inputPath;               // --input FILE ("-": standard input); empty: a grid
  std::optional<OutputFormat> format;  // unset: table at a terminal, csv otherwise
  std::string outputPath;              // -o FILE; empty or "-": standard output
  std::string svgPath;                 // --svg FILE; empty: no chart
  bool summary = false;
  bool keepGoing = false;
  bool help = false;
  bool version = false;
};

// Reads argv. Throws a usage SweepFailure whose message names the bad
// argument: an unknown option, a missing or bad value, a stray operand,
// --input together with --xmit/--recr/--senses, a grid without both --xmit
// and --recr, --svg with --input, or --svg and the rows both on standard output.
//   {"--xmit", "3", "--recr=0:6:1"}        -> a grid, senses both
//   {"-i", "pairs.csv", "-f", "json"}      -> a list as json
//   {"--xmit", "3"}                        -> usage error: --recr is missing
SweepOptions parseSweepOptions(int argc, char** argv);

// The --help text and the --version line, each ending in a line feed.
const char* sweepHelpText();
const char* sweepVersionText();

}  // namespace polloss
