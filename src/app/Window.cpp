#include "app/Window.h"

#include <chrono>
#include <iostream>

namespace zaz {

#ifndef ZAZ_WITH_SDL
int RunWindowGame(const std::vector<std::string>&) {
  std::cerr << "this build has no window front end; use `zaz headless`\n";
  return 1;
}
ScreenshotFunction OffscreenScreenshotFunction() { return {}; }
#endif

}  // namespace zaz

#ifdef ZAZ_WITH_SDL
#include <SDL.h>

#include "board/TileManager.h"
#include "game/GameManager.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/Mixer.h"
#include "tween/Tween.h"
#include "ui/UIManager.h"

namespace zaz {

ScreenshotFunction OffscreenScreenshotFunction() {
  return [](Scene& scene, int w, int h, const std::string& path) { return sdl::SaveScreenshot(scene, w, h, path); };
}

namespace {

struct WindowArgs {
  uint64_t seed = 0;
  std::string filesFolder;
  int frames = 0;
  double shotAt = -1;
  std::string shotPath;
  bool ok = true;
};

WindowArgs ParseWindowArgs(const std::vector<std::string>& args) {
  WindowArgs w;
  w.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    try {
      if (a == "--seed" && hasValue) {
        w.seed = std::stoull(args[++i]);
      } else if (a == "--data-dir" && hasValue) {
        w.filesFolder = args[++i] + "/";
      } else if (a == "--frames" && hasValue) {
        w.frames = std::stoi(args[++i]);
      } else if (a == "--window-screenshot" && hasValue) {
        const std::string v = args[++i];
        const auto colon = v.find(':');
        if (colon == std::string::npos) throw std::invalid_argument(v);
        w.shotAt = std::stod(v.substr(0, colon));
        w.shotPath = v.substr(colon + 1);
      } else {
        std::cerr << "unknown argument: " << a << "\n"
                  << "usage: zaz [--seed N] [--data-dir DIR] [--frames N] [--window-screenshot S:FILE.png]\n"
                  << "       zaz headless ... | zaz save ...\n";
        w.ok = false;
      }
    } catch (const std::exception&) {
      std::cerr << "bad value for " << a << "\n";
      w.ok = false;
    }
  }
  return w;
}

std::string PreferenceFolder() {
  char* path = SDL_GetPrefPath("ZAZ", "zaz");
  if (!path) return {};
  std::string folder = path;  // ends with a separator: the save is <folder>GD
  SDL_free(path);
  return folder;
}

// Until the menus land, a game starts at launch and R goes back to a new game
// through the reset, whatever state the game is in.
class QuickFlow {
 public:
  explicit QuickFlow(MainScene& refs) : refs_(refs) {}
  void StartGame() {
    refs_.ui->ShowArrow(true);
    refs_.ui->ShowScore(true);
  }
  void Restart() {
    if (restartAt_ >= 0) return;
    GameManager& gm = *refs_.gameManager;
    if (gm.isGamePlaying || !gm.gameOverShown) gm.GameOver(true);
    refs_.ui->ReturnToMenu(0);
    restartAt_ = 0.9;  // the board flies out first
  }
  void Frame(float dt) {
    if (restartAt_ < 0) return;
    restartAt_ -= dt;
    if (restartAt_ < 0) StartGame();
  }

 private:
  MainScene& refs_;
  double restartAt_ = -1;
};

}  // namespace

int RunWindowGame(const std::vector<std::string>& args) {
  const WindowArgs w = ParseWindowArgs(args);
  if (!w.ok) return 2;
  Scene scene(w.seed);
  scene.log.echo = true;
  MainSceneOptions options;
  options.filesFolder = w.filesFolder.empty() ? PreferenceFolder() : w.filesFolder;
  // The lines' lengths and their sound come from the same folder.
  options.voiceFolder = sdl::FindVoiceFolder();
  MainScene refs = BuildMainScene(scene, options);
  scene.Step(0);  // controllers wire themselves and load the record

  QuickFlow flow(refs);
  flow.StartGame();
  scene.keyHandlers.push_back([&flow](const InputEvent& e) {
    if (e.type == InputEvent::Type::Key && e.key == Key::Restart) flow.Restart();
  });

  sdl::WindowOptions wo;
  wo.maxFrames = w.frames;
  wo.sounds = refs.clips;
  wo.voiceFolder = options.voiceFolder;  // effects, music and Zaz's lines made before the first frame
  wo.tweenCount = [&scene] { return tween::ActiveCount(scene); };
  double clock = 0;
  bool shotTaken = w.shotAt < 0;
  wo.onFrame = [&](float dt) {
    flow.Frame(dt);
    clock += dt;
  };
  wo.afterDraw = [&](SDL_Renderer* renderer) {
    if (!shotTaken && clock >= w.shotAt) {
      shotTaken = true;
      if (!sdl::SaveWindowScreenshot(renderer, w.shotPath)) std::cerr << "capture ratee : " << w.shotPath << "\n";
    }
  };
  return sdl::RunWindow(scene, wo);
}

}  // namespace zaz
#endif
