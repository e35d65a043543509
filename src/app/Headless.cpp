#include "app/Headless.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "ads/AdsManager.h"
#include "app/SkinBindings.h"
#include "board/BreakableTile.h"
#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "director/GameAlgorithm.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "game/GameManager.h"
#include "game/save/GameDataJson.h"
#include "hazards/BombTrigger.h"
#include "hazards/Laser.h"
#include "hazards/LaserTrigger.h"
#include "hazards/ShieldTrigger.h"
#include "player/Player.h"
#include "skins/SKinManager.h"
#include "tween/Tween.h"
#include "ui/UIManager.h"

namespace zaz {

using nlohmann::json;

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool ParseFloat(const std::string& s, float& v) {
  try {
    size_t used = 0;
    v = std::stof(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

bool ParseInt(const std::string& s, int& v) {
  try {
    size_t used = 0;
    v = std::stoi(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

bool ParseBool(const std::string& s, bool& v) {
  if (s == "true" || s == "1") return v = true, true;
  if (s == "false" || s == "0") return v = false, true;
  return false;
}

json Vec(Vector3 v) { return json::array({v.x, v.y, v.z}); }
json Vec(Vector2 v) { return json::array({v.x, v.y}); }

const char* StateName(Laser::State s) {
  switch (s) {
    case Laser::State::Charging: return "Charging";
    case Laser::State::Held: return "Held";
    case Laser::State::Firing: return "Firing";
    case Laser::State::Finished: return "Finished";
    case Laser::State::Retiring: return "Retiring";
  }
  return "?";
}

json ObjectJson(SceneObject& o) {
  auto* r = o.GetComponent<SpriteRenderer>();
  return {{"name", o.name},
          {"tag", o.tag},
          {"position", Vec(o.transform().position())},
          {"rotation", Vec(o.transform().localEulerAngles)},
          {"scale", Vec(o.transform().localScale)},
          {"active", o.activeInHierarchy()},
          {"sprite", r && r->sprite ? json(r->sprite->name) : json(nullptr)},
          {"collider", o.GetComponent<Collider2D>() != nullptr}};
}

}  // namespace

ScriptedGame::ScriptedGame(const HeadlessOptions& options, ScreenshotFunction screenshot)
    : options_(options), screenshot_(std::move(screenshot)) {
  scene_ = std::make_unique<Scene>(options_.seed);
  scene_->log.echo = options_.echoLog;
  MainSceneOptions so;
  so.filesFolder = options_.dataDir.empty() ? std::string() : options_.dataDir + "/";
  so.screenWidth = static_cast<float>(options_.screenWidth);
  so.screenHeight = static_cast<float>(options_.screenHeight);
  refs_ = BuildMainScene(*scene_, so);
  std::sort(options_.screenshots.begin(), options_.screenshots.end(),
            [](auto& a, auto& b) { return a.atSeconds < b.atSeconds; });
  scene_->Step(0);  // first update: controllers wire themselves and load the record
  TakeDueScreenshots();
}

void ScriptedGame::TakeDueScreenshots() {
  while (nextShot_ < options_.screenshots.size() && options_.screenshots[nextShot_].atSeconds <= elapsed_ + 1e-9) {
    const auto& shot = options_.screenshots[nextShot_++];
    if (!screenshot_) {
      scene_->log.Write("pas de rendu dans cette version : capture ignoree " + shot.path);
      continue;
    }
    if (!screenshot_(*scene_, options_.screenWidth, options_.screenHeight, shot.path))
      scene_->log.Write("capture ratee : " + shot.path);
  }
}

void ScriptedGame::Wait(double seconds) {
  const double end = elapsed_ + seconds;
  while (elapsed_ + options_.step * 0.5 < end) {
    scene_->Step(options_.step);
    elapsed_ += options_.step;
    TakeDueScreenshots();
  }
}

bool ScriptedGame::RunScript(std::istream& in, std::ostream& out, std::ostream& err) {
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::string error;
    if (!RunLine(line, out, error)) {
      err << "line " << number << ": " << error << "\n";
      return false;
    }
  }
  // Screenshots asked for after the script's end still happen.
  if (nextShot_ < options_.screenshots.size()) Wait(options_.screenshots.back().atSeconds - elapsed_);
  return true;
}

bool ScriptedGame::RunLine(const std::string& raw, std::ostream& out, std::string& error) {
  const std::string line = raw.substr(0, raw.find('#'));
  const auto w = Words(line);
  if (w.empty()) return true;
  const std::string& cmd = w[0];
  if (cmd == "wait") {
    float s = 0;
    if (w.size() != 2 || !ParseFloat(w[1], s) || s < 0) return error = "wait needs a number of seconds", false;
    Wait(s);
    return true;
  }
  if (cmd == "dump") {
    out << Dump().dump() << "\n";
    out.flush();
    return true;
  }
  if (cmd == "call") {
    if (w.size() < 2) return error = "call needs Class.Operation", false;
    return Call(w[1], {w.begin() + 2, w.end()}, error);
  }
  if (cmd == "set") {
    if (w.size() != 3) return error = "set needs Class.field VALUE", false;
    return Set(w[1], w[2], error);
  }
  if (cmd == "press") {
    if (w.size() != 2) return error = "press needs a name", false;
    return Press(w[1], error);
  }
  if (cmd == "type") {
    // The rest of the line goes in as typed, spaces and all.
    if (w.size() < 2) return error = "type needs a field name and text", false;
    const size_t at = line.find(w[1], line.find("type") + 4) + w[1].size();
    const std::string text = at < line.size() ? line.substr(at + 1) : std::string();
    SceneObject* o = scene_->Find(w[1]);
    InputField* field = o ? o->GetComponent<InputField>() : nullptr;
    if (!field) return error = "no active input field named " + w[1], false;
    field->Type(text);
    return true;
  }
  if (cmd == "log") {
    for (const auto& l : scene_->log.Lines()) out << l << "\n";
    return true;
  }
  error = "unknown command: " + cmd;
  return false;
}

bool ScriptedGame::Press(const std::string& name, std::string& error) {
  static const std::map<std::string, Key> keys{
      {"Up", Key::Up}, {"Down", Key::Down}, {"Left", Key::Left}, {"Right", Key::Right}, {"Escape", Key::Escape}};
  if (auto k = keys.find(name); k != keys.end()) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.key = k->second;
    scene_->PushInput(e);
    Wait(options_.step);
    return true;
  }
  SceneObject* o = scene_->Find(name);
  Button* b = o ? o->GetComponent<Button>() : nullptr;
  if (!b) return error = "no active button named " + name, false;
  b->Click();
  return true;
}

bool ScriptedGame::Call(const std::string& target, const std::vector<std::string>& a, std::string& error) {
  GameManager& gm = *refs_.gameManager;
  GameAlgorithm& algo = *refs_.gameAlgo;
  TileManager& tm = *refs_.tileManager;
  Player& player = *refs_.player;
  UIManager& ui = *refs_.ui;
  auto need = [&](size_t n) {
    if (a.size() == n) return true;
    error = target + " takes " + std::to_string(n) + " argument(s)";
    return false;
  };
  auto ints = [&](std::vector<int>& v, size_t n) {
    if (!need(n)) return false;
    v.resize(n);
    for (size_t i = 0; i < n; ++i)
      if (!ParseInt(a[i], v[i])) return error = "not a whole number: " + a[i], false;
    return true;
  };
  auto boolArg = [&](size_t i, bool& v) {
    if (i < a.size() && ParseBool(a[i], v)) return true;
    error = "not a boolean (true/false)";
    return false;
  };
  auto tileAt = [&](const std::vector<int>& v) -> SceneObject* {
    SceneObject* t = tm.GetTile(v[0], v[1]);
    if (!t) error = "no tile at " + std::to_string(v[0]) + "," + std::to_string(v[1]);
    return t;
  };
  std::vector<int> v;
  bool b = false;

  if (target == "GameManager.PlayGame") return need(0) && (gm.PlayGame(), true);
  if (target == "GameManager.MoveCharacter") return need(1) && (gm.MoveCharacter(a[0]), true);
  if (target == "GameManager.ResetCam") return need(0) && (gm.ResetCam(), true);
  if (target == "GameManager.GameOver") return need(1) && boolArg(0, b) && (gm.GameOver(b), true);
  if (target == "GameManager.ResetGame") return need(0) && (gm.ResetGame(), true);
  if (target == "GameManager.OnClickMoneyToRespawn") return need(0) && (gm.OnClickMoneyToRespawn(), true);
  if (target == "GameManager.RespawnPlayer") return need(0) && (gm.RespawnPlayer(), true);
  if (target == "GameManager.UpdateScore") return ints(v, 1) && (gm.UpdateScore(v[0]), true);
  if (target == "GameManager.UpdateGameMoney") return ints(v, 1) && (gm.UpdateGameMoney(v[0]), true);
  if (target == "GameManager.UpdateSavedMoney") return ints(v, 1) && (gm.UpdateSavedMoney(v[0]), true);
  if (target == "GameManager.SaveGameData") return need(0) && (gm.SaveGameData(), true);
  if (target == "GameManager.LoadGameData") return need(0) && (gm.LoadGameData(), true);

  if (target == "GameAlgorithm.ComputePos") return need(0) && (algo.ComputePos(), true);
  if (target == "GameAlgorithm.PrintBoard") return need(0) && (algo.PrintBoard(), true);
  if (target == "GameAlgorithm.IniTializeGame") return need(0) && (algo.IniTializeGame(), true);
  if (target == "GameAlgorithm.NextStage") return need(0) && (algo.NextStage(), true);
  if (target == "GameAlgorithm.ChangeSimulation") return need(0) && (algo.ChangeSimulation(), true);
  if (target == "GameAlgorithm.GameCoroutine") {
    float t = 0;
    if (!need(2) || !ParseFloat(a[0], t) || !boolArg(1, b)) return error.empty() ? (error = "bad arguments", false) : false;
    algo.StartWaveRoutine(algo, t, b);
    return true;
  }
  if (target == "GameAlgorithm.SpawnLaser") {
    // SpawnLaser SLOT [nextStage isMain], or the full form: X Y ROT SLOT nextStage isMain.
    if (a.size() == 1 || a.size() == 3) {
      int slot = 0;
      bool next = false, main = true;
      if (!ParseInt(a[0], slot) || (a.size() == 3 && (!boolArg(1, next) || !boolArg(2, main))))
        return error = "SpawnLaser SLOT [nextStage isMain]", false;
      if (slot < 0 || slot >= static_cast<int>(algo.PotentialPos.size())) return error = "no such slot", false;
      algo.SpawnLaser(algo.GetLaserPos(slot), algo.GetLaserRot(slot), slot, next, main);
      return true;
    }
    float x = 0, y = 0;
    int rot = 0, slot = 0;
    bool next = false, main = false;
    if (a.size() != 6 || !ParseFloat(a[0], x) || !ParseFloat(a[1], y) || !ParseInt(a[2], rot) ||
        !ParseInt(a[3], slot) || !boolArg(4, next) || !boolArg(5, main))
      return error = "SpawnLaser X Y ROT SLOT nextStage isMain", false;
    algo.SpawnLaser({x, y}, rot, slot, next, main);
    return true;
  }
  if (target == "GameAlgorithm.CreateBlockedTile") {
    if (!need(3)) return false;
    std::vector<int> c{0, 0};
    if (!ParseInt(a[0], c[0]) || !ParseInt(a[1], c[1]) || !boolArg(2, b)) return error = "CreateBlockedTile X Y BREAKABLE", false;
    SceneObject* t = tileAt(c);
    return t && (algo.CreateBlockedTile(*t, b), true);
  }
  struct TileOp {
    const char* name;
    void (GameAlgorithm::*op)(SceneObject&);
  };
  const TileOp tileOps[] = {{"GameAlgorithm.DestroyBlockedTile", &GameAlgorithm::DestroyBlockedTile},
                            {"GameAlgorithm.CreateBadTile", &GameAlgorithm::CreateBadTile},
                            {"GameAlgorithm.DestroyBadTile", &GameAlgorithm::DestroyBadTile},
                            {"GameAlgorithm.TurnToBasicTile", &GameAlgorithm::TurnToBasicTile}};
  for (const TileOp& op : tileOps)
    if (target == op.name) {
      if (!ints(v, 2)) return false;
      SceneObject* t = tileAt(v);
      return t && ((algo.*op.op)(*t), true);
    }
  struct SpawnOp {
    const char* name;
    void (GameAlgorithm::*op)(Vector2);
  };
  const SpawnOp spawnOps[] = {{"GameAlgorithm.SpawnMoney", &GameAlgorithm::SpawnMoney},
                              {"GameAlgorithm.SpawnShield", &GameAlgorithm::SpawnShield},
                              {"GameAlgorithm.SpawnBomb", &GameAlgorithm::SpawnBomb}};
  for (const SpawnOp& op : spawnOps)
    if (target == op.name) {
      if (!ints(v, 2)) return false;
      if (!tm.GetTile(v[0], v[1])) return error = "no cell " + a[0] + "," + a[1], false;
      (algo.*op.op)(algo.CellToWorld({static_cast<float>(v[0]), static_cast<float>(v[1])}));
      return true;
    }
  if (target == "GameAlgorithm.SetBombState") {
    if (!need(3)) return false;
    std::vector<int> c{0, 0};
    if (!ParseInt(a[0], c[0]) || !ParseInt(a[1], c[1]) || !boolArg(2, b)) return error = "SetBombState X Y STATE", false;
    algo.SetBombState({static_cast<float>(c[0]), static_cast<float>(c[1])}, b);
    return true;
  }
  if (target == "GameAlgorithm.SetLaserPos") {
    if (!need(2)) return false;
    int slot = 0;
    if (!ParseInt(a[0], slot) || !boolArg(1, b)) return error = "SetLaserPos SLOT STATE", false;
    algo.SetLaserPos(slot, b);
    return true;
  }

  if (target == "TileManager.PlaceAllTiles") return ints(v, 2) && (tm.PlaceAllTiles(v[0], v[1]), true);
  if (target == "TileManager.DeleteAllTile") return need(0) && (tm.DeleteAllTile(), true);
  if (target == "TileManager.SetDangerOnTile") {
    if (!need(3)) return false;
    std::vector<int> c{0, 0};
    if (!ParseInt(a[0], c[0]) || !ParseInt(a[1], c[1]) || !boolArg(2, b)) return error = "SetDangerOnTile X Y STATE", false;
    tm.SetDangerOnTile(c[0], c[1], b);
    return true;
  }

  if (target == "Player.SetBasePlayer") {
    float x = 0, y = 0;
    if (!need(3) || !ParseFloat(a[0], x) || !ParseFloat(a[1], y) || !boolArg(2, b))
      return error.empty() ? (error = "SetBasePlayer X Y RESPAWN", false) : false;
    player.SetBasePlayer({x, y}, b);
    return true;
  }
  if (target == "Player.OnDammaged") return need(0) && (player.OnDammaged(), true);
  if (target == "Player.Respawn") return need(0) && (player.Respawn(), true);

  if (target.rfind("SKinManager.", 0) == 0) return CallSkinOperation(*refs_.skins, target, a, error);

  if (target == "UIManager.ShowScore") return need(1) && boolArg(0, b) && (ui.ShowScore(b), true);
  if (target == "UIManager.ShowArrow") return need(1) && boolArg(0, b) && (ui.ShowArrow(b), true);
  if (target == "UIManager.ReturnToMenu") return (ui.ReturnToMenu(0), true);

  error = "unknown operation: " + target;
  return false;
}

bool ScriptedGame::Set(const std::string& target, const std::string& value, std::string& error) {
  GameManager& gm = *refs_.gameManager;
  GameAlgorithm& algo = *refs_.gameAlgo;
  Player& player = *refs_.player;
  std::map<std::string, int*> ints{{"GameManager.Score", &gm.Score},
                                   {"GameManager.gameMoney", &gm.gameMoney},
                                   {"GameManager.gameCount", &gm.gameCount},
                                   {"GameManager.actualRespawnMoenyIndex", &gm.actualRespawnMoenyIndex},
                                   {"GameManager.GD.MoneyCount", &gm.GD.MoneyCount},
                                   {"GameManager.GD.BestScore", &gm.GD.BestScore},
                                   {"Player.shieldCount", &player.shieldCount},
                                   {"GameAlgorithm.simulationCount", &algo.simulationCount},
                                   {"GameAlgorithm.ActualStageCount", &algo.ActualStageCount},
                                   {"GameAlgorithm.LaserCountPerShot", &algo.LaserCountPerShot}};
  std::map<std::string, bool*> bools{{"GameManager.isGamePlaying", &gm.isGamePlaying},
                                     {"GameManager.isLaserPlaying", &gm.isLaserPlaying},
                                     {"GameManager.firstGame", &gm.firstGame},
                                     {"GameManager.GD.soundOn", &gm.GD.soundOn},
                                     {"GameManager.GD.musicOn", &gm.GD.musicOn},
                                     {"GameManager.GD.ZazOn", &gm.GD.ZazOn},
                                     {"GameManager.GD.AlreadyPlayed", &gm.GD.AlreadyPlayed},
                                     {"Player.canDie", &player.canDie},
                                     {"GameAlgorithm.DolaserSequence", &algo.DolaserSequence},
                                     {"UIManager.playingTuto", &refs_.ui->playingTuto},
                                     {"UIManager.onMenu", &refs_.ui->onMenu},
                                     {"AdsManager.interstitialLoaded", &refs_.ads->interstitialLoaded}};
  std::map<std::string, float*> floats{{"GameAlgorithm.TimeBetween", &algo.TimeBetween},
                                       {"GameAlgorithm.DifficultyOnTen", &algo.DifficultyOnTen},
                                       {"Time.timeScale", &scene_->time.timeScale}};
  if (auto it = ints.find(target); it != ints.end())
    return ParseInt(value, *it->second) ? true : (error = "not a whole number: " + value, false);
  if (auto it = bools.find(target); it != bools.end())
    return ParseBool(value, *it->second) ? true : (error = "not a boolean: " + value, false);
  if (auto it = floats.find(target); it != floats.end())
    return ParseFloat(value, *it->second) ? true : (error = "not a number: " + value, false);
  if (target == "GameAlgorithm.NextGrid") {
    algo.NextGrid.clear();
    std::istringstream in(value);
    for (std::string part; std::getline(in, part, ',');) {
      int n = 0;
      if (!ParseInt(part, n)) return error = "NextGrid takes numbers separated by commas", false;
      algo.NextGrid.push_back(n);
    }
    return true;
  }
  error = "unknown field: " + target;
  return false;
}

json ScriptedGame::Dump() const {
  const GameManager& gm = *refs_.gameManager;
  const GameAlgorithm& algo = *refs_.gameAlgo;
  const TileManager& tm = *refs_.tileManager;
  const Player& player = *refs_.player;
  json d;
  d["time"] = elapsed_;
  d["GameManager"] = {{"isGamePlaying", gm.isGamePlaying},
                      {"isLaserPlaying", gm.isLaserPlaying},
                      {"CurrentGameMoveCount", gm.CurrentGameMoveCount},
                      {"tutoMoveCount", gm.tutoMoveCount},
                      {"Score", gm.Score},
                      {"BrokenRecord", gm.BrokenRecord},
                      {"gameMoney", gm.gameMoney},
                      {"gameCount", gm.gameCount},
                      {"firstGame", gm.firstGame},
                      {"actualRespawnMoenyIndex", gm.actualRespawnMoenyIndex},
                      {"RespawnMoneyText", gm.RespawnMoneyText ? gm.RespawnMoneyText->text : ""},
                      {"RespawnMoneyAffordable", gm.RespawnMoneyText && gm.RespawnMoneyText->color == gm.canBuyColor},
                      {"retryButtonActive", gm.retryButton && gm.retryButton->activeSelf()},
                      {"statInfoActive", gm.statInfo && gm.statInfo->activeSelf()},
                      {"FinalScoreText", gm.FinalScoreText ? gm.FinalScoreText->text : ""},
                      {"FinalMoneyText", gm.FinalMoneyText ? gm.FinalMoneyText->text : ""},
                      {"TotalGOMoney", gm.TotalGOMoney ? gm.TotalGOMoney->text : ""},
                      {"ScoreText", gm.ScoreText ? gm.ScoreText->text : ""},
                      {"MainMoneyText", gm.MainMoneyText ? gm.MainMoneyText->text : ""},
                      {"ActualSkin", gm.ActualSkin ? json(gm.ActualSkin->SkinName) : json(nullptr)},
                      {"GD", GameDataToJson(gm.GD)}};
  d["UIManager"] = {{"GamerOverTitle", refs_.ui->GamerOverTitle ? refs_.ui->GamerOverTitle->text : ""},
                    {"BestScoreText", refs_.ui->BestScoreText ? refs_.ui->BestScoreText->text : ""},
                    {"gameOverPanelY", refs_.ui->GameOverTransform ? refs_.ui->GameOverTransform->localPosition.y : 0},
                    {"playingTuto", refs_.ui->playingTuto},
                    {"onMenu", refs_.ui->onMenu}};
  d["Player"] = {{"wantedPos", Vec(player.wantedPos)},
                 {"lastPos", Vec(player.lastPos)},
                 {"position", Vec(player.transform().position())},
                 {"shieldCount", player.shieldCount},
                 {"dead", player.dead},
                 {"canDie", player.canDie},
                 {"DeathCause", player.DeathCause},
                 {"moveDirection", player.moveDirection},
                 {"BasicSkin", player.BasicSkin ? json(player.BasicSkin->name) : json(nullptr)}};
  d["SKinManager"] = DumpSkins(*refs_.skins);
  d["TileManager"] = {{"actualLevelSize", tm.actualLevelSize},
                      {"firstSize", tm.firstSize},
                      {"ChangingGrid", tm.ChangingGrid},
                      {"CamSize", tm.CamSize},
                      {"tileSize", tm.tileSize},
                      {"MaxX", tm.MaxX},
                      {"MaxY", tm.MaxY}};
  json table = json::array();
  for (const auto& column : algo.BoardTable) table.push_back(column);
  json potential = json::array();
  for (Vector2 p : algo.PotentialPos) potential.push_back(Vec(p));
  json elements = json::array();
  for (const ObjectHandle& h : algo.ElementOccupedPos)
    if (SceneObject* o = h.Get()) elements.push_back(o->name);
  json bonus = json::array();
  for (const ObjectHandle& h : algo.BonusPos)
    if (SceneObject* o = h.Get()) bonus.push_back(o->name);
  d["GameAlgorithm"] = {{"BoardTable", table},
                        {"PotentialPos", potential},
                        {"PotenTialRotation", algo.PotenTialRotation},
                        {"LaserOccupedPos", algo.LaserOccupedPos},
                        {"ElementOccupedPos", elements},
                        {"BonusPos", bonus},
                        {"offset", algo.offset},
                        {"simulationCount", algo.simulationCount},
                        {"ActualStageCount", algo.ActualStageCount},
                        {"TimeBetween", algo.TimeBetween},
                        {"DifficultyOnTen", algo.DifficultyOnTen},
                        {"LaserCountPerShot", algo.LaserCountPerShot},
                        {"AlreadyLaserPerShotCount", algo.AlreadyLaserPerShotCount},
                        {"DolaserSequence", algo.DolaserSequence},
                        {"Wait", algo.Wait},
                        {"waveRoutineRunning", algo.waveRoutineRunning},
                        {"SimulationCOuntText", algo.SimulationCOuntText ? algo.SimulationCOuntText->text : ""}};
  if (Camera* cam = scene_->mainCamera)
    d["camera"] = {{"position", Vec(cam->transform().position())},
                   {"rotation", Vec(cam->transform().localEulerAngles)},
                   {"orthographicSize", cam->orthographicSize}};
  json objects = json::array(), lasers = json::array(), bombs = json::array(), shields = json::array();
  auto collect = [&](Transform* parent) {
    if (!parent) return;
    for (Transform* child : parent->children()) {
      SceneObject& o = child->gameObject();
      if (o.pendingDestroy()) continue;
      objects.push_back(ObjectJson(o));
      if (auto* laser = o.GetComponent<Laser>())
        lasers.push_back({{"slot", laser->_index},
                          {"state", StateName(laser->state)},
                          {"beamLength", laser->point ? laser->point->localPosition.x : 0.0f},
                          {"LaserThrowFinished", laser->LaserThrowFinished},
                          {"KilledPlayer", laser->trigger && laser->trigger->KilledPlayer},
                          {"isMain", laser->_isMain},
                          {"nextStage", laser->_nextStage},
                          {"walls", laser->wallEncountered.size()}});
      if (auto* bomb = o.GetComponent<BombTrigger>())
        bombs.push_back({{"cell", json::array({bomb->x, bomb->y})},
                         {"exploding", bomb->exploding},
                         {"PlayerIn", bomb->PlayerIn}});
      if (o.GetComponent<ShieldTrigger>()) shields.push_back({{"position", Vec(o.transform().position())}});
      if (auto* breakable = o.GetComponent<BreakableTile>()) objects.back()["ProtectionLeft"] = breakable->ProtectionLeft;
    }
  };
  collect(tm.MainTileParent);
  collect(algo.LaserParent);
  d["objects"] = objects;
  d["lasers"] = lasers;
  d["bombs"] = bombs;
  d["shields"] = shields;
  d["Zaz"] = {{"spoken", refs_.zaz->spokenLines}, {"ImportantSpeaking", refs_.zaz->ImportantSpeaking}};
  d["tweens"] = tween::ActiveCount(*scene_);
  return d;
}

int RunHeadless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                ScreenshotFunction screenshot) {
  HeadlessOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--seed" && value(v)) {
      try {
        o.seed = std::stoull(v);
      } catch (...) {
        err << "bad --seed " << v << "\n";
        return 2;
      }
    } else if (a == "--data-dir" && value(v)) {
      o.dataDir = v;
    } else if (a == "--script" && value(v)) {
      o.scriptPath = v;
    } else if (a == "--screenshot" && value(v)) {
      const auto colon = v.find(':');
      float at = 0;
      if (colon == std::string::npos || !ParseFloat(v.substr(0, colon), at)) {
        err << "--screenshot takes SECONDS:FILE.png\n";
        return 2;
      }
      o.screenshots.push_back({at, v.substr(colon + 1)});
    } else if (a == "--verbose") {
      o.echoLog = true;
    } else {
      err << "unknown argument: " << a << "\n"
          << "usage: zaz headless [--seed N] [--data-dir DIR] [--script FILE|-] [--screenshot S:FILE.png]...\n";
      return 2;
    }
  }
  ScriptedGame game(o, std::move(screenshot));
  if (o.scriptPath.empty() || o.scriptPath == "-") return game.RunScript(std::cin, out, err) ? 0 : 1;
  std::ifstream in(o.scriptPath);
  if (!in) {
    err << "cannot read script " << o.scriptPath << "\n";
    return 1;
  }
  return game.RunScript(in, out, err) ? 0 : 1;
}

}  // namespace zaz
