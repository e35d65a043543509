// The menus' and HUD's script names.
#include "game/GameManager.h"
#include "script/Registry.h"
#include "ui/UIManager.h"

namespace zaz {

using namespace script;

namespace {

// Null stands for a missing object, so it cannot be mistaken for one standing at the origin.
Json LocalOf(const Transform* t) { return t ? ToJson(t->localPosition) : Json(nullptr); }

// A panel or any interface object by its name, shown or not.
Status WithObject(UIManager& ui, const std::string& name, void (UIManager::*op)(Transform*)) {
  // The search has to include inactive objects, because a panel that is about to be opened may
  // still be hidden.
  SceneObject* o = ui.scene().FindIncludingInactive(name);
  // The operation is not called for an unknown name: there would be no transform to hand it.
  if (!o) return Refuse("no object named " + name);
  (ui.*op)(&o->transform());
  // Ok says that the object was found and the operation called. The operation returns nothing, so
  // how far an animation has come must be read from the dumps.
  return Ok();
}

// An intro figure: where it is anchored, its scale, and whether it is shown.
Json Figure(const RectTransform* r) {
  // A figure that is not set gives null as a whole. Otherwise the scale is taken from x alone, and
  // "active" also depends on the parents: a figure switched on under a hidden layer reads false.
  if (!r) return nullptr;
  return Json{{"anchored", ToJson(r->anchoredPosition())},
              {"local", ToJson(r->transform().localPosition)},
              {"scale", r->transform().localScale.x},
              {"active", r->gameObject().activeInHierarchy()}};
}

}  // namespace

void UIManager::RegisterScript(Registry& r) {
  // ReturnToMenu is bound twice; without a number it returns with a time of 0. The four panel
  // operations go through WithObject, since a script has a name to give and the methods want a
  // Transform. The dumps take the UIManager as const and guard each pointer they follow, so they
  // can be read in a scene where some of the interface is not set.
  r.Class<UIManager>("UIManager")
      .Operation("ShowScore", &UIManager::ShowScore, Bool{"State"})
      .Operation("ShowArrow", &UIManager::ShowArrow, Bool{"State"})
      .Operation("SetShieldUI", &UIManager::SetShieldUI, Int{"index", 0, 2}, Bool{"Show"})
      .Operation("ReturnToMenu", [](UIManager& ui) { ui.ReturnToMenu(0); })
      .Operation("ReturnToMenu", &UIManager::ReturnToMenu, Float{"time", 0, 60})
      .Operation("OnClickPlay", &UIManager::OnClickPlay)
      .Operation("SetUI", &UIManager::SetUI)
      .Operation("DoPlaySequence", &UIManager::DoPlaySequence)
      .Operation(
          "ShowMenuFromTop",
          [](UIManager& ui, const std::string& name) { return WithObject(ui, name, &UIManager::ShowMenuFromTop); },
          AnyWord{"Menu"})
      .Operation(
          "HideMenuFromTop",
          [](UIManager& ui, const std::string& name) { return WithObject(ui, name, &UIManager::HideMenuFromTop); },
          AnyWord{"Menu"})
      .Operation(
          "MenuAnimation_Open",
          [](UIManager& ui, const std::string& name) { return WithObject(ui, name, &UIManager::MenuAnimation_Open); },
          AnyWord{"obj"})
      .Operation(
          "MenuAnimation_Close",
          [](UIManager& ui, const std::string& name) { return WithObject(ui, name, &UIManager::MenuAnimation_Close); },
          AnyWord{"obj"})
      // One word of text (underscores read as spaces), shown in the usual error text.
      .Operation(
          "ErrorMessage",
          [](UIManager& ui, const std::string& text) {
            // The argument is const, so the underscores are replaced in a copy: "no_network" is
            // shown as "no network". An underscore itself can therefore not be shown this way.
            std::string shown = text;
            for (char& c : shown)
              if (c == '_') c = ' ';
            // The target is the same ErrorText that the dump of that name reads, so a script can
            // check the message it has just raised.
            ui.ErrorMessage(shown, ui.ErrorText);
          },
          AnyWord{"text"})
      .Operation("IntroAnimation", &UIManager::StartIntroAnimation)
      .Operation("IntroAnimation2", &UIManager::StartIntroAnimation2)
      .Operation("IntroAnimation3", &UIManager::StartIntroAnimation3)
      .Operation("RetryLaser", &UIManager::StartRetryLaser)
      .Operation("QuitTutorial", &UIManager::QuitTutorial)
      .Operation("SkipTutorial", &UIManager::SkipTutorial)
      .Operation("ClickSkip",
                 [](UIManager& ui) {
                   // A script may press the control only when a player could see it. The parents
                   // count too, so a button that is on inside a hidden layer is refused.
                   if (!ui.SkipButton || !ui.SkipButton->gameObject().activeInHierarchy())
                     return Refuse("the skip control is not shown");
                   // This goes through the button's own click, whereas the SkipTutorial operation
                   // calls the method directly and needs no visible button.
                   ui.SkipButton->Click();
                   return Ok();
                 })
      .Dump("tutoPhase", &UIManager::tutoPhase)
      .Dump("TutoCounterText",
            [](const UIManager& ui) {
              // Without a counter text the dump still has all its keys: an empty text, not shown,
              // scale 1.
              const Text* t = ui.TutoCounterText;
              // The scale is the parent's, not the text's own. A text without a parent reports 1,
              // the neutral scale.
              return Json{{"text", t ? t->text : ""},
                          {"shown", t && t->gameObject().activeInHierarchy()},
                          {"scale", t && t->transform().parent() ? t->transform().parent()->localScale.x : 1.0f}};
            })
      .Dump("IntroZaz", [](const UIManager& ui) { return Figure(ui.IntroZaz); })
      .Dump("IntroZaz2", [](const UIManager& ui) { return Figure(ui.IntroZaz2); })
      .Dump("IntroMask",
            [](const UIManager& ui) {
              // Read both values together: a hidden mask keeps reporting its alpha, so an alpha
              // above 0 alone does not mean that it covers the screen. A missing mask gives false
              // and 0.
              const Image* m = ui.IntroMask;
              return Json{{"active", m && m->gameObject().activeInHierarchy()}, {"alpha", m ? m->color.a : 0.0f}};
            })
      .Dump("introLayerShown",
            [](const UIManager& ui) {
              // The layer is found as the parent of the first figure. If that figure is missing or
              // has no parent, the answer is false.
              const Transform* layer = ui.IntroZaz ? ui.IntroZaz->transform().parent() : nullptr;
              return layer && layer->gameObject().activeInHierarchy();
            })
      .Dump("SkipButton",
            [](const UIManager& ui) {
              // The two values are independent: the text is reported even while the button is
              // hidden.
              return Json{{"shown", ui.SkipButton && ui.SkipButton->gameObject().activeInHierarchy()},
                          {"text", ui.SkipText ? ui.SkipText->text : ""}};
            })
      .Field("onMenu", &UIManager::onMenu)
      .Field("pausedWhileVL", &UIManager::pausedWhileVL)
      .Field("playingTuto", &UIManager::playingTuto)
      .Field("justClicked", &UIManager::justClicked)
      .Dump("arriving", [](const UIManager& ui) { return ui.arriving(); })
      .Dump("ScreenWidth", &UIManager::ScreenWidth)
      .Dump("ScreenHeight", &UIManager::ScreenHeight)
      .Dump("ZazBasePos", &UIManager::ZazBasePos)
      .Dump("ZazMenuPos", &UIManager::ZazMenuPos)
      .Dump("MainMenuActive",
            [](const UIManager& ui) { return ui.MainMenu && ui.MainMenu->gameObject().activeInHierarchy(); })
      .Dump("Menu_ZAZ",
            [](const UIManager& ui) { return ui.Menu_ZAZ ? LocalOf(&ui.Menu_ZAZ->transform()) : Json(nullptr); })
      .Dump("Menu_ZAZRotation",
            [](const UIManager& ui) {
              // These are the local Euler angles as stored, on all three axes; null means that
              // there is no figure.
              return ui.Menu_ZAZ ? ToJson(ui.Menu_ZAZ->transform().localEulerAngles) : Json(nullptr);
            })
      .Dump("Menu_MovingObj",
            [](const UIManager& ui) {
              return ui.Menu_MovingObj ? LocalOf(&ui.Menu_MovingObj->transform()) : Json(nullptr);
            })
      .Dump("Menu_MovingObjAnchored",
            [](const UIManager& ui) {
              // The same object as in the dump before it, read through anchoredPosition() instead
              // of localPosition. The two can differ, so compare like with like.
              return ui.Menu_MovingObj ? ToJson(ui.Menu_MovingObj->anchoredPosition()) : Json(nullptr);
            })
      .Dump("TapToPlaySequence", [](const UIManager& ui) { return ui.TapToPlaySequence.IsActive(); })
      .Dump("GameOverTransform", [](const UIManager& ui) { return LocalOf(ui.GameOverTransform); })
      .Dump("leaderboardMenu",
            [](const UIManager& ui) { return LocalOf(ui.gameManager ? ui.gameManager->leaderboardMenu : nullptr); })
      .Dump("OptionsContainer", [](const UIManager& ui) { return LocalOf(ui.OptionsContainer()); })
      .Dump("arrowMenu", [](const UIManager& ui) { return LocalOf(ui.arrowMenu); })
      .Dump("scoreMenu", [](const UIManager& ui) { return LocalOf(ui.scoreMenu); })
      .Dump("MaskScale",
            [](const UIManager& ui) { return ui.MaskTransform ? ToJson(ui.MaskTransform->localScale) : Json(nullptr); })
      .Dump("GamerOverTitle", [](const UIManager& ui) { return ui.GamerOverTitle ? ui.GamerOverTitle->text : ""; })
      .Dump("BestScoreText", [](const UIManager& ui) { return ui.BestScoreText ? ui.BestScoreText->text : ""; })
      .Dump("gameOverPanelY",
            [](const UIManager& ui) { return ui.GameOverTransform ? ui.GameOverTransform->localPosition.y : 0; })
      .Dump("RespawnAdButtonActive",
            [](const UIManager& ui) { return ui.RespawnAdButton && ui.RespawnAdButton->gameObject().activeSelf(); })
      .Dump("ErrorText",
            [](const UIManager& ui) {
              // The text and its parent frame are reported separately because either can be hidden
              // on its own.
              const Text* t = ui.ErrorText;
              const Transform* frame = t ? t->transform().parent() : nullptr;
              // "active" takes the parents into account and "frameActive" is the frame's own flag.
              // With the frame switched on under a hidden panel, frameActive is true while active
              // is false. A missing text gives a scale of 0.
              return Json{{"text", t ? t->text : ""},
                          {"active", t && t->gameObject().activeInHierarchy()},
                          {"frameActive", frame && frame->gameObject().activeSelf()},
                          {"scale", t ? t->transform().localScale.x : 0.0f}};
            })
      .Dump("LoadingMaskActive",
            [](const UIManager& ui) { return ui.LoadingMask && ui.LoadingMask->gameObject().activeSelf(); });
}

}  // namespace zaz
