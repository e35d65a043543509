// zaz: the window build, `zaz headless ...` for scripted runs, `zaz replay
// FILE` for a recorded game, `zaz bot ...` and `zaz save ...` for the save
// file (app/CommandLine.cpp reads them).
#include <iostream>

#include "app/Window.h"

#if defined(__ANDROID__)
// SDL renames main to SDL_main, which its Java activity calls.
#include <SDL_main.h>
#endif

#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)

// A phone or a page has no command line: the game, as it starts.
int main(int, char**) { return zaz::RunWindowGame({}); }

#else

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/WindowModule.h"

int main(int argc, char** argv) {
  zaz::Frontend frontend;
#if defined(ZAZ_WINDOW_MODULE)
  frontend.window = [](const zaz::WindowArgs& w) { return zaz::RunWindowFromModule(w); };
  frontend.screenshots = zaz::ScreenshotFromModule();
#else
  frontend.window = [](const zaz::WindowArgs& w) { return zaz::RunWindowGame(w); };
  frontend.screenshots = zaz::OffscreenScreenshotFunction();
#endif
  return zaz::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), frontend, std::cout, std::cerr);
}

#endif
