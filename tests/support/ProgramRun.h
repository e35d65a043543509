#pragma once
// Runs a program to its end, its standard input empty and its two outputs
// kept in files of a test folder, and gives back what it said and its exit.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace zaz::testing {

struct ProgramOutcome {
  int exit = -1;  ///< 128 + the signal when one ended it
  std::string out, err;
};

inline std::string ReadWhole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// `extraEnv` ("NAME=value") comes before the test's own environment, so it wins.
inline ProgramOutcome RunProgram(const std::string& binary, std::vector<std::string> args,
                                 const std::filesystem::path& folder, const std::vector<std::string>& extraEnv = {}) {
  const auto outPath = folder / "out", errPath = folder / "err";
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&io, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&io, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env(extraEnv);
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ProgramOutcome o;
  if (posix_spawn(&pid, binary.c_str(), &io, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    o.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&io);
  o.out = ReadWhole(outPath);
  o.err = ReadWhole(errPath);
  return o;
}

}  // namespace zaz::testing
