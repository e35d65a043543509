// The way into the very first game on a device. The full intro and tutorial
// come later; for now the intro music fades out and the first game starts,
// counted as played so the next play request goes straight in.
#include "game/GameManager.h"
#include "ui/UIManager.h"

namespace zaz {

Routine UIManager::IntroAnimation() {
  co_await Wait(0.5);  // the intro music's fade
  ShowArrow(true);
  ShowScore(true);
  if (IntroZaz && IntroZaz->transform().parent()) IntroZaz->transform().parent()->gameObject().SetActive(false);
  if (gameManager) {
    gameManager->GD.AlreadyPlayed = true;
    gameManager->SaveGameData();
  }
}

}  // namespace zaz
