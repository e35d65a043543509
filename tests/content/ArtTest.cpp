// The art catalogue: every picture the scene names exists, at its size, and
// looks the way the game uses it (tintable tiles, see-through outline,
// stretchable beam, nine-slice panels, distinct faces and skins).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <thread>

#include "content/Art.h"

namespace zaz::content {
namespace {

struct Expected {
  const char* name;
  int width, height;
};

// The test of the whole catalogue compares its count with this list, so a picture added to or
// dropped from the art needs the same change here. Tutorial faces are counted separately and do
// not belong in it.
const std::vector<Expected> kCatalogue{
    {"tile_basic", 300, 300},     {"tile_outline", 300, 300},
    {"tile_wall", 300, 300},      {"tile_breakable", 300, 300},
    {"tile_danger", 300, 300},    {"avatar_default", 200, 200},
    {"avatar_skin1", 200, 200},   {"avatar_skin2", 200, 200},
    {"avatar_skin3", 200, 200},   {"avatar_skin4", 200, 200},
    {"avatar_skin5", 200, 200},   {"avatar_skin6", 200, 200},
    {"avatar_skin7", 200, 200},   {"avatar_skin8", 200, 200},
    {"avatar_skin9", 200, 200},   {"avatar_skin10", 200, 200},
    {"avatar_skin11", 200, 200},  {"avatar_skin12", 200, 200},
    {"avatar_skin13", 200, 200},  {"coin", 120, 120},
    {"shield", 140, 140},         {"shield_break", 240, 240},
    {"bomb", 160, 160},           {"bomb_explosion", 300, 300},
    {"laser_emitter", 200, 200},  {"laser_beam", 64, 32},
    {"laser_start", 64, 64},      {"laser_end", 96, 96},
    {"particle", 32, 32},         {"arrow_up", 220, 220},
    {"arrow_down", 220, 220},     {"arrow_left", 220, 220},
    {"arrow_right", 220, 220},    {"zaz_normal", 400, 400},
    {"zaz_happy", 400, 400},      {"zaz_vicious", 400, 400},
    {"zaz_money", 400, 400},      {"zaz_gameover", 400, 400},
    {"zaz_happy2", 400, 400},     {"zaz_vicious2", 400, 400},
    {"zaz_money2", 400, 400},     {"zaz_gameover2", 400, 400},
    {"zaz_body", 480, 480},       {"zaz_shadow", 480, 480},
    {"shield_icon", 100, 100},    {"panel", 256, 256},
    {"button", 256, 128},         {"white", 4, 4},
    {"shop_frame", 256, 256},     {"loading_spinner", 256, 256},
    {"shop_arm", 180, 240},       {"shop_backdrop", 270, 480},
    {"shop_back", 150, 150},      {"icon_sound_on", 220, 220},
    {"icon_sound_off", 220, 220}, {"icon_music_on", 220, 220},
    {"icon_music_off", 220, 220}, {"icon_pause", 220, 220},
};

// A missing picture is reported as a failure, but the caller still gets a reference to a default
// image instead of a null pointer, so the remaining names in a loop are still checked.
const Image& Get(const char* name) {
  const Image* image = FindImage(name);
  EXPECT_NE(image, nullptr) << name;
  static const Image none;
  return image ? *image : none;
}

// The weights add up to 1, so white gives 1 and pure red 0.3. Alpha is ignored: callers that care
// whether a pixel can be seen must check it themselves.
double Luma(const uint8_t* p) { return (0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) / 255.0; }

// Share of pixels whose colour or alpha differs noticeably.
double Difference(const Image& a, const Image& b) {
  // Different sizes count as wholly different, which also keeps the loop below from indexing past
  // the end of the smaller picture.
  if (a.width != b.width || a.height != b.height) return 1;
  size_t differing = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 4) {
    int worst = 0;
    // The channels are promoted to int before subtracting, so the gap can be negative and `abs` is
    // needed. The largest gap decides: a pixel off by 41 in one channel counts, one off by 40 in
    // all four does not.
    for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a.pixels[i + c] - b.pixels[i + c]));
    if (worst > 40) ++differing;
  }
  return static_cast<double>(differing) / static_cast<double>(a.pixels.size() / 4);
}

TEST(Art, CatalogueHoldsEveryNamedPictureAtItsSize) {
  std::vector<std::string> names = ImageNames();
  // Checking names alone would miss a picture that has no row in the list; the total catches it.
  ASSERT_EQ(names.size(), kCatalogue.size() + static_cast<size_t>(TutorialFaceNames()));
  for (const auto& e : kCatalogue) {
    EXPECT_NE(std::find(names.begin(), names.end(), e.name), names.end()) << e.name;
    const Image& image = Get(e.name);
    EXPECT_EQ(image.width, e.width) << e.name;
    EXPECT_EQ(image.height, e.height) << e.name;
    // Four bytes per pixel, with alpha last, is the layout that the loops over `pixels` in these
    // tests depend on.
    EXPECT_EQ(image.pixels.size(), static_cast<size_t>(e.width * e.height * 4)) << e.name;
    EXPECT_FLOAT_EQ(image.pixelsPerUnit, 100) << e.name;
  }
  EXPECT_EQ(FindImage("tile_hole"), nullptr);
  EXPECT_EQ(FindImage(""), nullptr);
  EXPECT_TRUE(Art::Paint("no_such_picture").empty());
}

TEST(Art, TheTutorialHasAFaceForEveryLineAndNoTwoAlike) {
  ASSERT_GE(TutorialFaceNames(), 15);
  std::vector<const Image*> faces;
  for (int i = 0; i < TutorialFaceNames(); ++i) {
    const std::string name = TutorialFaceName(i);
    const Image& face = Get(name.c_str());
    EXPECT_EQ(face.width, 400) << name;
    EXPECT_EQ(face.height, 400) << name;
    // Each face is compared with all earlier ones, so every pair is covered once. At 400 x 400 the
    // limit of 0.01 means more than 1600 pixels must differ, low enough for faces that share most
    // of their drawing.
    for (const Image* other : faces) EXPECT_GT(Difference(face, *other), 0.01) << name << " looks like an earlier face";
    faces.push_back(&face);
  }
}

TEST(Art, EveryPictureHasRealContent) {
  for (const auto& e : kCatalogue) {
    const Image& image = Get(e.name);
    size_t visible = 0;
    std::set<uint32_t> colours;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
      // Colour stored under a fully clear pixel is never seen, so it counts neither as content nor
      // as a shade.
      if (image.pixels[i + 3] == 0) continue;
      ++visible;
      // Red, green and blue are packed into one number, for example 255, 128, 0 into 0xff8000.
      // Alpha is left out, so one colour at many opacities still counts once.
      colours.insert((uint32_t{image.pixels[i]} << 16) | (uint32_t{image.pixels[i + 1]} << 8) | image.pixels[i + 2]);
    }
    // This asks for more than a twentieth of the pixels: 4500 for a 300 x 300 tile. For the 4 x 4
    // "white" the integer division gives 0, so one visible pixel is enough.
    EXPECT_GT(visible, image.pixels.size() / 4 / 20) << e.name << " is nearly empty";
    const bool mask = std::string(e.name) == "zaz_shadow";  // one colour on purpose: tinted where used
    // Pictures under 100 pixels wide, such as the particle and the beam parts, may be plain.
    if (e.width >= 100 && !mask) {
      EXPECT_GT(colours.size(), 20u) << e.name << " is flat";
    }
  }
}

TEST(Art, SpritesFadeToClearAtTheirCorners) {
  // A sprite that reached its corners would show its box on the board.
  for (const auto& e : kCatalogue) {
    std::string name = e.name;
    // Pictures meant to fill their rectangle edge to edge.
    if (name == "white" || name == "laser_beam" || name == "shop_backdrop") continue;
    const Image& image = Get(e.name);
    for (auto [x, y] :
         {std::pair{0, 0}, {image.width - 1, 0}, {0, image.height - 1}, {image.width - 1, image.height - 1}}) {
      EXPECT_EQ(image.Alpha(x, y), 0) << name << " corner " << x << "," << y;
    }
  }
}

TEST(Art, TilesBehaveAsTheBoardUsesThem) {
  const Image& basic = Get("tile_basic");
  // Light and nearly grey across the face, so the checkerboard tint decides the colour.
  for (auto [x, y] : {std::pair{150, 150}, {60, 60}, {240, 240}, {30, 150}, {150, 270}}) {
    const uint8_t* p = basic.At(x, y);
    EXPECT_EQ(p[3], 255) << x << "," << y;
    EXPECT_GE(Luma(p), 0.65) << x << "," << y;
    // The spread between the strongest and weakest channel measures how far the pixel is from
    // grey; a pure grey gives 0.
    EXPECT_LE(std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}), 24) << x << "," << y;
  }
  const Image& outline = Get("tile_outline");
  // Sampling every tenth pixel from 60 to 230 gives 18 x 18 points, enough to find anything drawn
  // in the middle.
  for (int y = 60; y < 240; y += 10) {
    for (int x = 60; x < 240; x += 10) ASSERT_EQ(outline.Alpha(x, y), 0) << "outline centre at " << x << "," << y;
  }
  EXPECT_EQ(outline.Alpha(150, 14), 255) << "edge on the top side";
  for (const char* wall : {"tile_wall", "tile_breakable"}) {
    const Image& image = Get(wall);
    for (int y = 20; y < 280; y += 20) {
      for (int x = 20; x < 280; x += 20) ASSERT_EQ(image.Alpha(x, y), 255) << wall << " at " << x << "," << y;
    }
  }
  // The two walls must differ over more than half their area, since the player has to tell them
  // apart at a glance.
  EXPECT_GT(Difference(Get("tile_wall"), Get("tile_breakable")), 0.5);
  // The danger marker is mostly see-through red over the tile, with a solid sign.
  const Image& danger = Get("tile_danger");
  // This point lies on the field away from the sign; alpha strictly between 0 and 255 lets the
  // tile show through, while the sign's pixel below must be opaque.
  const uint8_t* field = danger.At(40, 250);
  EXPECT_GT(field[3], 0);
  EXPECT_LT(field[3], 255);
  EXPECT_GT(field[0], field[2]);
  EXPECT_EQ(danger.Alpha(150, 190), 255);
}

TEST(Art, BeamStretchesAlongXWithABrightCore) {
  const Image& beam = Get("laser_beam");
  for (int y = 0; y < beam.height; ++y) {
    for (int x = 1; x < beam.width; ++x) {
      // All four bytes are compared exactly with the row's first pixel, so the beam can be drawn
      // at any length without a visible pattern or seam.
      ASSERT_TRUE(std::equal(beam.At(x, y), beam.At(x, y) + 4, beam.At(0, y))) << "row " << y << " varies along x";
    }
  }
  // The outer rows must be almost clear so the beam has soft edges, while the middle row, 16 of
  // 32, is opaque and nearly white.
  EXPECT_LT(beam.Alpha(0, 0), 10);
  EXPECT_LT(beam.Alpha(0, beam.height - 1), 10);
  EXPECT_EQ(beam.Alpha(0, beam.height / 2), 255);
  EXPECT_GT(Luma(beam.At(0, beam.height / 2)), 0.95);
}

TEST(Art, ArrowsAndEmitterPointTheirWay) {
  // Each arrow's chevron: the arm ends sit behind the tip, so they are lit
  // on the side away from the arrow's direction and dark on the other.
  struct Case {
    const char* name;
    // Rows count downwards, so for "arrow_up" the way back from the tip is y + 1.
    int backX, backY;  // unit step from the centre away from the tip
  };
  for (const Case& c :
       {Case{"arrow_up", 0, 1}, Case{"arrow_down", 0, -1}, Case{"arrow_left", 1, 0}, Case{"arrow_right", -1, 0}}) {
    const Image& image = Get(c.name);
    int cx = image.width / 2, cy = image.height / 2;
    // Offsets 40 across and 12 along the arrow, rotated with it.
    int acrossX = c.backY, acrossY = c.backX;
    auto at = [&](int along, int across) {
      return image.At(cx + c.backX * along + acrossX * across, cy + c.backY * along + acrossY * across);
    };
    for (int side : {-40, 40}) {
      EXPECT_GT(Luma(at(12, side)), 0.6) << c.name << " arm end";
      // Brightness behind the tip alone would also pass for an evenly lit picture. The drop
      // between the points 12 behind and 12 ahead of the centre is what shows the direction.
      EXPECT_GT(Luma(at(12, side)) - Luma(at(-12, side)), 0.3) << c.name << " beside the tip";
    }
  }
  // The emitter fires along +x: its lit mouth reaches the right edge, and
  // nothing bright sits at the back.
  const Image& emitter = Get("laser_emitter");
  // Both start at the wrong extreme, so if no bright pixel is found `rightmost` stays 0 and the
  // check below fails. At 200 pixels wide, the light must reach column 180 and must not begin
  // before column 20.
  int rightmost = 0, leftmost = emitter.width;
  for (int y = 0; y < emitter.height; ++y) {
    for (int x = 0; x < emitter.width; ++x) {
      const uint8_t* p = emitter.At(x, y);
      // `Luma` ignores alpha, so faint pixels are dropped first; otherwise a bright but nearly
      // clear glow would count as lit.
      if (p[3] < 200 || Luma(p) < 0.8) continue;
      rightmost = std::max(rightmost, x);
      leftmost = std::min(leftmost, x);
    }
  }
  EXPECT_GE(rightmost, emitter.width * 9 / 10);
  EXPECT_GE(leftmost, emitter.width / 10);
}

TEST(Art, NineSliceCentresStretchWithoutChange) {
  // The panel stretches both ways; the button only in width (its light runs top to bottom).
  for (auto [name, vertical] : {std::pair{"panel", true}, {"button", false}}) {
    const Image& image = Get(name);
    // The loops take their range from the border, so a wrong value stops the test here rather than
    // producing misleading mismatches.
    ASSERT_EQ(image.border, 48) << name;
    int b = image.border;
    auto close = [](const uint8_t* p, const uint8_t* q) {
      if (p[3] == 0 && q[3] == 0) return true;  // colour under clear pixels is only filtering padding
      for (int c = 0; c < 4; ++c) {
        // A difference of up to 3 in 255 per channel is tolerated as invisible.
        if (std::abs(p[c] - q[c]) > 3) return false;
      }
      return true;
    };
    for (int y = 0; y < image.height; ++y) {
      // Each pixel is compared with the first column inside the border, not with its neighbour, so
      // a slow gradient that changes by 1 per step still fails. At 256 wide with a border of 48,
      // this covers columns 48 to 207.
      for (int x = b; x < image.width - b; ++x)
        ASSERT_TRUE(close(image.At(x, y), image.At(b, y))) << name << " row " << y << " x " << x;
    }
    // `vertical` sits in the loop condition, so the whole pass is skipped for the button.
    for (int x = 0; vertical && x < image.width; ++x) {
      for (int y = b; y < image.height - b; ++y)
        ASSERT_TRUE(close(image.At(x, y), image.At(x, b))) << name << " col " << x << " y " << y;
    }
  }
}

TEST(Art, FacesAndSkinsAreClearlyDistinct) {
  for (const std::vector<const char*>& group :
       {std::vector<const char*>{"zaz_normal", "zaz_happy", "zaz_vicious", "zaz_money", "zaz_gameover", "zaz_happy2",
                                 "zaz_vicious2", "zaz_money2", "zaz_gameover2"},
        std::vector<const char*>{"avatar_default", "avatar_skin1", "avatar_skin2", "avatar_skin3", "avatar_skin4",
                                 "avatar_skin5", "avatar_skin6", "avatar_skin7", "avatar_skin8", "avatar_skin9",
                                 "avatar_skin10", "avatar_skin11", "avatar_skin12", "avatar_skin13"}}) {
    for (size_t i = 0; i < group.size(); ++i) {
      for (size_t j = i + 1; j < group.size(); ++j) {
        // The limit is five times stricter than for the tutorial faces: over 8000 pixels for a 400
        // x 400 face and over 2000 for a 200 x 200 skin. Pairs are formed only within a group.
        EXPECT_GT(Difference(Get(group[i]), Get(group[j])), 0.05) << group[i] << " vs " << group[j];
      }
    }
  }
}

TEST(Art, DrawingIsDeterministicAndSharedSafely) {
  for (const auto& e : kCatalogue) {
    Image again = Art::Paint(e.name);
    // The comparison is byte for byte, not by `Difference`, so even an invisible variation between
    // two paintings fails.
    EXPECT_EQ(again.pixels, Get(e.name).pixels) << e.name;
  }
  std::vector<const Art*> seen(4);
  std::vector<std::thread> threads;
  // `seen` has its full size before the threads start and each thread writes only its own slot, so
  // no lock is needed. `i` is captured by value because the loop goes on changing it.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &Art::Get(); });
  for (auto& t : threads) t.join();
  // The slots are read only after every thread has been joined, and all must hold the address of
  // the same single instance.
  for (const Art* art : seen) EXPECT_EQ(art, &Art::Get());
}

}  // namespace
}  // namespace zaz::content
