/*
 * Reads the command line into a SweepOptions, or throws a usage SweepFailure at the first thing
 * wrong. getopt_long's scan judges the options singly, and checkCombination then judges them
 * together, once it is known which were given. Axis texts are stored as typed and not parsed here.
 * The help and version options only set flags; their texts are handed out for the caller to print.
 */
#include "sweep/sweep_options.h"

#include <getopt.h>

#include <string_view>

#include "sweep/sweep_failure.h"

#ifndef POLLOSS_VERSION
// Must be a string literal, since kVersion joins it to its neighbours at compile time.
#define POLLOSS_VERSION "unknown"
#endif

namespace polloss {

namespace {

// Codes for options without a short letter. They start above the range of a char so that they
// cannot collide with a letter in the switch.
enum LongOnly { kSvg = 256, kSummary };

// The null third field makes getopt_long return the fourth, so a long option and its letter reach
// the same case. The all-zero entry ends the table and must stay last.
constexpr option kLongOptions[] = {
    {"xmit", required_argument, nullptr, 'x'},   {"recr", required_argument, nullptr, 'r'},
    {"senses", required_argument, nullptr, 's'}, {"input", required_argument, nullptr, 'i'},
    {"format", required_argument, nullptr, 'f'}, {"output", required_argument, nullptr, 'o'},
    {"svg", required_argument, nullptr, kSvg},   {"summary", no_argument, nullptr, kSummary},
    {"keep-going", no_argument, nullptr, 'k'},   {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},      {nullptr, 0, nullptr, 0},
};

// The leading colon makes a missing value come back as ':' and not as '?', which lets the two get
// different messages. A colon after a letter means that the option takes a value.
constexpr char kShortOptions[] = ":x:r:s:i:f:o:khV";

// Kept by hand beside kLongOptions and kShortOptions: a change to an option has to be made in each
// place that names it.
constexpr char kHelp[] =
    "Usage: polloss-sweep --xmit AXIS --recr AXIS [--senses same|opposite|both] [OPTION]...\n"
    "  or:  polloss-sweep --input FILE [OPTION]...\n"
    "Minimum and maximum polarization loss (dB) over a grid of axial ratios or a\n"
    "list of antenna pairs, bit for bit as polloss computes them.\n"
    "\n"
    "  -x, --xmit AXIS      transmit axial ratio (dB): a value or START:STOP:STEP\n"
    "  -r, --recr AXIS      receive axial ratio (dB): a value or START:STOP:STEP\n"
    "  -s, --senses WHICH   same, opposite or both (default both)\n"
    "  -i, --input FILE     CSV rows xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\n"
    "                       (a header row allowed; - for standard input)\n"
    "  -f, --format FORMAT  table, csv or json (default: table on a terminal, else csv)\n"
    "  -o, --output FILE    write the rows to FILE instead of standard output\n"
    "      --svg FILE       also draw the losses against the swept axial ratio\n"
    "      --summary        end with the best and worst case of each sense relation\n"
    "  -k, --keep-going     skip unreadable input rows instead of writing nothing\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Exit status: 0 all rows computed; 1 unreadable input or an I/O error;\n"
    "2 usage error; 3 some rows were degenerate (-inf or nan).\n"
    "\n"
    "Example: the worst loss for a transmit axial ratio under 2 dB and a receive\n"
    "one between 0 and 10 dB, both right-hand:\n"
    "  polloss-sweep --xmit 0:2:0.1 --recr 0:10:0.1 --senses same --summary\n";

constexpr char kVersion[] = "polloss-sweep " POLLOSS_VERSION "\n";

// Builds messages such as "--format 'xml': expected table, csv or json". It does not return, so
// the functions that end with it need no value after it.
[[noreturn]] void rejectValue(std::string_view option, std::string_view value,
                              std::string_view expected) {
  std::string message(option);
  message += " '";
  message += value;
  message += "': expected ";
  message += expected;
  raiseUsageError(std::move(message));
}

// The words are matched exactly: "Same" or a shortened "opp" is refused.
SenseChoice senseChoiceOf(std::string_view value) {
  if (value == "same") return SenseChoice::same;
  if (value == "opposite") return SenseChoice::opposite;
  if (value == "both") return SenseChoice::both;
  rejectValue("--senses", value, "same, opposite or both");
}

OutputFormat formatOf(std::string_view value) {
  if (value == "table") return OutputFormat::table;
  if (value == "csv") return OutputFormat::csv;
  if (value == "json") return OutputFormat::json;
  rejectValue("--format", value, "table, csv or json");
}

// The option as the user wrote it, for a message about it.
std::string spelledOption(char** argv, int failedAt, int shortOption) {
  // A long option is cut at its '=', so "--format=xml" gives "--format"; without one, find returns
  // npos and the whole word stays. A short option is rebuilt from its letter because its word may
  // hold several: for "-kz" failing at z the result is "-z".
  std::string_view word = argv[failedAt];
  if (word.starts_with("--")) return std::string(word.substr(0, word.find('=')));
  return std::string("-") + static_cast<char>(shortOption);
}

// `sensesGiven` is passed separately because `senses` has a default: its value alone cannot tell a
// typed "both" from no option.
void checkCombination(const SweepOptions& options, bool sensesGiven) {
  if (!options.inputPath.empty()) {
    if (!options.xmitAxis.empty() || !options.recrAxis.empty() || sensesGiven) {
      raiseUsageError("--input cannot be combined with --xmit, --recr or --senses");
    }
    if (!options.svgPath.empty()) {
      raiseUsageError("--svg needs a grid (--xmit and --recr), not --input");
    }
    // A list brings its own pairs, so the axis checks below are for a grid only.
    return;
  }
  if (options.xmitAxis.empty()) raiseUsageError("--xmit is missing (or give --input)");
  if (options.recrAxis.empty()) raiseUsageError("--recr is missing (or give --input)");
  // An empty output path and "-" both mean standard output. The drawing may go there only when the
  // rows go to a file, or the two would be mixed in one stream.
  bool rowsToStdout = options.outputPath.empty() || options.outputPath == "-";
  if (options.svgPath == "-" && rowsToStdout) {
    raiseUsageError("--svg '-': the rows already go to standard output (give -o FILE)");
  }
}

}  // namespace

SweepOptions parseSweepOptions(int argc, char** argv) {
  SweepOptions options;
  bool sensesGiven = false;
  optind = 0;  // a full restart of getopt's scan
  opterr = 0;  // its messages are ours
  for (;;) {
    // Taken before the call because getopt_long moves optind on. After the restart optind is 0,
    // and the scan begins at argv[1].
    int index = optind == 0 ? 1 : optind;
    int c = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'x':
        // An empty value is refused here because checkCombination reads an empty text as "not
        // given"; `--xmit ""` would otherwise be reported as missing. The other options that take
        // free text do the same.
        if (*optarg == '\0') rejectValue("--xmit", optarg, "a value or START:STOP:STEP");
        options.xmitAxis = optarg;
        break;
      case 'r':
        if (*optarg == '\0') rejectValue("--recr", optarg, "a value or START:STOP:STEP");
        options.recrAxis = optarg;
        break;
      case 's':
        options.senses = senseChoiceOf(optarg);
        sensesGiven = true;
        break;
      case 'i':
        if (*optarg == '\0') rejectValue("--input", optarg, "a file name or -");
        options.inputPath = optarg;
        break;
      case 'f':
        options.format = formatOf(optarg);
        break;
      case 'o':
        if (*optarg == '\0') rejectValue("--output", optarg, "a file name or -");
        options.outputPath = optarg;
        break;
      case kSvg:
        if (*optarg == '\0') rejectValue("--svg", optarg, "a file name");
        options.svgPath = optarg;
        break;
      case kSummary:
        options.summary = true;
        break;
      case 'k':
        options.keepGoing = true;
        break;
      case 'h':
        options.help = true;
        break;
      case 'V':
        options.version = true;
        break;
      case ':':
        raiseUsageError(spelledOption(argv, index, optopt) + " needs a value");
      default:
        // optopt holds the letter of an unknown short option, but is 0 for an unknown long one,
        // whose name has to come from the word itself, cut at '='.
        if (optopt != 0) raiseUsageError(spelledOption(argv, index, optopt) + ": unknown option");
        raiseUsageError(
            std::string(argv[index]).substr(0, std::string_view(argv[index]).find('=')) +
            ": unknown option");
    }
  }
  // Looked at only after the whole scan, so a bad option still fails beside --help, while stray
  // arguments and missing axes do not.
  if (options.help || options.version) return options;
  // The scan leaves the words that are not options from optind on, so anything there is an
  // argument the program does not take.
  if (optind < argc) {
    raiseUsageError(std::string("'") + argv[optind] + "': unexpected argument");
  }
  checkCombination(options, sensesGiven);
  return options;
}

const char* sweepHelpText() { return kHelp; }
const char* sweepVersionText() { return kVersion; }

}  // namespace polloss
