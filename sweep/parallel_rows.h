// Rows computed on several threads and used in their order: a sweep cut
// into chunks, each filled and taken on the calling thread, in order, and
// computed on whichever thread is free, so that what is taken is what one
// thread gives. The chunks are the caller's: this file knows nothing of
// what they hold. It starts threads but calls nothing else of the system.
#pragma once

#include <cstddef>

namespace polloss {

// What runChunks does with each chunk, held by the caller in `slots` records
// that are used again in turn (chunk n in slot n % slots).
//   fill:    the calling thread, in order: loads the next chunk into `slot`;
//            false when there is none. If it throws, what it loaded is still
//            computed and taken, after every chunk before it, and then the
//            exception goes on.
//   compute: any thread, never two on one slot: the chunk's rows.
//   take:    the calling thread, in fill order: writes the chunk out.
// An exception from compute is thrown again where that chunk would be taken.
struct ChunkSteps {
  void* context;
  bool (*fill)(void* context, std::size_t slot);
  void (*compute)(void* context, std::size_t slot);
  void (*take)(void* context, std::size_t slot);
};

// Runs every chunk through the three steps on `jobs` threads, the calling
// one among them (jobs 1: one chunk at a time, no other thread). At most
// `slots` chunks are filled and not yet taken. Threads start only once a
// second chunk exists; if a thread cannot be started, the others (at least
// the caller) do its share. When a step throws, no chunk is filled or
// taken after it, and every thread has stopped before the exception leaves.
//   jobs 2, slots 4, a grid of 10 chunks: the caller fills chunks 0..3,
//   it and one thread compute them, the caller takes 0, fills 4, ...
void runChunks(const ChunkSteps& steps, std::size_t slots, unsigned jobs);

// The chunk records a run of `jobs` keeps: enough for every thread to have
// one to compute and one waiting.
std::size_t slotsFor(unsigned jobs);

}  // namespace polloss
