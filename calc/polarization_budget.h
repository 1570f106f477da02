// A link's polarization budget: the co-polar loss of the two antennas over
// the path, and the cross-polar isolation of the link from the
// discriminations of its parts (the two antennas, the Faraday rotation, rain
// and ice). An XPD is the ratio, in dB, of the power a wave keeps in the
// polarization it was sent in to the power it puts in the orthogonal one:
// +infinity for none in the orthogonal one. Two rules combine them, both
// given because engineers use both:
//   worst case: the cross-polar fields all add in phase,
//     XPD = -20 log10 sum 10^(-XPD_i / 20);
//   random phase: their powers add,
//     XPD = -10 log10 sum 10^(-XPD_i / 10).
// Everything is in double but the co-polar factor, which is the model's own
// (a float); the logarithms, powers of ten and tanh are calc/portable_math's,
// the same bits on every platform. Never throws; NaN for a fault. docs/path.md states every
// assumption and has worked examples.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "calc/polarization_state.h"

namespace polloss {

// The polarizations a dual-polarized link sends on: two circular ones of
// opposite hands, or two linear ones at right angles. An XPD is measured
// against the nominal state of its channel and the orthogonal one.
enum class PolarizationBasis : std::uint8_t { circular, linear };

// An antenna's own XPD from its axial ratio, its major axis on its channel's
// nominal direction: for circular channels 20 log10((r + 1)/(r - 1)) of the
// linear ratio r = 10^(dB/20), that is -20 log10 rho of the model's rho
// (computed as 20 log10(1 / tanh(dB ln10 / 40)), accurate near circular):
// +infinity for 0 dB, 0 for a linear antenna, whose two circular components
// are equal. For linear channels it is 20 log10 r, the axial ratio itself
// (the minor axis is the cross-polar field): 0 for a circular antenna,
// +infinity for a linear one. NaN for an axial ratio that is NaN or
// negative, or a basis that is neither.
//   circular: 3 -> 15.34021   1 -> 24.80647   0.5 -> 30.81988   0 -> +inf   +inf -> 0
//   linear:   3 -> 3          40 -> 40        +inf -> +inf
double antennaXpdDb(float axialRatioDb, PolarizationBasis basis);

// The two rules above, over any number of XPDs (an empty list: +infinity). A
// term of +infinity adds nothing; one of -infinity (a channel swapped
// completely) makes the sum -infinity; NaN anywhere gives NaN.
//   worst case:   30, 30 -> 23.97940     20, 30 -> 17.61338     15, 15, 15 -> 5.457575
//   random phase: 30, 30 -> 26.98970     20, 30 -> 19.58607     15, 15, 15 -> 10.22879
double worstCaseXpdDb(std::span<const double> xpdsDb);
double randomPhaseXpdDb(std::span<const double> xpdsDb);

// What the path does to the polarization: the Faraday rotation (radians, in
// the link frame, faraday_rotation.h) and the XPD of rain and ice
// (rain_depolarization.h), +infinity for a clear sky.
struct PathDepolarization {
  double faradayRotationRad = 0;
  double hydrometeorXpdDb = std::numeric_limits<double>::infinity();
};

struct LinkPolarization {
  // The co-polar factor: the state loss at the relative tilt plus the
  // Faraday rotation (factorWithRotation).
  float copolarFactor;
  double xmitXpdDb;  // antennaXpdDb of each antenna in the basis
  double recrXpdDb;
  double faradayXpdDb;      // faradayXpdDb of the basis's nominal wave:
                            // +infinity for circular, -20 log10 |tan Omega| for linear
  double hydrometeorXpdDb;  // as given
  double worstCaseXpdDb;    // the four combined, field amplitudes in phase
  double randomPhaseXpdDb;  // the four combined, powers added
};

// The budget of two states in the link frame, of a link on the basis, over a
// path. NaN where a fault reaches: every member for a state with a fault;
// the co-polar factor, the Faraday XPD and both combinations for a rotation
// that is NaN or infinite; both combinations for a NaN path XPD.
//   {+inf, 0, none}, {+inf, 0, none}, linear, {0.1, +inf} -> copolar
//       cos^2(0.1 rad) = 0.9900333 (-0.04350 dB); antennas +inf; Faraday
//       19.97098 dB; both combinations 19.97098 dB (the only finite term)
//   {1, 0, right}, {1, 0, right}, circular, {0, 30} -> copolar 0.99999994,
//       antennas 24.80647 each, Faraday +inf, worst case 16.67584, random 21.18458
LinkPolarization linkPolarizationOf(const PolarizationState& xmit, const PolarizationState& recr,
                                    PolarizationBasis basis, const PathDepolarization& path);

}  // namespace polloss
