// The list input of polloss-sweep: CSV records (RFC 4180) holding the
// columns xmit_ar_db,recr_ar_db,xmit_sense,recr_sense and any others, read
// in pieces so that a list of any length takes bounded memory.
// Part of the embeddable core: it reads bytes handed to it, never a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/sweep_row.h"

namespace polloss {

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
// CR LF; a quoted field may hold commas, quotes written twice, CR and LF.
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
void scanCsvRecord(const char* begin, const char* end, CsvRecord& record);

// The hand a sense field names, case-insensitively: R, RH, RHCP, RI, RIGHT
// or L, LH, LHCP, LE, LEFT (blanks around allowed). False for anything else.
//   "rhcp" -> right    " LE " -> left    "X" -> false    "" -> false
bool handOf(std::string_view text, Hand& hand);

// A ratio's shortest decimal, writeShortestFloat's text (16 characters at most),
// found while the field it came from is at hand.
struct RatioText {
  char text[16] = {};
  unsigned char length = 0;
};

// One row of the list, converted.
struct ListRow {
  long line = 0;     // line of the input where its record starts
  float xmitDb = 0;  // the field converted as polloss converts a typed number
  float recrDb = 0;
  RatioText xmitText;
  RatioText recrText;
  Hand xmitHand = Hand::right;
  Hand recrHand = Hand::right;
  std::vector<std::string> extras;  // the other columns, in input order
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
  long line = 1;
  bool started = false;    // a byte-order mark has been looked for
  bool columnsKnown = false;
  bool finished = false;   // nothing after a broken record can be trusted
  int columnOf[4] = {0, 1, 2, 3};  // field index of each of kListColumns
  std::size_t fieldCount = 0;      // fields every record must have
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
// field names one of kListColumns (case-insensitive): then all four must be
// there, columns are taken by name and the others are carried through under
// their names. Without a header the four come first and the others are
// named column5, column6, ... Empty lines are skipped. A number field is a
// plain decimal (isPlainDecimal) converted as polloss converts it; a sense
// field is a hand (handOf); a carried-through field is UTF-8 text without
// control characters. Every record has the header's (or the first row's)
// number of fields.
//   "3,3,RHCP,left\n"            -> a row: 3, 3, right, left
//   "recr_ar_db,xmit_ar_db,xmit_sense,recr_sense,link\n1,2,R,R,up\n"
//                                -> a row on line 2: xmit 2, recr 1, extras {"up"}
//   "3,1-2,R,L\n"                -> problem: bad number '1-2' in column recr_ar_db
//   "3,3,R,X\n"                  -> problem: bad sense 'X' in column recr_sense ...
ListStep nextListRow(ListReader& reader, const char*& at, const char* end, bool last,
                     ListRow& row, ListProblem& problem);

// A field as a message shows it: printable ASCII kept, other bytes as \xHH,
// cut after 40 characters with "...".
std::string shownField(std::string_view text);

}  // namespace polloss
