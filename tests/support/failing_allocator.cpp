// Preloaded into the binary under test (LD_PRELOAD) to make memory run out
// on demand: with POLLOSS_ALLOCATIONS_LEFT=N in the environment, the first N
// heap allocations made after main has started succeed and every later one
// fails as an exhausted heap fails (null, ENOMEM). Whatever runs before main
// (the loader, the C++ library's start-up) is left alone.
#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

// The C library's own allocator entry points, which only it may name so:
// the reserved names are the point here.
extern "C" {
// NOLINTBEGIN(bugprone-reserved-identifier)
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* old, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
// NOLINTEND(bugprone-reserved-identifier)
}

namespace {

std::atomic<bool> armed{false};
std::atomic<long> allocationsLeft{0};

using MainFunction = int (*)(int, char**, char**);
MainFunction realMain = nullptr;

// False (and errno ENOMEM) once the allowance is spent.
bool mayAllocate() {
  if (!armed.load()) return true;
  if (allocationsLeft.fetch_sub(1) > 0) return true;
  errno = ENOMEM;
  return false;
}

int armedMain(int argc, char** argv, char** envp) {
  const char* left = std::getenv("POLLOSS_ALLOCATIONS_LEFT");
  if (left != nullptr) {
    allocationsLeft.store(std::strtol(left, nullptr, 10));
    armed.store(true);
  }
  return realMain(argc, argv, envp);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return mayAllocate() ? __libc_malloc(size) : nullptr; }

void* calloc(std::size_t count, std::size_t size) {
  return mayAllocate() ? __libc_calloc(count, size) : nullptr;
}

void* realloc(void* old, std::size_t size) {
  return mayAllocate() ? __libc_realloc(old, size) : nullptr;
}

void* memalign(std::size_t alignment, std::size_t size) {
  return mayAllocate() ? __libc_memalign(alignment, size) : nullptr;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

// The C library calls this with the program's main; main is wrapped so that
// the allowance starts counting there.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*loaderFini)(), void* stackEnd) {
  using Start = int (*)(MainFunction, int, char**, void (*)(), void (*)(), void (*)(), void*);
  auto realStart = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
  realMain = main;
  return realStart(armedMain, argc, argv, init, fini, loaderFini, stackEnd);
}

}  // extern "C"
