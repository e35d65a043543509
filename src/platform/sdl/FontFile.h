#pragma once
// Where the interface font is found at run time: beside the build first (the
// build copies one into <build>/assets/font.ttf), then the system's copy.

#include <string>
#include <vector>

namespace zaz::sdl {

/// Places searched, in order, for a program living in exeDir.
std::vector<std::string> FontSearchPaths(const std::string& exeDir);

/// The first readable font file, or "" (and the caller draws no text).
std::string FindFontFile();

}  // namespace zaz::sdl
