/*
 * Plays a recorded game again on a live scene and judges whether the record holds. BeforeStep is
 * called ahead of each scene step until it returns false. Early calls wait for the menu and press
 * play; later ones feed the inputs due at the current step through the game's ordinary handlers,
 * while the game's recorder notes what was accepted. The Menu input ends the run, and Finish
 * compares that second recording with the first.
 */
#include "game/ReplayPlayer.h"

#include <algorithm>

#include "engine/Scene.h"
#include "game/GameManager.h"
#include "ui/UIManager.h"

namespace zaz {

namespace {

// The menu arrives within a couple of seconds of the start; a record whose
// game never starts is refused rather than waited for.
constexpr uint32_t kMenuWaitSteps = 60 * 20;

// With no price list a second chance costs 0; an index past the end takes the last price.
int Price(const GameManager& gm) {
  if (gm.RespawnMoneyList.empty()) return 0;
  const int i = std::clamp(gm.actualRespawnMoenyIndex, 0, static_cast<int>(gm.RespawnMoneyList.size()) - 1);
  return gm.RespawnMoneyList[static_cast<size_t>(i)];
}

}  // namespace

ReplayPlayer::ReplayPlayer(Scene& scene, GameManager& game, UIManager& ui, replay::Record record)
    : scene_(scene), gm_(game), ui_(ui), record_(std::move(record)) {}

void ReplayPlayer::PrepareStart(GameManager& gm, const replay::Record& record) {
  gm.GD.AlreadyPlayed = true;  // only a returning player's games are recorded
  gm.GD.MoneyCount = record.purse;
  gm.actualRespawnMoenyIndex = record.priceStep;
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
  GameManager& gm = gm_;
  UIManager& ui = ui_;
  if (!started_) {
    if (!(ui.onMenu && !ui.justClicked)) {
      // Scene steps go on while waiting, so the menu can arrive; the 1201st call without it
      // refuses.
      if (++waited_ > kMenuWaitSteps) Refuse("the menu never came to start the game");
      return !finished_;
    }
    // With three prices, steps 0 to 2 pass; an empty list still admits step 0.
    if (record_.priceStep >= std::max<size_t>(gm.RespawnMoneyList.size(), 1)) {
      Refuse("a second chance price step this game does not have");
      return false;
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
  // Inputs at steps 0, 0 and 7 are applied two on the first pass and one when step_ reaches 7. An
  // input whose step has already passed never matches and blocks those behind it, so the run ends
  // in a refusal.
  while (next_ < record_.inputs.size() && record_.inputs[next_].step == step_ && !finished_) {
    const replay::Input& input = record_.inputs[next_++];
    if (input.kind == replay::InputKind::Menu) {
      Finish();
      return false;
    }
    Apply(input);
  }
  if (finished_) return false;
  // Tested after the inputs, so a Menu input at the very last step still reaches Finish.
  if (step_ >= record_.steps) {
    Refuse("the record ends without its return to the menu");
    return false;
  }
  ++step_;
  return true;
}

void ReplayPlayer::Apply(const replay::Input& input) {
  using replay::InputKind;
  GameManager& gm = gm_;
  UIManager& ui = ui_;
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
      // Read before the click, which may change them. With a price of 50 and 30 coins from this
      // game, the purse covers 20, so rankedScore stays at the score reached here, whatever is
      // bought later.
      const int price = Price(gm), inGame = gm.gameMoney, score = gm.Score;
      const size_t before = gm.recorder.record().inputs.size();
      gm.OnClickMoneyToRespawn();
      // An accepted click adds an input to the recorder; an unchanged count means it was turned
      // down.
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
  GameManager& gm = gm_;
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
  // MoveCharacter returns before noting a press when the game is paused or the grid is changing.
  // If Up, Left, Right comes back as Up, Right, the refusal names input 1, counted from 0.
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

}  // namespace zaz
