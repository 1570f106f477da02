// The texts of polloss-sweep's usage errors about how a list is read and
// what it may carry, in one table. A text's "{}" are filled in order by
// textOf.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace polloss {

enum class SweepText {
  needsInput,
  columnsItem,
  columnsName,
  columnsTwice,
  columnsSameColumn,
  columnsSense,
  delimiterValue,
  encodingValue,
  tiltTwice,
  antennaTiltsTwice,
  nameClash,
  nameClashEveryRun,
  pathWithList,
};

inline constexpr std::string_view kSweepTexts[] = {
    // needsInput: the option
    "{} needs --input",
    // columnsItem: the item
    "--columns '{}': expected NAME=COLUMN, NAME one of xmit_ar_db, recr_ar_db, xmit_sense, "
    "recr_sense, tilt_deg, xmit_tilt_deg, recr_tilt_deg, freq_ghz, elevation_deg, percent, "
    "rain_atten_db, tec_tecu, bfield_ut, direction",
    // columnsName: the name
    "--columns: '{}' is not a list column (xmit_ar_db, recr_ar_db, xmit_sense, recr_sense, "
    "tilt_deg, xmit_tilt_deg, recr_tilt_deg, freq_ghz, elevation_deg, percent, rain_atten_db, "
    "tec_tecu, bfield_ut or direction)",
    // columnsTwice: the name
    "--columns: {} is mapped twice",
    // columnsSameColumn: the file's column
    "--columns: the file's column '{}' is mapped twice",
    // columnsSense: the name
    "--columns: {} cannot be mapped with --signed-ratios, where each hand is the sign of its "
    "axial ratio",
    // delimiterValue: the value
    "--delimiter '{}': expected ';', tab or ','",
    // encodingValue: the value
    "--encoding '{}': expected latin-1, cp1252 or utf-8",
    // tiltTwice: the list's tilt column as named in its header
    "--tilt: the list gives each row its own tilt in its {} column (leave out --tilt, or the "
    "column)",
    // antennaTiltsTwice: nothing
    "--tilt: the list gives each antenna its own tilt in its xmit_tilt_deg or recr_tilt_deg "
    "column (leave out --tilt, or the columns)",
    // nameClash: the carried column, the written column, what adds it
    "--input: header column '{}' has the name of an output column, {}, which {} adds (names "
    "are compared without case: rename the column)",
    // nameClashEveryRun: the carried column, the written column
    "--input: header column '{}' has the name of an output column, {}, which every run writes "
    "(names are compared without case: rename the column)",
    // pathWithList: the path option
    "--input cannot be combined with {} (a list gives the path in its freq_ghz, "
    "elevation_deg, percent, rain_atten_db, tec_tecu, bfield_ut and direction columns)",
};

// The text with each "{}" replaced by the next of `parts`.
//   textOf(SweepText::needsInput, {"--columns"}) -> "--columns needs --input"
inline std::string textOf(SweepText text, std::initializer_list<std::string_view> parts) {
  std::string_view form = kSweepTexts[static_cast<std::size_t>(text)];
  std::string out;
  const std::string_view* part = parts.begin();
  for (std::size_t at = 0; at < form.size(); ++at) {
    if (form.compare(at, 2, "{}") == 0 && part != parts.end()) {
      out += *part++;
      ++at;
    } else {
      out += form[at];
    }
  }
  return out;
}

}  // namespace polloss
