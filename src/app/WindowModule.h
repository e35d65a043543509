#pragma once
// The desktop build keeps its SDL front end in a module (zaz-window.so) that
// is loaded only when a window opens or a screenshot is taken, so that the
// headless runs, the bot and the save tool never load SDL.

#include <string>
#include <vector>

#include "app/Headless.h"

namespace zaz {

/// Loads the module and plays in a window; says why and returns 1 if it cannot.
int RunWindowFromModule(const std::vector<std::string>& args);
/// Screenshots through the module, loaded on the first one taken.
ScreenshotFunction ScreenshotFromModule();

}  // namespace zaz
