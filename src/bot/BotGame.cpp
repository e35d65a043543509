#include "bot/BotGame.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>

#include "app/Headless.h"
#include "board/TileManager.h"
#include "bot/Judge.h"
#include "bot/Vision.h"
#include "director/GameAlgorithm.h"
#include "game/GameManager.h"
#include "hazards/Laser.h"
#include "player/Player.h"
#include "ui/UIManager.h"

namespace zaz::bot {

namespace {

// One frame of simulated time; the waits below count in it, so 60 * 20 frames are 20 simulated
// seconds.
constexpr double kStep = 1.0 / 60.0;
// JudgeDeath cannot open its window before the oldest board kept, so this bounds how far back a
// death is judged: about 240 boards at one a frame.
constexpr double kHistorySeconds = 4.0;

// How many laser lines cross each cell (x * n + y): the live lasers of the
// current table and the slots of a shot being placed.
std::vector<int> LaserLines(const GameAlgorithm& algo, const std::vector<int>& extraSlots = {}) {
  const int n = static_cast<int>(algo.BoardTable.size());
  std::vector<int> lines(static_cast<size_t>(n * n), 0);
  auto add = [&](int i) {
    if (i < 0 || i >= static_cast<int>(algo.PotentialPos.size())) return;
    const int rot = algo.PotenTialRotation[static_cast<size_t>(i)];
    const bool column = rot == 90 || rot == -90;
    // With n = 5, slots 0 to 9 are columns and 10 to 19 rows. Slot 13 gives 13 / 2 = 6 and 6 % 5 =
    // 1, so it is row 1 and counts the cells (k, 1).
    const int line = i / 2 % n;  // slots come in pairs, columns first, then rows
    for (int k = 0; k < n; ++k) ++lines[static_cast<size_t>(column ? line * n + k : k * n + line)];
  };
  if (algo.LaserParent)
    for (Transform* child : algo.LaserParent->children()) {
      Laser* laser = child->gameObject().GetComponent<Laser>();
      // A laser from another table generation is left out, because the counts are compared with
      // the current table.
      if (laser && laser->tableGeneration_ == algo.tableGeneration) add(laser->_index);
    }
  for (int i : extraSlots) add(i);
  return lines;
}

// Every live laser of the current table has its whole line counted, and no
// count is negative.
bool TableAgrees(const GameAlgorithm& algo) {
  const auto& table = algo.BoardTable;
  const int n = static_cast<int>(table.size());
  for (const auto& column : table)
    for (int c : column)
      if (c < 0) return false;
  const std::vector<int> lines = LaserLines(algo);
  // The table may hold more than the laser lines, since the board's own hazards count in it too,
  // so only a lower value is a break: under two lasers, 3 agrees and 1 does not.
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y)
      if (table[static_cast<size_t>(x)][static_cast<size_t>(y)] < lines[static_cast<size_t>(x * n + y)]) return false;
  return true;
}

int StandingHazards(const GameAlgorithm& algo) {
  int count = 0;
  // A handle whose object is gone adds 0, so stale entries in the list do no harm to the count.
  for (const ObjectHandle& h : algo.ElementOccupedPos) count += h.Get() != nullptr;
  return count;
}

void DumpDeath(uint64_t seed, const std::deque<Board>& history, const Verdict& v) {
  std::fprintf(stderr, "seed %llu death at %.3f: %s (window from %.3f)\n", static_cast<unsigned long long>(seed),
               v.windowTo, v.reason.c_str(), v.windowFrom);
  for (const Board& b : history) {
    // Printing starts half a second before the window, to show the board as it was before the
    // killer appeared: a window from 12.0 prints from 11.5.
    if (b.time < v.windowFrom - 0.5) continue;
    std::fprintf(stderr, "  t=%.3f avatar %d,%d beams:", b.time, b.avatarX, b.avatarY);
    for (const Beam& beam : b.beams)
      std::fprintf(stderr, " [%s %d %s spawn %.2f fire %.2f len %d ends %.2f]", beam.alongRow ? "row" : "col",
                   beam.line, beam.fromLow ? "+" : "-", beam.spawnAt, beam.fireAt, beam.length, beam.endsAt);
    std::fprintf(stderr, "\n");
  }
  const Board& last = history.back();
  // The highest y comes first, so that "Up", which adds 1 to y, points up in the print.
  for (int y = last.n - 1; y >= 0; --y) {
    std::fprintf(stderr, "  ");
    // The ground's numeric value picks the character, so the string must keep the order of the
    // Ground values.
    for (int x = 0; x < last.n; ++x)
      std::fprintf(stderr, "%c",
                   x == last.avatarX && y == last.avatarY ? '@' : ".#oB"[static_cast<int>(last.At(x, y))]);
    std::fprintf(stderr, "\n");
  }
}

}  // namespace

GameResult PlayOneGame(uint64_t seed, const BotConfig& config) {
  GameResult r;
  r.seed = seed;
  r.level = config.level;
  HeadlessOptions options;
  options.seed = seed;
  // A returning player (the tutorial is another matter), the purse as a save
  // would bring it.
  options.beforeStart = [&config](const MainScene& scene) {
    scene.gameManager->GD.AlreadyPlayed = true;
    scene.gameManager->GD.MoneyCount = config.startingPurse;
  };
  ScriptedGame game(options);
  const MainScene& refs = game.refs();
  GameManager& gm = *refs.gameManager;
  GameAlgorithm& algo = *refs.gameAlgo;
  Player& player = *refs.player;
  TileManager& tiles = *refs.tileManager;

  LaserClock clock;
  std::deque<Board> history;
  double lastShot = -1;
  algo.onShotPicked = [&](const std::vector<int>& picked) {
    ++r.shots;
    if (!algo.CanPlayerMove()) {
      // A board whose walls, holes and bombs alone (standing or on their way)
      // close every way out gets a single laser by the director's own rule;
      // anything else breaks its promise. What is not a laser line in the
      // table is the board's.
      const Board b = clock.Look(refs, game.elapsed(), 0);
      const std::vector<int> lines = LaserLines(algo, picked);
      bool boardTraps = picked.size() == 1;
      const int n = b.n;
      for (int d = 0; d < 4 && boardTraps; ++d) {
        const int x = b.avatarX + (d == 0) - (d == 1), y = b.avatarY + (d == 2) - (d == 3);
        if (!b.OnBoard(x, y) || b.At(x, y) == Ground::Hole || b.At(x, y) == Ground::Wall) continue;
        const int board =
            algo.BoardTable[static_cast<size_t>(x)][static_cast<size_t>(y)] - lines[static_cast<size_t>(x * n + y)];
        boardTraps = board > 0;
      }
      if (boardTraps)
        ++r.trappedShots;
      else
        ++r.unsafeShots;
      if (std::getenv("ZAZ_BOT_DEBUG"))
        std::fprintf(stderr, "seed %llu t=%.3f shot of %zu without a safe move (avatar %d,%d)%s\n",
                     static_cast<unsigned long long>(seed), game.elapsed(), picked.size(), b.avatarX, b.avatarY,
                     boardTraps ? " (board traps it)" : "");
      if (std::getenv("ZAZ_BOT_DEBUG")) {
        for (int y = n - 1; y >= 0; --y) {
          std::fprintf(stderr, "   ");
          for (int x = 0; x < n; ++x)
            std::fprintf(stderr, " %d%c", algo.BoardTable[static_cast<size_t>(x)][static_cast<size_t>(y)],
                         x == b.avatarX && y == b.avatarY ? '@' : ".#oB"[static_cast<int>(b.At(x, y))]);
          std::fprintf(stderr, "\n");
        }
        std::fprintf(stderr, "    picked %d, avatar at %.2f,%.2f wanted %.2f,%.2f, lasers standing %d\n", picked[0],
                     player.transform().position().x, player.transform().position().y, player.wantedPos.x,
                     player.wantedPos.y, static_cast<int>(b.beams.size()));
        std::fprintf(stderr, "    occupied:");
        for (size_t i = 0; i < algo.LaserOccupedPos.size(); ++i)
          if (algo.LaserOccupedPos[i]) std::fprintf(stderr, " %zu", i);
        std::fprintf(stderr, "\n    children:");
        for (Transform* c : algo.LaserParent->children()) {
          Laser* l = c->gameObject().GetComponent<Laser>();
          std::fprintf(stderr, " %s%s", c->gameObject().name.c_str(),
                       l ? (" slot " + std::to_string(l->_index) + " st " + std::to_string(static_cast<int>(l->state)) +
                            " gen " + std::to_string(l->tableGeneration_) + "/" + std::to_string(algo.tableGeneration))
                               .c_str()
                         : "");
        }
        std::fprintf(stderr, "\n    counted:");
        for (const ObjectHandle& h : algo.CountedHazards)
          if (SceneObject* o = h.Get()) std::fprintf(stderr, " %s", o->name.c_str());
        std::fprintf(stderr, "\n    elements:");
        for (const ObjectHandle& h : algo.ElementOccupedPos)
          if (SceneObject* o = h.Get()) std::fprintf(stderr, " %s", o->name.c_str());
        std::fprintf(stderr, "\n    sequence %d waveLoop %d\n", algo.DolaserSequence, algo.waveRoutineRunning);
      }
    }
    ShotSample s;
    s.time = game.elapsed();
    s.lasers = static_cast<int>(picked.size());
    s.interval = lastShot < 0 ? algo.TimeBetween : static_cast<float>(game.elapsed() - lastShot);
    s.hazards = StandingHazards(algo);
    s.stage = algo.simulationCount;
    r.shotSamples.push_back(s);
    lastShot = game.elapsed();
  };

  // From the menu's play request, as a player starts a game: wait for the
  // menu to arrive, tap, and the game begins once the menu has left.
  UIManager* ui = refs.ui;
  for (int frame = 0; ui && !ui->onMenu && frame < 60 * 20; ++frame) game.Wait(kStep);
  if (ui && ui->onMenu)
    ui->OnClickPlay();
  else
    gm.PlayGame();  // no menu came: start the game directly
  for (int frame = 0; !gm.isGamePlaying && frame < 60 * 20; ++frame) game.Wait(kStep);
  const double started = game.elapsed();
  const double limit = started + config.minutes * 60;

  const Skill& skill = config.planner.skill;
  int framesSinceMove = skill.moveGapFrames;
  std::mt19937_64 rng(seed * 7919 + static_cast<uint64_t>(config.level));
  std::uniform_real_distribution<double> slips(0, 1);
  bool wasDead = false;
  double gameOverWait = 0;

  while (game.elapsed() < limit) {
    game.Wait(kStep);
    const double now = game.elapsed();
    clock.Observe(refs, now);
    if (tiles.HasBoard()) {
      history.push_back(clock.Look(refs, now, 0));
      while (!history.empty() && history.front().time < now - kHistorySeconds) history.pop_front();
    }
    if (!TableAgrees(algo)) ++r.tableBreaks;

    if (player.dead && !wasDead) {
      ++r.deaths;
      r.cause = player.KilledBy;
      r.survival = now - started;
      const Verdict v = JudgeDeath(history, player.KilledBy);
      if (std::getenv("ZAZ_BOT_DEBUG")) DumpDeath(seed, history, v);
      if (!v.fair) ++r.unfairDeaths;
      r.verdicts += std::to_string(now - started) + " " + (v.fair ? "fair" : "UNFAIR") + " " + player.KilledBy + ": " +
                    v.reason + "\n";
      gameOverWait = 0;
    }
    wasDead = player.dead;

    if (player.dead || !gm.isGamePlaying) {
      gameOverWait += kStep;
      if (gm.gameOverShown && config.secondChance) {
        // Taken when the offer goes: play itself resumes only once the
        // avatar's respawn has ended, a while later.
        gm.OnClickMoneyToRespawn();
        if (!gm.gameOverShown) {
          ++r.secondChances;
          history.clear();
          gameOverWait = 0;  // the respawn's wait is not the panel's
          continue;
        }
      }
      // The panel is up and the bot will not (or cannot) pay: the game is over.
      if (gm.gameOverShown || gameOverWait > 5) break;
      continue;
    }
    if (tiles.ChangingGrid) continue;
    if (++framesSinceMove < skill.moveGapFrames) continue;
    const Board seen = clock.Look(refs, now, skill.reactionFrames / 60.0);
    std::string move = ChooseMove(seen, config.planner);
    // A slip: the finger goes the wrong way (a seeded draw of the bot's own,
    // apart from the game's, so the game's draws stay the game's).
    if (!move.empty() && slips(rng) < skill.slipChance) {
      static const char* kWords[] = {"Up", "Bottom", "Left", "Right"};
      move = kWords[rng() % 4];
    }
    if (!move.empty()) {
      gm.MoveCharacter(move);
      framesSinceMove = 0;
    }
  }
  if (!player.dead) {
    r.cause = "time";
    r.survival = game.elapsed() - started;
  }
  r.score = gm.Score;
  r.coins = gm.gameMoney;
  r.stage = algo.simulationCount;
  r.boardSize = tiles.actualLevelSize;
  algo.onShotPicked = nullptr;
  // From the game-over panel as a player goes back, or from the pause page
  // when time ran out mid-game.
  if (ui && gm.recorder.recording()) {
    r.finalDump = game.Dump().dump();
    if (gm.gameOverShown)
      ui->ReturnToMenu(0);
    else
      ui->QuitToMenu();
    r.replay = gm.lastReplay;
  }
  return r;
}

}  // namespace zaz::bot
