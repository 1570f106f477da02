// The Linux platform layer: the only code in the program that calls the
// operating system. Everything above it sees plain results and error codes.
//
// Signal safety: one function here runs in signal context, the handler that
// routeConsoleSignals installs (async-signal-safe: an atomic store and
// pthread_kill). Console signals are otherwise taken synchronously by
// waitConsoleEvent on a thread of their own, so the callers of this layer need
// not be async-signal-safe.
#pragma once

#include <cstddef>
#include <cstdint>

namespace polloss {

// One read(2), retried on EINTR. count >= 0 is the number of bytes delivered
// (0 at end of file); count == -1 means failure with errno in `error`. A
// non-blocking descriptor's EAGAIN waits in poll(2) until it is readable.
struct ReadResult {
  long count;
  int error;
};
ReadResult readSome(int fd, char* buffer, std::size_t size);

// Writes all `size` bytes, retrying EINTR, looping on short writes and waiting
// in poll(2) when a non-blocking descriptor is full (EAGAIN). Returns 0, or
// the errno of the failing write(2).
int writeAll(int fd, const char* data, std::size_t size);

// --- Looking at input without taking it ------------------------------------
// Every call here retries EINTR and waits in poll(2) on EAGAIN, like readSome.

// What an input descriptor is, as far as reading ahead goes.
enum class InputSourceKind {
  characterDevice,  // a terminal, /dev/null, /dev/zero, ...
  seekable,         // a regular file, a block device: anything lseek(2) accepts
  pipe,             // a pipe or a FIFO
  streamSocket,     // a SOCK_STREAM socket
  other,            // anything else, or fstat(2) failed
};
InputSourceKind inputSourceKind(int fd);

// The file offset of fd (lseek SEEK_CUR), or -1.
std::int64_t fileOffset(int fd);

// Moves fd's file offset to `offset`. Returns 0 or the errno of lseek(2).
int seekTo(int fd, std::int64_t offset);

// pread(2): up to `size` bytes at `offset`, the file offset left alone.
ReadResult readAt(int fd, char* buffer, std::size_t size, std::int64_t offset);

// A pipe of the process's own (close-on-exec) to take copies of a pipe's
// contents. Returns 0 or the errno of pipe2(2).
struct PipeEnds {
  int readFd = -1;
  int writeFd = -1;
};
int openPipe(PipeEnds& ends);
void closePipe(PipeEnds& ends);

// Copies up to `size` bytes from the front of pipe `fd`, without taking them,
// into `copy` (tee(2)), and reads the copy into `buffer`. Waits while the pipe
// is empty and has a writer; 0 when it is empty with no writer left.
ReadResult peekPipe(int fd, const PipeEnds& copy, char* buffer, std::size_t size);

// recv(2) with MSG_PEEK: up to `size` bytes from the front of socket `fd`,
// left in the socket. Waits while nothing has arrived; 0 at its end.
ReadResult peekSocket(int fd, char* buffer, std::size_t size);

// Takes exactly `count` bytes from `fd` and drops them (bytes already seen by
// peekPipe or peekSocket). Returns 0 or the errno of the failing read(2);
// EPIPE when the bytes are no longer there.
int discardBytes(int fd, std::size_t count);

// True when fd is a character device (a terminal, /dev/null, ...).
bool isCharacterDevice(int fd);

// True when fd is a terminal (isatty): what a person reads, as opposed to a
// file, a pipe or /dev/null.
bool isTerminal(int fd);

// Opens an existing file for reading, or creates (or truncates) one for
// writing with mode 0666 less the umask. Both set close-on-exec and retry
// EINTR. fd >= 0 on success; fd == -1 with the errno in `error` on failure.
struct OpenResult {
  int fd;
  int error;
};
OpenResult openForReading(const char* path);
OpenResult createForWriting(const char* path);

// The size in bytes of the regular file open on fd, or -1 for anything else
// (a pipe, a terminal) or when fstat fails.
long regularFileSize(int fd);

// close(2); returns 0 or its errno (a file on a full disk may fail only here).
int closeFile(int fd);

// True when fdA and fdB refer to one open file description (one "handle"):
// kcmp(2) when the kernel allows it, else same inode, same status flags and,
// for seekable files, the same offset.
bool sameOpenFile(int fdA, int fdB);

// After a terminal read failed with EIO: a hung-up terminal fails the
// blocked read a moment before the kernel sends SIGHUP, so this gives up the
// processor until a console signal has arrived (consoleEventPending), for
// at most `milliseconds`.
void awaitConsoleEvent(int milliseconds);

// Ends the process at once with the low 8 bits of `status` (all Linux keeps):
// 0xC0000018 -> 24, 3 -> 3. Runs no atexit handlers and flushes nothing.
[[noreturn]] void endProcess(std::uint32_t status);

// The C library's description of an OS error code, or nullptr when it has
// none: 32 -> "Broken pipe", 99999 -> nullptr.
const char* systemErrorText(int code);

// Clears pending floating-point flags, masks all five exceptions and sets
// rounding to nearest (the SSE default; made sure of, not assumed).
void clearFloatingPointFlags();
void maskFloatingPointExceptions();

// Up to `capacity` return addresses of the calling thread, innermost first.
// Returns how many were found; 0 when the stack cannot be walked.
int captureFrames(void** frames, int capacity);

// The image (executable or shared library) holding `address`: its path as the
// loader knows it (nullptr when unknown) and its load base.
struct FrameImage {
  const char* path;
  std::uintptr_t base;
};
FrameImage frameImage(const void* address);

// Console events, as the terminal delivers them: SIGINT, SIGQUIT, SIGHUP.
enum class ConsoleEvent { interrupt, breakKey, close };

// Routes the console signals to a thread of their own. Ignores SIGPIPE, so a
// write to a pipe with no reader fails with EPIPE instead of killing the
// process. A console signal whose action was "ignore" when the process started
// is left ignored and never taken. The others are blocked in a detached thread
// started here with a small stack, running body(argument), where
// waitConsoleEvent takes them; any other thread that receives one (a signal
// sent to the process, or aimed at that thread with tgkill) hands it on to
// that thread at once, so none stays pending where nobody can take it. A
// call interrupted by that hand-on fails with EINTR and must be made again.
// Returns false when the thread cannot be started (a thread or memory limit):
// the console signals then keep the actions they had at start (default or
// ignored) and nothing is blocked. Call before any other thread exists.
bool routeConsoleSignals(void (*body)(void*), void* argument);

// On the thread started by routeConsoleSignals: waits for the next console
// signal (sigwait) and says which event it is.
ConsoleEvent waitConsoleEvent();

// True once a console signal has arrived and is on its way to the event
// thread (or taken there). Never true when routeConsoleSignals failed.
bool consoleEventPending();

// Waits forever (until another thread ends the process).
[[noreturn]] void waitForever();

// --- Files of a command that writes them (polloss-sweep) --------------------

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file opened later lands on a standard descriptor. Call first thing.
void guardStandardDescriptors();

// Opens `path` for writing without truncating it: created (O_EXCL) when it
// does not exist, so a run that fails before writing can remove what it
// made and leave an existing file untouched. Close-on-exec, EINTR retried.
struct OutputOpen {
  int fd;        // -1 on failure
  int error;     // errno on failure
  bool created;  // the file did not exist before
};
OutputOpen openForOutput(const char* path);

// Empties the regular file open on fd (ftruncate to 0); anything else (a
// pipe, a terminal, /dev/null) is left as it is. Returns 0 or the errno.
int truncateFile(int fd);

// unlink(2); returns 0 or its errno.
int removeFile(const char* path);

// What a descriptor is open on: equal identities are one file, whatever the
// names used to open it.
struct FileIdentity {
  bool known = false;  // fstat succeeded
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool characterDevice = false;  // /dev/null, a terminal: sharing one is harmless
};
FileIdentity fileIdentity(int fd);

// A file of the process's own for bytes that wait to be written, already
// unlinked: O_TMPFILE in $TMPDIR (or /tmp), else mkstemp there and unlink.
// Read it back with seekTo and readSome.
OpenResult createScratchFile();

}  // namespace polloss
