// Score, the coins of the game and the purse.
#include "commentator/ZazVoiceController.h"
#include "engine/Saturating.h"
#include "game/GameManager.h"
#include "ui/UIManager.h"

namespace zaz {

// BrokenRecord latches, so NewBestScore runs once while it stays set. With a best of 10, reaching
// 11 sets it and NewBestScore returns early; passing 20 later triggers no celebration.
// GD.BestScore is only read here, never raised.
void GameManager::UpdateScore(int count) {
  Score = SaturatingAdd(Score, count);
  if (ScoreText) ScoreText->text = std::to_string(Score);
  if (GD.BestScore < Score && !BrokenRecord) {
    BrokenRecord = true;
    NewBestScore();
  }
  if (BrokenRecord && UI && UI->BestScoreText) UI->BestScoreText->text = "RECORD : " + std::to_string(Score);
}

void GameManager::NewBestScore() {
  if (Score < 20) return;  // a record passed below 20 points is marked but not celebrated
  if (ZAZ) ZAZ->PlaySound(ZAZ->recordSound);
  // The glitch sound and the restart of GameSource depend on the music setting; the record sound
  // and the spoken clip do not.
  if (GD.musicOn && ZAZ) {
    if (ZAZ->soundSource) ZAZ->soundSource->PlayOneShot(ZAZ->GlitchSound);
    if (ZAZ->GameSource) {
      ZAZ->GameSource->Stop();
      ZAZ->GameSource->Play();
    }
  }
  if (NewBestScoreParticle) NewBestScoreParticle->Play();
  if (newRecordText) newRecordText->gameObject().SetActive(true);
  if (ZAZ && ZAZ->ZazFace) ZAZ->ZazFace->gameObject().SetActive(false);
  if (ZAZ) ZAZ->Speak(&ZAZ->RecordClip, &ZAZ->HappyExpression, "BestScore");
}

void GameManager::UpdateGameMoney(int money) {
  gameMoney = SaturatingAdd(gameMoney, money);
  if (InGameMoneyText) InGameMoneyText->text = std::to_string(gameMoney);
}

// Unlike UpdateGameMoney, this changes the saved record and writes it at once. If the write fails,
// the new total still stands in memory.
void GameManager::UpdateSavedMoney(int money) {
  GD.MoneyCount = SaturatingAdd(GD.MoneyCount, money);
  if (MainMoneyText) MainMoneyText->text = "VOUS AVEZ : " + std::to_string(GD.MoneyCount);
  SaveGameData();
}

}  // namespace zaz
