// One row of a sweep: the two axial ratios (as text), the senses, and the two
// loss bounds, each either a value in dB or the reason it has none.
#pragma once

#include <string_view>

#include "base/sense_code.h"
#include "calc/loss_model.h"

namespace polloss {

enum class SenseRelation { same, opposite };

// The codes used for a grid row: only whether they are equal matters.
constexpr SenseCode kRightHandCode = 0x4952;  // "RI"
constexpr SenseCode kLeftHandCode = 0x454C;   // "LE"

struct LossValue {
  float db;           // valid when fault is none
  FactorFault fault;  // zero: shown as -inf; notANumber: shown as nan
};

struct RowLosses {
  LossValue min;  // from factorPlus
  LossValue max;  // from factorMinus
};

// The row's bounds from the shared loss model, bit for bit what polloss
// prints; where polloss would end with a math error the value carries the
// fault instead (both factors are examined, not just the first).
//   3, 3, RI, LE             -> -9.569945, -167.0914
//   9.542425, 9.542425, RI/LE -> -1.938200, zero fault
RowLosses evaluateRow(float xmitDb, float recrDb, SenseCode senseXmit, SenseCode senseRecr);

inline bool isDegenerate(const RowLosses& losses) {
  return losses.min.fault != FactorFault::none || losses.max.fault != FactorFault::none;
}

// What the writers and the summary see of a row. The views stay valid while
// the row is written.
struct SweepRow {
  std::string_view xmitText;  // grid: the point's decimal; list: shortest float text
  std::string_view recrText;
  std::string_view xmitSense;  // lists only
  std::string_view recrSense;
  SenseRelation relation;
  RowLosses losses;
};

}  // namespace polloss
