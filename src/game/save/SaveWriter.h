#pragma once
// Saves written on a thread of their own, so that the flush to disk (tens of
// milliseconds on a slow card) never holds a frame up. Each write is the
// usual atomic replace (SaveGameDataFile); the newest record submitted is the
// one that reaches the disk, a record still waiting being replaced by a newer
// one. What a write logged and whether it failed are handed back to the
// game's thread (TakeReports), which alone writes the game's log.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "game/save/GameData.h"

namespace zaz {

class SaveWriter {
 public:
  using WriteFile = std::function<bool(const std::string& path, const GameData& data, Log& log, std::string* failure)>;

  /// write: SaveGameDataFile unless a test gives its own.
  explicit SaveWriter(WriteFile write = {});
  /// Writes what is still waiting, then stops.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  void Submit(const std::string& path, const GameData& data);
  /// Returns once every record submitted before the call is written (or failed).
  void Flush();
  /// A record is waiting or being written.
  bool Busy() const;

  struct Report {
    std::vector<std::string> lines;  ///< what the write logged, in order
    bool saved = false;
    std::string failure;
  };
  /// The writes finished since the last call, oldest first.
  std::vector<Report> TakeReports();

 private:
  struct Job {
    std::string path;
    GameData data;
  };
  void Run();
  void WriteWaiting();  // the record waiting, if any, written on the calling thread

  WriteFile write_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<Job> waiting_;
  bool writing_ = false;
  bool stopping_ = false;
  std::vector<Report> reports_;
  bool inPlace_ = false;  // no thread could be started: Submit writes
  std::thread thread_;    // last, so it starts once the rest is ready
};

}  // namespace zaz
