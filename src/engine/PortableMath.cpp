#include "engine/PortableMath.h"

#include <cmath>

namespace zaz::pmath {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;
// pi / 2 in three parts, each exact in a double times any small integer, so
// the reduction x - k * pi / 2 loses nothing for the angles a game meets.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050650619224932e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;

// Taylor series on [-pi/4, pi/4], Horner's order: the last term is below
// 1e-17 there.
double SinKernel(double x) {
  const double z = x * x;
  double p = 1.0 / 355687428096000.0;  // 1/17!
  p = p * z - 1.0 / 1307674368000.0;   // 1/15!
  p = p * z + 1.0 / 6227020800.0;
  p = p * z - 1.0 / 39916800.0;
  p = p * z + 1.0 / 362880.0;
  p = p * z - 1.0 / 5040.0;
  p = p * z + 1.0 / 120.0;
  p = p * z - 1.0 / 6.0;
  return x + x * z * p;
}

double CosKernel(double x) {
  const double z = x * x;
  double p = 1.0 / 20922789888000.0;  // 1/16!
  p = p * z - 1.0 / 87178291200.0;    // 1/14!
  p = p * z + 1.0 / 479001600.0;
  p = p * z - 1.0 / 3628800.0;
  p = p * z + 1.0 / 40320.0;
  p = p * z - 1.0 / 720.0;
  p = p * z + 1.0 / 24.0;
  p = p * z - 0.5;
  return 1.0 + z * p;
}

// x = k * pi/2 + r with |r| <= pi/4; the quadrant is k mod 4.
double Reduce(double x, int& quadrant) {
  const double k = std::floor(x / kHalfPi + 0.5);
  quadrant = static_cast<int>(std::fmod(k, 4.0));
  if (quadrant < 0) quadrant += 4;
  return ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
}

}  // namespace

double Sin(double x) {
  if (!std::isfinite(x)) return x - x;  // NaN, as the libraries give
  int q = 0;
  const double r = Reduce(x, q);
  switch (q) {
    case 0:
      return SinKernel(r);
    case 1:
      return CosKernel(r);
    case 2:
      return -SinKernel(r);
    default:
      return -CosKernel(r);
  }
}

double Cos(double x) {
  if (!std::isfinite(x)) return x - x;
  int q = 0;
  const double r = Reduce(x, q);
  switch (q) {
    case 0:
      return CosKernel(r);
    case 1:
      return -SinKernel(r);
    case 2:
      return -CosKernel(r);
    default:
      return SinKernel(r);
  }
}

// Two halvings of the angle (atan x = 2 atan(x / (1 + sqrt(1 + x^2)))) bring
// |x| <= 1 under tan(pi/16), where the series needs a dozen terms.
double Atan(double x) {
  if (std::isnan(x)) return x;
  if (x < 0) return -Atan(-x);
  if (x > 1) return kHalfPi - Atan(1 / x);
  double t = x;
  for (int i = 0; i < 2; ++i) t = t / (1 + std::sqrt(1 + t * t));
  const double z = t * t;
  double p = 0;
  for (int n = 12; n >= 1; --n) p = p * z + ((n % 2) ? -1.0 : 1.0) / (2 * n + 1);
  return 4 * (t + t * z * p);
}

float Sin(float x) { return static_cast<float>(Sin(static_cast<double>(x))); }
float Cos(float x) { return static_cast<float>(Cos(static_cast<double>(x))); }

float Asin(float x) {
  const double v = x < -1 ? -1.0 : (x > 1 ? 1.0 : static_cast<double>(x));
  const double c = std::sqrt((1 - v) * (1 + v));
  if (c == 0) return static_cast<float>(v < 0 ? -kHalfPi : kHalfPi);
  return static_cast<float>(Atan(v / c));
}

float Atan2(float yf, float xf) {
  const double y = yf, x = xf;
  if (std::isnan(x) || std::isnan(y)) return static_cast<float>(x + y);
  if (x == 0) {
    if (y == 0) return static_cast<float>(std::signbit(x) ? (std::signbit(y) ? -kPi : kPi) : y);
    return static_cast<float>(y > 0 ? kHalfPi : -kHalfPi);
  }
  const double a = Atan(y / x);
  if (x > 0) return static_cast<float>(a);
  return static_cast<float>(std::signbit(y) ? a - kPi : a + kPi);
}

}  // namespace zaz::pmath
