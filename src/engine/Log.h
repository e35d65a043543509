#pragma once
// The engine's log: short developer notes. Lines are kept (tests read them)
// and echoed to standard error when echo is on.

#include <mutex>
#include <string>
#include <vector>

namespace zaz {

class Log {
 public:
  void Write(const std::string& line);
  void Warning(const std::string& line) { Write("warning: " + line); }
  void Error(const std::string& line) { Write("error: " + line); }
  /// A line the person running the game must see: kept as an error and
  /// written to standard error even when echo is off.
  void Alert(const std::string& line);
  std::vector<std::string> Lines() const;
  bool Contains(const std::string& fragment) const;
  void Clear();
  bool echo = false;
  size_t keep = 4096;  ///< only the newest lines are kept

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace zaz
