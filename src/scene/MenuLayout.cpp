// The main menu and what slides over it, laid out on the 1080 x 1920 canvas
// (positions from the centre of their anchor, y upward).
#include "game/GameManager.h"
#include "scene/SceneBuilder.h"
#include "skins/SKinManager.h"
#include "ui/UIManager.h"

namespace zaz::scene_build {

namespace {
const Color kCyan{0.35f, 0.95f, 1.0f, 1};
const Color kGold{1.0f, 0.87f, 0.3f, 1};
const Color kViolet{0.75f, 0.55f, 1.0f, 1};

// A square menu button: a glass plate with a caption along its bottom.
Image& MenuButton(Builder& b, const std::string& name, Transform* parent, Vector2 pos, const std::string& caption,
                  Color rim, std::function<void()> onClick) {
  Image& plate = b.Picture(name, parent, {0.5f, 0.5f}, pos, {270, 270}, "panel", rim);
  plate.gameObject().AddComponent<Button>().AddListener(std::move(onClick));
  b.Label(name + "Label", &plate.transform(), {0.5f, 0}, {0, 48}, {260, 60}, caption, 36);
  return plate;
}

// A close button for a panel, at its bottom.
void CloseButton(Builder& b, const std::string& name, Transform* panel, std::function<void()> onClick, float y = -560) {
  Image& close = b.Picture(name, panel, {0.5f, 0.5f}, {0, y}, {520, 160}, "button", {0.55f, 0.45f, 1.0f, 1});
  close.gameObject().AddComponent<Button>().AddListener(std::move(onClick));
  b.Label(name + "Label", &close.transform(), {0.5f, 0.5f}, {0, 0}, {480, 110}, "RETOUR", 60);
}
}  // namespace

void BuildMainMenu(Builder& b, Transform* canvas, GameManager& gm, UIManager& ui, SKinManager& skins) {
  SceneObject& menu = b.FullScreen("MainMenu", canvas);
  ui.MainMenu = &menu.transform();
  Transform* m = ui.MainMenu;

  // A tap anywhere on the menu but its buttons is the play request; it lies
  // under everything else of the menu, and is opaque: the board of a game
  // just ended flies out behind the menu, never over it.
  SceneObject& play = b.FullScreen("PlayButton", m);
  play.AddComponent<Image>().color = b.scene.mainCamera ? b.scene.mainCamera->backgroundColor : Color::black();
  UIManager* u = &ui;
  play.AddComponent<Button>().AddListener([u] { u->OnClickPlay(); });

  b.Label("Title", m, {0.5f, 1}, {0, -200}, {1000, 300}, "ZAZ", 240, kCyan);
  b.Label("Subtitle", m, {0.5f, 1}, {0, -360}, {1000, 70}, "ESQUIVE LES LASERS", 46, kViolet);

  // Zaz rests at (0, 110); laid out 930 to the right and 200 up, off screen,
  // so the arrival's -950, -200 and its +20, +10 settle bring him there.
  SceneObject& zaz = b.UiObject("Menu_ZAZ", m, {0.5f, 0.5f}, {930, 310}, {520, 520});
  ui.Menu_ZAZ = zaz.GetComponent<RectTransform>();
  b.Label("TapToPlay", &zaz.transform(), {0.5f, 0.5f}, {0, -340}, {900, 90}, "TOUCHE POUR JOUER", 58);
  // Zaz is part of the menu's play area: a tap on him is a play request.
  b.Picture("MenuZazFace", &zaz.transform(), {0.5f, 0.5f}, {0, 0}, {520, 520}, "zaz_normal").raycastTarget = false;
  b.Picture("MenuZazFrame", &zaz.transform(), {0.5f, 0.5f}, {0, 0}, {570, 570}, "zaz_body").raycastTarget = false;

  // The block that comes up from below at start-up and rests at -717.
  SceneObject& block = b.UiObject("Menu_MovingObj", m, {0.5f, 0.5f}, {0, -1500}, {1000, 460});
  ui.Menu_MovingObj = block.GetComponent<RectTransform>();
  Transform* k = &block.transform();
  gm.MainMoneyText = &b.Label("MainMoneyText", k, {0.5f, 0.5f}, {0, 240}, {900, 64}, "VOUS AVEZ : 0", 46, kGold);
  ui.MenuBestScoreText =
      &b.Label("MenuBestScoreText", k, {0.5f, 0.5f}, {0, 170}, {900, 56}, "MEILLEUR SCORE : 0", 40, {1, 1, 1, 0.8f});

  // The menu's buttons act only on an idle menu, never on one arriving or leaving.
  SKinManager* shop = &skins;
  Image& skinButton = MenuButton(b, "SkinButton", k, {-330, -95}, "SKINS", kCyan, [u, shop] {
    if (u->onMenu) shop->ShowSKinMenu(true);
  });
  Image& shadow = b.Picture("SkinButtonShadow", &skinButton.transform(), {0.5f, 0.5f}, {8, 32}, {130, 130},
                            "avatar_default", {0, 0, 0, 0.5f});
  Image& avatar =
      b.Picture("SkinButtonPlayer", &skinButton.transform(), {0.5f, 0.5f}, {0, 40}, {130, 130}, "avatar_default");
  shadow.raycastTarget = avatar.raycastTarget = false;
  skins.SkinButtonShadow = &shadow;
  skins.SkinButtonPlayer = &avatar;

  GameManager* g = &gm;
  Image& board = MenuButton(b, "LeaderboardButton", k, {0, -95}, "SCORES", kGold, [u, g] {
    if (u->onMenu) g->OpenLeaderBoard();
  });
  b.Label("LeaderboardIcon", &board.transform(), {0.5f, 0.5f}, {0, 40}, {240, 130}, "TOP", 76, kGold);
  Image& options = MenuButton(b, "OptionsButton", k, {330, -95}, "OPTIONS", kViolet, [u] {
    if (!u->onMenu) return;
    u->PlayRandomButtonSound();
    u->OpenOptionsFromMenu();
  });
  b.Label("OptionsIcon", &options.transform(), {0.5f, 0.5f}, {0, 40}, {200, 130}, "···", 100, kViolet);
}

void BuildIntroLayer(Builder& b, Transform* canvas, UIManager& ui) {
  SceneObject& layer = b.FullScreen("IntroLayer", canvas);
  SceneObject& introCanvas = b.FullScreen("introCanvas", &layer.transform());
  ui.introCanvas = introCanvas.GetComponent<RectTransform>();
  // Both figures wait above the screen until the intro calls them down.
  SceneObject& big = b.UiObject("IntroZaz", &layer.transform(), {0.5f, 1}, {0, 600}, {700, 700});
  ui.IntroZaz = big.GetComponent<RectTransform>();
  ui.IntroZazFace = &b.Picture("IntroZazFace", &big.transform(), {0.5f, 0.5f}, {0, 0}, {700, 700}, "zaz_normal");
  SceneObject& small = b.UiObject("IntroZaz2", &layer.transform(), {0.5f, 1}, {0, 400}, {380, 380});
  ui.IntroZaz2 = small.GetComponent<RectTransform>();
  b.Label("IntroZaz2Talk", &small.transform(), {0.5f, 0}, {0, -60}, {500, 70}, "...", 60);
  SceneObject& counter = b.UiObject("IntroZaz2Counter", &small.transform(), {0.5f, 0}, {0, -60}, {500, 70});
  ui.TutoCounterText =
      &b.Label("IntroCounterText", &counter.transform(), {0.5f, 0.5f}, {0, 0}, {500, 70}, "0/5", 60, kCyan);
  counter.SetActive(false);
  ui.Intro2ZazFace = &b.Picture("Intro2ZazFace", &small.transform(), {0.5f, 0.5f}, {0, 0}, {380, 380}, "zaz_normal");
  small.SetActive(false);
  // Skipping takes two taps, and the control only comes once the first line
  // is over, so a stray tap never skips the tutorial.
  Image& skip = b.Picture("SkipButton", &layer.transform(), {1, 1}, {-150, -90}, {250, 110}, "button", kViolet);
  ui.SkipButton = &skip.gameObject().AddComponent<Button>();
  UIManager* u = &ui;
  ui.SkipButton->AddListener([u] {
    if (!u->playingTuto) return;
    if (!u->skipAsked) {
      u->skipAsked = true;
      if (u->SkipText) u->SkipText->text = "PASSER ?";
      return;
    }
    u->SkipTutorial();
  });
  ui.SkipText = &b.Label("SkipLabel", &skip.transform(), {0.5f, 0.5f}, {0, 0}, {240, 90}, "PASSER", 44);
  skip.gameObject().SetActive(false);
  SceneObject& mask = b.FullScreen("IntroMask", &layer.transform());
  ui.IntroMask = &mask.AddComponent<Image>();
  ui.IntroMask->color = {0, 0, 0, 0};
  mask.SetActive(false);
}

void BuildMenuPanels(Builder& b, Transform* canvas, GameManager& gm, UIManager& ui) {
  // Leaderboard: its list and loading spinner are added by the leaderboard's
  // own builder; the panel is made here so it lies under the loading mask.
  SceneObject& board = b.FullScreen("LeaderboardPanel", canvas);
  gm.leaderboardMenu = &board.transform();
  b.PanelFrame("LeaderboardFrame", &board.transform(), {0, -80}, {920, 1560});
  b.Label("LeaderboardTitle", &board.transform(), {0.5f, 0.5f}, {0, 580}, {800, 130}, "CLASSEMENT", 90, kGold);
  GameManager* g = &gm;
  // Under the list: the player's best game to watch (when there is one), then RETOUR.
  Image& watch =
      b.Picture("WatchBestFromLeaderboard", &board.transform(), {0.5f, 0.5f}, {0, -540}, {640, 120}, "button", kGold);
  UIManager* u = &ui;
  Transform* panel = &board.transform();
  watch.gameObject().AddComponent<Button>().AddListener([u, panel] { u->OnClickWatchBest(panel); });
  b.Label("WatchBestFromLeaderboardLabel", &watch.transform(), {0.5f, 0.5f}, {0, 0}, {600, 100}, "REVOIR MON RECORD",
          52);
  ui.WatchBestButtons.push_back(&watch.gameObject());
  CloseButton(
      b, "LeaderboardClose", &board.transform(), [g] { g->HideLeaderboard(); }, -730);
  board.transform().localPosition.y = 1920;

  BuildOptionsPanel(b, canvas, ui);
}

void BuildWatchBar(Builder& b, Transform* canvas, UIManager& ui) {
  // Over everything while a best game is watched: a clear veil that takes
  // the player's taps, and a bar at the foot of the screen with RETOUR.
  SceneObject& veil = b.FullScreen("WatchBar", canvas);
  veil.AddComponent<Image>().color = {0, 0, 0, 0};
  ui.WatchBar = &veil.transform();
  Image& bar =
      b.Picture("WatchStrip", &veil.transform(), {0.5f, 0}, {0, 95}, {1080, 190}, "", {0.03f, 0.045f, 0.1f, 0.85f});
  Text& title =
      b.Label("WatchTitle", &bar.transform(), {0.5f, 0.5f}, {-215, 0}, {600, 110}, "REVOIR MON RECORD", 50, kGold);
  title.alignment = TextAnchor::MiddleLeft;
  Image& back =
      b.Picture("WatchBack", &bar.transform(), {0.5f, 0.5f}, {335, 0}, {350, 140}, "button", {0.55f, 0.45f, 1.0f, 1});
  ui.WatchBackButton = &back.gameObject().AddComponent<Button>();
  ui.WatchBackButton->AddListener([u = &ui] { u->StopWatching(); });
  b.Label("WatchBackLabel", &back.transform(), {0.5f, 0.5f}, {0, 0}, {310, 110}, "RETOUR", 60);
  veil.SetActive(false);
}

void BuildLoadingMask(Builder& b, Transform* canvas, UIManager& ui) {
  SceneObject& loading = b.FullScreen("LoadingMask", canvas);
  loading.AddComponent<Image>().color = {0, 0, 0, 0.6f};
  ui.LoadingMask = &loading.transform();
  loading.SetActive(false);
}

void BuildErrorMessage(Builder& b, Transform* canvas, UIManager& ui) {
  Image& frame = b.Picture("ErrorFrame", canvas, {0.5f, 0.5f}, {0, 0}, {940, 260}, "panel", {1.0f, 0.35f, 0.5f, 1});
  frame.raycastTarget = false;
  ui.ErrorText = &b.Label("ErrorText", &frame.transform(), {0.5f, 0.5f}, {0, 0}, {880, 200}, "", 50);
  ui.ErrorText->transform().localScale = {0, 0, 1};
  ui.ErrorText->gameObject().SetActive(false);
  frame.gameObject().SetActive(false);
}

}  // namespace zaz::scene_build
