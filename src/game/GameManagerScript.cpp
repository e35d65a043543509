// The game controller's script names: the moves, the score and coins, the
// saved record and the end of a game.
#include "game/GameManager.h"
#include "game/save/GameDataJson.h"
#include "script/Registry.h"

namespace zaz {

using namespace script;

namespace {

// A missing label and an empty one both dump as an empty string.
std::string TextOf(const Text* t) { return t ? t->text : ""; }

// Tests the upper end only, so a negative index passes here. The list's size is read at each
// check: with the default single price, 0 is accepted and 1 refused, and with an empty list even 0
// is refused.
Status PriceIndexFits(const GameManager& gm, int index) {
  if (index < static_cast<int>(gm.RespawnMoneyList.size())) return Ok();
  return Refuse("actualRespawnMoenyIndex must be below the " + std::to_string(gm.RespawnMoneyList.size()) +
                " prices of RespawnMoneyList, not " + std::to_string(index));
}

// The saved record's own fields, settable for test set-up (the whole record is dumped as "GD").
template <class V>
auto Saved(V GameData::*field) {
  // The explicit V& matters: without it the lambda would return a copy, and a script's write would
  // be lost instead of reaching the live record. Writing through it does not save anything; that
  // takes a SaveGameData call.
  return [field](GameManager& gm) -> V& { return gm.GD.*field; };
}

}  // namespace

// The quoted names are what scripts use, independent of the C++ members: renaming a member leaves
// scripts working, while changing a string breaks them. Operations point at the very methods the
// game runs, so a script's call has the same side effects as play, saving included.
void GameManager::RegisterScript(Registry& r) {
  // Shared by both money operations, and without the 0 that the fields below carry. Negative
  // amounts are ordinary here: ResetGame empties the game's coins by passing -gameMoney.
  const Int amount{"amount"};
  // Scene objects and the worn skin may be absent, so the dump lambdas test each pointer before
  // reading it; no skin gives a JSON null. RespawnMoneyAffordable reads the label's colour instead
  // of comparing coins with the price. GameOver picks between its two panels by that same label's
  // colour, so the dump follows what the player is shown.
  r.Class<GameManager>("GameManager")
      .Operation("PlayGame", &GameManager::PlayGame)
      .Operation("MoveCharacter", &GameManager::MoveCharacter, Word{"direction", {"Up", "Bottom", "Left", "Right"}})
      .Operation("ResetCam", &GameManager::ResetCam)
      .Operation("GameOver", &GameManager::GameOver, Bool{"quit"})
      .Operation("ResetGame", &GameManager::ResetGame)
      .Operation("OnClickMoneyToRespawn", &GameManager::OnClickMoneyToRespawn)
      .Operation("RespawnPlayer", &GameManager::RespawnPlayer)
      .Operation("UpdateScore", &GameManager::UpdateScore, Int{"count"})
      .Operation("UpdateGameMoney", &GameManager::UpdateGameMoney, amount)
      .Operation("UpdateSavedMoney", &GameManager::UpdateSavedMoney, amount)
      .Operation("SaveGameData", &GameManager::SaveGameData)
      .Operation("LoadGameData", &GameManager::LoadGameData)
      .Field("isGamePlaying", &GameManager::isGamePlaying)
      .Field("isLaserPlaying", &GameManager::isLaserPlaying)
      .Field("firstGame", &GameManager::firstGame)
      .Field("Score", &GameManager::Score, Int{"", 0})
      .Field("gameMoney", &GameManager::gameMoney, Int{"", 0})
      .Field("gameCount", &GameManager::gameCount, Int{"", 0})
      .Field("actualRespawnMoenyIndex", &GameManager::actualRespawnMoenyIndex, Int{"", 0}, PriceIndexFits)
      .Dump("CurrentGameMoveCount", &GameManager::CurrentGameMoveCount)
      .Dump("tutoMoveCount", &GameManager::tutoMoveCount)
      .Dump("BrokenRecord", &GameManager::BrokenRecord)
      .Dump("RespawnMoneyText", [](const GameManager& gm) { return TextOf(gm.RespawnMoneyText); })
      .Dump("RespawnMoneyAffordable",
            [](const GameManager& gm) { return gm.RespawnMoneyText && gm.RespawnMoneyText->color == gm.canBuyColor; })
      .Dump("retryButtonActive", [](const GameManager& gm) { return gm.retryButton && gm.retryButton->activeSelf(); })
      .Dump("statInfoActive", [](const GameManager& gm) { return gm.statInfo && gm.statInfo->activeSelf(); })
      .Dump("FinalScoreText", [](const GameManager& gm) { return TextOf(gm.FinalScoreText); })
      .Dump("FinalMoneyText", [](const GameManager& gm) { return TextOf(gm.FinalMoneyText); })
      .Dump("TotalGOMoney", [](const GameManager& gm) { return TextOf(gm.TotalGOMoney); })
      .Dump("ScoreText", [](const GameManager& gm) { return TextOf(gm.ScoreText); })
      .Dump("MainMoneyText", [](const GameManager& gm) { return TextOf(gm.MainMoneyText); })
      .Dump("ActualSkin",
            [](const GameManager& gm) { return gm.ActualSkin ? Json(gm.ActualSkin->SkinName) : Json(nullptr); })
      .Dump("GD", [](const GameManager& gm) { return Json(GameDataToJson(gm.GD)); })
      .Field("GD.MoneyCount", Saved(&GameData::MoneyCount), Int{"", 0})
      .Field("GD.BestScore", Saved(&GameData::BestScore), Int{"", 0})
      .Field("GD.soundOn", Saved(&GameData::soundOn))
      .Field("GD.musicOn", Saved(&GameData::musicOn))
      .Field("GD.ZazOn", Saved(&GameData::ZazOn))
      .Field("GD.AlreadyPlayed", Saved(&GameData::AlreadyPlayed));
}

}  // namespace zaz
