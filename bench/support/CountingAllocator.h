#pragma once
// Heap allocations counted while `gCounting` is on: the program's global
// operator new is replaced by CountingAllocator.cpp, linked into the
// benchmarks that report allocations.

#include <atomic>

extern std::atomic<bool> gCounting;
extern std::atomic<long> gAllocations;
