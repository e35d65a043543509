#pragma once
// The SDL2 front end in one header: draw a scene, run the window, save PNG
// screenshots. Everything here runs on the main thread.
//
// Conventions shared by every function below:
// - Scene screen points are pixels with the origin at the bottom left; the
//   front end flips y when it talks to SDL.
// - The layout is portrait 1080x1920. The window shows it scaled to fit and
//   letterboxed; the scene's screen size is the letterboxed area in real
//   (high-DPI) pixels.
// - Sprites are found by name through an ImageLookup (the game's art by
//   default); a missing name draws a magenta placeholder and logs once.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;

namespace zaz {
class Scene;
struct AudioClip;
namespace content {
struct Image;
}
}  // namespace zaz

namespace zaz::sdl {

/// Finds the picture for a sprite name, or nullptr.
using ImageLookup = std::function<const content::Image*(std::string_view name)>;

/// The game's art drawn by code (content/).
ImageLookup DefaultImageLookup();

/// Paints the picture for a sprite name afresh (empty: no such picture), for
/// a cache that keeps only its textures and no second copy of the pixels.
using ImagePainter = std::function<content::Image(std::string_view name)>;

/// The game's art painted on each ask, kept by no catalogue.
ImagePainter DefaultImagePainter();

struct WindowOptions {
  std::string title = "ZAZ";
  int width = 540;  ///< window size in points (portrait)
  int height = 960;
  bool vsync = true;
  bool showDebugOverlay = false;  ///< F3 toggles it
  /// Runs every frame before scene.Step, with the clamped frame time.
  std::function<void(float dt)> onFrame;
  /// Runs every frame after drawing, before the picture is shown (tests read
  /// the window back from here).
  std::function<void(SDL_Renderer*)> afterDraw;
  /// Live tweens, for the debug overlay (empty: not shown).
  std::function<size_t()> tweenCount;
  ImageLookup images;  ///< empty: DefaultImageLookup()
  int maxFrames = 0;   ///< stop after this many frames (0: until closed)
  /// Sound through the default audio device, mixed from the scene's audio
  /// sources after every frame. ZAZ_NO_AUDIO=1 keeps it off; without a
  /// device the window runs silent.
  bool audio = true;
  float masterVolume = 0.8f;
  /// Clips whose effects and music are made ahead on a thread of their own
  /// (others, and spoken lines, at first play).
  std::vector<std::shared_ptr<const AudioClip>> sounds;
  /// Folder of the spoken lines (assets/voice); empty: found beside the build.
  std::string voiceFolder;
  /// Runs once when the window is closed or the system ends the app, before
  /// the loop stops: the game saves what it holds there.
  std::function<void()> onQuit;
};

/// Draws the scene once into the renderer's current viewport of w x h pixels:
/// the world through the scene's main camera, then every root canvas on top.
/// Uploads textures on each call: for repeated frames keep a SceneRenderer.
void RenderScene(SDL_Renderer* renderer, Scene& scene, int w, int h);

/// Opens the window and runs the scene until the window is closed (or
/// maxFrames). Returns a process exit code: 0 on a clean quit.
int RunWindow(Scene& scene, const WindowOptions& options = {});

/// Renders one frame of the scene at w x h offscreen with the software
/// renderer (no display needed) and writes it as PNG. The scene's screen size
/// is set to w x h. Returns false with a log line on failure.
bool SaveScreenshot(Scene& scene, int w, int h, const std::string& pngPath, ImageLookup images = {});

/// Writes what the renderer has drawn so far (call before presenting).
bool SaveWindowScreenshot(SDL_Renderer* renderer, const std::string& pngPath);

}  // namespace zaz::sdl
