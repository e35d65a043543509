// The shop end to end through the real program: games that earn coins, two
// purchases with the buttons, the code typed into its field and the code
// skin bought, then a second process that finds it all in the save and on
// the avatar.
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameFixture.h"

namespace zaz::testing {
namespace {

std::string Capture(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

std::vector<nlohmann::json> Dumps(const std::string& out) {
  std::vector<nlohmann::json> dumps;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line));
  return dumps;
}

// One game: a coin laid beside the avatar and picked up, more coins as if
// collected on the way, then back to the menu, which banks them.
std::string Game(const char* cell, const char* move) {
  return std::string("call GameManager.PlayGame\nwait 1.5\ncall GameAlgorithm.SpawnMoney ") + cell +
         "\ncall GameManager.MoveCharacter " + move +
         "\nwait 0.5\ncall GameManager.UpdateGameMoney 160\ncall UIManager.ReturnToMenu\nwait 2\n";
}

const char* kShopping = R"(dump
call SKinManager.ShowSKinMenu true
wait 0.6
call SKinManager.OnClickChangeSkin false
wait 0.3
press SkinBuyButton
wait 1.5
call SKinManager.OnClickChangeSkin false
wait 0.3
press SkinBuyButton
wait 1.5
call SKinManager.ShowSKinMenu false
wait 0.6
call SKinManager.ShowSKinMenu true
wait 0.6
call SKinManager.OnClickChangeSkin true
wait 0.3
call SKinManager.OnClickChangeSkin true
wait 0.3
call SKinManager.OnClickChangeSkin true
wait 0.3
type CodeInput  Zevu vori dov
press CodeValidateButton
wait 1.5
call SKinManager.ShowSKinMenu false
wait 0.6
dump
)";

TEST(SkinShopRun, CoinsEarnedInGamesBuyTwoSkinsAndTheCodeSkinAndARestartFindsThemAll) {
  TempDir dir;
  const std::string folder = dir.path.string();
  {
    std::ofstream script(folder + "/shop.zaz");
    script << Game("2 1", "Right") << Game("1 2", "Up") << Game("0 1", "Left") << kShopping;
  }
  const std::string binary = ZAZ_BINARY;
  const auto first =
      Dumps(Capture(binary + " headless --seed 3 --data-dir " + folder + " --script " + folder + "/shop.zaz"));
  ASSERT_EQ(first.size(), 2u);
  const auto& earned = first[0]["GameManager"]["GD"];
  EXPECT_EQ(earned["TotalGame"], 3);
  const int purse = earned["MoneyCount"];
  EXPECT_GE(purse, 3 * 160 + 3) << "three games of coins, one picked up on the board in each";
  EXPECT_EQ(earned["TotalMoney"], purse);

  const std::vector<std::string> owned{"Classique", "Minou", "Unité-7", "QUIRL"};
  int spent = 0;
  std::ifstream data(std::string(ZAZ_SOURCE_DIR) + "/data/scene.json");
  const nlohmann::json scene = nlohmann::json::parse(data);
  for (const auto& skin : scene["skins"]) {
    const std::string name = skin["SkinName"];
    if (name != "Classique" && std::find(owned.begin(), owned.end(), name) != owned.end())
      spent += skin["Price"].get<int>();
  }
  EXPECT_EQ(spent, 25 + 40 + 400);
  EXPECT_EQ(first[1]["GameManager"]["GD"]["UnlockedSkinName"], owned);
  EXPECT_EQ(first[1]["GameManager"]["GD"]["MoneyCount"], purse - spent);
  EXPECT_EQ(first[1]["GameManager"]["GD"]["ActualSkinName"], "QUIRL");

  // The save as the file holds it.
  const auto record = nlohmann::json::parse(Capture(binary + " save dump " + folder + "/GD"), nullptr, false);
  ASSERT_FALSE(record.is_discarded());
  EXPECT_EQ(record["UnlockedSkinName"], owned);
  EXPECT_EQ(record["ActualSkinName"], "QUIRL");
  EXPECT_EQ(record["MoneyCount"], purse - spent);

  // A new process: the record is loaded and the avatar wears the code skin.
  const auto second = Dumps(Capture("echo dump | " + binary + " headless --seed 4 --data-dir " + folder));
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]["GameManager"]["ActualSkin"], "QUIRL");
  EXPECT_EQ(second[0]["Player"]["BasicSkin"], "avatar_skin13");
  EXPECT_EQ(second[0]["SKinManager"]["actualIndex"], 13);
  EXPECT_EQ(second[0]["GameManager"]["GD"]["UnlockedSkinName"], owned);
}

}  // namespace
}  // namespace zaz::testing
