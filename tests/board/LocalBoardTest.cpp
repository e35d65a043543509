// The embedded board in the files folder, and the name rules both sides use.
#include <gtest/gtest.h>

#include <fstream>

#include "ClientHarness.h"
#include "Processes.h"
#include "boardapi/BoardRules.h"
#include "services/LocalBoard.h"

namespace {

using zaz::services::GameServices;
using zaz::services::LeaderboardEntry;

// Runs the board kept on the device through the same service interface the game uses, then checks
// the choice of server address and the name rules. Each fixture test builds its services over a
// temporary folder, sends a request and pumps the scene's main-thread queue until the answer
// arrives, so requests run strictly one after another. Whole boards are compared as one string of
// ranked rows. The tests write broken, mended or missing files into that folder between requests
// to see how the board and the settings reader respond. The name tests call the rule functions
// directly and need no scene.
const zaz::services::Leaderboard kBoard{ZAZ_LEADERBOARD_KEY};

// Members are destroyed in reverse order, so the harness goes before the folder, and services held
// as locals in a test body go before both.
class LocalBoardTest : public ::testing::Test {
 protected:
  // Leaves boardServer unset, which is what selects the local board. The folder is joined to file
  // names as given, so callers end it with a slash; an empty one means no folder at all.
  GameServices Board(const std::string& folder) {
    zaz::services::ServiceOptions o;
    o.filesFolder = folder;
    o.displayName = "Alice";
    return zaz::services::MakeGameServices(o, harness_.scene.mainThread, harness_.scene.log);
  }
  bool Upload(GameServices& s, const std::string& name, int score) {
    return harness_.Upload(*s.leaderboard, kBoard, name, score);
  }
  // A failed request gives "error", while an empty board would give an empty string, so the two
  // cannot be confused.
  std::string Rows(GameServices& s) {
    const auto a = harness_.Entries(*s.leaderboard, kBoard);
    return a.failed ? "error" : RowsOf(a.value);
  }

  TempDir dir_;
  ClientHarness harness_;
};

TEST_F(LocalBoardTest, KeepsTheHigherScoreRanksTiesByArrivalAndLastsAcrossRuns) {
  {
    // The inner scope destroys these services before the board is opened again, so the second
    // reading has to come from the file.
    GameServices s = Board(dir_.str() + "/");
    EXPECT_FALSE(s.online);
    EXPECT_TRUE(Upload(s, "Alice", 10));
    EXPECT_TRUE(Upload(s, "Bob", 20));
    // A lower score is accepted without error but changes nothing: Alice stays at 10 in the rows
    // below.
    EXPECT_TRUE(Upload(s, "Alice", 5));
    EXPECT_TRUE(Upload(s, "Chloé", 20));
    EXPECT_FALSE(Upload(s, "<b>x</b>", 30)) << "names follow the same rules as online";
    EXPECT_FALSE(Upload(s, "Alice", -3));
    // Bob and Chloé both have 20; Bob came first and takes rank 1, and Chloé gets rank 2 rather
    // than a shared 1.
    EXPECT_EQ(Rows(s), "1:Bob=20 2:Chloé=20 3:Alice=10 ");
    // The callbacks keep a pointer to this object, so it must stay in place until the pump has
    // seen the answer.
    Answer<LeaderboardEntry> own;
    s.leaderboard->GetPersonalEntry(kBoard, harness_.requester, own.ok(), own.fail());
    harness_.PumpUntil([&] { return own.came; });
    // The refused upload for Alice came after Chloé's and the display name is Alice too, yet
    // neither changes who the player is.
    EXPECT_EQ(own.value.userName, "Chloé") << "the player is the one who uploaded last here";
    EXPECT_EQ(own.value.rank, 2);
  }
  EXPECT_TRUE(std::filesystem::exists(dir_ / zaz::services::LocalBoard::kFileName)) << "beside the save";
  GameServices again = Board(dir_.str() + "/");
  EXPECT_EQ(Rows(again), "1:Bob=20 2:Chloé=20 3:Alice=10 ");
}

TEST_F(LocalBoardTest, UnreadableFileAnswersErrorsAndNoFolderKeepsTheBoardInMemory) {
  // The temporary stream closes at the end of the statement, so the garbage is on disk before the
  // board opens it.
  std::ofstream(dir_ / zaz::services::LocalBoard::kFileName) << std::string(4096, 'x');
  GameServices broken = Board(dir_.str() + "/");
  EXPECT_EQ(Rows(broken), "error");
  EXPECT_FALSE(Upload(broken, "Alice", 3));
  EXPECT_TRUE(harness_.scene.log.Contains("classement local illisible"));

  GameServices memory = Board("");
  EXPECT_TRUE(Upload(memory, "Alice", 3));
  EXPECT_EQ(Rows(memory), "1:Alice=3 ");
}

// On a first launch the files folder is made after the scene is built: the
// board opens at its first request, and a failed open is tried again at the
// next one.
TEST_F(LocalBoardTest, AFolderMadeAfterTheBoardAndAFileMendedBetweenRequestsServeTheNextRequest) {
  const std::filesystem::path later = dir_ / "made-later";
  GameServices s = Board(later.string() + "/");
  // This request forces a first open that fails; the same services object must then recover once
  // the folder exists.
  EXPECT_EQ(Rows(s), "error") << "no folder yet";
  std::filesystem::create_directory(later);
  EXPECT_TRUE(Upload(s, "Alice", 7));
  EXPECT_EQ(Rows(s), "1:Alice=7 ");

  std::ofstream(dir_ / zaz::services::LocalBoard::kFileName) << std::string(4096, 'x');
  GameServices broken = Board(dir_.str() + "/");
  EXPECT_FALSE(Upload(broken, "Alice", 3));
  std::filesystem::remove(dir_ / zaz::services::LocalBoard::kFileName);
  EXPECT_TRUE(Upload(broken, "Alice", 3));
  EXPECT_EQ(Rows(broken), "1:Alice=3 ");
}

TEST_F(LocalBoardTest, ServerAddressFromTheSettingsFileAndRefusedAddressesFallBackToTheLocalBoard) {
  using zaz::services::CleanServerAddress;
  EXPECT_EQ(CleanServerAddress("https://board.example.org/"), "https://board.example.org");
  EXPECT_EQ(CleanServerAddress("http://127.0.0.1:8080"), "http://127.0.0.1:8080");
  EXPECT_EQ(CleanServerAddress("http://[::1]:8080"), "http://[::1]:8080");
  for (const char* refused : {"ftp://x", "file:///etc/passwd", "http://user:pw@host", "http://host/path?q=1",
                              "http:// space", "board.example.org", "https://"})
    EXPECT_EQ(CleanServerAddress(refused), "") << refused;

  const std::string folder = dir_.str() + "/";
  EXPECT_EQ(zaz::services::SettingsBoardServer(folder, harness_.scene.log), "") << "no settings file";
  std::ofstream(dir_ / "settings.json") << R"({"boardServer": "http://127.0.0.1:9"})";
  EXPECT_EQ(zaz::services::SettingsBoardServer(folder, harness_.scene.log), "http://127.0.0.1:9");
  // Opening the stream truncates the file, so the valid settings above are gone and only the
  // broken text remains.
  std::ofstream(dir_ / "settings.json") << "{ not json";
  EXPECT_EQ(zaz::services::SettingsBoardServer(folder, harness_.scene.log), "");
  EXPECT_TRUE(harness_.scene.log.Contains("réglages illisibles"));

  zaz::services::ServiceOptions o;
  // Set directly in the options, this address bypasses the settings file, so MakeGameServices has
  // to refuse it itself.
  o.boardServer = "file:///etc/passwd";
  o.filesFolder = folder;
  GameServices s = zaz::services::MakeGameServices(o, harness_.scene.mainThread, harness_.scene.log);
  EXPECT_FALSE(s.online);
  EXPECT_TRUE(harness_.scene.log.Contains("adresse du serveur de classement refusée"));
  EXPECT_TRUE(Upload(s, "Alice", 4)) << "the local board serves instead";
}

TEST(NameRules, ValidAndCleanNames) {
  using zaz::boardapi::CleanName;
  using zaz::boardapi::ValidName;
  struct Case {
    std::string raw;
    std::optional<std::string> valid;
  };
  // Outer spaces are trimmed, but anything else out of rule refuses the whole name instead of
  // repairing it. The digit strings mark the limit: 20 characters pass, 21 do not. A name wholly
  // in Cyrillic passes, and so does Han beside Latin, while Cyrillic mixed into Latin is refused.
  const std::vector<Case> cases{{"Alice", "Alice"},
                                {"  Jean-Luc O.  ", "Jean-Luc O."},
                                {"Zoë_Éléonore", "Zoë_Éléonore"},
                                {"Дмитрий", "Дмитрий"},
                                {"12345678901234567890", "12345678901234567890"},
                                {"123456789012345678901", std::nullopt},
                                {"", std::nullopt},
                                {"   ", std::nullopt},
                                {"<b>x</b>", std::nullopt},
                                {"a\nb", std::nullopt},
                                {"Al\xff", std::nullopt},
                                {"\xc0\xaf", std::nullopt},
                                {"smile 😀", std::nullopt},
                                {"a;DROP", std::nullopt},
                                {"Zoé O'Brien", "Zoé O'Brien"},
                                {"N'Diaye d'Artagnan", "N'Diaye d'Artagnan"},
                                {"O\u2019Brien", std::nullopt},
                                {"\"quoted\"", std::nullopt},
                                // Names that pass for another: Cyrillic letters
                                // among Latin ones, a Hangul filler that draws
                                // nothing, fullwidth and mathematical letters.
                                {"\u0420l\u0430\u0443\u0435r099", std::nullopt},
                                {"\u3164", std::nullopt},
                                {"Bob\u3164", std::nullopt},
                                {"\uff30layer", std::nullopt},
                                {"\U0001d40flayer", std::nullopt},
                                {"Play\u200ber", std::nullopt},
                                {"\u0420\u043e\u043f\u0430", "\u0420\u043e\u043f\u0430"},
                                {"\u5c71\u7530 Taro", "\u5c71\u7530 Taro"}};
  for (const Case& c : cases) EXPECT_EQ(ValidName(c.raw), c.valid) << c.raw;
  EXPECT_EQ(CleanName("Jean  Dupont (12)"), "Jean Dupont 12");
  EXPECT_EQ(CleanName("<script>alert(1)</script>"), "scriptalert1script");
  EXPECT_EQ(CleanName("  \xff Émile \t "), "Émile");
  // Ten letters, a space and nine more letters make 20, so the cut falls after the s.
  EXPECT_EQ(CleanName("abcdefghij klmnopqrstuvwxyz"), "abcdefghij klmnopqrs");
  // Nothing usable is left, so the result is empty; callers must expect that.
  EXPECT_EQ(CleanName("???"), "");
  EXPECT_EQ(CleanName("Bob\u3164\u3164"), "Bob") << "invisible fillers are dropped";
  // Look-alikes share a skeleton, whatever their script or case.
  using zaz::boardapi::NameSkeleton;
  // The first name is four Cyrillic letters that look like the Latin Popa.
  EXPECT_EQ(NameSkeleton("\u0420\u043e\u0440\u0430"), NameSkeleton("Popa"));
  EXPECT_EQ(NameSkeleton("PLAYER"), NameSkeleton("player"));
  EXPECT_EQ(NameSkeleton("rn"), NameSkeleton("m"));
  EXPECT_NE(NameSkeleton("Alice"), NameSkeleton("Alicia"));
  EXPECT_EQ(CleanName("Zoé O\u2019Brien"), "Zoé O'Brien") << "one apostrophe, however it was typed";
  // Long names are cut at 20 characters, whatever their bytes.
  EXPECT_EQ(CleanName("Jean-Baptiste de La Fontaine"), "Jean-Baptiste de La");
  // The kept part is 20 characters but 24 bytes in UTF-8, so a cut counted in bytes would end it
  // too early.
  EXPECT_EQ(CleanName("Hélène Marie-Thérèse Dupré"), "Hélène Marie-Thérèse");
  EXPECT_EQ(CleanName("ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ"), "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ");
  for (const Case& c : cases) {
    // Checking that ValidName returns the cleaned text unchanged also proves that no outer space
    // is left to trim, even after a cut.
    const std::string cleaned = CleanName(c.raw);
    EXPECT_TRUE(cleaned.empty() || ValidName(cleaned) == cleaned) << "a cleaned name is always valid: " << c.raw;
  }
}

}  // namespace
