/*
 * Hands the newest record to a writing thread through a single slot, waiting_. Submit fills the
 * slot and wakes Run, whose WriteWaiting empties it, writes, and queues a report for TakeReports.
 * mutex_ guards the slot, writing_, stopping_ and the reports, but is free during the write
 * itself.
 */
#include "game/save/SaveWriter.h"

#include <exception>
#include <system_error>
#include <utility>

#include "game/save/GameDataFile.h"

namespace zaz {

SaveWriter::SaveWriter(WriteFile write) : write_(std::move(write)) {
  if (!write_) {
    write_ = [](const std::string& path, const GameData& data, Log& log, std::string* failure) {
      return SaveGameDataFile(path, data, log, {}, failure);
    };
  }
  // Without threads (a browser page) or with none left, each record is
  // written in Submit, as the game would without a writer.
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    inPlace_ = true;
  }
}

SaveWriter::~SaveWriter() {
  if (inPlace_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SaveWriter::Submit(const std::string& path, const GameData& data) {
  {
    std::lock_guard lock(mutex_);
    // With A being written, submitting B then C leaves only C: B is overwritten in the slot and
    // gets no report.
    waiting_ = Job{path, data};
  }
  if (inPlace_) return WriteWaiting();
  wake_.notify_all();
}

void SaveWriter::Flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return !waiting_ && !writing_; });
}

bool SaveWriter::Busy() const {
  std::lock_guard lock(mutex_);
  return waiting_ || writing_;
}

std::vector<SaveWriter::Report> SaveWriter::TakeReports() {
  std::lock_guard lock(mutex_);
  return std::exchange(reports_, {});
}

void SaveWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return waiting_ || stopping_; });
    // Stopping still writes the record that waits: it is the player's last.
    if (!waiting_) return;
    // WriteWaiting locks mutex_ itself, and a std::mutex cannot be locked twice by one thread.
    lock.unlock();
    WriteWaiting();
    lock.lock();
  }
}

void SaveWriter::WriteWaiting() {
  std::unique_lock lock(mutex_);
  if (!waiting_) return;
  Job job = std::move(*waiting_);
  waiting_.reset();
  // Set under the lock that empties the slot, so Flush and Busy cannot find the record in neither
  // place.
  writing_ = true;
  lock.unlock();
  Log log;
  Report report;
  try {
    report.saved = write_(job.path, job.data, log, &report.failure);
  } catch (const std::exception& error) {
    // An exception leaving the writer's thread would end the program, so it becomes a failed
    // report.
    report.saved = false;
    report.failure = error.what();
  }
  report.lines = log.Lines();
  lock.lock();
  writing_ = false;
  reports_.push_back(std::move(report));
  idle_.notify_all();
}

}  // namespace zaz
