#include "app/ReplayRun.h"

#include <time.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Headless.h"
#include "game/GameManager.h"
#include "services/HttpWorker.h"
#include "ui/UIManager.h"

namespace zaz {

namespace {

// The menu arrives within a couple of seconds of the start; a record whose
// game never starts is refused rather than waited for.
constexpr uint32_t kMenuWaitSteps = 60 * 20;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int Price(const GameManager& gm) {
  if (gm.RespawnMoneyList.empty()) return 0;
  const int i = std::clamp(gm.actualRespawnMoenyIndex, 0, static_cast<int>(gm.RespawnMoneyList.size()) - 1);
  return gm.RespawnMoneyList[static_cast<size_t>(i)];
}

}  // namespace

ReplayPlayer::ReplayPlayer(Scene& scene, const MainScene& refs, replay::Record record)
    : scene_(scene), refs_(refs), record_(std::move(record)) {}

void ReplayPlayer::PrepareStart(const MainScene& refs, const replay::Record& record) {
  GameManager& gm = *refs.gameManager;
  gm.GD.AlreadyPlayed = true;  // only a returning player's games are recorded
  gm.GD.MoneyCount = record.purse;
  gm.GD.BestScore = record.bestScore;
  gm.GD.soundOn = record.settings.soundOn;
  gm.GD.musicOn = record.settings.musicOn;
  gm.GD.ZazOn = record.settings.zazOn;
}

void ReplayPlayer::Refuse(const std::string& why) {
  outcome_.ok = false;
  outcome_.refusal = why;
  finished_ = true;
}

bool ReplayPlayer::BeforeStep() {
  if (finished_) return false;
  GameManager& gm = *refs_.gameManager;
  UIManager& ui = *refs_.ui;
  if (!started_) {
    if (!(ui.onMenu && !ui.justClicked)) {
      if (++waited_ > kMenuWaitSteps) Refuse("the menu never came to start the game");
      return !finished_;
    }
    // The window's screen, set before the game as the window sets it.
    scene_.SetScreenSize(record_.screenWidth, record_.screenHeight);
    gm.recorder.seedForNextGame = record_.seed;
    gm.firstGame = record_.settings.afterAGame;
    ui.OnClickPlay();
    if (!gm.recorder.recording()) {
      Refuse("the game did not start");
      return false;
    }
    started_ = true;
  }
  while (next_ < record_.inputs.size() && record_.inputs[next_].step == step_ && !finished_) {
    const replay::Input& input = record_.inputs[next_++];
    if (input.kind == replay::InputKind::Menu) {
      Finish();
      return false;
    }
    Apply(input);
  }
  if (finished_) return false;
  if (step_ >= record_.steps) {
    Refuse("the record ends without its return to the menu");
    return false;
  }
  ++step_;
  return true;
}

void ReplayPlayer::Apply(const replay::Input& input) {
  using replay::InputKind;
  GameManager& gm = *refs_.gameManager;
  UIManager& ui = *refs_.ui;
  switch (input.kind) {
    case InputKind::Up:
    case InputKind::Bottom:
    case InputKind::Left:
    case InputKind::Right:
      gm.MoveCharacter(replay::KindName(input.kind));
      break;
    case InputKind::Pause:
      ui.OpenPausesMenu();
      break;
    case InputKind::Continue:
      ui.OnClickContinueGame();
      break;
    case InputKind::SecondChance: {
      const int price = Price(gm), inGame = gm.gameMoney, score = gm.Score;
      const size_t before = gm.recorder.record().inputs.size();
      gm.OnClickMoneyToRespawn();
      if (gm.recorder.record().inputs.size() == before) {
        Refuse("a second chance the purse could not pay");
        return;
      }
      // Coins held before the game are the player's word only: what is
      // scored after they paid for a second chance is not proven.
      if (inGame < price && !outcome_.paidFromPurse) {
        outcome_.paidFromPurse = true;
        outcome_.rankedScore = score;
      }
      break;
    }
    case InputKind::Screen:
      scene_.SetScreenSize(input.value, input.value2);
      break;
    case InputKind::ZazOn:
    case InputKind::ZazOff:
      ui.ChooseZaz(input.kind == InputKind::ZazOn, true);
      break;
    case InputKind::MusicToggle:
      ui.ChangeMusicstate(true);
      break;
    case InputKind::SoundToggle:
      ui.ChangeSoundState(true);
      break;
    case InputKind::Menu:
      break;
  }
}

void ReplayPlayer::Finish() {
  GameManager& gm = *refs_.gameManager;
  finished_ = true;
  outcome_.score = gm.Score;
  outcome_.coins = gm.gameMoney;
  outcome_.steps = step_;
  for (uint64_t part : record_.seed)
    outcome_.game = replay::Hash64(std::to_string(part), outcome_.game ? outcome_.game : 1469598103934665603ull);
  if (!outcome_.paidFromPurse) outcome_.rankedScore = gm.Score;
  const replay::Record again = gm.recorder.End(scene_, gm.Score, gm.gameMoney);
  if (step_ != record_.steps || next_ != record_.inputs.size())
    return Refuse("the record goes on after its return to the menu");
  if (again.inputs != record_.inputs) {
    size_t i = 0;
    while (i < again.inputs.size() && i < record_.inputs.size() && again.inputs[i] == record_.inputs[i]) ++i;
    return Refuse("the game did not take input " + std::to_string(i) + " as recorded");
  }
  if (again.trace != record_.trace) return Refuse("the record's inputs do not match the game they claim (edited?)");
  if (outcome_.score != record_.score)
    return Refuse("the game ends at " + std::to_string(outcome_.score) + ", not at the recorded " +
                  std::to_string(record_.score));
  if (outcome_.coins != record_.coins) return Refuse("the game ends with other coins than recorded");
  outcome_.ok = true;
}

ReplayOutcome VerifyReplay(const std::string& bytes, const ReplayLimits& limits, nlohmann::json* dump) {
  ReplayOutcome refused;
  if (bytes.size() > limits.maxBytes) {
    refused.refusal = "record too large (" + std::to_string(bytes.size()) + " bytes, at most " +
                      std::to_string(limits.maxBytes) + ")";
    return refused;
  }
  std::string error;
  std::optional<replay::Record> record = replay::Decode(bytes, error);
  if (!record) {
    refused.refusal = error;
    return refused;
  }
  if (record->steps > limits.maxSteps) {
    refused.refusal =
        "game too long (" + std::to_string(record->steps) + " steps, at most " + std::to_string(limits.maxSteps) + ")";
    return refused;
  }
  HeadlessOptions options;
  options.beforeStart = [&record](const MainScene& refs) { ReplayPlayer::PrepareStart(refs, *record); };
  options.maxSeconds = 1e9;
  ScriptedGame game(options);
  if (game.refs().dataHash != record->dataHash) {
    refused.refusal = "played with other game data (another version of the game)";
    return refused;
  }
  ReplayPlayer player(game.scene(), game.refs(), *record);
  const double started = ThreadSeconds();
  for (uint32_t steps = 0; player.BeforeStep(); ++steps) {
    if (limits.cpuSeconds > 0 && steps % 600 == 599 && ThreadSeconds() - started > limits.cpuSeconds) {
      refused.refusal = "the replay took more than its processor time";
      return refused;
    }
    game.Wait(1.0 / 60.0);
  }
  if (dump) *dump = game.Dump();
  return player.outcome();
}

namespace {

const char kReplayUsage[] =
    "usage: zaz replay FILE            watch a recorded game in the window\n"
    "       zaz replay FILE --headless [--dump]   play it again without a window\n"
    "  FILE         a .zazreplay file, or the http(s) address of one (a board's link)\n"
    "  --dump       at the game's end, print its state as one JSON line\n"
    "  The final score must be the recorded one: the exit status is 0 when\n"
    "  the record holds, 1 when it does not, 2 for a bad command line, 3 when\n"
    "  the record cannot be had (no such file, a failed download).\n";

// A download gets this long: a record is a few kilobytes.
constexpr services::HttpTimeouts kFetchTimeouts{3000, 10000};

bool Fetch(const std::string& url, std::string& bytes, std::string& error, size_t cap) {
  services::HttpResponse answer;
  {
    services::HttpWorker worker(kFetchTimeouts);
    worker.Post([&] { answer = worker.Request("GET", url, {}, {}, cap); });
    worker.WaitIdle();
  }
  if (answer.status == 0) {
    error = "no answer from " + url + " (" + answer.error + ")";
    return false;
  }
  if (answer.status != 200) {
    error = url + " answered " + std::to_string(answer.status);
    // The board says why in a short JSON object; anything else is not shown.
    const nlohmann::json why = nlohmann::json::parse(answer.body, nullptr, false);
    if (why.is_object() && why.contains("error") && why["error"].is_string())
      error += ": " + why["error"].get<std::string>().substr(0, 200);
    return false;
  }
  bytes = std::move(answer.body);
  return true;
}

}  // namespace

bool IsRecordAddress(const std::string& source) {
  return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

bool ReadRecordSource(const std::string& source, std::string& bytes, std::string& error) {
  const size_t cap = ReplayLimits{}.maxBytes;
  bytes.clear();
  if (IsRecordAddress(source)) {
    if (!Fetch(source, bytes, error, cap)) return false;
  } else {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
      error = "cannot read " + source;
      return false;
    }
    // One byte past the cap is enough to know the file is too long.
    bytes.resize(cap + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) {
      error = "cannot read " + source;
      return false;
    }
  }
  if (bytes.size() > cap) {
    error = source + " is too long for a record (more than " + std::to_string(cap) + " bytes)";
    return false;
  }
  return true;
}

int RunReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string path;
  bool dump = false;
  for (const std::string& a : args) {
    if (a == "--help") {
      out << kReplayUsage;
      return 0;
    }
    if (a == "--dump") {
      dump = true;
    } else if (a == "--headless") {
    } else if (path.empty() && !a.empty() && a[0] != '-') {
      path = a;
    } else {
      err << "zaz replay: unknown argument: " << a << "\n" << kReplayUsage;
      return 2;
    }
  }
  if (path.empty()) {
    err << "zaz replay: which record?\n" << kReplayUsage;
    return 2;
  }
  std::string bytes, error;
  if (!ReadRecordSource(path, bytes, error)) {
    err << "zaz replay: " << error << "\n";
    return 3;
  }
  nlohmann::json state;
  const ReplayOutcome o = VerifyReplay(bytes, {}, dump ? &state : nullptr);
  if (!o.ok) {
    err << "zaz replay: " << path << " does not hold: " << o.refusal << "\n";
    return 1;
  }
  if (dump) out << state.dump() << "\n";
  out << "score " << o.score << " (ranked " << o.rankedScore << "), " << o.coins << " coins, " << o.steps << " steps\n";
  return 0;
}

}  // namespace zaz
