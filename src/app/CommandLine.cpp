/*
 * Turns the program's arguments into one command's run and its exit status. The first word picks
 * the command's function, and anything unknown falls through to the window. Each function binds
 * its options to locals or an options struct, parses once, and only then hands the filled values
 * to the code that does the work. When cli::Parse gives back a status, the command ends there with
 * it. The setters given to cli::Value return an empty string for a value they took, else the text
 * of what they wanted.
 */
#include "app/CommandLine.h"

#include <ostream>

#include "app/CommandLineStyle.h"
#include "app/ReplayRun.h"
#include "app/SaveTool.h"
#include "app/Version.h"
#include "bot/BotCommand.h"

// Every command's options in one file, so that CLI11 is compiled once.

namespace zaz {

namespace {

using Args = std::vector<std::string>;

/// "S:FILE": a picture after S seconds (0 to `most`), into FILE; `wants` says so.
cli::Take Picture(const std::string& wants, double most, std::function<void(double, std::string)> take) {
  // The split is at the first colon, so the file's own name may hold more: "2.5:C:/a.png" gives
  // 2.5 and "C:/a.png". The lambda outlives this call, so it keeps its own copies of the text, the
  // limit and the callback.
  return [wants, most, take = std::move(take)](const std::string& v) {
    const size_t colon = v.find(':');
    const auto at = colon == std::string::npos ? std::nullopt : script::ParseFinite(v.substr(0, colon));
    // A missing colon leaves `at` empty, so the test stops before colon + 1 is worked out from
    // npos. "3:" is refused too, for its colon at 1 leaves no file name. The callback runs only
    // after these checks, so a refused value changes nothing.
    if (!at || *at < 0 || *at > most || colon + 1 >= v.size()) return wants;
    take(*at, v.substr(colon + 1));
    return std::string();
  };
}

// Fills HeadlessOptions from the arguments, then either lists the script names, refuses a picture
// that cannot be taken, or runs the script. The setters write to `o` and `list` by reference, so
// both must stay alive until cli::Parse has returned.
int Headless(const Args& args, const Frontend& frontend, std::ostream& out, std::ostream& err) {
  CLI::App app(
      "The game with no window, stepped by a fixed clock and driven by a script, one command a line\n"
      "(wait, call, set, press, type, dump, heard).",
      "zaz headless");
  cli::Style(app);
  HeadlessOptions o;
  bool list = false;
  cli::Value(app, "--seed", "N", "the random seed (default 1)", cli::Unsigned(o.seed));
  cli::Text(app, "--data-dir", "DIR", "the files folder the save goes to (default: nothing is saved)", o.dataDir);
  cli::Text(app, "--board-server", "URL", "the leaderboard's server, http:// or https:// (default: the embedded board)",
            o.boardServer);
  cli::Text(app, "--player-name", "NAME", "the name the sign-in gives (default: none, so nothing is uploaded)",
            o.playerName);
  cli::Text(app, "--script", "FILE", "the script to run; - or none: standard input", o.scriptPath);
  cli::Value(app, "--screenshot", "S:FILE.png", "a picture of the screen after S simulated seconds (repeatable)",
             Picture("SECONDS:FILE.png, SECONDS a number 0 or more", 1e300,
                     [&o](double at, std::string path) {
                       // Appends, so a repeated option keeps its earlier pictures, in the order
                       // given.
                       o.screenshots.push_back({at, std::move(path)});
                     }),
             true);
  cli::Value(app, "--size", "WxH", "the screen's size in pixels, each 100 to 8192 (default 1080x1920)",
             [&o](const std::string& v) {
               const size_t x = v.find('x');
               const auto w = x == std::string::npos ? std::nullopt : script::ParseWhole(v.substr(0, x));
               const auto h = x == std::string::npos ? std::nullopt : script::ParseWhole(v.substr(x + 1));
               // The range is checked on the parsed numbers before they are cast to int, so the
               // casts below cannot lose anything. "1080x1920" splits at 4 into 1080 and 1920;
               // "99x500" fails on its width. Neither side is stored unless both pass.
               if (!w || !h || *w < 100 || *h < 100 || *w > 8192 || *h > 8192)
                 return std::string("WIDTHxHEIGHT in pixels, 100 to 8192");
               o.screenWidth = static_cast<int>(*w);
               o.screenHeight = static_cast<int>(*h);
               return std::string();
             });
  cli::Value(app, "--max-time", "S", "the most simulated seconds a script may run (default 3600)",
             cli::Number(o.maxSeconds, 0, 1e300, true, "a number of seconds above 0"));
  cli::Flag(app, "--verbose", "echo the game's log to standard error", o.echoLog);
  cli::Flag(app, "--list", "print every script operation and field, then stop", list);
  if (const auto stop = cli::Parse(app, args, out, err)) return *stop;
  // Comes before the screenshot check and the run, so --list needs no script and reads no standard
  // input.
  if (list) {
    ListScriptNames(out);
    return 0;
  }
  // This check takes the whole option set, so it waits until parsing is over and the order of the
  // options no longer matters. It returns 2, as for a bad command line.
  if (const std::string why = ScreenshotPastTheLimit(o); !why.empty()) {
    err << "zaz headless: " << why << "\nTry 'zaz headless --help' for the usage.\n";
    return 2;
  }
  return RunHeadless(o, out, err, frontend.screenshots);
}

// Sends the record either to the window or to the headless check, whose verdict becomes the exit
// status.
int Replay(const Args& args, const Frontend& frontend, std::ostream& out, std::ostream& err) {
  CLI::App app(
      "A recorded game, watched in the window, or played again without one (--headless). The exit\n"
      "status is 0 when the record holds (its final score is the recorded one), 1 when it does not,\n"
      "2 for a bad command line, 3 when the record cannot be had (no such file, a failed download).",
      "zaz replay");
  cli::Style(app);
  std::string path;
  bool headless = false, dump = false;
  cli::Text(app, "FILE", "FILE", "a .zazreplay file, or the http(s) address of one (a board's link)", path)->required();
  cli::Flag(app, "--headless", "play it again without a window and print the verdict", headless);
  cli::Flag(app, "--dump", "at the game's end, print its state as one JSON line (headless)", dump);
  if (const auto stop = cli::Parse(app, args, out, err)) return *stop;
  // --dump alone is enough to go headless, since the window is chosen only when neither flag is
  // given. The window gets just the path; its other settings keep their defaults.
  if (!headless && !dump) {
    WindowArgs w;
    w.replayPath = path;
    return frontend.window(w);
  }
  return RunReplayCommand(path, dump, out, err);
}

// Collects BotOptions and starts the games. Defaults not set here are those BotOptions starts
// with.
int Bot(const Args& args, std::ostream& out, std::ostream& err) {
  CLI::App app(
      "The bot: plays seeded games headless at full speed, each seed at every skill level, and\n"
      "reports (a summary; CSV files and a page with plots with --out and --plots).",
      "zaz bot");
  cli::Style(app);
  bot::BotOptions o;
  // Keeps the arguments as typed, joined by single spaces, before parsing: {"--seeds", "1-5"}
  // becomes "--seeds 1-5". The word "bot" is not among them, because RunCommandLine has taken it
  // off.
  for (const std::string& a : args) o.commandLine += (o.commandLine.empty() ? "" : " ") + a;
  cli::Value(app, "--seeds", "A-B", "seeds to play, each at every skill level (default 1-20)",
             [&o](const std::string& v) {
               const size_t dash = v.find('-');
               // Without a dash, substr takes the whole text and the high end copies the low one,
               // so "7" means seeds 7 to 7, while "3-9" splits at 1.
               const auto lo = script::ParseUnsigned(v.substr(0, dash));
               const auto hi = dash == std::string::npos ? lo : script::ParseUnsigned(v.substr(dash + 1));
               // The order is tested before the distance, so the unsigned subtraction cannot wrap
               // round.
               if (!lo || !hi || *hi < *lo || *hi - *lo > 1000000)
                 return std::string("A-B, whole numbers, A <= B, at most 1000000 apart");
               o.firstSeed = *lo;
               o.lastSeed = *hi;
               return std::string();
             });
  cli::Value(app, "--minutes", "M", "simulated time limit per game (default 10)",
             cli::Number(o.minutes, 0, 24 * 60, true, "a number of minutes above 0, at most a day"));
  cli::Value(app, "--skills", "L,...", "skill levels 1 (beginner) to 4 (expert) (default 3)",
             [&o](const std::string& v) {
               // Levels gather in a local list that replaces the default only when every part is
               // good. "1,3" gives two levels, a trailing comma adds none, and a level named twice
               // stays twice.
               std::vector<int> levels;
               std::istringstream parts(v);
               for (std::string part; std::getline(parts, part, ',');) {
                 const auto level = script::ParseWhole(part);
                 if (!level || *level < 1 || *level > 4) return std::string("levels 1 to 4, comma separated");
                 levels.push_back(static_cast<int>(*level));
               }
               // An empty value makes the loop run no times, so it has to be caught here.
               if (levels.empty()) return std::string("at least one level, 1 to 4");
               o.levels = levels;
               return std::string();
             });
  cli::Value(app, "--reaction", "FRAMES", "override the level's reaction delay", cli::Whole(o.reaction, 0, 600));
  cli::Value(app, "--depth", "N", "override the level's search depth", cli::Whole(o.depth, 1, 6));
  bool noPickups = false;
  cli::Flag(app, "--no-pickups", "never go out of the way for coins and shields", noPickups);
  cli::Flag(app, "--second-chance", "buy the second chance whenever the purse allows", o.secondChance);
  cli::Value(app, "--purse", "COINS", "coins in the purse at the start (default 0)", cli::Whole(o.purse, 0, 1000000));
  cli::Value(app, "--jobs", "N", "games played side by side (default: the machine's cores)",
             cli::Whole(o.jobs, 1, 256));
  cli::Text(app, "--out", "DIR", "write games.csv, shots.csv, deaths.txt and summary.txt there", o.outDir);
  cli::Text(app, "--records", "DIR", "write each game's record there as seed-S-level-L.zazr", o.recordsDir);
  cli::Flag(app, "--plots", "also write report.md with plots (needs gnuplot; --out defaults to bot-report)", o.plots);
  if (const auto stop = cli::Parse(app, args, out, err)) return *stop;
  // The flag is worded as a refusal and the option as a permission, so it is turned round once
  // parsing has settled it.
  o.pickups = !noPickups;
  return bot::RunBot(o, out, err);
}

// Reads or writes a save through two subcommands, each with its own positional arguments.
int Save(const Args& args, std::ostream& out, std::ostream& err) {
  CLI::App app("The save file tool: a save as JSON, or a save written from JSON (refused while a game runs on it).",
               "zaz save");
  cli::Style(app);
  // Exactly one subcommand must be given. The last line relies on this: when dump was not parsed,
  // it must have been write. It also lets both share `file`.
  app.require_subcommand(1, 1);
  std::string file, json;
  CLI::App* dump = app.add_subcommand("dump", "print the record in FILE as one JSON object");
  cli::Style(*dump);
  cli::Text(*dump, "FILE", "FILE", "the save file", file)->required();
  CLI::App* write = app.add_subcommand("write", "write the record in the JSON file to FILE");
  cli::Style(*write);
  // Positionals fill in the order they are added, so JSON must be added before FILE: "write a.json
  // b" reads a.json and writes b. Swapping these two would swap source and target.
  cli::Text(*write, "JSON", "JSON", "the record as JSON (as dump prints it)", json)->required();
  cli::Text(*write, "FILE", "FILE", "the save file to write", file)->required();
  if (const auto stop = cli::Parse(app, args, out, err)) return *stop;
  return dump->parsed() ? DumpSaveFile(file, out, err) : WriteSaveFile(json, file, out, err);
}

// Gathers WindowArgs for the plain game and, in the footer, names the other commands, which this
// parser does not itself know.
int Window(const Args& args, const Frontend& frontend, std::ostream& out, std::ostream& err) {
  CLI::App app("The game in a window.", "zaz");
  cli::Style(app);
  app.footer(
      "Commands, each with its own --help:\n"
      "  zaz headless [OPTIONS]      the scripted game with no window\n"
      "  zaz replay FILE [OPTIONS]   a recorded game, watched or checked\n"
      "  zaz bot [OPTIONS]           the bot that plays seeded games headless\n"
      "  zaz save dump|write ...     the save file tool");
  WindowArgs w;
  bool version = false;
  uint64_t seed = 0;
  cli::Value(app, "--seed", "N", "the random seed (default: from the clock)", [&](const std::string& v) {
    // The number is parsed into a local first, and w.seed is set only when it was accepted, so
    // without the option w.seed keeps its default.
    const std::string wants = cli::Unsigned(seed)(v);
    if (wants.empty()) w.seed = seed;
    return wants;
  });
  cli::Value(app, "--data-dir", "DIR", "the files folder the save goes to (default: the system's)",
             [&w](const std::string& v) {
               // A slash is added so that file names can be joined straight on: "saves" becomes
               // "saves/".
               w.filesFolder = v + "/";
               return std::string();
             });
  cli::Text(app, "--board-server", "URL",
            "the leaderboard's server, http:// or https:// (default: the settings file's, else the board kept on "
            "this machine)",
            w.boardServer);
  cli::Value(app, "--frames", "N", "stop after N frames (0: run until closed)", cli::Whole(w.frames, 0, 100000000));
  cli::Value(app, "--window-screenshot", "S:FILE", "a picture of the window after S seconds",
             Picture("SECONDS:FILE.png, SECONDS a number from 0 to 86400", 86400, [&w](double at, std::string path) {
               // Holds a single time and path, not a list as the headless command does.
               w.shotAt = at;
               w.shotPath = std::move(path);
             }));
  cli::Text(app, "--replay", "FILE", "watch a recorded game, a file or a board's link (zaz replay FILE)", w.replayPath);
  cli::Flag(app, "--verbose", "echo the game's log to standard error", w.verbose);
  cli::Flag(app, "--version", "print the version, then stop", version);
  if (const auto stop = cli::Parse(app, args, out, err)) return *stop;
  // Answered after parsing, so a bad option beside --version is still reported, and before any
  // window opens.
  if (version) {
    out << "zaz " << kVersion << " (" << kCommit << ")\n";
    return 0;
  }
  return frontend.window(w);
}

}  // namespace

// Only the first argument can name a command: {"bot", "--seeds", "1-5"} goes to Bot with the last
// two, while {"--verbose", "bot"} goes to Window whole.
int RunCommandLine(const std::vector<std::string>& args, const Frontend& frontend, std::ostream& out,
                   std::ostream& err) {
  const std::string command = args.empty() ? "" : args[0];
  // With no arguments the offset is 0, as stepping past the end of an empty vector would be
  // undefined.
  const Args rest(args.begin() + (args.empty() ? 0 : 1), args.end());
  if (command == "headless") return Headless(rest, frontend, out, err);
  if (command == "replay") return Replay(rest, frontend, out, err);
  if (command == "bot") return Bot(rest, out, err);
  if (command == "save") return Save(rest, out, err);
  // Passes all of `args`, not `rest`, because here the first word is an option and must not be
  // dropped.
  return Window(args, frontend, out, err);
}

}  // namespace zaz
