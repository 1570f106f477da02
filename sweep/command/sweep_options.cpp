/*
 * Turns the command line into a SweepOptions, or raises a usage error that names what is wrong.
 * parseSweepOptions runs getopt_long over the option tables and hands each result to take, which
 * checks and stores one value at a time. Rules that involve several options wait for
 * checkCombination, after the whole line is read, so the order of the options does not matter to
 * them. An empty string in the result stands for an option not given; Given covers two options
 * whose stored value cannot tell.
 */
#include "sweep/command/sweep_options.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

#include "sweep/command/sweep_texts.h"
#include "sweep/decimal_range.h"
#include "sweep/quantile_list.h"
#include "sweep/sweep_failure.h"

#ifndef POLLOSS_VERSION
#define POLLOSS_VERSION "unknown"
#endif

namespace polloss {

namespace {

// Codes for options without a short letter. They start at 256, above every character code, so in
// take they cannot collide with a letter or with the ':' and '?' that getopt_long returns for
// errors.
enum LongOnly {
  kSvg = 256,
  kSummary,
  kSummaryFile,
  kFloor,
  kTilt,
  kMean,
  kUnits,
  kKey,
  kColumnMap,
  kDelimiter,
  kEncoding,
  kSignedRatios,
  kQuantiles,
  kXmitTilt,
  kRecrTilt,
  kRecrFrame,
  // take turns these codes into an index by subtracting kFreqGhz: kFreqGhz gives 0, kTec 4 and
  // kDirection 6. A code inserted or moved within the group shifts the slots of pathAxes and
  // kPathOptions that the others reach.
  kFreqGhz,  // the path's options, in the order of PathInput
  kElevation,
  kPercent,
  kRainAtten,
  kTec,
  kBfield,
  kDirection
};

// With a null flag pointer, getopt_long returns the last member, which take switches on. The
// all-null entry must stay last: it ends getopt_long's search and the loops in rejectLongOption
// and sweepLongOptions.
constexpr option kLongOptions[] = {
    {"xmit", required_argument, nullptr, 'x'},
    {"recr", required_argument, nullptr, 'r'},
    {"senses", required_argument, nullptr, 's'},
    {"tilt", required_argument, nullptr, kTilt},
    {"xmit-tilt", required_argument, nullptr, kXmitTilt},
    {"recr-tilt", required_argument, nullptr, kRecrTilt},
    {"recr-frame", required_argument, nullptr, kRecrFrame},
    {"mean", no_argument, nullptr, kMean},
    {"quantiles", required_argument, nullptr, kQuantiles},
    {"freq-ghz", required_argument, nullptr, kFreqGhz},
    {"elevation", required_argument, nullptr, kElevation},
    {"percent", required_argument, nullptr, kPercent},
    {"rain-atten", required_argument, nullptr, kRainAtten},
    {"tec", required_argument, nullptr, kTec},
    {"bfield", required_argument, nullptr, kBfield},
    {"direction", required_argument, nullptr, kDirection},
    {"units", required_argument, nullptr, kUnits},
    {"input", required_argument, nullptr, 'i'},
    {"key", required_argument, nullptr, kKey},
    {"columns", required_argument, nullptr, kColumnMap},
    {"delimiter", required_argument, nullptr, kDelimiter},
    {"encoding", required_argument, nullptr, kEncoding},
    {"signed-ratios", no_argument, nullptr, kSignedRatios},
    {"format", required_argument, nullptr, 'f'},
    {"output", required_argument, nullptr, 'o'},
    {"svg", required_argument, nullptr, kSvg},
    {"floor", required_argument, nullptr, kFloor},
    {"summary", no_argument, nullptr, kSummary},
    {"summary-file", required_argument, nullptr, kSummaryFile},
    {"keep-going", no_argument, nullptr, 'k'},
    {"jobs", required_argument, nullptr, 'j'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The leading colon makes a missing value come back as ':' rather than '?', which lets
// parseSweepOptions tell it from an unknown option. A colon after a letter means it takes a value,
// so k, h and V take none.
constexpr char kShortOptions[] = ":x:r:s:i:f:o:kj:hV";

// The text repeats facts held in code, such as kMaxJobs for --jobs and the names in kLongOptions,
// so a change to either has to be made here as well.
constexpr char kHelp[] =
    "Usage: polloss-sweep --xmit AXIS --recr AXIS [--senses same|opposite|both] [OPTION]...\n"
    "  or:  polloss-sweep --input FILE [OPTION]...\n"
    "Minimum and maximum polarization loss (dB) over a grid of axial ratios or a\n"
    "list of antenna pairs, bit for bit as polloss computes them.\n"
    "\n"
    "  -x, --xmit AXIS      transmit axial ratio (dB): a value or START:STOP:STEP,\n"
    "                       or linear (inf)\n"
    "  -r, --recr AXIS      receive axial ratio (dB): a value or START:STOP:STEP,\n"
    "                       or linear (inf)\n"
    "  -s, --senses WHICH   same, opposite or both (default both)\n"
    "      --tilt AXIS      add the loss when the major axes are this many degrees\n"
    "                       apart: a value or START:STOP:STEP (every row of a grid\n"
    "                       or a list, once per tilt)\n"
    "      --xmit-tilt AXIS the transmitting antenna's own tilt (degrees, a grid;\n"
    "                       a list's xmit_tilt_deg column), a value or a range\n"
    "      --recr-tilt AXIS the receiving antenna's (recr_tilt_deg): with either,\n"
    "                       the loss at their relative tilt, xmit - recr in the\n"
    "                       link frame (seen from the transmitter along the link)\n"
    "      --recr-frame FRAME  link (default) or data-sheet: the receiver's tilt as\n"
    "                       its own data sheet gives it, facing the transmitter\n"
    "      --mean           add the loss averaged over a uniformly random tilt\n"
    "      --quantiles Q,...  add the loss that a uniformly random tilt makes worse\n"
    "                       with probability Q, one column each (0.01: exceeded\n"
    "                       1 % of the time; 0 and 1 give the bounds)\n"
    "      --freq-ghz AXIS  a path between the antennas (a grid; a list's columns\n"
    "                       freq_ghz, elevation_deg, ...): the frequency (GHz);\n"
    "                       a path is all seven options, varying fastest, and\n"
    "                       adds the link's budget (XPDs, isolation, co-polar loss)\n"
    "      --elevation AXIS the path's elevation (degrees)\n"
    "      --percent AXIS   the time percentage p (%)\n"
    "      --rain-atten AXIS  the rain attenuation exceeded for p % (dB; 0: clear)\n"
    "      --tec AXIS       the slant electron content (TECU; 0: no rotation)\n"
    "      --bfield AXIS    the field along the up-link (microtesla, signed)\n"
    "      --direction DIR  up or down\n"
    "      --units UNIT     the losses in db (default), ratio (the linear factor,\n"
    "                       0 to 1) or percent (100 times it)\n"
    "  -i, --input FILE     CSV rows xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\n"
    "                       (senses R/RHCP/RIGHT, L/LHCP/LEFT or linear; a header\n"
    "                       row may name the columns and add others, such as\n"
    "                       xmit_tilt_deg; - for standard input)\n"
    "      --key COLUMN     the carried column that names a list's rows in the\n"
    "                       summary, first in the table and on the chart\n"
    "                       (default: the first)\n"
    "      --columns MAP    the file's own names for the list's columns:\n"
    "                       xmit_ar_db=NAME,recr_ar_db=NAME,xmit_sense=NAME,\n"
    "                       recr_sense=NAME,tilt_deg=NAME (any of them)\n"
    "      --delimiter D    ';', tab or ',' between fields (default: the first\n"
    "                       line's, ',' unless it has none and has ';' or a tab)\n"
    "      --encoding ENC   the list's text in utf-8 (default), latin-1 or cp1252\n"
    "      --signed-ratios  a list's axial ratios carry the hand in their sign\n"
    "                       (negative: left-hand, positive: right-hand), no\n"
    "                       sense columns; otherwise a negative one is refused\n"
    "  -f, --format FORMAT  table, csv or json (default: table on a terminal, else csv)\n"
    "  -o, --output FILE    write the rows to FILE instead of standard output\n"
    "      --svg FILE       also draw the losses against the swept axial ratio\n"
    "                       (against the tilt with a range of --tilt); for a list,\n"
    "                       one band per row, at most 200 rows\n"
    "      --floor DB       the chart's lowest loss (default: just below the deepest\n"
    "                       loss that is not a cross-polar null)\n"
    "      --summary        add the best and worst case of each sense relation\n"
    "                       (with csv rows it goes to standard error)\n"
    "      --summary-file FILE  write that summary to FILE (- standard output)\n"
    "  -k, --keep-going     skip unreadable input rows instead of writing nothing\n"
    "  -j, --jobs N         compute on N threads, 1 to 256 (default: one per online\n"
    "                       processor); the output is the same for every N\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Exit status: 0 all rows computed; 1 unreadable input, an I/O error or no\n"
    "memory; 2 usage error; 3 some rows were degenerate (nan).\n"
    "\n"
    "Example: the worst loss for a transmit axial ratio under 2 dB and a receive\n"
    "one between 0 and 10 dB, both right-hand:\n"
    "  polloss-sweep --xmit 0:2:0.1 --recr 0:10:0.1 --senses same --summary\n"
    "The loss every 15 degrees of tilt and its average over orientation, as a\n"
    "percentage of the power, for 3 dB against 6 dB of opposite senses:\n"
    "  polloss-sweep -x 3 -r 6 -s opposite --tilt 0:90:15 --mean --units percent\n";

constexpr char kVersion[] = "polloss-sweep " POLLOSS_VERSION "\n";

// For --senses left the message is "--senses 'left': expected same, opposite or both". As it never
// returns, a converter can end with this call.
[[noreturn]] void rejectValue(std::string_view option, std::string_view value,
                              std::string_view expected) {
  std::string message(option);
  message += " '";
  message += value;
  message += "': expected ";
  message += expected;
  raiseUsageError(std::move(message));
}

SenseChoice senseChoiceOf(std::string_view value) {
  if (value == "same") return SenseChoice::same;
  if (value == "opposite") return SenseChoice::opposite;
  if (value == "both") return SenseChoice::both;
  rejectValue("--senses", value, "same, opposite or both");
}

ResultUnit unitOf(std::string_view value) {
  if (value == "db") return ResultUnit::db;
  if (value == "ratio") return ResultUnit::ratio;
  if (value == "percent") return ResultUnit::percent;
  rejectValue("--units", value, "db, ratio or percent");
}

bool recrFrameOf(std::string_view value) {
  if (value == "link") return false;
  if (value == "data-sheet" || value == "data_sheet") return true;
  rejectValue("--recr-frame", value, "link or data-sheet");
}

OutputFormat formatOf(std::string_view value) {
  if (value == "table") return OutputFormat::table;
  if (value == "csv") return OutputFormat::csv;
  if (value == "json") return OutputFormat::json;
  rejectValue("--format", value, "table, csv or json");
}

// The text test has to come first: std::stod throws std::invalid_argument on text with no number,
// and main catches only SweepFailure and std::bad_alloc.
double floorOf(std::string_view value) {
  if (!isPlainDecimal(value)) rejectValue("--floor", value, "a loss in dB below 0, such as -60");
  double db = std::stod(std::string(value));
  // -1000 itself passes, 0 and -0 do not. Written as !(db < 0), the test would turn away a NaN as
  // well.
  if (!(db < 0) || db < -1000) rejectValue("--floor", value, "a loss in dB from -1000 to below 0");
  return db;
}

// Anything but one to three digits leaves jobs at 0, so bad text and a number out of range share
// one message. The length limit keeps std::stoul from overflowing, and the digit test keeps out
// the signs and leading spaces it would accept. 007 gives 7; 0 and 1000 are refused.
unsigned jobsOf(std::string_view value) {
  unsigned jobs = 0;
  bool digits =
      !value.empty() && value.size() <= 3 &&
      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits) jobs = static_cast<unsigned>(std::stoul(std::string(value)));
  if (jobs < 1 || jobs > kMaxJobs) {
    rejectValue("--jobs", value, "a number of threads from 1 to " + std::to_string(kMaxJobs));
  }
  return jobs;
}

char delimiterOption(std::string_view value) {
  if (value == ";" || value == "," || value == "\t") return value[0];
  if (value == "tab") return '\t';
  raiseUsageError(textOf(SweepText::delimiterValue, {value}));
}

bool equalWithoutCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has, past its end if b were shorter. The casts matter too: std::tolower is undefined for
  // most negative values, and a byte above 127 can be a negative char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

TextEncoding encodingOf(std::string_view value) {
  const struct {
    std::string_view name;
    TextEncoding encoding;
  } names[] = {{"utf-8", TextEncoding::utf8},         {"utf8", TextEncoding::utf8},
               {"latin-1", TextEncoding::latin1},     {"latin1", TextEncoding::latin1},
               {"iso-8859-1", TextEncoding::latin1},  {"cp1252", TextEncoding::cp1252},
               {"windows-1252", TextEncoding::cp1252}};
  for (const auto& n : names) {
    if (equalWithoutCase(value, n.name)) return n.encoding;
  }
  raiseUsageError(textOf(SweepText::encodingValue, {value}));
}

// --columns NAME=COLUMN,...: each list field's name in the file's header.
void takeColumnMap(ListDialect& dialect, std::string_view value) {
  // Cuts the value at each comma. In xmit_ar_db=TX,recr_ar_db=RX the first comma is at 13, so the
  // first item is 13 characters long and the next starts at 14; with no further comma, npos as the
  // length takes the rest.
  std::size_t from = 0;
  for (;;) {
    std::size_t comma = value.find(',', from);
    std::string_view item =
        value.substr(from, comma == std::string_view::npos ? comma : comma - from);
    std::size_t equals = item.find('=');
    // Both sides of the first '=' must be non-empty, so a trailing comma, which leaves an empty
    // last item, is refused as well. A later '=' belongs to the column name: tilt_deg=a=b maps to
    // a=b.
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == item.size()) {
      raiseUsageError(textOf(SweepText::columnsItem, {item}));
    }
    std::string_view name = item.substr(0, equals);
    std::string_view column = item.substr(equals + 1);
    const auto* field = std::find(std::begin(kListFieldNames), std::end(kListFieldNames), name);
    if (field == std::end(kListFieldNames)) raiseUsageError(textOf(SweepText::columnsName, {name}));
    // names runs parallel to kListFieldNames, so the position found there is also the slot to
    // fill.
    std::string& mapped = dialect.names[field - std::begin(kListFieldNames)];
    // An empty slot means not mapped yet. The slots outlive this call, so a field repeated in a
    // second --columns is caught too.
    if (!mapped.empty()) raiseUsageError(textOf(SweepText::columnsTwice, {name}));
    // Two fields may not read one column. The field's own slot is still empty here and cannot
    // match the non-empty column, so no slot has to be skipped. Tx and TX count as the same name.
    for (const std::string& other : dialect.names) {
      if (equalWithoutCase(other, column)) {
        raiseUsageError(textOf(SweepText::columnsSameColumn, {column}));
      }
    }
    mapped = column;
    if (comma == std::string_view::npos) return;
    from = comma + 1;
  }
}

// Later checks read an empty string as an option not given, so an empty value typed on the line,
// as from an unset shell variable in --key "$K", has to be refused here or it would count as
// absent. value must not be null.
std::string nonEmpty(std::string_view option, const char* value, std::string_view expected) {
  if (*value == '\0') rejectValue(option, value, expected);
  return value;
}

// An unknown long option: ambiguous when it begins more than one name.
[[noreturn]] void rejectLongOption(std::string_view word) {
  // word must start with two dashes. For --sum=3 the '=' is at 5, so the name is the 3 characters
  // sum; with no '=' the count is npos - 2, still longer than any word, and substr takes the rest.
  std::string_view name = word.substr(2, word.find('=') - 2);
  std::string could;
  int matches = 0;
  for (const option* o = kLongOptions; o->name != nullptr; ++o) {
    // Every name starts with the empty string, so without the first test --=x would list the whole
    // table as candidates.
    if (!name.empty() && std::string_view(o->name).starts_with(name)) {
      could += matches++ > 0 ? ", --" : "--";
      could += o->name;
    }
  }
  std::string spelled(word.substr(0, word.find('=')));
  if (matches > 1) raiseUsageError(spelled + ": ambiguous option (could be " + could + ")");
  raiseUsageError(spelled + ": unknown option");
}

// The options that say how a list is written, given for a grid.
void checkListOnly(const ListDialect& d, bool encodingGiven) {
  bool mapped = std::any_of(std::begin(d.names), std::end(d.names),
                            [](const std::string& name) { return !name.empty(); });
  // The entries are tried from the top, so the first one given is the one named. --encoding needs
  // encodingGiven because a typed utf-8 looks the same as the default.
  const struct {
    bool given;
    std::string_view option;
  } listOnly[] = {{mapped, "--columns"},
                  {d.delimiter != 0, "--delimiter"},
                  {d.encoding != TextEncoding::utf8 || encodingGiven, "--encoding"},
                  {d.signedRatios, "--signed-ratios"}};
  for (const auto& o : listOnly) {
    if (o.given) raiseUsageError(textOf(SweepText::needsInput, {o.option}));
  }
}

// A list names its pairs and tilts itself: no grid axis beside it.
void checkListAlone(const SweepOptions& options, bool sensesGiven) {
  // sensesGiven is needed because senses holds a value even when the option is absent. --tilt is
  // not refused here, since it applies to a list as well.
  if (!options.xmitAxis.empty() || !options.recrAxis.empty() || sensesGiven) {
    raiseUsageError("--input cannot be combined with --xmit, --recr or --senses");
  }
  if (!options.xmitTiltAxis.empty() || !options.recrTiltAxis.empty()) {
    raiseUsageError(
        "--input cannot be combined with --xmit-tilt or --recr-tilt (a list gives "
        "each antenna's tilt in its xmit_tilt_deg and recr_tilt_deg columns)");
  }
  for (std::size_t i = 0; i < kPathInputCount; ++i) {
    if (!options.pathAxes[i].empty()) {
      raiseUsageError(textOf(SweepText::pathWithList, {kPathOptions[i]}));
    }
  }
}

// Raises the first broken rule only. A grid needs both axes and refuses the options that describe
// a list; a list refuses the grid's axes.
void checkCombination(const SweepOptions& options, bool sensesGiven, bool encodingGiven) {
  if (!options.inputPath.empty()) {
    checkListAlone(options, sensesGiven);
  } else {
    if (!options.keyColumn.empty()) raiseUsageError("--key needs --input");
    checkListOnly(options.dialect, encodingGiven);
    if (options.xmitAxis.empty()) raiseUsageError("--xmit is missing (or give --input)");
    if (options.recrAxis.empty()) raiseUsageError("--recr is missing (or give --input)");
  }
  // With signed ratios the hand comes from the sign of the ratio, so a column mapped to a sense
  // would contradict it. For a grid checkListOnly has already refused signed ratios, so this can
  // only fire with --input.
  for (ListField sense : {ListField::xmitSense, ListField::recrSense}) {
    if (options.dialect.signedRatios && !options.dialect.names[fieldIndex(sense)].empty()) {
      raiseUsageError(textOf(SweepText::columnsSense, {kListFieldNames[fieldIndex(sense)]}));
    }
  }
  if (options.floorDb && options.svgPath.empty()) raiseUsageError("--floor needs --svg");
  // No output path means standard output, just as - does. The two tests below let only one of the
  // rows, the chart and the summary file go there: first the chart against the rows, then the
  // summary against both.
  bool rowsToStdout = options.outputPath.empty() || options.outputPath == "-";
  if (options.svgPath == "-" && rowsToStdout) {
    raiseUsageError("--svg '-': the rows already go to standard output (give -o FILE)");
  }
  if (options.summaryPath == "-" && (rowsToStdout || options.svgPath == "-")) {
    raiseUsageError("--summary-file '-': the rows already go to standard output (give -o FILE)");
  }
}

// Options whose value alone does not say they were given.
struct Given {
  bool senses = false;
  bool encoding = false;
};

// Takes one option getopt_long returned; false for one it does not know.
bool take(SweepOptions& options, int c, const char* value, Given& given) {
  // A repeated option overwrites its earlier value, except that --columns adds to the names
  // already mapped. value is read only where the option requires an argument; for others, such as
  // --mean, it is null.
  switch (c) {
    case 'x':
      // The axis is kept as text and only emptiness is checked, so a malformed range gets past
      // this parser.
      options.xmitAxis = nonEmpty("--xmit", value, "a value or START:STOP:STEP");
      return true;
    case 'r':
      options.recrAxis = nonEmpty("--recr", value, "a value or START:STOP:STEP");
      return true;
    case 's':
      options.senses = senseChoiceOf(value);
      given.senses = true;
      return true;
    case kTilt:
      options.tiltAxis = nonEmpty("--tilt", value, "a tilt in degrees or START:STOP:STEP");
      return true;
    case kXmitTilt:
      options.xmitTiltAxis = nonEmpty("--xmit-tilt", value, "a tilt in degrees or START:STOP:STEP");
      return true;
    case kRecrTilt:
      options.recrTiltAxis = nonEmpty("--recr-tilt", value, "a tilt in degrees or START:STOP:STEP");
      return true;
    case kRecrFrame:
      options.dataSheetReceiver = recrFrameOf(value);
      return true;
    case kMean:
      options.mean = true;
      return true;
    case kQuantiles:
      options.quantiles = parseQuantiles(value);
      return true;
    case kFreqGhz:
    case kElevation:
    case kPercent:
    case kRainAtten:
    case kTec:
    case kBfield:
    case kDirection: {
      // --tec gives 4 here. The slot equal to kPathNumberCount, the one after the numeric inputs,
      // is described as up or down instead of as an axis.
      const auto input = static_cast<std::size_t>(c - kFreqGhz);
      options.pathAxes[input] =
          nonEmpty(kPathOptions[input], value,
                   input == kPathNumberCount ? "up or down" : "a value or START:STOP:STEP");
      return true;
    }
    case kUnits:
      options.unit = unitOf(value);
      return true;
    case 'i':
      options.inputPath = nonEmpty("--input", value, "a file name or -");
      return true;
    case kKey:
      options.keyColumn = nonEmpty("--key", value, "a column name");
      return true;
    case kColumnMap:
      // The string from nonEmpty lives until the end of this statement, which is long enough:
      // takeColumnMap copies the column names out of it.
      takeColumnMap(options.dialect, nonEmpty("--columns", value, "NAME=COLUMN,..."));
      return true;
    case kDelimiter:
      options.dialect.delimiter = delimiterOption(value);
      return true;
    case kEncoding:
      options.dialect.encoding = encodingOf(value);
      given.encoding = true;
      return true;
    case kSignedRatios:
      options.dialect.signedRatios = true;
      return true;
    case 'f':
      options.format = formatOf(value);
      return true;
    case 'o':
      options.outputPath = nonEmpty("--output", value, "a file name or -");
      return true;
    case kSvg:
      options.svgPath = nonEmpty("--svg", value, "a file name or -");
      return true;
    case kFloor:
      options.floorDb = floorOf(value);
      return true;
    case kSummaryFile:
      options.summaryPath = nonEmpty("--summary-file", value, "a file name or -");
      // Naming a file for the summary also asks for it, so --summary need not be given as well.
      options.summary = true;
      return true;
    case kSummary:
      options.summary = true;
      return true;
    case 'k':
      options.keepGoing = true;
      return true;
    case 'j':
      options.jobs = jobsOf(value);
      return true;
    case 'h':
      options.help = true;
      return true;
    case 'V':
      options.version = true;
      return true;
    default:
      // Reached by ':' for a missing value and '?' for an option getopt_long did not accept;
      // parseSweepOptions words the message.
      return false;
  }
}

}  // namespace

SweepOptions parseSweepOptions(int argc, char** argv) {
  SweepOptions options;
  Given given;
  optind = 0;  // a full restart of getopt's scan
  opterr = 0;  // its messages are ours
  for (;;) {
    // Noted before the call, which moves optind on: -f csv moves it by two. The 0 set above stands
    // for a scan that starts at argv[1].
    int index = optind == 0 ? 1 : optind;
    int c = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (c == -1) break;
    if (take(options, c, optarg, given)) continue;
    std::string_view word = argv[index];
    bool isLong = word.starts_with("--");
    // A long option is quoted up to its '=', so --tlt=3 is reported as --tlt. A short one comes
    // from optopt because a word can hold several: in -kq the culprit is -q.
    std::string spelled = isLong ? std::string(word.substr(0, word.find('=')))
                                 : std::string("-") + static_cast<char>(optopt);
    // Must come before the isLong test: a known option that lacks its value, such as --tilt at the
    // end of the line, would otherwise be rejected as unknown.
    if (c == ':') raiseUsageError(spelled + " needs a value");
    if (isLong) rejectLongOption(word);
    raiseUsageError(spelled + ": unknown option");
  }
  // Returns before the combination checks, so --help works without --xmit and --recr. The loop has
  // read the options by then, so a bad one beside it is still an error.
  if (options.help || options.version) return options;
  if (optind < argc) {
    raiseUsageError(std::string("'") + argv[optind] + "': unexpected argument");
  }
  checkCombination(options, given.senses, given.encoding);
  return options;
}

const char* sweepHelpText() { return kHelp; }
const char* sweepVersionText() { return kVersion; }

// Built from the table getopt_long itself uses, so an option added there appears here too.
std::vector<std::string> sweepLongOptions() {
  std::vector<std::string> names;
  for (const option* o = kLongOptions; o->name != nullptr; ++o)
    names.push_back(std::string("--") + o->name);
  return names;
}

}  // namespace polloss
