// The exact bytes the dialogue writes, built from its texts, for tests of the
// dialogue itself and of whole runs of the binary.
//
//   redirectedPassLine("  -9.57", "-167.09")
//     -> "\nEnter Axial Ratios (dB) Xmit, Recr (0,0 stop)  Enter Xmit Pol. Sense
//         (RI,LE)  Enter Recr Pol. Sense (RI,LE)  Minimum Loss (dB) =   -9.57
//         Maximum Loss (dB) = -167.09\r"  (one line, broken here)
//   resultRecord("   0.00", "  -0.51")
//     -> "Minimum Loss (dB) =    0.00   Maximum Loss (dB) =   -0.51\r"
#pragma once

#include <string>

namespace testsupport {

// First bytes of standard output: the title record and the empty record,
// whose LF is still owed.
inline const std::string kTitle = "Maximum & Minimum Polarization Loss\r\n\r";
// The prompts as a console shows them once released, each ending in a blank.
inline const std::string kAxialPrompt = "Enter Axial Ratios (dB) Xmit, Recr (0,0 stop) ";
inline const std::string kXmitPrompt = "Enter Xmit Pol. Sense (RI,LE) ";
inline const std::string kRecrPrompt = "Enter Recr Pol. Sense (RI,LE) ";
inline const std::string kStopMessage = "Stop - Program terminated.";

// The result record as it stands at a console (no prompts in front), with
// its CR. `minField` and `maxField` are the exact 7-character fields.
inline std::string resultRecord(const std::string& minField, const std::string& maxField) {
  return "Minimum Loss (dB) = " + minField + "   Maximum Loss (dB) = " + maxField + "\r";
}

// The one line a pass writes when standard input is not a console: the LF
// owed by the record before it, the three held prompts, each followed by the
// next record's spacing blank, and the result record with its CR.
inline std::string redirectedPassLine(const std::string& minField, const std::string& maxField) {
  return "\n" + kAxialPrompt + " " + kXmitPrompt + " " + kRecrPrompt + " " +
         resultRecord(minField, maxField);
}

// What a redirected run writes when it meets the stop rule: the owed LF, the
// held axial prompt, the stop message, CR and the LF paid at exit.
inline std::string redirectedStopTail() {
  return "\n" + kAxialPrompt + " " + kStopMessage + "\r\n";
}

}  // namespace testsupport
