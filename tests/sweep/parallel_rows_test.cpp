#include "sweep/parallel_rows.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Chunk n holds n; computing squares it; taking records it. A step throws
// at chunk `failAt` when told to.
struct Numbers {
  enum class Fail { none, fill, compute, take };
  std::vector<long> slots;
  long count = 0;   // chunks to fill
  long next = 0;
  Fail fail = Fail::none;
  long failAt = -1;
  std::atomic<long> computed{0};
  std::vector<long> taken;
};

bool fill(void* context, std::size_t slot) {
  auto& n = *static_cast<Numbers*>(context);
  if (n.next == n.count) return false;
  n.slots[slot] = n.next++;
  if (n.fail == Numbers::Fail::fill && n.slots[slot] == n.failAt) throw std::runtime_error("fill");
  return true;
}

void compute(void* context, std::size_t slot) {
  auto& n = *static_cast<Numbers*>(context);
  long value = n.slots[slot];
  ++n.computed;
  if (n.fail == Numbers::Fail::compute && value == n.failAt) throw std::runtime_error("compute");
  n.slots[slot] = value * value;
}

void take(void* context, std::size_t slot) {
  auto& n = *static_cast<Numbers*>(context);
  if (n.fail == Numbers::Fail::take && n.slots[slot] == n.failAt * n.failAt) {
    throw std::runtime_error("take");
  }
  n.taken.push_back(n.slots[slot]);
}

std::vector<long> squares(long count) {
  std::vector<long> all;
  for (long i = 0; i < count; ++i) all.push_back(i * i);
  return all;
}

std::string run(Numbers& n, unsigned jobs) {
  std::size_t slots = polloss::slotsFor(jobs);
  n.slots.assign(slots, -1);
  try {
    polloss::runChunks(polloss::ChunkSteps{&n, fill, compute, take}, slots, jobs);
  } catch (const std::runtime_error& failure) {
    return failure.what();
  }
  return "";
}

TEST(ParallelRows, EveryChunkIsTakenOnceInOrderOnAnyNumberOfJobs) {
  for (unsigned jobs : {1u, 2u, 3u, 7u, 64u}) {
    for (long count : {0L, 1L, 2L, 5L, 1000L}) {
      Numbers n;
      n.count = count;
      EXPECT_EQ(run(n, jobs), "");
      EXPECT_EQ(n.taken, squares(count)) << jobs << " jobs, " << count << " chunks";
      EXPECT_EQ(n.computed, count);
    }
  }
}

// A failing step ends the run as one job would: every chunk before it is
// taken, none after, and the threads have stopped when the exception
// leaves (no step runs after runChunks returns; a sanitizer would see one).
TEST(ParallelRows, AFailingStepEndsTheRunAfterTheChunksBeforeIt) {
  struct Case {
    Numbers::Fail fail;
    const char* what;
    long takenBefore;  // chunks taken before the failure shows
  };
  const Case cases[] = {
      {Numbers::Fail::fill, "fill", 41},  // the chunk being filled is still taken
      {Numbers::Fail::compute, "compute", 40},
      {Numbers::Fail::take, "take", 40},
  };
  for (const Case& c : cases) {
    for (unsigned jobs : {1u, 2u, 3u, 7u}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(jobs) + " jobs");
      Numbers n;
      n.count = 1000;
      n.fail = c.fail;
      n.failAt = 40;
      EXPECT_EQ(run(n, jobs), c.what);
      EXPECT_EQ(n.taken, squares(c.takenBefore));
      // Nothing is filled beyond the chunks in flight.
      EXPECT_LE(n.next, 41 + static_cast<long>(polloss::slotsFor(jobs)));
      EXPECT_LE(n.computed, n.next);
    }
  }
}

}  // namespace
