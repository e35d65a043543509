#include "app/Headless.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "commentator/ZazVoiceController.h"
#include "engine/UI.h"
#include "game/GameManager.h"
#include "scene/SceneScript.h"
#include "script/Strict.h"

namespace zaz {

using nlohmann::json;

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string Seconds(double s) {
  std::ostringstream o;
  o << s;
  return o.str();
}

}  // namespace

ScriptedGame::ScriptedGame(const HeadlessOptions& options, ScreenshotFunction screenshot)
    : options_(options), screenshot_(std::move(screenshot)) {
  scene_ = std::make_unique<Scene>(options_.seed);
  scene_->log.echo = options_.echoLog;
  MainSceneOptions so;
  so.filesFolder = options_.dataDir.empty() ? std::string() : options_.dataDir + "/";
  so.boardServer = options_.boardServer;
  so.playerName = options_.playerName;
  so.screenWidth = static_cast<float>(options_.screenWidth);
  so.screenHeight = static_cast<float>(options_.screenHeight);
  refs_ = BuildMainScene(*scene_, so);
  RegisterMainSceneScript(registry_);
  std::sort(options_.screenshots.begin(), options_.screenshots.end(),
            [](auto& a, auto& b) { return a.atSeconds < b.atSeconds; });
  scene_->Step(0);  // first update: controllers wire themselves and load the record
  TakeDueScreenshots();
}

void ScriptedGame::TakeDueScreenshots() {
  while (nextShot_ < options_.screenshots.size() && options_.screenshots[nextShot_].atSeconds <= elapsed_ + 1e-9) {
    const auto& shot = options_.screenshots[nextShot_++];
    if (!screenshot_) {
      if (screenshotError_.empty()) screenshotError_ = "this build has no renderer: no screenshot " + shot.path;
      continue;
    }
    if (!screenshot_(*scene_, options_.screenWidth, options_.screenHeight, shot.path) && screenshotError_.empty())
      screenshotError_ = "could not write the screenshot " + shot.path;
  }
}

void ScriptedGame::Wait(double seconds) {
  const double end = elapsed_ + seconds;
  while (elapsed_ + options_.step * 0.5 < end) {
    // Answers from a board server are waited for, so a run never depends on
    // the network's speed.
    if (GameManager* gm = refs_.gameManager) {
      if (gm->signInService) gm->signInService->Settle();
      if (gm->leaderboardService) gm->leaderboardService->Settle();
    }
    scene_->Step(options_.step);
    elapsed_ += options_.step;
    TakeDueScreenshots();
  }
}

bool ScriptedGame::RunScript(std::istream& in, std::ostream& out, std::ostream& err) {
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (number == 1 && line.rfind(kByteOrderMark, 0) == 0) line.erase(0, sizeof kByteOrderMark - 1);
    std::string error;
    if (!RunLine(line, out, error)) {
      err << "line " << number << ": " << error << "\n";
      return false;
    }
    if (!screenshotError_.empty()) {
      err << "line " << number << ": " << screenshotError_ << "\n";
      return false;
    }
  }
  if (in.bad()) {
    err << "the script could not be read past line " << number << "\n";
    return false;
  }
  // Screenshots asked for after the script's end still happen.
  if (nextShot_ < options_.screenshots.size()) Wait(options_.screenshots.back().atSeconds - elapsed_);
  if (!screenshotError_.empty()) {
    err << screenshotError_ << "\n";
    return false;
  }
  return true;
}

bool ScriptedGame::RunLine(const std::string& raw, std::ostream& out, std::string& error) {
  const std::string line = raw.substr(0, raw.find('#'));
  const auto w = Words(line);
  if (w.empty()) return true;
  const std::string& cmd = w[0];
  if (cmd == "wait") {
    const auto s = w.size() == 2 ? script::ParseFinite(w[1]) : std::nullopt;
    if (!s || *s < 0) return error = "wait takes one number of seconds, 0 or more (not inf or nan)", false;
    if (elapsed_ + *s > options_.maxSeconds + 1e-9)
      return error = "wait " + w[1] + " would run the script past its limit of " + Seconds(options_.maxSeconds) +
                     " simulated seconds (--max-time)",
             false;
    Wait(*s);
    return true;
  }
  if ((cmd == "dump" || cmd == "log" || cmd == "heard") && w.size() != 1)
    return error = cmd + " takes no arguments", false;
  if (cmd == "dump") {
    dumped_ = true;
    out << Dump().dump() << "\n";
    out.flush();
    return true;
  }
  if (cmd == "call") {
    if (w.size() < 2) return error = "call needs Class.Operation", false;
    return Call(w[1], {w.begin() + 2, w.end()}, error);
  }
  if (cmd == "set") {
    if (w.size() != 3) return error = "set needs Class.field VALUE", false;
    return Set(w[1], w[2], error);
  }
  if (cmd == "press") {
    if (w.size() != 2) return error = "press needs a name", false;
    return Press(w[1], error);
  }
  if (cmd == "type") {
    // The rest of the line goes in as typed, spaces and all.
    if (w.size() < 2) return error = "type needs a field name and text", false;
    const size_t at = line.find(w[1], line.find("type") + 4) + w[1].size();
    const std::string text = at < line.size() ? line.substr(at + 1) : std::string();
    SceneObject* o = scene_->Find(w[1]);
    InputField* field = o ? o->GetComponent<InputField>() : nullptr;
    if (!field) return error = "no active input field named " + w[1], false;
    field->Type(text);
    return true;
  }
  if (cmd == "heard") {
    // What a player heard since the last `heard`: Zaz's lines and the music.
    const auto& events = refs_.zaz->events;
    const size_t dropped = refs_.zaz->eventsDropped;  // counted from start-up
    char at[32];
    heardUpTo_ = std::max(heardUpTo_, dropped);
    for (; heardUpTo_ < dropped + events.size(); ++heardUpTo_) {
      const ZazVoiceController::Event& e = events[heardUpTo_ - dropped];
      std::snprintf(at, sizeof at, "%8.3f", e.time);
      out << at << "\t" << e.kind << "\t" << e.what << "\t" << e.text;
      if (e.kind == "line") {
        std::snprintf(at, sizeof at, "%.2f s", static_cast<double>(e.length));
        out << "\t" << at;
      }
      out << "\n";
    }
    return true;
  }
  if (cmd == "log") {
    for (const auto& l : scene_->log.Lines()) out << l << "\n";
    return true;
  }
  error = "unknown command: " + cmd + " (the commands: wait, call, set, press, type, dump, heard, log)";
  return false;
}

bool ScriptedGame::Press(const std::string& name, std::string& error) {
  static const std::map<std::string, Key> keys{{"Up", Key::Up},       {"Down", Key::Down},     {"Left", Key::Left},
                                               {"Right", Key::Right}, {"Escape", Key::Escape}, {"Start", Key::Pause}};
  if (name == "FocusLost") {
    InputEvent e;
    e.type = InputEvent::Type::FocusLost;
    scene_->PushInput(e);
    Wait(options_.step);
    return true;
  }
  if (auto k = keys.find(name); k != keys.end()) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.key = k->second;
    scene_->PushInput(e);
    Wait(options_.step);
    return true;
  }
  SceneObject* o = scene_->Find(name);
  Button* b = o ? o->GetComponent<Button>() : nullptr;
  if (!b) {
    std::vector<std::string> names;
    for (const auto& [key, code] : keys) names.push_back(key);
    for (SceneObject* object : scene_->Objects())
      if (object->activeInHierarchy() && object->GetComponent<Button>()) names.push_back(object->name);
    const std::vector<std::string> close = script::CloseMatches(name, names);
    error = "no active button or key named " + name;
    for (size_t i = 0; i < close.size(); ++i) error += (i ? ", " : "; close: ") + close[i];
    return false;
  }
  b->Click();
  return true;
}

bool ScriptedGame::Call(const std::string& target, const std::vector<std::string>& args, std::string& error) {
  const script::Status s = registry_.Call(*scene_, target, args);
  error = s.error;
  return s.ok();
}

bool ScriptedGame::Set(const std::string& target, const std::string& value, std::string& error) {
  const script::Status s = registry_.Set(*scene_, target, value);
  error = s.error;
  return s.ok();
}

json ScriptedGame::Dump() const {
  json d = registry_.Dump(*scene_);
  d["time"] = elapsed_;
  return d;
}

namespace {

struct Option {
  const char* name;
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
    left.resize(std::max<size_t>(left.size() + 2, 28), ' ');
    u += left + o.help + "\n";
  }
  return u;
}

const Option* FindOption(const std::string& name) {
  for (const Option& o : kOptions)
    if (name == o.name) return &o;
  return nullptr;
}

/// A folder a file can be written into: there, a folder, and writable.
std::string CannotWriteInto(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(file, ec)) return "is a folder";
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
    const auto x = v.find('x');
    const auto w = x == std::string::npos ? std::nullopt : script::ParseWhole(v.substr(0, x));
    const auto h = x == std::string::npos ? std::nullopt : script::ParseWhole(v.substr(x + 1));
    if (!w || !h || *w < 100 || *h < 100 || *w > 8192 || *h > 8192)
      return "--size takes WIDTHxHEIGHT in pixels, 100 to 8192, not \"" + v + "\"";
    o.screenWidth = static_cast<int>(*w);
    o.screenHeight = static_cast<int>(*h);
  } else if (name == "--screenshot") {
    const auto colon = v.find(':');
    const auto at = colon == std::string::npos ? std::nullopt : script::ParseFinite(v.substr(0, colon));
    if (!at || *at < 0 || colon + 1 >= v.size())
      return "--screenshot takes SECONDS:FILE.png, SECONDS a number 0 or more, not \"" + v + "\"";
    o.screenshots.push_back({*at, v.substr(colon + 1)});
  }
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
  for (size_t i = 0; i < args.size(); ++i) {
    const Option* option = FindOption(args[i]);
    if (!option) return refuse("unknown argument: " + args[i]);
    const std::string name = option->name;
    if (option->value) {
      if (i + 1 >= args.size()) return refuse(name + " needs a value: " + option->value);
      if (std::string why = TakeValue(name, args[++i], o); !why.empty()) return refuse(why);
    } else if (name == "--verbose") {
      o.echoLog = true;
    } else if (name == "--help") {
      out << Usage();
      return 0;
    } else if (name == "--list") {
      script::Registry names;
      RegisterMainSceneScript(names);
      for (const std::string& line : names.Describe()) out << line << "\n";
      return 0;
    }
  }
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
