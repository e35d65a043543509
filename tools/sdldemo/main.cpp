// sdldemo: the front end on a scene built with the engine alone.
//   sdldemo                              opens the window (F3: overlay)
//   sdldemo --screenshot out.png         writes one offscreen frame
//   sdldemo --frames N --window-shot F  runs N window frames, saves the last one
//   --window WxH sets the window size in points (540x960)
//   options: --size WxH (1080x1920), --flip DEGREES (90), --time SECONDS (0.25)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <SDL.h>
#include "DemoScene.h"

#include "platform/sdl/Frontend.h"

namespace {
struct Args {
  std::string screenshot;
  std::string windowShot;
  int width = 1080;
  int height = 1920;
  float flip = 90;
  double time = 0.25;
  int frames = 0;
  int windowW = 540;
  int windowH = 960;
  bool ok = true;
};

Args Parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--screenshot" && hasValue) {
      a.screenshot = argv[++i];
    } else if (arg == "--window-shot" && hasValue) {
      a.windowShot = argv[++i];
    } else if (arg == "--size" && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &a.width, &a.height) != 2 || a.width <= 0 || a.height <= 0) a.ok = false;
    } else if (arg == "--window" && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &a.windowW, &a.windowH) != 2 || a.windowW <= 0 || a.windowH <= 0)
        a.ok = false;
    } else if (arg == "--flip" && hasValue) {
      a.flip = std::strtof(argv[++i], nullptr);
    } else if (arg == "--time" && hasValue) {
      a.time = std::strtod(argv[++i], nullptr);
    } else if (arg == "--frames" && hasValue) {
      a.frames = std::atoi(argv[++i]);
    } else {
      a.ok = false;
    }
  }
  return a;
}
}  // namespace

int main(int argc, char** argv) {
  const Args args = Parse(argc, argv);
  if (!args.ok) {
    std::fprintf(stderr,
                 "usage: sdldemo [--screenshot FILE.png] [--size WxH] [--flip DEG] [--time S] [--frames N] [--window "
                 "WxH] [--window-shot FILE.png]\n");
    return 2;
  }
  sdldemo::DemoScene demo = sdldemo::BuildDemoScene(args.flip);
  zaz::Scene& scene = *demo.scene;
  scene.log.echo = true;
  if (!args.screenshot.empty()) {
    scene.Advance(args.time);
    if (!zaz::sdl::SaveScreenshot(scene, args.width, args.height, args.screenshot)) return 1;
    std::printf("wrote %s\n", args.screenshot.c_str());
    return 0;
  }
  zaz::sdl::WindowOptions options;
  options.title = "ZAZ front end demo";
  options.maxFrames = args.frames;
  options.width = args.windowW;
  options.height = args.windowH;
  options.showDebugOverlay = true;
  // The flipping tile keeps turning so squash and mirror can be watched live.
  options.onFrame = [&](float dt) {
    demo.flipTile->localEulerAngles.x = std::fmod(demo.flipTile->localEulerAngles.x + 90 * dt, 360.0f);
  };
  int frame = 0;
  if (!args.windowShot.empty() && args.frames > 0)
    options.afterDraw = [&](SDL_Renderer* renderer) {
      if (++frame == args.frames) zaz::sdl::SaveWindowScreenshot(renderer, args.windowShot);
    };
  return zaz::sdl::RunWindow(scene, options);
}
