#include "game/save/GameDataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <type_traits>

#include "game/save/GameDataCodec.h"

namespace zaz {

namespace {

namespace fs = std::filesystem;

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

bool WriteAll(int fd, std::span<const std::uint8_t> bytes, const SaveFileSystem& system) {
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
  std::string parent = fs::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// Makes the rename itself survive a power cut.
void SyncFolder(const std::string& path, Log& log) {
  FileDescriptor folder(::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid() || ::fsync(folder.get()) != 0)
    log.Warning(SystemError("sauvegarde: synchro du dossier impossible"));
}

// Writes bytes to a temporary file of this write's own and renames it over
// path; the error text on failure, with the temporary file removed.
std::string ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, const SaveFileSystem& system) {
  std::string temporary = TemporarySavePrefix(path) + "-XXXXXX";
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file.valid()) return SystemError("création d'un fichier temporaire à côté de " + path);
  std::string error;
  if (!WriteAll(file.get(), bytes, system))
    error = SystemError("écriture de " + temporary);
  else if (system.fsync(file.get()) != 0)
    error = SystemError("synchro de " + temporary);
  else if (file.Close() != 0)
    error = SystemError("fermeture de " + temporary);
  else if (system.rename(temporary.c_str(), path.c_str()) != 0)
    error = SystemError("remplacement de " + path);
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

// A name beside path that no file holds yet: <path>.corrupt-<time>[-n].
std::string AsideName(const std::string& path) {
  std::string stem = path + ".corrupt-" + Timestamp();
  std::string aside = stem;
  std::error_code ignored;
  for (int n = 2; fs::exists(fs::symlink_status(aside, ignored)) && n < 1000; ++n)
    aside = stem + "-" + std::to_string(n);
  return aside;
}

// Keeps an unreadable file for a look later instead of saving over it.
bool MoveAside(const std::string& path, const std::string& why, Log& log) {
  std::string aside = AsideName(path);
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    log.Error("sauvegarde illisible (" + why + "), " + SystemError("mise de côté impossible"));
    return false;
  }
  log.Error("sauvegarde illisible (" + why + "), gardée sous " + aside + ", départ sur l'enregistrement initial");
  return true;
}

// Keeps a copy of the file as read before it is written back mended; the
// file itself stays in place until the mended record replaces it.
bool CopyAside(const std::string& path, std::span<const std::uint8_t> bytes, Log& log) {
  std::string aside = AsideName(path);
  FileDescriptor file(::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  bool done =
      file.valid() && WriteAll(file.get(), bytes, SaveFileSystem{}) && ::fsync(file.get()) == 0 && file.Close() == 0;
  if (!done) {
    log.Error(SystemError("sauvegarde à réparer: copie de côté impossible, fichier laissé tel quel"));
    ::unlink(aside.c_str());
    return false;
  }
  log.Warning("sauvegarde réparée, l'originale est gardée sous " + aside);
  return true;
}

// Reads the whole file; false when it cannot be read.
bool ReadAll(int fd, std::size_t size, std::vector<std::uint8_t>& bytes) {
  bytes.resize(size);
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = ::read(fd, bytes.data() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;  // shrank while reading: decode what is there
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return true;
}

// The temporary files beside path (every write's own, and the single name
// older builds used), newest first.
std::vector<fs::path> TemporaryFiles(const std::string& path) {
  std::vector<std::pair<fs::file_time_type, fs::path>> found;
  std::string prefix = fs::path(TemporarySavePrefix(path)).filename().string();
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(ParentFolder(path), error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !entry.is_regular_file(error)) continue;
    found.emplace_back(entry.last_write_time(error), entry.path());
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<fs::path> files;
  for (auto& item : found) files.push_back(std::move(item.second));
  return files;
}

// Temporary files left by a save that was cut short: nothing else writes to
// the folder while this copy holds its lock.
void RemoveLeftovers(const std::string& path, Log& log) {
  for (const fs::path& leftover : TemporaryFiles(path)) {
    std::error_code error;
    if (fs::remove(leftover, error))
      log.Write("sauvegarde: reste d'une écriture interrompue supprimé (" + leftover.string() + ")");
  }
}

// An empty file beside a temporary one: the save that was replacing it was
// cut short. Both are kept aside; the newest readable temporary record is
// taken and written back as the file.
GameData RecoverEmptyFile(const std::string& path, const GameData& starting, Log& log) {
  std::vector<fs::path> temporaries = TemporaryFiles(path);
  std::optional<GameData> recovered;
  std::string from;
  for (const fs::path& temporary : temporaries) {
    SaveFileBytes read = ReadSaveFile(temporary.string());
    if (read.status != SaveFileBytes::Status::Read || read.bytes.empty()) continue;
    GameDataDecodeResult result = DecodeGameData(read.bytes);
    if (result.ok() && !result.endMarkerMissing) {
      recovered = std::move(result.data);
      from = temporary.string();
      break;
    }
  }
  if (!MoveAside(path, "fichier vide à côté d'une écriture inachevée", log)) return starting;
  for (const fs::path& temporary : temporaries) {
    std::string aside = AsideName(path);
    if (std::rename(temporary.c_str(), aside.c_str()) == 0)
      log.Warning("écriture inachevée " + temporary.string() + " gardée sous " + aside);
  }
  if (!recovered) return starting;
  log.Warning("sauvegarde reprise de l'écriture inachevée " + from);
  SaveGameDataFile(path, *recovered, log);
  return *recovered;
}

// A number outside its field's range can only come from a damaged or
// hand-edited file: the game never lets one go there.
std::vector<std::string> MendOutOfRange(GameData& data) {
  std::vector<std::string> notes;
  auto mend = [&](const char* name, int& field, SavedRange range) {
    if (field >= range.lowest && field <= range.highest) return;
    int mended = field < range.lowest ? range.lowest : range.highest;
    const char* what = field < 0 && mended == 0 ? " négatif (" : " hors limites (";
    notes.push_back(std::string(name) + what + std::to_string(field) + ") remis à " + std::to_string(mended));
    field = mended;
  };
  ForEachSavedField([&]<class T>(const SavedField<T>& field) {
    if constexpr (std::is_same_v<T, int>) mend(field.name, data.*field.member, field.range);
  });
  return notes;
}

}  // namespace

std::string SaveFilePath(const std::string& folder) { return folder + "GD"; }

std::string TemporarySavePrefix(const std::string& path) { return path + ".tmp"; }

std::string SaveFileRefusal(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > static_cast<std::size_t>(kLargestSaveFile)) {
    return std::to_string(bytes.size()) + " bytes, more than the " + std::to_string(kLargestSaveFile) +
           " a save may hold";
  }
  GameDataDecodeResult result = DecodeGameData(bytes);
  return result.ok() ? std::string() : result.error;
}

bool SaveGameDataFile(const std::string& path, const GameData& data, Log& log, const SaveFileSystem& system,
                      std::string* failure) {
  std::vector<std::uint8_t> bytes = EncodeGameData(data);
  std::string error = SaveFileRefusal(bytes);
  if (!error.empty())
    error = "le jeu ne pourrait pas relire cet enregistrement (" + error + ")";
  else
    error = ReplaceFile(path, bytes, system);
  if (!error.empty()) {
    log.Error("échec de la sauvegarde, l'ancienne reste en place: " + error);
    if (failure) *failure = error;
    return false;
  }
  SyncFolder(path, log);
  log.Write("on a save");
  return true;
}

SaveFileBytes ReadSaveFile(const std::string& path) {
  SaveFileBytes out;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.valid()) {
    out.status = errno == ENOENT ? SaveFileBytes::Status::Missing : SaveFileBytes::Status::Failed;
    out.error = SystemError("ouverture de " + path + " impossible");
    return out;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    out.error = SystemError("lecture de " + path + " impossible");
    return out;
  }
  if (!S_ISREG(info.st_mode)) {
    out.status = SaveFileBytes::Status::NotAFile;
    out.error =
        path + (S_ISDIR(info.st_mode) ? " est un dossier, pas un fichier de sauvegarde" : " n'est pas un fichier");
    return out;
  }
  if (info.st_size > kLargestSaveFile) {
    out.status = SaveFileBytes::Status::TooLarge;
    out.error = "fichier de " + std::to_string(info.st_size) + " octets";
    return out;
  }
  if (!ReadAll(file.get(), static_cast<std::size_t>(info.st_size), out.bytes)) {
    out.error = SystemError("lecture de " + path + " impossible");
    return out;
  }
  out.status = SaveFileBytes::Status::Read;
  return out;
}

GameData LoadGameDataFile(const std::string& path, const GameData& starting, Log& log, LoadAccess access,
                          std::string* unsafeToSave) {
  const bool owner = access == LoadAccess::Owner;
  SaveFileBytes read = ReadSaveFile(path);
  switch (read.status) {
    case SaveFileBytes::Status::Missing:
      log.Write("pas encore de sauvegarde");
      if (owner) RemoveLeftovers(path, log);
      return starting;
    case SaveFileBytes::Status::NotAFile:
    case SaveFileBytes::Status::Failed:
      log.Error(read.error);
      if (unsafeToSave) *unsafeToSave = read.error;
      return starting;
    case SaveFileBytes::Status::TooLarge:
      if (!owner)
        log.Error("sauvegarde illisible (" + read.error + ")");
      else if (!MoveAside(path, read.error, log) && unsafeToSave)
        *unsafeToSave = read.error;
      return starting;
    case SaveFileBytes::Status::Read:
      break;
  }
  if (read.bytes.empty()) {
    if (owner && !TemporaryFiles(path).empty()) return RecoverEmptyFile(path, starting, log);
    log.Write("sauvegarde vide ignorée");
    return starting;
  }
  GameDataDecodeResult result = DecodeGameData(read.bytes);
  if (!result.ok()) {
    if (!owner)
      log.Error("sauvegarde illisible (" + result.error + ")");
    else if (!MoveAside(path, result.error, log) && unsafeToSave)
      *unsafeToSave = "sauvegarde illisible (" + result.error + ")";
    return starting;
  }
  for (const std::string& note : result.notes) log.Warning("sauvegarde: " + note);
  GameData data = std::move(*result.data);
  std::vector<std::string> mended = MendOutOfRange(data);
  for (const std::string& note : mended) log.Warning("sauvegarde: " + note);
  if (!owner) return data;
  RemoveLeftovers(path, log);
  // The file as read is kept first, so the mend never loses a byte of it.
  if ((!mended.empty() || result.endMarkerMissing) && CopyAside(path, read.bytes, log))
    SaveGameDataFile(path, data, log);
  return data;
}

}  // namespace zaz
