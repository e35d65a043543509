#include "game/save/GameDataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "game/save/GameDataCodec.h"

namespace zaz {

namespace {

// A real save is under a kilobyte; anything this big is not one of ours.
constexpr off_t kLargestSaveFile = 1 << 20;

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  /// Closes now, so that a failing close can be reported.
  int Close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes, const SaveFileSystem& system) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = system.write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

std::string ParentFolder(const std::string& path) {
  std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// Makes the rename itself survive a power cut.
void SyncFolder(const std::string& path, Log& log) {
  FileDescriptor folder(::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid() || ::fsync(folder.get()) != 0) log.Warning(SystemError("sauvegarde: synchro du dossier impossible"));
}

// Writes the temporary file and renames it over path; the error text on failure.
std::string ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes, const SaveFileSystem& system) {
  std::string temporary = TemporarySavePath(path);
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!file.valid()) return SystemError("ouverture de " + temporary);
  std::string error;
  if (!WriteAll(file.get(), bytes, system)) error = SystemError("écriture de " + temporary);
  else if (system.fsync(file.get()) != 0) error = SystemError("synchro de " + temporary);
  else if (file.Close() != 0) error = SystemError("fermeture de " + temporary);
  else if (system.rename(temporary.c_str(), path.c_str()) != 0) error = SystemError("remplacement de " + path);
  if (!error.empty()) ::unlink(temporary.c_str());
  return error;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Keeps an unreadable file for a look later instead of saving over it.
void MoveAside(const std::string& path, const std::string& why, Log& log) {
  std::string aside = path + ".corrupt-" + Timestamp();
  std::error_code ignored;
  for (int n = 2; std::filesystem::exists(aside, ignored) && n < 1000; ++n) aside = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    log.Error("sauvegarde illisible (" + why + "), " + SystemError("mise de côté impossible"));
    return;
  }
  log.Error("sauvegarde illisible (" + why + "), gardée sous " + aside + ", départ sur l'enregistrement initial");
}

// Reads the whole file; false (with a log line) when it cannot be read.
bool ReadFile(int fd, std::size_t size, std::vector<std::uint8_t>& bytes, Log& log) {
  bytes.resize(size);
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = ::read(fd, bytes.data() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      log.Error(SystemError("lecture de la sauvegarde impossible"));
      return false;
    }
    if (got == 0) break;  // shrank while reading: decode what is there
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return true;
}

}  // namespace

std::string SaveFilePath(const std::string& folder) { return folder + "GD"; }

std::string TemporarySavePath(const std::string& path) { return path + ".tmp"; }

bool SaveGameDataFile(const std::string& path, const GameData& data, Log& log, const SaveFileSystem& system) {
  std::string error = ReplaceFile(path, EncodeGameData(data), system);
  if (!error.empty()) {
    log.Error("échec de la sauvegarde, l'ancienne reste en place: " + error);
    return false;
  }
  SyncFolder(path, log);
  log.Write("on a save");
  return true;
}

GameData LoadGameDataFile(const std::string& path, const GameData& starting, Log& log) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) {
    if (errno == ENOENT) log.Write("pas encore de sauvegarde");
    else log.Error(SystemError("ouverture de la sauvegarde impossible"));
    return starting;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    log.Error("la sauvegarde " + path + " n'est pas un fichier");
    return starting;
  }
  if (info.st_size == 0) {
    log.Write("sauvegarde vide ignorée");
    return starting;
  }
  if (info.st_size > kLargestSaveFile) {
    file.Close();
    MoveAside(path, "fichier de " + std::to_string(info.st_size) + " octets", log);
    return starting;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(file.get(), static_cast<std::size_t>(info.st_size), bytes, log)) return starting;
  file.Close();
  GameDataDecodeResult result = DecodeGameData(bytes);
  if (!result.ok()) {
    MoveAside(path, result.error, log);
    return starting;
  }
  for (const std::string& note : result.notes) log.Warning("sauvegarde: " + note);
  return *result.data;
}

}  // namespace zaz
