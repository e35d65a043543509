#pragma once
// Pictures scaled (and turned, mirrored or nine-sliced) to the exact pixel
// size they take on screen, kept between frames so that drawing one is a
// plain blend of its pixels. The least recently used go first once the cache
// holds more than its budget.

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "platform/sdl/Raster.h"

namespace zaz::sdl {

class RasterCache {
 public:
  explicit RasterCache(size_t budgetBytes = size_t{64} << 20) : budget_(budgetBytes) {}

  /// src laid upright on a w x h screen rectangle (see Oriented).
  const Raster& Oriented(const Raster& src, int w, int h, Orientation o, bool smooth);
  /// src over w x h with its corners `border` source pixels kept `corner`
  /// screen pixels wide and the rest stretched between them.
  const Raster& NineSliced(const Raster& src, int border, int corner, int w, int h, bool smooth);

  size_t size() const { return entries_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  struct Key {
    uint64_t serial;
    int w, h;
    uint32_t kind;  ///< orientation bits, smooth, nine-slice and its sizes
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    Key key;
    Raster raster;
  };
  const Raster* Find(const Key& key);
  const Raster& Keep(const Key& key, Raster raster);

  size_t budget_;
  size_t bytes_ = 0;
  std::list<Entry> entries_;  // most recent first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
  Raster unkept_;  // for pictures without a serial
};

}  // namespace zaz::sdl
