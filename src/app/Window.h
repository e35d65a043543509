#pragma once
// The window build: the game in an SDL2 window, when the front end is built.

#include <cstdint>
#include <optional>
#include <string>

#include "app/Headless.h"

namespace zaz {

/// What the window is asked for (its command line: app/CommandLine.cpp; a
/// page or a phone has none and takes these defaults).
struct WindowArgs {
  std::optional<uint64_t> seed;  ///< none: from the clock
  std::string filesFolder;       ///< ends with a separator; empty: the system's
  std::string boardServer;       ///< empty: the settings file's, else the board kept here
  int frames = 0;                ///< stop after this many frames; 0: when closed
  double shotAt = -1;            ///< a picture of the window after this many seconds; < 0: none
  std::string shotPath;
  bool verbose = false;    ///< the game's log on standard error
  std::string replayPath;  ///< a recorded game to watch instead of playing
};

/// Opens the window and plays; without a front end, says so and returns 1.
int RunWindowGame(const WindowArgs& args);
/// Offscreen PNG rendering for `--screenshot`, or none without a front end.
ScreenshotFunction OffscreenScreenshotFunction();

}  // namespace zaz
