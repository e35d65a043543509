// Every text of the interface inside its box at the longest value it can
// hold (a score of 1,000,000, a purse as large, a 20-character name, the
// longest line Zaz says and the longest skin), at the phone's size and at
// half of it: measured as the font renders it, after any shrinking to fit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

#include "commentator/ZazVoiceController.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/GameManager.h"
#include "platform/sdl/FontFile.h"
#include "platform/sdl/TextCache.h"
#include "scene/MainScene.h"
#include "skins/SKinManager.h"
#include "ui/UIManager.h"

using namespace zaz;

namespace {

const std::string kScore = "1000000";
const std::string kName = "MAXIMILIEN ALEXANDRE";  // 20 characters, wide ones

// The parameter is the screen's width and height in pixels. Each size gets a fixture of its own,
// so the scene, the save folder and checked_ start afresh.
class TextFit : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    // The renderer is only there for the text cache. The test measures and draws nothing, so 16 by
    // 16 serves both screen sizes.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    cache_ = std::make_unique<sdl::TextCache>(renderer_, sdl::FindFontFile());
    // A skip here still runs TearDown, with scene_ null, refs_ untouched and folder_ empty.
    if (!cache_->hasFont()) GTEST_SKIP() << "no font installed";
    // The process id keeps test processes running side by side out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("zaz-textfit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    scene_ = std::make_unique<Scene>(1);
    MainSceneOptions o;
    o.filesFolder = folder_.string() + "/";
    o.screenWidth = static_cast<float>(GetParam().first);
    o.screenHeight = static_cast<float>(GetParam().second);
    refs_ = BuildMainScene(*scene_, o);
    scene_->Step(0);
  }
  void TearDown() override {
    // Order matters: refs_ points into the scene, the cache was given the renderer, and the
    // renderer draws on the surface, so each user goes before what it uses.
    refs_ = {};
    scene_.reset();
    cache_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // If the object or its Text is absent, the caller gets a static Text outside the scene, so
  // writing to the result is still valid. A missing object is also recorded as a failure, and the
  // test goes on.
  Text& Named(const std::string& name) {
    SceneObject* o = scene_->Find(name);
    EXPECT_NE(o, nullptr) << name;
    static Text none;
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? *t : none;
  }

  /// Every text of the scene with something to show, checked against its box.
  void CheckEveryText(const std::string& when) {
    for (SceneObject* o : scene_->Objects()) {
      const Text* text = o->GetComponent<Text>();
      const RectTransform* rect = o->GetComponent<RectTransform>();
      const Canvas* canvas = o->GetComponentInParent<Canvas>();
      if (!text || !rect || !canvas || text->text.empty()) continue;
      Vector2 lo, hi;
      rect->ScreenRect(lo, hi);
      const float w = hi.x - lo.x, h = hi.y - lo.y;
      if (w <= 0 || h <= 0) continue;  // shrunk to nothing: shown only when grown, checked then
      // The object's scale apart from the canvas's: a lossy scale of 0.75 on a canvas at 0.5 gives
      // 1.5. The absolute value keeps a mirrored object's extent positive.
      const float rel = std::fabs(o->transform().lossyScale().y) / canvas->scaleFactor();
      const int size = sdl::FitFontSize(*cache_, text->text, text->fontSize, text->minFontSize, canvas->scaleFactor(),
                                        w, h, rel, nullptr);
      // The fitted size is in canvas units and the cache measures in pixels: 45 at a scale of 0.5
      // is 22.5, rounded to 23.
      const int px = static_cast<int>(std::lround(static_cast<float>(size) * canvas->scaleFactor()));
      // The cache knows nothing of rel, so the box width is divided by it here and the extent
      // multiplied by it below: 300 pixels at rel 1.5 are passed as 200.
      const sdl::TextExtent* e = cache_->Size(text->text, px, static_cast<int>(w / rel), nullptr);
      ASSERT_NE(e, nullptr) << o->name;
      ++checked_;
      // Half a pixel of slack absorbs rounding: a box 100 wide accepts 100.5 but not 101.
      EXPECT_LE(static_cast<float>(e->width) * rel, w + 0.5f)
          << when << ": " << o->name << " \"" << text->text << "\" is wider than its box";
      EXPECT_LE(static_cast<float>(e->height) * rel, h + 0.5f)
          << when << ": " << o->name << " \"" << text->text << "\" is taller than its box (" << e->height * rel
          << " in " << h << ")";
    }
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<sdl::TextCache> cache_;
  std::filesystem::path folder_;
  std::unique_ptr<Scene> scene_;
  MainScene refs_;
  int checked_ = 0;
};

// Long values are written straight into the texts and no step follows, so no game update can
// replace them before they are measured. Each check covers the whole scene again, with the earlier
// values still in place.
TEST_P(TextFit, EveryTextFitsItsBoxAtTheLongestValueItCanHold) {
  GameManager& gm = *refs_.gameManager;
  UIManager& ui = *refs_.ui;
  SKinManager& shop = *refs_.skins;
  gm.ScoreText->text = kScore;
  ui.BestScoreText->text = "RECORD : " + kScore;
  gm.InGameMoneyText->text = kScore;
  gm.FinalScoreText->text = gm.FinalMoneyText->text = gm.TotalGOMoney->text = kScore;
  gm.RespawnMoneyText->text = "Acheter : " + kScore;
  gm.MainMoneyText->text = "VOUS AVEZ : " + kScore;
  ui.MenuBestScoreText->text = "MEILLEUR SCORE : " + kScore;
  Named("SimulationCOuntText").text = "1000";
  for (Transform* row : gm._entryTextObjects) row->gameObject().SetActive(true);
  for (Transform* row : gm._entryTextObjects)
    for (Transform* cell : row->children()) {
      Text* t = cell->gameObject().GetComponent<Text>();
      if (!t) continue;
      const std::string& n = cell->gameObject().name;
      // Cells with other names keep their text.
      t->text = n == "Rank" ? "10" : n == "Name" ? kName : n == "Score" ? kScore : t->text;
    }
  if (gm.InfoText) gm.InfoText->text = kScore + " : record sync";
  shop.PriceText->text = kScore;
  shop.PurseText->text = "VOUS AVEZ : " + kScore;
  shop.ZazFace->localScale = {1.5f, 1.5f, 1};
  shop.ZazLineText->text = "Bon code ! Il manque " + kScore + " pièces.";
  // At zero scale the box would be empty and CheckEveryText would pass over this line.
  ui.ErrorText->transform().localScale = {1, 1, 1};
  ui.ErrorText->text = "Veuillez vous connectez à internet";
  CheckEveryText("scores and purse");

  // Each skin's name and description, and every line Zaz can say.
  for (const SkinDataPtr& skin : shop.AllSkins) {
    shop.SkinNameText->text = skin->SkinName;
    shop.SKinDescriptionText->text = skin->SkinDescription;
    CheckEveryText("skin " + skin->SkinName);
  }
  ZazVoiceController& zaz = *refs_.zaz;
  size_t longest = 0;
  // A clip's name doubles as its subtitle, and names without a space are left out. Length is
  // counted in bytes, so an accented letter in UTF-8 counts for two; on a tie the first clip
  // stays.
  for (const AudioClipPtr& clip : refs_.clips)
    if (clip && clip->name.size() > longest && clip->name.find(' ') != std::string::npos) {
      longest = clip->name.size();
      zaz.subtitle->text = clip->name;
    }
  zaz.subtitlePanel->SetActive(true);
  CheckEveryText("Zaz's longest line");
  // Guards against a pass in which nearly every text was skipped; the count adds up over all the
  // checks above.
  EXPECT_GT(checked_, 100);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextFit, ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}),
                         [](const auto& size) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, hence "540x960".
                           return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
                         });

}  // namespace
