#pragma once
// The one copy of the game that may write the save. Two copies on one files
// folder (two windows, a window and a headless run) would each write over
// the other's progress, so the first one takes an advisory lock on
// <save>.lock for as long as it runs; a second copy finds it taken, says so
// and plays without saving. Taking the lock also readies the folder: a
// missing one is created, and one the save cannot be written to is told
// apart, so the player hears about it before playing rather than never.

#include <string>

#include "engine/Log.h"

namespace zaz {

class SaveFolderLock {
 public:
  SaveFolderLock(const std::string& savePath, Log& log);
  ~SaveFolderLock();
  SaveFolderLock(const SaveFolderLock&) = delete;
  SaveFolderLock& operator=(const SaveFolderLock&) = delete;

  /// This copy holds the folder and may write the save there.
  bool held() const { return fd_ >= 0 && problem_.empty(); }
  /// Why progress will not be kept, in the player's words; empty when it will.
  const std::string& problem() const { return problem_; }
  /// Another copy of the game holds the folder.
  bool takenElsewhere() const { return takenElsewhere_; }

 private:
  bool ReadyFolder(const std::string& folder, const std::string& savePath, Log& log);
  void Take(const std::string& folder, const std::string& savePath);
  void CheckWritable(const std::string& folder, const std::string& savePath);

  int fd_ = -1;
  std::string problem_;
  bool takenElsewhere_ = false;
};

/// Whether a running copy of the game holds the lock of the save at savePath
/// (its next save would replace whatever another program writes there).
bool SaveInUse(const std::string& savePath);

}  // namespace zaz
