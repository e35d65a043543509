/*
 * Defines small structs of floats that are copied freely, with arithmetic that works component by
 * component. Nothing here is shared or allocated except the strings made by the text conversions.
 * Input is not checked in the operators, so infinities and NaN pass through them as in plain float
 * arithmetic.
 */
#pragma once
// Small value types of the engine: vectors, colours and a few float helpers.
// Equality of vectors and colours is approximate (squared difference below
// 1e-10), which is what the game's position and colour checks rely on.

#include <cmath>
#include <cstdint>
#include <string>

namespace zaz {

// It is compared with a squared distance, so values less than about 1e-5 apart are equal. Such
// equality does not carry over: of three points in a row, each 0.8e-5 from the next, the first
// equals the second and the second the third, but the first and third differ.
inline constexpr float kEqualityEpsilonSq = 1e-10f;

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor is not checked: zero gives infinities or NaN.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Enough for comparing lengths, and it saves the square root.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  // A NaN component makes this false, so such a vector is unequal even to itself.
  bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < kEqualityEpsilonSq; }
  bool operator!=(Vector2 o) const { return !(*this == o); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vector2 can be given wherever a Vector3 is taken and lands on z = 0; xy()
  // goes back and drops z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: mirrors 2D/3D conversion

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  constexpr Vector2 xy() const { return {x, y}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < kEqualityEpsilonSq; }
  bool operator!=(Vector3 o) const { return !(*this == o); }
};

// Opaque white by default. Channels are not held to 0..1 here; only ToHex clamps them, in what it
// writes.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  /// "#RRGGBB" or "#RRGGBBAA"; anything else gives white.
  static Color FromHex(const std::string& hex);
  // Writes eight digits even for an opaque colour, so alpha survives a round trip through FromHex,
  // with each channel rounded to a step of 1/255.
  std::string ToHex() const;

  bool operator==(Color o) const {
    const float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
    // Alpha counts like the other channels, so black() and clear() are unequal.
    return dr * dr + dg * dg + db * db + da * da < kEqualityEpsilonSq;
  }
  bool operator!=(Color o) const { return !(*this == o); }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Expects lo <= hi. The low bound is tested first, so Clamp(5, 10, 0) gives 10.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
/// Rounds to the nearest integer, halves to the even neighbour.
inline double RoundToEven(double v) { return std::nearbyint(v); }
/// Rounds to the nearest tenth, ties to the even tenth.
inline float RoundToTenth(float v) { return static_cast<float>(std::nearbyint(static_cast<double>(v) * 10.0) / 10.0); }
/// Truncation toward zero, as an int.
inline int Trunc(float v) { return static_cast<int>(v); }
}  // namespace Mathf

inline Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
// Alpha is blended like the rest: from clear() to white() at t = 0.25 all four channels are 0.25.
inline Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::string ToString(Vector3 v);

}  // namespace zaz
