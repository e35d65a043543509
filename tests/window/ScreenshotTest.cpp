// Offscreen screenshots: written as PNG without any display, of what the
// camera sees, and failing cleanly.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "FrontendFixtures.h"
#include "platform/sdl/Frontend.h"

using namespace zaz;
using namespace fixtures;

namespace {
// Renders small scenes to PNG files, loads them back with SDL_image and compares single pixels
// with the colours the fixtures gave the scene. Each test builds its own scene and uses its own
// file name, and the process id in that name keeps parallel runs apart. A picture that was written
// is removed at the end of its test.
std::string TempPng(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()) + ".png")).string();
}

uint32_t PixelOf(SDL_Surface* s, int x, int y) {
  // The loaded PNG may have another pixel layout, so it is converted before a pixel is read as one
  // 32-bit value. The pitch counts bytes, hence the division by 4; x and y must lie inside the
  // picture.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  const uint32_t p = static_cast<const uint32_t*>(argb->pixels)[y * (argb->pitch / 4) + x];
  SDL_FreeSurface(argb);
  return p;
}
}  // namespace

TEST(Screenshot, WritesThePngOfTheBoardAndGivesTheSceneItsSizeBack) {
  Scene scene;
  AddCamera(scene);
  AddBoard(scene);
  scene.SetScreenSize(1080, 1920);
  const std::string path = TempPng("zaz_board");
  ASSERT_TRUE(sdl::SaveScreenshot(scene, 360, 640, path, TestArt()));
  EXPECT_FLOAT_EQ(scene.screenWidth, 1080);
  EXPECT_FLOAT_EQ(scene.screenHeight, 1920);
  SDL_Surface* png = IMG_Load(path.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 360);
  EXPECT_EQ(png->h, 640);
  // 640 / 32.5 pixels per unit: a tile is about 59 pixels, the centre at (180, 320).
  const float ppu = 640 / (2 * kCameraSize);
  EXPECT_TRUE(Near(PixelOf(png, 180, 320), Argb(kLight)));
  EXPECT_TRUE(Near(PixelOf(png, 180 + static_cast<int>(kTile * ppu), 320), Argb(kDark)));
  EXPECT_TRUE(Near(PixelOf(png, 180, 320 - static_cast<int>(kTile * ppu)), Argb(kDark)));
  // Row 20 is 300 pixels above the centre, while the three-tile board reaches only about 89.
  EXPECT_TRUE(Near(PixelOf(png, 180, 20), Argb(kBackground)));
  SDL_FreeSurface(png);
  std::filesystem::remove(path);
}

TEST(Screenshot, AnUnusableSizeOrPathFailsWithALogLine) {
  Scene scene;
  AddCamera(scene);
  // A zero width is refused even though the path is usable; the next call has a good size but a
  // missing directory.
  EXPECT_FALSE(sdl::SaveScreenshot(scene, 0, 100, TempPng("zaz_none"), TestArt()));
  EXPECT_TRUE(scene.log.Contains("not usable"));
  EXPECT_FALSE(sdl::SaveScreenshot(scene, 64, 64, "/nonexistent-dir/shot.png", TestArt()));
  EXPECT_TRUE(scene.log.Contains("cannot write screenshot"));
}

TEST(Screenshot, ASceneWithoutCameraStillShowsItsInterface) {
  Scene scene;
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& o = scene.CreateObject("Panel", &canvas.transform());
  auto& r = o.AddComponent<RectTransform>();
  // Anchors on opposite corners with a zero sizeDelta stretch the panel over the whole canvas, so
  // the centre pixel shows it at any picture size.
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.sizeDelta = {0, 0};
  o.AddComponent<Image>().color = kLight;
  const std::string path = TempPng("zaz_ui");
  ASSERT_TRUE(sdl::SaveScreenshot(scene, 90, 160, path, TestArt()));
  SDL_Surface* png = IMG_Load(path.c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_TRUE(Near(PixelOf(png, 45, 80), Argb(kLight)));
  SDL_FreeSurface(png);
  std::filesystem::remove(path);
}
