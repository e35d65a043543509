#pragma once
// Menus and HUD. This holds the flags the other controllers coordinate on and
// the HUD operations the game already calls (arrow and score panels, shield
// icons, panels that slide from the top).

#include <vector>

#include "commentator/Sound.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace zaz {

namespace script {
class Registry;
}

class GameManager;

class UIManager : public Component {
 public:
  /// Its names for the headless scripts (UIManagerScript.cpp).
  static void RegisterScript(script::Registry& registry);
  static UIManager* instance;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  GameManager* gameManager = nullptr;

  std::vector<Image*> ShieldUIObject;  ///< scene: the three shield icons
  Color NoShieldCOlor{1, 1, 1, 0.15f};
  Text* BestScoreText = nullptr;
  Text* GamerOverTitle = nullptr;
  Transform* GameOverTransform = nullptr;
  Transform* arrowMenu = nullptr;
  Transform* scoreMenu = nullptr;
  Transform* MainMenu = nullptr;

  // The intro's figures (the tutorial lays them out) and Zaz's lines for the
  // options' switch.
  RectTransform* IntroZaz2 = nullptr;
  Image* IntroZazFace = nullptr;
  Image* Intro2ZazFace = nullptr;
  Sound ZazOnSound;
  Sound ZazOffSOund;

  bool onMenu = false;
  bool playingTuto = false;
  bool justClicked = false;

  int ScreenWidth = 1080;
  int ScreenHeight = 1920;

  void SetUI();
  void ShowArrow(bool State);
  void ShowScore(bool State);
  void SetShieldUI(int index, bool Show);
  void ShowMenuFromTop(Transform* Menu);
  void HideMenuFromTop(Transform* Menu);
  /// Back from the game-over panel to a new game (until the menu lands, the
  /// window build offers this as "R").
  void ReturnToMenu(float time);
};

}  // namespace zaz
