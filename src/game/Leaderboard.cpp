// Sign-in and leaderboard: the name kept once from the sign-in, the best
// score brought in line with the online one, the list panel and the loading
// panel with its spinning picture.
#include <algorithm>

#include "ads/AdsManager.h"
#include "boardapi/BoardRules.h"
#include "game/GameManager.h"
#include "tween/Tween.h"
#include "ui/UIManager.h"

namespace zaz {

using services::LeaderboardEntry;
using services::SignInStatus;

namespace {

constexpr const char* kNoInternet = "Veuillez vous connectez à internet";

// A name from the network, cut to what a row holds (whole UTF-8 characters).
std::string CutToRow(const std::string& name) {
  size_t chars = 0, i = 0;
  while (i < name.size() && chars < static_cast<size_t>(boardapi::kMaxNameLength)) {
    const auto b = static_cast<unsigned char>(name[i]);
    // The lead byte tells the character's length: below 0x80 one byte, 110xxxxx two, 1110xxxx
    // three, anything else four.
    i += b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
    ++chars;
  }
  // A name that ends in the middle of a character pushes i past the end: a lone 0xC3 has size 1
  // but moves i to 2. The min brings it back.
  return name.substr(0, std::min(i, name.size()));
}

// Gives null when the row, the child or its Text is missing, so callers simply skip that cell.
Text* RowText(Transform* row, int child) {
  Transform* t = row ? row->GetChild(child) : nullptr;
  return t ? t->gameObject().GetComponent<Text>() : nullptr;
}

}  // namespace

void GameManager::SetInfoText(const std::string& text) {
  if (InfoText) InfoText->text = text;
}

void GameManager::LoginGameServices() {
  if (!signInService) {
    scene().log.Write("pas de service de connexion");
    return;
  }
  signInService->Authenticate(gameObject().handle(), [this](SignInStatus status) { OnSignIn(status); });
}

void GameManager::OnSignIn(SignInStatus status) {
  // A name once stored is never replaced.
  if (status != SignInStatus::Success || !GD.PlayerName.value_or("").empty() || !signInService) return;
  // The record keeps the name as the sign-in gave it; the boards get its fair form.
  const std::string name = signInService->DisplayName();
  if (name.empty()) return;
  GD.PlayerName = name;
  if (BoardName().empty())
    scene().log.Write("nom de connexion sans forme admise au classement, rien n'y sera envoye : " + name);
  SaveGameData();
  CheckLeaderBoardUpdate();
}

std::string GameManager::BoardName() const { return boardapi::CleanName(GD.PlayerName.value_or("")); }

void GameManager::CheckLeaderBoardUpdate() {
  // During a watch the record's best score stands in the player's: the
  // check waits for the player's own to come back.
  if (watchingBest) {
    leaderboardCheckAfterWatch = true;
    return;
  }
  ++leaderboardChecks;
  if (!leaderboardService) return;
  leaderboardService->GetPersonalEntry(
      leaderboard, gameObject().handle(),
      [this](const LeaderboardEntry& e) {
        if (watchingBest) {
          leaderboardCheckAfterWatch = true;
          return;
        }
        // The local best goes up whenever it differs from the online score.
        if (GD.BestScore >= 1 && GD.BestScore != e.score) UploadEntry(leaderboard, GD.BestScore);
        if (e.score == GD.BestScore) SetInfoText(std::to_string(e.score) + " : record sync");
      },
      [this](const std::string& message) {
        SetInfoText("error");
        scene().log.Write("entree du classement : " + message);
      });
}

void GameManager::UploadEntry(const services::Leaderboard& board, int score) {
  if (watchingBest) {
    leaderboardCheckAfterWatch = true;
    return;
  }
  if (GD.PlayerName.value_or("").empty() || !leaderboardService) return;
  const std::string player = BoardName();
  if (player.empty()) {
    scene().log.Write("record non envoye : le nom " + *GD.PlayerName + " n'a pas de forme admise au classement");
    return;
  }
  // The best game's record goes with its score: a board that verifies keeps
  // the score it finds by playing it. "New record uploaded" only once the
  // service has confirmed it.
  std::string error;
  const auto best = replay::Decode(bestReplay, error);
  const std::string record = best && best->score == score ? bestReplay : std::string();
  if (record.empty()) scene().log.Write("record envoye sans sa partie : aucune partie enregistree a ce score");
  auto upload = [&](auto onDone, auto onError) {
    if (record.empty())
      leaderboardService->UploadEntry(board, player, score, gameObject().handle(), onDone, onError);
    else
      leaderboardService->UploadReplay(board, player, score, record, gameObject().handle(), onDone, onError);
  };
  upload([this] { SetInfoText("New record uploaded"); },
         [this](const std::string& message) {
           SetInfoText("error");
           scene().log.Write("envoi du record : " + message);
         });
}

void GameManager::OpenLeaderBoard() {
  LoadEntries(leaderboard);
  ShowLoadingPanel("LeaderBoard");
}

void GameManager::LoadEntries(const services::Leaderboard& leaderBoard) {
  if (!leaderboardService) return;
  // Each answer carries its request's number. If the list is opened twice, the first answer holds
  // 1 while the member holds 2, and it is dropped.
  const uint64_t request = ++leaderboardRequest_;
  leaderboardService->GetEntries(
      leaderBoard, gameObject().handle(),
      [this, request](const std::vector<LeaderboardEntry>& entries) {
        if (request != leaderboardRequest_) return;  // a newer list was asked for since
        // The panel was closed while the list was on its way; the flag is used up with this
        // answer.
        if (StopLoadingLeaderBoard) {
          StopLoadingLeaderBoard = false;
          return;
        }
        ShowEntries(entries);
      },
      [this, request](const std::string& message) {
        scene().log.Write("liste du classement : " + message);
        // An outdated or cancelled failure is still logged, but must not close a panel that now
        // serves something else.
        if (request != leaderboardRequest_ || StopLoadingLeaderBoard) return;
        CloseLoadingScreen(false);
        if (UI) UI->ErrorMessage(kNoInternet, UI->ErrorText);
      });
}

void GameManager::ShowEntries(const std::vector<LeaderboardEntry>& entries) {
  const size_t n = std::min(entries.size(), _entryTextObjects.size());
  const std::string own = BoardName();  // the rows hold the names the boards took
  for (Transform* row : _entryTextObjects) {
    if (!row) continue;
    row->gameObject().SetActive(false);
    if (Transform* highlight = row->GetChild(0)) highlight->gameObject().SetActive(false);
  }
  for (size_t i = 0; i < n; ++i) {
    Transform* row = _entryTextObjects[i];
    if (!row) continue;
    const LeaderboardEntry& e = entries[i];
    row->gameObject().SetActive(true);
    if (i >= 3)
      if (Text* rank = RowText(row, 1)) rank->text = std::to_string(e.rank);
    if (Text* name = RowText(row, 2)) name->text = CutToRow(e.userName);
    if (Text* score = RowText(row, 3)) score->text = std::to_string(e.score);
    if (!own.empty() && e.userName == own)
      if (Transform* highlight = row->GetChild(0)) highlight->gameObject().SetActive(true);
  }
  // An empty board still opens, with its one line, instead of leaving the
  // loading panel up for good.
  if (leaderboardEmptyText) leaderboardEmptyText->gameObject().SetActive(n == 0);
  if (leaderboardContainer)
    if (auto* rect = leaderboardContainer->gameObject().GetComponent<RectTransform>())
      rect->sizeDelta = {580, 189.0f * static_cast<float>(n)};
  CloseLoadingScreen(false);
  if (UI && UI->LoadingMask) UI->LoadingMask->gameObject().SetActive(false);

  if (!UI) return;
  UI->ShowMenuFromTop(leaderboardMenu);
  UI->onMenu = false;
  if (Transform* menu = UI->MainMenu) {
    const auto* rect = menu->gameObject().GetComponent<RectTransform>();
    const float width = rect ? rect->rectSize().x : static_cast<float>(UI->ScreenWidth);
    tween::DOLocalMoveX(*menu, -width, 0.5f).SetEase(tween::Ease::InOutQuad);
  }
}

void GameManager::HideLeaderboard() {
  if (UI && UI->MainMenu) {
    UIManager* ui = UI;
    tween::DOLocalMoveX(*UI->MainMenu, 0, 0.5f).SetEase(tween::Ease::InOutQuad).OnComplete(*this, [ui] {
      if (ui->panels.Empty()) ui->onMenu = true;
    });
  }
  StopLoadingLeaderBoard = true;
  if (UI) UI->HideMenuFromTop(leaderboardMenu);
}

void GameManager::ShowLoadingPanel(const std::string& toDO) {
  StopAllRoutines();
  if (toDO == "LeaderBoard") StopLoadingLeaderBoard = false;
  isLoading = true;
  if (UI) {
    UI->onMenu = false;
    if (UI->LoadingMask) {
      UI->LoadingMask->gameObject().SetActive(true);
      UI->panels.Open(UI->LoadingMask);
      UI->panels.Settle(UI->LoadingMask);
    }
  }
  if (Transform* spinner = LoadingScreen) {
    tween::DOScale(*spinner, 1.0f, 0.2f);
    tween::DORotate(*spinner, {0, 0, 0}, 0);
    // Half a turn every 2.5 s, each loop going on from where the last ended.
    tween::To(
        scene(), spinner, spinner->gameObject().handle(), [spinner] { return spinner->localEulerAngles.z; },
        [spinner](float z) { spinner->localEulerAngles.z = z; }, -180.0f, 2.5f)
        .SetDelay(0.2f)
        .SetLoops(-1, tween::LoopType::Incremental);
  }
  if (toDO == "Respawn") StartRoutine(LoadingTime(toDO));
}

// The string is taken by value because the routine outlives the call that started it; a reference
// could dangle after the wait.
Routine GameManager::LoadingTime(std::string ToDO) {
  co_await Wait(5);
  AdsManager* ads = AdsManager::instance;
  // Nothing to do if an ad became ready or the panel was closed during the wait.
  if ((ads && ads->CanShowTheAd()) || !isLoading) co_return;
  if (Transform* spinner = LoadingScreen)
    tween::DOScale(*spinner, 0.0f, 0.2f).OnComplete(*this, [spinner] { tween::Kill(*spinner); });
  if (UI) UI->ErrorMessage(kNoInternet, UI->ErrorText);
  if (ads) ads->isLoadingAd = false;
  isLoading = false;
  scene().log.Write("pas de publicite prete pour " + ToDO + " apres 5 s");
}

void GameManager::CloseLoadingScreen(bool /*intentionaly*/) {
  if (UI && UI->LoadingMask) {
    UI->LoadingMask->gameObject().SetActive(false);
    UI->panels.Close(UI->LoadingMask);
  }
  if (Transform* spinner = LoadingScreen)
    tween::DOScale(*spinner, 0.0f, 0).OnComplete(*this, [spinner] { tween::Kill(*spinner); });
  isLoading = false;
  StopLoadingLeaderBoard = true;
  if (UI && UI->MainMenu && UI->MainMenu->gameObject().activeInHierarchy() && UI->panels.Empty()) UI->onMenu = true;
  if (AdsManager* ads = AdsManager::instance) ads->isLoadingAd = false;
}

}  // namespace zaz
