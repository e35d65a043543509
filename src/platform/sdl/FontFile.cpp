#include "platform/sdl/FontFile.h"

#include <SDL.h>

#include <filesystem>

namespace zaz::sdl {

namespace {
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::string ExeDir() {
  char* base = SDL_GetBasePath();
  if (!base) return ".";
  std::string dir = base;
  SDL_free(base);
  return dir;
}
}  // namespace

std::vector<std::string> FontSearchPaths(const std::string& exeDir) {
  // Programs sit at different depths of the build (zaz at the top, tests and
  // tools below), so walk up a few levels looking for the copied asset.
  std::vector<std::string> paths;
  std::filesystem::path dir = exeDir.empty() ? std::filesystem::path(".") : std::filesystem::path(exeDir);
  for (int level = 0; level < 4; ++level) {
    paths.push_back((dir / "assets" / "font.ttf").lexically_normal().string());
    if (!dir.has_parent_path() || dir.parent_path() == dir) break;
    dir = dir.lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();  // trailing slash
    dir = dir.parent_path();
  }
  // An installed game: <prefix>/bin/zaz beside <prefix>/share/zaz/assets.
  std::filesystem::path bin = std::filesystem::path(exeDir.empty() ? "." : exeDir).lexically_normal();
  if (bin.filename().empty()) bin = bin.parent_path();
  paths.push_back((bin.parent_path() / "share" / "zaz" / "assets" / "font.ttf").lexically_normal().string());
  paths.push_back(kSystemFont);
  return paths;
}

std::string FindFontFile() {
  std::error_code ec;
  for (const std::string& p : FontSearchPaths(ExeDir()))
    if (std::filesystem::is_regular_file(p, ec)) return p;
  return "";
}

}  // namespace zaz::sdl
