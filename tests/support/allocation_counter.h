// Counts every heap allocation made through operator new in a test program, for the
// "no allocation per frame in the steady state" tests. Include it in exactly one source
// file of a test program: it replaces the global operator new and delete.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace sky::test {
inline std::atomic<long> gAllocations{0};
inline long allocationCount() { return gAllocations.load(); }
}  // namespace sky::test

void* operator new(std::size_t n) {
  ++sky::test::gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
