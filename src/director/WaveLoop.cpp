// The wave loop: shots of lasers that always leave the avatar a safe move,
// the difficulty rules, and the step to the next stage.
#include <algorithm>

#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "director/GameAlgorithm.h"
#include "game/GameManager.h"
#include "hazards/Laser.h"
#include "player/Player.h"
#include "ui/UIManager.h"

namespace zaz {

void GameAlgorithm::IniTializeGame() {
  if (tileManager) tileManager->PlaceAllTiles(3, 0);
  simulationCount = 0;
  // Shown from the game's start, not only at its first change: the HUD would
  // go on showing the last game's count.
  if (SimulationCOuntText) SimulationCOuntText->text = std::to_string(simulationCount);
  ActualStageCount = 0;
  TimeBetween = 2;
  DifficultyOnTen = 10;
  DolaserSequence = false;
  LaserCountPerShot = GetAdditionalLaserCount();
  if (std::find(AlreadyLaserPerShotCount.begin(), AlreadyLaserPerShotCount.end(), LaserCountPerShot) ==
      AlreadyLaserPerShotCount.end())
    AlreadyLaserPerShotCount.push_back(LaserCountPerShot);
  const bool tuto = UI && UI->playingTuto;
  if (gameManager && gameManager->GD.AlreadyPlayed) {
    if (ZAZ) {
      if (gameManager->firstGame)
        ZAZ->Speak(&ZAZ->ReplayClip, &ZAZ->ViciousExpression, "Play");
      else
        ZAZ->Speak(&ZAZ->PlayClip, &ZAZ->HappyExpression, "Play");
    }
  } else if (!tuto && gameManager && gameManager->GD.musicOn && ZAZ) {
    if (ZAZ->soundSource) ZAZ->soundSource->PlayOneShot(ZAZ->GlitchSound);
    if (ZAZ->GameSource) {
      ZAZ->GameSource->volume = ZAZ->inGameVolume;
      ZAZ->GameSource->Play();
    }
    if (ZAZ->MenuSource) ZAZ->MenuSource->Stop();
    if (ZAZ->IntroSource) ZAZ->IntroSource->Stop();
  }
  if (UI && UI->onMenu) UI->onMenu = false;
}

void GameAlgorithm::StartWaveRoutine(float TimeBefore, bool canSetNext) {
  if (!waveRunner_) return;
  waveRunner_->StopAllRoutines();
  waveRunner_->StartRoutine(GameCoroutine(TimeBefore, canSetNext));
}

void GameAlgorithm::StopWaveRoutine() {
  if (waveRunner_) waveRunner_->StopAllRoutines();
}

namespace {
// Counts the wave routine alive for as long as its frame exists, whichever way
// it ends (finished, or stopped).
struct WaveAlive {
  int& count;
  bool& flag;
  WaveAlive(int& c, bool& f) : count(c), flag(f) { flag = ++count > 0; }
  ~WaveAlive() { flag = --count > 0; }
};
// A list lent for a routine's life and handed back with its room, whichever
// way the routine ends.
struct LentList {
  std::vector<int>& home;
  std::vector<int> list;
  explicit LentList(std::vector<int>& h) : home(h) { list.swap(home); }
  ~LentList() { list.swap(home); }
};
}  // namespace

Routine GameAlgorithm::GameCoroutine(float TimeBefore, bool canSetNext) {
  WaveAlive alive(waveRoutinesAlive, waveRoutineRunning);
  LentList shot(shotSlots_);

  co_await zaz::Wait(TimeBefore);
  Wait = false;
  if (!gameManager) co_return;
  gameManager->isLaserPlaying = true;
  int count = GetLaserCount();
  float time = TimeBetween;

  if (DolaserSequence) {
    co_await zaz::Wait(0.5);
    LaserCountPerShot = 0;
    count = 15;
    time = TimeBetween > 1.4f ? TimeBetween - 1 : 0.4f;
    if (ZAZ) ZAZ->Speak(&ZAZ->SequenceClip, &ZAZ->HappyExpression, "");
    co_await zaz::Wait(1);
    for (int i = 0; i < 3; ++i) {
      const Vector2 cell = GetUnoccupiedPos();
      if (IsNoFreeCell(cell)) break;  // a full board takes no more coins
      SpawnMoney(CellToWorld(cell));
    }
  }

  for (int p = 0; p < count; ++p) {
    if (!gameManager->isLaserPlaying) co_return;
    const bool nextStageMark = canSetNext && p == count - 1;
    if (nextStageMark) DolaserSequence = false;

    // A board that refuses every quick draw thins the shot by one laser and
    // tries again, once each 0.2 s, until a shot leaves a safe move.
    std::vector<int>& picked = shot.list;
    int attempts = PickAcceptedShot(picked);
    bool skip = false;
    while (picked.empty()) {
      if (!gameManager->isLaserPlaying) {
        skip = true;
        break;
      }
      PrintBoard();
      if (LaserCountPerShot > 0) --LaserCountPerShot;
      co_await zaz::Wait(0.2);
      attempts += PickAcceptedShot(picked, 1);
    }
    if (skip) continue;
    lastShotAttempts = attempts;
    if (onShotPicked) onShotPicked(picked);
    for (size_t i = 0; i < picked.size(); ++i) {
      const int slot = picked[i];
      const bool last = i + 1 == picked.size();
      SpawnLaser(GetLaserPos(slot), GetLaserRot(slot), slot, last && nextStageMark, last);
    }
    co_await zaz::Wait(time);
  }
}

int GameAlgorithm::PickAcceptedShot(std::vector<int>& picked, int maxAttempts) {
  picked.clear();
  int attempts = 0;
  while (attempts < maxAttempts) {
    PickShot(picked);
    ++attempts;
    if (!picked.empty() && CanPlayerMove()) break;
    if (TrappedByBoard(picked)) break;  // no shot can leave a safe move: fire a single laser
    for (int slot : picked) SetLaserPos(slot, false);
    picked.clear();
  }
  return attempts;
}

// Picks LaserCountPerShot + 1 slots, marking each line. When fewer slots are
// free than the shot asks for, the shot takes the ones that are free instead
// of drawing for ever.
void GameAlgorithm::PickShot(std::vector<int>& picked) {
  const int slots = static_cast<int>(PotentialPos.size());
  bool aimed = false;
  for (int j = 0; j <= LaserCountPerShot; ++j) {
    int freeSlots = 0;
    for (int s = 0; s < slots; ++s)
      if (!LaserOccupedPos[static_cast<size_t>(s)] && std::find(picked.begin(), picked.end(), s) == picked.end())
        ++freeSlots;
    if (freeSlots == 0) return;
    int slot;
    do {
      slot = scene().random.Range(0, slots);
      const int coin = scene().random.Range(0, 2);
      if (!aimed && (coin == 0 || DolaserSequence)) {
        slot = GetPlayerIndexPos();
        aimed = true;
      }
    } while (slot < 0 || slot >= slots || LaserOccupedPos[static_cast<size_t>(slot)] ||
             std::find(picked.begin(), picked.end(), slot) != picked.end());
    SetLaserPos(slot, true);
    picked.push_back(slot);
  }
}

// True when the board alone (walls, holes, bombs, edges) leaves the avatar no
// safe neighbour: no choice of lasers can keep the promise then, and waiting
// for one would stall the game with the avatar walled in. A single laser
// keeps it going.
bool GameAlgorithm::TrappedByBoard(const std::vector<int>& picked) {
  if (picked.size() != 1) return false;
  // While lasers stand, their lines pass: waiting frees the neighbours. Only
  // walls, holes and bombs with no laser left can hold the avatar for good.
  if (std::find(LaserOccupedPos.begin(), LaserOccupedPos.end(), true) != LaserOccupedPos.end()) return false;
  SetLaserPos(picked.front(), false);
  const bool trapped = !CanPlayerMove();
  SetLaserPos(picked.front(), true);
  if (trapped) scene().log.Write("plus aucune case sure autour du joueur : un seul laser");
  return trapped;
}

void GameAlgorithm::NextStage() {
  ++ActualStageCount;
  if (std::find(NextGrid.begin(), NextGrid.end(), ActualStageCount) != NextGrid.end()) {
    SpeakGrowthLine();
    if (tileManager) tileManager->PlaceAllTiles(tileManager->actualLevelSize + 2, 3);
    if (ZAZ) ZAZ->PlaySound(ZAZ->ZazActivatedSOund);
    if (gameManager && gameManager->GD.soundOn && SimulationChangeSound) {
      SimulationChangeSound->pitch = 1 + scene().random.Range(-0.2f, 0.2f);
      SimulationChangeSound->Play();
    }
    return;
  }
  SetDifficultyOnTen();
  ChangeSimulation();
  StartWaveRoutine(Wait ? 1.0f : 0.0f, true);
}

// The growth's line restarts the waves when it ends, but a voiced line is
// refused while another line with an action plays, and then no wave would
// ever come again. In that case the waves restart once the new board is in.
void GameAlgorithm::SpeakGrowthLine() {
  if (!ZAZ) {
    StartRoutine(WavesAfterGrowth());
    return;
  }
  const int before = ZAZ->pendingLaserActions;
  ZAZ->Speak(&ZAZ->NewGridClip, &ZAZ->ViciousExpression, "Laser");
  if (ZAZ->pendingLaserActions == before) {
    scene().log.Write("ligne de Zaz refusee : les lasers repartiront apres la croissance");
    StartRoutine(WavesAfterGrowth());
  }
}

// Started before the growth's tiles are placed: the first look is a frame on.
Routine GameAlgorithm::WavesAfterGrowth() {
  co_await NextFrame{};
  co_await Until([this] { return !tileManager || !tileManager->ChangingGrid; });
  if (gameManager && gameManager->isGamePlaying) StartWaveRoutine(0, true);
}

void GameAlgorithm::SpawnLaser(Vector2 pos, int rotation, int index, bool nextGrid, bool _isMain) {
  if (!gameManager || !gameManager->isGamePlaying || !LaserPrefab) return;
  gameManager->UpdateScore(1);
  SceneObject& obj = scene().Instantiate(LaserPrefab, LaserParent);
  obj.transform().localPosition = {pos.x, pos.y, 0};
  obj.transform().localEulerAngles = {0, 0, static_cast<float>(rotation)};
  if (index >= 0 && index < static_cast<int>(LaserOccupedPos.size()))
    LaserOccupedPos[static_cast<size_t>(index)] = true;
  if (auto* laser = obj.GetComponent<Laser>()) laser->Initialize(rotation, index, nextGrid, _isMain);
}

bool GameAlgorithm::ChangeTimeBetween() {
  const int c = simulationCount;
  float value = TimeBetween;
  if (c >= 2 && c <= 6)
    value = 1.8f;
  else if (c >= 7 && c <= 9)
    value = 1.7f;
  else if (c >= 10 && c <= 19)
    value = 1.5f;
  else if (c >= 20 && c <= 34)
    value = 1.4f;
  else if (c >= 35 && c <= 39)
    value = 1.3f;
  else if (c >= 40 && c <= 54)
    value = 1.2f;
  else if (c >= 55)
    value = 1.1f;
  const bool changed = value != TimeBetween;
  TimeBetween = value;
  if (changed && scene().random.Range(0, 3) == 0) {
    if (ZAZ) ZAZ->Speak(&ZAZ->TimeClip, &ZAZ->ViciousExpression, "");
    return true;
  }
  return false;
}

int GameAlgorithm::GetAdditionalLaserCount() {
  const int c = simulationCount;
  auto either = [&](int a) { return a + scene().random.Range(0, 2); };
  if (c <= 2) return 0;
  if (c <= 4) return either(0);
  if (c <= 7) return 1;
  if (c <= 14) return either(1);
  if (c <= 21) return 2;
  if (c <= 29) return either(2);
  if (c <= 39) return 3;
  if (c <= 49) return either(3);
  if (c <= 59) return 4;
  return 5;
}

bool GameAlgorithm::TemporaryAdditionalLaserInstance() {
  const int c = simulationCount;
  int k = 0;
  if (c <= 5) return false;
  if (c <= 10)
    k = 5;
  else if (c <= 20)
    k = 10;
  else if (c <= 25)
    k = 8;
  else if (c <= 35)
    k = 7;
  else if (c <= 45)
    k = 5;
  else
    k = 3;
  return scene().random.Range(0, k) == 0;
}

void GameAlgorithm::SetDifficultyOnTen() {
  const int c = simulationCount;
  if (c >= 10 && c <= 19)
    DifficultyOnTen = 9;
  else if (c >= 20 && c <= 39)
    DifficultyOnTen = 8;
  else if (c >= 40)
    DifficultyOnTen = 7;
}

int GameAlgorithm::GetLaserCount() {
  const int d = Mathf::Trunc(DifficultyOnTen);
  return scene().random.Range(d - 2, d + 1);
}

}  // namespace zaz
