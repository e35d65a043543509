#pragma once
// The window build's loop: one SDL window (portrait, resizable, high-DPI),
// the scene stepped at a fixed 1/60 s as real time requires (the headless
// runner's step, so a frame's length never reaches the game), SDL input
// turned into scene input, the scene drawn letterboxed, the F3 overlay on top.
//
// Each frame: events -> scene.PushInput, geometry (resize) -> SetScreenSize,
// then none, one or several fixed steps (options.onFrame(step) and
// scene.Step(step) each), draw, options.afterDraw, present, then the mixer
// reads the scene's audio sources (when a device is open).
//
// While an InputField is focused (a pointer press on it focuses it), typed
// text, Backspace and Enter go to that field and not to the game's keys, so
// typing a name never moves the avatar.

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/sdl/DebugOverlay.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/InputMapper.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/Mixer.h"

namespace zaz {
class InputField;
}

namespace zaz::sdl {

class SceneRenderer;

class WindowApp {
 public:
  /// The most one frame may advance the game, so a stall never skips turns.
  static constexpr float kMaxFrameSeconds = 0.1f;
  /// The game's step, the same in the window, the page and headless.
  static constexpr double kStepSeconds = 1.0 / 60.0;

  WindowApp(Scene& scene, WindowOptions options);
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;
  ~WindowApp();

  /// Creates the window and renderer; false (with a log line) on failure.
  bool Open();
  /// One frame; false once the window has been asked to close.
  bool RunFrame();
  /// Frames until closed (or maxFrames); the process exit code.
  int Run();

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  const Letterbox& letterbox() const { return box_; }
  DebugOverlay& overlay() { return overlay_; }
  /// The sound mixer, once Open has run (it may have no device).
  Mixer* mixer() const { return mixer_.get(); }

  static float ClampFrameTime(double seconds);
  /// A frame's real length within half a millisecond of a whole number of
  /// 120ths of a second is taken as exactly that: a 60 or 120 Hz display's
  /// jitter then never turns one step a frame into none, then two.
  static double SnapFrameTime(double seconds);
  /// Fixed steps owed after a frame of `seconds` (clamped, snapped), the
  /// remainder kept for the next frame; `owed` is that remainder.
  static int StepsFor(double seconds, double& owed);

  /// Frames run so far, and the time they took of their own (events, the
  /// game's step, drawing, mixing; not the present's wait for the display
  /// nor the wait for the next frame).
  int frames() const { return frames_; }
  double ownSeconds() const { return ownSeconds_; }

 private:
  void OpenAudio();
  void StartPads();
  void PollEvents();
  void WaitForNextFrame(Uint64 frameStart);
  void Handle(const SDL_Event& e);
  bool FeedField(const InputEvent& e);
  void FocusFieldAt(Vector2 screenPoint);
  void FollowFocusWithTextInput();
  InputField* FocusedField() const;
  void UpdateGeometry();
  void Draw();

  Scene& scene_;
  WindowOptions options_;
  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneRenderer> drawer_;
  InputMapper input_;
  Letterbox box_;
  DebugOverlay overlay_;
  std::unique_ptr<Mixer> mixer_;
  bool padsStarted_ = false;
  std::vector<SDL_GameController*> pads_;
  int drawableW_ = 0;
  int drawableH_ = 0;
  Uint64 lastCounter_ = 0;
  double owedSeconds_ = 0;  ///< real time not yet stepped (under one step)
  // Drawing only when the picture changed: the last drawn frame's signature,
  // and a reason to draw regardless (first frame, resize, expose, overlay).
  uint64_t drawnSignature_ = 0;
  bool mustDraw_ = true;
  /// After a resize every frame is drawn for a quarter of a second: the GL
  /// driver learns the window's new size at a present of its own, so the
  /// first pictures may land in its old-sized buffer (on a loaded machine,
  /// more than one of them).
  Uint64 drawEveryFrameUntil_ = 0;
  int frames_ = 0;
  double ownSeconds_ = 0;
  Uint64 presentTicks_ = 0;  // this frame's present
  bool quit_ = false;
};

}  // namespace zaz::sdl
