#include "services/TokenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "boardapi/BoardRules.h"
#include "services/FilesWritten.h"

namespace zaz::services {

namespace {

// The most servers one file remembers; the oldest is forgotten past it.
constexpr size_t kMaxServers = 32;

// Every (server, token) pair of the file, in order; false when a pair is bad.
bool ReadAll(const std::string& path, std::vector<StoredToken>& out) {
  std::ifstream in(path);
  for (std::string server, token; std::getline(in, server);) {
    if (!std::getline(in, token) || !boardapi::IsHexKey(token, boardapi::kTokenLength)) return false;
    out.push_back({server, token});
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadToken(const std::string& path, const std::string& server, std::string& problem) {
  if (access(path.c_str(), F_OK) != 0) return std::nullopt;
  std::vector<StoredToken> all;
  if (!ReadAll(path, all) || all.empty()) {
    problem = "fichier de jeton illisible, ignore : " + path;
    return std::nullopt;
  }
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) chmod(path.c_str(), 0600);
  for (const StoredToken& s : all)
    if (s.server == server) return s.token;
  return std::nullopt;
}

bool WriteToken(const std::string& path, const StoredToken& stored, std::string& problem) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    problem = "jeton non enregistre : " + temp + " (" + std::strerror(errno) + ")";
    return false;
  }
  fchmod(fd, 0600);  // an old file of the same name keeps its mode otherwise
  // The other servers' tokens stay (an unreadable file keeps none of them).
  std::vector<StoredToken> all;
  if (!ReadAll(path, all)) all.clear();
  std::string text;
  size_t kept = 0;
  for (auto it = all.rbegin(); it != all.rend() && kept + 1 < kMaxServers; ++it)
    if (it->server != stored.server) text = it->server + "\n" + it->token + "\n" + text, ++kept;
  text += stored.server + "\n" + stored.token + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
    problem = "jeton non enregistre : " + path + " (" + std::strerror(errno) + ")";
    std::remove(temp.c_str());
    return false;
  }
  FilesWritten();  // in a page, a reload would otherwise sign the player up again
  return true;
}

}  // namespace zaz::services
