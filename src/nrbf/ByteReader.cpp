/*
 * Implements the bounds-checked cursor and the UTF-8 checks its text reads rely on. Reads call
 * Need before they touch bytes_ and move offset_ only afterwards, so a read that runs short throws
 * with the offset of the piece it could not get. String and Char cut raw bytes from the buffer and
 * pass them through SanitizeUtf8, which walks the text with SequenceLength, as IsWellFormedUtf8
 * does.
 */
#include "nrbf/ByteReader.h"

namespace zaz::nrbf {

void ByteReader::Fail(const std::string& what) const {
  throw FormatError("offset " + std::to_string(offset_) + ": " + what);
}

void ByteReader::Need(std::size_t count) const {
  // Comparing with what is left, not adding count to offset_, keeps a huge count from wrapping
  // around.
  if (count > Left())
    Fail("data ends early (" + std::to_string(count) + " bytes needed, " + std::to_string(Left()) + " left)");
}

std::uint8_t ByteReader::U8() {
  Need(1);
  return bytes_[offset_++];
}

std::uint64_t ByteReader::LittleEndian(std::size_t width) {
  Need(width);
  std::uint64_t value = 0;
  // The first byte is the lowest: 0x34 0x12 gives 0x1234. width must not exceed 8, or the shift
  // would reach the size of the type.
  for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes_[offset_ + i]} << (8 * i);
  offset_ += width;
  return value;
}

std::int32_t ByteReader::I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(4))); }

// Seven bits per byte, low first, at most five bytes for a 31-bit length.
std::int32_t ByteReader::LengthPrefix() {
  std::uint32_t length = 0;
  for (int i = 0; i < 5; ++i) {
    std::uint8_t byte = U8();
    // Four bytes give 28 bits, so the fifth may add only three. This also refuses a continuation
    // bit there. Example: 0xAC 0x02 is 0x2C + (2 << 7) = 300.
    if (i == 4 && byte > 0x07) Fail("string length does not fit 31 bits");
    length |= std::uint32_t{byte & 0x7Fu} << (7 * i);
    if ((byte & 0x80) == 0) return static_cast<std::int32_t>(length);
  }
  Fail("string length does not fit 31 bits");
}

std::string ByteReader::String() {
  std::size_t length = static_cast<std::size_t>(LengthPrefix());
  Need(length);
  std::string_view raw(reinterpret_cast<const char*>(bytes_.data() + offset_), length);
  offset_ += length;
  return SanitizeUtf8(raw);
}

std::string ByteReader::Char() {
  std::uint8_t lead = U8();
  // The lead byte alone decides how many bytes are consumed; whether they fit together is left to
  // SanitizeUtf8. A stray continuation byte (0x80 to 0xBF) takes no others.
  std::size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  Need(extra);
  std::string raw(1, static_cast<char>(lead));
  raw.append(reinterpret_cast<const char*>(bytes_.data() + offset_), extra);
  offset_ += extra;
  return SanitizeUtf8(raw);
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of text, or 0.
std::size_t SequenceLength(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass U+10FFFF. text
  // must not be empty.
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  if (lead == 0xE0 && byte(1) < 0xA0) return 0;
  // 0xED 0xA0 0x80 would be U+D800, the first surrogate.
  if (lead == 0xED && byte(1) > 0x9F) return 0;
  if (lead == 0xF0 && byte(1) < 0x90) return 0;
  if (lead == 0xF4 && byte(1) > 0x8F) return 0;
  return length;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t length = SequenceLength(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t length = SequenceLength(bytes);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Skipping just one byte lets the text after it survive: 0xC3 0x41 becomes U+FFFD and then
      // "A".
      length = 1;
    } else {
      out.append(bytes.substr(0, length));
    }
    bytes.remove_prefix(length);
  }
  return out;
}

}  // namespace zaz::nrbf
