// The board's public page in a real browser: headless Chromium loads it from
// zaz-board and the rows are there, with a hostile name shown as text.
#include <gtest/gtest.h>

#include "Processes.h"
#include "server/SqliteStore.h"

namespace {

// Chromium's own flags for a quiet, throwaway headless run.
std::vector<std::string> Chromium(const std::string& exe, const std::string& profile) {
  std::vector<std::string> argv{exe,
                                "--headless",
                                "--disable-gpu",
                                "--disable-quic",
                                "--no-first-run",
                                "--disable-background-networking",
                                "--disable-component-update",
                                "--disable-sync",
                                "--user-data-dir=" + profile};
  if (geteuid() == 0) argv.push_back("--no-sandbox");  // Chromium refuses root otherwise
  return argv;
}

TEST(WebPage, TopRowsShowInChromiumAndNamesAreText) {
  const std::string chromium = FindProgram("chromium");
  ASSERT_FALSE(chromium.empty()) << "chromium is not installed (scripts/setup.sh installs it)";
  TempDir dir;
  {
    // A name the API would refuse, put straight into the store: the page
    // must still show it as text.
    zaz::server::SqliteStore store(dir / "board.db");
    const std::string key = ZAZ_LEADERBOARD_KEY;
    const std::vector<std::pair<std::string, int>> players{{"<b>x</b>", 77}, {"Zoé", 120}, {"Bob & Co", 50}};
    int i = 0;
    for (const auto& [name, score] : players)
      store.Submit(key, store.AddPlayer(key, name, std::string(64, static_cast<char>('a' + i++))), name, score);
  }
  BoardServerProcess server(dir.str(), "sqlite:" + dir / "board.db");
  ASSERT_TRUE(server.ready());

  ChildProcess browser;
  std::vector<std::string> argv = Chromium(chromium, dir / "profile");
  argv.push_back("--dump-dom");
  argv.push_back(server.url() + "/");
  ASSERT_TRUE(browser.Start(argv, dir.str(), dir / "chromium.log"));
  const std::string dom = browser.ReadToEnd();
  EXPECT_EQ(browser.Wait(), 0);
  ASSERT_NE(dom.find("CLASSEMENT"), std::string::npos) << dom;
  EXPECT_NE(dom.find("<td class=\"name\">Zoé</td>"), std::string::npos) << dom;
  EXPECT_NE(dom.find("<td class=\"name\">&lt;b&gt;x&lt;/b&gt;</td>"), std::string::npos) << "shown as text: " << dom;
  EXPECT_EQ(dom.find("<b>x</b>"), std::string::npos) << "never parsed as markup";
  EXPECT_NE(dom.find("Bob &amp; Co"), std::string::npos);
  // Best first, and the browser saw exactly three rows.
  EXPECT_LT(dom.find("Zoé"), dom.find("&lt;b&gt;x"));
  size_t rows = 0;
  for (size_t at = 0; (at = dom.find("<tr><td class=\"rank\">", at)) != std::string::npos; ++at) ++rows;
  EXPECT_EQ(rows, 3u);
}

}  // namespace
