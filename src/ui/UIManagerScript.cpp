// The menus' and HUD's script names.
#include "script/Registry.h"
#include "ui/UIManager.h"

namespace zaz {

using namespace script;

void UIManager::RegisterScript(Registry& r) {
  r.Class<UIManager>("UIManager")
      .Operation("ShowScore", &UIManager::ShowScore, Bool{"State"})
      .Operation("ShowArrow", &UIManager::ShowArrow, Bool{"State"})
      .Operation("ReturnToMenu", [](UIManager& ui) { ui.ReturnToMenu(0); })
      .Operation("ReturnToMenu", &UIManager::ReturnToMenu, Float{"time", 0, 60})
      .Field("playingTuto", &UIManager::playingTuto)
      .Field("onMenu", &UIManager::onMenu)
      .Dump("GamerOverTitle", [](const UIManager& ui) { return ui.GamerOverTitle ? ui.GamerOverTitle->text : ""; })
      .Dump("BestScoreText", [](const UIManager& ui) { return ui.BestScoreText ? ui.BestScoreText->text : ""; })
      .Dump("gameOverPanelY",
            [](const UIManager& ui) { return ui.GameOverTransform ? ui.GameOverTransform->localPosition.y : 0; });
}

}  // namespace zaz
