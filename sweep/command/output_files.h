// Where polloss-sweep's bytes go: standard output, standard error or files
// named on the command line, opened before anything is written and checked
// to be distinct files, written in large blocks, and held back (in memory,
// then in a scratch file) while a list may still turn out unreadable.
// Files are opened without truncation and emptied only when the first byte
// is written, so a run that fails before writing leaves an existing file
// as it was. A run that fails removes every file it made, written or not,
// and empties an existing file it had begun: no output is left half done.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace polloss {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Bytes gathered before one write (or one spill to the scratch file).
constexpr std::size_t kWriteBlock = 1 << 18;

struct Destination {
  std::string option;  // "-o", "--svg", ... for messages about two of them
  std::string name;    // the file name, or "standard output"
  std::string path;    // empty: a standard descriptor
  int fd = -1;
  bool created = false;  // made by this run
  bool started = false;  // emptied and written to
};

// Bytes on their way to one destination.
struct Sink {
  Destination* to = nullptr;
  std::string pending;
  bool holding = false;  // nothing may reach the destination yet
  int scratch = -1;      // held bytes beyond memory's share
};

// Every destination of a run; closed (and a made file left unwritten
// removed) by closeOutputs or abandonOutputs.
struct Outputs {
  std::vector<std::unique_ptr<Destination>> all;
};

// Adds a destination: "" or "-" is `standardFd`, else the file is opened
// (created when missing). Throws an I/O SweepFailure naming it. Nothing
// allocates once the file is open, so a file made here is always among
// `outputs`, for abandonOutputs to remove.
Destination& addDestination(Outputs& outputs, std::string option, const std::string& path,
                            int standardFd);

// Throws a usage SweepFailure when two destinations, or a destination and
// the input `inputFd` (-1: none), are one file, whatever their names; a
// character device (/dev/null, a terminal) may be shared. Nor may a file
// named for an output be the very file of standard output or standard
// error, whatever it is (a terminal too): rows or messages would land in
// its bytes. Only the null device, which keeps nothing, may be that file.
//   --svg /dev/stderr, 2> a pipe     -> "--svg '/dev/stderr' is the same file as standard error"
//   -o /dev/stdout, 1> a file        -> "-o '/dev/stdout' is the same file as standard output"
//   --svg /dev/null, 2> /dev/null    -> accepted
void checkDistinct(const Outputs& outputs, int inputFd, const std::string& inputOption);

// Makes room in `pending` for a block and the row that ends it, at once:
// grown by doubling, it would copy (and touch) twice the memory.
void reserveBlock(Sink& sink);

// Appends nothing; writes `pending` out when it holds a block's worth.
void flushIfFull(Sink& sink);

// Ends holding: what was held is written, in order, and later bytes go
// straight on.
void release(Sink& sink);

// Writes everything pending (the sink must not be holding).
void flushAll(Sink& sink);

// Closes every file; throws an I/O SweepFailure when a close reports a
// failed write.
void closeOutputs(const Outputs& outputs);

// After a failure: closes everything, removes each file this run made
// (begun or not) and empties each existing regular file it had begun, so
// that no part of an output passes for a whole one. An existing file not
// yet written is left as it was. Never throws.
void abandonOutputs(Outputs& outputs) noexcept;

// The system's text for an errno value.
std::string systemText(int error);

}  // namespace polloss
