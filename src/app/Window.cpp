#include "app/Window.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/Version.h"

namespace zaz {

#ifndef ZAZ_WITH_SDL
int RunWindowGame(const WindowArgs&) {
  std::cerr << "this build has no window front end; use `zaz headless`\n";
  return 1;
}
ScreenshotFunction OffscreenScreenshotFunction() { return {}; }
#endif

}  // namespace zaz

#ifdef ZAZ_WITH_SDL
#include <SDL.h>

#include <fstream>
#include <optional>

#include "app/ReplayRun.h"
#include "game/GameManager.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/Mixer.h"
#include "platform/sdl/UrlOpener.h"
#include "platform/sdl/WindowApp.h"
#include "tween/Tween.h"
#include "ui/UIManager.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web/Page.h"
#endif

namespace zaz {

ScreenshotFunction OffscreenScreenshotFunction() {
  return [](Scene& scene, int w, int h, const std::string& path) { return sdl::SaveScreenshot(scene, w, h, path); };
}

namespace {

std::string PreferenceFolder() {
  char* path = SDL_GetPrefPath("ZAZ", "zaz");
  if (!path) return {};
  std::string folder = path;  // ends with a separator: the save is <folder>GD
  SDL_free(path);
  return folder;
}

// One window's game, held together for as long as it runs: the desktop
// loops over its frames below, a browser page calls its frame from the
// page's own loop long after RunWindowGame has returned.
class WindowGame {
 public:
  WindowGame(const WindowArgs& w, std::optional<replay::Record> record)
      : args_(w),
        record_(std::move(record)),
        scene_(w.seed ? *w.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())),
        options_(Options(w, record_.has_value())) {
    // Diagnostics (the board table at every hazard among them) stay in the
    // log unless asked for; warnings reach standard error anyway.
    scene_.log.echo = w.verbose;
    refs_ = BuildMainScene(scene_, options_);
    if (record_) ReplayPlayer::PrepareStart(*refs_.gameManager, *record_);
    scene_.Step(0);  // controllers wire themselves, load the record, and the menu arrives
    if (record_) player_ = std::make_unique<ReplayPlayer>(scene_, *refs_.gameManager, *refs_.ui, *record_);
    Log& log = scene_.log;
    refs_.ui->urlOpener = [&log](const std::string& url) { return sdl::OpenUrl(url, log); };
    sdl::WindowOptions wo;
    // Closing the window mid-game ends that game first, so its coins are saved.
    wo.onQuit = [this] { refs_.ui->EndGameForExit(); };
    wo.maxFrames = w.frames;
    wo.sounds = refs_.clips;
    wo.voiceFolder = options_.voiceFolder;  // Zaz's lines read from there at their first play
    wo.tweenCount = [this] { return tween::ActiveCount(scene_); };
    wo.onFrame = [this](float dt) {
      clock_ += dt;
      if (player_ && !player_->BeforeStep() && !reported_) {
        reported_ = true;  // the game goes on on screen, without inputs
        const ReplayOutcome& o = player_->outcome();
        if (o.ok)
          std::cout << "score " << o.score << " (ranked " << o.rankedScore << "), " << o.steps << " steps\n";
        else
          std::cout << "the record does not hold: " << o.refusal << "\n";
      }
    };
    wo.afterDraw = [this](SDL_Renderer* renderer) {
      if (!shotTaken_ && clock_ >= args_.shotAt) {
        shotTaken_ = true;
        if (!sdl::SaveWindowScreenshot(renderer, args_.shotPath))
          std::cerr << "capture ratée : " << args_.shotPath << "\n";
      }
    };
    app_ = std::make_unique<sdl::WindowApp>(scene_, std::move(wo));
  }
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;
  // The last save is on disk before the game goes.
  ~WindowGame() { refs_.gameManager->FlushSave(); }

  bool Open() { return app_->Open(); }
  /// One frame; false once the window is closed.
  bool Frame() { return app_->RunFrame(); }
  Scene& scene() { return scene_; }
  MainScene& refs() { return refs_; }
  sdl::WindowApp& app() { return *app_; }

 private:
  static MainSceneOptions Options(const WindowArgs& w, bool watching) {
    MainSceneOptions options;
    // A watched game keeps nothing: the player's own save is not touched.
    if (!watching) options.filesFolder = w.filesFolder.empty() ? PreferenceFolder() : w.filesFolder;
    options.boardServer = w.boardServer;
#ifdef __EMSCRIPTEN__
    // The page's own server when zaz-board serves it; a page is offline as
    // often as not, so the board kept in the browser stands in for a server
    // it cannot reach.
    options.defaultBoardServer = web::PageBoardServer();
    options.localBoardFallback = true;
#else
    options.saveInBackground = true;  // a flush to a slow disk must not hold a frame up
#endif
    // The lines' lengths and their sound come from the same folder.
    options.voiceFolder = sdl::FindVoiceFolder();
    return options;
  }

  WindowArgs args_;
  std::optional<replay::Record> record_;
  Scene scene_;
  MainSceneOptions options_;
  MainScene refs_;
  double clock_ = 0;
  bool shotTaken_ = args_.shotAt < 0;
  std::unique_ptr<ReplayPlayer> player_;
  bool reported_ = false;
  std::unique_ptr<sdl::WindowApp> app_;
};

#ifdef __EMSCRIPTEN__
WindowGame* pageGame = nullptr;  // the page's one game, never freed: the page's end is its end
#endif

}  // namespace

namespace {
// The record to watch, from a file or a board's link; one that cannot be
// had (3) or is no record (1) ends the command before any window opens, with
// the exit statuses of zaz replay --headless.
int ReadWatchedRecord(const std::string& source, std::optional<replay::Record>& record) {
  if (source.empty()) return 0;
  std::string bytes, error;
  if (!ReadRecordSource(source, bytes, error)) {
    std::cerr << "zaz replay: " << error << "\n";
    return 3;
  }
  record = replay::Decode(bytes, error);
  if (!record) {
    std::cerr << "zaz replay: " << source << " does not hold: " << error << "\n";
    return 1;
  }
  return 0;
}
}  // namespace

int RunWindowGame(const WindowArgs& w) {
  std::optional<replay::Record> record;
  if (const int refused = ReadWatchedRecord(w.replayPath, record)) return refused;
#ifdef __EMSCRIPTEN__
  // The browser draws the page between two of its frames: the game's frame
  // is a callback of the page's loop over a game that lives for the page,
  // which its address may ask a board server and the log of.
  pageGame = new WindowGame(web::PageArgs(), std::move(record));
  if (!pageGame->Open()) return 1;
  web::WatchPage(pageGame->scene(), *pageGame->refs().gameManager, *pageGame->refs().ui, pageGame->app());
  emscripten_set_main_loop_arg(
      [](void* game) {
        static_cast<WindowGame*>(game)->Frame();
        web::FrameDone();
      },
      pageGame, 0, false);
  return 0;
#else
  auto game = std::make_unique<WindowGame>(w, std::move(record));
  if (!game->Open()) return 1;
  while (game->Frame()) {
  }
  // The frames' own time, beside the page's figure in the benchmark.
  const sdl::WindowApp& app = game->app();
  char line[96];
  std::snprintf(line, sizeof line, "%d frames, %.3f ms of their own a frame", app.frames(),
                app.frames() > 0 ? 1000 * app.ownSeconds() / app.frames() : 0.0);
  game->scene().log.Write(line);
  return 0;
#endif
}

}  // namespace zaz

// The window module's entry points (app/WindowModule.cpp loads them): plain
// names, so that the program finds them with dlsym.
extern "C" {
__attribute__((visibility("default"))) const char* zaz_window_build() { return zaz::kCommit; }
__attribute__((visibility("default"))) int zaz_window_run(const zaz::WindowArgs* args) {
  return zaz::RunWindowGame(*args);
}
__attribute__((visibility("default"))) bool zaz_window_screenshot(zaz::Scene* scene, int w, int h, const char* path) {
  return zaz::sdl::SaveScreenshot(*scene, w, h, path);
}
}
#endif
