// PNG writing: the chunks' checksum, chunk structure, and a full decode by an
// independent inflater (Python's zlib) when one is available.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "content/Art.h"
#include "content/Png.h"

namespace zaz::content {
namespace {

namespace fs = std::filesystem;

// PNG stores its numbers with the highest byte first: 00 00 00 0D is 13. The bytes are widened to
// unsigned before the shift, since a byte from 0x80 up shifted by 24 would not fit a signed int.
// The caller makes sure that four bytes are there.
uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The body alone: length, type and checksum are not part of it.
struct Chunk {
  std::string type;
  std::vector<uint8_t> body;
};

// Splits a PNG into chunks, failing the test on a bad CRC or length.
std::vector<Chunk> Chunks(const std::vector<uint8_t>& png) {
  std::vector<Chunk> chunks;
  // Starts behind the 8-byte signature, which is not looked at here.
  size_t at = 8;
  // A chunk takes 12 bytes besides its body: length, type and checksum, 4 each. Fewer bytes left
  // cannot hold even an empty chunk.
  while (at + 12 <= png.size()) {
    uint32_t length = ReadU32(png, at);
    EXPECT_LE(at + 12 + length, png.size());
    // EXPECT does not stop the function, so this is what prevents a false length from leading to
    // reads past the end.
    if (at + 12 + length > png.size()) break;
    Chunk c{std::string(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8),
            std::vector<uint8_t>(png.begin() + static_cast<long>(at) + 8,
                                 png.begin() + static_cast<long>(at + 8 + length))};
    // The checksum covers type and body but not the length, so it starts 4 bytes into the chunk
    // and runs over 4 bytes more than the body.
    EXPECT_EQ(ReadU32(png, at + 8 + length), Crc32(&png[at + 4], length + 4)) << c.type;
    chunks.push_back(std::move(c));
    at += 12 + length;
  }
  // Stray bytes after the last chunk, or a chunk cut short, leave the position off the end.
  EXPECT_EQ(at, png.size());
  return chunks;
}

// A fixed seed gives the same pixels on every run and platform, as the standard defines this
// generator's sequence. Noise hardly compresses and has no pattern that could hide a misplaced
// byte.
Image Noise(int w, int h, uint32_t seed) {
  Image image(w, h);
  std::mt19937 random(seed);
  for (auto& byte : image.pixels) byte = static_cast<uint8_t>(random());
  return image;
}

// The encoder and the chunk reader above may share a mistake in Crc32 and still agree. This known
// value for the nine digits ties the function to the real CRC-32.
TEST(Png, ChecksumsMatchPublishedValues) {
  const std::string digits = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
}

TEST(Png, FileHasSignatureHeaderDataAndEnd) {
  // Width and height differ, so swapping them in the header would be noticed.
  Image image = Noise(7, 3, 1);
  std::vector<uint8_t> png = EncodePng(image);
  const std::vector<uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The comparison below reads 8 bytes from the file without checking its length.
  ASSERT_GE(png.size(), 8u);
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  auto chunks = Chunks(png);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[1].type, "IDAT");
  EXPECT_EQ(chunks[2].type, "IEND");
  const auto& ihdr = chunks[0].body;
  ASSERT_EQ(ihdr.size(), 13u);
  EXPECT_EQ(ReadU32(ihdr, 0), 7u);
  EXPECT_EQ(ReadU32(ihdr, 4), 3u);
  // In order: 8 bits per channel, colour type 6 (RGB with alpha), and 0 for compression, filter
  // method and interlacing.
  EXPECT_EQ(std::vector<uint8_t>(ihdr.begin() + 8, ihdr.end()), (std::vector<uint8_t>{8, 6, 0, 0, 0}));
  EXPECT_TRUE(chunks[2].body.empty());
  // The zlib stream: deflate with a 32 KiB window, header check bits valid.
  const auto& idat = chunks[1].body;
  // Two bytes of zlib header and four of checksum are the least such a stream can have around its
  // data.
  ASSERT_GE(idat.size(), 6u);
  EXPECT_EQ(idat[0] & 0x0F, 8);
  // The first two bytes, read as one number, must divide by 31. With 78 01, for instance, that is
  // 30721 = 31 * 991.
  EXPECT_EQ(((idat[0] << 8) | idat[1]) % 31, 0);
}

TEST(Png, ImagesWithoutPixelsAreRefused) {
  EXPECT_TRUE(EncodePng(Image{}).empty());
  Image broken(4, 4);
  // A 4 x 4 image needs 64 bytes at four per pixel, so ten contradict its size.
  broken.pixels.resize(10);
  EXPECT_TRUE(EncodePng(broken).empty());
  EXPECT_FALSE(WritePng(Image{}, (fs::temp_directory_path() / "zaz-empty.png").string()));
  // The image is sound here, so the refusal can only come from the folder that does not exist.
  EXPECT_FALSE(WritePng(Noise(2, 2, 3), "/nonexistent-folder/zaz/x.png"));
}

// Python decodes with its own zlib and unfilters the rows; any mismatch
// with the raw pixels fails. Skipped where Python is missing.
class PngDecode : public ::testing::Test {
 protected:
  // Skipping here also skips the test body, but TearDown still runs, then with an empty path. The
  // folder name combines the test seed and this object's address to keep runs apart.
  void SetUp() override {
    if (std::system("python3 -c 'import zlib' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 with zlib not available";
    dir_ = fs::temp_directory_path() / ("zaz-png-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "check.py") << kScript;
  }
  void TearDown() override {
    // With an error code to fill, remove_all reports a failed cleanup there instead of throwing.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // The unnamed stream is flushed and closed when the statement ends, so Python finds the whole
  // file.
  static void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  struct Case {
    std::string name;
    std::vector<uint8_t> encoded, raw;
  };
  /// One Python run checks every case and stops at the first that does not
  /// decode to its raw bytes: that case's name, or empty when all do.
  std::string FirstMismatch(const std::string& mode, const std::vector<Case>& cases) {
    // A case's index is its file name and also what the script prints on a mismatch, which is how
    // the answer leads back to the case's name.
    for (size_t i = 0; i < cases.size(); ++i) {
      Write(dir_ / (std::to_string(i) + ".encoded"), cases[i].encoded);
      Write(dir_ / (std::to_string(i) + ".raw"), cases[i].raw);
    }
    const std::string command = "python3 '" + (dir_ / "check.py").string() + "' " + mode + " '" + dir_.string() + "' " +
                                std::to_string(cases.size()) + " > '" + (dir_ / "answer").string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream answer(dir_ / "answer");
    std::string first;
    std::getline(answer, first);
    // Success needs both a zero status and no output. A status without an index means that Python
    // itself failed, and that is reported as such, not as a mismatch.
    if (status == 0 && first.empty()) return {};
    if (first.empty()) return "the checker failed (status " + std::to_string(status) + ")";
    const size_t index = std::stoul(first);
    return index < cases.size() ? cases[index].name : "case " + first;
  }
  fs::path dir_;
  static constexpr const char* kScript = R"PY(
import os, sys, zlib, struct
def png(encoded):
    at, data, w, h = 8, b'', 0, 0
    while at < len(encoded):
        n = struct.unpack('>I', encoded[at:at+4])[0]
        kind, body = encoded[at+4:at+8], encoded[at+8:at+8+n]
        if kind == b'IHDR': w, h = struct.unpack('>II', body[:8])
        if kind == b'IDAT': data += body
        at += 12 + n
    rows, stride, prev, out = zlib.decompress(data), w * 4, bytearray(w * 4), bytearray()
    for y in range(h):
        kind = rows[y * (stride + 1)]
        line = bytearray(rows[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if kind == 1: line[x] = (line[x] + a) & 255
            elif kind == 2: line[x] = (line[x] + b) & 255
            elif kind == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return bytes(out)
mode, folder, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
for i in range(count):
    encoded = open(os.path.join(folder, '%d.encoded' % i), 'rb').read()
    raw = open(os.path.join(folder, '%d.raw' % i), 'rb').read()
    try:
        decoded = zlib.decompress(encoded) if mode == 'zlib' else png(encoded)
    except Exception:
        decoded = None
    if decoded != raw:
        print(i)
        sys.exit(1)
)PY";
};

TEST_F(PngDecode, PngPixelsRoundTrip) {
  // 33 x 17 gives rows of 132 bytes and many rows to unfilter; 1 x 1 is the smallest image, with
  // no neighbour to the left or above.
  std::vector<std::pair<std::string, Image>> cases{{"noise", Noise(33, 17, 5)}, {"single pixel", Noise(1, 1, 6)}};
  for (const char* name : {"coin", "avatar_skin1", "laser_beam"}) cases.push_back({name, *FindImage(name)});
  std::vector<Case> checks;
  for (const auto& [name, image] : cases) checks.push_back({name, EncodePng(image), image.pixels});
  EXPECT_EQ(FirstMismatch("png", checks), "");
}

TEST(Png, WritePngWritesTheEncodedBytes) {
  Image image = Noise(5, 4, 9);
  fs::path path =
      fs::temp_directory_path() / ("zaz-write-" + std::to_string(reinterpret_cast<uintptr_t>(&image)) + ".png");
  ASSERT_TRUE(WritePng(image, path.string()));
  // The inner block closes the file before it is removed.
  std::vector<uint8_t> bytes;
  {
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  fs::remove(path);
  // Encodes the image a second time, so this also needs the encoder to give the same bytes for the
  // same image.
  EXPECT_EQ(bytes, EncodePng(image));
}

}  // namespace
}  // namespace zaz::content
