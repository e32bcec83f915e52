/*
 * Keeps a running count of the heap's bytes by defining the C allocation functions and passing
 * each call on to glibc. Blocks are counted at their usable size, which can exceed the size asked
 * for, so that freeing takes off what allocating added. Subtracting ResetHeapPeak's result from a
 * later HeapPeak gives the most that the work between them added.
 */
#include "bench/heap_peak.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <fstream>
#include <string>

namespace sorvane {
namespace {

std::atomic<long long> heap_in_use{0};
std::atomic<long long> heap_peak{0};

void Allocated(void* p) {
  if (p == nullptr) return;
  const long long now = heap_in_use += (long long)malloc_usable_size(p);
  long long peak = heap_peak.load();
  // A failed exchange reloads `peak`, so the loop ends once another thread has stored a higher
  // one.
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
  }
}
void Freeing(void* p) {
  if (p != nullptr) heap_in_use -= (long long)malloc_usable_size(p);
}

}  // namespace

long long ResetHeapPeak() {
  heap_peak = heap_in_use.load();
  return heap_peak;
}

long StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    // The colon keeps a key from matching a longer name; stol skips the blanks and stops before
    // the unit.
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return 0;
}

long long HeapPeak() { return heap_peak.load(); }

}  // namespace sorvane

// The wrapped allocation functions (glibc's own entry points underneath).
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) {
  void* p = __libc_malloc(size);
  sorvane::Allocated(p);
  return p;
}
void* calloc(size_t count, size_t size) {
  void* p = __libc_calloc(count, size);
  sorvane::Allocated(p);
  return p;
}
void* realloc(void* p, size_t size) {
  // The old size must be read before the block is gone.
  sorvane::Freeing(p);
  void* q = __libc_realloc(p, size);
  // A failed realloc leaves the old block alive, so it is counted again; size 0 frees it.
  sorvane::Allocated(q != nullptr || size == 0 ? q : p);
  return q;
}
void* memalign(size_t alignment, size_t size) {
  void* p = __libc_memalign(alignment, size);
  sorvane::Allocated(p);
  return p;
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** result, size_t alignment, size_t size) {
  *result = memalign(alignment, size);
  return *result == nullptr ? ENOMEM : 0;
}
void free(void* p) {
  sorvane::Freeing(p);
  __libc_free(p);
}
}
