// Loading and saving the record, and applying it after a load.
#include "game/GameManager.h"
#include "game/save/GameDataFile.h"
#include "game/save/SaveFolderLock.h"
#include "game/save/SaveWriter.h"
#include "player/Player.h"
#include "skins/SKinManager.h"
#include "ui/UIManager.h"

namespace zaz {

void GameManager::SaveGameData() {
  if (watchingBest) return;  // the watched game's purse and figures are the record's, not the player's
  if (perstitentDataPath.empty()) {
    scene().log.Write("pas de dossier de sauvegarde : rien n'est écrit");
    return;
  }
  if (!ReadySaveFolder() || !unreadableSave.empty()) {
    scene().log.Write("sauvegarde non écrite : " + saveProblem);
    return;
  }
  if (saveWriter) {
    saveWriter->Submit(SaveFilePath(perstitentDataPath), GD);
    return;
  }
  std::string failure;
  if (SaveGameDataFile(SaveFilePath(perstitentDataPath), GD, scene().log, {}, &failure)) {
    saveProblem.clear();
    if (onSaved) onSaved();
    return;
  }
  ReportSaveProblem("la sauvegarde a échoué (" + failure + ")", "la sauvegarde a échoué");
}

void GameManager::FlushSave() {
  if (!saveWriter) return;
  saveWriter->Flush();
  CollectSaveReports();
}

void GameManager::CollectSaveReports() {
  if (!saveWriter) return;
  for (SaveWriter::Report& report : saveWriter->TakeReports()) {
    for (const std::string& line : report.lines) scene().log.Write(line);
    if (report.saved) {
      saveProblem.clear();
      if (onSaved) onSaved();
    } else {
      ReportSaveProblem("la sauvegarde a échoué (" + report.failure + ")", "la sauvegarde a échoué");
    }
  }
}

bool GameManager::ReadySaveFolder() {
  if (!saveLock) {
    saveLock = std::make_shared<SaveFolderLock>(SaveFilePath(perstitentDataPath), scene().log);
    if (!saveLock->held())
      ReportSaveProblem(saveLock->problem(), saveLock->takenElsewhere() ? "une autre copie du jeu est ouverte"
                                                                        : "dossier de sauvegarde inaccessible");
  }
  return saveLock->held();
}

// Said once per run, without the verbose log: the player keeps playing, but
// must know that nothing of it will be there next time. The screen gets the
// short cause, standard error the whole one with its path.
void GameManager::ReportSaveProblem(const std::string& why, const std::string& shortWhy) {
  if (saveProblem.empty()) saveProblem = why;  // the first cause is the one to mend
  if (saveProblemSaid) return;
  saveProblemSaid = true;
  scene().log.Alert("La progression ne sera pas enregistrée : " + why + ".");
  if (UI) UI->ErrorMessage("Progression non enregistrée : " + shortWhy, UI->ErrorText);
}

// An old or edited save may name skins the catalogue no longer has: the
// first skin is worn, and the names stay in the record as they are, so the
// file loses nothing the next time it is written.
void GameManager::WearSavedSkin(const SKinManager& skins) {
  const std::string worn = GD.ActualSkinName.value_or("");
  ActualSkin = skins.GetSKinData(worn);
  if (!ActualSkin && !skins.AllSkins.empty()) {
    ActualSkin = skins.AllSkins.front();
    scene().log.Write("skin porte inconnu du catalogue (\"" + worn.substr(0, 40) + "\") : on porte " +
                      ActualSkin->SkinName);
  }
  int unknown = 0;
  for (const std::string& name : GD.UnlockedSkinName)
    if (!skins.GetSKinData(name)) ++unknown;
  if (unknown > 0)
    scene().log.Write("skins possedes inconnus du catalogue : " + std::to_string(unknown) +
                      " (gardes tels quels dans la sauvegarde)");
}

void GameManager::LoadGameData() {
  if (!perstitentDataPath.empty()) {
    // Only the copy of the game that holds the folder keeps files aside or mends them.
    const LoadAccess access = ReadySaveFolder() ? LoadAccess::Owner : LoadAccess::ReadOnly;
    GD = LoadGameDataFile(SaveFilePath(perstitentDataPath), GD, scene().log, access, &unreadableSave);
    if (!unreadableSave.empty())
      ReportSaveProblem("la sauvegarde existante ne peut pas être lue (" + unreadableSave + ")",
                        "sauvegarde illisible");
  }
  // Apply: the settings buttons are brought in line without a toggle (nothing
  // said, nothing saved), the music starting or staying silent to match.
  if (UIManager* ui = UI ? UI : UIManager::instance) {
    ui->SetZAZState(GD.ZazOn);
    auto showsOn = [](const Image* button, const std::vector<SpritePtr>& sprites) {
      return button && !sprites.empty() && button->sprite == sprites[0];
    };
    if (ui->SoundButton && showsOn(ui->SoundButton, ui->SoundButtonSprite) != GD.soundOn) ui->ChangeSoundState(false);
    if (ui->MusicButton && showsOn(ui->MusicButton, ui->MusicButtonSprite) != GD.musicOn) ui->ChangeMusicstate(false);
  }
  if (MainMoneyText) MainMoneyText->text = "VOUS AVEZ : " + std::to_string(GD.MoneyCount);
  if (SKinManager* skins = SKinManager::instance) {
    WearSavedSkin(*skins);
    if (player && ActualSkin) player->BasicSkin = ActualSkin->SkinSPrite;
    skins->Initialiaze();
  }
}

}  // namespace zaz
