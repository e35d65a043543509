#include "scene/LeaderboardScene.h"

#include "game/GameManager.h"
#include "ui/UIManager.h"

namespace zaz::scene_build {

namespace {

const Color kGold{1.0f, 0.87f, 0.3f, 1};
const Color kCyan{0.35f, 0.95f, 1.0f, 1};
const Color kDim{1, 1, 1, 0.55f};

// Rows are 189 units high as the game sizes them; the list is drawn at half
// size so ten of them fit between the panel's title and its button, each row
// wider than the nominal 580 units.
constexpr float kRowHeight = 189;
// At half scale a row is 800 units wide, which stays inside the panel's 920-unit frame.
constexpr float kRowWidth = 1600;
constexpr float kListScale = 0.5f;

Transform& LeaderboardPanel(Builder& b, Transform* canvas, GameManager& gm) {
  if (gm.leaderboardMenu) return *gm.leaderboardMenu;
  SceneObject& panel = b.FullScreen("LeaderboardPanel", canvas);
  gm.leaderboardMenu = &panel.transform();
  b.Picture("LeaderboardFrame", &panel.transform(), {0.5f, 0.5f}, {0, 0}, {920, 1400}, "panel");
  b.Label("LeaderboardTitle", &panel.transform(), {0.5f, 0.5f}, {0, 580}, {800, 130}, "CLASSEMENT", 90, kGold);
  Image& close = b.Picture("LeaderboardClose", &panel.transform(), {0.5f, 0.5f}, {0, -560}, {520, 160}, "button");
  GameManager* g = &gm;
  close.gameObject().AddComponent<Button>().AddListener([g] { g->HideLeaderboard(); });
  b.Label("LeaderboardCloseLabel", &close.transform(), {0.5f, 0.5f}, {0, 0}, {400, 100}, "RETOUR", 54);
  // One full canvas height above the centre, so the panel starts off screen.
  panel.transform().localPosition.y = 1920;
  return panel.transform();
}

}  // namespace

void BuildLeaderboard(Builder& b, Transform* canvas, GameManager& gm, UIManager& ui) {
  Transform& panel = LeaderboardPanel(b, canvas, gm);

  SceneObject& list = b.UiObject("EntryContainer", &panel, {0.5f, 0.5f}, {0, 500}, {580, 0});
  list.GetComponent<RectTransform>()->pivot = {0.5f, 1};
  list.transform().localScale = {kListScale, kListScale, 1};
  gm.leaderboardContainer = &list.transform();
  // The first three ranks are the scene's own: medal colours, never rewritten.
  const Color podium[3] = {kGold, {0.85f, 0.88f, 0.95f, 1}, {0.95f, 0.6f, 0.35f, 1}};
  for (int i = 0; i < kLeaderboardRows; ++i) {
    SceneObject& row = b.UiObject("Entry" + std::to_string(i), &list.transform(), {0.5f, 1},
                                  {0, -kRowHeight * (static_cast<float>(i) + 0.5f)}, {kRowWidth, kRowHeight});
    Image& highlight = b.Picture("Highlight", &row.transform(), {0.5f, 0.5f}, {0, 0}, {kRowWidth, kRowHeight - 14},
                                 "button", {1.0f, 0.87f, 0.3f, 0.35f});
    highlight.raycastTarget = false;
    highlight.gameObject().SetActive(false);
    const Color rankColour = i < 3 ? podium[i] : kCyan;
    Text& rank = b.Label("Rank", &row.transform(), {0.5f, 0.5f}, {-680, 0}, {220, 150},
                         i < 3 ? std::to_string(i + 1) : "", 96, rankColour);
    rank.alignment = TextAnchor::MiddleCenter;
    Text& name = b.Label("Name", &row.transform(), {0.5f, 0.5f}, {-90, 0}, {900, 150}, "", 84);
    name.alignment = TextAnchor::MiddleLeft;
    name.bold = false;
    // Its right edge well inside the highlight's rounded end.
    Text& score = b.Label("Score", &row.transform(), {0.5f, 0.5f}, {570, 0}, {360, 150}, "", 90, kCyan);
    score.alignment = TextAnchor::MiddleRight;
    row.SetActive(false);
    gm._entryTextObjects.push_back(&row.transform());
  }
  Text& empty =
      b.Label("LeaderboardEmpty", &panel, {0.5f, 0.5f}, {0, 150}, {800, 100}, "Pas encore de score", 56, kDim);
  empty.gameObject().SetActive(false);
  gm.leaderboardEmptyText = &empty;
  // The upload's line, between the watch button and RETOUR.
  gm.InfoText = &b.Label("InfoText", &panel, {0.5f, 0.5f}, {0, -625}, {800, 40}, "", 32, kDim);

  // The spinning picture sits over the menus' loading mask.
  Image& spinner = b.Picture("LoadingScreen", canvas, {0.5f, 0.5f}, {0, 0}, {300, 300}, "loading_spinner");
  spinner.raycastTarget = false;
  spinner.transform().localScale = {0, 0, 1};
  gm.LoadingScreen = &spinner.transform();
  (void)ui;
}

}  // namespace zaz::scene_build
