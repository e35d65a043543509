// The options panel, laid out on the 1080 x 1920 canvas: one container that
// slides, its title, and the settings, pause and credits pages two levels
// below it; and the HUD's pause control. The credits come from
// data/credits.json.
#include "scene/SceneBuilder.h"
#include "ui/UIManager.h"

namespace zaz::scene_build {

namespace {

const Color kViolet{0.75f, 0.55f, 1.0f, 1};
const Color kCyan{0.35f, 0.95f, 1.0f, 1};
const Color kGold{1.0f, 0.87f, 0.3f, 1};

// Every control of the panel clicks before it acts.
Button& Clickable(SceneObject& o, UIManager& ui, std::function<void()> act) {
  auto& button = o.AddComponent<Button>();
  UIManager* u = &ui;
  button.AddListener([u, act = std::move(act)] {
    u->PlayRandomButtonSound();
    act();
  });
  return button;
}

// A wide button with its caption.
Image& WideButton(Builder& b, UIManager& ui, const std::string& name, Transform* page, Vector2 pos, Vector2 size,
                  const std::string& caption, Color tint, std::function<void()> act) {
  Image& plate = b.Picture(name, page, {0.5f, 0.5f}, pos, size, "button", tint);
  Clickable(plate.gameObject(), ui, std::move(act));
  b.Label(name + "Label", &plate.transform(), {0.5f, 0.5f}, {0, 0}, {size.x - 40, size.y - 30}, caption, 58);
  return plate;
}

void BuildSettingsPage(Builder& b, UIManager& ui, Transform* page) {
  UIManager* u = &ui;
  ui.SoundButtonSprite = {b.SpriteOf("icon_sound_on"), b.SpriteOf("icon_sound_off")};
  ui.MusicButtonSprite = {b.SpriteOf("icon_music_on"), b.SpriteOf("icon_music_off")};
  // Both switches start on their "on" picture: the load turns the one that
  // is off, so music that is on is left to the start-up's intro.
  ui.SoundButton = &b.Picture("SoundButton", page, {0.5f, 0.5f}, {-200, 330}, {260, 260}, "icon_sound_on");
  Clickable(ui.SoundButton->gameObject(), ui, [u] { u->ChangeSoundState(true); });
  b.Label("SoundCaption", page, {0.5f, 0.5f}, {-200, 160}, {360, 70}, "SONS", 50);
  ui.MusicButton = &b.Picture("MusicButton", page, {0.5f, 0.5f}, {200, 330}, {260, 260}, "icon_music_on");
  Clickable(ui.MusicButton->gameObject(), ui, [u] { u->ChangeMusicstate(true); });
  b.Label("MusicCaption", page, {0.5f, 0.5f}, {200, 160}, {360, 70}, "MUSIQUE", 50);

  b.Label("ZazCaption", page, {0.5f, 0.5f}, {0, 40}, {800, 70}, "LA VOIX DE ZAZ", 50, kViolet);
  // Both stand unselected until the load picks the saved one.
  ui.ZazOnButton = &WideButton(b, ui, "ZazOnButton", page, {-200, -90}, {360, 150}, "ACTIVÉE", ui.ZazOnColor,
                               [u] { u->SetZAZState(true); });
  ui.ZazOffButton = &WideButton(b, ui, "ZazOffButton", page, {200, -90}, {360, 150}, "COUPÉE", ui.ZazOffColor,
                                [u] { u->SetZAZState(false); });
  for (Image* button : {ui.ZazOnButton, ui.ZazOffButton}) {
    button->transform().localScale = {0.9f, 0.9f, 0.9f};
    button->color = ui.SwitchIdleColor;
    button->color.a = 0.7f;
    button->gameObject().GetComponentInChildren<Text>()->fontSize = 50;  // room for the chosen one's tick
  }

  WideButton(b, ui, "CreditsButton", page, {0, -320}, {560, 150}, "CRÉDITS", kViolet, [u] { u->OpenCredits(); });
  WideButton(b, ui, "OptionsClose", page, {0, -560}, {520, 160}, "RETOUR", {0.55f, 0.45f, 1.0f, 1},
             [u] { u->CloseSettings(); });
}

void BuildPausePage(Builder& b, UIManager& ui, Transform* page) {
  UIManager* u = &ui;
  b.Label("PauseHint", page, {0.5f, 0.5f}, {0, 420}, {800, 80}, "LA SIMULATION ATTEND", 46, kViolet);
  WideButton(b, ui, "ContinueButton", page, {0, 200}, {680, 190}, "CONTINUER", {0.25f, 0.9f, 0.6f, 1},
             [u] { u->OnClickContinueGame(); });
  WideButton(b, ui, "PauseSettingsButton", page, {0, -40}, {600, 170}, "OPTIONS", kViolet,
             [u] { u->OpenSettingsMenu(); });
  WideButton(b, ui, "QuitButton", page, {0, -270}, {600, 170}, "QUITTER", {1.0f, 0.3f, 0.45f, 1},
             [u] { u->QuitFromPause(); });
}

// Makers first, then each library with its licence, one row each.
void BuildCreditsPage(Builder& b, UIManager& ui, Transform* page) {
  const json& credits = b.credits;
  float y = 460;
  auto row = [&](const std::string& name, const std::string& left, const std::string& right, Color leftTint,
                 Color rightTint) {
    Text& l = b.Label(name + "Name", page, {0.5f, 0.5f}, {0, y}, {820, 46}, left, 32, leftTint);
    l.alignment = TextAnchor::MiddleLeft;
    Text& r = b.Label(name + "Licence", page, {0.5f, 0.5f}, {0, y}, {820, 46}, right, 32, rightTint);
    r.alignment = TextAnchor::MiddleRight;
    y -= 48;
  };
  int i = 0;
  for (const json& maker : credits.value("makers", json::array()))
    if (maker.is_object())
      row("CreditsMaker" + std::to_string(i++), Get<std::string>(maker, "role", ""),
          Get<std::string>(maker, "name", ""), kViolet, Color::white());
  y -= 16;
  b.Label("CreditsLibrariesTitle", page, {0.5f, 0.5f}, {0, y}, {820, 50}, "BIBLIOTHÈQUES ET DONNÉES", 36, kCyan);
  y -= 58;
  i = 0;
  for (const json& library : credits.value("libraries", json::array()))
    if (library.is_object())
      row("CreditsLibrary" + std::to_string(i++), Get<std::string>(library, "name", ""),
          Get<std::string>(library, "licence", ""), Color::white(), kGold);
  if (i == 0) b.scene.log.Write("crédits : aucune bibliothèque dans credits.json");
  ui.creditsLink = Get<std::string>(credits, "link", "");
  UIManager* u = &ui;
  WideButton(b, ui, "CreditsLink", page, {-215, -560}, {400, 150}, Get<std::string>(credits, "linkCaption", "SITE"),
             kCyan, [u] { u->OpenURL(u->creditsLink); });
  WideButton(b, ui, "CreditsBack", page, {215, -560}, {400, 150}, "RETOUR", {0.55f, 0.45f, 1.0f, 1},
             [u] { u->CloseCredits(); });
}

}  // namespace

void BuildOptionsPanel(Builder& b, Transform* canvas, UIManager& ui) {
  ui.ButtonSound = {b.SoundOf("button_click1", 0.6f), b.SoundOf("button_click2", 0.6f)};
  SceneObject& options = b.FullScreen("OptionsPanel", canvas);
  b.PanelFrame("OptionsFrame", &options.transform(), {0, 0}, {920, 1400}, kViolet);
  ui.ZazMenuTitle =
      &b.Label("ZazMenuTitle", &options.transform(), {0.5f, 0.5f}, {0, 580}, {800, 130}, "OPTIONS", 90, kViolet);
  SceneObject& pages = b.FullScreen("OptionsPages", &options.transform());
  ui.SettingsMenu = &b.FullScreen("SettingsMenu", &pages.transform()).transform();
  ui.PauseMenu = &b.FullScreen("PauseMenu", &pages.transform()).transform();
  ui.CreditsMenu = &b.FullScreen("CreditsMenu", &pages.transform()).transform();
  BuildSettingsPage(b, ui, ui.SettingsMenu);
  BuildPausePage(b, ui, ui.PauseMenu);
  BuildCreditsPage(b, ui, ui.CreditsMenu);
  // Every page starts closed: the load's commentator switch then only moves
  // its buttons (it speaks only on an open settings page).
  for (Transform* page : {ui.SettingsMenu, ui.PauseMenu, ui.CreditsMenu}) page->gameObject().SetActive(false);
  options.transform().localPosition.y = 1920;

  // The HUD's pause control rides with the score panel.
  if (ui.scoreMenu) {
    Image& pause = b.Picture("PauseButton", ui.scoreMenu, {0, 1}, {90, -200}, {120, 120}, "icon_pause");
    UIManager* u = &ui;
    Clickable(pause.gameObject(), ui, [u] {
      if (u->CanPause()) u->OpenPausesMenu();
    });
  }
}

}  // namespace zaz::scene_build
