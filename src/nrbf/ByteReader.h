#pragma once
// A cursor over a byte buffer that never reads past its end: every read
// checks the bytes left first and throws FormatError otherwise. The reader
// catches it at its edge, so nothing leaves the library as an exception.

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

namespace zaz::nrbf {

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Offset() const { return offset_; }
  std::size_t Left() const { return bytes_.size() - offset_; }
  bool AtEnd() const { return Left() == 0; }

  std::uint8_t U8();
  std::int32_t I32();
  std::uint64_t LittleEndian(std::size_t width);
  /// A length-prefixed UTF-8 string; bad UTF-8 becomes U+FFFD, as .NET reads it.
  std::string String();
  /// One UTF-8 encoded character (the Char primitive).
  std::string Char();
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  void Need(std::size_t count) const;
  std::int32_t LengthPrefix();

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

/// Replaces every malformed UTF-8 sequence by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);
/// Whether SanitizeUtf8 would leave bytes as they are.
bool IsWellFormedUtf8(std::string_view bytes);

}  // namespace zaz::nrbf
