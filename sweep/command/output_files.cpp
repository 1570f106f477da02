#include "sweep/command/output_files.h"

#include <algorithm>

#include "base/platform.h"
#include "sweep/sweep_failure.h"

namespace polloss {

namespace {

void writeBytes(int fd, const std::string& name, const char* data, std::size_t size) {
  if (int error = writeAll(fd, data, size)) {
    raiseIoError("cannot write " + name + ": " + systemText(error));
  }
}

// The destination's first write empties the file it was opened on.
void writeTo(Destination& to, const char* data, std::size_t size) {
  if (!to.started) {
    to.started = true;
    // Only a file opened here: a standard descriptor is the caller's, at
    // its offset (">>" appends, and a shared file must keep what precedes).
    int error = to.path.empty() ? 0 : truncateFile(to.fd);
    if (error != 0) raiseIoError("cannot write " + to.name + ": " + systemText(error));
  }
  writeBytes(to.fd, to.name, data, size);
}

void spill(Sink& sink) {
  if (sink.scratch < 0) {
    OpenResult made = createScratchFile();
    if (made.fd < 0) raiseIoError("cannot make a scratch file: " + systemText(made.error));
    sink.scratch = made.fd;
  }
  writeBytes(sink.scratch, "a scratch file", sink.pending.data(), sink.pending.size());
  sink.pending.clear();
}

}  // namespace

std::string systemText(int error) {
  const char* text = systemErrorText(error);
  return text != nullptr ? text : "error " + std::to_string(error);
}

Destination& addDestination(Outputs& outputs, std::string option, const std::string& path,
                            int standardFd) {
  // Everything that allocates comes before the file is opened: memory that
  // ran out after it would leave a file made here that nothing removes.
  auto made = std::make_unique<Destination>();
  Destination& to = *made;
  to.option = std::move(option);
  bool standard = path.empty() || path == "-";
  if (standard) {
    to.name = standardFd == kStandardError ? "standard error" : "standard output";
  } else {
    to.path = path;
    to.name = path;
  }
  outputs.all.push_back(std::move(made));
  if (standard) {
    to.fd = standardFd;
    return to;
  }
  OutputOpen opened = openForOutput(path.c_str());
  if (opened.fd < 0) raiseIoError("cannot create " + path + ": " + systemText(opened.error));
  to.fd = opened.fd;
  to.created = opened.created;
  return to;
}

namespace {

bool oneFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

// A named output that is standard output or standard error itself (by
// /dev/stderr, /proc/self/fd/1 or its own name) would take rows or messages
// in the middle of its own bytes. The null device keeps nothing: it may be
// anything at once.
void checkNotAStandardStream(const Destination& to) {
  FileIdentity identity = fileIdentity(to.fd);
  if (identity.nullDevice) return;
  bool output = oneFile(identity, fileIdentity(kStandardOutput));
  bool error = oneFile(identity, fileIdentity(kStandardError));
  if (!output && !error) return;
  raiseUsageError(to.option + " '" + to.name + "' is the same file as " +
                  (output && error ? "standard output and standard error"
                   : output        ? "standard output"
                                   : "standard error"));
}

}  // namespace

void checkDistinct(const Outputs& outputs, int inputFd, const std::string& inputOption) {
  auto same = [](const FileIdentity& a, const FileIdentity& b) {
    return !a.characterDevice && oneFile(a, b);
  };
  FileIdentity input = inputFd >= 0 ? fileIdentity(inputFd) : FileIdentity{};
  for (std::size_t i = 0; i < outputs.all.size(); ++i) {
    const Destination& a = *outputs.all[i];
    FileIdentity identity = fileIdentity(a.fd);
    if (same(identity, input)) {
      raiseUsageError(a.option + " '" + a.name + "' is the same file as " + inputOption);
    }
    for (std::size_t j = 0; j < i; ++j) {
      const Destination& b = *outputs.all[j];
      if (a.fd == b.fd || same(identity, fileIdentity(b.fd))) {
        raiseUsageError(a.option + " '" + a.name + "' is the same file as " + b.option + " '" +
                        b.name + "'");
      }
    }
  }
  for (const auto& to : outputs.all) {
    if (!to->path.empty()) checkNotAStandardStream(*to);
  }
}

void flushIfFull(Sink& sink) {
  if (sink.pending.size() < kWriteBlock) return;
  if (sink.holding) {
    spill(sink);
  } else {
    flushAll(sink);
  }
}

void reserveBlock(Sink& sink) { sink.pending.reserve(kWriteBlock + kWriteBlock / 8); }

void release(Sink& sink) {
  sink.holding = false;
  if (sink.scratch < 0) return;
  // The held tail joins the scratch file, so that the pending block's memory
  // (touched already) can carry the bytes back, instead of a fresh block.
  if (!sink.pending.empty()) spill(sink);
  if (int error = seekTo(sink.scratch, 0))
    raiseIoError("cannot read a scratch file: " + systemText(error));
  std::string& block = sink.pending;
  block.resize(std::max(block.capacity(), kWriteBlock));
  for (;;) {
    ReadResult got = readSome(sink.scratch, block.data(), block.size());
    if (got.count < 0) raiseIoError("cannot read a scratch file: " + systemText(got.error));
    if (got.count == 0) break;
    writeTo(*sink.to, block.data(), static_cast<std::size_t>(got.count));
  }
  block.clear();
  closeFile(sink.scratch);
  sink.scratch = -1;
}

void flushAll(Sink& sink) {
  writeTo(*sink.to, sink.pending.data(), sink.pending.size());
  sink.pending.clear();
}

void closeOutputs(const Outputs& outputs) {
  for (const auto& to : outputs.all) {
    if (to->path.empty() || to->fd < 0) continue;
    int fd = to->fd;
    to->fd = -1;
    if (int error = closeFile(fd))
      raiseIoError("cannot write " + to->name + ": " + systemText(error));
  }
}

void abandonOutputs(Outputs& outputs) noexcept {
  for (auto& to : outputs.all) {
    if (to->path.empty()) continue;
    if (to->fd >= 0) {
      // An existing file begun lost its old bytes at the first write, and a
      // part of the new ones would pass for a whole.
      if (to->started && !to->created) truncateFile(to->fd);
      closeFile(to->fd);
      to->fd = -1;
    }
    if (to->created) removeFile(to->path.c_str());
  }
}

}  // namespace polloss
