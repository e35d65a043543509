#pragma once
// What the front end draws: sprite renderers, line renderers and particle
// systems. These hold data only; drawing lives in platform/.

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace zaz {

/// A picture by name; its pixels live in content/ and the front end. Its
/// world size is its pixel size divided by pixelsPerUnit.
struct Sprite {
  std::string name;
  int width = 100;
  int height = 100;
  float pixelsPerUnit = 100;
  Vector2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};
using SpritePtr = std::shared_ptr<const Sprite>;

class SpriteRenderer : public Component {
 public:
  SpritePtr sprite;  ///< none draws nothing
  Color color = Color::white();
  int sortingOrder = 0;
};

class LineRenderer : public Component {
 public:
  std::vector<Vector3, CachedAllocator<Vector3>> positions{{0, 0, 0}, {0, 0, 0}};  ///< room from the block cache
  bool useWorldSpace = false;  ///< false: positions are in the object's frame
  float startWidth = 0.5f;
  float endWidth = 0.5f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  int sortingOrder = 0;
  void SetPosition(int index, Vector3 p) {
    if (index >= 0 && index < static_cast<int>(positions.size())) positions[static_cast<size_t>(index)] = p;
  }
  int positionCount() const { return static_cast<int>(positions.size()); }
};

/// A small burst effect. Particles are a pure function of the time since Play
/// and a seed, so drawing needs no simulation state.
class ParticleSystem : public Component {
 public:
  int burstCount = 12;
  float lifetime = 0.5f;
  float speed = 3;
  float size = 0.3f;
  float gravity = 0;
  Color color = Color::white();
  int sortingOrder = 20;
  bool loop = false;
  SpritePtr sprite;  ///< none: soft squares

  void Play();
  void Stop();
  bool isPlaying() const;
  /// Seconds since the last Play (unscaled time).
  float age() const;
  uint32_t seed() const { return seed_; }
  int playCount() const { return playCount_; }

 private:
  double startedAt_ = -1;
  uint32_t seed_ = 1;
  int playCount_ = 0;
  bool stopped_ = true;
};

}  // namespace zaz
