// The desktop icon, drawn by the game's own art code: Zaz's face on a neon
// board tile, crossed by a charging laser. Painted once at 512 pixels and
// averaged down for the smaller sizes, so every size is the same picture.
//
//   zazicon OUT_DIR APP_ID   writes OUT_DIR/hicolor/NxN/apps/APP_ID.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/Art.h"
#include "content/Canvas.h"
#include "content/Png.h"
#include "content/art/Neon.h"
#include "content/art/Palette.h"

namespace {

using namespace zaz::content;

// The beam, outline and glow widths in PaintMaster are plain pixel numbers, so changing this size
// also changes their proportion to the tile.
constexpr int kMaster = 512;
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// Straight-alpha "over" of `top`, scaled to `size` pixels and centred at
// (cx, cy), sampled bilinearly.
void DrawOver(Image& base, const Image& top, float cx, float cy, float size) {
  // Source pixels per target pixel, taken from the width and used for both axes.
  const float scale = static_cast<float>(top.width) / size;
  const int x0 = std::max(0, static_cast<int>(cx - size / 2));
  const int y0 = std::max(0, static_cast<int>(cy - size / 2));
  // One pixel beyond the box takes in a partly covered edge. Pixels that turn out to be uncovered
  // are skipped once sampled.
  const int x1 = std::min(base.width, static_cast<int>(cx + size / 2) + 1);
  const int y1 = std::min(base.height, static_cast<int>(cy + size / 2) + 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const float u = (static_cast<float>(x) + 0.5f - (cx - size / 2)) * scale - 0.5f;
      const float v = (static_cast<float>(y) + 0.5f - (cy - size / 2)) * scale - 0.5f;
      const int iu = static_cast<int>(std::floor(u));
      const int iv = static_cast<int>(std::floor(v));
      const float fu = u - static_cast<float>(iu);
      const float fv = v - static_cast<float>(iv);
      float sample[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        const int sx = iu + (k & 1);
        const int sy = iv + (k >> 1);
        // Texels outside the picture count as clear, so its border fades softly into the base.
        if (sx < 0 || sy < 0 || sx >= top.width || sy >= top.height) continue;
        const float w = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
        const uint8_t* p = top.At(sx, sy);
        const float a = static_cast<float>(p[3]) / 255.0f;
        // Colour is weighted by alpha, so clear texels add none. It stays on the 0 to 255 scale
        // while alpha runs from 0 to 1.
        for (int c = 0; c < 3; ++c) sample[c] += w * a * static_cast<float>(p[c]);
        sample[3] += w * a;
      }
      // Leaves the base untouched and also guarantees that outA, the divisor below, is above zero.
      if (sample[3] <= 0) continue;
      uint8_t* d = base.At(x, y);
      const float da = static_cast<float>(d[3]) / 255.0f;
      // The base may be transparent, so its alpha counts too: half over half gives 0.5 + 0.5 * 0.5
      // = 0.75.
      const float outA = sample[3] + da * (1 - sample[3]);
      for (int c = 0; c < 3; ++c) {
        const float premul = sample[c] + static_cast<float>(d[c]) * da * (1 - sample[3]);
        // Divided by the new alpha because the image stores straight colour. Adding 0.5 makes the
        // cast round to nearest.
        d[c] = static_cast<uint8_t>(std::clamp(premul / outA, 0.0f, 255.0f) + 0.5f);
      }
      d[3] = static_cast<uint8_t>(std::clamp(outA * 255.0f, 0.0f, 255.0f) + 0.5f);
    }
  }
}

// Area average, weighted by alpha so transparent edges do not darken.
Image Shrink(const Image& master, int size) {
  Image out(size, size);
  // Master pixels per output pixel on each axis: 4 for size 128, so each result averages 16
  // pixels.
  const int step = master.width / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < step; ++j) {
        for (int i = 0; i < step; ++i) {
          const uint8_t* p = master.At(x * step + i, y * step + j);
          const double a = p[3];
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
          sum[3] += a;
        }
      }
      uint8_t* d = out.At(x, y);
      const double n = static_cast<double>(step) * step;
      // One opaque red pixel among three clear ones stays pure red. A wholly clear block has no
      // weight to divide by and becomes black.
      for (int c = 0; c < 3; ++c) d[c] = sum[3] > 0 ? static_cast<uint8_t>(sum[c] / sum[3] + 0.5) : 0;
      // Alpha is averaged over the whole block, clear pixels included: the same example gives 255
      // / 4, stored as 64.
      d[3] = static_cast<uint8_t>(sum[3] / n + 0.5);
    }
  }
  return out;
}

Image PaintMaster() {
  const float s = kMaster;
  const Point centre{s / 2, s / 2};
  Canvas c(kMaster, kMaster);
  // The half size of 0.43 puts the tile between 0.07 and 0.93 of the picture, the same limits the
  // gradient below uses.
  const Shape tile = Shape::RoundedRect(centre, s * 0.43f, s * 0.43f, s * 0.11f);
  // Painted from back to front: the glow, the fill over its inner part, then the outline and the
  // beam.
  c.Glow(tile, 14, palette::kCyan, 0.8f);
  c.Fill(tile, Paint::Linear({0, s * 0.07f}, {0, s * 0.93f}, {{0, palette::kPanel}, {1, palette::kInk}}));
  art::Neon(c, tile.Outline(9), 9, palette::kCyan, 8, 1.0f);
  // A beam across the lower third, the game's one threat.
  art::Neon(c, Shape::Segment({s * 0.12f, s * 0.79f}, {s * 0.88f, s * 0.79f}, 10), 10, palette::kLaser, 12, 1.4f);
  Image image = c.ToImage();
  // The face is a finished image, so it goes on after the canvas has become one. It reaches down
  // to 0.45 + 0.37 = 0.82 and so overlaps the beam at 0.79. If it is not found, the icon is made
  // without it.
  if (const Image* face = FindImage("zaz_normal")) DrawOver(image, *face, s / 2, s * 0.45f, s * 0.74f);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zazicon OUT_DIR APP_ID\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string id = argv[2];
  const Image master = PaintMaster();
  for (int size : kSizes) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = out / "hicolor" / dim / "apps";
    std::error_code ec;
    // With an error code the call reports failure instead of throwing. A directory that already
    // exists is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      std::fprintf(stderr, "zazicon: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
      return 1;
    }
    // The largest size is the master itself. The first failed write ends the run, and the sizes
    // written before it remain.
    if (!WritePng(size == kMaster ? master : Shrink(master, size), (dir / (id + ".png")).string())) return 1;
  }
  return 0;
}
