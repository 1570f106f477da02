// The list input of polloss-sweep: CSV records (RFC 4180) of
// xmit_ar_db,recr_ar_db,xmit_sense,recr_sense, optionally after a header.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/sense_code.h"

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
// `error` is empty, or says why the record cannot be read (then `stop` is
// end: nothing after a broken quote can be trusted). The record passed in is
// reused, so that scanning many records allocates nothing.
//   "1,2\r\n3"             -> 1 | 2, stop at "3"
//   "\"a,\"\"b\"\"\",c\n" -> a,"b | c
//   "\"open"               -> error "unterminated quoted field"
struct CsvRecord {
  std::vector<CsvField> fields;
  const char* stop = nullptr;
  int linesSpanned = 0;  // line ends consumed, the record's own included
  std::string error;
};
void scanCsvRecord(const char* begin, const char* end, CsvRecord& record);

// One row of the list, converted.
struct ListRow {
  long line;     // line of the input where its record starts
  float xmitDb;  // converted as polloss converts a typed number
  float recrDb;
  std::string xmitSense;  // the sense fields as given, blanks around trimmed
  std::string recrSense;
  SenseCode xmitSenseCode;  // the code polloss would read from that text
  SenseCode recrSenseCode;
};

struct ListProblem {
  long line = 0;
  std::string message;  // "bad number 'x' in column recr_ar_db", ...
};

struct ListReading {
  std::vector<ListRow> rows;          // the good rows, in input order
  std::vector<ListProblem> problems;  // the bad ones, in input order
};

// Reads the list one row at a time, so that a long list need not be held.
// Each call gives the next row, or the next problem, or the end; after an
// unreadable quote the next call gives the end.
// The last numbers converted, by their text: lists repeat their axial
// ratios, and converting a decimal exactly costs far more than a look-up.
struct NumberMemo {
  static constexpr std::size_t kSlots = 512;
  static constexpr std::size_t kLongest = 23;  // longer texts are not kept
  struct Slot {
    char text[kLongest];
    unsigned char length = 0;  // 0: empty
    float value = 0;
  };
  Slot slots[kSlots];
};

struct ListCursor {
  const char* at;
  const char* end;
  long line;
  bool first;  // no record taken yet: a header may come
  CsvRecord record;
  NumberMemo memo;
};
enum class ListStep { row, problem, end };
ListCursor startList(const char* begin, const char* end);
ListStep nextListRow(ListCursor& cursor, ListRow& row, ListProblem& problem);

// Reads every record of [begin, end) with nextListRow. The first record is a header, and is
// skipped, when its first field does not start like a number (with a digit,
// a sign or a point). Empty lines are skipped. A number field is one number
// token as polloss reads it ("3", "-1.5", "2D1"), blanks around allowed; a
// sense field is any non-empty text. Exactly four fields per record.
//   "3,3,RI,LE\n"         -> one row, 3, 3, codes "RI" and "LE"
//   "x,y,a,b\n1,2,RI,RI"  -> the header, then one row on line 2
//   "3,abc,RI,LE"         -> problem on line 1: bad number 'abc' in column recr_ar_db
//   "3,3,RI"              -> problem on line 1: 3 fields, expected 4
ListReading readListRows(const char* begin, const char* end);

}  // namespace polloss
