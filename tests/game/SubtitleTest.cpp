// Zaz's subtitle: the line being said, shown under him while it plays, on
// screen and never over a tile at rest, through growths of the board, at the
// phone's size and at half of it.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Bot.h"
#include "GameFixture.h"
#include "engine/Camera.h"
#include "engine/UI.h"

namespace zaz::testing {
namespace {

struct Rect {
  Vector2 min, max;
  bool Overlaps(const Rect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
};

class Subtitles : public GameFixture, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(Subtitles, ShowTheLineUnderZazOnScreenAndNeverOverTheBoard) {
  const auto [w, h] = GetParam();
  HeadlessOptions o;
  o.seed = 5;
  o.screenWidth = w;
  o.screenHeight = h;
  game_ = std::make_unique<ScriptedGame>(o);
  Bot bot(gm(), algo(), tiles(), player());
  gm().GD.AlreadyPlayed = true;  // a returning player: the game starts with a line
  gm().PlayGame();
  SceneObject& panel = *zaz().subtitlePanel;
  RectTransform& plate = *panel.GetComponent<RectTransform>();
  int shownFrames = 0, lines = 0;
  size_t spoken = 0;
  bool wasSaying = false;
  for (double t = 0; t < 600 && tiles().actualLevelSize < 7; t += 1.0 / 60) {
    player().shieldCount = 3;  // the bot only needs to live, not to play well
    bot.Think();
    Wait(1.0 / 60);
    const AudioSource& voice = *zaz().ZazAudioSource;
    const bool saying = voice.clip && voice.isPlaying();
    // Shown with the line's first frame; gone the frame after its sound ends.
    if (saying || !wasSaying) {
      ASSERT_EQ(panel.activeSelf(), saying) << "t=" << t;
    }
    wasSaying = saying;
    if (zaz().linesSaid != spoken) {
      spoken = zaz().linesSaid;
      ++lines;
    }
    if (!saying) continue;
    ++shownFrames;
    EXPECT_EQ(zaz().subtitle->text, voice.clip->name);
    Rect sub;
    plate.ScreenRect(sub.min, sub.max);
    ASSERT_GE(sub.min.x, -0.5f) << "t=" << t;
    ASSERT_LE(sub.max.x, static_cast<float>(w) + 0.5f) << "t=" << t;
    Rect figure;
    zaz().ZazTransform->ScreenRect(figure.min, figure.max);
    // Grown to speak, his halo and helmet stay inside the top of the screen.
    Rect frame;
    zaz().ZazFace->transform().parent()->GetChild(1)->gameObject().GetComponent<RectTransform>()->ScreenRect(frame.min,
                                                                                                             frame.max);
    if (frame.min.x > 0 && frame.max.x < static_cast<float>(w)) {
      ASSERT_LE(frame.max.y, static_cast<float>(h) + 0.5f) << "helmet cut by the top, t=" << t;
    }
    const float figureX = (figure.min.x + figure.max.x) / 2;
    // (While he slides in it trails him by a frame.)
    if (figureX > 0 && figureX < static_cast<float>(w) && !tween::IsTweening(scene(), zaz().ZazTransform)) {
      EXPECT_TRUE(figureX >= sub.min.x && figureX <= sub.max.x) << "under Zaz, t=" << t;
      EXPECT_LE(sub.max.y, (figure.min.y + figure.max.y) / 2) << "below his face, t=" << t;
    }
    Camera& cam = *scene().mainCamera;
    // A firing beam shakes the camera, and the whole board with it, by up to
    // a unit for as long as the beam grows: the plate clears the board at rest.
    if (cam.transform().position() != tiles().camBasePos || cam.transform().localEulerAngles.z != 0) continue;
    const float half = tiles().tileSize / 2;
    for (Transform* tile : tiles().MainTileParent->children()) {
      if (tween::IsTweening(*tile) || tile->localScale.x < 0.99f) continue;  // flying in or out
      const Vector3 c = tile->position();
      Rect r;
      const Vector3 a = cam.WorldToScreenPoint({c.x - half, c.y - half, 0});
      const Vector3 b = cam.WorldToScreenPoint({c.x + half, c.y + half, 0});
      r.min = {std::min(a.x, b.x), std::min(a.y, b.y)};
      r.max = {std::max(a.x, b.x), std::max(a.y, b.y)};
      ASSERT_FALSE(sub.Overlaps(r)) << tile->gameObject().name << " under the subtitle at t=" << t << ", board "
                                    << tiles().actualLevelSize;
    }
  }
  EXPECT_GE(tiles().actualLevelSize, 7) << "the board grew twice";
  EXPECT_GE(lines, 5);
  EXPECT_GT(shownFrames, 60 * 5);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, Subtitles, ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}));

}  // namespace
}  // namespace zaz::testing

namespace zaz::testing {
namespace {

// The docs' pictures of Zaz entering from each side are made by seeded
// scripts; a change to the draws must not quietly swap the sides.
TEST(ZazShots, EachScriptEntersFromTheSideItsPicturesAreNamedFor) {
  for (const char* side : {"left", "right"})
    for (const char* size : {"540", "1080"}) {
      const std::string path = std::string(ZAZ_SOURCE_DIR) + "/data/scripts/shots/zaz-" + side + "-" + size + ".zaz";
      SCOPED_TRACE(path);
      std::ifstream in(path);
      ASSERT_TRUE(in);
      std::stringstream text;
      text << in.rdbuf();
      HeadlessOptions o;
      int w = 0, h = 0;
      for (std::string line; std::getline(text, line);) {
        if (line.rfind("# seed: ", 0) == 0) o.seed = std::stoull(line.substr(8));
        if (line.rfind("# size: ", 0) == 0) {
          ASSERT_EQ(std::sscanf(line.c_str() + 8, "%dx%d", &w, &h), 2);
        }
      }
      o.screenWidth = w;
      o.screenHeight = h;
      ScriptedGame game(o);
      text.clear();
      text.seekg(0);
      std::ostringstream out, err;
      ASSERT_TRUE(game.RunScript(text, out, err)) << err.str();
      const float x = game.refs().zaz->ZazTransform->transform().localPosition.x;
      EXPECT_EQ(x < 0, std::string(side) == "left") << "x " << x;
      EXPECT_TRUE(game.refs().zaz->ZazAudioSource->isPlaying()) << "still speaking at the end";
    }
}

}  // namespace
}  // namespace zaz::testing
