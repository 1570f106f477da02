// The list input of polloss-sweep: CSV records (RFC 4180) of
// xmit_ar_db,recr_ar_db,xmit_sense,recr_sense, optionally after a header.
#pragma once

#include <string>
#include <vector>

#include "base/sense_code.h"

namespace polloss {

// One record scanned from [begin, end): its fields, unquoted, and where the
// scan stopped (after the record's line end, or at end). Records end at LF or
// CR LF; a quoted field may hold commas, quotes written twice, CR and LF.
// `error` is empty, or says why the record cannot be read (then `stop` is
// end: nothing after a broken quote can be trusted).
//   "1,2\r\n3"        -> {"1","2"}, stop at "3"
//   "\"a,\"\"b\"\"\",c\n" -> {"a,\"b\"", "c"}
//   "\"open"          -> error "unterminated quoted field"
struct CsvRecord {
  std::vector<std::string> fields;
  const char* stop;
  int linesSpanned;  // line ends consumed, the record's own included
  std::string error;
};
CsvRecord scanCsvRecord(const char* begin, const char* end);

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
  long line;
  std::string message;  // "bad number 'x' in column recr_ar_db", ...
};

struct ListReading {
  std::vector<ListRow> rows;          // the good rows, in input order
  std::vector<ListProblem> problems;  // the bad ones, in input order
};

// Reads every record of [begin, end). The first record is a header, and is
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
