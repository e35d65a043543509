/*
 * Fills one script registry for the main scene: the engine's names first, then those of each game
 * class through its static registration function. A class left out of this list adds no names
 * through this call.
 */
#include "scene/SceneScript.h"

#include "ads/AdsManager.h"
#include "board/BreakableTile.h"
#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "director/GameAlgorithm.h"
#include "game/GameManager.h"
#include "hazards/BombTrigger.h"
#include "hazards/Laser.h"
#include "hazards/ShieldTrigger.h"
#include "player/Player.h"
#include "script/EngineScript.h"
#include "script/Registry.h"
#include "skins/SKinManager.h"
#include "ui/UIManager.h"

namespace zaz {

// A class built into the scene lists itself here once; its operations and
// fields live in its own folder.
void RegisterMainSceneScript(script::Registry& r) {
  script::RegisterEngineScript(r);
  GameManager::RegisterScript(r);
  // GameManager fills the registry in two calls, the leaderboard names apart from its main list;
  // UIManager does the same below for its options. Dropping either call loses only that part.
  GameManager::RegisterLeaderboardScript(r);
  TileManager::RegisterScript(r);
  BreakableTile::RegisterScript(r);
  GameAlgorithm::RegisterScript(r);
  Laser::RegisterScript(r);
  BombTrigger::RegisterScript(r);
  ShieldTrigger::RegisterScript(r);
  Player::RegisterScript(r);
  UIManager::RegisterScript(r);
  UIManager::RegisterOptionsScript(r);
  ZazVoiceController::RegisterScript(r);
  SKinManager::RegisterScript(r);
  AdsManager::RegisterScript(r);
}

}  // namespace zaz
