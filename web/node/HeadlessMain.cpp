// The game's headless runs built for the web, to run under node: the same
// libraries the page links (the same compiler's output, the same C library),
// so that what they print can be compared with the native build's.
//   zaz-headless.js headless ARGS...          as `zaz headless`
//   zaz-headless.js replay FILE --dump        as `zaz replay FILE --headless --dump`
//   zaz-headless.js trace [--seed N] [--minutes M]   as zaztrace
// Files are the host's, relative to the working folder (web/node/pre.js).
#include <iostream>
#include <string>
#include <vector>

#include "Trace.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string command = args.empty() ? std::string() : args[0];
  const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
  if (command == "trace") return zaz::RunTrace(rest, std::cout, std::cerr);
  if (command == "headless" || command == "replay") {
    // Read as the program reads them; there is no window to watch a record in.
    zaz::Frontend frontend;
    frontend.window = [](const zaz::WindowArgs&) {
      std::cerr << "zaz-headless.js: no window here (replay FILE --headless)\n";
      return 2;
    };
    return zaz::RunCommandLine(args, frontend, std::cout, std::cerr);
  }
  std::cerr << "usage: zaz-headless.js headless ARGS... | replay FILE [--headless] [--dump] | trace [--seed N] "
               "[--minutes M]\n";
  return 2;
}
