#include "game/save/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "game/save/GameDataFile.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace zaz {

namespace {

namespace fs = std::filesystem;

// The cause in a few French words; the system's own text otherwise.
std::string Cause(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "accès refusé";
    case EROFS:
      return "disque en lecture seule";
    case ENOSPC:
      return "disque plein";
    case ENOTDIR:
      return "un élément du chemin n'est pas un dossier";
    default:
      return std::strerror(error);
  }
}

}  // namespace

SaveFolderLock::SaveFolderLock(const std::string& savePath, Log& log) {
  std::string folder = fs::path(savePath).parent_path().string();
  // A bare file name such as "partie" has an empty parent path, which means the current directory.
  if (folder.empty()) folder = ".";
  if (!ReadyFolder(folder, savePath, log)) return;
  Take(folder, savePath);
  if (fd_ >= 0) CheckWritable(folder, savePath);
}

SaveFolderLock::~SaveFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

bool SaveFolderLock::ReadyFolder(const std::string& folder, const std::string& savePath, Log& log) {
  std::error_code error;
  fs::file_status status = fs::status(folder, error);
  if (!fs::exists(status)) {
    // create_directories also returns false when it had nothing to create, so only false together
    // with an error is a failure.
    if (!fs::create_directories(folder, error) && error) {
      problem_ = "le dossier " + folder + " ne peut pas être créé (" + Cause(error.value()) + ")";
      return false;
    }
    log.Write("dossier de sauvegarde créé : " + folder);
  } else if (!fs::is_directory(status)) {
    problem_ = folder + " n'est pas un dossier";
    return false;
  }
  // A save is put in place by a rename, which cannot replace a folder with a file. A save that
  // does not exist yet passes.
  if (fs::is_directory(fs::status(savePath, error))) {
    problem_ = "la sauvegarde " + savePath + " est un dossier";
    return false;
  }
  return true;
}

void SaveFolderLock::Take(const std::string& folder, const std::string& savePath) {
  const std::string lockPath = savePath + ".lock";
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    problem_ = "le dossier " + folder + " n'accepte pas d'écriture (" + Cause(errno) + ")";
    return;
  }
#if defined(__EMSCRIPTEN__)
  // Each tab of a page has a file system of its own, so the lock that tells
  // two tabs apart is the browser's, taken by the page before the game
  // starts (web/pre.js).
  const bool heldByPage = EM_ASM_INT({ return Module.zazSaveHeld ? 1 : 0; }) != 0;
  if (heldByPage && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
  const int error = heldByPage ? errno : EWOULDBLOCK;
#else
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
  const int error = errno;
#endif
  ::close(fd_);
  fd_ = -1;
  if (error == EWOULDBLOCK) {
    takenElsewhere_ = true;
    problem_ = "une autre copie du jeu utilise déjà le dossier " + folder;
  } else {
    problem_ = "le dossier " + folder + " ne peut pas être réservé (" + Cause(error) + ")";
  }
}

// The lock file may be left from an earlier run: only a new file shows
// that the save can be written here.
void SaveFolderLock::CheckWritable(const std::string& folder, const std::string& savePath) {
  // mkostemp fills in the X's in place, so probe then holds the real name to unlink. On failure
  // fd_ stays locked, but held() turns false because problem_ is set.
  std::string probe = TemporarySavePrefix(savePath) + "-XXXXXX";
  int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) {
    problem_ = "le dossier " + folder + " n'accepte pas d'écriture (" + Cause(errno) + ")";
    return;
  }
  ::close(fd);
  ::unlink(probe.c_str());
}

bool SaveInUse(const std::string& savePath) {
  const std::string lockPath = savePath + ".lock";
  int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // no game has run on this folder
  // A lock obtained here is released by the close below; failures other than EWOULDBLOCK count as
  // not in use.
  const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return taken;
}

}  // namespace zaz
