/*
 * Turns bytes into one zlib stream: a two-byte header, a single deflate block, then the checksum
 * of the uncompressed input. WriteBlock walks the input greedily, looks for earlier copies through
 * hash chains, and sends literals or length and distance pairs to BitWriter, which packs them into
 * the output vector. The last partial byte must be flushed before the checksum is appended.
 */
#include "content/Deflate.h"

#include <algorithm>
#include <array>

namespace zaz::content {

namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
// The farthest distance the tables below can express: 24577 plus 13 extra bits, 24577 + 8191 =
// 32768.
constexpr int kWindow = 32768;
constexpr int kHashBits = 15;
// Caps the candidates tried per position, so repetitive input cannot make the search crawl; a
// longer match further down the chain may be missed.
constexpr int kMaxChain = 48;

constexpr std::array<int, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistBase{1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  // Extra bits and headers go least significant bit first.
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  // Huffman codes go most significant bit first.
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  // Pads a partial byte with zero bits and does nothing when no bits are waiting. Clearing
  // current_ matters because Bit only ORs into it.
  void Flush() {
    if (used_ > 0) out_.push_back(current_);
    current_ = 0;
    used_ = 0;
  }

 private:
  void Bit(uint32_t bit) {
    current_ = static_cast<uint8_t>(current_ | (bit << used_));
    if (++used_ == 8) Flush();
  }
  std::vector<uint8_t>& out_;
  uint8_t current_ = 0;
  int used_ = 0;
};

// The ranges have different code lengths, yet no code is a prefix of another. Literal 65 becomes
// 0x71 in 8 bits; symbol 256 is seven zero bits.
void WriteLiteralOrLength(BitWriter& w, int symbol) {
  if (symbol < 144)
    w.Code(static_cast<uint32_t>(0x30 + symbol), 8);
  else if (symbol < 256)
    w.Code(static_cast<uint32_t>(0x190 + symbol - 144), 9);
  else if (symbol < 280)
    w.Code(static_cast<uint32_t>(symbol - 256), 7);
  else
    w.Code(static_cast<uint32_t>(0xC0 + symbol - 280), 8);
}

// Picks the largest base not above the value and sends the remainder as extra bits. Length 20
// gives base 19, symbol 269 and remainder 1 in 2 bits; distance 100 gives base 97, code 13 and
// remainder 3 in 5 bits.
void WriteMatch(BitWriter& w, int length, int distance) {
  int li = 28;
  while (kLengthBase[static_cast<size_t>(li)] > length) --li;
  WriteLiteralOrLength(w, 257 + li);
  w.Bits(static_cast<uint32_t>(length - kLengthBase[static_cast<size_t>(li)]), kLengthExtra[static_cast<size_t>(li)]);
  int di = 29;
  while (kDistBase[static_cast<size_t>(di)] > distance) --di;
  w.Code(static_cast<uint32_t>(di), 5);
  w.Bits(static_cast<uint32_t>(distance - kDistBase[static_cast<size_t>(di)]), kDistExtra[static_cast<size_t>(di)]);
}

// Reads three bytes, so callers check that they exist. Collisions cost only time, since the bytes
// themselves are compared later.
uint32_t Hash3(const uint8_t* p) {
  uint32_t v = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

void WriteBlock(BitWriter& w, const std::vector<uint8_t>& data) {
  w.Bits(1, 1);  // last block
  w.Bits(1, 2);  // fixed Huffman codes
  const int size = static_cast<int>(data.size());
  // head holds the newest position for each hash and prev links a position to the one before it
  // with the same hash; -1 ends a chain.
  std::vector<int> head(size_t{1} << kHashBits, -1);
  std::vector<int> prev(kWindow, -1);
  auto insert = [&](int pos) {
    if (pos + kMinMatch > size) return;
    uint32_t h = Hash3(&data[static_cast<size_t>(pos)]);
    prev[static_cast<size_t>(pos % kWindow)] = head[h];
    head[h] = pos;
  };
  int pos = 0;
  while (pos < size) {
    int bestLength = 0, bestDistance = 0;
    if (pos + kMinMatch <= size) {
      int candidate = head[Hash3(&data[static_cast<size_t>(pos)])];
      // Stops at the end of the input. A match may still run past pos into its own output: "aaaaa"
      // becomes one literal and a match of length 4 at distance 1.
      int limit = std::min(kMaxMatch, size - pos);
      for (int chain = 0; candidate >= 0 && pos - candidate <= kWindow && chain < kMaxChain; ++chain) {
        int len = 0;
        while (len < limit && data[static_cast<size_t>(candidate + len)] == data[static_cast<size_t>(pos + len)]) ++len;
        // Strictly longer, so on a tie the nearer candidate, found first, wins and needs no more
        // distance bits.
        if (len > bestLength) {
          bestLength = len;
          bestDistance = pos - candidate;
          if (len == limit) break;
        }
        int older = prev[static_cast<size_t>(candidate % kWindow)];
        if (older >= candidate) break;  // slot reused by a newer position
        candidate = older;
      }
    }
    if (bestLength >= kMinMatch) {
      WriteMatch(w, bestLength, bestDistance);
      // Positions inside the match are indexed too, so later matches can start there.
      for (int i = 0; i < bestLength; ++i) insert(pos + i);
      pos += bestLength;
    } else {
      WriteLiteralOrLength(w, data[static_cast<size_t>(pos)]);
      insert(pos);
      ++pos;
    }
  }
  // End-of-block symbol, written even for empty input.
  WriteLiteralOrLength(w, 256);
}

}  // namespace

uint32_t Adler32(const uint8_t* data, size_t size) {
  // Starting a at 1 makes the checksum of no bytes 1. A single byte 0x61 gives a = b = 98, so
  // 0x00620062.
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < size; ++i) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out{0x78, 0x9C};
  BitWriter w(out);
  WriteBlock(w, data);
  w.Flush();
  uint32_t adler = Adler32(data.data(), data.size());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
  return out;
}

}  // namespace zaz::content
