#include "engine/BlockCache.h"

#include <cstdint>

namespace zaz::block_cache {

namespace {
// Sizes are rounded up to a step; each step has a list of free blocks, linked
// through their first bytes. Bigger blocks are not kept.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kClasses = kLargest / kStep;

struct FreeBlock {
  FreeBlock* next;
};

// Trivial, so it stays readable after the thread's destructors have run:
// `closed` then sends late frees straight to the heap.
struct Lists {
  FreeBlock* heads[kClasses];
  bool closed;
};
thread_local Lists lists{};

// Hands every kept block back to the heap when the thread ends.
struct Closer {
  ~Closer() {
    lists.closed = true;
    for (FreeBlock*& head : lists.heads)
      while (head) {
        FreeBlock* next = head->next;
        ::operator delete(head);
        head = next;
      }
  }
};
thread_local Closer closer;

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }
}  // namespace

void* Allocate(std::size_t size) {
  if (!kEnabled || size > kLargest) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  if (FreeBlock* b = lists.heads[c]) {
    lists.heads[c] = b->next;
    return b;
  }
  (void)&closer;  // its destructor must run at this thread's end
  return ::operator new((c + 1) * kStep);
}

void Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!kEnabled || size > kLargest || lists.closed) {
    ::operator delete(block);
    return;
  }
  (void)&closer;
  const std::size_t c = ClassOf(size);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = lists.heads[c];
  lists.heads[c] = b;
}

}  // namespace zaz::block_cache
