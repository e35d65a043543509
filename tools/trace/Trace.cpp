// A long seeded game for comparing two builds: a bot keeps the avatar safe
// for a while, then stands still (a laser takes it) or wanders (it falls),
// buys a second chance or goes back to the menu, and plays again. Every
// quarter second of game time the whole dump is printed as one line, and
// the game's log at the end; two builds that behave alike print the same
// bytes. The bot's own choices come from a generator of its own, so they
// never draw from the scene's source.
#include "Trace.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "Bot.h"
#include "app/Headless.h"
#include "ui/UIManager.h"

namespace {

struct Options {
  uint64_t seed = 1;
  double minutes = 3;
};

bool Parse(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    const std::string& key = args[i];
    char* end = nullptr;
    if (key == "--seed") {
      o.seed = std::strtoull(args[i + 1].c_str(), &end, 10);
    } else if (key == "--minutes") {
      o.minutes = std::strtod(args[i + 1].c_str(), &end);
    } else {
      return false;
    }
    if (!end || *end != '\0') return false;
  }
  return args.size() % 2 == 0 && o.minutes > 0;
}

}  // namespace

namespace zaz {

int RunTrace(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options opt;
  if (!Parse(args, opt)) {
    err << "usage: zaztrace [--seed N] [--minutes M]\n";
    return 2;
  }
  zaz::HeadlessOptions o;
  o.seed = opt.seed;
  zaz::ScriptedGame game(o);
  const zaz::MainScene& refs = game.refs();
  zaz::GameManager& gm = *refs.gameManager;
  zaz::testing::Bot bot(gm, *refs.gameAlgo, *refs.tileManager, *refs.player);
  std::mt19937 wander(static_cast<uint32_t>(opt.seed * 7919u + 13u));
  const char* const kWords[] = {"Up", "Bottom", "Left", "Right"};

  gm.GD.MoneyCount = 40;  // enough for a few second chances, not for all
  gm.PlayGame();
  constexpr double kFrame = 1.0 / 60;
  const long frames = std::lround(opt.minutes * 60 / kFrame);
  double overSince = -1;
  int gameOvers = 0;
  for (long f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f) * kFrame;
    // The first game is played safely long enough for a growth; then each
    // minute twenty seconds standing still, twenty wandering, twenty safe.
    const int phase = t < 200 ? 2 : static_cast<int>((t - 200) / 20) % 3;
    if (phase == 2) {
      bot.Think();
    } else if (phase == 1 && f % 45 == 0 && gm.isGamePlaying) {
      gm.MoveCharacter(kWords[wander() % 4]);
    }
    if (gm.gameOverShown) {
      if (overSince < 0) overSince = t;
      if (t - overSince >= 2) {
        overSince = -1;
        if (++gameOvers % 2 == 1) {
          gm.OnClickMoneyToRespawn();
        }
        if (gm.gameOverShown) {
          refs.ui->ReturnToMenu(0);
          game.Wait(1);
          gm.PlayGame();
        }
      }
    }
    game.Wait(kFrame);
    if (f % 15 == 14) out << game.Dump().dump() << '\n';
  }
  for (const std::string& line : game.scene().log.Lines()) out << line << '\n';
  return 0;
}

}  // namespace zaz
