// One row of a sweep, the record every writer and the summary read: the two
// axial ratios (as text), the senses, any columns carried through from a
// list, and the two loss bounds, each a value in dB or the reason it has none.
// Values only: how a row is written is sweep/format/.
#pragma once

#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "calc/loss_model.h"
#include "calc/polarization_state.h"

namespace polloss {

// The names of the four columns a list holds and its rows show again (a
// sweep's output read as a list gives the same pairs).
constexpr std::string_view kListColumns[4] = {"xmit_ar_db", "recr_ar_db", "xmit_sense",
                                              "recr_sense"};

enum class SenseRelation { same, opposite };

struct PathRow;  // sweep/path_columns.h

// A zero factor is a value: the -infinity dB of a complete null (db is
// -infinity, fault none). Only a NaN factor has no value.
struct LossValue {
  float db;           // valid when fault is none; -infinity for a zero factor
  FactorFault fault;  // notANumber: shown as nan (zero, -inf, only in rows made by hand)
  float factor = 0;   // the linear factor behind db (see result_columns.h)
};

struct RowLosses {
  LossValue min;  // from factorPlus
  LossValue max;  // from factorMinus
  bool null;      // one bound is a cross-polar null (see isCrossPolarNull)
  // Only where the sweep asks for them (result_columns.h); else no fault.
  LossValue atTilt{};     // from factorAtTilt
  LossValue mean{};       // from meanFactor
  bool tiltNull = false;  // atTilt is below the model's resolution
};

// A row's note: nothing, a cross-polar null (a zero factor, -inf dB, among
// them), or a degenerate factor (NaN: no value at all).
enum class RowNote { none, null, degenerate };

// Whether the factors describe a cross-polar null: a cancellation 1 - p (or
// 1 + p) that the float model cannot resolve, or a zero factor (the complete
// null; both zero for two circular antennas of opposite senses). Every rho is
// a float, so p = rhoXmit * rhoRecr carries up to three float roundings of
// relative size 2^-24 each (the two rho values and a reciprocal); |1 - p| <=
// 2^-22 is therefore indistinguishable from 0. The factors are (1 + p)^2 / n
// and (1 - p)^2 / n, so that is factorMinus <= 2^-46 * factorPlus: a maximum
// loss more than 138.47 dB (20 log10 2^23) below the minimum loss. Either
// way round, for a p near -1. hasCrossPolarNull (calc/physical_limits.h).
//   3 dB, 3 dB, opposite   -> true  (-9.57 dB and -167.09 dB)
//   3 dB, 3.001 dB, opposite -> false (a real, resolved loss of about -75 dB)
//   0 dB, 0 dB, opposite   -> true  (-inf and -inf)
//   3 dB, 3 dB, same       -> false
bool isCrossPolarNull(const LossFactors& factors);

// The row's bounds from the shared loss model, bit for bit what polloss
// prints for two sense codes that are equal (same) or not (opposite); where
// polloss's model has no value (NaN: a linear axial ratio, or a circular
// antenna beside one of the opposite sense) the physical limit the library
// gives (calc/physical_limits.h), and where polloss ends with a zero factor
// the value -inf dB, a null.
//   3, 3, opposite         -> -9.569945, -167.0914 (a null)
//   9.542425, 9.542425, opposite -> -1.938200, -inf (a null)
//   0, 0, opposite         -> -inf, -inf (a null)      800, 3, same -> -1.764349, -4.764349
RowLosses evaluateRow(float xmitDb, float recrDb, SenseRelation relation);

// termsOf where polloss's own terms are not finite: limitTermsOf. Out of
// line, as it is rare (a linear antenna, or a circular one beside a rho of 0
// inverted).
PolarizationTerms limitTermsOfRelation(float xmitDb, float recrDb, SenseRelation relation);

// The model's terms of a pair, with the sense codes polloss would compare:
// limitTermsOf, polloss's own terms wherever they have no NaN. Inline, as
// every row of every sweep comes here.
inline PolarizationTerms termsOf(float xmitDb, float recrDb, SenseRelation relation) {
  const SenseCode recrCode = relation == SenseRelation::same ? kRightSenseCode : kLeftSenseCode;
  const PolarizationTerms terms =
      computePolarizationTerms(xmitDb, recrDb, kRightSenseCode, recrCode);
  // polloss's terms are the limits' wherever they are finite: a rho that is
  // NaN or infinite makes the normalising product so, and no finite rho (at
  // most 2^24 when inverted) overflows it.
  if (std::isfinite(terms.normProduct)) [[likely]]
    return terms;
  return limitTermsOfRelation(xmitDb, recrDb, relation);
}

// A row with a value that has a fault. The model's rows carry only NaN
// faults (a zero factor's -inf is a value, fault none); a row made by hand
// may still mark a zero as a fault.
inline bool isDegenerate(const RowLosses& losses) {
  return losses.min.fault != FactorFault::none || losses.max.fault != FactorFault::none ||
         losses.atTilt.fault != FactorFault::none || losses.mean.fault != FactorFault::none;
}

inline RowNote noteOf(const RowLosses& losses) {
  if (isDegenerate(losses)) return RowNote::degenerate;
  return losses.null ? RowNote::null : RowNote::none;
}

// The relation of two hands as the model takes it: the same where they are
// equal, or where one antenna is linear (its hand, none, is ignored: rho 1
// is its own reciprocal), opposite otherwise.
//   right, right -> same   right, left -> opposite   none, left -> same
inline SenseRelation relationOf(Hand xmit, Hand recr) {
  bool same = xmit == recr || xmit == Hand::none || recr == Hand::none;
  return same ? SenseRelation::same : SenseRelation::opposite;
}

// What the writers and the summary see of a row. The views stay valid while
// the row is written.
struct SweepRow {
  std::string_view xmitText;  // grid: the point's decimal; list: shortest float text
  std::string_view recrText;
  SenseRelation relation;
  bool handed;  // a list row: its two hands are shown
  Hand xmitHand;
  Hand recrHand;
  std::span<const std::string> extras;  // a list's carried-through columns
  RowLosses losses;
  std::string_view tiltText = {};      // the tilt as written, when the sweep has one
  std::string_view xmitTiltText = {};  // each antenna's tilt as written, with antenna tilts
  std::string_view recrTiltText = {};
  long line = 0;                              // a list row: the input line where its record starts
  std::string_view key = {};                  // a list row: its key column's value (--key), if any
  std::span<const LossValue> quantiles = {};  // --quantiles: one value per probability
};

// A row of a run with a path: the record above and the path's inputs and
// budget. Every row of such a run is one (the writers read the path of a
// layout with columns.path through it); a run without a path passes the
// record alone, which stays as small as it was, since every row of every
// sweep builds one.
struct PathSweepRow : SweepRow {
  const PathRow* path = nullptr;
};

}  // namespace polloss
