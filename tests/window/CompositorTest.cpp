// The in-memory compositor used with software renderers: pictures laid
// upright at their size on screen, the cache of them, and frames that look
// like the ones the renderer draws itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "FrontendFixtures.h"
#include "platform/sdl/RasterCache.h"
#include "platform/sdl/SoftwareTarget.h"

using namespace zaz;
using namespace fixtures;

namespace {
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

sdl::Raster Picture(int w, int h, const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> rgba;
  for (uint32_t p : argb)
    for (int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<uint8_t>(p >> shift));
  return sdl::RasterFromRgba(rgba.data(), w, h, w * 4);
}

sdl::Raster FlatRaster(int w, int h, uint32_t argb) {
  return Picture(w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), argb));
}

/// The test art plus "frame": 8 x 8, a red border two pixels wide (kept at
/// its size when nine-sliced) around green.
sdl::ImageLookup ArtWithFrame() {
  auto frame = std::make_shared<content::Image>(fixtures::Flat(8, 8, 0xFF0000FF));
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) frame->At(x, y)[0] = 0, frame->At(x, y)[1] = 255;
  frame->border = 2;
  return [frame, art = TestArt()](std::string_view name) { return name == "frame" ? frame.get() : art(name); };
}

/// An offscreen software renderer drawing the scene one way or the other.
class Drawn {
 public:
  Drawn(int w, int h, sdl::SceneRenderer::Compositing how)
      : w_(w),
        h_(h),
        surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)),
        drawer_(std::make_unique<sdl::SceneRenderer>(renderer_, ArtWithFrame(), sdl::FindFontFile(), how)) {}
  ~Drawn() {
    drawer_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  sdl::Pixels Render(Scene& scene) {
    scene.SetScreenSize(static_cast<float>(w_), static_cast<float>(h_));
    drawer_->Draw(scene, w_, h_);
    SDL_RenderFlush(renderer_);
    return sdl::ReadPixels(renderer_);
  }
  const sdl::SceneRenderer& drawer() const { return *drawer_; }

 private:
  int w_, h_;
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::unique_ptr<sdl::SceneRenderer> drawer_;
};

LineRenderer& AddBeam(Scene& scene, Vector3 from, Vector3 to, float width) {
  auto& beam = scene.CreateObject("Beam").AddComponent<LineRenderer>();
  beam.useWorldSpace = true;
  beam.positions = {from, to};
  beam.startWidth = beam.endWidth = width;
  beam.startColor = {1, 0.2f, 0.3f, 1};
  beam.endColor = {1, 0.6f, 0.2f, 0.5f};
  return beam;
}
}  // namespace

TEST(Raster, APictureLaidUprightTurnsAndMirrorsAsAsked) {
  // Top left red, top right green, bottom left blue, bottom right white.
  const sdl::Raster src = Picture(2, 2, {kRed, kGreen, kBlue, kWhite});
  struct Case {
    const char* what;
    sdl::Orientation o;
    uint32_t expected[4];  // top left, top right, bottom left, bottom right
  };
  const Case cases[] = {
      {"as drawn", {}, {kRed, kGreen, kBlue, kWhite}},
      {"mirrored left to right", {false, true, false}, {kGreen, kRed, kWhite, kBlue}},
      {"upside down", {false, false, true}, {kBlue, kWhite, kRed, kGreen}},
      {"a quarter turn counter-clockwise", {true, true, false}, {kGreen, kWhite, kRed, kBlue}},
      {"a quarter turn clockwise", {true, false, true}, {kBlue, kRed, kWhite, kGreen}},
  };
  for (const Case& c : cases) {
    const sdl::Raster out = sdl::Oriented(src, 2, 2, c.o, true);
    ASSERT_EQ(out.px.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out.px[static_cast<size_t>(i)], c.expected[i]) << c.what << ", pixel " << i;
  }
}

TEST(Raster, ScalingKeepsFlatColoursFlatAndEdgesTheirColour) {
  struct Size {
    int w, h;
  };
  for (Size s : {Size{1, 1}, Size{3, 5}, Size{8, 8}, Size{13, 20}}) {
    const sdl::Raster out = sdl::Resampled(FlatRaster(8, 8, 0xFF336699u), {0, 0, 8, 8}, s.w, s.h, true);
    ASSERT_EQ(out.px.size(), static_cast<size_t>(s.w * s.h));
    EXPECT_TRUE(std::all_of(out.px.begin(), out.px.end(), [](uint32_t p) { return p == 0xFF336699u; }))
        << s.w << "x" << s.h;
  }
  // An opaque red square inside a clear (black) border: shrunk, the edge
  // pixels are partly covered red, never a darker red.
  std::vector<uint32_t> px(64, 0);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) px[static_cast<size_t>(y * 8 + x)] = kRed;
  const sdl::Raster out = sdl::Resampled(Picture(8, 8, px), {0, 0, 8, 8}, 3, 3, true);
  int coverage = 0;
  for (uint32_t p : out.px) {
    const uint32_t a = p >> 24;
    coverage += static_cast<int>(a);
    EXPECT_EQ((p >> 16) & 0xFF, a) << "premultiplied red";
    EXPECT_EQ(p & 0xFFFF, 0u);
  }
  EXPECT_NEAR(coverage, 255 * 9 / 4, 9);  // a quarter of the picture
}

TEST(RasterCache, KeepsTheMostRecentPicturesWithinItsBudget) {
  const sdl::Raster a = FlatRaster(4, 4, kRed), b = FlatRaster(4, 4, kGreen), c = FlatRaster(4, 4, kBlue);
  sdl::RasterCache cache(2 * 10 * 10 * 4);  // two 10 x 10 pictures
  const sdl::Raster* first = &cache.Oriented(a, 10, 10, {}, true);
  cache.Oriented(b, 10, 10, {}, true);
  EXPECT_EQ(&cache.Oriented(a, 10, 10, {}, true), first);  // kept, and now the most recent
  EXPECT_EQ(first->px.front(), kRed);
  cache.Oriented(c, 10, 10, {}, true);  // b goes
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_LE(cache.bytes(), size_t{2 * 10 * 10 * 4});
  EXPECT_EQ(&cache.Oriented(a, 10, 10, {}, true), first);
  EXPECT_NE(&cache.Oriented(a, 10, 11, {}, true), first);  // the size is part of the key
}

TEST(Compositing, TheCompositorDrawsWhatTheRendererDraws) {
  constexpr int kW = 270, kH = 480;
  Scene scene;
  AddCamera(scene);
  AddBoard(scene);
  AddSprite(scene, "halves", {-kTile, 2 * kTile, 0}).transform().localEulerAngles = {0, 180, 0};
  AddSprite(scene, "topbottom", {kTile, 2 * kTile, 0}).transform().localEulerAngles = {0, 0, 90};
  AddSprite(scene, "halves", {0, -2 * kTile, 0}).transform().localEulerAngles = {0, 0, 30};
  AddSprite(scene, "solid", {-kTile, -2 * kTile, 0}, {0.2f, 1, 0.4f, 0.5f});
  AddBeam(scene, {-8, 3 * kTile, 0}, {8, 3 * kTile, 0}, 0.8f);
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& panel = scene.CreateObject("Panel", &canvas.transform());
  auto& rect = panel.AddComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
  rect.sizeDelta = {600, 200};
  rect.SetAnchoredPosition({100, 60});
  panel.AddComponent<Image>().color = {0.3f, 0.6f, 1, 0.8f};
  SceneObject& framed = scene.CreateObject("Framed", &canvas.transform());
  auto& frameRect = framed.AddComponent<RectTransform>();
  frameRect.anchorMin = frameRect.anchorMax = frameRect.pivot = {0, 0};
  frameRect.sizeDelta = {400, 200};
  frameRect.SetAnchoredPosition({100, 1640});
  // 10 pixels per unit: the border is 2 * 10 * 0.25 = 5 screen pixels wide.
  framed.AddComponent<Image>().sprite = std::make_shared<Sprite>(Sprite{"frame", 8, 8, 10});
  SceneObject& sparks = scene.CreateObject("Sparks");
  sparks.transform().localPosition = {0, -11, 0};
  auto& burst = sparks.AddComponent<ParticleSystem>();
  burst.burstCount = 20;
  burst.speed = 4;
  burst.size = 0.8f;
  burst.lifetime = 1;
  burst.Play();
  scene.Advance(0.3);

  const sdl::Pixels byRenderer = Drawn(kW, kH, sdl::SceneRenderer::Compositing::Renderer).Render(scene);
  const sdl::Pixels inMemory = Drawn(kW, kH, sdl::SceneRenderer::Compositing::Software).Render(scene);
  ASSERT_FALSE(byRenderer.empty());
  ASSERT_EQ(inMemory.argb.size(), byRenderer.argb.size());
  // Points well inside each shape (world units; the panel in canvas units).
  auto pixel = [&](float x, float y) {
    const float halfH = kCameraSize, halfW = kCameraSize * kW / kH;
    return SDL_Point{static_cast<int>((x / halfW * 0.5f + 0.5f) * kW),
                     static_cast<int>((0.5f - y / halfH * 0.5f) * kH)};
  };
  const struct {
    const char* what;
    SDL_Point at;
  } points[] = {
      {"tile", pixel(kTile, -kTile)},
      {"mirrored, left half", pixel(-kTile - 0.25f * kTile, 2 * kTile)},
      {"mirrored, right half", pixel(-kTile + 0.25f * kTile, 2 * kTile)},
      {"turned a quarter, left", pixel(kTile - 0.25f * kTile, 2 * kTile)},
      {"turned a quarter, right", pixel(kTile + 0.25f * kTile, 2 * kTile)},
      {"turned 30 degrees, left half", pixel(-0.65f, -2 * kTile - 0.375f)},
      {"turned 30 degrees, right half", pixel(0.65f, -2 * kTile + 0.375f)},
      {"tinted, half clear", pixel(-kTile, -2 * kTile)},
      {"beam core", pixel(-4, 3 * kTile)},
      {"beam glow", pixel(-4, 3 * kTile + 0.6f)},
      {"panel", {400 / 4, kH - 1 - 160 / 4}},  // the canvas is at a quarter scale
      {"nine-slice border", {100 / 4 + 2, kH - 1 - 1740 / 4}},
      {"nine-slice middle", {300 / 4, kH - 1 - 1740 / 4}},
      {"nine-slice middle, near the border", {100 / 4 + 8, kH - 1 - 1740 / 4}},
  };
  for (const auto& p : points) {
    EXPECT_FALSE(Near(byRenderer.At(p.at.x, p.at.y), Argb(kBackground), 2)) << p.what << " is drawn at all";
    EXPECT_TRUE(Near(inMemory.At(p.at.x, p.at.y), byRenderer.At(p.at.x, p.at.y), 10)) << p.what;
  }
  // The burst: the same sparks in the same places, so about as much light.
  auto light = [&](const sdl::Pixels& px) {
    long sum = 0;
    const SDL_Point lo = pixel(-3, -9), hi = pixel(3, -14);
    for (int y = lo.y; y < hi.y; ++y)
      for (int x = lo.x; x < hi.x; ++x) sum += static_cast<long>((px.At(x, y) >> 8) & 0xFF);
    return sum;
  };
  EXPECT_GT(light(byRenderer), 2000);
  EXPECT_NEAR(static_cast<double>(light(inMemory)), static_cast<double>(light(byRenderer)), 0.2 * light(byRenderer));
}

TEST(Compositing, AStandingBeamIsKeptAsAPictureThatLooksTheSame) {
  constexpr int kW = 270, kH = 480;
  Scene scene;
  AddCamera(scene);
  LineRenderer& beam = AddBeam(scene, {-2, -10, 0}, {2, 10, 0}, 1.2f);
  Drawn screen(kW, kH, sdl::SceneRenderer::Compositing::Software);
  const sdl::SoftwareTarget* compositor = screen.drawer().compositor();
  ASSERT_NE(compositor, nullptr);
  const sdl::Pixels shaded = screen.Render(scene);  // first sight: shaded straight into the frame
  EXPECT_EQ(compositor->keptShapeCount(), 0u);
  const sdl::Pixels kept = screen.Render(scene);  // the same again: shaded once more, into its picture
  const sdl::Pixels fromPicture = screen.Render(scene);
  EXPECT_EQ(compositor->keptShapeCount(), 2u);  // glow and core
  int off = 0;
  for (size_t i = 0; i < shaded.argb.size(); ++i) {
    off += !Near(kept.argb[i], shaded.argb[i], 2);
    EXPECT_EQ(fromPicture.argb[i], kept.argb[i]);
  }
  EXPECT_EQ(off, 0);
  // A beam on the move is shaded each frame, and what was kept goes.
  for (int frame = 0; frame < 3; ++frame) {
    beam.positions[1].y -= 0.5f;
    screen.Render(scene);
  }
  EXPECT_EQ(compositor->keptShapeCount(), 0u);
}
