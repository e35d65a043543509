#pragma once
// The save file tool:
//   zaz save dump FILE          prints the record in FILE as one JSON object
//   zaz save write JSON FILE    writes the record in the JSON file to FILE
// args are the words after "save" (a leading "save" is skipped too). Returns
// the process exit code: 0 done, 1 failed, 2 bad usage.

#include <ostream>
#include <string>
#include <vector>

namespace zaz {

int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zaz
