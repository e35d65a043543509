// The interface pass drawn offscreen: rectangles with y up, stacking, the
// button's looks, text and input fields.
#include <gtest/gtest.h>

#include "FrontendFixtures.h"
#include "platform/sdl/TextCache.h"

using namespace zaz;
using namespace fixtures;

namespace {
// A quarter of the layout: the canvas scale is exactly 0.25.
constexpr int kW = 270, kH = 480;

class UiPass : public ::testing::Test {
 protected:
  UiPass() {
    AddCamera(scene);
    canvas = &scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  /// A plain rectangle of `size` canvas units with its bottom-left corner at
  /// `corner` from the screen's bottom-left.
  SceneObject& AddRect(const std::string& name, Vector2 corner, Vector2 size, Color color,
                       Transform* parent = nullptr) {
    SceneObject& o = scene.CreateObject(name, parent ? parent : &canvas->transform());
    auto& r = o.AddComponent<RectTransform>();
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0, 0};
    r.sizeDelta = size;
    r.SetAnchoredPosition(corner);
    o.AddComponent<Image>().color = color;
    return o;
  }
  sdl::Pixels Render() { return screen.Render(scene); }
  // Canvas units to picture pixels, y from the top.
  static int Px(float canvasX) { return static_cast<int>(canvasX * 0.25f); }
  static int Py(float canvasY) { return kH - 1 - static_cast<int>(canvasY * 0.25f); }

  Scene scene;
  SceneObject* canvas = nullptr;
  Offscreen screen{kW, kH};
};
}  // namespace

TEST_F(UiPass, RectanglesSitWhereTheirScreenRectSaysWithYUp) {
  scene.SetScreenSize(kW, kH);
  AddRect("BottomLeft", {0, 0}, {200, 100}, kLight);
  AddRect("High", {400, 1600}, {200, 200}, kDark);
  const sdl::Pixels px = Render();
  EXPECT_TRUE(PixelIs(px, Px(100), Py(50), Argb(kLight)));
  EXPECT_TRUE(PixelIs(px, Px(100), Py(150), Argb(kBackground)));
  EXPECT_TRUE(PixelIs(px, Px(500), Py(1700), Argb(kDark)));
  EXPECT_TRUE(PixelIs(px, Px(500), Py(300), Argb(kBackground)));
}

TEST_F(UiPass, LaterSiblingsAndChildrenDrawOnTopAndInactiveBranchesAreSkipped) {
  scene.SetScreenSize(kW, kH);
  SceneObject& under = AddRect("Under", {0, 0}, {400, 400}, kLight);
  AddRect("Child", {0, 0}, {100, 100}, {0, 1, 0, 1}, &under.transform());  // over its parent
  AddRect("Over", {200, 0}, {400, 400}, kDark);                            // over both
  SceneObject& off = AddRect("Off", {0, 0}, {1080, 1920}, {1, 0, 0, 1});
  off.SetActive(false);
  const sdl::Pixels px = Render();
  EXPECT_TRUE(PixelIs(px, Px(50), Py(50), Argb({0, 1, 0, 1})));
  EXPECT_TRUE(PixelIs(px, Px(150), Py(300), Argb(kLight)));
  EXPECT_TRUE(PixelIs(px, Px(300), Py(300), Argb(kDark)));
}

TEST_F(UiPass, AButtonDarkensBrieflyWhenPressedAndDimsWhenNotInteractable) {
  scene.SetScreenSize(kW, kH);
  SceneObject& o = AddRect("Button", {0, 0}, {400, 400}, Color::white());
  auto& button = o.AddComponent<Button>();
  scene.Advance(1);
  const double now = scene.time.unscaledTime;
  struct Case {
    double pressedAgo;
    bool interactable;
    int minGrey, maxGrey;  // expected grey level of the face
  };
  const Case cases[] = {
      {100, true, 250, 255},   // idle
      {0.05, true, 160, 200},  // just pressed
      {0.2, true, 250, 255},   // the pressed look is over
      {100, false, 80, 120},   // dimmed: darker and half transparent over black
  };
  for (const Case& c : cases) {
    button.lastPressedAt = now - c.pressedAgo;
    button.interactable = c.interactable;
    const sdl::Pixels px = Render();
    const int grey = static_cast<int>(px.At(Px(200), Py(200)) & 0xFF);
    EXPECT_GE(grey, c.minGrey) << "pressed " << c.pressedAgo << " s ago, interactable " << c.interactable;
    EXPECT_LE(grey, c.maxGrey) << "pressed " << c.pressedAgo << " s ago, interactable " << c.interactable;
  }
}

TEST_F(UiPass, FrenchTextIsDrawnInsideItsRectInItsColour) {
  if (screen.drawer().fontPath().empty()) GTEST_SKIP() << "no font installed";
  scene.SetScreenSize(kW, kH);
  SceneObject& o = scene.CreateObject("Label", &canvas->transform());
  auto& r = o.AddComponent<RectTransform>();
  r.sizeDelta = {800, 200};  // centred
  auto& text = o.AddComponent<Text>();
  text.text = "Acheter : 50 — été";
  text.fontSize = 80;
  text.color = {1, 0, 0, 1};
  const sdl::Pixels px = Render();
  int inside = 0, outside = 0, brightest = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = px.At(x, y);
      if ((p & 0x00FFFFFF) == 0) continue;
      EXPECT_EQ(p & 0x0000FFFF, 0u) << "text pixels are shades of its red";
      const bool in = x >= Px(140) && x <= Px(940) && y >= Py(1060) && y <= Py(860);
      (in ? inside : outside) += 1;
      brightest = std::max(brightest, static_cast<int>((p >> 16) & 0xFF));
    }
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(brightest, 240);
}

TEST_F(UiPass, AFocusedInputFieldShowsACaretAndAnEmptyOneItsPlaceholder) {
  if (screen.drawer().fontPath().empty()) GTEST_SKIP() << "no font installed";
  scene.SetScreenSize(kW, kH);
  SceneObject& o = AddRect("Field", {100, 100}, {800, 200}, {0, 0, 0, 0});
  auto& field = o.AddComponent<InputField>();
  field.placeholder = "Ton pseudo";
  auto lit = [&] {
    int n = 0;
    for (uint32_t p : Render().argb) n += (p & 0x00FFFFFF) != 0;
    return n;
  };
  const int placeholder = lit();
  EXPECT_GT(placeholder, 50);
  field.focused = true;  // the caret shows in the first half of each blink
  EXPECT_GT(lit(), placeholder);
  field.focused = false;
  field.text = "Zaz";
  EXPECT_GT(lit(), 0);
  EXPECT_NE(lit(), placeholder);
}

TEST(TextCache, KeepsTheMostRecentStringsUpToItsCap) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    sdl::TextCache cache(renderer, sdl::FindFontFile(), 2);
    if (!cache.hasFont()) GTEST_SKIP() << "no font installed";
    const sdl::TextTexture* a = cache.Get("un", 20, 0, sdl::TextAlign::Left, nullptr);
    ASSERT_NE(a, nullptr);
    SDL_Texture* aTexture = a->texture;
    cache.Get("deux", 20, 0, sdl::TextAlign::Left, nullptr);
    EXPECT_EQ(cache.Get("un", 20, 0, sdl::TextAlign::Left, nullptr)->texture, aTexture);  // a hit, now the newest
    cache.Get("trois", 20, 0, sdl::TextAlign::Left, nullptr);                             // "deux" goes
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.Get("un", 20, 0, sdl::TextAlign::Left, nullptr)->texture, aTexture);
    EXPECT_NE(cache.Get("un", 30, 0, sdl::TextAlign::Left, nullptr)->texture, aTexture);  // size is part of the key
    EXPECT_EQ(cache.Get("", 20, 0, sdl::TextAlign::Left, nullptr), nullptr);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

TEST(TextCache, AMissingFontDrawsNoTextAndSaysSo) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    sdl::TextCache cache(renderer, "/nonexistent/font.ttf");
    Log log;
    EXPECT_EQ(cache.Get("Bonjour", 20, 0, sdl::TextAlign::Left, &log), nullptr);
    EXPECT_TRUE(log.Contains("cannot open font"));
    EXPECT_FALSE(cache.hasFont());
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// A picture is painted when it first shows: one parked wholly off screen (a
// panel waiting to slide in) is never asked for, one straddling the edge is.
// From a painter, each picture is painted once and drawn as from a lookup.
TEST_F(UiPass, PicturesArePaintedOnceWhenTheyFirstShow) {
  scene.SetScreenSize(kW, kH);
  const sdl::ImageLookup art = TestArt();
  auto pictured = [&](const std::string& name, const std::string& sprite, Vector2 corner) -> RectTransform& {
    SceneObject& o = AddRect(name, corner, {400, 400}, Color::white());
    o.GetComponent<Image>()->sprite = SpriteOf(sprite, 1);
    return *o.GetComponent<RectTransform>();
  };
  pictured("Shown", "solid", {100, 100});
  RectTransform& edge = pictured("Edge", "halves", {-200, 1700});  // half in, at the top left
  pictured("ParkedRight", "topbottom", {1080, 100});               // starts where the screen ends
  pictured("ParkedBelow", "topbottom", {100, -400});               // ends where the screen starts
  pictured("ParkedAbove", "topbottom", {100, 1920});
  std::map<std::string, int> asked, painted;
  Offscreen looked(kW, kH, [&](std::string_view name) {
    ++asked[std::string(name)];
    return art(name);
  });
  const sdl::Pixels fromLookup = looked.Render(scene);
  EXPECT_EQ(asked, (std::map<std::string, int>{{"halves", 1}, {"solid", 1}}));

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    sdl::SceneRenderer drawer(renderer, {}, sdl::FindFontFile(), sdl::SceneRenderer::Compositing::Automatic,
                              [&](std::string_view name) {
                                ++painted[std::string(name)];
                                const content::Image* image = art(name);
                                return image ? *image : content::Image{};
                              });
    edge.SetAnchoredPosition({1080, 1700});  // parked too
    drawer.Draw(scene, kW, kH);
    EXPECT_EQ(painted, (std::map<std::string, int>{{"solid", 1}}));
    edge.SetAnchoredPosition({-200, 1700});
    for (int frame = 0; frame < 3; ++frame) drawer.Draw(scene, kW, kH);
    SDL_RenderFlush(renderer);
    EXPECT_EQ(painted, (std::map<std::string, int>{{"halves", 1}, {"solid", 1}}));
    EXPECT_EQ(sdl::ReadPixels(renderer).argb, fromLookup.argb);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// Text in a rect off screen is not even rendered while it stays off screen,
// but text spilling out of such a rect onto the screen (a large line in a
// thin rect, a wrapped paragraph centred on a rect just below) is drawn.
TEST_F(UiPass, TextOffScreenIsNotRenderedUnlessItSpillsOntoTheScreen) {
  if (screen.drawer().fontPath().empty()) GTEST_SKIP() << "no font installed";
  scene.SetScreenSize(kW, kH);
  auto label = [&](const std::string& name, const std::string& words, int size, Vector2 corner, Vector2 box) {
    SceneObject& o = scene.CreateObject(name, &canvas->transform());
    auto& r = o.AddComponent<RectTransform>();
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0, 0};
    r.sizeDelta = box;
    r.SetAnchoredPosition(corner);
    auto& text = o.AddComponent<Text>();
    text.text = words;
    text.fontSize = size;
    text.color = {1, 0, 0, 1};
    return &o;
  };
  label("Parked", "CLASSEMENT", 45, {100, -700}, {400, 65});
  label("ParkedRight", "BOUTIQUE", 48, {1100, 900}, {350, 65});
  SceneObject* big = label("Big", "0", 300, {100, -60}, {400, 40});  // its glyph rises past the top of the rect
  const sdl::Pixels px = Render();
  EXPECT_EQ(screen.drawer().text().size(), 1u) << "only the spilling line is rendered";
  int lit = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) lit += (px.At(x, y) & 0x00FF0000) != 0;
  EXPECT_GT(lit, 20) << "the large line shows above the bottom edge";

  big->SetActive(false);
  label("Paragraph", "Un texte assez long pour tenir sur plusieurs lignes dans ce cadre etroit", 40, {300, -70},
        {200, 60});
  const sdl::Pixels wrapped = Render();
  lit = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) lit += (wrapped.At(x, y) & 0x00FF0000) != 0;
  EXPECT_GT(lit, 20) << "the paragraph's upper lines show above the bottom edge";
}
