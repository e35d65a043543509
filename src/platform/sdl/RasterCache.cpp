/*
 * Looks up a finished picture by source serial, size and kind, and on a miss renders it and stores
 * it at the front of a list ordered by use. The index holds list iterators, so list and index must
 * change together. A returned reference may die at a later call that stores a picture, so it
 * should be used before then.
 */
#include "platform/sdl/RasterCache.h"

#include <algorithm>

namespace zaz::sdl {

size_t RasterCache::KeyHash::operator()(const Key& k) const {
  uint64_t h = k.serial * 0x9E3779B97F4A7C15ull;
  h ^= (static_cast<uint64_t>(static_cast<uint32_t>(k.w)) << 32 | static_cast<uint32_t>(k.h)) + 0x7F4A7C159E3779B9ull +
       (h << 6) + (h >> 2);
  h ^= k.kind * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  return static_cast<size_t>(h);
}

const Raster* RasterCache::Find(const Key& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  // Splicing relinks the node without copying pixels, and the iterator in the index stays valid.
  if (it->second != entries_.begin()) entries_.splice(entries_.begin(), entries_, it->second);
  return &entries_.front().raster;
}

// Call only after Find has missed: a second entry under one key would leave the older in the list,
// and evicting it would erase the newer one's index.
const Raster& RasterCache::Keep(const Key& key, Raster raster) {
  // Without a serial nothing can identify the picture later, so it goes into one slot that the
  // next such call overwrites.
  if (key.serial == 0) {
    unkept_ = std::move(raster);
    return unkept_;
  }
  bytes_ += raster.bytes();
  entries_.push_front({key, std::move(raster)});
  index_[key] = entries_.begin();
  // The newest entry stays even when it alone exceeds the budget, since its reference is about to
  // be returned.
  while (bytes_ > budget_ && entries_.size() > 1) {
    Entry& last = entries_.back();
    bytes_ -= last.raster.bytes();
    index_.erase(last.key);
    entries_.pop_back();
  }
  return entries_.front().raster;
}

const Raster& RasterCache::Oriented(const Raster& src, int w, int h, Orientation o, bool smooth) {
  const Key key{src.serial, w, h, static_cast<uint32_t>(o.Bits()) | (smooth ? 8u : 0u)};
  if (const Raster* hit = key.serial ? Find(key) : nullptr) return *hit;
  return Keep(key, sdl::Oriented(src, w, h, o, smooth));
}

const Raster& RasterCache::NineSliced(const Raster& src, int border, int corner, int w, int h, bool smooth) {
  border = std::clamp(border, 0, std::min(src.width, src.height) / 2);
  // With h = 10 a corner of 12 becomes 5; the middle row is then 0 high and is skipped below.
  corner = std::clamp(corner, 0, std::min(w, h) / 2);
  // The 16 keeps nine-slices apart from the keys of Oriented, whose kind stays below 16.
  const Key key{src.serial, w, h,
                16u | (smooth ? 8u : 0u) | static_cast<uint32_t>(border) << 5 | static_cast<uint32_t>(corner) << 18};
  if (const Raster* hit = key.serial ? Find(key) : nullptr) return *hit;
  Raster out;
  out.width = w;
  out.height = h;
  out.px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  const int sx[4] = {0, border, src.width - border, src.width};
  const int sy[4] = {0, border, src.height - border, src.height};
  const int dx[4] = {0, corner, w - corner, w};
  const int dy[4] = {0, corner, h - corner, h};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const int cw = dx[col + 1] - dx[col], ch = dy[row + 1] - dy[row];
      const SourceRect from{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      if (cw <= 0 || ch <= 0 || from.w <= 0 || from.h <= 0) continue;
      const Raster cell = Resampled(src, from, cw, ch, smooth);
      for (int y = 0; y < ch; ++y) std::copy_n(cell.Row(y), cw, out.Row(dy[row] + y) + dx[col]);
    }
  return Keep(key, std::move(out));
}

}  // namespace zaz::sdl
