/*
 * Keeps one token as two lines, the server and then the token, and returns it only to a caller
 * naming the same server. A missing file or another server's token gives no value silently, while
 * a malformed token also sets problem. Writing fills a neighbouring .tmp file and renames it over
 * the target, so a reader finds the old or the new content, not half of one.
 */
#include "services/TokenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "boardapi/BoardRules.h"

namespace zaz::services {

std::optional<std::string> ReadToken(const std::string& path, const std::string& server, std::string& problem) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string storedServer, token;
  std::getline(in, storedServer);
  std::getline(in, token);
  if (!boardapi::IsHexKey(token, boardapi::kTokenLength)) {
    problem = "fichier de jeton illisible, ignore : " + path;
    return std::nullopt;
  }
  // OnlineSession passes a whole board URL as server, so a token is tied to one board, not just
  // one host.
  if (storedServer != server) return std::nullopt;
  struct stat st {};
  // Mode 0644 masked with 077 leaves 044, so the file is tightened to 0600.
  if (stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) chmod(path.c_str(), 0600);
  return token;
}

bool WriteToken(const std::string& path, const StoredToken& stored, std::string& problem) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    problem = "jeton non enregistre : " + temp + " (" + std::strerror(errno) + ")";
    return false;
  }
  fchmod(fd, 0600);  // an old file of the same name keeps its mode otherwise
  const std::string text = stored.server + "\n" + stored.token + "\n";
  // fsync comes before the rename so that a crash cannot leave the final name on data that never
  // reached the disk.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
    problem = "jeton non enregistre : " + path + " (" + std::strerror(errno) + ")";
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace zaz::services
