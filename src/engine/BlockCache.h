#pragma once
// Memory blocks freed by the scene's components, routine frames and tables,
// kept by size for the next one of the same size: a laser made every second
// then takes the last one's memory back instead of asking the heap, so a
// running game allocates nothing frame after frame.
//
// A pure allocator cache: one per thread, no locks. A block freed on another
// thread than the one that took it joins that thread's cache; what a thread
// holds goes back to the heap when it ends. Under AddressSanitizer every call
// goes straight to the heap, so a use after free is still caught.

#include <cstddef>
#include <new>
#include <vector>

namespace zaz {

namespace block_cache {
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kEnabled = false;
#else
inline constexpr bool kEnabled = true;
#endif
/// A block of at least `size` bytes, aligned for any ordinary type.
void* Allocate(std::size_t size);
/// Gives back a block from Allocate; `size` is the size asked for then.
void Free(void* block, std::size_t size) noexcept;
}  // namespace block_cache

/// A standard allocator over the block cache, for containers whose nodes or
/// buffers come and go with the game's objects.
template <class T>
struct CachedAllocator {
  using value_type = T;
  CachedAllocator() noexcept = default;
  template <class U>
  CachedAllocator(const CachedAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(block_cache::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { block_cache::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const CachedAllocator<U>&) const noexcept {
    return true;
  }
};

/// A vector whose room comes from the block cache.
template <class T>
using CachedVector = std::vector<T, CachedAllocator<T>>;

}  // namespace zaz
