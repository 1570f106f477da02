// polloss: the least and greatest polarization loss between two antennas.
// Talks on standard input, output and error; --help and --version aside, it
// ignores its arguments.
#include <new>
#include <stdexcept>

#include "calc/dialogue.h"
#include "console/process_units.h"
#include "runtime/start_up.h"
#include "runtime/termination.h"

int main(int argc, char** argv) {
  using namespace polloss;
  InputUnit& input = standardInput();
  OutputUnit& output = standardOutput();
  try {
    answerHelpOrVersion(argc, argv);
    startRun();
    runDialogue(input, output);
  } catch (const UnitError& error) {
    endRun(input, output, error);
  } catch (const MathError& error) {
    endRun(input, output, error);
  } catch (const ConsoleEventRaised& event) {
    endRun(input, output, event);
  } catch (const std::bad_alloc&) {
    endRun(input, output, kOutOfMemoryError);
  } catch (const std::length_error&) {
    // The library's word for a string or vector that cannot grow.
    endRun(input, output, kOutOfMemoryError);
  }
  // The stop rule: outside the catches, since the ending writes the stop
  // message itself and deals with its failure.
  endRun(input, output, StopEnding{});
}
