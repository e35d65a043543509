// The movement command: one tile per press, a bump against walls, a fall off
// the board or into a hole.
#include "board/TileKind.h"
#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "director/GameAlgorithm.h"
#include "engine/Physics.h"
#include "engine/Saturating.h"
#include "game/GameManager.h"
#include "player/Player.h"
#include "tween/Tween.h"
#include "ui/UIManager.h"

namespace zaz {

Vector3 GameManager::GetPos(const std::string& dir) const {
  const float s = player ? player->Speed : 1.0f;
  if (dir == "Up") return {0, s, 0};
  if (dir == "Bottom") return {0, -s, 0};
  if (dir == "Left") return {-s, 0, 0};
  if (dir == "Right") return {s, 0, 0};
  return {0, 0, 0};
}

std::string GameManager::GetOppositeDir(const std::string& dir) const {
  if (dir == "Up") return "Bottom";
  if (dir == "Bottom") return "Up";
  if (dir == "Left") return "Right";
  if (dir == "Right") return "Left";
  return "Up";
}

Vector3 GameManager::GetOppositRotation(const std::string& dir) const {
  if (dir == "Up") return {90, 0, 0};
  if (dir == "Left") return {0, 90, 0};
  if (dir == "Bottom") return {-90, 0, 0};
  return {0, -90, 0};
}

void GameManager::MoveCharacter(const std::string& direction) {
  if (!isGamePlaying || !player || !tileManager || tileManager->ChangingGrid) return;
  // A paused game takes no moves: the veil stops the arrows, and the keys too.
  if (UI && UI->gamePaused()) return;
  if (const auto kind = replay::MoveKind(direction)) recorder.Note(scene(), *kind);

  if (UI && UI->playingTuto && tutoMoveCount <= 4) {
    ++tutoMoveCount;
    if (tutoMoveCount == 5)
      UI->StartIntroAnimation2();
    else
      UI->ShowTutoCount(tutoMoveCount);
  }

  Transform& avatar = player->transform();
  if (player->idleSequence) player->idleSequence.Kill();
  avatar.SetPosition(player->wantedPos);
  player->lastPos = avatar.position();

  const Vector3 step = GetPos(direction);
  const Vector3 t = avatar.position() + step;

  if (t.x != avatar.position().x) {
    tween::DORotate(avatar, {0, 0, t.x < 0 ? 5.0f : -5.0f}, 0.05f);
    tween::DORotate(avatar, {0, 0, 0}, 0.05f).SetDelay(0.05f);
  }

  if (ZAZ && !ZAZ->PlayerMovementSound.empty())
    ZAZ->PlaySound(ZAZ->PlayerMovementSound[static_cast<size_t>(
        scene().random.Range(0, static_cast<int>(ZAZ->PlayerMovementSound.size())))]);

  SceneObject* destination = nullptr;
  if (tileManager->DoesTileExist(t.x, t.y)) {
    destination = tileManager->GetTileFromWPos(t.x, t.y);
    if (destination) {
      const bool col = destination->GetComponent<Collider2D>() != nullptr;
      const StepMeets meets = ShownHazard(*destination).step;
      if (meets == StepMeets::Falls) {
        player->VoidDeath(t);  // a hole: the avatar still jumps onto it while it shrinks away
      } else if (col && meets == StepMeets::Bumps) {
        // A wall: bump and come back; the move does not count.
        const Vector3 back = GetPos(GetOppositeDir(direction)) / 5;
        tween::DOMove(avatar, avatar.position() + step / 5, 0.05f).OnComplete(*this, [&avatar, back] {
          tween::DOMove(avatar, avatar.position() + back, 0.05f);
        });
        tween::DOShakeScale(destination->transform(), 0.1f, 0.2f, 45, 135, true);
        return;
      } else if (col) {
        scene().log.Write("on a reset la tile mal reset : " + destination->name);
        if (gameAlgo) gameAlgo->CancelUnshownHazard(*destination);
      } else if (meets == StepMeets::Bumps) {
        // A wall on its way out, its collider gone: its face goes first.
        if (auto* face = destination->GetComponent<SpriteRenderer>(); face && gameAlgo)
          face->sprite = gameAlgo->BasicTileSprite;
        if (auto* kind = destination->GetComponent<TileKind>()) kind->shown = HazardId::Floor;
        scene().log.Write("on a reset la blocked tile mal reset : " + destination->name);
      }
    }
  }

  player->moveDirection = direction;
  player->wantedPos = {t.x, t.y, 0};
  CurrentGameMoveCount = SaturatingAdd(CurrentGameMoveCount, 1);

  tween::DOJump(avatar, {t.x, t.y, 0}, 1.5f, 1, 0.05f, false).SetEase(tween::Ease::Flash);
  player->StartHop(player->lastPos, player->wantedPos, 0.05f);
  // The landing squash; a fall (a hole here, or the edge below) shrinks the
  // avatar away instead, and the squash must not pull it back up meanwhile.
  Player* p = player;
  if (!player->dead)
    player->moveSquash = tween::DOScaleY(avatar, 0.9f, 0.1f).OnComplete(*p, [&avatar, p] {
      if (p->dead) return;
      p->moveSquash = tween::DOScaleY(avatar, 1.0f, 0.1f).OnComplete(*p, [p] {
        if (!p->dead) p->IdleAnimation();
      });
    });
  if (destination) {
    Transform& tile = destination->transform();
    tween::DOMoveY(tile, tile.position().y - 0.1f, 0.05f).OnComplete(*this, [&tile] {
      tween::DOMoveY(tile, tile.position().y + 0.1f, 0.05f);
    });
  }

  if (avatar.parent()) avatar.SetParent(nullptr, true);
  if (player->DetectionCollider) {
    player->DetectionCollider->SetEnabled(false);
    player->DetectionCollider->SetEnabled(true);
  }

  const bool onBoard = t.y >= 0 ? tileManager->DoesTileExist(t.x, t.y - 0.1f) : tileManager->DoesTileExist(t.x, t.y);
  if (!onBoard) player->VoidDeath(t);
}

}  // namespace zaz
