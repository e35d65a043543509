/*
 * Turns the words after `zaz headless` into HeadlessOptions, then plays the script through a
 * ScriptedGame. The kOptions table tells the parser which words exist and which need a value,
 * TakeValue converts and stores that value, and rules that span two options wait until all the
 * words are read. The exit code is 2 for a usage error, 1 when a file or the script fails, and 0
 * otherwise.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Headless.h"
#include "game/GameManager.h"
#include "scene/SceneScript.h"
#include "script/Strict.h"

// `zaz headless`'s command line: its options, checked before the scene is
// built, then the script run.

namespace zaz {

namespace {

std::string Seconds(double s) {
  std::ostringstream o;
  o << s;
  return o.str();
}

}  // namespace

namespace {

struct Option {
  const char* name;
  // Also decides the parsing: when set, RunHeadless takes the next word as the value, and the
  // usage prints this text as its placeholder.
  const char* value;  ///< nullptr: a flag
  const char* help;
};

// The one list the parser reads and the usage prints.
constexpr Option kOptions[] = {
    {"--seed", "N", "the random seed: a whole number from 0 to 18446744073709551615 (default 1)"},
    {"--data-dir", "DIR", "the files folder the save goes to (default: nothing is saved)"},
    {"--board-server", "URL", "the leaderboard's server, http:// or https:// (default: the embedded board)"},
    {"--player-name", "NAME", "the name the sign-in gives (default: none, so nothing is uploaded)"},
    {"--script", "FILE", "the script to run; - or none: standard input"},
    {"--screenshot", "S:FILE.png", "a picture of the screen after S simulated seconds (repeatable)"},
    {"--size", "WxH", "the screen's size in pixels, each 100 to 8192 (default 1080x1920)"},
    {"--max-time", "S", "the most simulated seconds a script may run (default 3600)"},
    {"--verbose", nullptr, "echo the game's log to standard error"},
    {"--list", nullptr, "print every script operation and field, then stop"},
    {"--help", nullptr, "print this, then stop"},
};

std::string Usage() {
  std::string u = "usage: zaz headless [OPTION]...\n";
  for (const Option& o : kOptions) {
    std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
    // Pads to column 28, or by two spaces when the left part is too long for that: "  --seed N"
    // has 10 characters and gets 18 spaces, while one of 30 would grow to 32.
    left.resize(std::max<size_t>(left.size() + 2, 28), ' ');
    u += left + o.help + "\n";
  }
  return u;
}

// Matches the whole word, so "--seed=5" is unknown; the value has to be a word of its own.
const Option* FindOption(const std::string& name) {
  for (const Option& o : kOptions)
    if (name == o.name) return &o;
  return nullptr;
}

/// A folder a file can be written into: there, a folder, and writable.
std::string CannotWriteInto(const std::string& file) {
  namespace fs = std::filesystem;
  // With an error code these checks return false instead of throwing, so a path that cannot be
  // examined still ends in a message.
  std::error_code ec;
  if (fs::is_directory(file, ec)) return "is a folder";
  // A bare name such as "shot.png" has an empty parent, which stands for the current folder.
  const fs::path parent = fs::path(file).parent_path().empty() ? fs::path(".") : fs::path(file).parent_path();
  if (!fs::exists(parent, ec)) return "its folder " + parent.string() + " does not exist";
  if (!fs::is_directory(parent, ec)) return parent.string() + " is not a folder";
  if (::access(parent.c_str(), W_OK) != 0) return "its folder " + parent.string() + " cannot be written";
  return {};
}

/// Reads one option's value; empty error when it fits.
std::string TakeValue(const std::string& name, const std::string& v, HeadlessOptions& o) {
  if (name == "--seed") {
    const auto seed = script::ParseUnsigned(v);
    if (!seed) return "--seed takes a whole number from 0 to 18446744073709551615, not \"" + v + "\"";
    o.seed = *seed;
  } else if (name == "--data-dir") {
    o.dataDir = v;
  } else if (name == "--board-server") {
    o.boardServer = v;
  } else if (name == "--player-name") {
    o.playerName = v;
  } else if (name == "--script") {
    o.scriptPath = v;
  } else if (name == "--max-time") {
    const auto s = script::ParseFinite(v);
    if (!s || *s <= 0) return "--max-time takes a number of seconds above 0, not \"" + v + "\"";
    o.maxSeconds = *s;
  } else if (name == "--size") {
    // "1080x1920" splits into "1080" and "1920". Without an x both halves are empty optionals and
    // the value is refused. The range is checked before the casts, so nothing is lost in going to
    // int.
    const auto x = v.find('x');
    const auto w = x == std::string::npos ? std::nullopt : script::ParseWhole(v.substr(0, x));
    const auto h = x == std::string::npos ? std::nullopt : script::ParseWhole(v.substr(x + 1));
    if (!w || !h || *w < 100 || *h < 100 || *w > 8192 || *h > 8192)
      return "--size takes WIDTHxHEIGHT in pixels, 100 to 8192, not \"" + v + "\"";
    o.screenWidth = static_cast<int>(*w);
    o.screenHeight = static_cast<int>(*h);
  } else if (name == "--screenshot") {
    // Only the first colon separates, so "2.5:a:b.png" is the file "a:b.png" at 2.5 s. "3:" is
    // refused for its empty name. With no colon, `at` is empty and the test stops before using
    // colon + 1.
    const auto colon = v.find(':');
    const auto at = colon == std::string::npos ? std::nullopt : script::ParseFinite(v.substr(0, colon));
    if (!at || *at < 0 || colon + 1 >= v.size())
      return "--screenshot takes SECONDS:FILE.png, SECONDS a number 0 or more, not \"" + v + "\"";
    o.screenshots.push_back({*at, v.substr(colon + 1)});
  }
  // Reached for any name without a branch above as well, so a new option with a value needs a
  // branch here besides its row in kOptions, or its value is dropped without a word.
  return {};
}

}  // namespace

int RunHeadless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                ScreenshotFunction screenshot) {
  HeadlessOptions o;
  auto refuse = [&](const std::string& why) {
    err << "zaz headless: " << why << "\n" << Usage();
    return 2;
  };
  // Words are handled in order. --help and --list stop at once, so "--help --bogus" prints the
  // usage and returns 0, while "--bogus --help" returns 2. A repeated option overwrites the
  // earlier value, except --screenshot, which adds to the list.
  for (size_t i = 0; i < args.size(); ++i) {
    const Option* option = FindOption(args[i]);
    if (!option) return refuse("unknown argument: " + args[i]);
    const std::string name = option->name;
    if (option->value) {
      if (i + 1 >= args.size()) return refuse(name + " needs a value: " + option->value);
      // The next word is the value even if it starts with a dash, which is what lets "--script -"
      // mean standard input.
      if (std::string why = TakeValue(name, args[++i], o); !why.empty()) return refuse(why);
    } else if (name == "--verbose") {
      o.echoLog = true;
    } else if (name == "--help") {
      out << Usage();
      return 0;
    } else if (name == "--list") {
      // The names need only a registry, so listing them builds no scene.
      script::Registry names;
      RegisterMainSceneScript(names);
      for (const std::string& line : names.Describe()) out << line << "\n";
      return 0;
    }
  }
  // Checked after the loop because --max-time may come later on the line than the --screenshot it
  // limits.
  for (const ScreenshotRequest& shot : o.screenshots) {
    if (shot.atSeconds > o.maxSeconds)
      return refuse("--screenshot at " + Seconds(shot.atSeconds) + " s is past the limit of " + Seconds(o.maxSeconds) +
                    " simulated seconds (--max-time)");
    if (std::string why = CannotWriteInto(shot.path); !why.empty()) {
      err << "zaz headless: cannot write the screenshot " << shot.path << ": " << why << "\n";
      return 1;
    }
  }
  std::ifstream file;
  const bool fromStdin = o.scriptPath.empty() || o.scriptPath == "-";
  if (!fromStdin) {
    std::error_code ec;
    // On some systems a folder opens without an error and fails only when read, so it is refused
    // before the open.
    if (std::filesystem::is_directory(o.scriptPath, ec)) {
      err << "zaz headless: --script " << o.scriptPath << " is a folder, not a script\n";
      return 1;
    }
    file.open(o.scriptPath);
    if (!file) {
      err << "zaz headless: cannot read the script " << o.scriptPath << ": " << std::strerror(errno) << "\n";
      return 1;
    }
  }
  // Shown only when a person is at the keyboard, and on err, so the script's own output stays
  // unmixed.
  if (fromStdin && isatty(STDIN_FILENO))
    err << "zaz headless : script lu sur l'entrée standard, une commande par ligne (fin : Ctrl-D ; --help)\n";
  ScriptedGame game(o, std::move(screenshot));
  // RunScript has already written the reason to err, so only the exit code is left to give.
  if (!game.RunScript(fromStdin ? std::cin : file, out, err)) return 1;
  // A script that never asked for the JSON state still says where it ended.
  if (!game.dumped()) {
    // Plain text for a reader; skipping it after a `dump` keeps it from following JSON lines that
    // a program may be parsing.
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
