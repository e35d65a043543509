/*
 * Turns parsed headless options into one script run and an exit status. RunHeadless tests the
 * screenshot destinations and the script source first, so a bad path costs one error line and
 * status 1; after that ScriptedGame takes its commands from the chosen stream.
 * ScreenshotPastTheLimit and ListScriptNames need no running game: one compares times, the other
 * prints a registry filled on the spot.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Headless.h"
#include "game/GameManager.h"
#include "scene/SceneScript.h"

// `zaz headless` once its command line is read (app/CommandLine.cpp): the
// files checked before the scene is built, then the script run.

namespace zaz {

namespace {

// Default stream formatting drops trailing zeros: 90.0 gives "90" and 2.5 gives "2.5".
std::string Seconds(double s) {
  std::ostringstream o;
  o << s;
  return o.str();
}

/// A folder a file can be written into: there, a folder, and writable.
std::string CannotWriteInto(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(file, ec)) return "is a folder";
  // A bare name such as shot.png has an empty parent path, which would fail the existence test;
  // "." stands for the current folder instead.
  const fs::path parent = fs::path(file).parent_path().empty() ? fs::path(".") : fs::path(file).parent_path();
  if (!fs::exists(parent, ec)) return "its folder " + parent.string() + " does not exist";
  if (!fs::is_directory(parent, ec)) return parent.string() + " is not a folder";
  if (::access(parent.c_str(), W_OK) != 0) return "its folder " + parent.string() + " cannot be written";
  return {};
}

}  // namespace

std::string ScreenshotPastTheLimit(const HeadlessOptions& o) {
  // The first late shot is reported and an empty string means none is late. A shot exactly at the
  // limit passes: with a limit of 60, 60 is accepted and 60.5 is not.
  for (const ScreenshotRequest& shot : o.screenshots)
    if (shot.atSeconds > o.maxSeconds)
      return "--screenshot at " + Seconds(shot.atSeconds) + " s is past the limit of " + Seconds(o.maxSeconds) +
             " simulated seconds (--max-time)";
  return {};
}

void ListScriptNames(std::ostream& out) {
  script::Registry names;
  RegisterMainSceneScript(names);
  for (const std::string& line : names.Describe()) out << line << "\n";
}

int RunHeadless(const HeadlessOptions& o, std::ostream& out, std::ostream& err, ScreenshotFunction screenshot) {
  for (const ScreenshotRequest& shot : o.screenshots) {
    if (std::string why = CannotWriteInto(shot.path); !why.empty()) {
      err << "zaz headless: cannot write the screenshot " << shot.path << ": " << why << "\n";
      return 1;
    }
  }
  std::ifstream file;
  const bool fromStdin = o.scriptPath.empty() || o.scriptPath == "-";
  if (!fromStdin) {
    std::error_code ec;
    if (std::filesystem::is_directory(o.scriptPath, ec)) {
      err << "zaz headless: --script " << o.scriptPath << " is a folder, not a script\n";
      return 1;
    }
    file.open(o.scriptPath);
    // errno is read straight after the failed open, before another call can change it.
    if (!file) {
      err << "zaz headless: cannot read the script " << o.scriptPath << ": " << std::strerror(errno) << "\n";
      return 1;
    }
  }
  // The hint goes to err and only for a terminal, so piped scripts stay quiet and out keeps the
  // run's own output.
  if (fromStdin && isatty(STDIN_FILENO))
    err << "zaz headless : script lu sur l'entrée standard, une commande par ligne (fin : Ctrl-D ; --help)\n";
  ScriptedGame game(o, std::move(screenshot));
  if (!game.RunScript(fromStdin ? std::cin : file, out, err)) return 1;
  // A script that never asked for the JSON state still says where it ended.
  if (!game.dumped()) {
    const GameManager& gm = *game.refs().gameManager;
    out << "zaz headless : " << Seconds(game.elapsed()) << " s simulées, graine " << o.seed << "\n"
        << "  partie en cours : " << (gm.isGamePlaying ? "oui" : "non") << "\n"
        << "  score : " << gm.Score << "\n"
        << "  record : " << gm.GD.BestScore << "\n"
        << "  pièces : " << gm.GD.MoneyCount << "\n"
        << "(l'état complet en JSON : la commande dump dans le script)\n";
  }
  return 0;
}

}  // namespace zaz
