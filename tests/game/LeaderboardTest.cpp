// The leaderboard and sign-in on simulated time, against scripted services
// whose answers the test gives when it wants (through the main-thread queue,
// as the real ones do).
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "ads/AdHandles.h"
#include "ads/AdsManager.h"
#include "boardapi/BoardRules.h"
#include "services/GameServices.h"

namespace zaz::testing {
namespace {

using services::ErrorCallback;
using services::LeaderboardEntry;
using services::SignInStatus;

// The tests compare this byte for byte with the text the game shows, spelling included, so the two
// can only change together.
constexpr const char* kNoInternet = "Veuillez vous connectez à internet";

// Holds one request at a time: a second Authenticate overwrites the callback and the requester of
// the first.
struct ScriptedSignIn : services::SignInService {
  MainThreadQueue* queue = nullptr;
  std::string name;
  std::function<void(SignInStatus)> pending;
  ObjectHandle requester;
  void Authenticate(ObjectHandle r, std::function<void(SignInStatus)> onResult) override {
    requester = r;
    pending = std::move(onResult);
  }
  std::string DisplayName() const override { return name; }
  // Only queues the answer. The game sees it when the main-thread queue next runs, so a test waits
  // a little after each answer before it checks anything.
  void Answer(SignInStatus s) {
    services::Deliver(*queue, requester, [f = pending, s] { f(s); });
  }
};

// Requests are kept in order of arrival and never erased, so an index names the same request for
// the whole life of the board, and a size counts every request made since the board was created.
// The Answer, Fail and Confirm methods copy the stored callback, which leaves the request in
// place.
struct ScriptedBoard : services::LeaderboardService {
  MainThreadQueue* queue = nullptr;
  struct ListRequest {
    ObjectHandle requester;
    std::function<void(const std::vector<LeaderboardEntry>&)> ok;
    ErrorCallback fail;
  };
  std::vector<ListRequest> lists;
  std::vector<std::pair<std::function<void(const LeaderboardEntry&)>, ErrorCallback>> own;
  // In order: the name sent, the score, the callback for success and the one for failure. The
  // tests read them by position with std::get, so a new element belongs at the end.
  std::vector<std::tuple<std::string, int, std::function<void()>, ErrorCallback>> uploads;
  // Shared by personal-entry and upload requests, and overwritten by each. Lists keep their own
  // requester instead, because several of them can be waiting at once.
  ObjectHandle requester;

  void GetPersonalEntry(const services::Leaderboard&, ObjectHandle r, std::function<void(const LeaderboardEntry&)> ok,
                        ErrorCallback fail) override {
    requester = r;
    own.emplace_back(std::move(ok), std::move(fail));
  }
  void UploadEntry(const services::Leaderboard&, const std::string& name, int score, ObjectHandle r,
                   std::function<void()> done, ErrorCallback fail) override {
    requester = r;
    uploads.emplace_back(name, score, std::move(done), std::move(fail));
  }
  void GetEntries(const services::Leaderboard&, ObjectHandle r,
                  std::function<void(const std::vector<LeaderboardEntry>&)> ok, ErrorCallback fail) override {
    lists.push_back({r, std::move(ok), std::move(fail)});
  }
  // The at() call throws if the game never sent request i, so a missing request fails the test
  // instead of reading past the end.
  void AnswerList(size_t i, std::vector<LeaderboardEntry> entries) {
    services::Deliver(*queue, lists.at(i).requester, [f = lists.at(i).ok, entries] { f(entries); });
  }
  void FailList(size_t i) {
    services::Deliver(*queue, lists.at(i).requester,
                      [f = lists.at(i).fail] { f("classement en ligne : pas de reponse"); });
  }
  // The rank follows the score: a score above 0 comes back with rank 4, a score of 0 with rank 0.
  // AnswerOwn(0, 0) therefore stands for a player with nothing on the board yet.
  void AnswerOwn(size_t i, int score) {
    services::Deliver(*queue, requester, [f = own.at(i).first, score] { f({"x", score, score > 0 ? 4 : 0}); });
  }
  void FailOwn(size_t i) {
    services::Deliver(*queue, requester, [f = own.at(i).second] { f("classement en ligne : reponse 500"); });
  }
  void ConfirmUpload(size_t i) { services::Deliver(*queue, requester, std::get<2>(uploads.at(i))); }
  void FailUpload(size_t i) {
    services::Deliver(*queue, requester, [f = std::get<3>(uploads.at(i))] { f("classement en ligne : reponse 503"); });
  }
};

// Claims to be ready, but Show does nothing, so no advert ever runs or finishes during a test.
struct ReadyAd : RewardedAd {
  bool CanShowAd() const override { return true; }
  void Show() override {}
};

// Scores fall by 10 a row from 1000. When everyThird is given, it names the rows where i % 3 is 1:
// with 15 entries these are 1, 4, 7, 10 and 13.
std::vector<LeaderboardEntry> Entries(int count, const std::string& everyThird = {}) {
  std::vector<LeaderboardEntry> out;
  for (int i = 0; i < count; ++i)
    out.push_back({!everyThird.empty() && i % 3 == 1 ? everyThird : "Joueur " + std::to_string(i), 1000 - 10 * i,
                   i + 40});  // ranks the game must copy from the 4th row on, and only there
  return out;
}

class LeaderboardTest : public GameFixture {
 protected:
  // The order matters: the scene must exist before its queue can be handed to the scripted
  // services, and the real sign-in must have answered before they replace it, or its answer would
  // land inside a test. Tests with a table of cases call this again for each case, which gives
  // them empty request lists and new callbacks.
  void SetUp() override {
    GameFixture::SetUp();
    Wait(0.1);  // the start-up sign-in of the real services has answered
    signIn_ = std::make_shared<ScriptedSignIn>();
    board_ = std::make_shared<ScriptedBoard>();
    signIn_->queue = board_->queue = &scene().mainThread;
    gm().signInService = signIn_;
    gm().leaderboardService = board_;
    // Set by hand, so that finding it false after OpenLeaderBoard shows that the call cleared it.
    ui().onMenu = true;
  }
  // The rows come from the game's dump, where rank and score are text; that is why the tests
  // compare them with std::to_string.
  nlohmann::json Rows() { return Dump()["GameManager"]["leaderboardRows"]; }
  bool MaskShown() { return ui().LoadingMask && ui().LoadingMask->gameObject().activeSelf(); }
  std::string ErrorShown() { return ui().ErrorText ? ui().ErrorText->text : ""; }

  std::shared_ptr<ScriptedSignIn> signIn_;
  std::shared_ptr<ScriptedBoard> board_;
};

TEST_F(LeaderboardTest, ListFillsTheRowsWithRanksFromTheFourthAndEveryRowOfThePlayerHighlighted) {
  gm().GD.PlayerName = "Zoé";
  gm().OpenLeaderBoard();
  ASSERT_EQ(board_->lists.size(), 1u);
  EXPECT_TRUE(gm().isLoading);
  EXPECT_FALSE(ui().onMenu);
  EXPECT_TRUE(MaskShown());
  // 0.2 s ahead of the spin plus one half turn of 2.5 s, so the angle is read just as the half
  // turn ends.
  Wait(0.2 + 2.5);
  EXPECT_NEAR(gm().LoadingScreen->localScale.x, 1, 1e-4);
  EXPECT_NEAR(gm().LoadingScreen->localEulerAngles.z, -180, 1.0) << "half a turn every 2.5 s";
  Wait(2.5);
  EXPECT_NEAR(gm().LoadingScreen->localEulerAngles.z, -360, 1.0) << "each turn goes on from the last";

  // More entries than the ten rows. The player's name is on entries 1, 4, 7, 10 and 13, and the
  // last two have no row to appear in.
  board_->AnswerList(0, Entries(15, "Zoé"));
  Wait(0.05);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 10u) << "as many as there are rows";
  EXPECT_FLOAT_EQ(Dump()["GameManager"]["leaderboardHeight"].get<float>(), 189.0f * 10);
  for (size_t i = 0; i < rows.size(); ++i) {
    // The first three rows are numbered by position, 1 to 3, although their entries say 40 to 42.
    // Row 3 is the first to show the entry's own rank, 43.
    EXPECT_EQ(rows[i]["rank"], i < 3 ? std::to_string(i + 1) : std::to_string(i + 40)) << "row " << i;
    EXPECT_EQ(rows[i]["highlight"], i % 3 == 1) << "row " << i;
    EXPECT_EQ(rows[i]["score"], std::to_string(1000 - 10 * static_cast<int>(i)));
  }
  EXPECT_FALSE(gm().isLoading);
  EXPECT_FALSE(MaskShown());
  EXPECT_FALSE(ui().onMenu);
  Wait(1);
  EXPECT_NEAR(gm().leaderboardMenu->localPosition.y, 0, 1) << "the panel came down";
  EXPECT_NEAR(gm().LoadingScreen->localScale.x, 0, 1e-4);
  EXPECT_EQ(tween::IsTweening(*gm().LoadingScreen), false) << "the spinner stopped";

  // Fewer entries than rows: the height follows the shown count.
  gm().HideLeaderboard();
  Wait(1);
  gm().OpenLeaderBoard();
  board_->AnswerList(1, Entries(2));
  Wait(0.05);
  EXPECT_EQ(Rows().size(), 2u);
  EXPECT_FLOAT_EQ(Dump()["GameManager"]["leaderboardHeight"].get<float>(), 189.0f * 2);
}

// Two ways for an answer to come too late: the loading panel was closed, or a newer request has
// replaced the one being answered.
TEST_F(LeaderboardTest, LateAnswersAreIgnoredAndTheNextOpenWorks) {
  gm().OpenLeaderBoard();
  gm().CloseLoadingScreen(true);
  EXPECT_TRUE(gm().StopLoadingLeaderBoard);
  board_->AnswerList(0, Entries(5));
  Wait(0.05);
  EXPECT_TRUE(Rows().empty()) << "the answer came after the panel closed";
  EXPECT_FALSE(gm().StopLoadingLeaderBoard) << "cleared once the late answer is ignored";

  // The next open inside the first one's wait: only the newest answer counts.
  gm().OpenLeaderBoard();
  gm().HideLeaderboard();
  gm().OpenLeaderBoard();
  // Request 0 was closed above, 1 was hidden before its answer, and 2 is the one the panel now
  // waits for. Their answers differ in length, 7 entries against 4, so the row count tells which
  // one was used.
  ASSERT_EQ(board_->lists.size(), 3u);
  board_->AnswerList(1, Entries(7));
  Wait(0.05);
  EXPECT_TRUE(Rows().empty()) << "an answer to an older request is dropped";
  // Dropping the old answer must not end the loading either, since request 2 is still waiting.
  EXPECT_TRUE(gm().isLoading);
  board_->AnswerList(2, Entries(4));
  Wait(0.05);
  EXPECT_EQ(Rows().size(), 4u);
  EXPECT_FALSE(gm().isLoading);
}

TEST_F(LeaderboardTest, EmptyBoardClosesTheLoadingPanelAndErrorsShowTheMessage) {
  gm().OpenLeaderBoard();
  board_->AnswerList(0, {});
  Wait(0.05);
  EXPECT_FALSE(gm().isLoading) << "an empty answer no longer leaves the loading panel up";
  EXPECT_FALSE(MaskShown());
  EXPECT_TRUE(Dump()["GameManager"]["leaderboardEmpty"].get<bool>());
  Wait(1);
  // The panel still comes down to its open position when there is nothing to list.
  EXPECT_NEAR(gm().leaderboardMenu->localPosition.y, 0, 1);
  gm().HideLeaderboard();
  Wait(1);

  gm().OpenLeaderBoard();
  board_->FailList(1);
  Wait(0.05);
  EXPECT_FALSE(gm().isLoading);
  EXPECT_EQ(ErrorShown(), kNoInternet);

  // An error for a list the player already closed says nothing.
  if (ui().ErrorText) ui().ErrorText->text.clear();
  gm().OpenLeaderBoard();
  gm().CloseLoadingScreen(false);
  board_->FailList(2);
  Wait(0.05);
  // The text was emptied just before this request, so the message left by the earlier failure
  // cannot be mistaken for a new one.
  EXPECT_EQ(ErrorShown(), "");
}

// A null name and an empty one both count as no name yet. A stored name is never replaced by the
// sign-in's, and a failed sign-in stores nothing.
TEST_F(LeaderboardTest, SignInStoresANameOnceAndOnlyANonEmptyOne) {
  struct Case {
    const char* what;
    SignInStatus status;
    std::optional<std::string> stored;
    std::string display;
    std::string expected;
    // How many personal-entry requests the sign-in sets off: one when it has just stored a name,
    // none when the old name stays, the new one is empty or the sign-in failed.
    size_t checks;
  };
  const std::vector<Case> cases{
      {"first sign-in", SignInStatus::Success, std::string(), "Alice", "Alice", 1},
      {"no name yet (null)", SignInStatus::Success, std::nullopt, "Alice", "Alice", 1},
      {"a name is kept", SignInStatus::Success, "Bob", "Alice", "Bob", 0},
      {"an empty display name", SignInStatus::Success, std::string(), "", "", 0},
      {"a name the boards refuse is kept as given", SignInStatus::Success, std::string(), "<b>", "<b>", 1},
      {"a failed sign-in", SignInStatus::Failure, std::string(), "Alice", "", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    gm().GD.PlayerName = c.stored;
    signIn_->name = c.display;
    gm().LoginGameServices();
    signIn_->Answer(c.status);
    Wait(0.05);
    EXPECT_EQ(gm().GD.PlayerName.value_or(""), c.expected) << c.what;
    EXPECT_EQ(board_->own.size(), c.checks) << c.what;
    // The personal-entry request is left unanswered here, and an upload is decided only on its
    // answer.
    EXPECT_TRUE(board_->uploads.empty()) << c.what;
  }
}

// The record keeps the sign-in's name; the board gets its fair form, and
// the player's row is found by it.
TEST_F(LeaderboardTest, TheRecordKeepsTheSignInNameAndTheBoardGetsItsFairForm) {
  struct Case {
    std::string display;
    std::string onBoard;  ///< empty: nothing goes up, and the log says why
  };
  // The curly apostrophe becomes a straight one, outer spaces and angle brackets go, and emoji or
  // question marks alone leave nothing. The long names fit a cut at 20 characters, not bytes:
  // "Hélène Marie-Thérèse" is exactly 20, while the other would end on a space at 20 and keeps 19.
  const std::vector<Case> cases{
      {"Zoé O'Brien", "Zoé O'Brien"},
      {"Zoé O\u2019Brien", "Zoé O'Brien"},
      {"Jean-Baptiste de La Fontaine", "Jean-Baptiste de La"},
      {"Hélène Marie-Thérèse Dupré", "Hélène Marie-Thérèse"},
      {"  Łukasz <b>  ", "Łukasz b"},
      {"\U0001F600\U0001F600", ""},
      {"???", ""},
  };
  for (const Case& c : cases) {
    SetUp();
    gm().GD.PlayerName = std::string();
    // A best of 5 against the 0 answered below makes an upload due, so when none goes up the name
    // is the only reason.
    gm().GD.BestScore = 5;
    signIn_->name = c.display;
    gm().LoginGameServices();
    signIn_->Answer(SignInStatus::Success);
    Wait(0.05);
    EXPECT_EQ(gm().GD.PlayerName.value_or(""), c.display) << "the record keeps the name as given";
    ASSERT_EQ(board_->own.size(), 1u) << c.display;
    board_->AnswerOwn(0, 0);
    Wait(0.05);
    const bool said = scene().log.Contains("pas de forme admise au classement");
    if (c.onBoard.empty()) {
      EXPECT_TRUE(board_->uploads.empty()) << c.display;
      EXPECT_TRUE(said) << c.display << ": a name that cannot go up is said";
      continue;
    }
    EXPECT_FALSE(said) << c.display;
    ASSERT_EQ(board_->uploads.size(), 1u) << c.display;
    EXPECT_EQ(std::get<0>(board_->uploads[0]), c.onBoard);
    // The expected form must pass through the rule unchanged; otherwise the table itself would
    // hold a name the board does not take.
    EXPECT_EQ(boardapi::ValidName(c.onBoard), c.onBoard) << "the boards' own rules take it";
    gm().OpenLeaderBoard();
    // The row carries the board's form, while the record holds the name as given. Where the two
    // differ, a plain comparison with the record would miss the player. The other row shows that
    // not everything is highlighted.
    board_->AnswerList(0, {{"Autre", 9, 1}, {c.onBoard, 5, 2}});
    Wait(0.05);
    ASSERT_EQ(Rows().size(), 2u) << c.display;
    EXPECT_EQ(Rows()[0]["highlight"], false) << c.display;
    EXPECT_EQ(Rows()[1]["highlight"], true) << c.display << ": the player's row is found by the board's form";
  }
}

// Any difference leads to an upload, even a lower best: 5 replaces 9 online. Equal scores, 0 and 0
// included, only report that the record is in line.
TEST_F(LeaderboardTest, CheckUploadsTheBestWhenItDiffersAndReportsOnlyWhatTheServiceConfirms) {
  struct Case {
    const char* what;
    int best;
    int online;
    bool uploads;
    // The text once the online score is known but the upload is not confirmed; it stays empty
    // while an upload is under way.
    std::string infoBeforeAnswer;
  };
  const std::vector<Case> cases{
      {"nothing to upload", 0, 0, false, "0 : record sync"},
      {"a new best", 12, 0, true, ""},
      {"lower than online", 5, 9, true, ""},
      {"in line", 7, 7, false, "7 : record sync"},
  };
  for (const Case& c : cases) {
    SetUp();
    gm().GD.PlayerName = "Alice";
    gm().GD.BestScore = c.best;
    gm().CheckLeaderBoardUpdate();
    board_->AnswerOwn(0, c.online);
    Wait(0.05);
    ASSERT_EQ(board_->uploads.size(), c.uploads ? 1u : 0u) << c.what;
    EXPECT_EQ(gm().InfoText->text, c.infoBeforeAnswer) << c.what << ": nothing claimed before the answer";
    if (!c.uploads) continue;
    EXPECT_EQ(std::get<0>(board_->uploads[0]), "Alice");
    EXPECT_EQ(std::get<1>(board_->uploads[0]), c.best);
    board_->ConfirmUpload(0);
    Wait(0.05);
    EXPECT_EQ(gm().InfoText->text, "New record uploaded") << c.what;
  }

  SetUp();
  gm().GD.PlayerName = "Alice";
  gm().GD.BestScore = 30;
  gm().CheckLeaderBoardUpdate();
  board_->AnswerOwn(0, 10);
  Wait(0.05);
  board_->FailUpload(0);
  Wait(0.05);
  EXPECT_EQ(gm().InfoText->text, "error") << "a failed upload is no longer reported as a success";
  EXPECT_TRUE(scene().log.Contains("reponse 503"));

  gm().CheckLeaderBoardUpdate();
  // Index 1, because the check before the failed upload already made request 0 on this same board.
  board_->FailOwn(1);
  Wait(0.05);
  EXPECT_EQ(gm().InfoText->text, "error");

  gm().GD.PlayerName = std::string();
  // Calls the upload directly, without the comparison of scores. The one upload counted next is
  // the failed one from above, and no wait is needed because the board records a request during
  // the call.
  gm().UploadEntry(gm().leaderboard, 50);
  EXPECT_EQ(board_->uploads.size(), 1u) << "without a name nothing is uploaded";
}

TEST_F(LeaderboardTest, RespawnLoadingGivesUpAfterFiveSecondsUnlessAnAdIsReadyOrThePanelClosed) {
  struct Case {
    const char* what;
    bool adReady;
    bool closeFirst;
    bool givesUp;
  };
  const std::vector<Case> cases{
      {"no ad", false, false, true}, {"an ad ready", true, false, false}, {"closed meanwhile", false, true, false}};
  for (const Case& c : cases) {
    SetUp();
    AdsManager::instance->rewardedAd = c.adReady ? std::make_shared<ReadyAd>() : nullptr;
    // Set beforehand, so that finding it false at the end shows that giving up cleared it.
    AdsManager::instance->isLoadingAd = true;
    gm().ShowLoadingPanel("Respawn");
    Wait(4);
    // Asking again inside the wait starts the five seconds afresh.
    gm().ShowLoadingPanel("Respawn");
    // Now 8.5 s after the first request and 4.5 s after the second. Had the first wait still
    // counted, loading would have ended at 5 s. The 1 s wait below then passes the new limit at 9
    // s.
    Wait(4.5);
    EXPECT_TRUE(gm().isLoading) << c.what;
    if (c.closeFirst) gm().CloseLoadingScreen(true);
    Wait(1);
    EXPECT_EQ(ErrorShown() == kNoInternet, c.givesUp) << c.what;
    // Only the case with an advert ready is still loading here; the others ended by giving up or
    // by being closed.
    EXPECT_EQ(gm().isLoading, !c.givesUp && !c.closeFirst) << c.what;
    if (c.givesUp) {
      EXPECT_FALSE(AdsManager::instance->isLoadingAd);
      EXPECT_NEAR(gm().LoadingScreen->localScale.x, 0, 1e-4);
      EXPECT_FALSE(tween::IsTweening(*gm().LoadingScreen));
    }
  }
}

}  // namespace
}  // namespace zaz::testing

namespace zaz::testing {
namespace {

// The whole road on the embedded board: sign-in, a new best, the upload, the
// list; under the sign-in's name, or the fair form of it that the board takes.
TEST(LeaderboardEmbedded, SignInNewBestUploadAndList) {
  const std::vector<std::pair<std::string, std::string>> names{
      {"Alice", "Alice"}, {"Zoé O'Brien", "Zoé O'Brien"}, {"Jean-Baptiste de La Fontaine", "Jean-Baptiste de La"}};
  for (const auto& [given, onBoard] : names) {
    // A new folder for each name gives an empty board, which the first "0 : record sync" and the
    // single row at the end depend on. Declared before the game, it is also destroyed after it.
    TempDir dir;
    HeadlessOptions o;
    o.dataDir = dir.path.string();
    o.playerName = given;
    ScriptedGame game(o);
    game.Wait(0.1);
    GameManager& gm = *game.refs().gameManager;
    ASSERT_EQ(gm.GD.PlayerName.value_or(""), given) << "the sign-in's name is stored";
    EXPECT_EQ(gm.InfoText->text, "0 : record sync");
    gm.GD.BestScore = 12;
    gm.CheckLeaderBoardUpdate();
    game.Wait(0.1);
    EXPECT_EQ(gm.InfoText->text, "New record uploaded") << given;
    // The second check finds 12 on both sides. For the shortened name this also shows that the
    // player's own entry is looked up under the form that was uploaded.
    gm.CheckLeaderBoardUpdate();
    game.Wait(0.1);
    EXPECT_EQ(gm.InfoText->text, "12 : record sync") << given;
    gm.OpenLeaderBoard();
    game.Wait(1);
    const auto rows = game.Dump()["GameManager"]["leaderboardRows"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["name"], onBoard);
    EXPECT_EQ(rows[0]["score"], "12");
    EXPECT_EQ(rows[0]["highlight"], true);
    EXPECT_TRUE(std::filesystem::exists(dir.path / "LeaderBoard.sqlite"));
  }
}

// A first launch: the files folder does not exist until the save is loaded,
// after the scene (and its board) was built.
TEST(LeaderboardEmbedded, AFilesFolderMadeAtTheFirstLaunchHoldsTheBoard) {
  TempDir dir;
  HeadlessOptions o;
  // Three nested levels that nothing has created yet; the upload and the file check below need all
  // of them.
  o.dataDir = (dir.path / "not" / "made" / "yet").string();
  o.playerName = "Alice";
  ScriptedGame game(o);
  game.Wait(0.1);
  GameManager& gm = *game.refs().gameManager;
  ASSERT_EQ(gm.GD.PlayerName.value_or(""), "Alice");
  EXPECT_EQ(gm.InfoText->text, "0 : record sync");
  gm.GD.BestScore = 9;
  gm.CheckLeaderBoardUpdate();
  game.Wait(0.1);
  EXPECT_EQ(gm.InfoText->text, "New record uploaded") << "a new best is recorded";
  EXPECT_TRUE(std::filesystem::exists(dir.path / "not/made/yet/LeaderBoard.sqlite"));
}

}  // namespace
}  // namespace zaz::testing
