/*
 * Builds a small scene in code: camera, board, laser and interface, each object made through the
 * scene and then given its components. BuildDemoScene runs the steps in turn and hands the same
 * DemoScene to the board and laser builders, which store in it raw pointers to the parts a caller
 * may want to move or replay. Those pointers refer to objects inside the scene, so they are good
 * only while its unique_ptr keeps it alive.
 */
#include "DemoScene.h"

#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/UI.h"

using namespace zaz;

namespace sdldemo {

namespace {
// Light and dark checks, so rotations and mirroring read at a glance.
constexpr Color kLightTile{0.55f, 0.85f, 1.0f, 1};
constexpr Color kDarkTile{0.25f, 0.45f, 0.95f, 1};

// The picture is nominally 100 pixels square, so pixelsPerUnit alone sets its size in the world: a
// worldSize of 3 gives about 33.3 pixels per unit, and 100 / 33.3 is 3 units. worldSize must not
// be zero, as it is the divisor.
SpritePtr MakeSprite(const char* name, float worldSize) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->width = s->height = 100;
  s->pixelsPerUnit = 100 / worldSize;
  return s;
}

// Both anchors are the same point, so the rect hangs from one spot of its parent instead of
// stretching between two; position is the offset from that spot.
RectTransform& AddRect(SceneObject& o, Vector2 anchor, Vector2 size, Vector2 position) {
  auto& r = o.AddComponent<RectTransform>();
  r.anchorMin = r.anchorMax = anchor;
  r.sizeDelta = size;
  r.SetAnchoredPosition(position);
  return r;
}

void BuildBoard(Scene& scene, DemoScene& demo, float flipDegrees) {
  SceneObject& board = scene.CreateObject("Board");
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      SceneObject& tile = scene.CreateObject("Tile" + std::to_string(col) + std::to_string(row), &board.transform());
      tile.transform().localPosition = DemoScene::CellCentre(col, row);
      auto& sr = tile.AddComponent<SpriteRenderer>();
      sr.sprite = MakeSprite("tile_basic", DemoScene::kTileSize);
      sr.color = (row + col) % 2 == 0 ? kLightTile : kDarkTile;
      // Exactly one pass of the loops matches, which is what makes flipTile non-null; callers
      // dereference it without a check.
      if (col == 2 && row == 1) {
        tile.transform().localEulerAngles = {flipDegrees, 0, 0};
        demo.flipTile = &tile.transform();
      }
    }
  // The avatar is a root object, not a child of Board, so moving the board would leave it behind.
  SceneObject& avatar = scene.CreateObject("Avatar");
  avatar.transform().localPosition = DemoScene::CellCentre(0, 0);
  avatar.transform().localEulerAngles = {0, 180, 0};
  auto& sr = avatar.AddComponent<SpriteRenderer>();
  sr.sprite = MakeSprite("avatar_default", 2.4f);
  sr.sortingOrder = 10;
  demo.avatar = &avatar.transform();
}

void BuildLaser(Scene& scene, DemoScene& demo) {
  // A beam across the top row, from an emitter left of the board.
  SceneObject& emitter = scene.CreateObject("Laser");
  emitter.transform().localPosition = {-6.2f, DemoScene::CellCentre(0, 2).y, 0};
  // Turning by -90 degrees about z takes local up (0, 1) to world right (1, 0), so the child beam
  // can be laid out along y.
  emitter.transform().localEulerAngles = {0, 0, -90};
  auto& sr = emitter.AddComponent<SpriteRenderer>();
  sr.sprite = MakeSprite("laser_emitter", 2);
  sr.sortingOrder = 15;
  SceneObject& beam = scene.CreateObject("Beam", &emitter.transform());
  auto& line = beam.AddComponent<LineRenderer>();
  // With the emitter at x = -6.2, the beam runs from x = -5.6 to 6.2, past both board edges at
  // -4.5 and 4.5.
  line.positions = {{0, 0.6f, 0}, {0, 12.4f, 0}};  // along the emitter's up, turned to the right
  line.startWidth = 0.45f;
  line.endWidth = 0.25f;
  line.startColor = {1, 0.2f, 0.3f, 1};
  line.endColor = {1, 0.6f, 0.2f, 0.8f};
  line.sortingOrder = 12;
  SceneObject& sparks = scene.CreateObject("Sparks");
  sparks.transform().localPosition = DemoScene::CellCentre(1, 1);
  auto& ps = sparks.AddComponent<ParticleSystem>();
  ps.burstCount = 24;
  ps.lifetime = 1.2f;
  ps.speed = 4;
  ps.size = 0.6f;
  ps.color = {1, 0.85f, 0.3f, 1};
  ps.loop = true;
  demo.burst = &ps;
}

void BuildInterface(Scene& scene) {
  SceneObject& root = scene.CreateObject("Canvas");
  root.AddComponent<Canvas>();

  SceneObject& panel = scene.CreateObject("PricePanel", &root.transform());
  AddRect(panel, {0.5f, 1}, {760, 200}, {0, -220});
  auto& panelImage = panel.AddComponent<Image>();
  panelImage.sprite = std::make_shared<Sprite>(Sprite{"panel", 256, 256, 100});
  panelImage.color = {1, 1, 1, 0.95f};
  SceneObject& price = scene.CreateObject("Price", &panel.transform());
  AddRect(price, {0.5f, 0.5f}, {700, 160}, {0, 0});
  auto& priceText = price.AddComponent<Text>();
  priceText.text = "Acheter : 50";
  priceText.fontSize = 72;
  priceText.color = {1, 0.9f, 0.3f, 1};

  SceneObject& button = scene.CreateObject("ContinueButton", &root.transform());
  AddRect(button, {0.5f, 0}, {620, 170}, {0, 330});
  auto& buttonImage = button.AddComponent<Image>();
  buttonImage.sprite = std::make_shared<Sprite>(Sprite{"button", 256, 128, 100});
  button.AddComponent<Button>();
  SceneObject& label = scene.CreateObject("Label", &button.transform());
  AddRect(label, {0.5f, 0.5f}, {600, 150}, {0, 0});
  auto& labelText = label.AddComponent<Text>();
  labelText.text = "Continuer ?";
  labelText.fontSize = 64;

  SceneObject& name = scene.CreateObject("NameField", &root.transform());
  AddRect(name, {0.5f, 0}, {620, 110}, {0, 150});
  name.AddComponent<Image>().color = {0, 0, 0, 0.55f};
  auto& field = name.AddComponent<InputField>();
  field.placeholder = "Ton pseudo…";
  field.characterLimit = 12;
  auto& fieldText = name.AddComponent<Text>();
  fieldText.fontSize = 48;
  fieldText.alignment = TextAnchor::MiddleLeft;
}
}  // namespace

DemoScene BuildDemoScene(float flipDegrees) {
  DemoScene demo;
  demo.scene = std::make_unique<Scene>(7);
  Scene& scene = *demo.scene;
  SceneObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.transform().localPosition = {0, 0, -10};
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.orthographicSize = DemoScene::kCameraSize;
  scene.mainCamera = &camera;
  BuildBoard(scene, demo, flipDegrees);
  BuildLaser(scene, demo);
  BuildInterface(scene);
  // The size passed is the scene's own, so it does not change; the call comes after BuildInterface
  // so that the canvas already exists.
  scene.SetScreenSize(scene.screenWidth, scene.screenHeight);
  // BuildLaser must have run by now, since it sets burst.
  demo.burst->Play();
  // Returning moves the unique_ptr but not the Scene it owns, so the stored pointers stay valid.
  return demo;
}

}  // namespace sdldemo
