// The finished game's record, kept beside the save: the last game's, and the
// best game's, the one the leaderboard is sent and the player may watch.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/GameManager.h"

namespace zaz {

namespace {

constexpr char kLastReplay[] = "last.zazreplay";
constexpr char kBestReplay[] = "best.zazreplay";

// Written aside and renamed over, so a crash leaves the old file or the new.
bool WriteWhole(const std::string& path, const std::string& bytes) {
  const std::string aside = path + ".tmp";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  }
  return std::rename(aside.c_str(), path.c_str()) == 0;
}

}  // namespace

void GameManager::FinishRecord() {
  const replay::Record record = recorder.End(scene(), Score, gameMoney);
  if (watchingBest) return;  // a watched game is not one of the player's
  lastReplay = replay::Encode(record);
  const bool best = record.score > record.bestScore && record.score >= 1;
  if (best) bestReplay = lastReplay;
  scene().log.Write("partie enregistree : " + std::to_string(record.inputs.size()) + " entrees, " +
                    std::to_string(lastReplay.size()) + " octets");
  if (perstitentDataPath.empty() || !ReadySaveFolder()) return;
  for (const char* name : {kLastReplay, kBestReplay}) {
    if (name == kBestReplay && !best) continue;
    if (!WriteWhole(perstitentDataPath + name, lastReplay))
      scene().log.Warning(std::string("enregistrement de partie non ecrit : ") + name);
  }
}

// A damaged or foreign file is left where it is and not used: the next best
// game writes over it.
void GameManager::LoadBestReplay() {
  if (perstitentDataPath.empty()) return;
  std::ifstream in(perstitentDataPath + kBestReplay, std::ios::binary);
  if (!in) return;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  const auto record = replay::Decode(bytes, error);
  if (!record) {
    scene().log.Write("meilleure partie illisible (" + error + ") : ignoree");
    return;
  }
  if (record->dataHash != recorder.dataHash) {
    scene().log.Write("meilleure partie jouee avec d'autres donnees : gardee, non rejouable ici");
  }
  bestReplay = std::move(bytes);
}

}  // namespace zaz
