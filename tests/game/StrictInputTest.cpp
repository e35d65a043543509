// The command line and the scripts take values strictly: what is not a whole
// or finite number in range, a word out of its list, an extra argument, a
// file that cannot be read or written, is refused with a sentence naming it
// and a non-zero exit, never played as a best guess or left to hang.
//
// The rows run the real program. ZAZ_TEST_BINARY names another build to run
// them against (an older one shows which rows it got wrong).

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "GameFixture.h"
#include "ProgramRun.h"

namespace zaz::testing {
namespace {

using ::testing::HasSubstr;

using Outcome = ProgramOutcome;

// ZAZ_TEST_BINARY is read anew on each call. Unset and empty are treated alike: both fall back to
// the path compiled in as ZAZ_BINARY, so an empty export does not lead to running a program with
// no name.
std::string Binary() {
  const char* other = std::getenv("ZAZ_TEST_BINARY");
  return other && *other ? other : ZAZ_BINARY;
}

/// Runs zaz with these arguments, the script (if any) as a file named by {script}.
Outcome RunZaz(std::vector<std::string> args, const std::string& script, const TempDir& dir) {
  // The script file is written for every run, even when the text is empty, so {script} always
  // names a file that exists. Rows rely on that when they use it as a parent folder or as a record
  // that is none.
  const auto scriptPath = dir.path / "script.zaz";
  // Binary mode keeps the bytes exactly as the row gives them, a byte order mark included. The
  // unnamed stream is destroyed at the end of this statement, which flushes and closes the file
  // before the program starts reading it.
  std::ofstream(scriptPath, std::ios::binary) << script;
  // The placeholders may stand anywhere in an argument, so "1:{dir}/x.png" becomes the time, the
  // colon and a path inside this run's own folder. The rows are built before any such folder
  // exists and cannot hold the real path.
  for (std::string& a : args) a = std::regex_replace(a, std::regex("\\{script\\}"), scriptPath.string());
  for (std::string& a : args) a = std::regex_replace(a, std::regex("\\{dir\\}"), dir.path.string());
  return RunProgram(Binary(), std::move(args), dir.path);
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search resumes one character after the last hit, not after its end, so overlapping matches
  // count too: "aa" is found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// One run and what must come of it. The args may hold the {script} and {dir} placeholders that
// RunZaz fills in, and the name becomes part of the test's name through RowName.
struct Row {
  const char* name;
  std::vector<std::string> args;
  std::string script;
  int exit;
  std::string says;  ///< on standard error (or standard output for exit 0)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Row's namespace. It
// makes a failing row show its short name in place of a rendering of the whole struct.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class StrictInput : public ::testing::TestWithParam<Row> {};

// Each row gets its own temporary folder and its own process, so nothing one row writes can change
// the outcome of another.
TEST_P(StrictInput, IsRefusedWithAReasonAndAnExitThatSaysSo) {
  const Row& row = GetParam();
  TempDir dir;
  const Outcome o = RunZaz(row.args, row.script, dir);
  EXPECT_EQ(o.exit, row.exit) << o.err;
  // The expected exit code picks the stream: help and dumps are looked for on standard output,
  // refusals on standard error. A refusal printed to standard output would therefore fail its row
  // even with the right wording.
  EXPECT_THAT(row.exit == 0 ? o.out : o.err, HasSubstr(row.says));
}

// GoogleTest accepts only letters, digits and underscores here, and the names must be unique
// within one instantiation, so a new row needs a name of that form.
std::string RowName(const ::testing::TestParamInfo<Row>& row) { return row.param.name; }

const std::vector<std::string> kScript{"headless", "--script", "{script}"};

// Puts further options behind the common start: Script({"--seed", "-1"}) gives headless --script
// {script} --seed -1. Called with nothing, it gives the plain script run that most of the script
// rows use.
std::vector<std::string> Script(std::vector<std::string> more = {}) {
  std::vector<std::string> a = kScript;
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

// The exit codes fall into groups: 2 for a command line that is malformed, 1 for a path or file
// that turns out unusable, 3 for a replay that cannot be read or fetched, 0 for help. The seed
// 18446744073709551616 is two to the power 64, one more than an unsigned 64-bit number can hold.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, StrictInput,
    ::testing::Values(
        Row{"SeedWithJunk", Script({"--seed", "12abc"}), "", 2, "--seed: takes a whole number"},
        Row{"NegativeSeed", Script({"--seed", "-1"}), "", 2, "not \"-1\""},
        Row{"HexSeed", Script({"--seed", "0x10"}), "", 2, "not \"0x10\""},
        Row{"SeedPastSixtyFourBits", Script({"--seed", "18446744073709551616"}), "", 2, "--seed: takes"},
        Row{"SeedAfterASpace", Script({"--seed", " 3"}), "", 2, "not \" 3\""},
        Row{"OptionWithoutItsValue", Script({"--seed"}), "", 2, "--seed: needs a value (N)"},
        Row{"FlagGivenAValue", Script({"--verbose=3"}), "", 2, "--verbose: takes no value"},
        Row{"ScreenshotAtAHugeTime", Script({"--screenshot", "1e30:{dir}/x.png"}), "", 2, "past the limit of 3600"},
        Row{"ScreenshotAtNaN", Script({"--screenshot", "nan:{dir}/x.png"}), "", 2, "--screenshot: takes SECONDS:FILE"},
        Row{"ScreenshotWithoutAFile", Script({"--screenshot", "1:"}), "", 2, "--screenshot: takes SECONDS:FILE"},
        Row{"ScreenshotIntoAMissingFolder", Script({"--screenshot", "1:{dir}/none/x.png"}), "", 1, "does not exist"},
        Row{"ScreenshotUnderAFile", Script({"--screenshot", "1:{script}/x.png"}), "", 1, "is not a folder"},
        Row{"ScreenshotThatIsAFolder", Script({"--screenshot", "1:{dir}"}), "", 1, "is a folder"},
        Row{"ScriptThatIsAFolder", {"headless", "--script", "{dir}"}, "", 1, "is a folder, not a script"},
        Row{"ScriptThatIsMissing", {"headless", "--script", "{dir}/none.zaz"}, "", 1, "cannot read the script"},
        Row{"SizeWithJunk", Script({"--size", "1080x1920px"}), "", 2, "--size: takes WIDTHxHEIGHT"},
        Row{"MaxTimeOfZero", Script({"--max-time", "0"}), "", 2, "--max-time: takes"},
        Row{"UnknownArgument", Script({"--bogus", "--other"}), "", 2,
            "unknown option: --bogus\nTry 'zaz headless --help'"},
        Row{"HeadlessHelp", {"headless", "--help"}, "", 0, "Usage: zaz headless"},
        Row{"WindowSeedWithJunk", {"--seed", "12abc"}, "", 2, "--seed: takes a whole number"},
        Row{"WindowUnknownArgument", {"--bogus"}, "", 2, "unknown option: --bogus\nTry 'zaz --help'"},
        Row{"WindowFramesNegative", {"--frames", "-5"}, "", 2, "--frames: takes"},
        Row{"WindowScreenshotPastADay",
            {"--window-screenshot", "86401:{dir}/x.png"},
            "",
            2,
            "--window-screenshot: takes SECONDS:FILE.png"},
        Row{"WindowHelp", {"--help"}, "", 0, "--window-screenshot"},
        Row{"ReplayWithoutARecord", {"replay", "--headless"}, "", 2, "zaz replay: FILE is required"},
        Row{"ReplayWithTwoRecords", {"replay", "a", "b"}, "", 2, "unexpected argument: b"},
        Row{"ReplayHelp", {"replay", "--help"}, "", 0, "Usage: zaz replay"},
        Row{"BotSeedsBackwards", {"bot", "--seeds", "5-3"}, "", 2, "--seeds: takes A-B"},
        Row{"BotHexJobs", {"bot", "--jobs", "0x10"}, "", 2, "--jobs: takes a whole number from 1 to 256, not \"0x10\""},
        Row{"BotMinutesWithJunk", {"bot", "--minutes", "12x"}, "", 2, "--minutes: takes"},
        Row{"BotSkillOutOfRange", {"bot", "--skills", "2,5"}, "", 2, "--skills: takes levels 1 to 4"},
        Row{"BotDepthAfterASpace", {"bot", "--depth", " 3"}, "", 2, "--depth: takes"},
        Row{"BotHelp", {"bot", "--help"}, "", 0, "--second-chance"},
        Row{"SaveUnknownCommand", {"save", "frob"}, "", 2, "zaz save: needs a command (dump, write), not \"frob\""},
        Row{"SaveDumpWithoutAFile", {"save", "dump"}, "", 2, "zaz save dump: FILE is required"},
        Row{"SaveWriteHelp", {"save", "write", "--help"}, "", 0, "Usage: zaz save write"},
        // A record that cannot be had ends the command before any window opens.
        Row{"ReplayOfAMissingFile", {"replay", "{dir}/none.zazreplay"}, "", 3, "cannot read"},
        Row{"ReplayOfAFileThatIsNoRecord", {"replay", "{script}"}, "dump\n", 1, "does not hold"},
        Row{"HeadlessReplayOfAFileThatIsNoRecord", {"replay", "{script}", "--headless"}, "dump\n", 1, "does not hold"},
        Row{"ReplayFromNobodyThere", {"replay", "http://127.0.0.1:1/v1/boards/x/replays/1"}, "", 3, "no answer from"},
        Row{"ReplayFromABadAddress", {"replay", "http://"}, "", 3, "no answer from"},
        Row{"HeadlessReplayFromNobodyThere",
            {"replay", "http://127.0.0.1:1/x", "--headless"},
            "",
            3,
            "no answer from"}),
    RowName);

INSTANTIATE_TEST_SUITE_P(
    ScriptLines, StrictInput,
    ::testing::Values(
        Row{"WaitInfinity", Script(), "wait inf\n", 1, "line 1: wait takes one number"},
        Row{"WaitNaN", Script(), "wait nan\n", 1, "line 1: wait takes one number"},
        Row{"WaitHex", Script(), "wait 0x10\n", 1, "line 1: wait takes one number"},
        Row{"WaitABillionSeconds", Script(), "wait 1e9\n", 1, "line 1: wait 1e9 would run the script past its limit"},
        Row{"WaitsAddingUpPastTheLimit", Script({"--max-time", "10"}), "wait 6\nwait 5\n", 1,
            "line 2: wait 5 would run the script past its limit of 10"},
        Row{"WaitWithAnExtraWord", Script(), "wait 1 2\n", 1, "line 1: wait takes one number"},
        Row{"PriceIndexBelowTheList", Script(), "set GameManager.actualRespawnMoenyIndex -1\n", 1,
            "line 1: GameManager.actualRespawnMoenyIndex must be a whole number from 0 up, not \"-1\""},
        Row{"PriceIndexPastTheList", Script(), "set GameManager.actualRespawnMoenyIndex 4\n", 1, "below the 4 prices"},
        Row{"NegativeBoardSize", Script(), "call TileManager.PlaceAllTiles -3 0\n", 1,
            "TileManager.PlaceAllTiles: size must be a whole number from 3 to 15, not \"-3\""},
        Row{"EvenBoardSize", Script(), "call TileManager.PlaceAllTiles 4 0\n", 1, "size must be odd"},
        Row{"ExtraArgument", Script(), "call GameManager.PlayGame now\n", 1,
            "GameManager.PlayGame takes (), not 1 argument"},
        Row{"DiagonalMove", Script(), "call GameManager.PlayGame\ncall GameManager.MoveCharacter Diagonal\n", 1,
            "line 2: GameManager.MoveCharacter: direction must be one of Up, Bottom, Left, Right"},
        Row{"ScoreWithJunk", Script(), "call GameManager.UpdateScore 12abc\n", 1, "count must be a whole number"},
        Row{"ScorePastTheIntRange", Script(), "call GameManager.UpdateScore 99999999999\n", 1,
            "count must be a whole number"},
        Row{"FractionForAWholeNumber", Script(), "set GameManager.Score 1.5\n", 1, "not \"1.5\""},
        Row{"TimeScaleNaN", Script(), "set Time.timeScale nan\n", 1, "Time.timeScale must be a number"},
        Row{"DumpWithAnExtraWord", Script(), "dump now\n", 1, "dump takes no arguments"},
        Row{"ByteOrderMarkBeforeTheFirstLine", Script(),
            "\xEF\xBB\xBF"
            "dump\n",
            0, "\"GameManager\""},
        Row{"PriceIndexInsideTheList", Script(), "set GameManager.actualRespawnMoenyIndex 3\ndump\n", 0,
            "\"actualRespawnMoenyIndex\":3"}),
    RowName);

TEST(StrictUsage, HelpNamesEveryOptionOnceAndAUsageErrorIsOneLineAndAHint) {
  TempDir dir;
  const Outcome help = RunZaz({"headless", "--help"}, "", dir);
  EXPECT_EQ(help.exit, 0);
  // The space after the name keeps an option from being counted inside a longer one that starts
  // the same way. A new headless option has to be added to this list by hand to be covered.
  for (const char* option : {"--seed", "--data-dir", "--board-server", "--player-name", "--script", "--screenshot",
                             "--size", "--max-time", "--verbose", "--list", "--help"})
    EXPECT_EQ(Count(help.out, std::string(option) + " "), 1u) << option;
  EXPECT_EQ(Count(help.out, "Usage:"), 1u);
  EXPECT_EQ(help.err, "");

  // Only the first unknown argument is named, and no usage floods the screen.
  const Outcome bad = RunZaz({"headless", "--bogus", "--other", "--third"}, "", dir);
  EXPECT_EQ(bad.exit, 2);
  // The whole text is compared, not a part of it, so naming a second unknown argument or printing
  // the usage as well would fail here.
  EXPECT_EQ(bad.err, "zaz headless: unknown option: --bogus\nTry 'zaz headless --help' for the usage.\n");
  EXPECT_EQ(bad.out, "");

  // Without a subcommand the same mistake is reported under the plain program name, and the hint
  // points to the general help.
  const Outcome window = RunZaz({"--bogus", "--other"}, "", dir);
  EXPECT_EQ(window.exit, 2);
  EXPECT_EQ(window.err, "zaz: unknown option: --bogus\nTry 'zaz --help' for the usage.\n");
}

// The README's headless example, run as it stands: the demo script's moves
// are timed for the seed it names, so the avatar lives through the waves.
TEST(StrictUsage, TheReadmesHeadlessExampleRunsTheDemoWithTheSeedItWasTimedFor) {
  const std::string readme = ReadWhole(std::filesystem::path(ZAZ_SOURCE_DIR) / "README.md");
  std::smatch line;
  // The captured group starts at the word headless and stops at the line's end, so the README must
  // keep this command on a single line. The rest of the test is built from the match, hence the
  // assert.
  ASSERT_TRUE(std::regex_search(readme, line, std::regex("build/zaz (headless [^\\n]*demo\\.zaz[^\\n]*)")));
  std::vector<std::string> args;
  std::istringstream words(line[1].str());
  // Words are split at white space alone, with no shell quoting, so the example cannot use a
  // quoted argument that contains spaces.
  for (std::string w; words >> w;) {
    // The README's path is relative to the source folder; making it absolute frees the run from
    // whatever folder it starts in.
    if (w.find("data/scripts/") == 0) w = std::string(ZAZ_SOURCE_DIR) + "/" + w;
    // Sends the picture to the temporary folder: "1.5:a.png" becomes "1.5:{dir}/a.png". With no
    // colon, npos + 1 wraps round to 0, so the prefix is empty and the whole word goes behind
    // {dir}/.
    if (w.find(".png") != std::string::npos) w = w.substr(0, w.find(':') + 1) + "{dir}/" + w.substr(w.find(':') + 1);
    args.push_back(w);
  }
  TempDir dir;
  const Outcome o = RunZaz(args, "", dir);
  ASSERT_EQ(o.exit, 0) << o.err;
  // Only the first line of the output is parsed, which takes a dump to be one line of JSON. If the
  // demo dumps more than once, the checks below see the first dump alone.
  const auto d = nlohmann::json::parse(o.out.substr(0, o.out.find('\n')));
  EXPECT_FALSE(d["Player"]["dead"].get<bool>()) << "the demo's avatar died: " << d["Player"]["DeathCause"];
  EXPECT_GE(d["GameAlgorithm"]["simulationCount"].get<int>(), 1) << "the board never turned";
}

// A picture that fails when its time comes (a full disk) stops the run there.
TEST(StrictUsage, AScreenshotThatFailsWhenTakenStopsTheScriptWithAnError) {
  HeadlessOptions o;
  o.screenshots = {{0.5, "late.png"}, {2, "never.png"}};
  std::vector<std::string> tried;
  // Takes the place of the picture writer: it notes the path and reports failure without touching
  // the disk. It holds tried by reference, so tried is declared before the game.
  ScriptedGame game(o, [&tried](Scene&, int, int, const std::string& path) {
    tried.push_back(path);
    return false;
  });
  std::istringstream script("wait 1\nwait 1\ndump\n");
  std::ostringstream out, err;
  EXPECT_FALSE(game.RunScript(script, out, err));
  EXPECT_THAT(err.str(), HasSubstr("line 1: could not write the screenshot late.png"));
  EXPECT_EQ(tried, std::vector<std::string>{"late.png"});
  EXPECT_EQ(out.str(), "") << "nothing after the failed line ran";
}

// The game reads the price list itself, whatever the index holds.
class PriceIndex : public GameFixture {};

// The index is set on the field directly, which bypasses the range check that the script's set
// command applies. With -1 the first price must show, with 1000 the last.
TEST_F(PriceIndex, AnIndexOutsideThePriceListReadsTheNearestPrice) {
  StartGame();
  gm().actualRespawnMoenyIndex = -1;
  gm().GameOver(false);
  Wait(0.1);
  EXPECT_EQ(Dump()["GameManager"]["RespawnMoneyText"], "Acheter : " + std::to_string(gm().RespawnMoneyList.front()));
  gm().actualRespawnMoenyIndex = 1000;
  // The game is already over here, so this also needs a repeated GameOver to write the price text
  // again for the new index.
  gm().GameOver(false);
  EXPECT_EQ(Dump()["GameManager"]["RespawnMoneyText"], "Acheter : " + std::to_string(gm().RespawnMoneyList.back()));
}

}  // namespace
}  // namespace zaz::testing
