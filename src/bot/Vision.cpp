#include "bot/Vision.h"

#include <algorithm>
#include <cmath>

#include "board/TileKind.h"
#include "board/TileManager.h"
#include "director/GameAlgorithm.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "hazards/BombTrigger.h"
#include "hazards/Laser.h"
#include "player/Player.h"

namespace zaz::bot {

namespace {

constexpr double kChargeSeconds = 1.0;   // a laser charges for a second before it fires
constexpr double kRetireSeconds = 0.45;  // after the beam: a short shake, then it shrinks away

uint64_t IdOf(const SceneObject& o) {
  return (static_cast<uint64_t>(o.handle().index()) << 32) | o.handle().generation();
}

template <typename F>
void ForEachLaser(const MainScene& refs, F&& f) {
  if (!refs.gameAlgo || !refs.gameAlgo->LaserParent) return;
  for (Transform* child : refs.gameAlgo->LaserParent->children())
    if (Laser* laser = child->gameObject().GetComponent<Laser>()) f(*laser);
}

}  // namespace

void LaserClock::Observe(const MainScene& refs, double now) {
  ForEachLaser(refs, [&](Laser& laser) {
    auto [it, added] = seen_.try_emplace(IdOf(laser.gameObject()));
    Seen& s = it->second;
    if (added) s.spawnAt = now - 1.0 / 120;  // it appeared during the frame just run
    if (s.fireAt < 0 && laser.state != Laser::State::Charging && laser.state != Laser::State::Held)
      s.fireAt = now - 1.0 / 120;
    s.lastSeen = now;
  });
  // Forget lasers long gone so the map stays small in long games.
  for (auto it = seen_.begin(); it != seen_.end();)
    it = now - it->second.lastSeen > 5 ? seen_.erase(it) : std::next(it);
}

Board LaserClock::Look(const MainScene& refs, double now, double reactionSeconds) const {
  Board b;
  b.time = now;
  TileManager* tiles = refs.tileManager;
  GameAlgorithm* algo = refs.gameAlgo;
  if (!tiles || !algo || !tiles->HasBoard()) return b;
  const int n = tiles->actualLevelSize;
  const float t = tiles->tileSize;
  b.n = n;
  b.ground.assign(static_cast<size_t>(n * n), Ground::Floor);
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      SceneObject* tile = tiles->GetTile(x, y);
      if (!tile) {
        b.ground[static_cast<size_t>(x * n + y)] = Ground::Hole;
        continue;
      }
      // What its face shows; a wall whose collider has gone is on its way out.
      const Ground seen = ShownHazard(*tile).seenAs;
      if (seen == Ground::Hole)
        b.ground[static_cast<size_t>(x * n + y)] = Ground::Hole;
      else if (seen == Ground::Wall && tile->GetComponent<Collider2D>())
        b.ground[static_cast<size_t>(x * n + y)] = Ground::Wall;
      else if (std::fabs(tile->transform().localEulerAngles.x) > 1 ||
               std::fabs(tile->transform().localEulerAngles.y) > 1)
        b.ground[static_cast<size_t>(x * n + y)] = Ground::Wall;  // mid-turn: what it becomes is not shown yet
    }
  if (refs.player) {
    tiles->CellOf(refs.player->wantedPos.x, refs.player->wantedPos.y, b.avatarX, b.avatarY);
  }
  for (Transform* child : algo->LaserParent ? algo->LaserParent->children() : ChildList{}) {
    SceneObject& o = child->gameObject();
    const HazardKind* kind = KindOfTag(o.tag);
    if (!kind) continue;
    int cx, cy;
    tiles->CellOf(child->position().x, child->position().y, cx, cy);
    if (kind->step == StepMeets::PicksUp) {
      if (b.OnBoard(cx, cy)) b.pickups.push_back(cx * n + cy);
    } else if (kind->standing(o)) {
      // An object that stands where it was laid (a bomb keeps the cell it took).
      if (auto* bomb = o.GetComponent<BombTrigger>()) cx = bomb->x, cy = bomb->y;
      if (b.OnBoard(cx, cy)) b.ground[static_cast<size_t>(cx * n + cy)] = kind->seenAs;
    }
  }

  ForEachLaser(refs, [&](Laser& laser) {
    auto it = seen_.find(IdOf(laser.gameObject()));
    if (it == seen_.end() || now - it->second.spawnAt < reactionSeconds) return;
    const Seen& s = it->second;
    Beam beam;
    beam.id = it->first;
    const Vector3 at = laser.transform().position();
    beam.alongRow = std::fabs(at.x) > std::fabs(at.y);
    beam.fromLow = beam.alongRow ? at.x < 0 : at.y < 0;
    int cx, cy;
    tiles->CellOf(at.x, at.y, cx, cy);
    beam.line = beam.alongRow ? cy : cx;
    beam.spawnAt = s.spawnAt;
    beam.fireAt = s.fireAt >= 0 ? s.fireAt : s.spawnAt + kChargeSeconds;
    beam.secondsPerCell = t / static_cast<double>(std::max(1, laser.ConstantSpeed));
    if (laser.state == Laser::State::Charging || laser.state == Laser::State::Held) {
      // Not measured yet: as far as the first wall a player can see.
      beam.length = 0;
      while (beam.length < n) {
        const int i = beam.length;
        const int along = beam.fromLow ? i : n - 1 - i;
        const int x = beam.alongRow ? along : beam.line;
        const int y = beam.alongRow ? beam.line : along;
        if (!b.OnBoard(x, y) || b.At(x, y) == Ground::Wall) break;
        ++beam.length;
      }
    } else {
      // The measured beam's front stops at `pos.x` from the emitter (a wall's
      // near edge); it reaches every cell whose near edge lies before that.
      beam.length = std::clamp(static_cast<int>(std::ceil(laser.pos.x / t - 0.5 - 1e-3)), 0, n);
    }
    beam.endsAt = beam.fireAt + (beam.length + 0.5) * beam.secondsPerCell + kRetireSeconds;
    if (laser.state == Laser::State::Held) beam.endsAt = kForever;
    // A beam stays as long as its laser does; an old estimate must not free the line early.
    if (laser.state != Laser::State::Charging && laser.state != Laser::State::Held)
      beam.endsAt = std::max(beam.endsAt, now + 1.0 / 60);
    b.beams.push_back(beam);
  });
  return b;
}

}  // namespace zaz::bot
