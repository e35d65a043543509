/*
 * Reads and writes whole files as raw bytes and finds files by the start of their name.
 */
#pragma once
// Small file helpers shared by the save tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty result, the same as an empty file.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// Files in folder whose name starts with prefix.
inline std::vector<std::string> FilesStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    // Searching backwards from position 0 can match just at the start of the name. Subfolders are
    // not entered, and the order of the results is unspecified.
    if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
  }
  return found;
}
