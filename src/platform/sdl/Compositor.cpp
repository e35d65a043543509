/*
 * Draws in software into rows of 32-bit pixels with alpha in the top byte: solid fills, picture
 * copies, colour-shaded triangles and pictures mapped onto a parallelogram. The drawing calls at
 * the end clip to the frame and pick a template variant by blend mode and tint; the row and pixel
 * helpers above them check no bounds and rely on that clipping. Picture pixels and fill colours
 * are blended premultiplied, while triangle colours stay straight until each pixel is shaded.
 * Picture and triangle rows go to AVX2 when the processor has it, otherwise to SSE2 groups of four
 * with a scalar loop for what is left. Nothing is kept between calls except the cached processor
 * check.
 */
#include "platform/sdl/Compositor.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
// Left undefined on other targets, where #if reads it as 0 and the scalar loops do all the work.
#define ZAZ_COMPOSITOR_SSE2 1
#endif
// Eight pixels at a time where the processor has AVX2, chosen at run time.
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// Needs GCC or Clang, since the target attribute and the processor check used below are their
// extensions.
#define ZAZ_COMPOSITOR_AVX2 1
#endif
// Helpers the AVX2 loops call must be compiled into them: plain SSE code
// run between 256-bit instructions pays a state switch each time.
#if defined(__GNUC__)
#define ZAZ_INLINE inline __attribute__((always_inline))
#else
// Plain inline is enough here: without __GNUC__ the AVX2 loops are not built either.
#define ZAZ_INLINE inline
#endif

namespace zaz::sdl {

namespace {

// Divides by 255 with rounding and no division, for products of two bytes. 255 * 128 = 32640
// becomes 32768 after the 128 is added, and (32768 + 128) >> 8 gives 128. The largest product,
// 65025, reaches 65407 at its peak, so the same steps also fit the 16-bit lanes of the vector
// versions.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// What a tint does to a premultiplied pixel: each channel times a factor
// out of 255 (colour channels take the tint alpha too).
struct Factors {
  // Each is 0 to 255, and no colour factor exceeds a, so a tinted pixel stays premultiplied.
  uint32_t b, g, r, a;
  // Set for opaque white, where every factor is 255 and tinting would give back the same pixel;
  // callers use it to skip that work.
  bool identity;
};

// The tint is straight colour, so its channels are multiplied by its alpha here: red 255 with
// alpha 128 gives a red factor of 128.
Factors TintFactors(SDL_Color t) {
  return {Div255(uint32_t{t.b} * t.a), Div255(uint32_t{t.g} * t.a), Div255(uint32_t{t.r} * t.a), t.a,
          t.r == 255 && t.g == 255 && t.b == 255 && t.a == 255};
}

// Each channel is rounded separately. Rounding never reverses an order, so a colour channel that
// was at or below alpha is still so afterwards, which OverPixel depends on.
inline uint32_t Tinted(uint32_t p, const Factors& f) {
  return Div255((p >> 24) * f.a) << 24 | Div255(((p >> 16) & 0xFF) * f.r) << 16 | Div255(((p >> 8) & 0xFF) * f.g) << 8 |
         Div255((p & 0xFF) * f.b);
}

// Two channels at a time (red and blue, alpha and green), each in 16 bits.
// A premultiplied source never has a channel above its alpha, so the sums
// stay within their byte.
inline uint32_t OverPixel(uint32_t s, uint32_t d) {
  // The share of the destination that shows through. With source alpha 128 it is 127, so a
  // destination channel of 200 contributes 100, added to a source channel that is already scaled
  // by its alpha.
  const uint32_t inv = 255 - (s >> 24);
  if (inv == 0) return s;
  auto pair = [inv](uint32_t two) {
    // Adds the rounding 128 to both halves at once. Each half is at most 65025 + 128, below 65536,
    // so the lower channel never carries into the upper one.
    const uint32_t t = two * inv + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  };
  // Alpha and green are shifted down to fit the pair layout and shifted back up afterwards.
  return s + (pair(d & 0x00FF00FFu) | pair((d >> 8) & 0x00FF00FFu) << 8);
}

// Sums saturate per channel, so 200 + 100 gives 255 instead of spilling into the next channel. The
// destination keeps its alpha; the source alpha is ignored.
inline uint32_t AddPixel(uint32_t s, uint32_t d) {
  auto ch = [&](int shift) { return std::min<uint32_t>(255, ((s >> shift) & 0xFF) + ((d >> shift) & 0xFF)) << shift; };
  return (d & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

#if ZAZ_COMPOSITOR_SSE2
// Div255 on eight unsigned 16-bit lanes. The shifts must be logical: values above 32767 would
// count as negative in an arithmetic shift.
inline __m128i Div255x8(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
inline __m128i AlphaOf(__m128i wide) {  // each pixel's alpha in all four of its lanes
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF);
}
// The intrinsic takes its highest lane first, so the lowest lane gets blue. That matches a pixel
// widened from memory: blue, green, red, alpha.
inline __m128i Factors8(const Factors& f) {
  const auto s = [](uint32_t v) { return static_cast<short>(v); };
  return _mm_set_epi16(s(f.a), s(f.r), s(f.g), s(f.b), s(f.a), s(f.r), s(f.g), s(f.b));
}
#endif

#if ZAZ_COMPOSITOR_AVX2
// Div255x8 on sixteen lanes; the same 16-bit limit applies.
__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i x) {
  x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}
// The shuffles work within each 128-bit half. Both pixels of a half lie wholly inside it, so each
// gets its own alpha.
__attribute__((target("avx2"))) inline __m256i AlphaOf16(__m256i wide) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wide, 0xFF), 0xFF);
}

// The same as BlitRow below, eight pixels at a time (the last group masked).
template <bool kTint, Blend kBlend>
__attribute__((target("avx2"))) void BlitRowAvx2(const uint32_t* s, uint32_t* d, int n, const Factors& f) {
  const __m256i zero = _mm256_setzero_si256();
  // Used both to pick out the alpha bytes and, through andnot, to clear them.
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i full = _mm256_set1_epi16(255);
  const auto fb = static_cast<short>(f.b), fg = static_cast<short>(f.g), fr = static_cast<short>(f.r),
             fa = static_cast<short>(f.a);
  const __m256i factors = _mm256_set_epi16(fa, fr, fg, fb, fa, fr, fg, fb, fa, fr, fg, fb, fa, fr, fg, fb);
  const __m256i lanes = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  for (int i = 0; i < n; i += 8) {
    const bool whole = i + 8 <= n;
    // Lane numbers below the count of remaining pixels are switched on. With n = 13 the second
    // group starts at 8, five pixels remain, and lanes 0 to 4 are set. The masked load and store
    // then leave memory past the row untouched.
    const __m256i mask = whole ? _mm256_set1_epi32(-1) : _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
    auto* sp8 = reinterpret_cast<const __m256i*>(s + i);
    auto* dp8 = reinterpret_cast<__m256i*>(d + i);
    const __m256i sp =
        whole ? _mm256_loadu_si256(sp8) : _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask);
    // Skips a group that changes nothing. Over looks only at the alpha bytes, while Add needs the
    // whole pixels to be zero, as colour without alpha still adds light.
    if (kBlend == Blend::Over ? _mm256_testz_si256(sp, alpha) : _mm256_testz_si256(sp, sp)) continue;
    __m256i out;
    // True when every pixel in use has alpha 255. In a partial group the spare lanes were loaded
    // as zero and the masked alpha is zero there too, so they compare equal and don't spoil the
    // test. A tint rules the shortcut out, as it may lower the alpha.
    if (kBlend == Blend::Over && !kTint &&
        _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(sp, alpha), _mm256_and_si256(alpha, mask))) == -1) {
      out = sp;  // opaque: covers
    } else {
      // Widens bytes to 16 bits for the products. Unpacking and the later packing both work within
      // 128-bit halves, so the pixels return to their original order.
      __m256i lo = _mm256_unpacklo_epi8(sp, zero), hi = _mm256_unpackhi_epi8(sp, zero);
      if (kTint) {
        lo = Div255x16(_mm256_mullo_epi16(lo, factors));
        hi = Div255x16(_mm256_mullo_epi16(hi, factors));
      }
      const __m256i dp =
          whole ? _mm256_loadu_si256(dp8) : _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
      if (kBlend == Blend::Over) {
        // The alpha is taken from lo after tinting, so a faded picture lets more of the frame
        // through.
        const __m256i dlo =
            Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dp, zero), _mm256_sub_epi16(full, AlphaOf16(lo))));
        const __m256i dhi =
            Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dp, zero), _mm256_sub_epi16(full, AlphaOf16(hi))));
        out = _mm256_packus_epi16(_mm256_add_epi16(lo, dlo), _mm256_add_epi16(hi, dhi));
      } else {
        // With the source alpha cleared, the saturating byte add leaves the destination alpha as
        // it was.
        out = _mm256_adds_epu8(dp, _mm256_andnot_si256(alpha, _mm256_packus_epi16(lo, hi)));
      }
    }
    if (whole) {
      _mm256_storeu_si256(dp8, out);
    } else {
      _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, out);
    }
  }
}

// The static is initialised once, on the first call, so later calls per row or triangle only read
// the stored answer.
bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif

// One row of a picture onto one row of the frame.
template <bool kTint, Blend kBlend>
void BlitRow(const uint32_t* s, uint32_t* d, int n, const Factors& f) {
  // Shared by the SSE2 and scalar loops below: the second goes on where the first stopped.
  int i = 0;
#if ZAZ_COMPOSITOR_AVX2
  // The AVX2 version masks its last group and so finishes the whole row; nothing is left for the
  // loops below.
  if (HasAvx2()) {
    BlitRowAvx2<kTint, kBlend>(s, d, n, f);
    return;
  }
#endif
#if ZAZ_COMPOSITOR_SSE2
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i factors = Factors8(f);
  // Only whole groups of four are taken here. With n = 11 this covers 0 to 7 and the scalar loop
  // does 8 to 10.
  for (; i + 4 <= n; i += 4) {
    const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i a = _mm_and_si128(sp, alpha);
    // Nothing to add: clear pixels (light added with no alpha still counts).
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(kBlend == Blend::Over ? a : sp, zero)) == 0xFFFF) continue;
    if (kBlend == Blend::Over && !kTint && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sp);  // opaque: covers
      continue;
    }
    __m128i lo = _mm_unpacklo_epi8(sp, zero), hi = _mm_unpackhi_epi8(sp, zero);
    if (kTint) {
      lo = Div255x8(_mm_mullo_epi16(lo, factors));
      hi = Div255x8(_mm_mullo_epi16(hi, factors));
    }
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i out;
    if (kBlend == Blend::Over) {
      // Source plus destination times 255 minus source alpha, as in OverPixel, on two pixels per
      // half. The alpha lanes go through the same sum.
      const __m128i dlo = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(dp, zero), _mm_sub_epi16(full, AlphaOf(lo))));
      const __m128i dhi = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(dp, zero), _mm_sub_epi16(full, AlphaOf(hi))));
      out = _mm_packus_epi16(_mm_add_epi16(lo, dlo), _mm_add_epi16(hi, dhi));
    } else {
      const __m128i colour = _mm_andnot_si128(alpha, _mm_packus_epi16(lo, hi));
      out = _mm_adds_epu8(dp, colour);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
#endif
  for (; i < n; ++i) {
    uint32_t p = s[i];
    // The same test as for a group, on one pixel. It runs before tinting, since a zero pixel stays
    // zero under any tint.
    if (kBlend == Blend::Over ? (p >> 24) == 0 : p == 0) continue;
    if (kTint) p = Tinted(p, f);
    d[i] = kBlend == Blend::Over ? OverPixel(p, d[i]) : AddPixel(p, d[i]);
  }
}

// Stores c as given, without blending, so it suits only colours that replace what is there. A run
// of 23 pixels is done as 16, then 4, then 3 single ones.
void FillSolid(uint32_t* d, int n, uint32_t c) {
  int i = 0;
#if ZAZ_COMPOSITOR_SSE2
  const __m128i v = _mm_set1_epi32(static_cast<int>(c));
  for (; i + 16 <= n; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 12), v);
  }
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
#endif
  for (; i < n; ++i) d[i] = c;
}

// A run of one premultiplied colour.
template <Blend kBlend>
void FillRow(uint32_t* d, int n, uint32_t c) {
  int i = 0;
#if ZAZ_COMPOSITOR_SSE2
  const __m128i zero = _mm_setzero_si128();
  const __m128i cp = _mm_set1_epi32(static_cast<int>(c));
  // All four pixels of cp are the same, so the two widened ones here serve for both the low and
  // the high half of each group.
  const __m128i wide = _mm_unpacklo_epi8(cp, zero);
  // The colour is constant along the run, so the remaining share of the destination is worked out
  // once, outside the loop.
  const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), AlphaOf(wide));
  // Colour bytes only, so that Add leaves the destination alpha alone.
  const __m128i colour = _mm_andnot_si128(_mm_set1_epi32(static_cast<int>(0xFF000000u)), cp);
  for (; i + 4 <= n; i += 4) {
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i out;
    if (kBlend == Blend::Over) {
      const __m128i lo = _mm_add_epi16(wide, Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(dp, zero), inv)));
      const __m128i hi = _mm_add_epi16(wide, Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(dp, zero), inv)));
      out = _mm_packus_epi16(lo, hi);
    } else {
      out = _mm_adds_epu8(dp, colour);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
#endif
  for (; i < n; ++i) d[i] = kBlend == Blend::Over ? OverPixel(c, d[i]) : AddPixel(c, d[i]);
}

// Scales the colour channels by alpha, the form that OverPixel and FillRow expect: red 200 with
// alpha 128 is stored as 100.
uint32_t PremultipliedColor(SDL_Color c) {
  return uint32_t{c.a} << 24 | Div255(uint32_t{c.r} * c.a) << 16 | Div255(uint32_t{c.g} * c.a) << 8 |
         Div255(uint32_t{c.b} * c.a);
}

// --- triangles ---------------------------------------------------------------

constexpr int kSubBits = 8;  // edge positions in 1/256 pixel
// One pixel in subpixel units, so 1.5 pixels is 384 and a pixel centre lies at kSub / 2 = 128 past
// its edge.
constexpr int64_t kSub = int64_t{1} << kSubBits;

// C++ division cuts towards zero, which is wrong for columns left of 0: -7 / 4 gives -1 where the
// floor is -2. The correction applies only to a negative n with a remainder.
int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  int64_t q = n / d;
  if ((n % d != 0) && (n < 0)) --q;
  return q;
}

// How shaded pixels meet what is there: the opaque frame (Over, Add) or a
// transparent premultiplied layer drawn over the frame later (Layer).
enum class Shading { Over, Add, Layer };

// One side of a triangle, walked down the rows. Inside is where
// a * (px - ax) + b * (py - ay) + bias >= 0 (subpixel units, pixel centres);
// on each row that bounds the columns from one side, at floor(k / d) with k
// growing by a fixed step per row, so the walk needs no division.
class EdgeWalk {
 public:
  // Takes the side from (x0, y0) to (x1, y1) in subpixel units. The triangle must lie where the
  // expression above is positive, which FillTriangle ensures by fixing the winding. A bias of -1
  // turns >= 0 into > 0 for whole numbers, so a pixel centre exactly on a shared side is drawn by
  // one of the two triangles, not both.
  EdgeWalk(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int firstRow) {
    const int64_t a = -(y1 - y0), b = x1 - x0;
    // Top-left rule: pixels on a left or top side belong to this triangle,
    // on the others to the neighbour.
    const int64_t bias = (a > 0 || (a == 0 && b > 0)) ? 0 : -1;
    // The centre of the first row. The caller must start its walk on this same row, since the
    // object doesn't store which row it is on.
    const int64_t py = int64_t{firstRow} * kSub + kSub / 2;
    k_ = a * (kSub / 2 - x0) + b * (py - y0) + bias;  // at column 0 of the first row
    step_ = b * kSub;
    // With a > 0 the value grows to the right, so the side limits the columns from below; with a <
    // 0 it limits them from above.
    lower_ = a > 0;
    flat_ = a == 0;
    // A horizontal side bounds no column. The whole row is in or out by the sign of k_, and a
    // division by d_ would be a division by zero.
    if (flat_) return;
    // Change of the edge value from one column to the next, made positive as FloorDiv requires.
    d_ = (a > 0 ? a : -a) * kSub;
    q_ = FloorDiv(k_, d_);
    r_ = k_ - q_ * d_;
    // The step is split into quotient and remainder too, also by floor, so dr_ is never negative
    // even when the step is.
    dq_ = FloorDiv(step_, d_);
    dr_ = step_ - dq_ * d_;
  }
  // Shrinks the inclusive range lo to hi to the columns inside this side, for the current row. It
  // never widens it, so the three sides can be applied in any order.
  ZAZ_INLINE void Narrow(int64_t& lo, int64_t& hi) const {
    if (flat_) {
      // Makes the range empty. The other sides can only raise lo or lower hi, so it stays empty.
      if (k_ < 0) hi = lo - 1;
    } else if (lower_) {
      // Inside needs column * d_ + k_ >= 0, so the first column is -k_ / d_ rounded up, which
      // equals minus the floor of k_ / d_.
      lo = std::max(lo, -q_);
    } else {
      hi = std::min(hi, q_);
    }
  }
  ZAZ_INLINE void NextRow() {
    if (flat_) {
      k_ += step_;
      return;
    }
    q_ += dq_;
    r_ += dr_;
    // Both remainders are below d_, so their sum is below 2 * d_ and one correction is enough.
    // With d_ = 10, k_ = 23 and a step of -4, (q_, r_) goes from (2, 3) to (1, 9), which is 19,
    // and then to (1, 5), which is 15.
    if (r_ >= d_) {
      r_ -= d_;
      ++q_;
    }
  }

 private:
  // For a sloping side k_ is only the starting value; q_ and r_ carry the walk, with q_ * d_ + r_
  // as the current edge value and 0 <= r_ < d_. A horizontal side moves k_ itself.
  int64_t k_ = 0, step_ = 0, d_ = 1, q_ = 0, r_ = 0, dq_ = 0, dr_ = 0;
  bool lower_ = false, flat_ = false;
};

// Straight colour and alpha on a 0 to 255 scale. Also used for slopes, as the change per pixel,
// where values may be negative.
struct Shade {
  float r, g, b, a;
};

// Blends one pixel for the scalar paths. Colour 200 at alpha 127.5 over a channel of 100 gives 200
// * 0.5 + 100 * 0.5 = 150. The clamps catch interpolated values that fall slightly outside the
// range.
ZAZ_INLINE uint32_t ShadePixel(Shading mode, const Shade& c, uint32_t dp) {
  const float al = std::clamp(c.a / 255, 0.0f, 1.0f);
  auto ch = [&](float s, int shift) {
    const float dv = static_cast<float>((dp >> shift) & 0xFF);
    const float v = mode == Shading::Add ? s * al + dv : s * al + dv * (1 - al);
    return static_cast<uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)) << shift;
  };
  uint32_t alpha = dp & 0xFF000000u;
  if (mode == Shading::Over) alpha = 0xFF000000u;
  // Coverage builds up in a layer: half alpha over an empty pixel gives 127.5, stored as 128. Its
  // colours come out scaled by that alpha, which makes the layer premultiplied.
  if (mode == Shading::Layer) alpha = ch(255, 24);
  return alpha | ch(c.r, 16) | ch(c.g, 8) | ch(c.b, 0);
}

#if ZAZ_COMPOSITOR_AVX2
// The same as ShadeRow below, eight pixels at a time; returns where it stopped.
template <Shading kMode>
__attribute__((target("avx2"), always_inline)) inline int ShadeRowAvx2(uint32_t* d, int x0, int x1, int room, Shade c,
                                                                       Shade dx) {
  // Lane k starts k pixels to the right of x0, so each register holds eight neighbouring colours
  // and moves on by eight slopes per group.
  const __m256 ramp = _mm256_set_ps(7, 6, 5, 4, 3, 2, 1, 0);
  __m256 r = _mm256_add_ps(_mm256_set1_ps(c.r), _mm256_mul_ps(ramp, _mm256_set1_ps(dx.r)));
  __m256 g = _mm256_add_ps(_mm256_set1_ps(c.g), _mm256_mul_ps(ramp, _mm256_set1_ps(dx.g)));
  __m256 b = _mm256_add_ps(_mm256_set1_ps(c.b), _mm256_mul_ps(ramp, _mm256_set1_ps(dx.b)));
  __m256 a = _mm256_add_ps(_mm256_set1_ps(c.a), _mm256_mul_ps(ramp, _mm256_set1_ps(dx.a)));
  const __m256 r8 = _mm256_set1_ps(8 * dx.r), g8 = _mm256_set1_ps(8 * dx.g), b8 = _mm256_set1_ps(8 * dx.b),
               a8 = _mm256_set1_ps(8 * dx.a);
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1), top = _mm256_set1_ps(255),
               unit = _mm256_set1_ps(1.0f / 255);
  const __m256i byte = _mm256_set1_epi32(0xFF), opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i lanes = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  // A group reads and writes eight pixels even when fewer are wanted, so it may start only where x
  // + 8 <= room. With x1 = 13 and room = 20, groups start at 0 and 8; with room = 14 only the one
  // at 0 runs and pixels 8 to 12 are left to the caller.
  const int end = std::min(x1, room - 7);
  int x = x0;
  for (; x < end; x += 8) {
    uint32_t* p = d + x;
    const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256 db = _mm256_cvtepi32_ps(_mm256_and_si256(dp, byte));
    const __m256 dg = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(dp, 8), byte));
    const __m256 dr = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(dp, 16), byte));
    const __m256 al = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(a, unit), zero), one);
    __m256 orr, org, orb;
    if (kMode == Shading::Add) {
      orr = _mm256_add_ps(_mm256_mul_ps(r, al), dr);
      org = _mm256_add_ps(_mm256_mul_ps(g, al), dg);
      orb = _mm256_add_ps(_mm256_mul_ps(b, al), db);
    } else {
      const __m256 keep = _mm256_sub_ps(one, al);
      orr = _mm256_add_ps(_mm256_mul_ps(r, al), _mm256_mul_ps(dr, keep));
      org = _mm256_add_ps(_mm256_mul_ps(g, al), _mm256_mul_ps(dg, keep));
      orb = _mm256_add_ps(_mm256_mul_ps(b, al), _mm256_mul_ps(db, keep));
    }
    // Clamping comes before the conversion so each channel fits its byte once shifted into place.
    // The conversion rounds to nearest by default, so no 0.5 is added as ShadePixel does.
    const __m256i ir = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(orr, zero), top));
    const __m256i ig = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(org, zero), top));
    const __m256i ib = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(orb, zero), top));
    __m256i alphaOut;
    if (kMode == Shading::Over) {
      alphaOut = opaque;
    } else if (kMode == Shading::Add) {
      alphaOut = _mm256_and_si256(dp, opaque);
    } else {
      const __m256 da = _mm256_cvtepi32_ps(_mm256_srli_epi32(dp, 24));
      const __m256 oa = _mm256_add_ps(_mm256_mul_ps(top, al), _mm256_mul_ps(da, _mm256_sub_ps(one, al)));
      alphaOut = _mm256_slli_epi32(_mm256_cvtps_epi32(_mm256_min_ps(oa, top)), 24);
    }
    __m256i out = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(ir, 16), _mm256_slli_epi32(ig, 8)),
                                  _mm256_or_si256(ib, alphaOut));
    // Past x1 the lanes get back the pixels that were loaded, so the full-width store leaves them
    // unchanged.
    if (x + 8 > x1) out = _mm256_blendv_epi8(dp, out, _mm256_cmpgt_epi32(_mm256_set1_epi32(x1 - x), lanes));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), out);
    r = _mm256_add_ps(r, r8);
    g = _mm256_add_ps(g, g8);
    b = _mm256_add_ps(b, b8);
    a = _mm256_add_ps(a, a8);
  }
  // A partial last group moves x beyond x1; the minimum tells the caller that nothing remains.
  return std::min(x, x1);
}
#endif

// Pixels x0 .. x1 - 1 of a row whose buffer holds `room` pixels.
template <Shading kMode>
void ShadeRow(uint32_t* d, int x0, int x1, int room, Shade c, Shade dx) {
  // Left at x0 when there is no SSE2, so the scalar loop then covers the whole run.
  int x = x0;
#if ZAZ_COMPOSITOR_SSE2
  const __m128 ramp = _mm_set_ps(3, 2, 1, 0);
  __m128 r = _mm_add_ps(_mm_set1_ps(c.r), _mm_mul_ps(ramp, _mm_set1_ps(dx.r)));
  __m128 g = _mm_add_ps(_mm_set1_ps(c.g), _mm_mul_ps(ramp, _mm_set1_ps(dx.g)));
  __m128 b = _mm_add_ps(_mm_set1_ps(c.b), _mm_mul_ps(ramp, _mm_set1_ps(dx.b)));
  __m128 a = _mm_add_ps(_mm_set1_ps(c.a), _mm_mul_ps(ramp, _mm_set1_ps(dx.a)));
  const __m128 r4 = _mm_set1_ps(4 * dx.r), g4 = _mm_set1_ps(4 * dx.g), b4 = _mm_set1_ps(4 * dx.b),
               a4 = _mm_set1_ps(4 * dx.a);
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), top = _mm_set1_ps(255), unit = _mm_set1_ps(1.0f / 255);
  const __m128i byte = _mm_set1_epi32(0xFF), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i lanes = _mm_set_epi32(3, 2, 1, 0);
  // The last group may be partial: its spare lanes keep what was there, as
  // long as the row has room for a whole group.
  const int end = std::min(x1, room - 3);
  for (; x < end; x += 4) {
    uint32_t* p = d + x;
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128 db = _mm_cvtepi32_ps(_mm_and_si128(dp, byte));
    const __m128 dg = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(dp, 8), byte));
    const __m128 dr = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(dp, 16), byte));
    const __m128 al = _mm_min_ps(_mm_max_ps(_mm_mul_ps(a, unit), zero), one);
    __m128 orr, org, orb;
    if (kMode == Shading::Add) {
      orr = _mm_add_ps(_mm_mul_ps(r, al), dr);
      org = _mm_add_ps(_mm_mul_ps(g, al), dg);
      orb = _mm_add_ps(_mm_mul_ps(b, al), db);
    } else {
      const __m128 keep = _mm_sub_ps(one, al);
      orr = _mm_add_ps(_mm_mul_ps(r, al), _mm_mul_ps(dr, keep));
      org = _mm_add_ps(_mm_mul_ps(g, al), _mm_mul_ps(dg, keep));
      orb = _mm_add_ps(_mm_mul_ps(b, al), _mm_mul_ps(db, keep));
    }
    const __m128i ir = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(orr, zero), top));
    const __m128i ig = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(org, zero), top));
    const __m128i ib = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(orb, zero), top));
    __m128i alphaOut;
    if (kMode == Shading::Over) {
      alphaOut = opaque;
    } else if (kMode == Shading::Add) {
      alphaOut = _mm_and_si128(dp, opaque);
    } else {
      const __m128 da = _mm_cvtepi32_ps(_mm_srli_epi32(dp, 24));
      const __m128 oa = _mm_add_ps(_mm_mul_ps(top, al), _mm_mul_ps(da, _mm_sub_ps(one, al)));
      alphaOut = _mm_slli_epi32(_mm_cvtps_epi32(_mm_min_ps(oa, top)), 24);
    }
    __m128i out = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(ir, 16), _mm_slli_epi32(ig, 8)), _mm_or_si128(ib, alphaOut));
    if (x + 4 > x1) {
      // Lanes below x1 - x take the new colour and the rest keep the loaded one.
      const __m128i mask = _mm_cmplt_epi32(lanes, _mm_set1_epi32(x1 - x));
      out = _mm_or_si128(_mm_and_si128(mask, out), _mm_andnot_si128(mask, dp));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
    r = _mm_add_ps(r, r4);
    g = _mm_add_ps(g, g4);
    b = _mm_add_ps(b, b4);
    a = _mm_add_ps(a, a4);
  }
  // Moves the colour from x0 to where the groups stopped, for the scalar loop. After a partial
  // last group x is already past x1 and that loop doesn't run.
  const float done = static_cast<float>(x - x0);
  c = {c.r + done * dx.r, c.g + done * dx.g, c.b + done * dx.b, c.a + done * dx.a};
#else
  (void)room;
#endif
  for (; x < x1; ++x) {
    d[x] = ShadePixel(kMode, c, d[x]);
    c = {c.r + dx.r, c.g + dx.g, c.b + dx.b, c.a + dx.a};
  }
}

// The rows of one triangle: the columns each covers and the colour at the
// first of them.
template <Shading kMode>
struct TriangleRows {
  // Stateful: each call of Next moves these one row down, so a TriangleRows serves for a single
  // pass.
  EdgeWalk e[3];
  int rowFirst, rowLast;
  // Inclusive column limits, already clipped to the frame, which is why the casts to int in Next
  // lose nothing.
  int64_t colFirst, colLast;
  Shade c0, dx, dy;
  // Position of the first vertex in pixels, the point where the colour plane has the value c0.
  float px0, py0;

  // Must be called once for each row from rowFirst on, in order, because y sets only the colour
  // while the sides advance by themselves. On success lo is the first column and hi is one past
  // the last; on false the outputs are left unset.
  ZAZ_INLINE bool Next(int y, int& lo, int& hi, Shade& start) {
    int64_t l = colFirst, h = colLast;
    for (EdgeWalk& edge : e) {
      edge.Narrow(l, h);
      // Done for all three sides before the empty test, so a row without pixels still moves the
      // walk on.
      edge.NextRow();
    }
    if (l > h) return false;
    lo = static_cast<int>(l);
    hi = static_cast<int>(h) + 1;
    // Offset of the first pixel's centre from the first vertex. The colour is worked out afresh
    // for each row, so rounding errors don't build up down the triangle.
    const float cx = static_cast<float>(lo) + 0.5f - px0, cy = static_cast<float>(y) + 0.5f - py0;
    start = {c0.r + dx.r * cx + dy.r * cy, c0.g + dx.g * cx + dy.g * cy, c0.b + dx.b * cx + dy.b * cy,
             c0.a + dx.a * cx + dy.a * cy};
    return true;
  }
};

#if ZAZ_COMPOSITOR_AVX2
// All rows in one call, so the per-row work on tall thin triangles (a
// vertical beam) stays small.
template <Shading kMode>
__attribute__((target("avx2"))) void ShadeRowsAvx2(const FrameView& f, TriangleRows<kMode>& rows) {
  for (int y = rows.rowFirst; y <= rows.rowLast; ++y) {
    int lo, hi;
    Shade start;
    if (!rows.Next(y, lo, hi, start)) continue;
    uint32_t* d = f.Row(y);
    // Equals hi unless the frame's right edge left no room for a full group.
    const int x = ShadeRowAvx2<kMode>(d, lo, hi, f.width, start, rows.dx);
    for (int k = x; k < hi; ++k) {  // at the picture's right edge only
      // Steps from lo, where start applies, and not from x.
      const float n = static_cast<float>(k - lo);
      d[k] = ShadePixel(
          kMode, {start.r + n * rows.dx.r, start.g + n * rows.dx.g, start.b + n * rows.dx.b, start.a + n * rows.dx.a},
          d[k]);
    }
  }
}
#endif

// Clips one triangle to the frame, works out its sides and colour plane, and shades it row by row.
// Sides use whole-number subpixel positions so neighbours agree exactly on shared edges; colours
// use floats.
template <Shading kMode>
void FillTriangle(const FrameView& f, const SDL_Vertex& v0, const SDL_Vertex& v1In, const SDL_Vertex& v2In) {
  const SDL_Vertex* v1 = &v1In;
  const SDL_Vertex* v2 = &v2In;
  // Far-off points are pulled in (the picture is a few thousand pixels) so
  // the edge arithmetic cannot overflow.
  auto fixed = [](float p) {
    // Converts pixels to subpixel units, so 10.25 becomes 2624. The limit keeps positions within
    // 256 million units, and the products of two differences then fit well inside 64 bits.
    return static_cast<int64_t>(std::lround(std::clamp(static_cast<double>(p), -1e6, 1e6) * kSub));
  };
  int64_t x0 = fixed(v0.position.x), y0 = fixed(v0.position.y);
  int64_t x1 = fixed(v1->position.x), y1 = fixed(v1->position.y);
  int64_t x2 = fixed(v2->position.x), y2 = fixed(v2->position.y);
  int64_t area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
  // Twice the signed area in subpixel units. Zero means the points lie on one line and enclose no
  // pixel.
  if (area == 0) return;
  if (area < 0) {  // one winding for the edge tests
    // The vertex pointers are swapped along with the coordinates so that each corner keeps its own
    // colour.
    std::swap(v1, v2);
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // Colour is a plane over the triangle: its slope along x and y.
  const float px0 = v0.position.x, py0 = v0.position.y;
  const float ux = v1->position.x - px0, uy = v1->position.y - py0;
  const float wx = v2->position.x - px0, wy = v2->position.y - py0;
  const float det = ux * wy - wx * uy;
  // The slopes divide by this, and a sliver too thin for floats would give unusable colours.
  if (std::fabs(det) < 1e-12f) return;
  auto shade = [](SDL_Color c) {
    return Shade{static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(c.a)};
  };
  const Shade c0 = shade(v0.color), c1 = shade(v1->color), c2 = shade(v2->color);
  // Solves the two equations that make the plane hit the values at v1 and v2. With sides (10, 0)
  // and (0, 10) and values 0, 100, 0, det is 100, ddx is 10 per pixel and ddy is 0.
  auto slopes = [&](float s0, float s1, float s2, float& ddx, float& ddy) {
    const float du = s1 - s0, dw = s2 - s0;
    ddx = (du * wy - dw * uy) / det;
    ddy = (dw * ux - du * wx) / det;
  };
  Shade dx{}, dy{};
  slopes(c0.r, c1.r, c2.r, dx.r, dy.r);
  slopes(c0.g, c1.g, c2.g, dx.g, dy.g);
  slopes(c0.b, c1.b, c2.b, dx.b, dy.b);
  slopes(c0.a, c1.a, c2.a, dx.a, dy.a);

  const int64_t minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
  const int64_t minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
  // The bounding box is only a rough limit and may take in rows or columns without a covered
  // centre; the sides decide that later.
  const int rowFirst = static_cast<int>(std::max<int64_t>(0, FloorDiv(minY, kSub)));
  const int rowLast = static_cast<int>(std::min<int64_t>(f.height - 1, FloorDiv(maxY, kSub)));
  const int64_t colFirst = std::max<int64_t>(0, FloorDiv(minX, kSub));
  const int64_t colLast = std::min<int64_t>(f.width - 1, FloorDiv(maxX, kSub));
  if (rowFirst > rowLast || colFirst > colLast) return;
  // The sides run round the triangle in one direction, as EdgeWalk needs, and all start at
  // rowFirst, where both row loops begin.
  TriangleRows<kMode> rows{{{x1, y1, x2, y2, rowFirst}, {x2, y2, x0, y0, rowFirst}, {x0, y0, x1, y1, rowFirst}},
                           rowFirst,
                           rowLast,
                           colFirst,
                           colLast,
                           c0,
                           dx,
                           dy,
                           px0,
                           py0};
#if ZAZ_COMPOSITOR_AVX2
  if (HasAvx2()) {
    ShadeRowsAvx2(f, rows);
    return;
  }
#endif
  for (int y = rowFirst; y <= rowLast; ++y) {
    int lo, hi;
    Shade start;
    if (rows.Next(y, lo, hi, start)) ShadeRow<kMode>(f.Row(y), lo, hi, f.width, start, dx);
  }
}

// --- mapped pictures ---------------------------------------------------------

inline uint32_t Lerp(uint32_t p, uint32_t q, uint32_t t) {  // t out of 256
  const uint32_t rb = ((p & 0x00FF00FFu) * (256 - t) + (q & 0x00FF00FFu) * t) >> 8;
  const uint32_t ag = (((p >> 8) & 0x00FF00FFu) * (256 - t) + ((q >> 8) & 0x00FF00FFu) * t) >> 8;
  return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

// Reads the picture at u and v, fractions of its width and height. It needs a non-empty picture,
// as the clamps would otherwise have an upper limit of -1; MapPicture checks that first.
uint32_t Sample(const Raster& r, float u, float v, bool smooth) {
  if (!smooth) {
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(r.width)), 0, r.width - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(r.height)), 0, r.height - 1);
    return r.Row(y)[x];
  }
  // The 0.5 puts whole numbers on pixel centres. In a picture 4 wide, u = 0.5 gives 1.5, an even
  // mix of columns 1 and 2. The clamp makes the border pixels extend outwards.
  const float sx = std::clamp(u * static_cast<float>(r.width) - 0.5f, 0.0f, static_cast<float>(r.width - 1));
  const float sy = std::clamp(v * static_cast<float>(r.height) - 0.5f, 0.0f, static_cast<float>(r.height - 1));
  const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
  // On the last column or row the neighbour is the pixel itself, which avoids reading beyond the
  // picture.
  const int x1 = std::min(x0 + 1, r.width - 1), y1 = std::min(y0 + 1, r.height - 1);
  const auto tx = static_cast<uint32_t>((sx - static_cast<float>(x0)) * 256),
             ty = static_cast<uint32_t>((sy - static_cast<float>(y0)) * 256);
  const uint32_t top = Lerp(r.Row(y0)[x0], r.Row(y0)[x1], tx), bottom = Lerp(r.Row(y1)[x0], r.Row(y1)[x1], tx);
  return Lerp(top, bottom, ty);
}

}  // namespace

// Rounds each side to the nearest pixel boundary: 2.4 to 5.6 becomes 2 to 6, meaning pixels 2 to
// 5. Rectangles that share a side value round it alike, so they neither overlap nor leave a gap.
// The clamp keeps the cast within int.
PixelRect CoveredPixels(float left, float top, float right, float bottom) {
  auto edge = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e7f, 1e7f) + 0.5f)); };
  return {edge(left), edge(top), edge(right), edge(bottom)};
}

// x1 and y1 are exclusive, so a rectangle that merely touches the frame's border counts as
// outside.
bool Outside(const FrameView& f, const PixelRect& r) {
  return r.empty() || r.x1 <= 0 || r.y1 <= 0 || r.x0 >= f.width || r.y0 >= f.height;
}

void Clear(const FrameView& f, SDL_Color c) {
  // Ignores the alpha of c and makes the frame opaque, so the colour needs no premultiplying.
  const uint32_t p = 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
  for (int y = 0; y < f.height; ++y) FillSolid(f.Row(y), f.width, p);
}

void Blit(const FrameView& f, const Raster& picture, int x, int y, SDL_Color tint, Blend blend) {
  // With a tint alpha of 0 all factors are 0, so neither blend mode would change the frame.
  if (picture.empty() || tint.a == 0) return;
  const int x0 = std::max(x, 0), x1 = std::min(x + picture.width, f.width);
  const int y0 = std::max(y, 0), y1 = std::min(y + picture.height, f.height);
  if (x0 >= x1 || y0 >= y1) return;
  const Factors fac = TintFactors(tint);
  const int n = x1 - x0;
  for (int row = y0; row < y1; ++row) {
    // Skips the clipped-off part of the picture. At x = -3 with a width of 10, x0 is 0, reading
    // starts at picture column 3 and n is 7.
    const uint32_t* s = picture.Row(row - y) + (x0 - x);
    uint32_t* d = f.Row(row) + x0;
    if (blend == Blend::Over) {
      fac.identity ? BlitRow<false, Blend::Over>(s, d, n, fac) : BlitRow<true, Blend::Over>(s, d, n, fac);
    } else {
      fac.identity ? BlitRow<false, Blend::Add>(s, d, n, fac) : BlitRow<true, Blend::Add>(s, d, n, fac);
    }
  }
}

void Fill(const FrameView& f, const PixelRect& r, SDL_Color color, Blend blend) {
  if (color.a == 0) return;
  const int x0 = std::max(r.x0, 0), x1 = std::min(r.x1, f.width);
  const int y0 = std::max(r.y0, 0), y1 = std::min(r.y1, f.height);
  if (x0 >= x1 || y0 >= y1) return;
  const uint32_t c = PremultipliedColor(color);
  for (int y = y0; y < y1; ++y) {
    uint32_t* d = f.Row(y) + x0;
    // Tested before the opaque case, because an opaque colour must still be summed when adding.
    if (blend == Blend::Add) {
      FillRow<Blend::Add>(d, x1 - x0, c);
    } else if (color.a == 255) {
      // Nothing of the frame shows through at full alpha, so plain stores replace the blend.
      FillSolid(d, x1 - x0, c);
    } else {
      FillRow<Blend::Over>(d, x1 - x0, c);
    }
  }
}

void FillTriangles(const FrameView& f, const SDL_Vertex* v, int vertexCount, const int* idx, int indexCount,
                   Blend blend, bool layer) {
  // Takes indices in threes and drops an incomplete rest: 7 indices make two triangles.
  for (int i = 0; i + 2 < indexCount; i += 3) {
    const int a = idx[i], b = idx[i + 1], c = idx[i + 2];
    // A triangle with an index outside the vertex array is skipped and the others are still drawn.
    if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
    // Alpha is interpolated between the corners, so three zeros mean zero throughout.
    if (v[a].color.a == 0 && v[b].color.a == 0 && v[c].color.a == 0) continue;
    // Add wins over layer: it leaves the alpha below it alone in either target.
    if (blend == Blend::Add) {
      FillTriangle<Shading::Add>(f, v[a], v[b], v[c]);
    } else if (layer) {
      FillTriangle<Shading::Layer>(f, v[a], v[b], v[c]);
    } else {
      FillTriangle<Shading::Over>(f, v[a], v[b], v[c]);
    }
  }
}

// Draws the picture on the parallelogram with one corner at origin and sides u (along the
// picture's width) and v (along its height). It walks the screen pixels and looks each one up in
// the picture, so rotation or enlargement leaves no holes.
void MapPicture(const FrameView& f, const Raster& picture, SDL_FPoint origin, SDL_FPoint u, SDL_FPoint v,
                SDL_Color tint, Blend blend, bool smooth) {
  if (picture.empty() || tint.a == 0) return;
  const float det = u.x * v.y - u.y * v.x;
  // A parallelogram with almost no area can't be inverted, and the next step divides by det.
  if (std::fabs(det) < 1e-6f) return;
  // Picture coordinates (s along u, t along v, 0..1) of a screen point.
  const float sx = v.y / det, sy = -v.x / det, tx = -u.y / det, ty = u.x / det;
  // The four corners. Their bounding box, clipped to the frame, is what the loops visit.
  const float xs[4] = {origin.x, origin.x + u.x, origin.x + u.x + v.x, origin.x + v.x};
  const float ys[4] = {origin.y, origin.y + u.y, origin.y + u.y + v.y, origin.y + v.y};
  const int colFirst = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))));
  const int colLast = std::min(f.width - 1, static_cast<int>(std::floor(*std::max_element(xs, xs + 4))));
  const int rowFirst = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))));
  const int rowLast = std::min(f.height - 1, static_cast<int>(std::floor(*std::max_element(ys, ys + 4))));
  const Factors fac = TintFactors(tint);
  for (int y = rowFirst; y <= rowLast; ++y) {
    uint32_t* d = f.Row(y);
    const float py = static_cast<float>(y) + 0.5f - origin.y;
    for (int x = colFirst; x <= colLast; ++x) {
      const float px = static_cast<float>(x) + 0.5f - origin.x;
      // With origin (10, 20), u = (100, 0) and v = (0, 50), det is 5000 and sx is 0.01, so column
      // 59 has px = 49.5 and s = 0.495.
      const float s = px * sx + py * sy, t = px * tx + py * ty;
      // Drops the parts of the bounding box outside the parallelogram. Exactly 0 is in and exactly
      // 1 is out, so a picture that begins where this one ends takes over there.
      if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
      uint32_t p = Sample(picture, s, t, smooth);
      if ((p >> 24) == 0) continue;
      // Tinting follows sampling, so it is applied once per screen pixel and not to each of the
      // four picture pixels behind a smooth sample.
      if (!fac.identity) p = Tinted(p, fac);
      d[x] = blend == Blend::Over ? OverPixel(p, d[x]) : AddPixel(p, d[x]);
    }
  }
}

}  // namespace zaz::sdl
