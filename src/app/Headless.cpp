#include "app/Headless.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "commentator/ZazVoiceController.h"
#include "engine/UI.h"
#include "scene/SceneScript.h"

namespace zaz {

using nlohmann::json;

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool ParseFloat(const std::string& s, float& v) {
  try {
    size_t used = 0;
    v = std::stof(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

ScriptedGame::ScriptedGame(const HeadlessOptions& options, ScreenshotFunction screenshot)
    : options_(options), screenshot_(std::move(screenshot)) {
  scene_ = std::make_unique<Scene>(options_.seed);
  scene_->log.echo = options_.echoLog;
  MainSceneOptions so;
  so.filesFolder = options_.dataDir.empty() ? std::string() : options_.dataDir + "/";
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
      scene_->log.Write("pas de rendu dans cette version : capture ignoree " + shot.path);
      continue;
    }
    if (!screenshot_(*scene_, options_.screenWidth, options_.screenHeight, shot.path))
      scene_->log.Write("capture ratee : " + shot.path);
  }
}

void ScriptedGame::Wait(double seconds) {
  const double end = elapsed_ + seconds;
  while (elapsed_ + options_.step * 0.5 < end) {
    scene_->Step(options_.step);
    elapsed_ += options_.step;
    TakeDueScreenshots();
  }
}

bool ScriptedGame::RunScript(std::istream& in, std::ostream& out, std::ostream& err) {
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::string error;
    if (!RunLine(line, out, error)) {
      err << "line " << number << ": " << error << "\n";
      return false;
    }
  }
  // Screenshots asked for after the script's end still happen.
  if (nextShot_ < options_.screenshots.size()) Wait(options_.screenshots.back().atSeconds - elapsed_);
  return true;
}

bool ScriptedGame::RunLine(const std::string& raw, std::ostream& out, std::string& error) {
  const std::string line = raw.substr(0, raw.find('#'));
  const auto w = Words(line);
  if (w.empty()) return true;
  const std::string& cmd = w[0];
  if (cmd == "wait") {
    float s = 0;
    if (w.size() != 2 || !ParseFloat(w[1], s) || s < 0) return error = "wait needs a number of seconds", false;
    Wait(s);
    return true;
  }
  if (cmd == "dump") {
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
  error = "unknown command: " + cmd;
  return false;
}

bool ScriptedGame::Press(const std::string& name, std::string& error) {
  static const std::map<std::string, Key> keys{
      {"Up", Key::Up}, {"Down", Key::Down}, {"Left", Key::Left}, {"Right", Key::Right}, {"Escape", Key::Escape}};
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
  if (!b) return error = "no active button named " + name, false;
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

int RunHeadless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                ScreenshotFunction screenshot) {
  HeadlessOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--seed" && value(v)) {
      try {
        o.seed = std::stoull(v);
      } catch (...) {
        err << "bad --seed " << v << "\n";
        return 2;
      }
    } else if (a == "--data-dir" && value(v)) {
      o.dataDir = v;
    } else if (a == "--script" && value(v)) {
      o.scriptPath = v;
    } else if (a == "--screenshot" && value(v)) {
      const auto colon = v.find(':');
      float at = 0;
      if (colon == std::string::npos || !ParseFloat(v.substr(0, colon), at)) {
        err << "--screenshot takes SECONDS:FILE.png\n";
        return 2;
      }
      o.screenshots.push_back({at, v.substr(colon + 1)});
    } else if (a == "--size" && value(v)) {
      int w = 0, h = 0;
      if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w < 100 || h < 100 || w > 8192 || h > 8192) {
        err << "--size takes WIDTHxHEIGHT in pixels, 100 to 8192, not " << v << "\n";
        return 2;
      }
      o.screenWidth = w;
      o.screenHeight = h;
    } else if (a == "--verbose") {
      o.echoLog = true;
    } else if (a == "--list") {
      script::Registry names;
      RegisterMainSceneScript(names);
      for (const std::string& line : names.Describe()) out << line << "\n";
      return 0;
    } else {
      err << "unknown argument: " << a << "\n"
          << "usage: zaz headless [--seed N] [--data-dir DIR] [--script FILE|-] [--size WxH] [--screenshot S:FILE.png]...\n";
      return 2;
    }
  }
  ScriptedGame game(o, std::move(screenshot));
  if (o.scriptPath.empty() || o.scriptPath == "-") return game.RunScript(std::cin, out, err) ? 0 : 1;
  std::ifstream in(o.scriptPath);
  if (!in) {
    err << "cannot read script " << o.scriptPath << "\n";
    return 1;
  }
  return game.RunScript(in, out, err) ? 0 : 1;
}

}  // namespace zaz
