#pragma once
// What lives on a tile, declared once per kind: how it looks, how it marks
// the board table, what a beam and a step do on meeting it, the death it
// gives, and how the bot's eye reads it. The director, the table, the
// triggers and the bot ask the kind; none of them tests for each one.
// A new kind is one line in HazardKind.cpp (and its art and template).

#include <cstdint>
#include <string_view>

#include "engine/Object.h"
#include "engine/Render.h"

namespace zaz {

class GameAlgorithm;
class SceneObject;

enum class HazardId : uint8_t { Floor, Wall, BreakableWall, Hole, Bomb, Coin, Shield };

/// What the board table counts for it: nothing, its own cell, or the 3 x 3 block around it.
enum class TableMark : uint8_t { None, Cell, Area };
/// What a beam does when it reaches it.
enum class BeamMeets : uint8_t { Passes, Stops, SetsOff };
/// What a step onto it does.
enum class StepMeets : uint8_t { Lands, Bumps, Falls, Triggers, PicksUp };
/// How the bot's eye reads a cell.
enum class Ground : uint8_t { Floor, Wall, Hole, Bomb };

struct HazardKind {
  HazardId id;
  const char* tag;  ///< the object's tag; "Tile" for what a tile's face shows
  // Look: the face a tile shows (none: edge-on, without its outline) and the
  // order it is drawn at; an object kind is its template.
  SpritePtr GameAlgorithm::*face;
  int faceOrder;
  TableMark marks;
  BeamMeets beam;
  StepMeets step;
  /// The word a death by it is recorded under ("" when it kills no one).
  const char* deathCause;
  Ground seenAs;
  /// Lays the kind on a free tile at its world point (the director's placement).
  void (*lay)(GameAlgorithm& director, SceneObject& tile, Vector2 world);
  /// The director's removal of a tile that shows it, at a simulation change (none: stays).
  void (*remove)(GameAlgorithm& director, SceneObject& tile);
  /// For object kinds: whether the object still stands (and marks the table).
  bool (*standing)(const SceneObject& object);
};

/// A beam lives on no tile, but the death it gives has its word too.
inline constexpr std::string_view kBeamDeath = "Laser";

const HazardKind& Kind(HazardId id);
/// The kind whose death is recorded under this word, or null (a beam's, or none).
const HazardKind* KindOfDeath(std::string_view cause);
/// The object kind whose tag this is (bombs, coins, shields), or null.
const HazardKind* KindOfTag(std::string_view tag);
/// The object kind of an object standing on the board, or null (gone, going,
/// or no kind of its own).
const HazardKind* StandingKind(const SceneObject& object);

}  // namespace zaz
