// The headless scripts' names come from one registry: whatever can be set is
// shown in the dump, a misspelt name is answered with the names it was close
// to, and a class can add to its list from a second file without clashing.

#include <gmock/gmock.h>

#include "GameFixture.h"
#include "script/Registry.h"

namespace zaz::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Checks the registry that gives script commands their names. The fixture tests work on the full
// game: names listed by the registry are followed into the dump, values set by script are read
// back, and mistyped lines must fail with a given hint. The ScriptRegistry tests fill a Registry
// by hand over a small Scene with one component, Gauge. There, Class may be called again for the
// same name and type to add members; a clash while registering throws std::logic_error, while a
// bad call or value comes back as error text.
class ScriptNames : public GameFixture {};

TEST_F(ScriptNames, EverySettableFieldIsShownInTheDump) {
  const nlohmann::json d = Dump();
  const auto names = game_->registry().SettableNames();
  // Without a minimum, an empty list would let the loop below pass with nothing checked.
  ASSERT_GT(names.size(), 20u);
  for (const std::string& name : names) {
    // Walks down from the root of the dump, one path part at a time.
    const nlohmann::json* at = &d;
    for (const std::string& part : game_->registry().DumpPath(name)) {
      // The check must come before the step down: operator[] on a const json object has undefined
      // behaviour for a missing key.
      ASSERT_TRUE(at->is_object() && at->contains(part)) << name << " is settable but not in the dump";
      at = &(*at)[part];
    }
  }
}

TEST_F(ScriptNames, ASetFieldReadsBackInTheDumpUnderItsName) {
  Run("set AdsManager.isLoadingAd true\nset GameAlgorithm.NextGrid 2,4\nset Time.timeScale 0.5\n"
      "set GameManager.GD.MoneyCount 42\n");
  const auto d = Dump();
  EXPECT_EQ(d["AdsManager"]["isLoadingAd"], true);
  EXPECT_EQ(d["GameAlgorithm"]["NextGrid"], nlohmann::json::array({2, 4}));
  EXPECT_EQ(d["Time"]["timeScale"], 0.5);
  EXPECT_EQ(d["GameManager"]["GD"]["MoneyCount"], 42) << "a field inside the record merges into the whole record";
  // The script never set BestScore, so finding it shows that setting one field left the rest of
  // the record in the dump.
  EXPECT_TRUE(d["GameManager"]["GD"].contains("BestScore"));
}

struct Misspelt {
  const char* line;
  const char* answer;  ///< a phrase the error must hold
};

class ScriptNameErrors : public GameFixture, public ::testing::WithParamInterface<Misspelt> {};

TEST_P(ScriptNameErrors, AnUnknownNameIsRefusedWithTheNamesCloseToIt) {
  std::string error;
  std::ostringstream out;
  EXPECT_FALSE(game_->RunLine(GetParam().line, out, error));
  EXPECT_THAT(error, HasSubstr(GetParam().answer)) << GetParam().line;
}

// The lines cover a typo in the method, class, field or button, a method given under the wrong
// class or none, wrong case, a field that is shown but not settable, and a wrong word count.
// SpawnLaser gets two words where its forms take one, three or six, so the answer lists all three
// forms.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptNameErrors,
    ::testing::Values(Misspelt{"call GameManager.MoveCharcter Up", "close: GameManager.MoveCharacter"},
                      Misspelt{"call GameManger.PlayGame", "close: GameManager.PlayGame"},
                      Misspelt{"call GameManager.ShowScore true", "UIManager.ShowScore"},
                      Misspelt{"call gamemanager.playgame", "GameManager.PlayGame"},
                      Misspelt{"set GameManager.scor 1", "close: GameManager.Score"},
                      Misspelt{"set GameManager.ScoreText x", "shown in the dump but cannot be set"},
                      Misspelt{"call Foo.Bar", "no close name"},
                      Misspelt{"press Rigth", "no active button or key named Rigth; close: Right"},
                      Misspelt{"call PlayGame", "GameManager.PlayGame"},
                      Misspelt{"call GameAlgorithm.SpawnLaser 1 2",
                               "takes (slot) or (slot nextStage isMain) or (X Y ROT slot nextStage isMain)"}));

// A class of its own, registered the way a controller does, on a bare scene.
struct Gauge : Component {
  int level = 1;
  // Press appends its argument here, so a call that was refused leaves no entry.
  std::vector<int> presses;
};

TEST(ScriptRegistry, AClassExtendedFromTwoPlacesKeepsBothListsAndRefusesADoubleName) {
  Scene scene;
  scene.CreateObject("gauge").AddComponent<Gauge>();
  script::Registry r;
  r.Class<Gauge>("Gauge").Field("level", &Gauge::level, script::Int{"", 0, 5});
  // The second Class call returns to the same entry: both Press and level work afterwards.
  r.Class<Gauge>("Gauge").Operation(
      "Press", [](Gauge& g, int n) { g.presses.push_back(n); }, script::Int{"n", 1, 3});

  EXPECT_TRUE(r.Call(scene, "Gauge.Press", {"2"}).ok());
  EXPECT_TRUE(r.Set(scene, "Gauge.level", "4").ok());
  EXPECT_EQ(r.Dump(scene)["Gauge"]["level"], 4);
  // 6 is one above the upper bound and the 0 below is one under the lower bound of Press, so both
  // ends of a range are tried.
  EXPECT_THAT(r.Set(scene, "Gauge.level", "6").error, HasSubstr("from 0 to 5"));
  EXPECT_THAT(r.Call(scene, "Gauge.Press", {"0"}).error,
              HasSubstr("Gauge.Press: n must be a whole number from 1 to 3"));
  // The refused 0 never reached the lambda.
  EXPECT_EQ(scene.FindComponent<Gauge>()->presses, std::vector<int>{2});

  EXPECT_THROW(r.Class<Gauge>("Gauge").Field("level", &Gauge::level), std::logic_error);
  // Same name and same number of words is a clash, even with another lambda and no bounds.
  EXPECT_THROW(r.Class<Gauge>("Gauge").Operation(
                   "Press", [](Gauge&, int) {}, script::Int{"n"}),
               std::logic_error);
  EXPECT_NO_THROW(r.Class<Gauge>("Gauge").Operation("Press", [](Gauge&) {})) << "another word count is another form";
  EXPECT_THROW(r.Class<Scene>("Gauge"), std::logic_error) << "one name, one type";
}

TEST(ScriptRegistry, AClassWithNoObjectInTheSceneSaysSoAndIsLeftOutOfTheDump) {
  Scene scene;
  script::Registry r;
  // Registering needs no instance; the scene stays empty on purpose.
  r.Class<Gauge>("Gauge").Field("level", &Gauge::level).Operation("Reset", [](Gauge& g) { g.level = 0; });
  EXPECT_THAT(r.Call(scene, "Gauge.Reset", {}).error, HasSubstr("no Gauge in this scene"));
  EXPECT_FALSE(r.Dump(scene).contains("Gauge"));
  // The name is known and just has no object, so the error must not read like a misspelling.
  EXPECT_THAT(r.Call(scene, "Gauge.Reset", {}).error, Not(HasSubstr("unknown")));
}

}  // namespace
}  // namespace zaz::testing
