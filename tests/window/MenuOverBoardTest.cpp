// Nothing of a game is drawn over the menu: from the game-over panel's MENU
// and from the pause page's QUITTER, every frame of the return drawn with the
// board flying out is the very picture drawn with the board hidden.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Headless.h"
#include "board/TileManager.h"
#include "platform/sdl/Frontend.h"
#include "ui/UIManager.h"

using namespace zaz;

namespace {

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(MenuOverBoard, NoTileOfTheEndedGameIsDrawnOverTheReturningMenu) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zaz-menu-over-board-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Way {
    const char* name;
    const char* script;
  } ways[] = {{"MENU from the game-over panel",
               "set GameManager.GD.AlreadyPlayed true\nwait 0.45\npress PlayButton\nwait 0.45\n"
               "set GameAlgorithm.DifficultyOnTen 0\nwait 2\ncall Player.OnDammaged\nwait 4\npress MenuButton\n"},
              {"QUITTER from the pause page",
               "set GameManager.GD.AlreadyPlayed true\nwait 0.45\npress PlayButton\nwait 3\n"
               "call UIManager.OpenPausesMenu\nwait 0.5\npress QuitButton\n"}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    HeadlessOptions o;
    o.seed = 1;
    o.screenWidth = 540;
    o.screenHeight = 960;
    ScriptedGame game(o);
    std::istringstream script(way.script);
    std::ostringstream out, err;
    ASSERT_TRUE(game.RunScript(script, out, err)) << err.str();
    Scene& scene = game.scene();
    TileManager& tiles = *game.refs().tileManager;
    Transform* board = tiles.MainTileParent;
    ASSERT_NE(board, nullptr);
    int compared = 0;
    // The board's list is emptied at once; its tiles fly out for a while.
    for (int frame = 0; frame < 120 && board->childCount() > 0; ++frame) {
      if (game.refs().ui->MainMenu->gameObject().activeInHierarchy()) {
        const auto shown = dir / "shown.png", hidden = dir / "hidden.png";
        ASSERT_TRUE(sdl::SaveScreenshot(scene, 540, 960, shown.string()));
        board->gameObject().SetActive(false);
        ASSERT_TRUE(sdl::SaveScreenshot(scene, 540, 960, hidden.string()));
        board->gameObject().SetActive(true);
        EXPECT_EQ(Bytes(shown), Bytes(hidden)) << "a tile drawn over the menu, frame " << frame;
        ++compared;
      }
      game.Wait(1.0 / 60);
    }
    EXPECT_GT(compared, 3) << "frames of the return with the board still there";
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
