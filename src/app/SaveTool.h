#pragma once
// The save file tool, once its command line is read (app/CommandLine.cpp):
//   zaz save dump FILE          prints the record in FILE as one JSON object
//   zaz save write JSON FILE    writes the record in the JSON file to FILE
// Each returns the process exit code: 0 done, 1 failed.

#include <ostream>
#include <string>

namespace zaz {

int DumpSaveFile(const std::string& file, std::ostream& out, std::ostream& err);
int WriteSaveFile(const std::string& jsonFile, const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace zaz
