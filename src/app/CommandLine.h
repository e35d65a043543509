#pragma once
// zaz's command line: the window's options, or a command (headless, replay,
// bot, save) and its own, read in one style (app/CommandLineStyle.h).

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "app/Window.h"

namespace zaz {

/// The front end the program was built with: the window in a module on the
/// desktop, linked in elsewhere.
struct Frontend {
  std::function<int(const WindowArgs&)> window;
  ScreenshotFunction screenshots;
};

/// Reads the arguments after the program's name and runs what they ask;
/// the process's exit code.
int RunCommandLine(const std::vector<std::string>& args, const Frontend& frontend, std::ostream& out,
                   std::ostream& err);

}  // namespace zaz
