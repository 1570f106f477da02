#include "sweep/csv_list.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "calc/hand_words.h"
#include "console/number_conversion.h"
#include "console/shortest_float.h"
#include "sweep/decimal_range.h"
#include "sweep/text_checks.h"

namespace polloss {

namespace {

enum class CsvState { fieldStart, unquoted, quoted, quoteInQuoted };

// At a line end: LF, or CR LF. Returns the first character after it, or
// nullptr when `at` is not a line end.
const char* afterLineEnd(const char* at, const char* end) {
  if (*at == '\n') return at + 1;
  if (*at == '\r' && at + 1 != end && at[1] == '\n') return at + 2;
  return nullptr;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Equal but for the case of ASCII letters: a header's names, and the names
// --columns gives them, are matched so.
bool equalFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return folded(x) == folded(y); });
}

// A quoted field holding a doubled quote: the one kind whose value is not
// its raw bytes.
bool holdsDoubledQuote(const CsvField& field) {
  return field.quoted && field.raw.find('"') != std::string_view::npos;
}

// The field's value as one scratch text: its raw bytes, or the unquoted text.
std::string_view valueOf(const CsvField& field, std::string& scratch) {
  if (!holdsDoubledQuote(field)) return field.raw;
  scratch = fieldText(field);
  return scratch;
}

// The converters below take a field's value and say whether it was good;
// only when it was not do they write the problem into `why`, so that a good
// row builds no text.

bool badNumber(std::string_view text, std::string_view column, std::string_view what,
               std::string& why) {
  why =
      "bad number '" + shownField(text) + "' in column " + std::string(column) + std::string(what);
  return false;
}

bool convertNumber(std::string_view value, std::string_view column, float& number,
                   RatioText& shortest, std::string& why) {
  char written[kShortestFloatRoom];
  const char* end = nullptr;
  ShortDecimal decimal;
  // Most fields hold the bare number: blanks around it are looked for only
  // when it does not read as one.
  std::string_view text = value;
  bool isShort = readShortDecimal(text.data(), text.data() + text.size(), decimal);
  if (!isShort && (text = trimmed(value)).size() != value.size()) {
    isShort = readShortDecimal(text.data(), text.data() + text.size(), decimal);
  }
  if (isShort) {
    number = decimal.value;
    end = writeShortestOfDigits(written, number, decimal.digits, decimal.count, decimal.exponent);
  } else {
    // An exponent, many digits, the ends of the range, or no number at all.
    if (!isPlainDecimal(text)) return badNumber(text, column, "", why);
    FloatConversion conversion = convertNumberToken(text.data(), text.data() + text.size());
    if (conversion.error != ScanError::none) return badNumber(text, column, " (out of range)", why);
    number = conversion.value;
    end = writeShortestFloat(written, number);
  }
  shortest.length = static_cast<unsigned char>(end - written);
  std::memcpy(shortest.text, written, sizeof shortest.text);
  return true;
}

// A field that is no number as a linear antenna's word (isLinearWord),
// +infinity shown as "inf"; `why` already says why it is no number. Out of
// line: most fields are numbers.
[[gnu::noinline, gnu::cold]] bool convertLinearWord(std::string_view value, float& number,
                                                    RatioText& shortest, std::string& why) {
  if (!isLinearWord(trimmed(value))) return false;
  why.clear();
  number = std::numeric_limits<float>::infinity();
  shortest = RatioText{};
  std::copy(kLinearRatioText.begin(), kLinearRatioText.end(), shortest.text);
  shortest.length = static_cast<unsigned char>(kLinearRatioText.size());
  return true;
}

// An axial ratio: a number as convertNumber reads it, or a linear
// antenna's word, which sets `linear` (left as it is otherwise: a number is
// never infinite, so a row's callers learn of a linear ratio from the flag
// alone). Inlined where rows are read, as convertNumber alone was.
[[gnu::always_inline]] inline bool convertRatio(std::string_view value, std::string_view column,
                                                float& number, RatioText& shortest,
                                                std::string& why, bool& linear) {
  if (convertNumber(value, column, number, shortest, why)) return true;
  return linear = convertLinearWord(value, number, shortest, why);
}

bool badSense(std::string_view text, std::string_view column, std::string& why) {
  why = "bad sense '" + shownField(text) + "' in column " + std::string(column) +
        " (expected R, RH, RHCP, RI or RIGHT, L, LH, LHCP, LE or LEFT, or linear; V or H "
        "where the list has an xmit_tilt_deg or recr_tilt_deg column)";
  return false;
}

bool convertHand(std::string_view value, std::string_view column, Hand& hand, std::string& why) {
  return handOf(value, hand) || badSense(value, column, why);
}

[[gnu::noinline]] bool notUtf8(std::string_view column, std::string& why) {
  why = "column " + std::string(column) +
        " is not UTF-8 text (--encoding latin-1 or cp1252 reads other text)";
  return false;
}

bool controlCharacterIn(std::string_view column, std::string& why) {
  why = "control character in column " + std::string(column);
  return false;
}

// A carried field's value, UTF-8 text, in the row's own text (whose room the
// next row read into it reuses). Flattened: the string's assignment, out of
// line, cost 2 % of a plain list's instructions.
[[gnu::flatten]] bool convertExtra(const CsvField& field, std::string_view column,
                                   std::string& text, std::string& why) {
  if (holdsDoubledQuote(field)) {
    text = fieldText(field);
  } else {
    text.assign(field.raw);
  }
  if (!isValidUtf8(text)) return notUtf8(column, why);
  if (hasControlCharacter(text)) return controlCharacterIn(column, why);
  return true;
}

// convertExtra for text in the dialect's encoding, taken to UTF-8.
bool convertEncodedExtra(const CsvField& field, std::string_view column, TextEncoding encoding,
                         std::string& text, std::string& why) {
  std::string converted;
  std::string_view bytes = field.raw;
  if (holdsDoubledQuote(field)) {
    converted = fieldText(field);
    bytes = converted;
  }
  text.clear();
  if (encoding == TextEncoding::utf8) {
    text.append(bytes);
    if (!isValidUtf8(text)) return notUtf8(column, why);
  } else if (unsigned char bad = appendAsUtf8(bytes, encoding, text)) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    why = std::string("byte 0x") + kHex[bad >> 4] + kHex[bad & 15] + " in column " +
          std::string(column) + " is not cp1252 text";
    return false;
  }
  if (hasControlCharacter(text)) return controlCharacterIn(column, why);
  return true;
}

std::string fieldCountProblem(std::size_t got, std::size_t expected) {
  return std::to_string(got) + (got == 1 ? " field" : " fields") + ", expected " +
         std::to_string(expected);
}

// With signed ratios the sign is the hand: negative (-0 too) left-hand,
// positive right-hand; the ratio is its magnitude.
void takeSignedHand(float& number, RatioText& text, Hand& hand) {
  hand = std::signbit(number) ? Hand::left : Hand::right;
  if (hand == Hand::right) return;
  number = -number;
  std::memmove(text.text, text.text + 1, --text.length);
  text.text[text.length] = '\0';
}

// Without signed ratios a ratio below 0 dB is refused: an axial ratio, the
// major axis over the minor, is at least 1 (0 dB). -0 is 0.
bool checkNotNegative(float number, const RatioText& text, std::string_view column,
                      std::string& why) {
  if (!(number < 0)) return true;
  why = "axial ratio '" + std::string(text.text, text.length) + "' in column " +
        std::string(column) +
        " is below 0 dB: an axial ratio is at least 0 dB (--signed-ratios reads a negative "
        "one as left-hand, a positive one as right-hand)";
  return false;
}

// The hands of a row whose ratios are signed, or the check that they are
// not negative; reached only in signed mode or for a ratio with its sign
// bit set, so that common rows pay one test of two sign bits.
bool takeSigns(bool signedRatios, ListRow& row, std::string& why) {
  if (signedRatios) {
    takeSignedHand(row.xmitDb, row.xmitText, row.xmitHand);
    takeSignedHand(row.recrDb, row.recrText, row.recrHand);
    return true;
  }
  return checkNotNegative(row.xmitDb, row.xmitText, kListFieldNames[0], why) &&
         checkNotNegative(row.recrDb, row.recrText, kListFieldNames[1], why);
}

// A linear antenna has no hand and an infinite axial ratio: a linear ratio
// makes the hand `none` whatever the sense column says (the library ignores
// it too), and `linear` in a sense column needs a linear ratio beside it.
// Reached only for a row with a linear ratio or hand.
[[gnu::noinline]] bool settleLinear(ListRow& row, std::string& why) {
  const struct {
    float& db;
    Hand& hand;
    std::string_view ratioColumn;
  } antennas[] = {{row.xmitDb, row.xmitHand, kListFieldNames[0]},
                  {row.recrDb, row.recrHand, kListFieldNames[1]}};
  for (const auto& a : antennas) {
    if (std::isinf(a.db)) {
      a.hand = Hand::none;
    } else if (a.hand == Hand::none) {
      why = "a linear antenna's axial ratio is linear or inf, not a number of dB, in column " +
            std::string(a.ratioColumn);
      return false;
    }
  }
  return true;
}

bool hasLinear(const ListRow& row) {
  return row.xmitHand == Hand::none || row.recrHand == Hand::none || std::isinf(row.xmitDb) ||
         std::isinf(row.recrDb);
}

// hasLinear for a row whose ratios were read by convertRatio, which said
// whether either is linear.
bool hasLinear(const ListRow& row, bool linearRatio) {
  return linearRatio || row.xmitHand == Hand::none || row.recrHand == Hand::none;
}

// The trailing fields the header leaves unnamed: empty in every row.
bool checkUnnamedTail(const ListReader& reader, std::string& why) {
  const std::vector<CsvField>& fields = reader.record.fields;
  for (std::size_t i = fields.size() - reader.unnamedTail; i < fields.size(); ++i) {
    if (trimmed(fields[i].raw).empty()) continue;
    why = "value '" + shownField(fields[i].raw) + "' in column " + std::to_string(i + 1) +
          ", which the header leaves without a name";
    return false;
  }
  return true;
}

std::string_view fieldName(ListField field) { return kListFieldNames[fieldIndex(field)]; }

// The row of a record in a file that uses none of the dialect's features
// but its delimiter: two ratios, two senses, UTF-8 carried text. Every row
// of such a file comes here, so that it pays nothing for those features:
// its helpers are called from here alone, and inlined.
bool convertPlainRecord(ListReader& reader, ListRow& row, std::string& why) {
  const std::vector<CsvField>& fields = reader.record.fields;
  auto value = [&](int column) { return valueOf(fields[reader.columnOf[column]], reader.scratch); };
  bool linear = false;
  if (!convertRatio(value(0), kListColumns[0], row.xmitDb, row.xmitText, why, linear) ||
      !convertRatio(value(1), kListColumns[1], row.recrDb, row.recrText, why, linear) ||
      ((std::signbit(row.xmitDb) || std::signbit(row.recrDb)) && !takeSigns(false, row, why)) ||
      !convertHand(value(2), kListColumns[2], row.xmitHand, why) ||
      !convertHand(value(3), kListColumns[3], row.recrHand, why) ||
      (hasLinear(row, linear) && !settleLinear(row, why))) {
    return false;
  }
  row.extras.resize(reader.extraFields.size());
  for (std::size_t i = 0; i < reader.extraFields.size(); ++i) {
    const CsvField& field = fields[reader.extraFields[i]];
    if (!convertExtra(field, reader.extraNames[i], row.extras[i], why)) return false;
  }
  return true;
}

// V or H in a sense field: a linear antenna at 90 or 0 degrees. 0 for any
// other text.
char verticalOrHorizontal(std::string_view text) {
  text = trimmed(text);
  if (text.size() != 1) return 0;
  char c = folded(text[0]);
  return c == 'v' || c == 'h' ? c : '\0';
}

void setText(RatioText& text, std::string_view value) {
  text = RatioText{};
  std::copy(value.begin(), value.end(), text.text);
  text.length = static_cast<unsigned char>(value.size());
}

// One antenna's ratio, hand and tilt where the list has antenna tilts: V
// and H are linear at 90 and 0 degrees (their ratio field empty or linear,
// their tilt field empty or their own angle); otherwise the three fields
// as the columns say, a missing tilt column 0.
struct AntennaFields {
  ListField ratio, sense, tilt;
  float& db;
  RatioText& dbText;
  Hand& hand;
  float& tiltDeg;
  RatioText& tiltText;
};

bool convertAntenna(ListReader& reader, const AntennaFields& a, std::string& why) {
  const std::vector<CsvField>& fields = reader.record.fields;
  auto value = [&](ListField field) -> std::string_view {
    int column = reader.columnOf[fieldIndex(field)];
    return column < 0 ? std::string_view() : valueOf(fields[column], reader.scratch);
  };
  char fixed = reader.dialect.signedRatios ? '\0' : verticalOrHorizontal(value(a.sense));
  if (fixed == 0) {
    bool linear = false;
    if (!convertRatio(value(a.ratio), fieldName(a.ratio), a.db, a.dbText, why, linear)) {
      return false;
    }
    if (!reader.dialect.signedRatios && !handOf(value(a.sense), a.hand)) {
      return badSense(value(a.sense), fieldName(a.sense), why);
    }
    if (reader.columnOf[fieldIndex(a.tilt)] < 0) {
      a.tiltDeg = 0;
      setText(a.tiltText, "0");
      return true;
    }
    return convertNumber(value(a.tilt), fieldName(a.tilt), a.tiltDeg, a.tiltText, why);
  }
  const std::string sense(trimmed(value(a.sense)));
  const std::string ratio(trimmed(value(a.ratio)));
  if (!ratio.empty() && !isLinearWord(ratio)) {
    why = "'" + shownField(sense) + "' in column " + std::string(fieldName(a.sense)) +
          " is a linear antenna: its axial ratio in column " + std::string(fieldName(a.ratio)) +
          " is empty, linear or inf, not '" + shownField(ratio) + "'";
    return false;
  }
  a.db = std::numeric_limits<float>::infinity();
  setText(a.dbText, kLinearRatioText);
  a.hand = Hand::none;
  const float own = fixed == 'v' ? 90.0f : 0.0f;
  const std::string tilt(trimmed(value(a.tilt)));
  if (!tilt.empty()) {
    float given = 0;
    RatioText text;
    if (!convertNumber(tilt, fieldName(a.tilt), given, text, why)) return false;
    if (std::remainder(static_cast<double>(given) - own, 180.0) != 0) {
      why = "'" + shownField(sense) + "' in column " + std::string(fieldName(a.sense)) +
            " is linear at " + (fixed == 'v' ? "90" : "0") + " degrees, but column " +
            std::string(fieldName(a.tilt)) + " says " + shownField(tilt) +
            " (leave it empty, or give a hand)";
      return false;
    }
  }
  a.tiltDeg = own;
  setText(a.tiltText, fixed == 'v' ? "90" : "0");
  return true;
}

// The ratios, hands and tilts of a row with antenna tilts.
bool convertAntennas(ListReader& reader, ListRow& row, std::string& why) {
  const AntennaFields xmit{ListField::xmitRatio, ListField::xmitSense, ListField::xmitTilt,
                           row.xmitDb,           row.xmitText,         row.xmitHand,
                           row.xmitTiltDeg,      row.xmitTiltText};
  const AntennaFields recr{ListField::recrRatio, ListField::recrSense, ListField::recrTilt,
                           row.recrDb,           row.recrText,         row.recrHand,
                           row.recrTiltDeg,      row.recrTiltText};
  if (!convertAntenna(reader, xmit, why) || !convertAntenna(reader, recr, why)) return false;
  bool isSigned = reader.dialect.signedRatios;
  return ((!isSigned && !std::signbit(row.xmitDb) && !std::signbit(row.recrDb)) ||
          takeSigns(isSigned, row, why)) &&
         (!hasLinear(row) || settleLinear(row, why));
}

// A dialect row's two ratios and hands, without antenna tilts: signed
// ratios or sense columns, a linear antenna settled.
bool convertRatiosAndHands(ListReader& reader, ListRow& row, std::string& why) {
  const std::vector<CsvField>& fields = reader.record.fields;
  auto value = [&](ListField field) {
    return valueOf(fields[reader.columnOf[fieldIndex(field)]], reader.scratch);
  };
  constexpr ListField kXmit = ListField::xmitRatio;
  constexpr ListField kRecr = ListField::recrRatio;
  const bool signedRatios = reader.dialect.signedRatios;
  bool linear = false;
  if (!convertRatio(value(kXmit), fieldName(kXmit), row.xmitDb, row.xmitText, why, linear) ||
      !convertRatio(value(kRecr), fieldName(kRecr), row.recrDb, row.recrText, why, linear) ||
      !takeSigns(signedRatios, row, why)) {
    return false;
  }
  for (ListField sense : {ListField::xmitSense, ListField::recrSense}) {
    Hand& hand = sense == ListField::xmitSense ? row.xmitHand : row.recrHand;
    if (!signedRatios && !handOf(value(sense), hand)) {
      return badSense(value(sense), fieldName(sense), why);
    }
  }
  return !hasLinear(row, linear) || settleLinear(row, why);
}

// One path number: a plain decimal read as a double (std::from_chars,
// correctly rounded), inside its input's domain (pathNumberProblem).
bool convertPathNumber(std::string_view value, ListField field, double& number, PathText& text,
                       std::string& why) {
  const std::string_view column = fieldName(field);
  const std::string_view trimmedValue = trimmed(value);
  if (!isPlainDecimal(trimmedValue)) return badNumber(trimmedValue, column, "", why);
  const char* end = trimmedValue.data() + trimmedValue.size();
  // from_chars takes no '+': the sign is the decimal's own.
  const char* begin = trimmedValue.data() + (trimmedValue.front() == '+' ? 1 : 0);
  if (std::from_chars(begin, end, number).ec != std::errc()) {
    return badNumber(trimmedValue, column, " (out of range)", why);
  }
  const auto input = static_cast<PathInput>(fieldIndex(field) - fieldIndex(ListField::frequency));
  const std::string_view problem = pathNumberProblem(input, number);
  if (!problem.empty()) {
    why = "'" + shownField(trimmedValue) + "' in column " + std::string(column) + ": " +
          std::string(problem);
    return false;
  }
  text.length = static_cast<unsigned char>(
      std::to_chars(text.text, text.text + sizeof text.text, number + 0.0).ptr - text.text);
  return true;
}

// A row's path: six numbers and a direction.
bool convertPath(ListReader& reader, ListPath& path, std::string& why) {
  const std::vector<CsvField>& fields = reader.record.fields;
  auto value = [&](ListField field) {
    return valueOf(fields[reader.columnOf[fieldIndex(field)]], reader.scratch);
  };
  EngineerPath& p = path.values;
  double* numbers[kPathNumberCount] = {&p.frequencyGhz,  &p.elevationDeg, &p.percentage,
                                       &p.attenuationDb, &p.tecu,         &p.fieldMicrotesla};
  for (std::size_t i = 0; i < kPathNumberCount; ++i) {
    const auto field = static_cast<ListField>(fieldIndex(ListField::frequency) + i);
    if (!convertPathNumber(value(field), field, *numbers[i], path.texts[i], why)) return false;
  }
  if (directionOf(value(ListField::direction), p.direction)) return true;
  why = "bad direction '" + shownField(trimmed(value(ListField::direction))) + "' in column " +
        std::string(fieldName(ListField::direction)) + " (expected up or down)";
  return false;
}

// The row of a record with signed ratios, its own tilt, unnamed trailing
// fields or carried text in another encoding. Kept out of line so that the
// plain path, inlined where records are read, stays as small as it was.
[[gnu::noinline]] bool convertDialectRecord(ListReader& reader, ListRow& row, std::string& why) {
  const std::vector<CsvField>& fields = reader.record.fields;
  auto value = [&](ListField field) {
    return valueOf(fields[reader.columnOf[fieldIndex(field)]], reader.scratch);
  };
  if (!(reader.antennaTilts ? convertAntennas(reader, row, why)
                            : convertRatiosAndHands(reader, row, why))) {
    return false;
  }
  if (reader.rowTilt && !convertNumber(value(ListField::tilt), fieldName(ListField::tilt),
                                       row.tiltDeg, row.tiltText, why)) {
    return false;
  }
  if (reader.path && !convertPath(reader, row.path, why)) return false;
  if (reader.unnamedTail > 0 && !checkUnnamedTail(reader, why)) return false;
  row.extras.resize(reader.extraFields.size());
  for (std::size_t i = 0; i < reader.extraFields.size(); ++i) {
    const CsvField& field = fields[reader.extraFields[i]];
    if (!convertEncodedExtra(field, reader.extraNames[i], reader.dialect.encoding, row.extras[i],
                             why)) {
      return false;
    }
  }
  return true;
}

// Whether the list's rows need convertDialectRecord: decided once, with its
// columns.
bool usesDialect(const ListReader& reader) {
  return reader.dialect.signedRatios || reader.rowTilt || reader.antennaTilts || reader.path ||
         reader.unnamedTail > 0 || reader.dialect.encoding != TextEncoding::utf8;
}

// The row of one record; false with the problem in `why`.
bool convertRecord(ListReader& reader, ListRow& row, std::string& why) {
  const std::vector<CsvField>& fields = reader.record.fields;
  if (fields.size() != reader.fieldCount) {
    why = fieldCountProblem(fields.size(), reader.fieldCount);
    return false;
  }
  return reader.dialectRows ? convertDialectRecord(reader, row, why)
                            : convertPlainRecord(reader, row, why);
}

// The header's name of a field: the dialect's, or its own.
std::string_view headerName(const ListDialect& dialect, std::size_t field) {
  const std::string& mapped = dialect.names[field];
  return mapped.empty() ? kListFieldNames[field] : std::string_view(mapped);
}

// Whether a field goes with these options: the senses not with signed ratios.
bool isRead(const ListDialect& dialect, std::size_t field) {
  auto which = static_cast<ListField>(field);
  return !dialect.signedRatios || (which != ListField::xmitSense && which != ListField::recrSense);
}

bool isNeeded(const ListDialect& dialect, std::size_t field) {
  auto which = static_cast<ListField>(field);
  return isRead(dialect, field) && which != ListField::tilt && which != ListField::xmitTilt &&
         which != ListField::recrTilt && field < fieldIndex(ListField::frequency);
}

// The ListField a header name names, or -1; with signed ratios a sense
// column's own name too, so that it is refused rather than carried.
int knownColumn(const ListDialect& dialect, std::string_view name) {
  for (std::size_t f = 0; f < kListFieldCount; ++f) {
    if (equalFolded(name, headerName(dialect, f))) return static_cast<int>(f);
  }
  return -1;
}

bool namesAColumn(const ListDialect& dialect, const std::vector<CsvField>& fields) {
  std::string scratch;
  return std::any_of(fields.begin(), fields.end(), [&](const CsvField& field) {
    return knownColumn(dialect, trimmed(valueOf(field, scratch))) >= 0;
  });
}

// A first record that names no field, has the fields a row needs and
// holds no number where the axial ratios go is a header of other names,
// not a row of bad numbers (too few fields say more as a count).
bool isForeignHeader(const ListDialect& dialect, const std::vector<CsvField>& fields) {
  if (fields.size() < (dialect.signedRatios ? 2u : 4u)) return false;
  std::string scratch;
  for (std::size_t i = 0; i < 2 && i < fields.size(); ++i) {
    std::string_view value = trimmed(valueOf(fields[i], scratch));
    if (isPlainDecimal(value) || isLinearWord(value)) return false;
  }
  return true;
}

// The header's trailing fields without a name (a spreadsheet's export
// writes them): dropped, as long as every row leaves them empty.
std::size_t unnamedTailOf(const std::vector<CsvField>& fields) {
  std::size_t tail = 0;
  while (tail < fields.size() && trimmed(fields[fields.size() - 1 - tail].raw).empty()) ++tail;
  return tail;
}

// Names, joined with ", ", the list cut after `most`.
std::string joinedNames(const std::vector<std::string>& names, std::size_t most) {
  std::string joined;
  for (std::size_t i = 0; i < names.size() && i < most; ++i) {
    joined += (i > 0 ? ", " : "") + names[i];
  }
  if (names.size() > most) joined += ", ...";
  return joined;
}

// One message for a header of the file's own names: what it holds, what a
// list needs, and the option that maps the one to the other.
std::string foreignHeaderProblem(const ListDialect& dialect, const std::vector<CsvField>& fields) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < fields.size() - unnamedTailOf(fields); ++i) {
    found.push_back(shownField(trimmed(fieldText(fields[i]))));
  }
  std::vector<std::string> needed;
  std::string hint;
  for (std::size_t f = 0; f < kListFieldCount; ++f) {
    if (!isNeeded(dialect, f)) continue;
    needed.emplace_back(headerName(dialect, f));
    if (!hint.empty()) hint += ',';
    hint.append(kListFieldNames[f]).append("=NAME");
  }
  return "header not recognised: it names " + joinedNames(found, 12) + "; a list needs " +
         joinedNames(needed, kListFieldCount) + " (--columns " + hint +
         " maps the file's own names)";
}

std::string checkExtraName(const ListReader& reader, const std::string& name) {
  if (name.empty()) return "a header column has no name";
  if (!isValidUtf8(name) || hasControlCharacter(name)) {
    return "header column '" + shownField(name) + "' is not plain UTF-8 text";
  }
  bool twice = std::find(reader.extraNames.begin(), reader.extraNames.end(), name) !=
               reader.extraNames.end();
  return twice ? "header column '" + name + "' appears twice" : "";
}

// A header's name, as UTF-8 text in the dialect's encoding.
bool headerText(const ListDialect& dialect, const CsvField& field, std::string& name,
                std::string& why) {
  std::string text = fieldText(field);
  if (dialect.encoding != TextEncoding::utf8) {
    name.clear();
    if (appendAsUtf8(text, dialect.encoding, name) != 0) {
      why = "header column '" + shownField(text) + "' is not cp1252 text";
      return false;
    }
  } else {
    name = std::move(text);
  }
  name = std::string(trimmed(name));
  return true;
}

// A header's path columns: none, or all seven (the reader's path); a
// problem text naming those it lacks otherwise.
std::string checkPathColumns(ListReader& reader) {
  std::string named;
  std::string missing;
  for (std::size_t f = fieldIndex(ListField::frequency); f < kListFieldCount; ++f) {
    std::string& names = reader.columnOf[f] >= 0 ? named : missing;
    names += (names.empty() ? "" : ", ") + std::string(headerName(reader.dialect, f));
  }
  reader.path = !named.empty();
  if (named.empty() || missing.empty()) return "";
  return "a path needs all seven of its columns: the header names " + named + ", not " + missing +
         " (0 in rain_atten_db is a clear sky, 0 in tec_tecu no rotation)";
}

// Takes a header's columns; returns a problem text.
std::string takeHeader(ListReader& reader) {
  const ListDialect& dialect = reader.dialect;
  const std::vector<CsvField>& fields = reader.record.fields;
  std::fill(std::begin(reader.columnOf), std::end(reader.columnOf), -1);
  reader.unnamedTail = unnamedTailOf(fields);
  const std::size_t named = fields.size() - reader.unnamedTail;
  std::string why;
  for (std::size_t i = 0; i < named; ++i) {
    std::string name;
    if (!headerText(dialect, fields[i], name, why)) return why;
    int column = knownColumn(dialect, name);
    if (column >= 0 && !isRead(dialect, static_cast<std::size_t>(column))) {
      return "header names " + name +
             ", but with --signed-ratios each hand is the sign of its axial ratio";
    }
    if (column >= 0 && reader.columnOf[column] >= 0) return "header names " + name + " twice";
    if (column >= 0) {
      reader.columnOf[column] = static_cast<int>(i);
      continue;
    }
    why = checkExtraName(reader, name);
    if (!why.empty()) return why;
    reader.extraNames.push_back(name);
    reader.extraFields.push_back(i);
  }
  for (std::size_t f = 0; f < kListFieldCount; ++f) {
    if (isNeeded(dialect, f) && reader.columnOf[f] < 0) {
      return "header has no column " + std::string(headerName(dialect, f));
    }
  }
  reader.rowTilt = reader.columnOf[fieldIndex(ListField::tilt)] >= 0;
  reader.antennaTilts = reader.columnOf[fieldIndex(ListField::xmitTilt)] >= 0 ||
                        reader.columnOf[fieldIndex(ListField::recrTilt)] >= 0;
  if (reader.rowTilt && reader.antennaTilts) {
    return "header names " + std::string(headerName(dialect, fieldIndex(ListField::tilt))) +
           " and an antenna's own tilt: the relative tilt is the row's, or the difference of "
           "the antennas' (keep one)";
  }
  std::string pathProblem = checkPathColumns(reader);
  if (!pathProblem.empty()) return pathProblem;
  reader.fieldCount = fields.size();
  return "";
}

// Without a header: the ratios and (unsigned) the senses first, the others
// named by position.
std::string takePositions(ListReader& reader) {
  std::size_t count = reader.record.fields.size();
  const bool signedRatios = reader.dialect.signedRatios;
  const std::size_t first = signedRatios ? 2 : 4;
  if (count < first) {
    return fieldCountProblem(count, first) +
           (signedRatios ? " (xmit_ar_db,recr_ar_db, or a header naming them)"
                         : " (xmit_ar_db,recr_ar_db,xmit_sense,recr_sense, or a header naming "
                           "them)");
  }
  if (signedRatios) {
    reader.columnOf[fieldIndex(ListField::xmitSense)] = -1;
    reader.columnOf[fieldIndex(ListField::recrSense)] = -1;
  }
  for (std::size_t i = first; i < count; ++i) {
    reader.extraNames.push_back("column" + std::to_string(i + 1));
    reader.extraFields.push_back(i);
  }
  reader.fieldCount = count;
  return "";
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

bool handOf(std::string_view text, Hand& hand) {
  // The vocabulary every face shares, HandWord's order: unknown, right,
  // left, linear (a table, as this is read twice a row).
  static constexpr Hand kHands[] = {Hand::none, Hand::right, Hand::left, Hand::none};
  const HandWord word = handWordOf(text);
  hand = word == HandWord::unknown ? hand : kHands[static_cast<std::size_t>(word)];
  return word != HandWord::unknown;
}

std::string shownField(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (char c : text) {
    if (shown.size() >= 40) return shown + "...";
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
  }
  return shown;
}

std::string fieldText(const CsvField& field) {
  std::string text;
  text.reserve(field.raw.size());
  for (std::size_t i = 0; i < field.raw.size(); ++i) {
    text += field.raw[i];
    if (field.quoted && field.raw[i] == '"') ++i;  // the second of a doubled quote
  }
  return text;
}

namespace {

// The next quote in [at, end), or end; counts the line ends passed.
const char* quotedTextEnd(const char* at, const char* end, int& lines) {
  for (; at != end && *at != '"'; ++at) {
    if (*at == '\n') ++lines;
  }
  return at;
}

// The characters that end the text of an unquoted field, or are wrong in it.
template <char Delimiter>
constexpr auto kUnquotedStops = [] {
  std::array<bool, 256> stops{};
  for (char c : {Delimiter, '\n', '\r', '"'}) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}();

// The first delimiter, LF, CR or '"' in [at, end), or end: most fields are
// short unquoted numbers and words, read here in one tight loop.
template <char Delimiter>
const char* unquotedTextEnd(const char* at, const char* end) {
  while (at != end && !kUnquotedStops<Delimiter>[static_cast<unsigned char>(*at)]) ++at;
  return at;
}

// Where the text of the field being scanned ends, `at` being the byte after
// the field: a quoted field's text ends before its closing quote.
const char* fieldTextEnd(CsvState state, const char* at) {
  return state == CsvState::quoteInQuoted ? at - 1 : at;
}

}  // namespace

namespace {

// scanCsvRecord for one delimiter, known as it compiles: the scan of every
// field of every record goes through this loop.
template <char Delimiter>
void scanRecordWith(const char* begin, const char* end, CsvRecord& record) {
  record.fields.clear();
  record.fields.push_back({std::string_view(begin, std::size_t{0}), false});
  record.stop = end;
  record.linesSpanned = 0;
  record.ended = false;
  record.error.clear();
  CsvState state = CsvState::fieldStart;
  const char* fieldStart = begin;
  auto closeField = [&](const char* fieldEnd) {
    CsvField& field = record.fields.back();
    field.raw = std::string_view(fieldStart, static_cast<std::size_t>(fieldEnd - fieldStart));
  };
  for (const char* at = begin; at != end;) {
    char c = *at;
    switch (state) {
      case CsvState::quoted:
        at = quotedTextEnd(at, end, record.linesSpanned);
        if (at != end) {
          state = CsvState::quoteInQuoted;
          ++at;
        }
        continue;
      case CsvState::quoteInQuoted:
        if (c == '"') {  // a quote written twice
          state = CsvState::quoted;
          ++at;
          continue;
        }
        break;  // the closing quote: a separator or line end must follow
      case CsvState::fieldStart:
        if (c == '"') {
          state = CsvState::quoted;
          record.fields.back().quoted = true;
          fieldStart = ++at;
          continue;
        }
        [[fallthrough]];
      case CsvState::unquoted:
        state = CsvState::unquoted;
        at = unquotedTextEnd<Delimiter>(at, end);
        if (at == end) continue;
        c = *at;
        if (c == '"') {
          record.error = "quote inside an unquoted field";
          return;
        }
        break;
    }
    // The end of an unquoted field, or the character after a closing quote.
    const char* fieldEnd = fieldTextEnd(state, at);
    if (const char* next = afterLineEnd(at, end)) {
      closeField(fieldEnd);
      record.stop = next;
      ++record.linesSpanned;
      record.ended = true;
      return;
    }
    if (c == Delimiter) {
      closeField(fieldEnd);
      record.fields.push_back({std::string_view(at + 1, std::size_t{0}), false});
      fieldStart = at + 1;
      state = CsvState::fieldStart;
    } else if (state == CsvState::quoteInQuoted) {
      record.error = "text after a closing quote";
      return;
    } else {
      state = CsvState::unquoted;
    }
    ++at;
  }
  if (state == CsvState::quoted) {
    record.error = "unterminated quoted field";
    return;
  }
  closeField(fieldTextEnd(state, end));
}

}  // namespace

void scanCsvRecord(const char* begin, const char* end, CsvRecord& record, char delimiter) {
  switch (delimiter) {
    case ';':
      return scanRecordWith<';'>(begin, end, record);
    case '\t':
      return scanRecordWith<'\t'>(begin, end, record);
    default:
      return scanRecordWith<','>(begin, end, record);
  }
}

char delimiterOf(std::string_view line) {
  bool quoted = false;
  bool semicolon = false;
  bool tab = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == ',') return ',';
    semicolon |= c == ';';
    tab |= c == '\t';
  }
  return semicolon ? ';' : tab ? '\t' : ',';
}

namespace {

// The delimiter of a list that names none: its first line that is not
// empty decides (delimiterOf). False while that line has not all come.
bool chooseDelimiter(ListReader& reader, const char* at, const char* end, bool last) {
  std::string_view rest(at, static_cast<std::size_t>(end - at));
  std::size_t begin = rest.find_first_not_of("\r\n");
  std::size_t lineEnd = begin == std::string_view::npos ? begin : rest.find('\n', begin);
  if (lineEnd == std::string_view::npos && !last && rest.size() <= kMaxRecordBytes) return false;
  reader.dialect.delimiter =
      begin == std::string_view::npos ? ',' : delimiterOf(rest.substr(begin, lineEnd - begin));
  return true;
}

// Before the first record: skips a byte-order mark and chooses the
// delimiter if the dialect has none. False while too few bytes have come.
[[gnu::noinline]] bool startList(ListReader& reader, const char*& at, const char* end, bool last) {
  if (!last && static_cast<std::size_t>(end - at) < kByteOrderMark.size()) return false;
  bool mark = std::string_view(at, static_cast<std::size_t>(end - at)).starts_with(kByteOrderMark);
  const char* text = mark ? at + kByteOrderMark.size() : at;
  if (reader.dialect.delimiter == 0 && !chooseDelimiter(reader, text, end, last)) return false;
  reader.started = true;
  at = text;
  return true;
}

// The next record of [at, end), or why there is none yet.
ListStep nextRecord(ListReader& reader, const char*& at, const char* end, bool last,
                    ListProblem& problem) {
  if (!reader.started && !startList(reader, at, end, last)) return ListStep::needMore;
  if (at == end) return last ? ListStep::end : ListStep::needMore;
  scanCsvRecord(at, end, reader.record, reader.dialect.delimiter);
  const CsvRecord& record = reader.record;
  auto length = static_cast<std::size_t>(record.stop - at);
  if (length > kMaxRecordBytes) {
    reader.finished = true;
    problem = {reader.line,
               "record longer than " + std::to_string(kMaxRecordBytes) + " bytes: not a list"};
    return ListStep::problem;
  }
  if (!record.ended && !last) return ListStep::needMore;
  long recordLine = reader.line;
  reader.line += record.linesSpanned;
  at = record.stop;
  if (!record.error.empty()) {
    reader.finished = true;
    problem = {recordLine, record.error};
    return ListStep::problem;
  }
  problem.line = recordLine;
  return ListStep::row;
}

// What the first record was: a header (taken), a row (its columns known
// by position), or a problem.
enum class FirstRecord { header, row, problem };

// Takes the list's columns from its first record. Out of line, as
// startList is: it runs once, and would only crowd the loop every record
// goes through.
[[gnu::noinline]] FirstRecord takeColumns(ListReader& reader, std::string& message) {
  const std::vector<CsvField>& fields = reader.record.fields;
  reader.columnsKnown = true;
  bool header = namesAColumn(reader.dialect, fields);
  if (!header && isForeignHeader(reader.dialect, fields)) {
    reader.finished = true;
    message = foreignHeaderProblem(reader.dialect, fields);
    return FirstRecord::problem;
  }
  message = header ? takeHeader(reader) : takePositions(reader);
  reader.dialectRows = usesDialect(reader);
  if (!message.empty()) {
    // A header that cannot be mapped leaves nothing to read; a first row
    // too short to hold the needed columns leaves the next to decide.
    reader.finished = header;
    reader.columnsKnown = false;
    return FirstRecord::problem;
  }
  return header ? FirstRecord::header : FirstRecord::row;
}

}  // namespace

ListStep nextListRow(ListReader& reader, const char*& at, const char* end, bool last, ListRow& row,
                     ListProblem& problem) {
  for (;;) {
    if (reader.finished) return ListStep::end;
    ListStep step = nextRecord(reader, at, end, last, problem);
    if (step != ListStep::row) return step;
    const std::vector<CsvField>& fields = reader.record.fields;
    if (fields.size() == 1 && fields[0].raw.empty() && !fields[0].quoted) continue;
    if (!reader.columnsKnown) {
      FirstRecord first = takeColumns(reader, problem.message);
      if (first == FirstRecord::problem) return ListStep::problem;
      if (first == FirstRecord::header) continue;
    }
    row.line = problem.line;
    return convertRecord(reader, row, problem.message) ? ListStep::row : ListStep::problem;
  }
}

}  // namespace polloss
