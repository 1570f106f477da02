// The results of a sweep's rows: which losses a row carries besides its two
// bounds (the loss at a tilt between the major axes, the loss averaged over
// orientation) and the unit they are in (dB, the linear factor, or percent
// of it). Every value comes from the model's terms of the pair, computed
// once for all the tilts of that pair; this file only chooses and judges
// them. Values only: their names and texts are sweep/format/column_table.h.
#pragma once

#include <span>

#include "calc/loss_model.h"
#include "sweep/sweep_row.h"

namespace polloss {

// dB: 10 log10 F, as polloss prints it. ratio: F itself, the float the
// model gives. percent: 100 F, exact in double and rounded once to float
// (as every named quantity of the model is), so 0.64 is 64, not
// 63.999998569488525.
enum class ResultUnit { db, ratio, percent };

// What a sweep's rows carry. Made once per sweep (withTilt, grid_rows.h,
// sets `tilt` from the tilt axis); the columns written follow from it.
struct ResultColumns {
  ResultUnit unit = ResultUnit::db;
  bool tilt = false;  // the loss at a relative tilt (loss_db): tilt_deg's, or the antennas'
  bool mean = false;  // the loss averaged over a uniformly random tilt
  // --quantiles: the probabilities q of the quantile columns, in order, at
  // most kMaxQuantiles (sweep/quantile_list.h); held by the run's options.
  std::span<const float> quantiles = {};
  // Each antenna has its own tilt (xmit_tilt_deg, recr_tilt_deg columns
  // instead of tilt_deg; `tilt` is set too): the relative tilt is their
  // difference in the link frame, relativeTiltOf (calc/polarization_state.h).
  bool antennaTilts = false;
  // With antennaTilts: the receiver's tilt is its data sheet's, in its own
  // frame (receiverInLinkFrame negates it), not the link frame's.
  bool dataSheetReceiver = false;
  // A path between the antennas (sweep/path_columns.h): its inputs' and
  // its budget's columns.
  bool path = false;
};

// The losses of a row: its two bounds, the loss at the tilt, the mean.
enum class ResultColumn { min, max, atTilt, mean };

//   min -> losses.min   atTilt -> losses.atTilt
inline const LossValue& valueIn(const RowLosses& losses, ResultColumn column) {
  switch (column) {
    case ResultColumn::min:
      break;
    case ResultColumn::max:
      return losses.max;
    case ResultColumn::atTilt:
      return losses.atTilt;
    case ResultColumn::mean:
      return losses.mean;
  }
  return losses.min;
}

// A factor as a value of the unit. A zero factor is a value in every unit
// (-inf dB, ratio 0, 0 %: the complete null where polloss stops with a math
// error); only a NaN factor is degenerate.
LossValue resultValueOf(float factor, ResultUnit unit);

// The model's terms of one (xmit, recr, senses) pair and every value the
// columns ask for that does not depend on the tilt (the bounds, the mean),
// each computed once for all the pair's tilts.
struct PairTerms {
  PolarizationTerms terms;
  RowLosses base;  // every column but atTilt
};
PairTerms pairTermsOf(float xmitDb, float recrDb, SenseRelation relation,
                      const ResultColumns& columns);

// The row of a pair at one tilt (the tilt is read only when columns.tilt).
// In dB, without tilt and mean, this is evaluateRow bit for bit. The row is
// a null (note "xpol_null") where its bounds are a cross-polar null
// (isCrossPolarNull: a zero bound among them); its loss at the tilt is a
// null (tiltNull) where that factor is more than 138.47 dB below the larger
// bound, or exactly 0 (isNullBeside).
//   3, 3, opposite, tilt 90, dB -> atTilt -167.0914 (= max), tiltNull
//   3, 3, opposite, tilt 30, dB -> atTilt -10.81933, not tiltNull
//   9.542425, 9.542425, opposite, ratio -> max 0 (a value), null
//   0, 0, opposite, tilt 30, dB -> -inf, -inf, atTilt -inf, null, tiltNull
RowLosses rowLossesAt(const PairTerms& pair, const ResultColumns& columns, float tiltDeg);

// The quantile columns of a pair, one value per columns.quantiles[i] into
// values[i]: the loss that is worse with probability q over a uniformly
// random relative tilt (quantileFactor, calc/orientation_distribution.h), in
// the unit. q = 0 gives the maximum loss and q = 1 the minimum, bit for bit;
// q = 0.5 the mean. Returns the values written, for SweepRow::quantiles.
//   3, 3, opposite, {0.01, 0.5}, dB -> {-45.64789, -12.58025}
// The relative tilt of two antennas' tilts (degrees, as floats): tilt_xmit -
// tilt_recr in the link frame, the receiver's tilt first taken from its
// data sheet's frame with columns.dataSheetReceiver. The library's
// relativeTiltOf, so that the loss at it is polloss_state_loss's bit for bit.
//   30, 10 -> 20     30, 10, data sheet -> 40     10, 250 -> -60
float antennaRelativeTilt(float xmitTiltDeg, float recrTiltDeg, const ResultColumns& columns);

std::span<const LossValue> quantileValuesOf(const PairTerms& pair, const ResultColumns& columns,
                                            LossValue* values);

}  // namespace polloss
