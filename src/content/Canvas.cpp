#include "content/Canvas.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace zaz::content {

namespace {

// Three box passes approximate a Gaussian; the half width k gives a spread
// of about k + 0.5 pixels. Columns are summed row by row to stay in cache.
void BlurRows(std::vector<float>& mask, int w, int h, int half) {
  std::vector<float> line(static_cast<size_t>(w));
  const float inv = 1.0f / static_cast<float>(2 * half + 1);
  for (int y = 0; y < h; ++y) {
    float* row = &mask[static_cast<size_t>(y) * static_cast<size_t>(w)];
    float sum = 0;
    for (int i = 0; i <= half && i < w; ++i) sum += row[i];
    for (int x = 0; x < w; ++x) {
      line[static_cast<size_t>(x)] = sum * inv;
      if (x - half >= 0) sum -= row[x - half];
      if (x + half + 1 < w) sum += row[x + half + 1];
    }
    std::copy(line.begin(), line.end(), row);
  }
}

void BlurColumns(std::vector<float>& mask, int w, int h, int half) {
  std::vector<float> out(mask.size()), sum(static_cast<size_t>(w), 0.0f);
  const float inv = 1.0f / static_cast<float>(2 * half + 1);
  const size_t stride = static_cast<size_t>(w);
  auto row = [&](int y) { return &mask[static_cast<size_t>(y) * stride]; };
  for (int y = 0; y <= half && y < h; ++y) {
    for (size_t x = 0; x < stride; ++x) sum[x] += row(y)[x];
  }
  for (int y = 0; y < h; ++y) {
    float* o = &out[static_cast<size_t>(y) * stride];
    for (size_t x = 0; x < stride; ++x) o[x] = sum[x] * inv;
    if (y - half >= 0) {
      const float* leaving = row(y - half);
      for (size_t x = 0; x < stride; ++x) sum[x] -= leaving[x];
    }
    if (y + half + 1 < h) {
      const float* entering = row(y + half + 1);
      for (size_t x = 0; x < stride; ++x) sum[x] += entering[x];
    }
  }
  mask.swap(out);
}

void Blur(std::vector<float>& mask, int w, int h, int half) {
  for (int pass = 0; pass < 3; ++pass) {
    BlurRows(mask, w, h, half);
    BlurColumns(mask, w, h, half);
  }
}

// Visits every pixel of the span that the shape covers, with its coverage.
// Distances change by at most one pixel per pixel, so a block whose centre
// lies far enough outside (or inside) is skipped (or filled) whole; only
// blocks that the edge crosses are sampled pixel by pixel.
template <class Visit>
void ForCoverage(const Shape& shape, int x0, int y0, int x1, int y1, Visit& visit) {
  int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  if (w * h > 16) {
    Point centre{static_cast<float>(x0 + x1) / 2, static_cast<float>(y0 + y1) / 2};
    float reach = 0.5f * std::sqrt(static_cast<float>((w - 1) * (w - 1) + (h - 1) * (h - 1)));
    float d = shape.Distance(centre);
    if (d - reach >= 0.5f) return;
    if (d + reach <= -0.5f) {
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) visit(x, y, 1.0f);
      }
      return;
    }
    int mx = w > 2 ? x0 + w / 2 : x1, my = h > 2 ? y0 + h / 2 : y1;
    ForCoverage(shape, x0, y0, mx, my, visit);
    ForCoverage(shape, mx, y0, x1, my, visit);
    ForCoverage(shape, x0, my, mx, y1, visit);
    ForCoverage(shape, mx, my, x1, y1, visit);
    return;
  }
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float coverage =
          std::clamp(0.5f - shape.Distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}), 0.0f, 1.0f);
      if (coverage > 0) visit(x, y, coverage);
    }
  }
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Clear pixels next to drawn ones take their neighbours' colour (alpha stays
// 0), so a texture sampled with bilinear filtering gets no dark fringe.
void BleedColour(Image& image, int passes) {
  const int w = image.width, h = image.height;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<uint8_t> known(count), near(count);
  for (size_t i = 0; i < count; ++i) known[i] = image.pixels[i * 4 + 3] > 0;
  for (int pass = 0; pass < passes; ++pass) {
    // Clear pixels with a known neighbour: a 3 x 3 dilation, rows then columns.
    for (int y = 0; y < h; ++y) {
      const uint8_t* k = &known[static_cast<size_t>(y * w)];
      uint8_t* n = &near[static_cast<size_t>(y * w)];
      for (int x = 0; x < w; ++x) n[x] = k[x] | (x > 0 ? k[x - 1] : 0) | (x + 1 < w ? k[x + 1] : 0);
    }
    std::vector<uint8_t> grown = near;
    for (int y = 0; y < h; ++y) {
      uint8_t* g = &grown[static_cast<size_t>(y * w)];
      if (y > 0) {
        const uint8_t* up = &near[static_cast<size_t>((y - 1) * w)];
        for (int x = 0; x < w; ++x) g[x] |= up[x];
      }
      if (y + 1 < h) {
        const uint8_t* down = &near[static_cast<size_t>((y + 1) * w)];
        for (int x = 0; x < w; ++x) g[x] |= down[x];
      }
    }
    std::vector<uint8_t> next = known;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        size_t i = static_cast<size_t>(y * w + x);
        if (known[i] || !grown[i]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny) {
          for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
            if (!known[static_cast<size_t>(ny * w + nx)]) continue;
            const uint8_t* p = image.At(nx, ny);
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++n;
          }
        }
        uint8_t* p = image.At(x, y);
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        next[i] = 1;
      }
    }
    known.swap(next);
  }
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0.0f) {}

Canvas::Span Canvas::Clip(const Box& box) const {
  // One pixel of slack: coverage reaches half a pixel past the edge.
  Box b = box.Grown(1);
  Span s{static_cast<int>(std::floor(b.x0)), static_cast<int>(std::floor(b.y0)), static_cast<int>(std::ceil(b.x1)),
         static_cast<int>(std::ceil(b.y1))};
  s.x0 = std::clamp(s.x0, 0, width_);
  s.x1 = std::clamp(s.x1, 0, width_);
  s.y0 = std::clamp(s.y0, 0, height_);
  s.y1 = std::clamp(s.y1, 0, height_);
  return s;
}

namespace {

template <Blend B>
inline void Put(float* d, float coverage, Rgba color) {
  float a = std::min(color.a * coverage, 1.0f);
  float r = color.r * a, g = color.g * a, b = color.b * a;
  if constexpr (B == Blend::Over) {
    d[0] = r + d[0] * (1 - a);
    d[1] = g + d[1] * (1 - a);
    d[2] = b + d[2] * (1 - a);
    d[3] = a + d[3] * (1 - a);
  } else if constexpr (B == Blend::Add) {
    d[0] = std::min(1.0f, d[0] + r);
    d[1] = std::min(1.0f, d[1] + g);
    d[2] = std::min(1.0f, d[2] + b);
    d[3] = std::min(1.0f, d[3] + a);
  } else if constexpr (B == Blend::Atop) {
    d[0] = r * d[3] + d[0] * (1 - a);
    d[1] = g * d[3] + d[1] * (1 - a);
    d[2] = b * d[3] + d[2] * (1 - a);
  } else {
    for (int i = 0; i < 4; ++i) d[i] *= (1 - a);
  }
}

// Calls `body` with the blend mode as a compile-time constant, so the pixel
// loops carry no switch.
template <class Body>
void WithBlend(Blend blend, Body&& body) {
  switch (blend) {
    case Blend::Over:
      body(std::integral_constant<Blend, Blend::Over>{});
      break;
    case Blend::Add:
      body(std::integral_constant<Blend, Blend::Add>{});
      break;
    case Blend::Atop:
      body(std::integral_constant<Blend, Blend::Atop>{});
      break;
    case Blend::Erase:
      body(std::integral_constant<Blend, Blend::Erase>{});
      break;
  }
}

}  // namespace

float* Canvas::PixelAt(int x, int y) {
  return &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
}

void Canvas::Fill(const Shape& shape, const Paint& paint, Blend blend) {
  Span s = Clip(shape.box());
  WithBlend(blend, [&](auto mode) {
    if (paint.solid()) {
      Rgba color = paint.At({0, 0});
      auto visit = [&](int x, int y, float coverage) { Put<mode()>(PixelAt(x, y), coverage, color); };
      ForCoverage(shape, s.x0, s.y0, s.x1, s.y1, visit);
    } else {
      auto visit = [&](int x, int y, float coverage) {
        Point centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        Put<mode()>(PixelAt(x, y), coverage, paint.At(centre));
      };
      ForCoverage(shape, s.x0, s.y0, s.x1, s.y1, visit);
    }
  });
}

void Canvas::Stroke(const Shape& shape, float width, const Paint& paint, Blend blend) {
  Fill(shape.Outline(width), paint, blend);
}

void Canvas::Glow(const Shape& shape, float radius, Rgba color, float strength, Blend blend) {
  int half = std::max(1, static_cast<int>(std::lround(radius - 0.5f)));
  // Wide halos are blurred at half resolution: they are soft anyway, and it
  // makes them four times cheaper.
  const int step = half >= 3 ? 2 : 1;
  Span s = Clip(shape.box().Grown(static_cast<float>(3 * half + 2 + step)));
  int w = s.x1 - s.x0, h = s.y1 - s.y0;
  if (w <= 0 || h <= 0) return;
  int lw = (w + step - 1) / step, lh = (h + step - 1) / step;
  // The mask is taken over the grown box, so shape parts just off the
  // canvas still shine onto it.
  std::vector<float> mask(static_cast<size_t>(lw) * static_cast<size_t>(lh), 0.0f);
  const float share = 1.0f / static_cast<float>(step * step);
  auto visit = [&](int x, int y, float coverage) {
    mask[static_cast<size_t>((y - s.y0) / step) * static_cast<size_t>(lw) + static_cast<size_t>((x - s.x0) / step)] +=
        coverage * share;
  };
  ForCoverage(shape, s.x0, s.y0, s.x1, s.y1, visit);
  Blur(mask, lw, lh, step == 1 ? half : std::max(1, (half + 1) / 2));
  // A zero border (the halo has faded out there) spares the samples any
  // clamping; `peak` lets whole stretches of nothing be skipped cheaply.
  const int pw = lw + 2, ph = lh + 2;
  std::vector<float> padded(static_cast<size_t>(pw) * static_cast<size_t>(ph), 0.0f);
  for (int y = 0; y < lh; ++y) {
    std::copy_n(&mask[static_cast<size_t>(y) * static_cast<size_t>(lw)], lw,
                &padded[static_cast<size_t>(y + 1) * static_cast<size_t>(pw) + 1]);
  }
  auto low = [&](int cx, int cy) {
    return padded[static_cast<size_t>(cy) * static_cast<size_t>(pw) + static_cast<size_t>(cx)];
  };
  std::vector<float> peak(static_cast<size_t>(pw - 1) * static_cast<size_t>(ph - 1));
  for (int y = 0; y + 1 < ph; ++y) {
    for (int x = 0; x + 1 < pw; ++x) {
      peak[static_cast<size_t>(y) * static_cast<size_t>(pw - 1) + static_cast<size_t>(x)] =
          std::max({low(x, y), low(x + 1, y), low(x, y + 1), low(x + 1, y + 1)});
    }
  }
  const float floor = 0.0005f / std::max(strength, 1e-6f);
  WithBlend(blend, [&](auto mode) {
    for (int y = 0; y < h; ++y) {
      float* row = PixelAt(s.x0, s.y0 + y);
      // At half resolution pixel x sits a quarter of a low pixel past the one
      // at (x - 1) / 2, so the bilinear weights are fixed: 0.75 / 0.25.
      const int iv = step == 1 ? y + 1 : ((y - 1) >> 1) + 1;
      const float fv = (y & 1) ? 0.25f : 0.75f;
      const float* peakRow = &peak[static_cast<size_t>(iv) * static_cast<size_t>(pw - 1)];
      for (int x = 0; x < w; ++x) {
        float m;
        if (step == 1) {
          m = low(x + 1, iv);
        } else {
          const int iu = ((x - 1) >> 1) + 1;
          if (peakRow[iu] <= floor) continue;
          const float fu = (x & 1) ? 0.25f : 0.75f;
          float top = low(iu, iv) + (low(iu + 1, iv) - low(iu, iv)) * fu;
          float bottom = low(iu, iv + 1) + (low(iu + 1, iv + 1) - low(iu, iv + 1)) * fu;
          m = top + (bottom - top) * fv;
        }
        m *= strength;
        if (m > 0.0005f) Put<mode()>(row + x * 4, std::min(m, 1.0f), color);
      }
    }
  });
}

Image Canvas::ToImage() const {
  Image image(width_, height_);
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    float a = std::min(pixels_[i + 3], 1.0f);
    uint8_t alpha = ToByte(a);
    if (alpha == 0) continue;
    float unpremultiply = 1.0f / a;
    for (size_t c = 0; c < 3; ++c) image.pixels[i + c] = ToByte(pixels_[i + c] * unpremultiply);
    image.pixels[i + 3] = alpha;
  }
  BleedColour(image, 1);
  return image;
}

}  // namespace zaz::content
