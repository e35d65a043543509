#pragma once
// The desktop build keeps its SDL front end in a module (zaz-window.so) that
// is loaded only when a window opens or a screenshot is taken, so that the
// headless runs, the bot and the save tool never load SDL.

#include "app/Headless.h"
#include "app/Window.h"

namespace zaz {

/// Loads the module and plays in a window; says why and returns 1 if it cannot.
int RunWindowFromModule(const WindowArgs& args);
/// Screenshots through the module, loaded on the first one taken.
ScreenshotFunction ScreenshotFromModule();

}  // namespace zaz
