// The game's online client when the board server fails: nobody listening,
// a server that never answers, errors and nonsense. Each request ends in the
// error answer (logged), within the client's timeout, and nothing crashes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <optional>
#include <thread>

#include "ClientHarness.h"
#include "Processes.h"
#include "services/TokenFile.h"

namespace {

using zaz::services::GameServices;
using zaz::services::LeaderboardEntry;

const zaz::services::Leaderboard kBoard{ZAZ_LEADERBOARD_KEY};

// A loopback socket that takes connections into its backlog and never reads.
struct SilentServer {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int port = -1;
  SilentServer() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 16) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
  }
  ~SilentServer() { close(fd); }
};

// A server that answers every request with the same status and body.
struct FixedServer {
  httplib::Server http;
  int port = -1;
  std::thread thread;
  FixedServer(int status, std::string body) {
    auto answer = [status, body](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "application/json");
    };
    http.Get(".*", answer);
    http.Post(".*", answer);
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
  }
  ~FixedServer() {
    http.stop();
    thread.join();
  }
};

TEST(TokenFile, KeepsOneTokenPerServer) {
  using zaz::services::ReadToken;
  using zaz::services::WriteToken;
  TempDir dir;
  const std::string path = dir / "board-token";
  const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
  std::string problem;
  ASSERT_TRUE(WriteToken(path, {"http://one", a}, problem)) << problem;
  ASSERT_TRUE(WriteToken(path, {"http://two", b}, problem)) << problem;
  EXPECT_EQ(ReadToken(path, "http://one", problem), a) << "going back to a server finds its token";
  EXPECT_EQ(ReadToken(path, "http://two", problem), b);
  ASSERT_TRUE(WriteToken(path, {"http://one", c}, problem));
  EXPECT_EQ(ReadToken(path, "http://one", problem), c) << "a server's new token replaces its old one";
  EXPECT_EQ(ReadToken(path, "http://two", problem), b);
  EXPECT_EQ(ReadToken(path, "http://three", problem), std::nullopt);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(WriteToken(path, {"http://s" + std::to_string(i), a}, problem));
  EXPECT_EQ(ReadToken(path, "http://s39", problem), a);
  EXPECT_EQ(ReadToken(path, "http://one", problem), std::nullopt) << "the file keeps the 32 latest servers";
  problem.clear();
  std::ofstream(path) << "http://one\nnot a token\n";
  EXPECT_EQ(ReadToken(path, "http://one", problem), std::nullopt);
  EXPECT_FALSE(problem.empty()) << "a bad file is said, and ignored";
}

class ClientFailureTest : public ::testing::Test {
 protected:
  GameServices Client(int port, bool withToken, long totalMs = 1000, bool localFallback = false) {
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    if (withToken) {
      std::string problem;
      EXPECT_TRUE(zaz::services::WriteToken(dir_ / "board-token",
                                            {url + "/v1/boards/" + kBoard.publicKey, std::string(64, 'c')}, problem));
    }
    zaz::services::ServiceOptions o;
    o.boardServer = url;
    o.filesFolder = dir_.str() + "/";
    o.displayName = "Alice";
    o.timeouts = {500, totalMs};
    o.localFallback = localFallback;
    return zaz::services::MakeGameServices(o, harness_.scene.mainThread, harness_.scene.log);
  }

  // Every request of the game ends in its error answer, with a log line.
  void ExpectEveryRequestFails(GameServices& s, const std::string& why) {
    Answer<std::vector<LeaderboardEntry>> list;
    Answer<LeaderboardEntry> own;
    Answer<int> upload;
    s.leaderboard->GetEntries(kBoard, harness_.requester, list.ok(), list.fail());
    s.leaderboard->GetPersonalEntry(kBoard, harness_.requester, own.ok(), own.fail());
    s.leaderboard->UploadEntry(
        kBoard, "Alice", 12, harness_.requester, [&] { upload.came = true; }, upload.fail());
    harness_.PumpUntil([&] { return list.came && own.came && upload.came; });
    EXPECT_TRUE(list.failed) << why;
    EXPECT_TRUE(own.failed) << why;
    EXPECT_TRUE(upload.failed) << why;
    EXPECT_TRUE(harness_.scene.log.Contains("classement en ligne")) << why;
    EXPECT_FALSE(harness_.scene.log.Contains(std::string(64, 'c'))) << "the token is never logged";
  }

  TempDir dir_;
  ClientHarness harness_;
};

TEST_F(ClientFailureTest, DeadServer) {
  GameServices s = Client(FreeLoopbackPort(), true);
  ExpectEveryRequestFails(s, "nobody listening");
  Answer<zaz::services::SignInStatus> signIn;
  GameServices fresh = Client(FreeLoopbackPort(), false);
  std::filesystem::remove(dir_ / "board-token");
  fresh.signIn->Authenticate(harness_.requester, signIn.ok());
  harness_.PumpUntil([&] { return signIn.came; });
  EXPECT_EQ(signIn.value, zaz::services::SignInStatus::Failure);
}

TEST_F(ClientFailureTest, ServerThatNeverAnswersTimesOut) {
  SilentServer silent;
  ASSERT_GT(silent.port, 0);
  // The three requests wait one after another: a short timeout proves as much.
  GameServices s = Client(silent.port, true, 250);
  ExpectEveryRequestFails(s, "silent server");
  EXPECT_TRUE(harness_.scene.log.Contains("timed out") || harness_.scene.log.Contains("Timeout"));
}

TEST_F(ClientFailureTest, ErrorStatusesAndNonsense) {
  const std::vector<std::pair<int, std::string>> servers{{500, R"({"error":"internal"})"},
                                                         {503, ""},
                                                         {200, "not json"},
                                                         {200, R"({"entries":[{"name":5}],"entry":{"score":"x"}})"}};
  for (const auto& [status, body] : servers) {
    FixedServer server(status, body);
    GameServices s = Client(server.port, true);
    ExpectEveryRequestFails(s, std::to_string(status) + " " + body);
  }
}

TEST_F(ClientFailureTest, AnswerForAGoneRequesterIsDropped) {
  SilentServer silent;
  GameServices s = Client(silent.port, true);
  zaz::SceneObject& panel = harness_.scene.CreateObject("Panel");
  bool answered = false;
  s.leaderboard->GetEntries(
      kBoard, panel.handle(), [&](auto&) { answered = true; }, [&](auto&) { answered = true; });
  harness_.scene.Destroy(panel);
  harness_.scene.Step(0);  // the panel goes at the end of this frame
  harness_.PumpUntil([&] { return harness_.scene.log.Contains("classement en ligne"); });
  harness_.scene.mainThread.Drain();
  EXPECT_FALSE(answered) << "the requester was gone when the answer came";

  // Quitting while a request hangs does not wait for the network's timeout
  // (a minute here), and the request cut short answers nothing.
  Answer<std::vector<LeaderboardEntry>> late;
  s = Client(silent.port, true, 60000);
  s.leaderboard->GetEntries(kBoard, harness_.requester, late.ok(), late.fail());
  s = {};
  harness_.scene.mainThread.Drain();
  EXPECT_FALSE(late.came);
}

// A page's board: every score also goes to the board kept on the device,
// and the list comes from there when the server cannot give one (down, an
// error, nonsense); a server that answers is still the one shown.
TEST_F(ClientFailureTest, ListFromTheLocalBoardWhenTheServerCannotGiveOne) {
  struct Case {
    int status;  // 0: nobody listening
    std::string body;
    std::string shown;
  };
  const std::vector<Case> cases{{0, "", "1:Alice=12 "},
                                {503, "", "1:Alice=12 "},
                                {200, "not json", "1:Alice=12 "},
                                {200, R"({"entries":[{"name":"Bob","score":50,"rank":1}]})", "1:Bob=50 "}};
  for (const Case& c : cases) {
    std::optional<FixedServer> server;
    if (c.status) server.emplace(c.status, c.body);
    GameServices s = Client(server ? server->port : FreeLoopbackPort(), true, 1000, true);
    Answer<int> upload;
    s.leaderboard->UploadEntry(
        kBoard, "Alice", 12, harness_.requester, [&] { upload.came = true; }, upload.fail());
    harness_.PumpUntil([&] { return upload.came; });
    EXPECT_TRUE(upload.failed) << "the server's refusal is still said (" << c.body << ")";
    auto list = harness_.Entries(*s.leaderboard, kBoard);
    EXPECT_FALSE(list.failed) << c.status << " " << c.body;
    EXPECT_EQ(RowsOf(list.value), c.shown) << c.status << " " << c.body;
  }
  EXPECT_TRUE(harness_.scene.log.Contains("classement de cet appareil"));
}

}  // namespace
