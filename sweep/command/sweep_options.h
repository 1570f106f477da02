// The command line of polloss-sweep, read with getopt_long.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sweep/csv_list.h"
#include "sweep/format/output_formats.h"
#include "sweep/path_columns.h"
#include "sweep/result_columns.h"

namespace polloss {

enum class SenseChoice { same, opposite, both };

// Most threads --jobs takes: more would only hold more chunks in memory.
constexpr unsigned kMaxJobs = 256;

struct SweepOptions {
  std::string xmitAxis;  // --xmit AXIS (grid)
  std::string recrAxis;  // --recr AXIS (grid)
  SenseChoice senses = SenseChoice::both;
  std::string tiltAxis;            // --tilt AXIS (degrees); empty: no tilt column
  std::string xmitTiltAxis;        // --xmit-tilt AXIS (grid): the transmitter's own tilt
  std::string recrTiltAxis;        // --recr-tilt AXIS (grid): the receiver's
  bool dataSheetReceiver = false;  // --recr-frame data-sheet
  bool mean = false;               // --mean
  std::vector<float> quantiles;    // --quantiles Q,...: the probabilities, in order
  // --freq-ghz, --elevation, --percent, --rain-atten, --tec, --bfield,
  // --direction (grid): the path's axes as given, "" where not.
  std::array<std::string, kPathInputCount> pathAxes;
  ResultUnit unit = ResultUnit::db;  // --units
  std::string inputPath;             // --input FILE ("-": standard input); empty: a grid
  std::string keyColumn;             // --key COLUMN; empty: a list's first carried column
  // --columns, --delimiter (unset: the list's first line decides),
  // --encoding, --signed-ratios: how the list is written.
  ListDialect dialect;
  std::optional<OutputFormat> format;  // unset: table at a terminal, csv otherwise
  std::string outputPath;              // -o FILE; empty or "-": standard output
  std::string svgPath;                 // --svg FILE; empty: no chart
  std::optional<double> floorDb;       // --floor DB: the chart's lowest loss
  bool summary = false;                // --summary (or --summary-file)
  std::string summaryPath;             // --summary-file FILE; empty: with the rows
  bool keepGoing = false;
  unsigned jobs = 0;  // --jobs N, 1 to kMaxJobs; 0: one per online processor
  bool help = false;
  bool version = false;
};

// Reads argv. Throws a usage SweepFailure whose message names the bad
// argument: an unknown or ambiguous option (an abbreviation is listed with
// what it could mean), a missing or bad value, a stray operand, --input
// together with --xmit/--recr/--senses, a grid without both --xmit and
// --recr, --key, --columns, --delimiter, --encoding or --signed-ratios
// without --input, a sense column mapped with --signed-ratios, or two
// outputs both on standard output.
//   {"--xmit", "3", "--recr=0:6:1"}        -> a grid, senses both
//   {"-i", "pairs.csv", "-f", "json"}      -> a list as json
//   {"-i", "b.csv", "--columns", "xmit_ar_db=gs_ar,recr_ar_db=sat_ar", "--delimiter", ";"}
//                                          -> a list of the file's own names, ';' between fields
//   {"--xmit", "3"}                        -> usage error: --recr is missing
//   {"-x", "3", "-r", "3", "--jobs", "0"}  -> usage error: --jobs '0': expected ...
//   {"--s", "same"}  -> usage error: --s: ambiguous option (--senses, --svg, --summary, ...)
SweepOptions parseSweepOptions(int argc, char** argv);

// The --help text and the --version line, each ending in a line feed.
const char* sweepHelpText();
const char* sweepVersionText();

// Every long option the parser takes, with "--" ("--xmit", ...), in the
// order of --help: for the test that --help, the manual and the parser agree.
std::vector<std::string> sweepLongOptions();

}  // namespace polloss
