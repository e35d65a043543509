/*
 * Converts colours to and from hex strings and formats vectors as text.
 */
#include "engine/Math.h"

#include <cstdio>

namespace zaz {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Color Color::FromHex(const std::string& hex) {
  std::string h = hex;
  if (!h.empty() && h[0] == '#') h.erase(0, 1);
  if (h.size() != 6 && h.size() != 8) return white();
  // Alpha stays 1 when only six digits are given.
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < h.size() / 2; ++i) {
    const int hi = HexDigit(h[2 * i]), lo = HexDigit(h[2 * i + 1]);
    if (hi < 0 || lo < 0) return white();
    // Two digits make one byte: "80" is 8 * 16 + 0 = 128, about 0.502.
    c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return {c[0], c[1], c[2], c[3]};
}

std::string Color::ToHex() const {
  // Clamping keeps each channel to two digits, and the 0.5 rounds to the nearest byte: 0.5 gives
  // 127.5 + 0.5 = 128.
  auto byte = [](float v) { return static_cast<int>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
  return buf;
}

std::string ToString(Vector3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
  return buf;
}

}  // namespace zaz
