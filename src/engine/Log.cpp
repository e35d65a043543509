#include "engine/Log.h"

#include <iostream>

namespace zaz {

void Log::Write(const std::string& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
  if (lines_.size() > keep) lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(lines_.size() - keep));
  if (echo) std::cerr << "[zaz] " << line << '\n';
}

void Log::Alert(const std::string& line) {
  Error(line);
  if (!echo) {
    std::lock_guard lock(mutex_);
    std::cerr << "zaz: " << line << '\n';
  }
}

std::vector<std::string> Log::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool Log::Contains(const std::string& fragment) const {
  std::lock_guard lock(mutex_);
  for (auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

void Log::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace zaz
