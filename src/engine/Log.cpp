/*
 * Stores log lines back to back in one string, with a list of where each starts, and copies or
 * searches them under one mutex. Append does the storing for the public calls, and lines from
 * first_ on count as kept. LineAt takes no lock itself, so its callers must hold it.
 */
#include "engine/Log.h"

#include <iostream>

namespace zaz {

namespace {
constexpr size_t kFirstTextRoom = 64 * 1024;
constexpr size_t kFirstLineRoom = 2048;
}  // namespace

void Log::Write(std::string_view line) { Append({}, line); }

void Log::Append(std::string_view prefix, std::string_view line) {
  std::lock_guard lock(mutex_);
  if (starts_.capacity() == 0) {  // room for a long while at once, not a doubling a line
    text_.reserve(kFirstTextRoom);
    starts_.reserve(kFirstLineRoom);
  }
  starts_.push_back(text_.size());
  text_.append(prefix).append(line);
  if (starts_.size() - first_ > keep) first_ = starts_.size() - keep;
  // Once as many lines have scrolled away as are kept, their text goes.
  if (first_ > 0 && first_ >= keep) {
    // With keep at 0 no line is left to start from, so the whole text goes.
    const size_t cut = first_ < starts_.size() ? starts_[first_] : text_.size();
    text_.erase(0, cut);
    starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(first_));
    // The starts were offsets into the uncut text: after a cut of 100, a line at 130 starts at 30.
    for (size_t& s : starts_) s -= cut;
    first_ = 0;
  }
  if (echo) std::cerr << "[zaz] " << prefix << line << '\n';
}

std::string_view Log::LineAt(size_t i) const {
  const size_t end = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
  return std::string_view(text_).substr(starts_[i], end - starts_[i]);
}

void Log::Alert(std::string_view line) {
  Error(line);
  if (!echo) {
    // Error has released the mutex by now; it is not recursive, so this lock must come after that
    // call.
    std::lock_guard lock(mutex_);
    std::cerr << "zaz: " << line << '\n';
  }
}

std::vector<std::string> Log::Lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(starts_.size() - first_);
  for (size_t i = first_; i < starts_.size(); ++i) out.emplace_back(LineAt(i));
  return out;
}

bool Log::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  for (size_t i = first_; i < starts_.size(); ++i)
    if (LineAt(i).find(fragment) != std::string_view::npos) return true;
  return false;
}

void Log::Clear() {
  std::lock_guard lock(mutex_);
  text_.clear();
  starts_.clear();
  first_ = 0;
}

}  // namespace zaz
