/*
 * Writes prefixed lines to one stream that threads share under a mutex. Note counts repeats per
 * cause, and Summarise writes the count when the cause returns after its interval or when Flush
 * finds the interval over. Write and Summarise expect the caller to hold the lock.
 */
#include "server/LogBook.h"

namespace zaz::server {

LogBook::LogBook(std::ostream& out, Clock::duration interval) : out_(out), interval_(interval) {}

std::string LogBook::Escaped(std::string_view text, size_t cap) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() < cap ? text.size() : cap);
  for (size_t i = 0; i < text.size(); ++i) {
    // Checked before each byte, so the result can pass the cap a little: with a cap of 64, an
    // escape begun at 63 ends at 67, and "..." makes 70.
    if (out.size() >= cap) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void LogBook::Write(const std::string& line) { out_ << "zaz-board: " << line << std::endl; }

void LogBook::Line(std::string_view text) {
  const std::string line = Escaped(text, 2000);
  std::lock_guard lock(mutex_);
  Write(line);
}

void LogBook::Summarise(const std::string& cause, Cause& c) {
  if (c.more > 0)
    Write(cause + ": " + std::to_string(c.more) + " more in " +
          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(interval_).count()) + " s, the last from " +
          c.lastAddress);
  // Zeroed so that the next Flush, which finds the same interval still past, writes nothing.
  c.more = 0;
}

void LogBook::Note(const std::string& cause, std::string_view address, std::string_view sample, Clock::time_point now) {
  const std::string from = address.empty() ? "?" : Escaped(address, 64);
  std::lock_guard lock(mutex_);
  auto [it, fresh] = causes_.try_emplace(cause);
  Cause& c = it->second;
  // With 10 s, a refusal at 0 s is written, those at 3 s and 7 s are counted, and one at 12 s
  // opens a new interval.
  if (!fresh && now - c.since < interval_) {
    ++c.more;
    c.lastAddress = from;
    return;
  }
  if (!fresh) Summarise(cause, c);
  c.since = now;
  Write(cause + " from " + from + (sample.empty() ? "" : " (" + Escaped(sample, 120) + ")"));
}

void LogBook::Flush(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  for (auto& [cause, c] : causes_)
    if (now - c.since >= interval_) Summarise(cause, c);
}

}  // namespace zaz::server
