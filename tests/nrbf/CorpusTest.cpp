// Replays the fuzzer's seeds (all readable saves) and its kept finds in
// fuzz/regressions (past crashes, one input per way of failing): each must
// load, or be kept aside with the starting record used.

#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "TestFiles.h"
#include "game/save/GameDataCodec.h"
#include "game/save/GameDataFile.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) files.push_back(entry.path());
  return files;
}

TEST(FuzzCorpus, EverySeedIsAReadableSave) {
  std::vector<fs::path> seeds = FilesIn(fs::path(ZAZ_SOURCE_DIR) / "fuzz/corpus");
  ASSERT_FALSE(seeds.empty());
  for (const fs::path& seed : seeds) {
    zaz::GameDataDecodeResult result = zaz::DecodeGameData(ReadBytes(seed.string()));
    ASSERT_TRUE(result.ok()) << seed << ": " << result.error;
    EXPECT_EQ(zaz::DecodeGameData(zaz::EncodeGameData(*result.data)).data, result.data) << seed;
  }
}

TEST(FuzzCorpus, KeptFindsLoadOrAreKeptAside) {
  TempDir dir;
  std::string path = dir / "filesGD";
  zaz::GameData starting;
  starting.MoneyCount = -1;
  std::vector<fs::path> inputs = FilesIn(fs::path(ZAZ_SOURCE_DIR) / "fuzz/regressions");
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    Bytes bytes = ReadBytes(input.string());
    WriteBytes(path, bytes);
    zaz::Log log;
    zaz::GameData loaded = zaz::LoadGameDataFile(path, starting, log);
    bool readable = zaz::DecodeGameData(bytes).ok();
    EXPECT_EQ(readable || bytes.empty(), fs::exists(path)) << input;
    if (!readable) {
      EXPECT_EQ(loaded, starting) << input;
    }
    for (const fs::path& aside : FilesIn(dir.path)) fs::remove(aside);
  }
}

}  // namespace
