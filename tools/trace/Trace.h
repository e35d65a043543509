#pragma once
// zaztrace's run, also built into the page's headless runner
// (web/node/HeadlessMain.cpp) so that the two builds print the same trace.

#include <iosfwd>
#include <string>
#include <vector>

namespace zaz {

/// `zaztrace [--seed N] [--minutes M]`: the arguments after the program's name.
int RunTrace(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zaz
