// The leaderboard's script names: its operations, the loading flags, the
// status line and the rows as shown.
#include "game/GameManager.h"
#include "script/Registry.h"

namespace zaz {

using namespace script;

namespace {

// Null and inactive rows are skipped, so a position in the result is not an index into
// _entryTextObjects: with three rows and the second hidden, the third comes out at index 1. Each
// row is read by child position, 0 for the highlight and 1 to 3 for rank, name and score, so
// reordering a row's children changes what is reported here.
Json ShownRows(const GameManager& gm) {
  Json rows = Json::array();
  for (Transform* row : gm._entryTextObjects) {
    if (!row || !row->gameObject().activeSelf()) continue;
    // A child that is absent or carries no Text gives an empty string, so a half-built row is
    // still listed.
    auto text = [row](int child) {
      Transform* t = row->GetChild(child);
      const Text* label = t ? t->gameObject().GetComponent<Text>() : nullptr;
      return label ? label->text : std::string();
    };
    Transform* highlight = row->GetChild(0);
    rows.push_back({{"rank", text(1)},
                    {"name", text(2)},
                    {"score", text(3)},
                    {"highlight", highlight && highlight->gameObject().activeSelf()}});
  }
  return rows;
}

}  // namespace

// UploadEntry and LoadEntries go through lambdas because they need a board as argument; the script
// cannot choose one and gets gm.leaderboard.
void GameManager::RegisterLeaderboardScript(Registry& r) {
  r.Class<GameManager>("GameManager")
      .Operation("LoginGameServices", &GameManager::LoginGameServices)
      .Operation("CheckLeaderBoardUpdate", &GameManager::CheckLeaderBoardUpdate)
      .Operation(
          "UploadEntry", [](GameManager& gm, int score) { gm.UploadEntry(gm.leaderboard, score); }, Int{"score", 0})
      .Operation("OpenLeaderBoard", &GameManager::OpenLeaderBoard)
      .Operation("LoadEntries", [](GameManager& gm) { gm.LoadEntries(gm.leaderboard); })
      .Operation("HideLeaderboard", &GameManager::HideLeaderboard)
      .Operation("ShowLoadingPanel", &GameManager::ShowLoadingPanel, Word{"toDO", {"LeaderBoard", "Respawn"}})
      .Operation("CloseLoadingScreen", &GameManager::CloseLoadingScreen, Bool{"intentionaly"})
      .Field("isLoading", &GameManager::isLoading)
      .Field("StopLoadingLeaderBoard", &GameManager::StopLoadingLeaderBoard)
      .Dump("InfoText", [](const GameManager& gm) { return gm.InfoText ? gm.InfoText->text : std::string(); })
      .Dump("leaderboardRows", ShownRows)
      .Dump("leaderboardEmpty",
            [](const GameManager& gm) {
              // A missing text object reads as false, just like a hidden one.
              return gm.leaderboardEmptyText && gm.leaderboardEmptyText->gameObject().activeSelf();
            })
      .Dump("leaderboardHeight",
            [](const GameManager& gm) {
              const auto* rect = gm.leaderboardContainer
                                     ? gm.leaderboardContainer->gameObject().GetComponent<RectTransform>()
                                     : nullptr;
              // Zero stands for a missing container or RectTransform as well as for a height of
              // zero.
              return rect ? rect->sizeDelta.y : 0.0f;
            })
      .Dump("LoadingScreenScale",
            [](const GameManager& gm) { return gm.LoadingScreen ? gm.LoadingScreen->localScale.x : 0.0f; })
      .Dump("LoadingScreenRotation",
            [](const GameManager& gm) { return gm.LoadingScreen ? gm.LoadingScreen->localEulerAngles.z : 0.0f; })
      .Dump("onlineBoard", [](const GameManager& gm) { return gm.leaderboardService != nullptr; });
}

}  // namespace zaz
