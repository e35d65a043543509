#pragma once
// The engine's log: short developer notes. Lines are kept (tests read them)
// and echoed to standard error when echo is on.

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zaz {

class Log {
 public:
  void Write(std::string_view line);
  void Warning(std::string_view line) { Append("warning: ", line); }
  void Error(std::string_view line) { Append("error: ", line); }
  /// A line the person running the game must see: kept as an error and
  /// written to standard error even when echo is off.
  void Alert(std::string_view line);
  std::vector<std::string> Lines() const;
  bool Contains(std::string_view fragment) const;
  void Clear();
  bool echo = false;
  size_t keep = 4096;  ///< only the newest lines are kept

 private:
  void Append(std::string_view prefix, std::string_view line);
  std::string_view LineAt(size_t i) const;
  mutable std::mutex mutex_;
  // The kept lines' text back to back in one buffer, and where each starts
  // (the oldest kept at first_): a line costs no allocation of its own, the
  // buffer grows by doubling and drops what scrolled away now and then.
  std::string text_;
  std::vector<size_t> starts_;
  size_t first_ = 0;
};

}  // namespace zaz
