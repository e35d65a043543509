// Loading and saving the record, and applying it after a load.
#include "game/GameManager.h"
#include "game/save/GameDataFile.h"
#include "player/Player.h"
#include "skins/SKinManager.h"

namespace zaz {

void GameManager::SaveGameData() {
  if (perstitentDataPath.empty()) {
    scene().log.Write("pas de dossier de sauvegarde : rien n'est ecrit");
    return;
  }
  SaveGameDataFile(SaveFilePath(perstitentDataPath), GD, scene().log);
}

void GameManager::LoadGameData() {
  if (!perstitentDataPath.empty()) GD = LoadGameDataFile(SaveFilePath(perstitentDataPath), GD, scene().log);
  // Apply: the settings buttons follow with the options page; the purse text
  // and the worn skin are applied here.
  if (MainMoneyText) MainMoneyText->text = "VOUS AVEZ : " + std::to_string(GD.MoneyCount);
  if (SKinManager* skins = SKinManager::instance) {
    ActualSkin = skins->GetSKinData(GD.ActualSkinName.value_or(""));
    if (player && ActualSkin.sprite) player->BasicSkin = ActualSkin.sprite;
    skins->Initialiaze();
  }
}

}  // namespace zaz
