#pragma once
// The world pass: sprites, line renderers and particle systems of active
// objects outside any canvas, through the main camera. Draw order is the
// sorting order, then the hierarchy depth first (creation order of roots,
// child order below), so equal orders keep the order the scene was built in.

#include <SDL.h>

#include <vector>

#include "engine/Object.h"
#include "platform/sdl/WorldView.h"

namespace zaz {
class Scene;
class SpriteRenderer;
class LineRenderer;
class ParticleSystem;
}  // namespace zaz

namespace zaz::sdl {

class TextureCache;
class DrawTarget;

class WorldPainter {
 public:
  explicit WorldPainter(TextureCache& textures);
  void Draw(Scene& scene, const WorldView& view, DrawTarget& target);
  /// Items drawn by the last Draw (for the bench and tests).
  size_t lastItemCount() const { return items_.size(); }

 private:
  enum class Kind { Sprite, Line, Particles };
  struct Item {
    int sortingOrder;
    Kind kind;
    Component* component;
    Matrix3 linear;  ///< world rotation * scale of the owner
    Vector3 position;
  };
  void Collect(SceneObject& object, const Matrix3& parentLinear, Vector3 parentPosition);
  void DrawSprite(const Item& item, const SpriteRenderer& sprite);
  void DrawLine(const Item& item, const LineRenderer& line);
  void DrawParticles(const Item& item, const ParticleSystem& particles);

  TextureCache& textures_;
  Scene* scene_ = nullptr;
  DrawTarget* target_ = nullptr;
  WorldView view_;
  std::vector<Item> items_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<SDL_FPoint> points_;
  std::vector<float> along_;
  std::vector<SDL_FRect> rects_;
};

}  // namespace zaz::sdl
