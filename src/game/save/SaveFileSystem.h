#pragma once
// The system calls a save goes through. The game uses the defaults; tests
// swap one to play a full disk or a failing flush.

#include <unistd.h>

#include <cstdio>
#include <functional>

namespace zaz {

struct SaveFileSystem {
  std::function<ssize_t(int fd, const void* data, size_t size)> write = ::write;
  std::function<int(int fd)> fsync = ::fsync;
  std::function<int(const char* from, const char* to)> rename = ::rename;
};

}  // namespace zaz
