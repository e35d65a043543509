#pragma once
// The portrait layout scaled to fit the drawable and centred, with bars on
// the sides or at top and bottom. Scene screen points live inside the area,
// origin at its bottom left.

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace zaz::sdl {

inline constexpr int kLayoutWidth = 1080;
inline constexpr int kLayoutHeight = 1920;

struct Letterbox {
  SDL_Rect area{0, 0, kLayoutWidth, kLayoutHeight};  ///< in drawable pixels, y down

  static Letterbox Fit(int drawableW, int drawableH, int layoutW = kLayoutWidth, int layoutH = kLayoutHeight) {
    Letterbox box;
    if (drawableW <= 0 || drawableH <= 0 || layoutW <= 0 || layoutH <= 0) {
      box.area = {0, 0, std::max(drawableW, 1), std::max(drawableH, 1)};
      return box;
    }
    const double scale = std::min(static_cast<double>(drawableW) / layoutW, static_cast<double>(drawableH) / layoutH);
    const int w = std::clamp(static_cast<int>(std::lround(layoutW * scale)), 1, drawableW);
    const int h = std::clamp(static_cast<int>(std::lround(layoutH * scale)), 1, drawableH);
    box.area = {(drawableW - w) / 2, (drawableH - h) / 2, w, h};
    return box;
  }

  /// A drawable pixel (y down) as a scene screen point (y up, inside the area).
  Vector2 ToScreen(float px, float py) const {
    return {px - static_cast<float>(area.x), static_cast<float>(area.y + area.h) - py};
  }
};

}  // namespace zaz::sdl
