#include "ui/UIManager.h"

#include "commentator/ZazVoiceController.h"
#include "game/GameManager.h"
#include "tween/Tween.h"

namespace zaz {

UIManager* UIManager::instance = nullptr;

void UIManager::Awake() { instance = this; }

void UIManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void UIManager::Start() {
  gameManager = GameManager::instance;
  SetUI();
}

void UIManager::SetUI() {
  // Panels are parked by the canvas height, in canvas units.
  if (auto* canvas = transform().parent() ? transform().parent()->gameObject().GetComponent<Canvas>() : nullptr) {
    ScreenWidth = static_cast<int>(canvas->size().x);
    ScreenHeight = static_cast<int>(canvas->size().y);
  }
  if (GameOverTransform) GameOverTransform->localPosition.y = static_cast<float>(ScreenHeight);
}

void UIManager::ShowArrow(bool State) {
  if (!arrowMenu) return;
  tween::DOLocalMoveY(*arrowMenu, State ? 0.0f : -static_cast<float>(ScreenHeight), 0.5f)
      .SetEase(tween::Ease::InOutQuad);
}

void UIManager::ShowScore(bool State) {
  if (scoreMenu)
    tween::DOLocalMoveY(*scoreMenu, State ? 0.0f : static_cast<float>(ScreenHeight), 0.5f)
        .SetEase(tween::Ease::InOutQuad);
  if (!State) return;
  if (BestScoreText && gameManager) BestScoreText->text = "BEST : " + std::to_string(gameManager->GD.BestScore);
  if (gameManager) gameManager->PlayGame();
}

void UIManager::SetShieldUI(int index, bool Show) {
  if (index < 0 || index >= static_cast<int>(ShieldUIObject.size()) || !ShieldUIObject[static_cast<size_t>(index)])
    return;
  Image& icon = *ShieldUIObject[static_cast<size_t>(index)];
  tween::DOScale(icon.transform(), Show ? 1.0f : 0.0f, 0.2f);
  tween::DOColor(icon, Show ? Color::white() : NoShieldCOlor, 0.2f);
}

void UIManager::ShowMenuFromTop(Transform* Menu) {
  if (!Menu) return;
  Menu->localPosition.y = static_cast<float>(ScreenHeight);
  // The sliding sound runs with the panel.
  ZazVoiceController* zaz = ZazVoiceController::instance;
  if (zaz) zaz->SetZazMoveSound(false);
  tween::DOLocalMoveY(*Menu, 0.0f, 0.5f).SetEase(tween::Ease::OutBack).OnComplete(*this, [] {
    if (ZazVoiceController* z = ZazVoiceController::instance) z->StopZazMoveSound();
  });
}

void UIManager::HideMenuFromTop(Transform* Menu) {
  if (!Menu) return;
  if (ZazVoiceController* zaz = ZazVoiceController::instance) zaz->SetZazMoveSound(false);
  tween::DOLocalMoveY(*Menu, static_cast<float>(ScreenHeight), 0.5f).SetEase(tween::Ease::InBack).OnComplete(*this, [] {
    if (ZazVoiceController* z = ZazVoiceController::instance) z->StopZazMoveSound();
  });
}

void UIManager::ReturnToMenu(float /*time*/) {
  HideMenuFromTop(GameOverTransform);
  if (gameManager) gameManager->ResetGame();
}

}  // namespace zaz
