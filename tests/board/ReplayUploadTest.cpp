// Uploads of recorded games to zaz-board as it is shipped: the bot's games
// at every skill level are taken at exactly their score, a bare score is
// refused, and a table of forged records is refused, each with nothing
// stored.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "Processes.h"
#include "TempDir.h"
#include "app/ReplayRun.h"
#include "boardapi/Base64.h"
#include "bot/BotGame.h"
#include "bot/Planner.h"
#include "replay/Replay.h"

namespace {

using nlohmann::json;
using zaz::replay::InputKind;
using zaz::replay::Record;
// Compiled in from the build. API paths in this file are built on it, and its first 8 characters
// turn up again in the name of a downloaded record.
const std::string kKey = ZAZ_LEADERBOARD_KEY;

// The level is added to the seed, so games at different levels also differ in seed: by default
// level 1 plays seed 201 and level 4 seed 204. The level goes into the config twice, once for the
// game and once as the planner's skill, and the two have to agree.
zaz::bot::GameResult BotGame(int level, bool secondChance = false, int purse = 0, uint64_t seed = 200) {
  zaz::bot::BotConfig config;
  config.level = level;
  config.planner.skill = zaz::bot::Skill::Level(level);
  config.minutes = 1;
  config.secondChance = secondChance;
  config.startingPurse = purse;
  return zaz::bot::PlayOneGame(seed + static_cast<uint64_t>(level), config);
}

// A record that will not decode fails the test without stopping it, because ASSERT cannot be used
// in a function that returns a value. The caller then goes on with an empty Record and has to
// check what it relies on, such as there being inputs.
Record Decoded(const std::string& bytes) {
  std::string error;
  auto r = zaz::replay::Decode(bytes, error);
  EXPECT_TRUE(r) << error;
  return r ? *r : Record{};
}

// Every test gets a server process of its own, with its database in a fresh folder, so one test
// never sees another's players or games. The folder is declared before the server: members are
// destroyed in reverse order, so the server goes before the folder its database lies in.
class ReplayUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first test sends 14 uploads in a row and checks the exact status of each, so an answer
    // from a rate limit would upset it; the three rates are therefore given as 0.
    server_ = std::make_unique<BoardServerProcess>(
        dir_.str(), "sqlite:" + dir_ / "board.db",
        std::vector<std::string>{"--rate", "0", "--register-rate", "0", "--upload-rate", "0"}, true);
    // A fatal failure in SetUp keeps the test body from running, so no test talks to a server that
    // is not there.
    ASSERT_TRUE(server_->ready()) << "zaz-board did not start, see " << server_->logPath();
  }
  // When no answer comes, the status is 0, which no HTTP answer has, and the body is the client's
  // error text. A failed status check then prints the reason by itself.
  std::pair<int, std::string> Post(const std::string& action, const json& body, const std::string& token = {}) {
    httplib::Client c("127.0.0.1", server_->port());
    // The answer to an upload carries the verified score, so it has to wait until the game has
    // been played again.
    c.set_read_timeout(30, 0);
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    auto r = c.Post(("/v1/boards/" + kKey + "/" + action).c_str(), h, body.dump(), "application/json");
    if (!r) return {0, httplib::to_string(r.error())};
    return {r->status, r->body};
  }
  // The status is dropped. Parsing runs with exceptions off, so a body that is not JSON gives a
  // discarded value instead of a throw.
  json Get(const std::string& action, const std::string& token = {}) {
    httplib::Client c("127.0.0.1", server_->port());
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    auto r = c.Get(("/v1/boards/" + kKey + "/" + action).c_str(), h);
    return r ? json::parse(r->body, nullptr, false) : json();
  }
  // Returns the token that later requests send as their Bearer header. If the answer holds none,
  // the token is empty and Post leaves the header out.
  std::string Register(const std::string& name) {
    auto [status, body] = Post("players", {{"name", name}});
    EXPECT_EQ(status, 201) << body;
    return json::parse(body, nullptr, false).value("token", "");
  }
  // A record is binary and JSON strings are text, so it travels as Base64.
  std::pair<int, std::string> Upload(const std::string& token, const std::string& name, const std::string& record) {
    return Post("replays", {{"name", name}, {"replay", zaz::boardapi::ToBase64(record)}}, token);
  }

  TempDir dir_;
  std::unique_ptr<BoardServerProcess> server_;
};

TEST_F(ReplayUploadTest, BotGamesAreTakenAtTheirScoreAndForgeriesAreRefusedWithNothingStored) {
  const std::string ann = Register("Ann"), bob = Register("Bob"), eve = Register("Eve");
  // Eve's token is valid here, so the refusal is about the kind of request and not about who sends
  // it.
  EXPECT_EQ(Post("scores", {{"name", "Eve"}, {"score", 1000000}}, eve).first, 403) << "a bare score";

  // Forgeries first, while the board is empty: each refused, nothing stored.
  const zaz::bot::GameResult paid = BotGame(1, true, 60, 300);  // second chances paid from the purse
  // Used three times: as the base of the forgeries, as Ann's level 1 game, and as the copy Eve
  // sends later.
  const zaz::bot::GameResult plain = BotGame(1, false, 0);
  ASSERT_GT(plain.score, 0);
  const Record base = Decoded(plain.replay);
  // Edits a copy of the honest record and encodes it again. The bytes are then a proper record,
  // and the refusal has to come from what it claims.
  auto forged = [&](auto edit) {
    Record r = base;
    edit(r);
    return zaz::replay::Encode(r);
  };
  // Finds the first input that is a move. This leans on the order of InputKind: kinds after Right
  // are skipped, so a new kind of input must not be put before it unless it is a move.
  size_t firstMove = 0;
  while (firstMove < base.inputs.size() && base.inputs[firstMove].kind > InputKind::Right) ++firstMove;
  ASSERT_LT(firstMove, base.inputs.size());
  Record paidRecord = Decoded(paid.replay);
  // Counted from the untouched record; the check further down needs it to show that the purse case
  // means something.
  const auto bought = std::count_if(paidRecord.inputs.begin(), paidRecord.inputs.end(),
                                    [](const auto& in) { return in.kind == InputKind::SecondChance; });
  // The second chances stay among the inputs while the coins that paid for them are gone.
  paidRecord.purse = 0;
  const std::string paidNoPurse = zaz::replay::Encode(paidRecord);
  const std::string big(5000, 'x');
  struct Case {
    const char* what;
    std::string record;
    int status;
  };
  // 422 answers a record that does not hold up, 413 one that is too long. The XOR edits change the
  // value whatever it was, so those two cases can never turn into the honest record.
  const Case cases[] = {
      {"a score edited", forged([](Record& r) { r.score += 10; }), 422},
      {"an input moved by one step", forged([&](Record& r) { ++r.inputs[firstMove].step; }), 422},
      {"a seed swapped", forged([](Record& r) { r.seed[0] ^= 0x9E3779B97F4A7C15ull; }), 422},
      {"an older data version", forged([](Record& r) { r.dataHash ^= 1; }), 422},
      {"truncated", plain.replay.substr(0, plain.replay.size() - 7), 422},
      {"oversized", zaz::replay::Encode(Record{}) + big, 413},
      {"a second chance the purse could not pay", paidNoPurse, 422},
  };
  // Without a purchase, emptying the purse would contradict nothing in the record.
  ASSERT_GT(bought, 0) << "the paid game bought no second chance";
  for (const Case& c : cases) {
    const auto [status, body] = Upload(eve, "Eve", c.record);
    EXPECT_EQ(status, c.status) << c.what << ": " << body;
  }
  // Asked after the whole table, so a single forgery that was kept would show up here.
  EXPECT_TRUE(Get("me", eve)["entry"].is_null()) << "nothing stored for Eve";
  EXPECT_TRUE(Get("top")["entries"].empty());

  // Honest games, at every skill: taken at exactly their score.
  const std::pair<std::string, std::string> players[] = {{ann, "Ann"}, {bob, "Bob"}, {ann, "Ann"}, {bob, "Bob"}};
  // Ann sends levels 1 and 3, Bob 2 and 4, so both also upload a second game after one was taken.
  for (int level = 1; level <= 4; ++level) {
    const zaz::bot::GameResult g = level == 1 ? plain : BotGame(level, false, 0);
    const auto& [token, name] = players[level - 1];
    const auto [status, body] = Upload(token, name, g.replay);
    ASSERT_EQ(status, 200) << "level " << level << ": " << body;
    EXPECT_EQ(json::parse(body)["verified"].get<int>(), g.score) << "level " << level;
  }
  // Ann's first game, sent again by Eve under her own name.
  const auto [status, body] = Upload(eve, "Eve", plain.replay);
  EXPECT_EQ(status, 409) << "another player's game: " << body;
  // A game of her own, but under Ann's name.
  const auto [asAnn, asAnnBody] = Upload(eve, "Ann", paid.replay);
  // This game has not been taken from anyone yet, so the 409 comes from the name alone. The
  // refusal does not use the game up either: Bob sends the same bytes next and gets 200.
  EXPECT_EQ(asAnn, 409) << "another player's name: " << asAnnBody;
  EXPECT_TRUE(Get("me", eve)["entry"].is_null()) << "nothing stored for Eve";

  // A game whose second chances were paid from coins held before it ranks
  // at its score when the first was bought.
  const auto [paidStatus, paidBody] = Upload(bob, "Bob", paid.replay);
  ASSERT_EQ(paidStatus, 200) << paidBody;
  // Equal is allowed too, as nothing need have been scored after the first purchase.
  EXPECT_LE(json::parse(paidBody)["verified"].get<int>(), paid.score);
}

// Each entry's best game can be downloaded from the board and watched again
// with zaz replay, straight from its link.
TEST_F(ReplayUploadTest, EntriesGamesAreServedForDownloadAndPlayFromTheirLink) {
  const std::string ann = Register("Ann");
  const zaz::bot::GameResult game = BotGame(2, false, 0, 400);
  ASSERT_GT(game.score, 0);
  ASSERT_EQ(Upload(ann, "Ann", game.replay).first, 200);
  // Being const, this value can only be indexed by keys it has, so the presence of "replay" is
  // asserted before it is read.
  const json top = Get("top");
  ASSERT_EQ(top["entries"].size(), 1u) << top;
  ASSERT_TRUE(top["entries"][0].contains("replay")) << top;
  const std::string id = std::to_string(top["entries"][0]["replay"].get<int64_t>());
  const std::string path = "/v1/boards/" + kKey + "/replays/";

  httplib::Client c("127.0.0.1", server_->port());
  struct Case {
    const char* what;
    std::string id;
    int status;
  };
  // A well-formed number that is unknown gets 404, a badly written one 400. Refusing a leading
  // zero leaves one spelling per entry. Any 18 digits fit in a signed 64-bit integer, while
  // nineteen nines go past its largest value, 9223372036854775807.
  const Case cases[] = {
      {"the entry's number", id, 200},
      {"a number no entry has", "987654", 404},
      {"letters", "abc", 400},
      {"a zero first", "0" + id, 400},
      {"a sign", "-" + id, 400},
      {"past 18 digits", std::string(19, '9'), 400},
      {"a path", "..%2F..%2Fboard.db", 400},
      {"nothing", "", 400},
  };
  for (const Case& k : cases) {
    auto r = c.Get((path + k.id).c_str());
    ASSERT_TRUE(r) << k.what;
    EXPECT_EQ(r->status, k.status) << k.what << ": " << r->body;
    if (k.status != 200) continue;
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_EQ(r->get_header_value("Content-Disposition"),
              "attachment; filename=\"zaz-" + kKey.substr(0, 8) + "-" + id + ".zazreplay\"");
    EXPECT_EQ(r->body, game.replay) << "the record as uploaded, byte for byte";
  }
  // The page links it.
  auto page = c.Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("href=\"" + path + id + "\" download"), std::string::npos) << page->body;

  // Played from its link, at the recorded score; a bad link or a server that
  // is not there is said, with its own exit status.
  std::ostringstream out, err;
  EXPECT_EQ(zaz::RunReplayCommand(server_->url() + path + id, false, out, err), 0) << err.str();
  // The space after the number matters: without it, a score of 120 would also be found in "score
  // 1200".
  EXPECT_NE(out.str().find("score " + std::to_string(game.score) + " "), std::string::npos) << out.str();
  std::ostringstream out2, err2;
  // Status 3 stands for both failures below, so the message has to tell a server that refused from
  // one that did not answer.
  EXPECT_EQ(zaz::RunReplayCommand(server_->url() + path + "987654", false, out2, err2), 3);
  EXPECT_NE(err2.str().find("answered 404: no replay kept for this entry"), std::string::npos) << err2.str();
  // Kept before the stop, to ask the same address again once nobody listens there.
  const std::string gone = server_->url();
  server_->Stop();
  std::ostringstream out3, err3;
  EXPECT_EQ(zaz::RunReplayCommand(gone + path + id, false, out3, err3), 3);
  EXPECT_NE(err3.str().find("no answer from"), std::string::npos) << err3.str();
}

}  // namespace
