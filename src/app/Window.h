#pragma once
// The window build: the game in an SDL2 window, when the front end is built.

#include <string>
#include <vector>

#include "app/Headless.h"

namespace zaz {

/// Opens the window and plays; without a front end, says so and returns 1.
int RunWindowGame(const std::vector<std::string>& args);
/// Offscreen PNG rendering for `--screenshot`, or none without a front end.
ScreenshotFunction OffscreenScreenshotFunction();

}  // namespace zaz
