// The board's public page in a real browser: headless Chromium loads it from
// zaz-board and the rows are there, with a hostile name shown as text. And
// the game's page served by zaz-board (--web), with the API open to the
// origins allowed (--allow-origin).
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

#include "Processes.h"
#include "server/SqliteStore.h"

namespace {

// Chromium's own flags for a quiet, throwaway headless run.
std::vector<std::string> Chromium(const std::string& exe, const std::string& profile) {
  // The profile folder is the caller's, so a run neither reads nor changes the profile of whoever
  // runs the tests.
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

// Rows go straight into the database, the server renders them, and Chromium prints the document as
// it understood it. Checking that printout, and not the server's HTML, shows how a browser really
// parsed the names.
TEST(WebPage, TopRowsShowInChromiumAndNamesAreText) {
  const std::string chromium = FindProgram("chromium");
  ASSERT_FALSE(chromium.empty()) << "chromium is not installed (scripts/setup.sh installs it)";
  TempDir dir;
  {
    // A name the API would refuse, put straight into the store: the page
    // must still show it as text.
    zaz::server::SqliteStore store(dir / "board.db");
    const std::string key = ZAZ_LEADERBOARD_KEY;
    // Listed out of order on purpose: 77, 120, 50 must come out with 120 first, so the page cannot
    // simply repeat the order of insertion.
    const std::vector<std::pair<std::string, int>> players{{"<b>x</b>", 77}, {"Zoé", 120}, {"Bob & Co", 50}};
    int i = 0;
    for (const auto& [name, score] : players)
      store.Submit(key, store.AddPlayer(key, name, std::string(64, static_cast<char>('a' + i++))), name, score, {});
  }
  // Started after the block above has closed its store, so the server opens a database that is
  // already filled and no longer in use here.
  BoardServerProcess server(dir.str(), "sqlite:" + dir / "board.db");
  ASSERT_TRUE(server.ready());

  ChildProcess browser;
  std::vector<std::string> argv = Chromium(chromium, dir / "profile");
  // Makes Chromium print the loaded document to standard output and exit.
  argv.push_back("--dump-dom");
  argv.push_back(server.url() + "/");
  ASSERT_TRUE(browser.Start(argv, dir.str(), dir / "chromium.log"));
  // Read to the end before waiting for the exit: a child whose output pipe is full blocks until
  // someone reads, and would never finish.
  const std::string dom = browser.ReadToEnd();
  EXPECT_EQ(browser.Wait(), 0);
  ASSERT_NE(dom.find("CLASSEMENT"), std::string::npos) << dom;
  EXPECT_NE(dom.find("<td class=\"name\">Zoé</td>"), std::string::npos) << dom;
  // Chromium writes a "<" inside text as "&lt;". Had the name been taken as markup, a real b
  // element would be printed instead, which the next check looks for.
  EXPECT_NE(dom.find("<td class=\"name\">&lt;b&gt;x&lt;/b&gt;</td>"), std::string::npos) << "shown as text: " << dom;
  EXPECT_EQ(dom.find("<b>x</b>"), std::string::npos) << "never parsed as markup";
  EXPECT_NE(dom.find("Bob &amp; Co"), std::string::npos);
  // Best first, and the browser saw exactly three rows.
  EXPECT_LT(dom.find("Zoé"), dom.find("&lt;b&gt;x"));
  size_t rows = 0;
  // Counts rows by their rank cell, so a heading row without one is left out. Moving on by one
  // character after a match keeps the search from finding the same row again.
  for (size_t at = 0; (at = dom.find("<tr><td class=\"rank\">", at)) != std::string::npos; ++at) ++rows;
  EXPECT_EQ(rows, 3u);
}

}  // namespace

TEST(GamePage, FilesAreServedTypedCompressedAndRevalidatedAndTheApiAnswersAllowedOriginsOnly) {
  TempDir dir;
  const std::string site = dir / "site";
  std::filesystem::create_directories(site + "/icons");
  const std::string index = "<!doctype html><title>ZAZ</title>";
  std::string code;
  // 200 lines of 35 characters, 7000 bytes, with just seven different lines among them. Text this
  // repetitive packs far below the quarter, 1750 bytes, that is checked later.
  for (int i = 0; i < 200; ++i) code += "var line" + std::to_string(i % 7) + " = 'the same line again';\n";
  std::ofstream(site + "/index.html") << index;
  std::ofstream(site + "/zaz.js") << code;
  std::ofstream(site + "/icons/icon.png") << "\x89PNG not really";
  // Lies next to the site folder, exactly where a path with one ".." would lead. The unnamed
  // streams close at the end of their statements, so the files are complete before the server
  // starts.
  std::ofstream(dir / "secret.txt") << "outside the site";
  BoardServerProcess server(dir.str(), "sqlite:" + dir / "board.db",
                            {"--web", site, "--allow-origin", "http://game.test"});
  ASSERT_TRUE(server.ready()) << "see " << server.logPath();
  httplib::Client c("127.0.0.1", server.port());
  c.set_read_timeout(10, 0);
  // If the client unpacked the answers, the checks on size and on the first two bytes would see
  // the plain text again.
  c.set_decompress(false);  // the bytes as sent
  auto get = [&](const std::string& path, httplib::Headers h = {}) { return c.Get(path.c_str(), h); };

  auto page = get("/game/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, index);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  // Lets a browser keep its copy but makes it ask before using it, which is what the ETag further
  // down answers.
  EXPECT_EQ(page->get_header_value("Cache-Control"), "no-cache");
  // The slash is needed for relative links: from "/game" a browser would look for zaz.js at the
  // root, from "/game/" inside the folder.
  EXPECT_EQ(get("/game")->status, 301);

  auto plain = get("/game/zaz.js");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->body, code);
  EXPECT_EQ(plain->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  // Two encodings are offered, and gzip is the one expected back.
  auto packed = get("/game/zaz.js", {{"Accept-Encoding", "gzip, br"}});
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
  EXPECT_LT(packed->body.size(), code.size() / 4);
  // The two bytes every gzip stream begins with, so the body is packed in fact and not just by its
  // header.
  EXPECT_EQ(packed->body.substr(0, 2), "\x1f\x8b");
  // The browser's copy still good: 304, no body.
  auto again = get("/game/zaz.js", {{"If-None-Match", plain->get_header_value("ETag")}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 304);
  EXPECT_TRUE(again->body.empty());
  auto icon = get("/game/icons/icon.png", {{"Accept-Encoding", "gzip"}});
  EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(icon->get_header_value("Content-Encoding"), "");  // compressed already
  // Only the site's own files: nothing beside it, nothing made up.
  for (const std::string path : {"/game/../secret.txt", "/game/%2e%2e/secret.txt", "/game/nothing.js", "/game/icons"})
    EXPECT_EQ(get(path)->status, 404) << path;

  // The API, asked from pages of two origins.
  const std::string top = "/v1/boards/" + std::string(ZAZ_LEADERBOARD_KEY) + "/top";
  auto allowed = get(top, {{"Origin", "http://game.test"}});
  EXPECT_EQ(allowed->status, 200);
  EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "http://game.test");
  // The request is still answered with 200. It is the missing header that makes a browser keep the
  // answer from the page that asked.
  auto other = get(top, {{"Origin", "http://elsewhere.test"}});
  EXPECT_EQ(other->status, 200);
  EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
  // What a browser sends by itself before a cross-origin POST with a token and a JSON body. Unless
  // the method and both headers are allowed, the POST is never sent.
  auto preflight = c.Options(top.c_str(), {{"Origin", "http://game.test"},
                                           {"Access-Control-Request-Method", "POST"},
                                           {"Access-Control-Request-Headers", "authorization, content-type"}});
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "http://game.test");
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
}

TEST(GamePage, AFolderThatIsNoPageStopsTheServerWithItsReason) {
  TempDir dir;
  // The folder exists, so the server has to stop over what is in it and not over a bad path.
  std::filesystem::create_directories(dir / "empty");
  BoardServerProcess server(dir.str(), "sqlite:" + dir / "board.db", {"--web", dir / "empty"});
  EXPECT_FALSE(server.ready());
  // Stopped before the log is read, so the process can add nothing more to it.
  server.Stop();
  std::ifstream in(server.logPath());
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("has no index.html"), std::string::npos) << log;
}
