#pragma once
// `zaz bot ...`: plays seeded games headless at full speed and writes a
// report (CSV, a summary, and a page with plots when gnuplot is there).

#include <iosfwd>
#include <string>
#include <vector>

namespace zaz::bot {

int RunBot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zaz::bot
