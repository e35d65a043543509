// The game's online client against zaz-board on SQLite and on a real Redis,
// and hostile requests against the running server.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <httplib.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "ClientHarness.h"
#include "Processes.h"
#include "app/Headless.h"
#include "boardapi/BoardRules.h"
#include "game/GameManager.h"
#include "server/BoardStore.h"
#include "server/Tokens.h"

namespace {

using nlohmann::json;
using zaz::services::GameServices;
using zaz::services::LeaderboardEntry;
using zaz::services::SignInStatus;

// The key comes from the build as a macro. The client's kBoard and the paths written by hand for
// Raw both use it, so both reach the same board.
const std::string kKey = ZAZ_LEADERBOARD_KEY;
const zaz::services::Leaderboard kBoard{kKey};

// Each test runs once for every store named in INSTANTIATE_TEST_SUITE_P, and GetParam() tells
// which. googletest builds a new fixture for each run, so no players or scores carry over from one
// test to the next.
class BoardServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The store must be up before the server that opens it. A failed ASSERT here keeps the test's
  // body from running. The three rates are given as 0 so that the limits stay out of the tests'
  // own bursts; RequestsPastTheRateAreRefused starts servers with limits of its own.
  void SetUp() override {
    if (GetParam() == "redis") {
      redis_ = std::make_unique<RedisServer>(dir_.str());
      ASSERT_TRUE(redis_->ready()) << redis_->problem();
      store_ = redis_->address();
    } else {
      // The slash binds tighter than the plus, so the path is joined first and the scheme is then
      // put before it.
      store_ = "sqlite:" + dir_ / "board.db";
    }
    server_ = StartServer({"--rate", "0", "--register-rate", "0", "--upload-rate", "0"});
    ASSERT_TRUE(server_->ready()) << "zaz-board did not start, see " << server_->logPath();
  }

  // Starts one more server on the fixture's store. When the result is assigned to server_, the new
  // process is made before the old one is dropped, and what the old one stored remains. Callers
  // check ready() themselves.
  std::unique_ptr<BoardServerProcess> StartServer(std::vector<std::string> extra) {
    return std::make_unique<BoardServerProcess>(dir_.str(), store_, std::move(extra));
  }

  // Builds the game's real online client. Its files folder holds the board token and is named
  // after the player unless a machine is given, so two clients of one name share an identity only
  // if they share that folder. An empty url means the fixture's server.
  GameServices Client(const std::string& player, const std::string& url = {}, const std::string& machine = {}) {
    const std::string folder = dir_ / (machine.empty() ? player : machine);
    std::filesystem::create_directories(folder);
    zaz::services::ServiceOptions o;
    o.boardServer = url.empty() ? server_->url() : url;
    o.filesFolder = folder + "/";
    o.displayName = player;
    o.timeouts = {5000, 10000};
    return zaz::services::MakeGameServices(o, harness_.scene.mainThread, harness_.scene.log);
  }

  bool Upload(GameServices& s, const std::string& name, int score) {
    return harness_.Upload(*s.leaderboard, kBoard, name, score);
  }
  // A failed request is noted by the EXPECT but does not stop the test: the answer's value is
  // returned as it stands, and later checks may fail because of it.
  LeaderboardEntry Own(GameServices& s) {
    const auto a = harness_.Own(*s.leaderboard, kBoard);
    EXPECT_FALSE(a.failed) << a.error;
    return a.value;
  }
  std::vector<LeaderboardEntry> Top(GameServices& s) {
    const auto a = harness_.Entries(*s.leaderboard, kBoard);
    EXPECT_FALSE(a.failed) << a.error;
    return a.value;
  }

  // A raw request to the server: status and body.
  std::pair<int, std::string> Raw(const std::string& method, const std::string& path, const std::string& body,
                                  const std::string& token = {}) {
    // A new client for each call, so no connection or header is carried from one request to the
    // next.
    httplib::Client c("127.0.0.1", server_->port());
    c.set_read_timeout(10, 0);
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    // Whatever is not "POST" goes out as a GET, and its body is dropped.
    auto r = method == "POST" ? c.Post(path.c_str(), h, body, "application/json") : c.Get(path.c_str(), h);
    // Status 0 stands for a request that got no HTTP answer. It equals none of the expected codes,
    // so the comparison fails, and the body then carries the transport error.
    if (!r) return {0, httplib::to_string(r.error())};
    return {r->status, r->body};
  }
  // Signs a player up without the game's client and returns the token that Raw sends as the Bearer
  // header. The name must be free on the board, since a taken one is answered 409 and not 201.
  std::string Register(const std::string& name) {
    auto [status, body] = Raw("POST", "/v1/boards/" + kKey + "/players", json{{"name", name}}.dump());
    EXPECT_EQ(status, 201) << body;
    return json::parse(body, nullptr, false).value("token", "");
  }

  // Members are destroyed in reverse order: the harness and the server go first, then Redis, and
  // last the folder in which they keep their files.
  TempDir dir_;
  std::unique_ptr<RedisServer> redis_;
  std::string store_;
  std::unique_ptr<BoardServerProcess> server_;
  ClientHarness harness_;
};

TEST_P(BoardServerTest, GameClientRegistersUploadsKeepsTheHigherAndRanksTiesByArrival) {
  GameServices alice = Client("Alice");
  Answer<SignInStatus> signedIn;
  alice.signIn->Authenticate(harness_.requester, signedIn.ok());
  // The answer is delivered through the harness's main thread, so the test has to pump it until
  // the callback has run.
  harness_.PumpUntil([&] { return signedIn.came; });
  EXPECT_EQ(signedIn.value, SignInStatus::Success);
  EXPECT_EQ(alice.signIn->DisplayName(), "Alice");
  // The word struct is needed here, because stat is also the name of the function called on the
  // next line.
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "Alice/board-token").c_str(), &st), 0) << "the token is kept in the files folder";
  // The mask keeps only the permission bits: 0600 lets the owner read and write and gives nothing
  // to group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(Own(alice).score, 0) << "no entry before the first upload";
  EXPECT_TRUE(Upload(alice, "Alice", 50));
  // A lower score is not an error: the upload succeeds and the entry stays at 50.
  EXPECT_TRUE(Upload(alice, "Alice", 30));
  LeaderboardEntry own = Own(alice);
  EXPECT_EQ(own.score, 50) << "the higher score is kept";
  EXPECT_EQ(own.rank, 1);

  GameServices bob = Client("Bob");  // no sign-in first: the upload signs him up
  EXPECT_TRUE(Upload(bob, "Bob", 50));
  EXPECT_EQ(Own(bob).rank, 2) << "Alice reached 50 first";
  GameServices carol = Client("Carol");
  EXPECT_TRUE(Upload(carol, "Carol", 70));
  // RowsOf writes each row as rank:name=score followed by a space, hence the space that ends the
  // expected text. Alice and Bob tie at 50 but get ranks 2 and 3, not a shared one.
  EXPECT_EQ(RowsOf(Top(carol)), "1:Carol=70 2:Alice=50 3:Bob=50 ");
  EXPECT_EQ(Own(alice).rank, 2);

  // Another machine signing up as Alice: the name is hers, so nothing goes up;
  // her own game keeps uploading under it.
  GameServices impostor = Client("Alice", {}, "elsewhere");
  // The folder "elsewhere" holds no token of Alice's, so this client has to sign up anew and meets
  // the name already taken. Had its 90 gone up, it would lead the list checked below.
  EXPECT_FALSE(Upload(impostor, "Alice", 90)) << "another player's very name";
  EXPECT_TRUE(Upload(alice, "Alice", 60));
  EXPECT_EQ(RowsOf(Top(carol)), "1:Carol=70 2:Alice=60 3:Bob=50 ");
}

// A sign-in name beyond the board's rules signs up, and goes up, in its fair form.
TEST_P(BoardServerTest, LongAndApostrophedNamesSignUpInTheirFairForm) {
  // The first name is cut to the board's length: its first 20 characters end with the space after
  // "La", and without that space 19 remain. The second keeps its accent and apostrophe unchanged.
  const std::vector<std::pair<std::string, std::string>> names{{"Jean-Baptiste de La Fontaine", "Jean-Baptiste de La"},
                                                               {"Zoé O'Brien", "Zoé O'Brien"}};
  // The clients are kept past the loop because the first one reads the list at the end.
  std::vector<GameServices> players;
  for (const auto& [given, onBoard] : names) {
    players.push_back(Client(given));
    Answer<SignInStatus> signedIn;
    players.back().signIn->Authenticate(harness_.requester, signedIn.ok());
    harness_.PumpUntil([&] { return signedIn.came; });
    EXPECT_EQ(signedIn.value, SignInStatus::Success) << given;
    EXPECT_TRUE(Upload(players.back(), onBoard, 40)) << given;
  }
  EXPECT_EQ(RowsOf(Top(players[0])), "1:Jean-Baptiste de La=40 2:Zoé O'Brien=40 ");
}

TEST_P(BoardServerTest, HostileRequestsAreRefusedAndChangeNothing) {
  const std::string token = Register("Alice");
  const std::string scores = "/v1/boards/" + kKey + "/scores";
  // A valid score of 10 comes first, to give the list something to lose. Most of the refused
  // requests carry 99, so one wrongly accepted would change Alice's row.
  ASSERT_EQ(Raw("POST", scores, R"({"name":"Alice","score":10})", token).first, 200);
  const std::string before = Raw("GET", "/v1/boards/" + kKey + "/top", "").second;

  // It has the length of a real token but belongs to no player. The case with "abc" covers a token
  // of the wrong shape.
  const std::string otherToken(64, 'a');
  struct Case {
    const char* what;
    std::string path, body, token;
    int status;
  };
  // Each row is meant to break one rule, so its status points at the check that answered. The name
  // too long has 21 letters, and the large body is 10 << 20 = 10485760 spaces. The invalid UTF-8
  // row is an ordinary literal because a raw one would not turn \xff into a byte.
  const std::vector<Case> cases{
      {"no token", scores, R"({"name":"Alice","score":99})", "", 401},
      {"a wrong token", scores, R"({"name":"Alice","score":99})", otherToken, 401},
      {"a malformed token", scores, R"({"name":"Alice","score":99})", "abc", 401},
      {"an empty name", scores, R"({"name":"  ","score":99})", token, 400},
      {"markup in the name", scores, R"({"name":"<b>x</b>","score":99})", token, 400},
      {"a name too long", scores, R"({"name":"abcdefghijklmnopqrstu","score":99})", token, 400},
      {"invalid UTF-8", scores, "{\"name\":\"A\xff\",\"score\":99}", token, 400},
      {"a negative score", scores, R"({"name":"Alice","score":-1})", token, 400},
      {"a huge score", scores, R"({"name":"Alice","score":1000001})", token, 400},
      {"a score past 64 bits", scores, R"({"name":"Alice","score":99999999999999999999999})", token, 400},
      {"a fractional score", scores, R"({"name":"Alice","score":12.5})", token, 400},
      {"a score as text", scores, R"({"name":"Alice","score":"99"})", token, 400},
      {"malformed JSON", scores, R"({"name":"Alice","score":)", token, 400},
      {"a JSON array", scores, R"([1,2])", token, 400},
      {"an unknown board", "/v1/boards/" + std::string(64, 'b') + "/scores", R"({"name":"Alice","score":99})", token,
       404},
      {"a bad new player", "/v1/boards/" + kKey + "/players", R"({"name":"<script>"})", "", 400},
      {"a 10 MB body", scores, std::string(10 << 20, ' '), token, 413},
  };
  for (const Case& c : cases) {
    auto [status, body] = Raw("POST", c.path, c.body, c.token);
    EXPECT_EQ(status, c.status) << c.what << ": " << body;
  }
  // The whole body is compared, so a changed name, score, rank or extra row would show.
  EXPECT_EQ(Raw("GET", "/v1/boards/" + kKey + "/top", "").second, before) << "nothing was stored";
  // A limit beyond the range is refused, not quietly lowered.
  EXPECT_EQ(Raw("GET", "/v1/boards/" + kKey + "/top?limit=1000", "").first, 400);
  std::ifstream log(server_->logPath());
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(logged.find(token), std::string::npos) << "the token is never logged";
}

TEST_P(BoardServerTest, SlowClientIsCutOffWhileOthersAreServed) {
  // A short read timeout takes the place of the default, so that the stalled request below is
  // given up soon.
  server_ = StartServer({"--read-timeout", "1"});
  ASSERT_TRUE(server_->ready());
  const std::string token = Register("Alice");
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(server_->port()));
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // The headers promise 40 bytes of body but only 16 follow, so the server is left waiting for 24
  // that never come. The token is valid, so the request is not one to refuse for its sender.
  const std::string partial = "POST /v1/boards/" + kKey + "/scores HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                              token + "\r\nContent-Length: 40\r\n\r\n{\"name\":\"Alice\",";
  ASSERT_EQ(send(fd, partial.data(), partial.size(), 0), static_cast<ssize_t>(partial.size()));
  // Asked while the stalled socket is still open.
  EXPECT_EQ(Raw("GET", "/v1/health", "").first, 200) << "the stalled client holds no one else up";

  // The server gives up on the stalled body: an error status or the end,
  // whichever comes first (a kept-alive socket closes only much later).
  std::string answer;
  char chunk[4096];
  // Reads until the status line is complete, which may take several chunks. The poll bounds each
  // wait to 30 seconds, so a server that never lets go fails the test and does not hang it.
  while (answer.find("\r\n") == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 30000), 0) << "the server never let go of a stalled client";
    const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    // Zero is an orderly close and a negative value a reset; both mean the server has let go.
    if (n <= 0) break;
    answer.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  // rfind at position 0 tests how the text begins: any 4xx status will do.
  EXPECT_TRUE(answer.empty() || answer.rfind("HTTP/1.1 4", 0) == 0) << answer;
  // Alice is registered but has no score, so the list is empty unless the half-sent score was
  // stored.
  EXPECT_EQ(Raw("GET", "/v1/boards/" + kKey + "/top", "").second, R"({"entries":[]})");
}

TEST_P(BoardServerTest, RequestsPastTheRateAreRefused) {
  server_ = StartServer({"--rate", "5", "--upload-rate", "1"});
  ASSERT_TRUE(server_->ready());
  int refused = 0;
  // The comparison adds 1 at the first 429, which also ends the loop, so refused ends as 0 or 1.
  // Which request is refused depends on timing; the test asks only that one of the 500 is.
  for (int i = 0; i < 500 && refused == 0; ++i) refused += Raw("GET", "/v1/health", "").first == 429;
  EXPECT_EQ(refused, 1) << "one address cannot flood the server";

  // The general rate goes back to 0, so a 429 below can only come from the limit on uploads.
  server_ = StartServer({"--rate", "0", "--register-rate", "0", "--upload-rate", "1"});
  ASSERT_TRUE(server_->ready());
  const std::string token = Register("Alice");
  refused = 0;
  for (int i = 0; i < 200 && refused == 0; ++i)
    refused +=
        Raw("POST", "/v1/boards/" + kKey + "/scores", json{{"name", "Alice"}, {"score", i}}.dump(), token).first == 429;
  EXPECT_EQ(refused, 1) << "one token cannot flood the board";
}

TEST_P(BoardServerTest, TwoServersOnOneStoreGiveTheSameRanks) {
  auto second = StartServer({"--rate", "0", "--register-rate", "0", "--upload-rate", "0"});
  ASSERT_TRUE(second->ready());
  // Players upload through either instance, alternately.
  std::vector<GameServices> players;
  const std::vector<std::pair<std::string, int>> scores{{"Ana", 30}, {"Ben", 80}, {"Cy", 30}, {"Dee", 55}, {"Eli", 80}};
  for (size_t i = 0; i < scores.size(); ++i) {
    // Odd positions go through the second server: Ben and Dee there, Ana, Cy and Eli on the first.
    // Ben and Eli thus tie at 80 through different servers, and Ben must still rank first for
    // having arrived first.
    players.push_back(Client(scores[i].first, i % 2 ? second->url() : server_->url()));
    EXPECT_TRUE(Upload(players.back(), scores[i].first, scores[i].second));
  }
  // The viewers only read; having no score, they do not appear in the list.
  GameServices viaFirst = Client("Viewer1", server_->url());
  GameServices viaSecond = Client("Viewer2", second->url());
  const std::string expected = "1:Ben=80 2:Eli=80 3:Dee=55 4:Ana=30 5:Cy=30 ";
  EXPECT_EQ(RowsOf(Top(viaFirst)), expected);
  EXPECT_EQ(RowsOf(Top(viaSecond)), expected);
  EXPECT_EQ(Own(players[2]).rank, 5);
  if (GetParam() != "redis") return;
  // Every key of the board carries it as a hash tag: one cluster slot a board.
  redisContext* c = redisConnect("127.0.0.1", redis_->port());
  ASSERT_TRUE(c && !c->err);
  auto* keys = static_cast<redisReply*>(redisCommand(c, "KEYS *"));
  ASSERT_TRUE(keys && keys->type == REDIS_REPLY_ARRAY);
  // Without a minimum, an empty key list would pass the loop below unchecked.
  EXPECT_GE(keys->elements, 4u);
  for (size_t i = 0; i < keys->elements; ++i)
    EXPECT_EQ(std::string(keys->element[i]->str).rfind("zaz:{" + kKey + "}:", 0), 0u) << keys->element[i]->str;
  freeReplyObject(keys);
  redisFree(c);
}

// The record of an entry's best game is kept with it: a better score
// replaces it, a lower one leaves it, a score taken without one drops it.
TEST_P(BoardServerTest, AnEntrysRecordGoesWithTheScoreItProved) {
  // The store is opened in the test's own process, beside the running server, to reach calls the
  // client does not make.
  const auto store = zaz::server::OpenStore(store_);
  const int64_t ann = store->AddPlayer(kKey, "Ann", std::string(64, 'a'));
  const int64_t bob = store->AddPlayer(kKey, "Bob", std::string(64, 'b'));
  // The length is given because the text holds a NUL after "ZAZR", where a plain C string would
  // end at 4 bytes. The 15 bytes also take in the literal's closing NUL, so a store that cuts at
  // either one is caught.
  const std::string binary("ZAZR\0\x01\xff record", 15);
  store->Submit(kKey, ann, "Ann", 40, binary);
  store->Submit(kKey, ann, "Ann", 30, "lower");
  store->Submit(kKey, bob, "Bob", 10, "bob's");
  EXPECT_EQ(store->Replay(kKey, ann), binary) << "the best game's record, byte for byte";
  EXPECT_EQ(store->Replay(kKey, bob), "bob's");
  EXPECT_FALSE(store->Replay(kKey, 999).has_value());
  // Ann's number is valid on her own board, so a lookup that ignored the board would find her
  // record.
  EXPECT_FALSE(store->Replay(std::string(64, 'f'), ann).has_value()) << "another board's number";
  auto top = store->Top(kKey, 10);
  ASSERT_EQ(top.size(), 2u);
  // A row's replay is the number to ask the record by, here the player's own; it is 0 when the
  // entry has no record.
  EXPECT_EQ(top[0].replay, ann);
  EXPECT_EQ(top[1].replay, bob);
  store->Submit(kKey, bob, "Bob", 50, {});  // a bare score beats the recorded one
  EXPECT_FALSE(store->Replay(kKey, bob).has_value());
  top = store->Top(kKey, 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].name, "Bob");
  EXPECT_EQ(top[0].replay, 0);
  // Bob's bare 50 moves Ann's 40 to second place, but her record stays hers.
  EXPECT_EQ(top[1].replay, ann);
}

TEST_P(BoardServerTest, HeadlessGameSignsInUploadsItsBestAndShowsTheList) {
  const std::string files = dir_ / "game";
  std::filesystem::create_directories(files);
  zaz::HeadlessOptions o;
  o.dataDir = files;
  o.boardServer = server_->url();
  o.playerName = "Alice";
  zaz::ScriptedGame game(o);
  game.Wait(0.1);  // the sign-in registers Alice on the server
  zaz::GameManager& gm = *game.refs().gameManager;
  ASSERT_EQ(gm.GD.PlayerName.value_or(""), "Alice");
  // The best score is set by hand in place of a played game; the check that follows compares it
  // with the board and uploads it.
  gm.GD.BestScore = 33;
  gm.CheckLeaderBoardUpdate();
  game.Wait(0.1);
  EXPECT_EQ(gm.InfoText->text, "New record uploaded");
  gm.OpenLeaderBoard();
  game.Wait(1);
  // Read from the dump of the game's state, so this checks the rows the panel shows, with the
  // score as text, and not only the server's answer.
  const auto rows = game.Dump()["GameManager"]["leaderboardRows"];
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["name"], "Alice");
  EXPECT_EQ(rows[0]["score"], "33");
  EXPECT_EQ(rows[0]["highlight"], true);
  EXPECT_FALSE(gm.isLoading);
}

TEST_P(BoardServerTest, MeBeforeAFirstScoreIsNullAndHealthProbesAWrite) {
  const std::string token = Register("Alice");
  // No score yet is a normal answer, 200 with a null entry, and not a 404.
  EXPECT_EQ(Raw("GET", "/v1/boards/" + kKey + "/me", "", token), std::make_pair(200, std::string(R"({"entry":null})")));
  EXPECT_EQ(Raw("GET", "/v1/health", "").first, 200);
  if (GetParam() != "redis") return;
  // A Redis that refuses writes (here: no replica to confirm them) still
  // answers reads; health says so.
  redisContext* c = redisConnect("127.0.0.1", redis_->port());
  ASSERT_TRUE(c && !c->err);
  // The setting asks for at least one replica, and this Redis has none, so its writes fail with
  // NOREPLICAS, the word looked for in the body below.
  freeReplyObject(redisCommand(c, "CONFIG SET min-replicas-to-write 1"));
  auto [status, body] = Raw("GET", "/v1/health", "");
  EXPECT_EQ(status, 503);
  EXPECT_NE(body.find("NOREPLICAS"), std::string::npos) << body;
  freeReplyObject(redisCommand(c, "CONFIG SET min-replicas-to-write 0"));
  redisFree(c);
  // Once writes work again health recovers without a restart of the server, so the 503 was not
  // remembered.
  EXPECT_EQ(Raw("GET", "/v1/health", "").first, 200);
}

TEST_P(BoardServerTest, ANameThatPassesForAnotherIsRefused) {
  const std::string players = "/v1/boards/" + kKey + "/players";
  auto join = [&](const std::string& name) { return Raw("POST", players, json{{"name", name}}.dump()).first; };
  EXPECT_EQ(join("Player099"), 201);
  EXPECT_EQ(join("Popa"), 201);
  const std::string token = Register("Mallory");
  struct Case {
    const char* what;
    std::string name;
    int status;
  };
  // A 400 means the name is refused for its own characters, whoever is on the board; a 409 means
  // it is acceptable in itself but reads like a name already held. The mixed "Player099" therefore
  // gets 400, while the all-Cyrillic "Popa" gets 409.
  const std::vector<Case> cases{
      {"Cyrillic letters among Latin ones", "\u0420l\u0430\u0443\u0435r099", 400},
      {"all Cyrillic, reading as a Latin name on the board", "\u0420\u043e\u0440\u0430", 409},
      {"another case of a name on the board", "PLAYER099", 409},
      {"a Hangul filler that draws nothing", "\u3164", 400},
      {"fullwidth letters", "\uff30layer099", 400},
      {"mathematical letters", "\U0001d40flayer099", 400},
      {"the very name of a player on the board", "Popa", 409},
  };
  for (const Case& c : cases) EXPECT_EQ(join(c.name), c.status) << c.what;

  // Renames, in turn, by Mallory.
  const std::string scores = "/v1/boards/" + kKey + "/scores";
  // The order matters, as each accepted rename is the starting point of the next. "MALLORY" passes
  // where "PLAYER099" did not, because the name it resembles is the player's own.
  const std::vector<Case> renames{
      {"to a look-alike of a name on the board", "P1ayer099", 409},
      {"to another player's very name", "Popa", 409},
      {"to the player's own name", "Mallory", 200},
      {"to a free name", "Mallory B", 200},
      {"back to the name it held first", "Mallory", 200},
      {"to a look-alike of its own name", "MALLORY", 200},
  };
  int score = 0;
  for (const Case& c : renames) {
    // The score rises with every try, from 1 to 6, so an accepted rename always comes with a new
    // best.
    const auto [status, body] = Raw("POST", scores, json{{"name", c.name}, {"score", ++score}}.dump(), token);
    EXPECT_EQ(status, c.status) << c.what << ": " << body;
    if (c.status == 409) {
      EXPECT_NE(body.find("name too close to another on the board"), std::string::npos) << body;
    }
  }
}

// A board from before claims named their player holds the bare name as the
// claim: its player keeps the name, nobody else takes it.
TEST_P(BoardServerTest, AClaimThatNamesNoPlayerLetsOnlyThePlayerCarryingTheNameKeepIt) {
  ASSERT_TRUE(zaz::server::InitTokens());
  const auto store = zaz::server::OpenStore(store_);
  const std::string token = zaz::server::NewToken();
  // The store is given only the token's hash; the plain token stays here for the Bearer header of
  // the requests below.
  const int64_t zoe = store->AddPlayer(kKey, "Zo\u00e9", zaz::server::HashToken(token));
  store->Submit(kKey, zoe, "Zo\u00e9", 10, {});
  // Writes the old kind of claim: the third argument is the skeleton under which look-alikes meet,
  // and the holder is the bare name where a player would be named. The returned holder confirms
  // that the claim was laid.
  ASSERT_EQ(store->ClaimName(kKey, "Zo\u00e9", zaz::boardapi::NameSkeleton("Zo\u00e9")), "Zo\u00e9");
  const std::string scores = "/v1/boards/" + kKey + "/scores";
  EXPECT_EQ(Raw("POST", scores, json{{"name", "Zo\u00e9"}, {"score", 20}}.dump(), token).first, 200)
      << "its player keeps it";
  EXPECT_EQ(Raw("POST", "/v1/boards/" + kKey + "/players", json{{"name", "Zo\u00e9"}}.dump()).first, 409)
      << "a newcomer does not get it";
  const std::string other = Register("Yann");
  EXPECT_EQ(Raw("POST", scores, json{{"name", "Zo\u00e9"}, {"score", 5}}.dump(), other).first, 409)
      << "nor does another player";
}

TEST_P(BoardServerTest, ARedisRestartCostsNoRequest) {
  if (GetParam() != "redis") GTEST_SKIP() << "Redis only";
  // Fill the pool with a few connections, then restart Redis under them.
  std::vector<std::thread> readers;
  // Four readers at once, so that the server may need several Redis connections. They must be
  // joined before the restart, since only their connections matter, not their answers.
  for (int i = 0; i < 4; ++i) readers.emplace_back([&] { Raw("GET", "/v1/boards/" + kKey + "/top", ""); });
  for (auto& t : readers) t.join();
  ASSERT_TRUE(redis_->Restart());
  // Eight requests, twice the number of readers, so that connections left dead by the restart are
  // likely to be drawn. Each must be answered 200 at the first try.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Raw("GET", "/v1/boards/" + kKey + "/top?limit=5", "").first, 200) << i;
  EXPECT_EQ(Raw("GET", "/v1/health", "").first, 200);
}

TEST(BoardServerProgram, HelpAnswersTheUsage) {
  ChildProcess p;
  ASSERT_TRUE(p.Start({ZAZ_BOARD_SERVER, "--help"}, {}));
  // The output is read to its end before waiting: a child blocked on a full pipe would never exit.
  const std::string out = p.ReadToEnd();
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_NE(out.find("Usage: zaz-board"), std::string::npos) << out;
}

// A bad command line stops the server before it starts: one line naming the
// option and the value refused, a hint, exit 2; numbers are read strictly.
// (The store named is none, so a row wrongly taken ends at once all the same.)
TEST(BoardServerProgram, ABadCommandLineIsOneLineAndAHintWithExitTwo) {
  struct Row {
    std::vector<std::string> args;
    std::string says;
  };
  const std::string s = "--store", none = "none:";
  // Most rows give only the start of the message, up to "takes". 65536 is one past the highest
  // port, and " 3", "0x10", "12x" and "4k" are forms a lenient number parser would accept in part
  // or whole.
  const Row rows[] = {
      {{}, "zaz-board: --store is required"},
      {{s}, "zaz-board: --store: needs a value"},
      {{s, none, "--port", "12x"}, "zaz-board: --port: takes a whole number from 0 to 65535, not \"12x\""},
      {{s, none, "--port", "65536"}, "zaz-board: --port: takes"},
      {{s, none, "--threads", "0x10"}, "zaz-board: --threads: takes"},
      {{s, none, "--rate", " 3"}, "zaz-board: --rate: takes"},
      {{s, none, "--register-rate", "-1"}, "zaz-board: --register-rate: takes"},
      {{s, none, "--read-timeout", "0"}, "zaz-board: --read-timeout: takes"},
      {{s, none, "--max-body", "4k"}, "zaz-board: --max-body: takes"},
      {{s, none, "--board", "abc"}, "zaz-board: --board: takes 64 hexadecimal characters, not \"abc\""},
      {{s, none, "--trusted-proxy", "127.0.0.1/99"}, "zaz-board: --trusted-proxy: takes"},
      {{s, none, "--bare-scores=no"}, "zaz-board: --bare-scores: takes no value"},
      {{s, none, "--bogus", "--other"}, "zaz-board: unknown option: --bogus"},
  };
  for (const Row& row : rows) {
    std::vector<std::string> argv{ZAZ_BOARD_SERVER};
    argv.insert(argv.end(), row.args.begin(), row.args.end());
    ChildProcess p;
    ASSERT_TRUE(p.Start(argv, {}));
    const std::string out = p.ReadToEnd();
    EXPECT_EQ(p.Wait(), 2) << out;
    EXPECT_EQ(out.rfind(row.says, 0), 0u) << out;
    const std::string hint = "\nTry 'zaz-board --help' for the usage.\n";
    // The hint must be the very end of the output, so its first place found has to be the total
    // length less its own.
    EXPECT_EQ(out.find(hint), out.size() - hint.size()) << out;
    // The hint's leading newline ends the message line and its last one ends the hint: two in all,
    // so the message is a single line.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  }
}

// The names serve twice: SetUp compares them to choose the store, and the lambda makes them the
// suffix of each test's name, where googletest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, BoardServerTest, ::testing::Values("sqlite", "redis"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
