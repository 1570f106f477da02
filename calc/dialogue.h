// The dialogue: title, then passes of prompt, read, compute and result until
// the two axial ratios sum to zero or less.
#pragma once

#include "console/input_unit.h"
#include "console/output_record.h"
#include "console/sense_code_reader.h"

namespace polloss {

// What the dialogue keeps for the whole run: zero at the start, never reset,
// so an empty value or a slash keeps the previous pass's value.
struct DialogueState {
  float axialRatioXmitDb = 0.0f;
  float axialRatioRecrDb = 0.0f;
  SenseCode senseXmit = 0;
  SenseCode senseRecr = 0;
};

// Runs the dialogue on `in` and `out` until the stop rule; every failure
// comes out as a UnitError or MathError. With input "3,3\nRI\nLE\n0,0\n" from a file,
// `out` receives:
//   "Maximum & Minimum Polarization Loss\r\n\r\nEnter Axial Ratios (dB) Xmit, Recr (0,0 stop)"
//   "  Enter Xmit Pol. Sense (RI,LE)  Enter Recr Pol. Sense (RI,LE)  Minimum Loss (dB) =   -9.57"
//   "   Maximum Loss (dB) = -167.09\r"
// and the last prompt is left held for the stop message.
void runDialogue(InputUnit& in, OutputUnit& out);

// One pass after the title: the state as it stands, then either false (the
// stop rule fired) or true after writing the result line.
bool runPass(InputUnit& in, OutputUnit& out, DialogueState& state);

}  // namespace polloss
