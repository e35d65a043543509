#pragma once
// The headless, scripted build: the same scene with no window, stepped by a
// fixed clock and driven by a small script language, one command a line:
//
//   wait SECONDS              run the game for that long (a script's waits
//                             add up to at most --max-time seconds)
//   call Class.Operation ARGS call an operation of a scene class
//   set Class.field VALUE     set a field, for test set-up
//   press NAME                click the interface button of that name, or
//                             press a key (Up, Down, Left, Right, Escape,
//                             Start: a gamepad's), or FocusLost (the window
//                             loses the focus)
//   type FIELD TEXT           type the rest of the line into an input field
//   dump                      print one JSON line of the live state
//   heard                     print Zaz's lines and the music's steps since
//                             the last `heard` (time, kind, what, text, length)
//   # ...                     a comment
//
// The names of call, set and dump are the scene classes' own, each declared
// in its class's folder (e.g. src/game/GameManagerScript.cpp) and gathered by
// RegisterMainSceneScript; `zaz headless --list` prints them all. Tile
// operations take cell indices (x y) rather than world points.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Scene.h"
#include "scene/MainScene.h"
#include "script/Registry.h"

namespace zaz {

struct ScreenshotRequest {
  double atSeconds = 0;
  std::string path;
};

struct HeadlessOptions {
  uint64_t seed = 1;
  std::string dataDir;      ///< the files folder (saves go there); empty: no saves
  std::string boardServer;  ///< the leaderboard's server; empty: the embedded board
  std::string playerName;   ///< the sign-in's name (runs stay the same on every machine)
  std::string scriptPath;   ///< "-" or empty: standard input
  std::vector<ScreenshotRequest> screenshots;
  float step = 1.0f / 60.0f;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool echoLog = false;
  /// The most simulated time a script's waits may reach (screenshots too):
  /// a typo such as `wait 1e9` is refused instead of running for days.
  double maxSeconds = 3600;
  /// Runs on the built scene before its first frame (a replay sets the
  /// record's purse and settings there, as a save would be loaded).
  std::function<void(const MainScene&)> beforeStart;
};

/// Renders the scene to a PNG; provided by the front end when it is built.
using ScreenshotFunction = std::function<bool(Scene&, int w, int h, const std::string& path)>;

/// A game scene with its script interpreter.
class ScriptedGame {
 public:
  ScriptedGame(const HeadlessOptions& options, ScreenshotFunction screenshot = {});
  /// Runs one command line; false with `error` set when it cannot be run.
  bool RunLine(const std::string& line, std::ostream& out, std::string& error);
  /// Runs a whole script; stops at the first bad line.
  bool RunScript(std::istream& in, std::ostream& out, std::ostream& err);
  void Wait(double seconds);
  nlohmann::json Dump() const;

  Scene& scene() { return *scene_; }
  const MainScene& refs() const { return refs_; }
  const script::Registry& registry() const { return registry_; }
  double elapsed() const { return elapsed_; }
  /// The script asked for the state as JSON at least once.
  bool dumped() const { return dumped_; }

 private:
  bool Call(const std::string& target, const std::vector<std::string>& args, std::string& error);
  bool Set(const std::string& target, const std::string& value, std::string& error);
  bool Press(const std::string& name, std::string& error);
  void TakeDueScreenshots();

  struct Command;
  static const Command kCommands[];
  using Words = std::vector<std::string>;
  bool WaitCommand(const Words& words, const std::string& line, std::ostream& out, std::string& error);
  bool CallCommand(const Words& words, const std::string& line, std::ostream& out, std::string& error);
  bool SetCommand(const Words& words, const std::string& line, std::ostream& out, std::string& error);
  bool PressCommand(const Words& words, const std::string& line, std::ostream& out, std::string& error);
  bool TypeCommand(const Words& words, const std::string& line, std::ostream& out, std::string& error);
  bool DumpCommand(const Words& words, const std::string& line, std::ostream& out, std::string& error);
  bool HeardCommand(const Words& words, const std::string& line, std::ostream& out, std::string& error);
  bool LogCommand(const Words& words, const std::string& line, std::ostream& out, std::string& error);

  HeadlessOptions options_;
  ScreenshotFunction screenshot_;
  std::unique_ptr<Scene> scene_;
  MainScene refs_;
  script::Registry registry_;
  double elapsed_ = 0;
  bool dumped_ = false;
  size_t heardUpTo_ = 0;
  size_t nextShot_ = 0;
  std::string screenshotError_;  ///< the first screenshot that could not be taken
};

/// `zaz headless ...` once its command line is read (app/CommandLine.cpp):
/// checks the files it names and runs the script (app/HeadlessRun.cpp).
int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err,
                ScreenshotFunction screenshot = {});
/// The usage error of a screenshot asked for after --max-time, or "".
std::string ScreenshotPastTheLimit(const HeadlessOptions& options);
/// `zaz headless --list`: every script operation and field.
void ListScriptNames(std::ostream& out);

}  // namespace zaz
