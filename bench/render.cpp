// bench_render: one frame of a busy game screen drawn by the SDL front end
// with the software renderer at 1080x1920 (what screenshots and machines
// without a GPU use). The scene: a 9x9 board (each tile with an outline
// child and a danger marker), twenty lasers (emitter, beam, particles) and an
// interface layer (panels, texts, four arrow buttons).
//
// BM_Frame/N draws part of the scene, to show what dominates:
//   1 clear only, 2 board, 4 lasers, 8 interface, 14 everything.
// The danger markers all show (alpha 0.6), the worst case; in a game they
// are scaled to nothing except around bombs: 30 is everything that way.
// 46 is everything with every beam changing length on every frame (a
// standing beam is drawn from a kept picture; a moving one is shaded anew).
// The second argument is who composes the frame: 0 our in-memory compositor
// (what a software renderer gets), 1 SDL's software renderer itself, side by
// side in one run.
#if defined(ZAZ_WITH_SDL)

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "platform/sdl/SceneRenderer.h"

using namespace zaz;

namespace {
constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kBoard = 9;
constexpr float kTile = 3;
enum Parts { kClear = 1, kBoardPart = 2, kLasers = 4, kInterface = 8, kHiddenMarkers = 16, kMovingBeams = 32 };

SpritePtr SpriteOf(const char* name, float worldSize) {
  return std::make_shared<Sprite>(Sprite{name, 100, 100, 100 / worldSize});
}

SpriteRenderer& AddSprite(Scene& s, const char* name, float size, Vector3 at, Transform* parent, int order) {
  SceneObject& o = s.CreateObject(name, parent);
  o.transform().localPosition = at;
  auto& sr = o.AddComponent<SpriteRenderer>();
  sr.sprite = SpriteOf(name, size);
  sr.sortingOrder = order;
  return sr;
}

void AddBoard(Scene& s, bool hiddenMarkers) {
  SceneObject& board = s.CreateObject("Board");
  const float half = (kBoard - 1) * kTile * 0.5f;
  for (int row = 0; row < kBoard; ++row)
    for (int col = 0; col < kBoard; ++col) {
      SpriteRenderer& tile =
          AddSprite(s, "tile_basic", kTile, {col * kTile - half, row * kTile - half, 0}, &board.transform(), 0);
      AddSprite(s, "tile_outline", kTile, {}, &tile.transform(), 1);
      SpriteRenderer& danger = AddSprite(s, "tile_danger", kTile * 0.8f, {}, &tile.transform(), 2);
      danger.color = {1, 1, 1, 0.6f};
      if (hiddenMarkers) danger.transform().localScale = {0, 0, 0};
    }
}

void AddLasers(Scene& s) {
  const float half = (kBoard - 1) * kTile * 0.5f;
  for (int i = 0; i < 20; ++i) {
    const bool row = i % 2 == 0;
    const float lane = (i / 2 % kBoard) * kTile - half;
    SceneObject& emitter = s.CreateObject("Laser");
    emitter.transform().localPosition = row ? Vector3{-half - 4, lane, 0} : Vector3{lane, half + 4, 0};
    emitter.transform().localEulerAngles = {0, 0, row ? -90.0f : 180.0f};
    auto& sr = emitter.AddComponent<SpriteRenderer>();
    sr.sprite = SpriteOf("laser_emitter", 2);
    sr.sortingOrder = 15;
    auto& beam = s.CreateObject("Beam", &emitter.transform()).AddComponent<LineRenderer>();
    beam.positions = {{0, 1, 0}, {0, kBoard * kTile + 4, 0}};
    beam.startWidth = 0.4f;
    beam.endWidth = 0.3f;
    beam.startColor = {1, 0.2f, 0.3f, 1};
    beam.endColor = {1, 0.5f, 0.2f, 0.9f};
    beam.sortingOrder = 12;
    auto& ps = s.CreateObject("Sparks", &emitter.transform()).AddComponent<ParticleSystem>();
    ps.burstCount = 16;
    ps.lifetime = 1;
    ps.loop = true;
    ps.Play();
  }
}

RectTransform& AddRect(Scene& s, Transform& parent, Vector2 anchor, Vector2 size, Vector2 at) {
  SceneObject& o = s.CreateObject("Ui", &parent);
  auto& r = o.AddComponent<RectTransform>();
  r.anchorMin = r.anchorMax = anchor;
  r.sizeDelta = size;
  r.SetAnchoredPosition(at);
  return r;
}

void AddText(Scene& s, Transform& parent, const char* text, int size) {
  RectTransform& r = AddRect(s, parent, {0.5f, 0.5f}, {700, 150}, {0, 0});
  auto& t = r.gameObject().AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
}

void AddInterface(Scene& s) {
  SceneObject& root = s.CreateObject("Canvas");
  root.AddComponent<Canvas>();
  RectTransform& top = AddRect(s, root.transform(), {0.5f, 1}, {1000, 220}, {0, -140});
  top.gameObject().AddComponent<Image>().sprite = std::make_shared<Sprite>(Sprite{"panel", 256, 256, 100});
  AddText(s, top.transform(), "Score : 1250", 72);
  RectTransform& coins = AddRect(s, root.transform(), {0, 1}, {360, 120}, {220, -320});
  AddText(s, coins.transform(), "Pièces : 50", 56);
  const char* arrows[] = {"arrow_up", "arrow_down", "arrow_left", "arrow_right"};
  const Vector2 at[] = {{0, 420}, {0, 140}, {-280, 280}, {280, 280}};
  for (int i = 0; i < 4; ++i) {
    RectTransform& b = AddRect(s, root.transform(), {0.5f, 0}, {220, 220}, at[i]);
    b.gameObject().AddComponent<Image>().sprite = std::make_shared<Sprite>(Sprite{arrows[i], 220, 220, 100});
    b.gameObject().AddComponent<Button>();
  }
}

std::unique_ptr<Scene> BuildScene(int parts) {
  auto s = std::make_unique<Scene>(3);
  SceneObject& cam = s->CreateObject("Main Camera");
  cam.transform().localPosition = {0, 0, -10};
  auto& camera = cam.AddComponent<Camera>();
  camera.orthographicSize = 26;
  s->mainCamera = &camera;
  if (parts & kBoardPart) AddBoard(*s, (parts & kHiddenMarkers) != 0);
  if (parts & kLasers) AddLasers(*s);
  if (parts & kInterface) AddInterface(*s);
  s->SetScreenSize(kWidth, kHeight);
  s->Advance(0.3);
  return s;
}

void BM_Frame(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  const auto compositing =
      state.range(1) == 0 ? sdl::SceneRenderer::Compositing::Software : sdl::SceneRenderer::Compositing::Renderer;
  auto scene = BuildScene(parts);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    sdl::SceneRenderer drawer(renderer, {}, sdl::FindFontFile(), compositing);
    drawer.Draw(*scene, kWidth, kHeight);  // uploads textures and text once, like the first frame
    SDL_RenderFlush(renderer);
    std::vector<LineRenderer*> beams;
    if (parts & kMovingBeams)
      for (SceneObject* o : scene->Objects())
        if (auto* l = o->GetComponent<LineRenderer>()) beams.push_back(l);
    int frame = 0;
    for (auto _ : state) {
      const float shorter = 0.05f * static_cast<float>(++frame % 20);
      for (LineRenderer* beam : beams) beam->positions[1].y = kBoard * kTile + 4 - shorter;
      drawer.Draw(*scene, kWidth, kHeight);
      SDL_RenderFlush(renderer);
      benchmark::DoNotOptimize(surface->pixels);
    }
    state.counters["objects"] = static_cast<double>(scene->objectCount());
    state.counters["world_items"] = static_cast<double>(drawer.lastWorldItemCount());
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_Frame)
    ->ArgsProduct({{kClear, kBoardPart, kLasers, kInterface, kBoardPart | kLasers | kInterface,
                    kBoardPart | kLasers | kInterface | kHiddenMarkers,
                    kBoardPart | kLasers | kInterface | kMovingBeams},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

#else
#include <cstdio>
int main() {
  std::puts("bench_render needs the SDL front end (configure with ZAZ_WITH_SDL=ON)");
  return 0;
}
#endif
