#pragma once
// Sine, cosine and their inverses of our own, for everything that decides a
// game: the C libraries round them differently (glibc and a browser build's
// are not the same), and a replay must play to the same bits on both. Only
// additions, multiplications, divisions and square roots, which every IEEE
// platform rounds alike; results within an ulp of the libraries'.

namespace zaz::pmath {

float Sin(float radians);
float Cos(float radians);
/// x in [-1, 1] (clamped).
float Asin(float x);
float Atan2(float y, float x);

double Sin(double radians);
double Cos(double radians);
double Atan(double x);

}  // namespace zaz::pmath
