/*
 * Turns the model's factors into the loss values of a row. pairTermsOf does the work that is the
 * same for a whole pair; rowLossesAt and quantileValuesOf then start from its result, so a further
 * tilt costs one more factor and not the bounds again.
 */
#include "sweep/result_columns.h"

#include <algorithm>

#include "calc/orientation_distribution.h"
#include "calc/physical_limits.h"
#include "calc/polarization_state.h"

namespace polloss {

LossValue resultValueOf(float factor, ResultUnit /*unit*/) {
  FactorFault fault = factorFaultOf(factor);
  if (fault == FactorFault::zero) fault = FactorFault::none;  // -inf dB: a value
  // A factor that still has a fault gets 0 dB as a filler, so `fault` must be looked at before
  // `db`.
  float db = fault == FactorFault::none ? factorToDbQuiet(factor) : 0.0f;
  return LossValue{db, fault, factor};
}

PairTerms pairTermsOf(float xmitDb, float recrDb, SenseRelation relation,
                      const ResultColumns& columns) {
  PolarizationTerms terms = termsOf(xmitDb, recrDb, relation);
  LossFactors bounds = lossFactorsOf(terms);
  float plus = bounds.factorPlus;
  float minus = bounds.factorMinus;
  ResultUnit unit = columns.unit;
  RowLosses base{resultValueOf(plus, unit), resultValueOf(minus, unit), isCrossPolarNull(bounds)};
  if (columns.mean) base.mean = resultValueOf(meanFactor(terms), unit);
  return PairTerms{terms, base};
}

RowLosses rowLossesAt(const PairTerms& pair, const ResultColumns& columns, float tiltDeg) {
  RowLosses row = pair.base;
  if (columns.tilt) {
    float atTilt = factorAtTilt(pair.terms, tiltDeg);
    row.atTilt = resultValueOf(atTilt, columns.unit);
    // The fault is tested first, so a degenerate factor is not called a null. Taking the larger of
    // both bounds avoids assuming which one that is.
    row.tiltNull = row.atTilt.fault == FactorFault::none &&
                   isNullBeside(atTilt, std::max(row.min.factor, row.max.factor));
  }
  return row;
}

float antennaRelativeTilt(float xmitTiltDeg, float recrTiltDeg, const ResultColumns& columns) {
  // Only the tilts matter to the relative tilt: the states' other fields are
  // any usable ones.
  PolarizationState xmit{0, xmitTiltDeg, Hand::right};
  PolarizationState recr{0, recrTiltDeg, Hand::right};
  if (columns.dataSheetReceiver) recr = receiverInLinkFrame(recr);
  return relativeTiltOf(xmit, recr);
}

// `values` needs room for columns.quantiles.size() entries. The span returned views that buffer
// and is valid only as long as it is; without quantiles it is empty.
std::span<const LossValue> quantileValuesOf(const PairTerms& pair, const ResultColumns& columns,
                                            LossValue* values) {
  for (std::size_t i = 0; i < columns.quantiles.size(); ++i) {
    values[i] = resultValueOf(quantileFactor(pair.terms, columns.quantiles[i]), columns.unit);
  }
  return {values, columns.quantiles.size()};
}

}  // namespace polloss
