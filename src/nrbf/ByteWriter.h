#pragma once
// Appends little-endian numbers and length-prefixed strings to a buffer.

#include <cstdint>
#include <string_view>
#include <vector>

namespace zaz::nrbf {

class ByteWriter {
 public:
  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void I32(std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  /// UTF-8 bytes after their length in seven-bit groups, low group first.
  void String(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    while (length >= 0x80) {
      bytes_.push_back(static_cast<std::uint8_t>(length | 0x80));
      length >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(length));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace zaz::nrbf
