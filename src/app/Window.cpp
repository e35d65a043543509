#include "app/Window.h"

#include <iostream>

namespace zaz {

#ifndef ZAZ_WITH_SDL
int RunWindowGame(const std::vector<std::string>&) {
  std::cerr << "this build has no window front end; use `zaz headless`\n";
  return 1;
}
ScreenshotFunction OffscreenScreenshotFunction() { return {}; }
#endif

}  // namespace zaz
