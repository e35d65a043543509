#pragma once
// Links opened in the system's browser through SDL, which hands the link to
// the desktop's opener as one argument (never through a shell).

#include <string>

namespace zaz {
class Log;
}

namespace zaz::sdl {

/// True when the system took the link; a refusal is logged.
bool OpenUrl(const std::string& url, Log& log);

}  // namespace zaz::sdl
