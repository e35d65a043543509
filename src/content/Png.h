#pragma once
// PNG writing for art review and screenshots: 8-bit RGBA, straight alpha,
// one IDAT chunk.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/Image.h"

namespace zaz::content {

/// Empty for an image without pixels (or whose buffer does not match its size).
std::vector<uint8_t> EncodePng(const Image& image);
/// False (with a line on standard error) when the file cannot be written.
bool WritePng(const Image& image, const std::string& path);
/// The CRC-32 that PNG chunks carry (the zlib polynomial).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace zaz::content
