#pragma once
// The server's log as an operator reads it: every byte a client chose is
// escaped (no forged lines, no terminal escapes), and refusals are counted
// by cause, one line per cause per interval, so a flood cannot fill the disk.

#include <chrono>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

namespace zaz::server {

class LogBook {
 public:
  using Clock = std::chrono::steady_clock;
  explicit LogBook(std::ostream& out, Clock::duration interval = std::chrono::seconds(10));

  /// A line written at once, with its client-chosen parts escaped.
  void Line(std::string_view text);
  /// A refusal of `cause` (our own short text, never the client's) to
  /// `address`: the first of an interval is written with `sample`, the rest
  /// counted and summed up once the interval has passed.
  void Note(const std::string& cause, std::string_view address, std::string_view sample = {},
            Clock::time_point now = Clock::now());
  /// Writes the counts of intervals that have passed (called now and then).
  void Flush(Clock::time_point now = Clock::now());

  /// Bytes outside printable ASCII, and the backslash, as \xNN.
  static std::string Escaped(std::string_view text, size_t cap = 200);

 private:
  struct Cause {
    Clock::time_point since;
    long more = 0;  ///< refusals after the first of the interval
    std::string lastAddress;
  };
  void Write(const std::string& line);
  void Summarise(const std::string& cause, Cause& c);

  std::ostream& out_;
  Clock::duration interval_;
  std::mutex mutex_;
  std::map<std::string, Cause> causes_;
};

}  // namespace zaz::server
