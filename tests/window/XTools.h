#pragma once
// What the window suites use to act on the virtual display from outside the
// game: the X id of a window (XWindowId.cpp) and a program run to its end
// (xdotool typing keys or moving the focus).

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

std::string XWindowId(SDL_Window* window);

/// Runs a program (found on PATH) with its arguments, no shell; its exit code.
inline int Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
