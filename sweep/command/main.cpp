// polloss-sweep: the loss bounds of polloss over a grid of axial ratios or a
// list of antenna pairs, as a table, CSV or JSON, with an optional chart.
#include <new>

#include "base/platform.h"
#include "sweep/command/sweep_run.h"

int main(int argc, char** argv) {
  using namespace polloss;
  // Before anything is opened: a closed standard descriptor would otherwise
  // be taken by the first file, and rows or messages would land in it.
  guardStandardDescriptors();
  // A reader that goes away (`| head`) is a write error like any other:
  // reported, and the files this run made removed, not left half written.
  ignoreBrokenPipe();
  try {
    return runSweep(parseSweepOptions(argc, argv));
  } catch (const SweepFailure& failure) {
    return reportSweepFailure(failure);
  } catch (const std::bad_alloc&) {
    return reportOutOfMemory();
  }
}
