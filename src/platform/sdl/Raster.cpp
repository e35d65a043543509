/*
 * Turns byte images and SDL surfaces into premultiplied pictures and resizes or turns them. Both
 * ways in end at RasterFromRgba, which premultiplies before any filtering, so the weighted sums in
 * Resampled don't let the colour of transparent pixels bleed into their neighbours. Resampled
 * works one axis at a time from tap lists built by MakeTaps, and Oriented resamples first, then
 * moves whole pixels. Bad sizes or null input give an empty raster.
 */
#include "platform/sdl/Raster.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zaz::sdl {

namespace {
// Starts at 1 because serial 0 marks a picture without an identity. Relaxed order is enough:
// callers need distinct numbers, not ordering between threads.
uint64_t NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// The two shifts divide by 255 with rounding and no division. For c = 200, a = 128: t = 25728,
// then (25728 + 100) >> 8 = 100, where the exact value is 100.39.
uint32_t Premultiplied(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  auto mul = [a](uint32_t c) {
    const uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
  };
  return a << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

// Source pixels feeding one output pixel along one axis, with their weights.
struct Taps {
  std::vector<int> first;  // per output pixel: index into index/weight
  std::vector<int> index;  // source pixel
  std::vector<float> weight;
};

// Output pixel i owns the taps from first[i] up to, not including, first[i + 1]. Indices are
// absolute source positions kept within from..last, and the weights of one output pixel add up to
// about 1, so brightness is preserved.
Taps MakeTaps(int from, int srcLen, int dstLen, bool smooth) {
  Taps t;
  t.first.reserve(static_cast<size_t>(dstLen) + 1);
  const double scale = static_cast<double>(srcLen) / dstLen;  // source pixels per output pixel
  const int last = from + srcLen - 1;
  for (int i = 0; i < dstLen; ++i) {
    t.first.push_back(static_cast<int>(t.index.size()));
    if (!smooth) {
      // Samples at the output pixel's centre: 4 source pixels into 2 give offsets 1 and 3.
      const int s = from + std::min(srcLen - 1, static_cast<int>((i + 0.5) * scale));
      t.index.push_back(s);
      t.weight.push_back(1);
    } else if (scale > 1) {
      // Shrinking: the source pixels the output pixel covers, by how much.
      const double a = from + i * scale, b = from + (i + 1) * scale;
      for (int s = static_cast<int>(std::floor(a)); s < b && s <= last; ++s) {
        const double cover = std::min<double>(b, s + 1) - std::max<double>(a, s);
        // Drops slivers that floating-point error leaves at a boundary. Example of real cover: 3
        // pixels into 2 has scale 1.5, so output 0 takes pixel 0 at 2/3 and pixel 1 at 1/3.
        if (cover <= 1e-9) continue;
        t.index.push_back(s);
        t.weight.push_back(static_cast<float>(cover / scale));
      }
    } else {
      // Growing (or same size): bilinear between the two nearest centres.
      const double c = from + (i + 0.5) * scale - 0.5;
      // The centre can fall outside the range, so both taps are clamped, which repeats the edge
      // pixel. Growing 2 to 4, output 0 has c = -0.25 and takes pixel 0 twice (0.25 + 0.75);
      // output 1 has c = 0.25 and mixes 0.75 with 0.25.
      const int s0 = static_cast<int>(std::floor(c));
      const float f = static_cast<float>(c - s0);
      t.index.push_back(std::clamp(s0, from, last));
      t.weight.push_back(1 - f);
      if (f > 1e-6f) {
        t.index.push_back(std::clamp(s0 + 1, from, last));
        t.weight.push_back(f);
      }
    }
  }
  // Closing entry, so that the last output pixel's range has an end too.
  t.first.push_back(static_cast<int>(t.index.size()));
  return t;
}

inline uint32_t Channel(float v) { return static_cast<uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }
}  // namespace

Raster RasterFromRgba(const uint8_t* rgba, int width, int height, int pitchBytes) {
  Raster r;
  if (!rgba || width <= 0 || height <= 0) return r;
  r.width = width;
  r.height = height;
  r.serial = NextSerial();
  r.px.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = rgba + static_cast<ptrdiff_t>(y) * pitchBytes;
    uint32_t* d = r.Row(y);
    for (int x = 0; x < width; ++x, s += 4) d[x] = Premultiplied(s[0], s[1], s[2], s[3]);
  }
  return r;
}

Raster RasterFromSurface(SDL_Surface* surface) {
  if (!surface) return {};
  SDL_Surface* abgr = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);  // bytes r, g, b, a
  if (!abgr) return {};
  Raster r;
  // If the lock fails the result stays empty, and the converted copy is freed either way. The
  // caller keeps ownership of its own surface.
  if (SDL_LockSurface(abgr) == 0) {
    r = RasterFromRgba(static_cast<const uint8_t*>(abgr->pixels), abgr->w, abgr->h, abgr->pitch);
    SDL_UnlockSurface(abgr);
  }
  SDL_FreeSurface(abgr);
  return r;
}

Raster Resampled(const Raster& src, SourceRect from, int w, int h, bool smooth) {
  Raster out;
  if (src.empty() || w <= 0 || h <= 0) return out;
  // The origin is clamped before the size, so at least one pixel remains. A rectangle that starts
  // outside is moved in, not intersected: x = -5, w = 10 becomes x = 0, w = 10 if the source is
  // that wide.
  from.x = std::clamp(from.x, 0, src.width - 1);
  from.y = std::clamp(from.y, 0, src.height - 1);
  from.w = std::clamp(from.w, 1, src.width - from.x);
  from.h = std::clamp(from.h, 1, src.height - from.y);
  out.width = w;
  out.height = h;
  out.px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  // Equal sizes need no filter, so the pixels are copied bit for bit.
  if (from.w == w && from.h == h) {
    for (int y = 0; y < h; ++y) std::copy_n(src.Row(from.y + y) + from.x, w, out.Row(y));
    return out;
  }
  const Taps tx = MakeTaps(from.x, from.w, w, smooth), ty = MakeTaps(from.y, from.h, h, smooth);
  // Across first, for the source rows the output uses; channels as floats.
  std::vector<float> across(static_cast<size_t>(from.h) * static_cast<size_t>(w) * 4);
  for (int sy = 0; sy < from.h; ++sy) {
    const uint32_t* row = src.Row(from.y + sy);
    float* o = &across[static_cast<size_t>(sy) * static_cast<size_t>(w) * 4];
    for (int x = 0; x < w; ++x, o += 4) {
      float a = 0, r = 0, g = 0, b = 0;
      for (int k = tx.first[static_cast<size_t>(x)]; k < tx.first[static_cast<size_t>(x) + 1]; ++k) {
        const uint32_t p = row[tx.index[static_cast<size_t>(k)]];
        const float wgt = tx.weight[static_cast<size_t>(k)];
        a += wgt * static_cast<float>(p >> 24);
        r += wgt * static_cast<float>((p >> 16) & 0xFF);
        g += wgt * static_cast<float>((p >> 8) & 0xFF);
        b += wgt * static_cast<float>(p & 0xFF);
      }
      o[0] = a, o[1] = r, o[2] = g, o[3] = b;
    }
  }
  for (int y = 0; y < h; ++y) {
    uint32_t* d = out.Row(y);
    for (int x = 0; x < w; ++x) {
      float a = 0, r = 0, g = 0, b = 0;
      for (int k = ty.first[static_cast<size_t>(y)]; k < ty.first[static_cast<size_t>(y) + 1]; ++k) {
        // Tap indices count from the source's top, while `across` starts at from.y.
        const size_t sy = static_cast<size_t>(ty.index[static_cast<size_t>(k)] - from.y);
        const float* p = &across[(sy * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        const float wgt = ty.weight[static_cast<size_t>(k)];
        a += wgt * p[0];
        r += wgt * p[1];
        g += wgt * p[2];
        b += wgt * p[3];
      }
      const uint32_t ca = Channel(a);
      // Premultiplied: no channel may exceed alpha (rounding could push one over).
      d[x] = ca << 24 | std::min(Channel(r), ca) << 16 | std::min(Channel(g), ca) << 8 | std::min(Channel(b), ca);
    }
  }
  return out;
}

Raster Oriented(const Raster& src, int w, int h, Orientation o, bool smooth) {
  // For a transposed 90 x 40 screen rectangle the picture is resampled to 40 x 90, so the loop
  // below can map pixels one to one.
  const int pw = o.transposed ? h : w, ph = o.transposed ? w : h;  // the picture's own axes
  Raster upright = Resampled(src, {0, 0, src.width, src.height}, pw, ph, smooth);
  if (upright.empty() || o.Bits() == 0) return upright;
  Raster out;
  out.width = w;
  out.height = h;
  out.px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    uint32_t* d = out.Row(y);
    for (int x = 0; x < w; ++x) {
      // Looks up the picture pixel for each screen pixel. Transposed, screen (2, 5) reads u = 5, v
      // = 2; with reverseU and pw = 40, u becomes 34.
      int u = o.transposed ? y : x, v = o.transposed ? x : y;
      if (o.reverseU) u = pw - 1 - u;
      if (o.reverseV) v = ph - 1 - v;
      d[x] = upright.Row(v)[u];
    }
  }
  return out;
}

}  // namespace zaz::sdl
