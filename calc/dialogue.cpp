#include "calc/dialogue.h"

#include "calc/loss_model.h"
#include "console/free_form_reader.h"

namespace polloss {

namespace {

// The first character of each record's text is its spacing control.
constexpr OutputItem kTitleLayout[] = {
    textItem(" Maximum & Minimum Polarization Loss"),
    lineBreakItem(),
};
constexpr OutputItem kAxialPromptLayout[] = {
    textItem(" Enter Axial Ratios (dB) Xmit, Recr (0,0 stop) "),
    holdItem(),
};
constexpr OutputItem kXmitSensePromptLayout[] = {
    textItem(" Enter Xmit Pol. Sense (RI,LE) "),
    holdItem(),
};
constexpr OutputItem kRecrSensePromptLayout[] = {
    textItem(" Enter Recr Pol. Sense (RI,LE) "),
    holdItem(),
};
constexpr OutputItem kResultsLayout[] = {
    textItem(" Minimum Loss (dB) = "), fixedItem(7, 2), skipItem(2),
    textItem(" Maximum Loss (dB) = "), fixedItem(7, 2),
};

}  // namespace

bool runPass(InputUnit& in, OutputUnit& out, DialogueState& state) {
  writeRecord(out, kAxialPromptLayout, {});
  readRealPair(in, state.axialRatioXmitDb, state.axialRatioRecrDb);
  // Both values are finite floats, so their double sum has the sign of the
  // exact sum and is zero only when it is.
  double sum = static_cast<double>(state.axialRatioXmitDb) + state.axialRatioRecrDb;
  if (sum <= 0.0) return false;

  writeRecord(out, kXmitSensePromptLayout, {});
  readSenseCode(in, state.senseXmit);
  writeRecord(out, kRecrSensePromptLayout, {});
  readSenseCode(in, state.senseRecr);

  LossBounds bounds = computeLossBounds(state.axialRatioXmitDb, state.axialRatioRecrDb,
                                        state.senseXmit, state.senseRecr);
  const float values[] = {bounds.minLossDb, bounds.maxLossDb};
  writeRecord(out, kResultsLayout, values);
  return true;
}

void runDialogue(InputUnit& in, OutputUnit& out) {
  DialogueState state;
  writeRecord(out, kTitleLayout, {});
  while (runPass(in, out, state)) {
  }
}

}  // namespace polloss
