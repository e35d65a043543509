/*
 * Builds the main scene without a window and drives it from text commands, advancing simulated
 * time in fixed steps. RunScript feeds each line to RunLine, which strips the comment, looks the
 * first word up in kCommands and calls the matching member. `call` and `set` go through the script
 * registry, while `press` and `type` act on the scene's own controls. Wait is where simulated time
 * advances after start-up, so due screenshots are taken there. Wait returns nothing, so a
 * screenshot failure is left in screenshotError_ for RunScript to report.
 */
#include "app/Headless.h"

#include <algorithm>
#include <cstdio>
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

// Runs of blanks count as one separator, so an empty or blank line gives no words; RunLine takes
// that as nothing to do.
std::vector<std::string> SplitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// sizeof counts the terminating zero too, hence the minus 1 where the mark is erased: 3 bytes, not
// 4.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Stream formatting drops trailing zeros: 3600 prints as "3600", where std::to_string would give
// "3600.000000".
std::string Seconds(double s) {
  std::ostringstream o;
  o << s;
  return o.str();
}

}  // namespace

// The order matters: the scene must exist before BuildMainScene fills refs_, and beforeStart needs
// refs_ filled but must run ahead of the first Step. Options are held as a copy, so sorting the
// screenshots leaves the caller's list as it was.
ScriptedGame::ScriptedGame(const HeadlessOptions& options, ScreenshotFunction screenshot)
    : options_(options), screenshot_(std::move(screenshot)) {
  scene_ = std::make_unique<Scene>(options_.seed);
  scene_->log.echo = options_.echoLog;
  MainSceneOptions so;
  // An empty folder stays empty, because adding the slash would turn "no saves" into the root
  // folder.
  so.filesFolder = options_.dataDir.empty() ? std::string() : options_.dataDir + "/";
  so.boardServer = options_.boardServer;
  so.playerName = options_.playerName;
  so.screenWidth = static_cast<float>(options_.screenWidth);
  so.screenHeight = static_cast<float>(options_.screenHeight);
  refs_ = BuildMainScene(*scene_, so);
  RegisterMainSceneScript(registry_);
  if (options_.beforeStart) options_.beforeStart(refs_);
  // TakeDueScreenshots moves one index forward and stops at the first shot not yet due, and
  // RunScript reads the last entry as the latest time. Both rely on this order.
  std::sort(options_.screenshots.begin(), options_.screenshots.end(),
            [](auto& a, auto& b) { return a.atSeconds < b.atSeconds; });
  scene_->Step(0);  // first update: controllers wire themselves and load the record
  TakeDueScreenshots();
}

// Takes each shot whose time has come, several in one go if they fall in the same step. nextShot_
// moves on even when a shot fails, so none is tried twice, and the first failure is the one kept.
// The 1e-9 absorbs rounding in elapsed_, which is a sum of many small steps.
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

// Runs whole steps only, ending at the step nearest the time asked for. At 1/60 s a step and from
// time 0, a wait of 0.01 runs one step (0.0083 < 0.01) and a wait of 0.005 runs none. The half
// step also keeps rounding in the sum from adding or losing a step.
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
    // The command itself may have succeeded while a screenshot taken during its steps failed, so
    // this is checked apart from RunLine's result.
    if (!screenshotError_.empty()) {
      err << "line " << number << ": " << screenshotError_ << "\n";
      return false;
    }
  }
  // getline ends the loop both at the end of the input and on a read error; bad() tells the second
  // from the first.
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

// The script's commands, in the order the unknown-command error lists them.
// Each gets the line's words (the command first) and the line itself.
struct ScriptedGame::Command {
  const char* name;
  bool (ScriptedGame::*run)(const std::vector<std::string>& words, const std::string& line, std::ostream& out,
                            std::string& error);
  // When false, RunLine refuses extra words itself, so the command's member need not check them.
  bool takesArguments = true;
};

const ScriptedGame::Command ScriptedGame::kCommands[] = {
    {"wait", &ScriptedGame::WaitCommand},
    {"call", &ScriptedGame::CallCommand},
    {"set", &ScriptedGame::SetCommand},
    {"press", &ScriptedGame::PressCommand},
    {"type", &ScriptedGame::TypeCommand},
    {"dump", &ScriptedGame::DumpCommand, false},
    {"heard", &ScriptedGame::HeardCommand, false},
    {"log", &ScriptedGame::LogCommand, false},
};

bool ScriptedGame::RunLine(const std::string& raw, std::ostream& out, std::string& error) {
  // A # anywhere on the line starts the comment, so the text given to `type` ends there as well.
  // Without one, find returns npos and the whole line is kept.
  const std::string line = raw.substr(0, raw.find('#'));
  const auto w = SplitWords(line);
  if (w.empty()) return true;
  const std::string& cmd = w[0];
  for (const Command& command : kCommands) {
    if (cmd != command.name) continue;
    if (!command.takesArguments && w.size() != 1) {
      error = cmd + " takes no arguments";
      return false;
    }
    return (this->*command.run)(w, line, out, error);
  }
  error = "unknown command: " + cmd + " (the commands: ";
  for (const Command& command : kCommands)
    error += std::string(command.name) + (&command == &kCommands[std::size(kCommands) - 1] ? ")" : ", ");
  return false;
}

bool ScriptedGame::WaitCommand(const std::vector<std::string>& w, const std::string&, std::ostream&,
                               std::string& error) {
  const auto s = w.size() == 2 ? script::ParseFinite(w[1]) : std::nullopt;
  if (!s || *s < 0) {
    error = "wait takes one number of seconds, 0 or more (not inf or nan)";
    return false;
  }
  // The limit applies to the total, not to one wait: with 3600, `wait 2` at 3599 s is refused
  // before any step runs.
  if (elapsed_ + *s > options_.maxSeconds + 1e-9) {
    error = "wait " + w[1] + " would run the script past its limit of " + Seconds(options_.maxSeconds) +
            " simulated seconds (--max-time)";
    return false;
  }
  Wait(*s);
  return true;
}

bool ScriptedGame::DumpCommand(const std::vector<std::string>&, const std::string&, std::ostream& out, std::string&) {
  // RunHeadless reads this to leave out its closing summary.
  dumped_ = true;
  out << Dump().dump() << "\n";
  // Flushed so that a program reading through a pipe gets the state before the next command runs.
  out.flush();
  return true;
}

bool ScriptedGame::CallCommand(const std::vector<std::string>& w, const std::string&, std::ostream&,
                               std::string& error) {
  if (w.size() < 2) {
    error = "call needs Class.Operation";
    return false;
  }
  // The words after the target are the arguments; the list is empty when there are none.
  return Call(w[1], {w.begin() + 2, w.end()}, error);
}

bool ScriptedGame::SetCommand(const std::vector<std::string>& w, const std::string&, std::ostream&,
                              std::string& error) {
  if (w.size() != 3) {
    error = "set needs Class.field VALUE";
    return false;
  }
  return Set(w[1], w[2], error);
}

bool ScriptedGame::PressCommand(const std::vector<std::string>& w, const std::string&, std::ostream&,
                                std::string& error) {
  if (w.size() != 2) {
    error = "press needs a name";
    return false;
  }
  return Press(w[1], error);
}

// The rest of the line goes in as typed, spaces and all.
bool ScriptedGame::TypeCommand(const std::vector<std::string>& w, const std::string& line, std::ostream&,
                               std::string& error) {
  if (w.size() < 2) {
    error = "type needs a field name and text";
    return false;
  }
  // The search starts after the command word, so a field whose name occurs inside "type" is not
  // found there. For "type Name a  b" the name ends at index 9, and the text from index 10 is "a
  // b". Just one separator is dropped, so further spaces belong to the text; a line ending at the
  // name types an empty text.
  const size_t at = line.find(w[1], line.find("type") + 4) + w[1].size();
  const std::string text = at < line.size() ? line.substr(at + 1) : std::string();
  SceneObject* o = scene_->Find(w[1]);
  InputField* field = o ? o->GetComponent<InputField>() : nullptr;
  if (!field) {
    error = "no active input field named " + w[1];
    return false;
  }
  field->Type(text);
  return true;
}

// What a player heard since the last `heard`: Zaz's lines and the music.
bool ScriptedGame::HeardCommand(const std::vector<std::string>&, const std::string&, std::ostream& out, std::string&) {
  const auto& events = refs_.zaz->events;
  const size_t dropped = refs_.zaz->eventsDropped;  // counted from start-up
  char at[32];
  // heardUpTo_ counts events since start-up, not places in the list, so it stays right when old
  // events are dropped. If 3 were heard, 5 dropped and 4 are held, it jumps to 5, prints list
  // entries 0 to 3 and ends at 9.
  heardUpTo_ = std::max(heardUpTo_, dropped);
  for (; heardUpTo_ < dropped + events.size(); ++heardUpTo_) {
    const ZazVoiceController::Event& e = events[heardUpTo_ - dropped];
    std::snprintf(at, sizeof at, "%8.3f", e.time);
    out << at << "\t" << e.kind << "\t" << e.what << "\t" << e.text;
    // Only a "line" event has the fifth column, its length; other rows end after the text.
    if (e.kind == "line") {
      std::snprintf(at, sizeof at, "%.2f s", static_cast<double>(e.length));
      out << "\t" << at;
    }
    out << "\n";
  }
  return true;
}

bool ScriptedGame::LogCommand(const std::vector<std::string>&, const std::string&, std::ostream& out, std::string&) {
  for (const auto& l : scene_->log.Lines()) out << l << "\n";
  return true;
}

// Keys and FocusLost are looked up before buttons, so a button sharing one of those names cannot
// be pressed from here. They are queued as input, then one step is run so the scene handles them
// before the next script line. A button is clicked directly, with no time passing.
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
    // Only buttons that are active now are offered as close matches, along with the key names.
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
  // Added on top of the registry's fields, since the clock belongs to this class and not to a
  // scene class.
  d["time"] = elapsed_;
  return d;
}

}  // namespace zaz
