// zaz: the window build, `zaz headless ...` for scripted runs, `zaz replay
// FILE` for a recorded game and `zaz save ...` for the save file.
#include <iostream>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "app/ReplayRun.h"
#include "app/SaveTool.h"
#include "app/Version.h"
#include "app/Window.h"
#include "app/WindowModule.h"
#include "bot/BotCommand.h"

#if defined(__ANDROID__)
// SDL renames main to SDL_main, which its Java activity calls.
#include <SDL_main.h>
#endif

namespace {

#if defined(ZAZ_WINDOW_MODULE)
int WindowGame(const std::vector<std::string>& args) { return zaz::RunWindowFromModule(args); }
zaz::ScreenshotFunction Screenshots() { return zaz::ScreenshotFromModule(); }
#else
int WindowGame(const std::vector<std::string>& args) { return zaz::RunWindowGame(args); }
zaz::ScreenshotFunction Screenshots() { return zaz::OffscreenScreenshotFunction(); }
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "zaz " << zaz::kVersion << " (" << zaz::kCommit << ")\n";
    return 0;
  }
  if (!args.empty() && args[0] == "headless")
    return zaz::RunHeadless({args.begin() + 1, args.end()}, std::cout, std::cerr, Screenshots());
  if (!args.empty() && args[0] == "replay") {
    // On screen unless asked for a verdict alone; a bad command line is the
    // replay command's to explain.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const bool onScreen = rest.size() == 1 && !rest[0].empty() && rest[0][0] != '-';
    if (onScreen) return WindowGame({"--replay", rest[0]});
    return zaz::RunReplayCommand(rest, std::cout, std::cerr);
  }
  if (!args.empty() && args[0] == "bot") return zaz::bot::RunBot({args.begin() + 1, args.end()}, std::cout, std::cerr);
  if (!args.empty() && args[0] == "save") return zaz::RunSaveTool({args.begin() + 1, args.end()}, std::cout, std::cerr);
  return WindowGame(args);
}
