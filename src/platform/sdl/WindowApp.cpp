#include "platform/sdl/WindowApp.h"

#include "platform/sdl/DrawSignature.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/Scene.h"
#include "engine/UI.h"
#include "platform/sdl/SceneRenderer.h"

namespace zaz::sdl {

WindowApp::WindowApp(Scene& scene, WindowOptions options) : scene_(scene), options_(std::move(options)) {
  overlay_.visible = options_.showDebugOverlay;
}

WindowApp::~WindowApp() {
  mixer_.reset();  // the audio thread stops before anything else goes
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  drawer_.reset();  // textures go before their renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

float WindowApp::ClampFrameTime(double seconds) {
  return static_cast<float>(std::clamp(seconds, 0.0, static_cast<double>(kMaxFrameSeconds)));
}

double WindowApp::SnapFrameTime(double seconds) {
  const double tick = kStepSeconds / 2;
  const double whole = std::round(seconds / tick) * tick;
  return std::fabs(seconds - whole) < 0.0005 ? whole : seconds;
}

int WindowApp::StepsFor(double seconds, double& owed) {
  owed += SnapFrameTime(ClampFrameTime(seconds));
  // The tolerance keeps 2 x 1/120 from falling a rounding short of a step.
  const int steps = static_cast<int>(std::floor((owed + 1e-9) / kStepSeconds));
  owed = std::max(0.0, owed - steps * kStepSeconds);
  return steps;
}

bool WindowApp::Open() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    scene_.log.Error(std::string("cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(options_.width, 1), std::max(options_.height, 1),
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    scene_.log.Error(std::string("cannot open the window: ") + SDL_GetError());
    return false;
  }
  const Uint32 vsync = options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (!renderer_) {
    scene_.log.Warning(std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    scene_.log.Error(std::string("cannot create a renderer: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) scene_.log.Write(std::string("window renderer: ") + info.name);
  // The window keeps its textures for its whole life, so the game's pictures
  // are painted for it alone and their pixels go once uploaded.
  drawer_ =
      std::make_unique<SceneRenderer>(renderer_, options_.images, FindFontFile(), SceneRenderer::Compositing::Automatic,
                                      options_.images ? ImagePainter{} : DefaultImagePainter());
  OpenAudio();
  UpdateGeometry();
  lastCounter_ = SDL_GetPerformanceCounter();
  return true;
}

int WindowApp::Run() {
  if (!renderer_ && !Open()) return 1;
  while (RunFrame()) {
  }
  return 0;
}

bool WindowApp::RunFrame() {
  if (quit_) return false;
  const Uint64 now = SDL_GetPerformanceCounter();
  const double real = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  PollEvents();
  if (quit_) return false;
  UpdateGeometry();
  // A pause is the game's own (its time scale): steps go on, moving nothing.
  for (int steps = StepsFor(real, owedSeconds_); steps > 0; --steps) {
    const float dt = static_cast<float>(kStepSeconds);
    if (options_.onFrame) options_.onFrame(dt);
    scene_.Step(dt);
  }
  overlay_.CountFrame(real);
  // The game runs every frame; the picture is drawn only when it changed,
  // so a still screen leaves the processor (and the battery) alone.
  uint64_t signature = DrawSignature(scene_);
  if (overlay_.visible)  // its figures are part of the picture too
    for (const std::string& line : overlay_.Lines(scene_, options_.tweenCount))
      signature = signature * 31 + std::hash<std::string>{}(line);
  if (mustDraw_ || signature != drawnSignature_) {
    Draw();
    drawnSignature_ = signature;
    mustDraw_ = now < drawEveryFrameUntil_;
    overlay_.CountDrawn(true);
  } else {
    overlay_.CountDrawn(false);
  }
  if (mixer_ && mixer_->isOpen()) mixer_->Update(scene_);
  ++frames_;
  if (options_.maxFrames > 0 && frames_ >= options_.maxFrames) quit_ = true;
  if (frames_ == 1 && !quit_) StartPads();
  ownSeconds_ += static_cast<double>(SDL_GetPerformanceCounter() - now - presentTicks_) /
                 static_cast<double>(SDL_GetPerformanceFrequency());
  presentTicks_ = 0;
#ifndef __EMSCRIPTEN__
  // (A page's frames are paced by the browser, which calls the next one.)
  if (!overlay_.lastFrameDrawn() && !quit_) WaitForNextFrame(now);
#endif
  return !quit_;
}

// A frame that drew nothing had no present to pace it: sleep until the next
// frame is due, waking at once for any input.
void WindowApp::WaitForNextFrame(Uint64 frameStart) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
  const int ms = static_cast<int>((1.0 / 60.0 - spent) * 1000.0);
  if (ms > 0) {
    SDL_WaitEventTimeout(nullptr, ms);
    // A wait that takes no event leaves SDL's end-of-poll marker queued in
    // front of whatever comes next: the next poll would stop at it and leave
    // those events for the frame after (on a slow frame, after the steps
    // they were meant for).
    SDL_FlushEvent(SDL_POLLSENTINEL);
  }
}

// Game controllers are welcome, not needed: without the subsystem the game
// plays with keys, mouse and touch. Started once the first frame is shown
// (looking for pads takes a while); connected pads arrive as device-added
// events.
void WindowApp::StartPads() {
  padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!padsStarted_) scene_.log.Write(std::string("pas de manettes : ") + SDL_GetError());
}

void WindowApp::OpenAudio() {
  if (!options_.audio || mixer_) return;
  mixer_ =
      std::make_unique<Mixer>(SoundLookup{}, options_.voiceFolder.empty() ? FindVoiceFolder() : options_.voiceFolder);
  mixer_->SetMasterVolume(options_.masterVolume);
  // Without a device nothing is made: a silent run costs no start-up time.
  if (mixer_->Open(scene_.log)) mixer_->Prepare(options_.sounds, scene_.log);
}

void WindowApp::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

void WindowApp::Handle(const SDL_Event& e) {
  if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING ||
      (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
    if (!quit_ && options_.onQuit) options_.onQuit();
    quit_ = true;
    return;
  }
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    UpdateGeometry();
    drawEveryFrameUntil_ = SDL_GetPerformanceCounter() + SDL_GetPerformanceFrequency() / 4;
  }
  if (e.type == SDL_WINDOWEVENT) mustDraw_ = true;  // exposed, resized, shown: the picture may be gone
  if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) mustDraw_ = true;
  if (e.type == SDL_CONTROLLERDEVICEADDED && padsStarted_) {
    if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
      pads_.push_back(pad);
      scene_.log.Write(std::string("manette : ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
    }
  }
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
        SDL_GameControllerClose(*it);
        pads_.erase(it);
        break;
      }
  }
  std::optional<InputEvent> event = input_.Translate(e);
  if (!event) return;
  if (event->type == InputEvent::Type::Key && event->key == Key::Debug) {
    overlay_.Toggle();
    mustDraw_ = true;
  }
  if (event->type == InputEvent::Type::PointerDown) FocusFieldAt(event->position);
  if (FeedField(*event)) return;
  scene_.PushInput(*event);
}

InputField* WindowApp::FocusedField() const {
  for (SceneObject* o : scene_.Objects())
    if (auto* f = o->GetComponent<InputField>(); f && f->focused && f->enabled() && o->activeInHierarchy()) return f;
  return nullptr;
}

void WindowApp::FocusFieldAt(Vector2 p) {
  InputField* hit = nullptr;
  for (SceneObject* o : scene_.Objects()) {
    auto* f = o->GetComponent<InputField>();
    auto* rect = o->GetComponent<RectTransform>();
    if (f && rect && f->enabled() && o->activeInHierarchy() && rect->ContainsScreenPoint(p)) hit = f;
  }
  for (SceneObject* o : scene_.Objects())
    if (auto* f = o->GetComponent<InputField>()) f->focused = (f == hit);
  FollowFocusWithTextInput();
}

// Text input runs only while a field has the focus: on a phone that is what
// brings the on-screen keyboard up, placed beside the field, and takes it down.
void WindowApp::FollowFocusWithTextInput() {
  InputField* field = FocusedField();
  if (!field) {
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    return;
  }
  if (auto* rect = field->gameObject().GetComponent<RectTransform>()) {
    Vector2 min, max;
    rect->ScreenRect(min, max);
    SDL_Rect area{static_cast<int>(min.x), static_cast<int>(static_cast<float>(box_.area.h) - max.y),
                  static_cast<int>(max.x - min.x), static_cast<int>(max.y - min.y)};
    area.x += box_.area.x;
    area.y += box_.area.y;
    SDL_SetTextInputRect(&area);
  }
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

bool WindowApp::FeedField(const InputEvent& e) {
  if (e.type != InputEvent::Type::Key) return false;
  InputField* field = FocusedField();
  if (!field) return false;
  switch (e.key) {
    case Key::Text:
      field->Type(e.text);
      return true;
    case Key::Backspace:
      field->Backspace();
      return true;
    case Key::Enter:
      field->focused = false;
      FollowFocusWithTextInput();
      field->Submit();
      return true;
    case Key::Escape:
      field->focused = false;
      FollowFocusWithTextInput();
      return true;
    case Key::Debug:
      return false;
    default:
      return true;  // letters typed into the field are not moves
  }
}

void WindowApp::UpdateGeometry() {
  int dw = 0, dh = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &dw, &dh);
  SDL_GetWindowSize(window_, &ww, &wh);
  if (dw <= 0 || dh <= 0) return;  // minimised: keep the last layout
  input_.SetGeometry(ww, wh, dw, dh, box_);
  if (dw == drawableW_ && dh == drawableH_) return;
  drawableW_ = dw;
  drawableH_ = dh;
  box_ = Letterbox::Fit(dw, dh);
  input_.SetGeometry(ww, wh, dw, dh, box_);
  scene_.SetScreenSize(static_cast<float>(box_.area.w), static_cast<float>(box_.area.h));
}

void WindowApp::Draw() {
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);  // the bars
  SDL_RenderSetViewport(renderer_, &box_.area);
  const SDL_Rect clip{0, 0, box_.area.w, box_.area.h};
  SDL_RenderSetClipRect(renderer_, &clip);
  drawer_->Draw(scene_, box_.area.w, box_.area.h);
  overlay_.Draw(renderer_, drawer_->text(), scene_, box_.area.w, box_.area.h, options_.tweenCount);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (options_.afterDraw) options_.afterDraw(renderer_);
  // SDL measures touches against the viewport standing when they arrive:
  // the whole output, as the input mapper counts them.
  SDL_RenderSetViewport(renderer_, nullptr);
  const Uint64 presentStart = SDL_GetPerformanceCounter();
  SDL_RenderPresent(renderer_);  // may wait for the display: not the frame's own time
  presentTicks_ = SDL_GetPerformanceCounter() - presentStart;
}

int RunWindow(Scene& scene, const WindowOptions& options) {
  WindowApp app(scene, options);
  if (!app.Open()) return 1;
  return app.Run();
}

}  // namespace zaz::sdl
