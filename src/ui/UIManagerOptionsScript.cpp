// The options panel's script names: its operations, the controls' helpers and
// the panel's state in the dump. Its buttons are pressed by name (`press
// SoundButton`, `press ContinueButton`, ...).
#include "engine/Scene.h"
#include "script/Registry.h"
#include "ui/UIManager.h"

namespace zaz {

using namespace script;

namespace {

// A missing button gives null, which a script can tell from a button whose scale or alpha is 0.
// These are the two values SetZazButtonLook drives: the chosen button settles at scale 1 and alpha
// 1, the other at 0.9 and 0.7, and a dump taken during the half-second tween can read values in
// between.
Json ButtonLook(const Image* button) {
  if (!button) return nullptr;
  return Json{{"scale", button->transform().localScale.x}, {"alpha", button->color.a}};
}

// Which of its two sprites a switch shows: "on", "off", or "" for neither.
std::string SwitchShows(const Image* button, const std::vector<SpritePtr>& sprites) {
  // Both indexes below need two sprites. ChangeSoundState and ChangeMusicstate hold to the same
  // limit and leave the picture alone with fewer.
  if (!button || sprites.size() < 2) return "";
  // The sprite pointers are compared, so this reports the picture on screen and not the saved
  // choice in GD. Index 0 is the one shown while the switch is on.
  if (button->sprite == sprites[0]) return "on";
  if (button->sprite == sprites[1]) return "off";
  return "";
}

// Normally one name comes back, and an empty string when no page is open. Two pages left open show
// as "SettingsMenu,CreditsMenu", so a script can catch an overlap.
std::string ActivePage(const UIManager& ui) {
  std::string page;
  // The page's own flag is read, so a page counts as open even while something above it is hidden.
  for (const auto& [t, name] : {std::pair{ui.SettingsMenu, "SettingsMenu"}, std::pair{ui.PauseMenu, "PauseMenu"},
                                std::pair{ui.CreditsMenu, "CreditsMenu"}})
    if (t && t->gameObject().activeSelf()) page += page.empty() ? name : std::string(",") + name;
  return page;
}

}  // namespace

void UIManager::RegisterOptionsScript(Registry& r) {
  // OpenURL is bound twice: with a word it opens that link, without one the creditsLink, and both
  // pass the web link check in UIManager::OpenURL. ChangeSoundState with false redraws the switch
  // without flipping or saving it; ChangeMusicstate with false also starts or stops the music to
  // match.
  r.Class<UIManager>("UIManager")
      .Operation("ChangeSoundState", &UIManager::ChangeSoundState, Bool{"change"})
      .Operation("ChangeMusicstate", &UIManager::ChangeMusicstate, Bool{"change"})
      .Operation("SetZAZState", &UIManager::SetZAZState, Bool{"state"})
      .Operation("OpenSettingsMenu", &UIManager::OpenSettingsMenu)
      .Operation("OpenCredits", &UIManager::OpenCredits)
      .Operation("CloseCredits", &UIManager::CloseCredits)
      .Operation("OpenPausesMenu", &UIManager::OpenPausesMenu)
      .Operation("OnClickContinueGame", &UIManager::OnClickContinueGame)
      .Operation("QuitToMenu", &UIManager::QuitToMenu)
      .Operation("QuitFromPause", &UIManager::QuitFromPause)
      .Operation(
          "OpenURL", [](UIManager& ui, const std::string& url) { ui.OpenURL(url); }, AnyWord{"url"})
      .Operation("OpenURL", [](UIManager& ui) { ui.OpenURL(ui.creditsLink); })
      .Operation("PlayRandomButtonSound", &UIManager::PlayRandomButtonSound)
      .Operation("OpenOptionsFromMenu", &UIManager::OpenOptionsFromMenu)
      .Operation("CloseSettings", &UIManager::CloseSettings)
      .Operation("OnBackKey", &UIManager::OnBackKey)
      .Operation("OnPauseKey", &UIManager::OnPauseKey)
      .Operation("OnFocusLost", &UIManager::OnFocusLost)
      .Operation("EndGameForExit", &UIManager::EndGameForExit)
      .Dump("OptionsPage", [](const UIManager& ui) { return ActivePage(ui); })
      .Dump("ZazMenuTitle", [](const UIManager& ui) { return ui.ZazMenuTitle ? ui.ZazMenuTitle->text : ""; })
      .Dump("gamePaused", [](const UIManager& ui) { return ui.gamePaused(); })
      .Dump("timeScale", [](const UIManager& ui) { return ui.scene().time.timeScale; })
      .Dump("SoundButton", [](const UIManager& ui) { return SwitchShows(ui.SoundButton, ui.SoundButtonSprite); })
      .Dump("MusicButton", [](const UIManager& ui) { return SwitchShows(ui.MusicButton, ui.MusicButtonSprite); })
      .Dump("ZazOnButton", [](const UIManager& ui) { return ButtonLook(ui.ZazOnButton); })
      .Dump("ZazOffButton", [](const UIManager& ui) { return ButtonLook(ui.ZazOffButton); })
      .Dump("creditsLink", &UIManager::creditsLink);
}

}  // namespace zaz
