// The Linux platform layer: the only code in the program that calls the
// operating system. Everything above it sees plain results and error codes.
//
// Signal safety: nothing here runs in signal context. The console signals are
// blocked and read from a descriptor (watchConsoleSignals), so no handler of
// the program's own ever runs and no caller of this layer need be
// async-signal-safe.
#pragma once

#include <cstddef>
#include <cstdint>

namespace polloss {

// --- Waiting ----------------------------------------------------------------
// Every call below that can wait (reading or writing a pipe, a FIFO, a socket
// or a terminal) waits in poll(2) on its descriptor and on the console-signal
// descriptor together (see watchConsoleSignals), so no wait outlasts a
// console signal: the call then gives up with kConsoleSignalError, leaving
// the signal to be taken by takeConsoleEvent. A descriptor left non-blocking
// by the parent is waited for the same way.

// The "error" of a call given up because a console signal arrived (or
// because the time that limitWaits allows ran out).
constexpr int kConsoleSignalError = -1;

// How calls on a descriptor wait. A unit finds out once (waitStyleOf) and
// passes its style to every call, which may change it: a descriptor that
// refuses the non-waiting form of a call is polled before each call instead.
enum class WaitStyle : unsigned char {
  never,      // a regular file or a block device: calls never wait on anyone
  noWaitCall, // preadv2/pwritev2 with RWF_NOWAIT; poll only when it would wait
  pollFirst,  // poll before every call (a terminal)
};
WaitStyle waitStyleOf(int fd);

// One read(2) of up to `size` bytes. count >= 0 is the number of bytes
// delivered (0 at end of file); count == -1 means failure with errno (or
// kConsoleSignalError) in `error`.
struct ReadResult {
  long count;
  int error;
};
ReadResult readSome(int fd, WaitStyle& style, char* buffer, std::size_t size);

// Writes all `size` bytes, looping on short writes. Returns 0, the errno of
// the failing write(2), or kConsoleSignalError; `written` (when given) says
// how many bytes went out, all of them or those before the failure.
int writeAll(int fd, WaitStyle& style, const char* data, std::size_t size,
             std::size_t* written = nullptr);

// How many bytes one write(2) to `fd` surely takes whole, never cutting them
// short while it waits: any number (SIZE_MAX) for a file or a device; the
// capacity of a pipe that is empty; PIPE_BUF (which a pipe takes whole or
// waits for) for a pipe that holds bytes and for anything else. `fixed` says
// the answer holds for every later write too (not so for a pipe).
//   a regular file -> {SIZE_MAX, true}; an empty 64 KiB pipe -> {65536, false}
struct WholeWrite {
  std::size_t bytes;
  bool fixed;
};
WholeWrite wholeWriteLimit(int fd);

// The same for a descriptor used now and then: its style found on the spot.
ReadResult readSome(int fd, char* buffer, std::size_t size);
int writeAll(int fd, const char* data, std::size_t size);

// --- Looking at input without taking it ------------------------------------

// What an input descriptor is, as far as reading ahead goes.
enum class InputSourceKind {
  characterDevice,  // a terminal, /dev/null, /dev/zero, ...
  seekable,         // a regular file, a block device: anything lseek(2) accepts
  pipe,             // a pipe or a FIFO, whether its writer makes packets or not
  streamSocket,     // a SOCK_STREAM socket
  packetSocket,     // a SOCK_SEQPACKET socket
  datagramSocket,   // any other socket: no end of input, records may be lost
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

// Takes up to `size` bytes from the front of pipe `fd` into `buffer`, as many
// as asked when they are there, even out of a packet: a pipe whose writer
// makes packets (O_DIRECT) loses the rest of one that read(2) takes in part,
// but not with vmsplice(2) from the pipe, which leaves it for the next
// reader. Waits while the pipe is empty and has a writer; 0 at its end.
// Only for a descriptor open for reading alone (openForReadingOnly): one
// open for writing too would have vmsplice write `buffer` into the pipe.
//   pipe holding the packet "0,0\nrest\n", size 4 -> "0,0\n"; the next read(2)
//   of the pipe gives the packet "rest\n"
ReadResult takeFromPipe(int fd, char* buffer, std::size_t size);

// True when fd is open for reading alone (O_RDONLY): a pipe's reading end, a
// FIFO opened for reading, not one opened for reading and writing.
bool openForReadingOnly(int fd);

// recv(2) with MSG_PEEK: up to `size` bytes from the front of socket `fd`,
// left in the socket. Waits while nothing has arrived; 0 at its end.
ReadResult peekSocket(int fd, char* buffer, std::size_t size);

// The exact size of the next packet of a SOCK_SEQPACKET socket, waiting for
// one; 0 at the end. A read of at least this many bytes takes the packet
// whole.
ReadResult nextPacketSize(int fd);

// Takes exactly `count` bytes from `fd` and drops them (bytes already seen by
// peekPipe or peekSocket). Returns 0, the errno of the failing read(2) or
// kConsoleSignalError; EPIPE when the bytes are no longer there.
int discardBytes(int fd, WaitStyle& style, std::size_t count);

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

// --- Console signals ----------------------------------------------------------

// Console events, as the terminal delivers them: SIGINT, SIGQUIT, SIGHUP.
enum class ConsoleEvent { interrupt, breakKey, close };

// Ignores SIGPIPE, so a write to a pipe with no reader fails with EPIPE
// instead of killing the process. A console signal whose action was "ignore"
// when the process started is left ignored. The others are blocked and read
// from a signalfd(2) that every wait watches. Returns false when the signalfd
// cannot be made (no descriptor left): the console signals then keep the
// actions they had at start and nothing is blocked. Call once, first.
bool watchConsoleSignals();

// True when a console signal has arrived and waits to be taken. One poll(2),
// no wait; false when no signal is watched.
bool consoleSignalWaiting();

// Takes the console signal that waits (consoleSignalWaiting) and says which
// event it is. Never waits: with none waiting it answers interrupt.
ConsoleEvent takeConsoleEvent();

// Waits up to `milliseconds` for a console signal; true when one waits.
bool awaitConsoleSignal(int milliseconds);

// For the ending: from now on every wait also gives up (kConsoleSignalError)
// once `milliseconds` have passed since this call (0: at once; -1: no limit
// again), so that a stuck standard output or error cannot hold the end of
// the run. A console signal cuts any wait short, limit or not.
void limitWaits(int milliseconds);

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
  bool nullDevice = false;       // the null device (1,3), which keeps nothing it is given
};
FileIdentity fileIdentity(int fd);

// A file of the process's own for bytes that wait to be written, already
// unlinked: O_TMPFILE in $TMPDIR (or /tmp), else mkstemp there and unlink.
// Read it back with seekTo and readSome.
OpenResult createScratchFile();

// Ignores SIGPIPE, and nothing else: a write to a pipe whose reader has
// gone fails with EPIPE, for the caller to report, instead of ending the
// process where it stands. Call first thing, before any thread starts.
void ignoreBrokenPipe();

// The number of processors online (sysconf _SC_NPROCESSORS_ONLN), at least 1:
// how many threads a command may keep busy at once.
unsigned onlineProcessorCount();

}  // namespace polloss
