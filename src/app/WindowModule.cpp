#include "app/WindowModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/Version.h"
#include "app/Window.h"

namespace zaz {

namespace {

struct WindowModule {
  using Build = const char* (*)();
  using Run = int (*)(const WindowArgs*);
  using Shot = bool (*)(Scene*, int, int, const char*);
  Run run = nullptr;
  Shot shot = nullptr;
  std::string error;  // why it could not be loaded, when it could not
};

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

// Beside the program in a build tree; in the library folder once installed.
WindowModule LoadModule() {
  WindowModule module;
  const std::filesystem::path folder = ProgramFolder();
  const std::filesystem::path candidates[] = {folder / "zaz-window.so", folder / ZAZ_MODULE_FROM_BIN / "zaz-window.so"};
  void* handle = nullptr;
  std::string tried;
  for (const auto& path : candidates) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      tried += (tried.empty() ? "" : ", ") + path.lexically_normal().string();
      continue;
    }
    // Every symbol bound now: a module that does not fit says so here, not mid-game.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      module.error = std::string("the window module could not be loaded: ") + dlerror();
      return module;
    }
    break;
  }
  if (!handle) {
    module.error = "the window module is missing (looked for " + tried + ")";
    return module;
  }
  const auto build = reinterpret_cast<WindowModule::Build>(dlsym(handle, "zaz_window_build"));
  module.run = reinterpret_cast<WindowModule::Run>(dlsym(handle, "zaz_window_run"));
  module.shot = reinterpret_cast<WindowModule::Shot>(dlsym(handle, "zaz_window_screenshot"));
  if (!build || !module.run || !module.shot) {
    module = {};
    module.error = "the window module lacks its entry points";
  } else if (std::strcmp(build(), kCommit) != 0) {
    module = {};
    module.error =
        std::string("the window module comes from another build (") + build() + ", this program is " + kCommit + ")";
  }
  // The module stays loaded until exit: the game's objects may hold its code.
  return module;
}

const WindowModule& Module() {
  static const WindowModule module = LoadModule();
  return module;
}

}  // namespace

int RunWindowFromModule(const WindowArgs& args) {
  const WindowModule& module = Module();
  if (!module.run) {
    std::cerr << "zaz: " << module.error << "\n";
    return 1;
  }
  return module.run(&args);
}

ScreenshotFunction ScreenshotFromModule() {
  return [](Scene& scene, int w, int h, const std::string& path) {
    const WindowModule& module = Module();
    if (!module.shot) {
      std::cerr << "zaz: " << module.error << "\n";
      return false;
    }
    return module.shot(&scene, w, h, path.c_str());
  };
}

}  // namespace zaz
