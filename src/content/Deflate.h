#pragma once
// A small zlib stream writer: LZ77 with hash chains and the fixed Huffman
// codes of deflate. It compresses art well enough for PNG files and needs
// no tables on the wire.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zaz::content {

std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data);
uint32_t Adler32(const uint8_t* data, size_t size);

}  // namespace zaz::content
