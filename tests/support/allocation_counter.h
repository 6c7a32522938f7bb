// Counts every heap allocation made through operator new in a program, for the "no
// allocation per frame in the steady state" tests and the benchmarks' allocation counters.
// Include it in exactly one source file of a program: it replaces the global operator new
// and delete. Libraries with an allocator hook of their own (Bullet's
// btAlignedAllocSetCustom) are counted by handing them countedMalloc / countedFree.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace sky::test {
inline std::atomic<long> gAllocations{0};
// Tests count everything; a benchmark clears this outside the part it measures.
inline std::atomic<bool> gCountAllocations{true};
inline long allocationCount() { return gAllocations.load(); }
inline void countAllocation() {
  if (gCountAllocations.load(std::memory_order_relaxed))
    gAllocations.fetch_add(1, std::memory_order_relaxed);
}
inline void* countedMalloc(std::size_t n) {
  countAllocation();
  return std::malloc(n);
}
inline void countedFree(void* p) { std::free(p); }
}  // namespace sky::test

// The replacements pair malloc with free; GCC cannot see that through operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  sky::test::countAllocation();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
