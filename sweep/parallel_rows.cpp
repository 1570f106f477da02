#include "sweep/parallel_rows.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace polloss {

namespace {

// What the caller and its threads share; every field is read and written
// under `lock`, but for `steps` and `slots`, which never change.
struct Crew {
  const ChunkSteps& steps;
  std::size_t slots;
  std::mutex lock;
  std::condition_variable toCompute;        // the threads': a chunk filled, or stop
  std::condition_variable computed;         // the caller's: a chunk computed
  unsigned long long filled = 0;            // chunks filled so far
  unsigned long long claimed = 0;           // chunks whose computing has begun
  std::vector<char> done;                   // per slot: its chunk is computed
  std::vector<std::exception_ptr> failure;  // per slot: what its compute threw
  bool stop = false;
  std::vector<std::thread> threads;
};

// Computes the next chunk nobody has claimed. Called and returns with the
// lock held; it is let go while the rows are computed.
void computeNext(Crew& crew, std::unique_lock<std::mutex>& held) {
  auto slot = static_cast<std::size_t>(crew.claimed++ % crew.slots);
  held.unlock();
  std::exception_ptr failure;
  try {
    crew.steps.compute(crew.steps.context, slot);
  } catch (...) {
    failure = std::current_exception();
  }
  held.lock();
  crew.failure[slot] = failure;
  crew.done[slot] = 1;
}

void work(Crew& crew) {
  std::unique_lock<std::mutex> held(crew.lock);
  for (;;) {
    crew.toCompute.wait(held, [&] { return crew.stop || crew.claimed < crew.filled; });
    if (crew.stop) return;
    computeNext(crew, held);
    crew.computed.notify_one();
  }
}

// A thread the system refuses (no memory, a process limit) is done without.
void startThreads(Crew& crew, unsigned count) {
  crew.threads.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    try {
      crew.threads.emplace_back(work, std::ref(crew));
    } catch (const std::system_error&) {
      return;
    } catch (const std::bad_alloc&) {
      return;
    }
  }
}

// Each thread finishes the chunk it computes, if any, and ends.
struct ThreadsStopper {
  Crew& crew;
  explicit ThreadsStopper(Crew& all) : crew(all) {}
  ThreadsStopper(const ThreadsStopper&) = delete;
  ThreadsStopper& operator=(const ThreadsStopper&) = delete;
  ~ThreadsStopper() {
    {
      std::lock_guard<std::mutex> held(crew.lock);
      crew.stop = true;
    }
    crew.toCompute.notify_all();
    for (std::thread& thread : crew.threads) thread.join();
  }
};

// Waits until the chunk in `slot` is computed, computing others meanwhile;
// returns what its compute threw.
std::exception_ptr awaitChunk(Crew& crew, std::size_t slot) {
  std::unique_lock<std::mutex> held(crew.lock);
  while (crew.done[slot] == 0) {
    if (crew.claimed < crew.filled) {
      computeNext(crew, held);
    } else {
      crew.computed.wait(held);
    }
  }
  return crew.failure[slot];
}

}  // namespace

std::size_t slotsFor(unsigned jobs) { return jobs <= 1 ? 1 : 2 * std::size_t{jobs} + 2; }

void runChunks(const ChunkSteps& steps, std::size_t slots, unsigned jobs) {
  Crew crew{steps,
            slots,
            {},
            {},
            {},
            0,
            0,
            std::vector<char>(slots, 0),
            std::vector<std::exception_ptr>(slots),
            false,
            {}};
  ThreadsStopper stopper(crew);
  unsigned long long taken = 0;
  bool ended = false;
  bool started = false;
  std::exception_ptr fillFailure;
  for (;;) {
    // Only this thread changes `filled`: it may read it without the lock.
    if (!ended && crew.filled - taken < slots) {
      auto slot = static_cast<std::size_t>(crew.filled % slots);
      bool loaded = true;
      try {
        loaded = steps.fill(steps.context, slot);
      } catch (...) {
        fillFailure = std::current_exception();
        ended = true;
      }
      if (!loaded) {
        ended = true;
        continue;
      }
      {
        std::lock_guard<std::mutex> held(crew.lock);
        crew.done[slot] = 0;
        crew.failure[slot] = nullptr;
        ++crew.filled;
      }
      crew.toCompute.notify_one();
      if (!started && jobs > 1 && crew.filled - taken >= 2) {
        started = true;
        startThreads(crew, jobs - 1);
      }
      continue;
    }
    if (taken == crew.filled) break;
    auto slot = static_cast<std::size_t>(taken % slots);
    if (std::exception_ptr failure = awaitChunk(crew, slot)) std::rethrow_exception(failure);
    steps.take(steps.context, slot);
    ++taken;
  }
  if (fillFailure) std::rethrow_exception(fillFailure);
}

}  // namespace polloss
