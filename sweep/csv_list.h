// The list input of polloss-sweep: CSV records (RFC 4180) holding the
// columns xmit_ar_db,recr_ar_db,xmit_sense,recr_sense and any others, read
// in pieces so that a list of any length takes bounded memory.
// Part of the embeddable core: it reads bytes handed to it, never a file.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/path_columns.h"
#include "sweep/sweep_row.h"
#include "sweep/text_encoding.h"

namespace polloss {

// The fields a list's header may name, by what each gives its row: the two
// axial ratios and the two senses (needed, but the senses not with signed
// ratios), then the row's own relative tilt (optional), then each
// antenna's own tilt (optional; either gives the row the relative tilt of
// the two, the other antenna's 0 when the list has no column for it), then
// the path's seven (optional, but all or none; in the order of PathInput).
// kListColumns names the first four.
enum class ListField {
  xmitRatio,
  recrRatio,
  xmitSense,
  recrSense,
  tilt,
  xmitTilt,
  recrTilt,
  frequency,
  elevation,
  percentage,
  attenuation,
  tec,
  field,
  direction
};
inline constexpr std::string_view kListFieldNames[] = {
    "xmit_ar_db",    "recr_ar_db",    "xmit_sense", "recr_sense",    "tilt_deg",
    "xmit_tilt_deg", "recr_tilt_deg", "freq_ghz",   "elevation_deg", "percent",
    "rain_atten_db", "tec_tecu",      "bfield_ut",  "direction"};
inline constexpr std::size_t kListFieldCount = std::size(kListFieldNames);
constexpr std::size_t fieldIndex(ListField field) { return static_cast<std::size_t>(field); }

// How a file writes its list, set once before its first byte: the byte
// between fields, the encoding of its text, where the hands are, and the
// header's own names for the fields.
struct ListDialect {
  // ',', ';' or '\t'; 0: the first line that is not empty decides (see
  // delimiterOf).
  char delimiter = 0;
  TextEncoding encoding = TextEncoding::utf8;
  // The sign of an axial ratio is its antenna's hand (negative: left,
  // positive: right; -0 left, 0 right); no sense column is read. Without it
  // a ratio below 0 dB is a bad row.
  bool signedRatios = false;
  // The header's name of each field ("" its own name), from --columns.
  std::array<std::string, kListFieldCount> names;
};

// The delimiter the bytes of a first line use: ',' if it holds a comma
// outside quotes, else ';' if it holds a semicolon, else a tab if it holds
// one, else ','.
//   "a;b;c" -> ';'   "a,b;c" -> ','   "a\tb" -> '\t'   "\"x;y\",z" -> ','   "" -> ','
char delimiterOf(std::string_view line);

// One field of a record, as a view into the scanned text: for a quoted
// field the text between its quotes, quotes still written twice.
struct CsvField {
  std::string_view raw;
  bool quoted;
};

// The field's value: raw, with each doubled quote of a quoted field made one.
//   {"a\"\"b", quoted} -> a"b     {"a", unquoted} -> a
std::string fieldText(const CsvField& field);

// One record scanned from [begin, end): its fields, and where the scan
// stopped (after the record's line end, or at end). Records end at LF or
// CR LF; fields are separated by `delimiter` (',', ';' or '\t'); a quoted
// field may hold delimiters, quotes written twice, CR and LF.
// `ended` says a line end closed the record (else it ran to end, and more
// bytes may continue it). `error` is empty, or says why the record cannot
// be read (then `stop` is end). The record passed in is reused, so that
// scanning many records allocates nothing.
//   "1,2\r\n3"             -> 1 | 2, stop at "3", ended
//   "\"a,\"\"b\"\"\",c\n" -> a,"b | c
//   "\"open"               -> error "unterminated quoted field", not ended
struct CsvRecord {
  std::vector<CsvField> fields;
  const char* stop = nullptr;
  int linesSpanned = 0;  // line ends consumed, the record's own included
  bool ended = false;
  std::string error;
};
void scanCsvRecord(const char* begin, const char* end, CsvRecord& record, char delimiter = ',');

// The hand a sense field names, case-insensitively: R, RH, RHCP, RI, RIGHT,
// L, LH, LHCP, LE, LEFT, or LINEAR (none; blanks around allowed). False for
// anything else.
//   "rhcp" -> right    " LE " -> left    "linear" -> none    "X" -> false    "" -> false
bool handOf(std::string_view text, Hand& hand);

// A ratio's shortest decimal, writeShortestFloat's text (16 characters at most),
// found while the field it came from is at hand.
struct RatioText {
  char text[16] = {};
  unsigned char length = 0;
};

// One row of the list, converted.
// A row's path: its values, and each number's shortest decimal (the
// double's, std::to_chars: 24 characters at most), found while its field
// is at hand.
struct PathText {
  char text[24] = {};
  unsigned char length = 0;
};
struct ListPath {
  EngineerPath values;
  std::array<PathText, kPathNumberCount> texts;
};

struct ListRow {
  long line = 0;     // line of the input where its record starts
  float xmitDb = 0;  // the field converted as polloss converts a typed number
  float recrDb = 0;
  RatioText xmitText;
  RatioText recrText;
  Hand xmitHand = Hand::right;
  Hand recrHand = Hand::right;
  float tiltDeg = 0;       // with a tilt_deg column: its field, converted as the ratios are
  RatioText tiltText;      // and its shortest decimal
  float xmitTiltDeg = 0;   // with antenna tilts: each antenna's, "0" where the list has no
  float recrTiltDeg = 0;   // column for it, 90 for V and 0 for H
  RatioText xmitTiltText;  // and their shortest decimals
  RatioText recrTiltText;
  ListPath path;                    // with path columns
  std::vector<std::string> extras;  // the other columns, in input order, as UTF-8
};

struct ListProblem {
  long line = 0;
  std::string message;  // "bad number 'x' in column recr_ar_db", ...
};

// A record may not be longer than this: a longer one (a file that is not a
// list, /dev/zero) ends the reading with a problem instead of using memory.
constexpr std::size_t kMaxRecordBytes = 1 << 20;

// The reader's state between pieces of input.
struct ListReader {
  ListDialect dialect;  // set before the first call
  long line = 1;
  bool started = false;  // a byte-order mark has been looked for, the delimiter chosen
  bool columnsKnown = false;
  bool finished = false;  // nothing after a broken record can be trusted
  // The field index of each ListField; -1: the list has none.
  int columnOf[kListFieldCount] = {0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  bool rowTilt = false;         // a tilt_deg column gives each row its tilt
  bool antennaTilts = false;    // an xmit_tilt_deg or recr_tilt_deg column: each antenna's tilt
  bool path = false;            // the path's columns, all seven
  bool dialectRows = false;     // rows use a feature of the dialect beyond its delimiter
  std::size_t fieldCount = 0;   // fields every record must have
  std::size_t unnamedTail = 0;  // trailing fields the header leaves unnamed: empty in every row
  std::vector<std::string> extraNames;  // the other columns: a header's names, or columnN
  std::vector<std::size_t> extraFields;
  CsvRecord record;
  std::string scratch;  // a field's value when it differs from its bytes, reused
};

enum class ListStep { row, problem, needMore, end };

// Reads the next record of [at, end), moving `at` past what it took. `last`
// says no bytes follow end; without it a record that runs to end is left
// for the next call (needMore) once more bytes are appended.
// A UTF-8 byte-order mark is skipped. The first record is a header when a
// field names one of the ListFields (by the dialect's names, else its own;
// case-insensitive): then the needed ones must be there, columns are taken
// by name and the others are carried through under their names; trailing
// columns without a name are dropped, and must be empty in every row.
// A first record that names none and holds no number where the axial
// ratios go is a header that names none: one problem, and the reading ends.
// Without a header the two ratios come first, then (unless the ratios are
// signed) the two senses, and the others are named by position (column5,
// column6, ...). Empty lines are skipped. A number field is a plain decimal
// (isPlainDecimal) converted as polloss converts it; a ratio may also be a
// linear antenna's word (isLinearWord: +infinity, hand none whatever its
// sense says); a ratio below 0 dB is refused unless signed; a sense field
// is a hand (handOf), `linear` only beside a linear ratio; a carried-through
// field is text in the dialect's encoding, taken to UTF-8 without control
// characters. Every record has the header's (or the first row's) number of
// fields.
//   "3,3,RHCP,left\n"            -> a row: 3, 3, right, left
//   "recr_ar_db,xmit_ar_db,xmit_sense,recr_sense,link\n1,2,R,R,up\n"
//                                -> a row on line 2: xmit 2, recr 1, extras {"up"}
//   "3,1-2,R,L\n"                -> problem: bad number '1-2' in column recr_ar_db
//   "3,3,R,X\n"                  -> problem: bad sense 'X' in column recr_sense ...
//   "-3,3,R,L\n"                 -> problem: axial ratio '-3' ... is below 0 dB ...
//   "-3,2\n", signed ratios      -> a row: 3 left, 2 right
//   "linear,3,R,L\n"            -> a row: +inf (shown "inf") none, 3 left
//   "3,3,linear,L\n"            -> problem: a linear antenna's axial ratio is linear or inf
//   "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,xmit_tilt_deg\n,,V,H,\n"
//                                -> a row: +inf none tilt 90, +inf none tilt 0 (V and H are
//                                   linear at 90 and 0 degrees: a tilt beside them is empty
//                                   or their own; only with antenna tilt columns)
ListStep nextListRow(ListReader& reader, const char*& at, const char* end, bool last, ListRow& row,
                     ListProblem& problem);

// A field as a message shows it: printable ASCII kept, other bytes as \xHH,
// cut after 40 characters with "...".
std::string shownField(std::string_view text);

}  // namespace polloss
