// The in-game interface: score panel, arrow pad, game-over panel and Zaz's
// figure at the top of the screen.
#include "director/GameAlgorithm.h"
#include "game/GameManager.h"
#include "scene/SceneBuilder.h"
#include "skins/SKinManager.h"
#include "ui/UIManager.h"

namespace zaz::scene_build {

void BuildInterface(Builder& b, Transform* canvas, GameManager& gm, UIManager& ui, ZazVoiceController& zaz,
                    GameAlgorithm& algo, SKinManager& skins) {
  const Color accent{0.35f, 0.95f, 1.0f, 1};
  SceneObject& gameUi = b.FullScreen("GameUI", canvas);
  gm.GameUI = &gameUi.transform();

  // Score panel: hidden above the screen until a game starts.
  SceneObject& score = b.FullScreen("ScorePanel", canvas);
  ui.scoreMenu = &score.transform();
  // The score, the best line and the shields stand in a column that keeps
  // to the side of the screen Zaz is not on (UIManager moves it).
  SceneObject& column = b.UiObject("ScoreColumn", ui.scoreMenu, {0.5f, 1}, {200, 0}, {420, 10});
  ui.ScoreColumn = &column.transform();
  gm.ScoreText = &b.Label("ScoreText", ui.ScoreColumn, {0.5f, 0.5f}, {0, -170}, {420, 170}, "0", 150, accent);
  ui.BestScoreText = &b.Label("BestScoreText", ui.ScoreColumn, {0.5f, 0.5f}, {0, -272}, {420, 64}, "BEST : 0", 46);
  SceneObject& shields = b.UiObject("ShieldCount", ui.ScoreColumn, {0.5f, 0.5f}, {0, -350}, {255, 80});
  for (int i = 0; i < 3; ++i) {
    Image& icon = b.Picture("Shield" + std::to_string(i), &shields.transform(), {0, 0.5f},
                            {42.0f + 85.0f * static_cast<float>(i), 0}, {78, 78}, "shield_icon", ui.NoShieldCOlor);
    icon.transform().localScale = {0, 0, 1};
    ui.ShieldUIObject.push_back(&icon);
  }
  gm.InGameMoneyText =
      &b.Label("InGameMoneyText", ui.scoreMenu, {1, 1}, {-150, -90}, {160, 80}, "0", 64, {1.0f, 0.87f, 0.3f, 1});
  b.Picture("CoinIcon", ui.scoreMenu, {1, 1}, {-60, -90}, {80, 80}, "coin");
  b.Label("SimulationCaption", ui.scoreMenu, {0, 1}, {95, -46}, {170, 36}, "SIMULATION", 24, {0.8f, 0.5f, 1.0f, 0.8f});
  algo.SimulationCOuntText =
      &b.Label("SimulationCOuntText", ui.scoreMenu, {0, 1}, {95, -98}, {170, 80}, "0", 56, {0.8f, 0.5f, 1.0f, 1});
  score.transform().localPosition.y = 1920;

  // Arrow panel: hidden below the screen until a game starts.
  SceneObject& arrows = b.FullScreen("ArrowPanel", canvas);
  ui.arrowMenu = &arrows.transform();
  struct Arrow {
    const char* word;
    const char* sprite;
    Vector2 pos;
  };
  const Arrow pad[4] = {{"Up", "arrow_up", {0, 445}},
                        {"Bottom", "arrow_down", {0, 155}},
                        {"Left", "arrow_left", {-240, 300}},
                        {"Right", "arrow_right", {240, 300}}};
  for (const Arrow& a : pad) {
    Image& img = b.Picture(std::string("Arrow") + a.word, ui.arrowMenu, {0.5f, 0}, a.pos, {190, 190}, a.sprite);
    auto& button = img.gameObject().AddComponent<Button>();
    const std::string word = a.word;
    GameManager* g = &gm;
    button.AddListener([g, word] { g->MoveCharacter(word); });
  }
  arrows.transform().localPosition.y = -1920;

  BuildMainMenu(b, canvas, gm, ui, skins);

  BuildIntroLayer(b, canvas, ui);
  // The veil behind open panels, under them and over everything else.
  SceneObject& mask = b.FullScreen("PanelMask", canvas);
  mask.AddComponent<Image>().color = {0, 0, 0, 0.6f};
  ui.MaskTransform = &mask.transform();
  mask.transform().localScale = {0, 0, 1};

  // Game-over panel, parked above the screen.
  SceneObject& over = b.FullScreen("GameOverPanel", canvas);
  ui.GameOverTransform = &over.transform();
  b.PanelFrame("GameOverFrame", ui.GameOverTransform, {0, -30}, {900, 1260});
  ui.GamerOverTitle =
      &b.Label("GamerOverTitle", ui.GameOverTransform, {0.5f, 0.5f}, {0, 480}, {800, 160}, "Continuer ?", 110, accent);
  SceneObject& stats = b.UiObject("statInfo", ui.GameOverTransform, {0.5f, 0.5f}, {0, 140}, {800, 500});
  gm.statInfo = &stats;
  b.Label("ScoreCaption", &stats.transform(), {0.5f, 0.5f}, {-170, 150}, {380, 90}, "SCORE", 56);
  gm.FinalScoreText =
      &b.Label("FinalScoreText", &stats.transform(), {0.5f, 0.5f}, {200, 150}, {300, 90}, "0", 70, accent);
  b.Label("MoneyCaption", &stats.transform(), {0.5f, 0.5f}, {-170, 20}, {380, 90}, "PIÈCES", 56);
  gm.FinalMoneyText = &b.Label("FinalMoneyText", &stats.transform(), {0.5f, 0.5f}, {200, 20}, {300, 90}, "0", 70,
                               {1.0f, 0.87f, 0.3f, 1});
  b.Label("TotalCaption", &stats.transform(), {0.5f, 0.5f}, {-170, -110}, {380, 90}, "TOTAL", 56);
  gm.TotalGOMoney = &b.Label("TotalGOMoney", &stats.transform(), {0.5f, 0.5f}, {200, -110}, {300, 90}, "0", 70,
                             {1.0f, 0.87f, 0.3f, 1});
  stats.SetActive(false);

  Image& retryImage = b.Picture("retryButton", ui.GameOverTransform, {0.5f, 0.5f}, {0, 150}, {640, 200}, "button",
                                {0.25f, 0.9f, 0.6f, 1});
  gm.retryButton = &retryImage.gameObject();
  auto& retry = gm.retryButton->AddComponent<Button>();
  GameManager* g = &gm;
  retry.AddListener([g] { g->OnClickMoneyToRespawn(); });
  // The price ends a little before the coin, however many digits it has.
  gm.RespawnMoneyText = &b.Label("RespawnMoneyText", &gm.retryButton->transform(), {0.5f, 0.5f}, {-70, 0}, {460, 120},
                                 "Acheter : 0", 64, gm.canBuyColor);
  gm.RespawnMoneyText->alignment = TextAnchor::MiddleRight;
  b.Picture("RetryCoin", &gm.retryButton->transform(), {0.5f, 0.5f}, {230, 0}, {100, 100}, "coin");

  // Second chance by advertisement: shown only when an advertising service
  // stands behind the hooks (none in this build).
  Image& adImage = b.Picture("RespawnAdButton", ui.GameOverTransform, {0.5f, 0.5f}, {0, -80}, {640, 170}, "button",
                             {1.0f, 0.75f, 0.3f, 1});
  ui.RespawnAdButton = &adImage.gameObject().AddComponent<Button>();
  ui.RespawnAdButton->AddListener([g] { g->ShowLoadingPanel("Respawn"); });
  b.Label("RespawnAdLabel", &adImage.transform(), {0.5f, 0.5f}, {0, 0}, {600, 120}, "CONTINUER (PUB)", 56);
  adImage.gameObject().SetActive(false);

  Image& menuImage = b.Picture("MenuButton", ui.GameOverTransform, {0.5f, 0.5f}, {0, -300}, {520, 170}, "button",
                               {0.55f, 0.45f, 1.0f, 1});
  auto& menu = menuImage.gameObject().AddComponent<Button>();
  UIManager* u = &ui;
  // Not once "Acheter" has sent the panel away: the second chance under way
  // would be cut short.
  menu.AddListener([u] {
    if (u->TakePanelPress(u->GameOverTransform)) u->ReturnToMenu(0);
  });
  b.Label("MenuLabel", &menuImage.transform(), {0.5f, 0.5f}, {0, 0}, {480, 120}, "MENU", 64);

  // The best game, to watch again; shown only when there is one.
  Image& watchImage = b.Picture("WatchBestFromGameOver", ui.GameOverTransform, {0.5f, 0.5f}, {0, -490}, {640, 150},
                                "button", {1.0f, 0.87f, 0.3f, 1});
  watchImage.gameObject().AddComponent<Button>().AddListener([u] { u->OnClickWatchBest(u->GameOverTransform); });
  b.Label("WatchBestFromGameOverLabel", &watchImage.transform(), {0.5f, 0.5f}, {0, 0}, {600, 110}, "REVOIR MON RECORD",
          54);
  ui.WatchBestButtons.push_back(&watchImage.gameObject());
  over.transform().localPosition.y = 1920;

  BuildMenuPanels(b, canvas, gm, ui);

  // Zaz, off screen at the top until a game starts; over every panel, so
  // he and his line stay in sight whatever is open. He grows about a point
  // below his centre, so that speaking at his largest his helmet stays
  // inside the top of the screen.
  SceneObject& figure = b.UiObject("Zaz", canvas, {0.5f, 1}, {-2000, -260}, {420, 420});
  zaz.ZazTransform = figure.GetComponent<RectTransform>();
  zaz.ZazTransform->pivot = {0.5f, 0.6f};
  figure.transform().localScale = {0.5f, 0.5f, 1};
  Image& face = b.Picture("ZazFace", &figure.transform(), {0.5f, 0.5f}, {0, 0}, {420, 420}, "zaz_normal");
  zaz.ZazFace = &face;
  zaz.normalZazFace = b.SpriteOf("zaz_normal");
  b.Picture("ZazFrame", &figure.transform(), {0.5f, 0.5f}, {0, 0}, {460, 460}, "zaz_body");
  Image& shadow =
      b.Picture("ZazFrontShadow", &figure.transform(), {0.5f, 0.5f}, {0, 0}, {460, 460}, "zaz_shadow", {0, 0, 0, 0.5f});
  zaz.ZazFrontShadow = &shadow;

  // The line being said, on a dark plate under Zaz and above the board; it
  // follows him to his side of the screen.
  SceneObject& plate =
      b.Picture("ZazSubtitle", canvas, {0.5f, 1}, {-227, -392}, {600, 104}, "", {0.02f, 0.04f, 0.09f, 0.78f})
          .gameObject();
  b.Picture("ZazSubtitleEdge", &plate.transform(), {0.5f, 1}, {0, -1}, {600, 3}, "", {0.17f, 0.9f, 1.0f, 0.8f});
  zaz.subtitle = &b.Label("ZazSubtitleText", &plate.transform(), {0.5f, 0.5f}, {0, 0}, {580, 100}, "", 36);
  // His face beside the line when he speaks with his figure away (over the
  // menu's panels), so that he is seen all the same.
  Image& away = b.Picture("ZazSubtitleFace", &plate.transform(), {0.5f, 0.5f}, {-362, 0}, {110, 110}, "zaz_normal");
  zaz.subtitleFace = &away;
  away.gameObject().SetActive(false);
  zaz.subtitlePanel = &plate;
  plate.SetActive(false);

  Text& record = b.Label("newRecordText", canvas, {0.5f, 1}, {0, -420}, {900, 120}, "NOUVEAU RECORD !", 84,
                         {1.0f, 0.87f, 0.3f, 1});
  gm.newRecordText = &record;
  record.gameObject().SetActive(false);
}

}  // namespace zaz::scene_build
