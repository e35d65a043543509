/*
 * Turns an RGBA image into PNG bytes in memory and can write them to a file. Rows are filtered
 * first, then deflated by zlib as one stream, then framed as a chunk between the header and end
 * chunks. The pixel buffer's size is checked before any row is read, because the filter step
 * indexes pixels without bounds checks.
 */
#include "content/Png.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <zlib.h>

namespace zaz::content {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Most significant byte first, as PNG requires: 256 is stored as 0, 0, 1, 0.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& body) {
  PutU32(out, static_cast<uint32_t>(body.size()));
  // Taken after the length is written, since the checksum covers the type and body but not the
  // length.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  PutU32(out, Crc32(&out[start], out.size() - start));
}

// Picks the neighbour closest to a + b - c. Ties must go left, up, then upper left, or decoders
// rebuild other bytes: 10, 20, 15 gives p = 15, distances 5, 5, 0, so 15.
uint8_t Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Each row gets the filter whose output has the smallest sum of magnitudes,
// the usual cheap guess at what deflates best.
std::vector<uint8_t> FilteredRows(const Image& image) {
  const size_t stride = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> out;
  out.reserve((stride + 1) * static_cast<size_t>(image.height));
  std::vector<uint8_t> zero(stride, 0), candidate(stride), best(stride);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.At(0, y);
    const uint8_t* up = y > 0 ? image.At(0, y - 1) : zero.data();
    long bestScore = -1;
    uint8_t bestType = 0;
    for (uint8_t type = 0; type < 5; ++type) {
      long score = 0;
      for (size_t i = 0; i < stride; ++i) {
        int a = i >= 4 ? row[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
        int predictor = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : Paeth(a, b, c);
        // The difference wraps modulo 256 and a decoder's addition wraps back: 5 - 250 is stored
        // as 11, and 11 + 250 gives 5 again.
        candidate[i] = static_cast<uint8_t>(row[i] - predictor);
        // Bytes count as signed, so 255 costs 1, the same as a step of +1.
        score += static_cast<int8_t>(candidate[i]) < 0 ? -static_cast<int8_t>(candidate[i]) : candidate[i];
      }
      // Strictly less, so on a tie the lower filter type stays.
      if (bestScore < 0 || score < bestScore) {
        bestScore = score;
        bestType = type;
        // The buffer swapped out holds stale bytes, which the next filter overwrites in full.
        best.swap(candidate);
      }
    }
    out.push_back(bestType);
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

bool HasPixels(const Image& image) {
  return !image.empty() &&
         image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
}

// zlib at its default level: level 9 makes the art's files 5 % smaller
// still, for several times the build's time.
std::vector<uint8_t> Compressed(const std::vector<uint8_t>& rows) {
  // Worst-case size going in; compress2 replaces it with the length actually used.
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, rows.data(), static_cast<uLong>(rows.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    std::fprintf(stderr, "png: zlib could not compress %zu bytes\n", rows.size());
    return {};
  }
  out.resize(size);
  return out;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  return static_cast<uint32_t>(crc32_z(crc, data, size));
}

std::vector<uint8_t> EncodePng(const Image& image) {
  if (!HasPixels(image)) return {};
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(image.width));
  PutU32(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, standard filters, no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", Compressed(FilteredRows(image)));
  PutChunk(out, "IEND", {});
  return out;
}

bool WritePng(const Image& image, const std::string& path) {
  // Checked here as well as in EncodePng, so a bad image is reported and leaves an existing file
  // untouched.
  if (!HasPixels(image)) {
    std::fprintf(stderr, "png: image for %s has no pixels or a wrong size\n", path.c_str());
    return false;
  }
  std::vector<uint8_t> bytes = EncodePng(image);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    std::fprintf(stderr, "png: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace zaz::content
