// polloss-sweep: the loss bounds of polloss over a grid of axial ratios or a
// list of antenna pairs, as a table, CSV or JSON, with an optional chart.
#include "sweep/sweep_run.h"

int main(int argc, char** argv) {
  using namespace polloss;
  try {
    return runSweep(parseSweepOptions(argc, argv));
  } catch (const SweepFailure& failure) {
    return reportSweepFailure(failure);
  }
}
