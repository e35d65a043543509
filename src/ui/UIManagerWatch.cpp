// Watching the best game inside the game: the record's start set on the
// idle menu, its inputs fed before each step as a replay feeds them, and
// everything the watched game changed in the player's state put back when
// it ends. The player's own taps meet the watch's veil; keys and swipes are
// turned away by the scene's handlers (watching()).
#include <algorithm>

#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "game/ReplayPlayer.h"
#include "replay/Replay.h"
#include "ui/UIManager.h"

namespace zaz {

namespace {
// The menu comes back from a panel within a second or two; a watch still
// waiting for it after this long (the player opened something meanwhile)
// is given up.
constexpr int kWatchWaitSteps = 60 * 10;
}  // namespace

struct UIManager::Watch {
  bool playing = false;  ///< the record's game has been asked for
  bool stopAsked = false;
  int waitedSteps = 0;
  std::unique_ptr<ReplayPlayer> player;
  // What the watch borrows from the player's session, given back at its end.
  GameData savedGD;
  int savedPriceIndex = 0;
  bool savedFirstGame = false;
  int savedGameCount = 0;
  float savedWidth = 0, savedHeight = 0;
};

bool UIManager::watchPlaying() const { return watch_ && watch_->playing; }

bool UIManager::CanWatchBest() const {
  if (watch_ || !gameManager) return false;
  const GameManager& gm = *gameManager;
  // The game on the game-over panel becomes the best one as it ends.
  if (gm.recorder.recording() && gm.Score >= 1 && gm.Score > gm.recorder.record().bestScore) return true;
  if (gm.bestReplay.empty()) return false;
  std::string error;
  const auto record = replay::Decode(gm.bestReplay, error);
  return record && record->dataHash == gm.recorder.dataHash;
}

void UIManager::RefreshWatchButtons() {
  const bool can = CanWatchBest();
  for (SceneObject* button : WatchBestButtons)
    if (button) button->SetActive(can);
}

void UIManager::OnClickWatchBest(Transform* panel) {
  if (!panel || !gameManager || watch_ || !CanWatchBest()) return;
  if (!panels.TakesPresses(panel)) {
    scene().log.Write("revoir : le panneau n'est pas en place, appui ignoré");
    return;
  }
  if (panel == GameOverTransform) {
    // The game on the panel ends as MENU ends it (saved, counted), and the
    // panel takes no other press.
    if (!TakePanelPress(GameOverTransform)) return;
    watch_ = std::make_shared<Watch>();
    ReturnToMenu(0);
  } else if (panel == gameManager->leaderboardMenu) {
    watch_ = std::make_shared<Watch>();
    gameManager->HideLeaderboard();
  } else {
    return;
  }
  scene().log.Write("revoir : la meilleure partie commence dès que le menu est là");
  RefreshWatchButtons();  // none on the watched game's panels
  // The veil takes the player's taps from now: the menu coming back must
  // not start a game of the player's under the watch.
  if (WatchBar) WatchBar->gameObject().SetActive(true);
}

void UIManager::StopWatching() {
  if (watch_) watch_->stopAsked = true;
}

void UIManager::WatchStep() {
  const std::shared_ptr<Watch> keep = watch_;  // ending the watch drops watch_
  Watch& w = *keep;
  if (!w.playing) {
    if (w.stopAsked) return EndWatch();  // nothing was started: the menu goes on
    const bool idle = onMenu && !justClicked && !arriving_ && panels.Empty();
    if (!idle) {
      if (++w.waitedSteps > kWatchWaitSteps) {
        scene().log.Write("revoir : le menu n'est pas revenu, la partie n'est pas jouée");
        EndWatch();
      }
      return;
    }
    if (!BeginWatch(w)) return EndWatch();
  }
  // A game asked for is left once it has begun: the menu's leaving would
  // otherwise go on over the returning one.
  if (w.stopAsked && !justClicked) return LeaveWatchedGame(w);
  if (!w.player->BeforeStep()) LeaveWatchedGame(w);
}

bool UIManager::BeginWatch(Watch& w) {
  GameManager& gm = *gameManager;
  std::string error;
  auto record = replay::Decode(gm.bestReplay, error);
  if (!record || record->dataHash != gm.recorder.dataHash) {
    scene().log.Write("revoir : meilleure partie illisible ici (" + (record ? "autres données" : error) + ")");
    return false;
  }
  w.savedGD = gm.GD;
  w.savedPriceIndex = gm.actualRespawnMoenyIndex;
  w.savedFirstGame = gm.firstGame;
  w.savedGameCount = gm.gameCount;
  w.savedWidth = scene().screenWidth;
  w.savedHeight = scene().screenHeight;
  gm.watchingBest = true;
  ReplayPlayer::PrepareStart(gm, *record);
  w.player = std::make_unique<ReplayPlayer>(scene(), gm, *this, std::move(*record));
  // At the bottom of the stack: the watched game's own panels open over it
  // and take the record's presses as they took the player's.
  panels.Open(WatchBar);
  panels.Settle(WatchBar);
  w.playing = true;
  scene().log.Write("revoir : la meilleure partie est rejouée");
  return true;
}

void UIManager::LeaveWatchedGame(Watch& w) {
  GameManager& gm = *gameManager;
  const ReplayOutcome& o = w.player->outcome();
  lastWatchScore = gm.Score;
  lastWatchVerdict = !w.player->finished() ? "arrêtée" : o.ok ? "conforme" : o.refusal;
  scene().log.Write("revoir : partie " + lastWatchVerdict + ", score " + std::to_string(gm.Score));
  panels.Close(WatchBar);
  if (gm.gameOverShown && !gamePaused_)
    ReturnToMenu(0);
  else
    QuitFromPause();  // mid-game or paused: as the pause page's quit ends it
  // What the watched game changed is the record's: the player's own comes back.
  const std::optional<std::string> learnt = gm.GD.PlayerName;  // a sign-in answered meanwhile
  const GameData watched = gm.GD;
  gm.GD = w.savedGD;
  gm.actualRespawnMoenyIndex = w.savedPriceIndex;
  gm.firstGame = w.savedFirstGame;
  gm.gameCount = w.savedGameCount;
  gm.watchingBest = false;
  scene().SetScreenSize(w.savedWidth, w.savedHeight);
  if (gm.GD.PlayerName.value_or("").empty() && !learnt.value_or("").empty()) {
    gm.GD.PlayerName = learnt;
    gm.SaveGameData();
    gm.leaderboardCheckAfterWatch = true;
  }
  // The settings the record played with give way to the player's.
  if (watched.soundOn != gm.GD.soundOn) ChangeSoundState(false);
  if (watched.musicOn != gm.GD.musicOn) {
    if (!gm.GD.musicOn) gm.StopAllRoutines();  // the menu music's return, started with the record's
    ChangeMusicstate(false);
  }
  if (watched.ZazOn != gm.GD.ZazOn) ChooseZaz(gm.GD.ZazOn, false);
  RefreshMenuTexts();
  if (gm.leaderboardCheckAfterWatch) {
    gm.leaderboardCheckAfterWatch = false;
    gm.CheckLeaderBoardUpdate();
  }
  EndWatch();
}

void UIManager::EndWatch() {
  panels.Close(WatchBar);
  if (WatchBar) WatchBar->gameObject().SetActive(false);
  watch_.reset();
  RefreshWatchButtons();
}

}  // namespace zaz
