// The in-game HUD: the arrow pad and the score panel sliding in and out, the
// shield icons, and the short error message that pops over any screen.
#include "commentator/ZazVoiceController.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "ui/UIManager.h"

namespace zaz {

// Zaz stands at one top corner or the other (he picks a side at every
// entry); the score column slides to the other so he never covers it.
void UIManager::Update() {
  if (!ScoreColumn || !ZAZ || !ZAZ->ZazTransform) return;
  const float side = ZAZ->ZazTransform->transform().localPosition.x > 0 ? -1.0f : 1.0f;
  if (side == columnSide_) return;
  const bool first = columnSide_ == 0;
  columnSide_ = side;
  if (first) {
    ScoreColumn->localPosition.x = 200 * side;
    return;
  }
  tween::Kill(*ScoreColumn);
  tween::DOLocalMoveX(*ScoreColumn, 200 * side, 0.3f).SetEase(tween::Ease::InOutQuad);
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

void UIManager::ErrorMessage(const std::string& text, Text* textObj) {
  if (!textObj) return;
  Transform& message = textObj->transform();
  Transform* frame = message.parent();
  if (frame) frame->gameObject().SetActive(true);
  textObj->gameObject().SetActive(true);
  textObj->text = text;
  // A newer message takes over the text: the older one's shrink must not cut
  // it short.
  tween::Kill(message);
  tween::DOScale(message, 1.0f, 0.2f);
  tween::DOScale(message, 0.0f, 0.2f).SetDelay(2.1f).OnComplete(*this, [this, h = ComponentHandle<Text>(textObj)] {
    Text* t = h.Get();
    if (!t) return;
    if (Transform* f = t->transform().parent()) f->gameObject().SetActive(false);
    t->gameObject().SetActive(false);
    if (LoadingMask) {
      LoadingMask->gameObject().SetActive(false);
      panels.Close(LoadingMask);
    }
  });
}

}  // namespace zaz
