// The direct writer and reader of our own layout against the general
// object-graph path: the same bytes out, the same record (or the same error
// and notes) back, on sample, seeded and damaged records.

#include <gtest/gtest.h>

#include <random>

#include "SampleRecords.h"
#include "game/save/GameDataCodec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void ExpectSameDecode(const Bytes& bytes, const std::string& what) {
  zaz::GameDataDecodeResult direct = zaz::DecodeGameData(bytes);
  zaz::GameDataDecodeResult general = zaz::DecodeGameDataGeneral(bytes);
  ASSERT_EQ(direct.data, general.data) << what;
  EXPECT_EQ(direct.error, general.error) << what;
  EXPECT_EQ(direct.notes, general.notes) << what;
  EXPECT_EQ(direct.endMarkerMissing, general.endMarkerMissing) << what;
}

// Names drawn from a small pool, so that equal texts (and a text repeated
// right after itself) are common; a bad UTF-8 byte and a long name among them.
zaz::GameData SeededRecord(std::mt19937& random) {
  static const std::vector<std::optional<std::string>> pool = {
      std::nullopt, "", "Basic", "Ninja", "Zoé", std::string(200, 'x'), "bad\xff", "Robot"};
  auto pick = [&] { return pool[random() % pool.size()]; };
  // Any 32-bit value, half of them pulled towards the negative end; the sum
  // wraps as unsigned (a signed one would overflow).
  auto number = [&] {
    const uint32_t draw = static_cast<uint32_t>(random());
    return static_cast<int>(draw - (random() % 2 ? 0u : static_cast<uint32_t>(INT32_MAX / 2)));
  };
  zaz::GameData data;
  data.soundOn = random() % 2;
  data.musicOn = random() % 2;
  data.ZazOn = random() % 2;
  data.AlreadyPlayed = random() % 2;
  data.PlayerName = pick();
  data.ActualSkinName = pick();
  int skins = random() % 4 == 0 ? static_cast<int>(random() % 80) : static_cast<int>(random() % 9);
  for (int i = 0; i < skins; ++i) data.UnlockedSkinName.push_back(pick().value_or("Alien"));
  data.MoneyCount = number();
  data.BestScore = number();
  data.TotalScore = number();
  data.TotalMoney = number();
  data.TotalGame = number();
  data.TraveledDistance = number();
  data.LaserDeath = number();
  data.VoidDeath = number();
  return data;
}

TEST(GameDataLayout, DirectAndGeneralAgreeOnSeededRecords) {
  std::vector<zaz::GameData> records;
  for (const SampleRecord& sample : SampleRecords()) records.push_back(sample.data);
  std::mt19937 random(19);
  for (int i = 0; i < 3000; ++i) records.push_back(SeededRecord(random));
  for (std::size_t i = 0; i < records.size(); ++i) {
    Bytes bytes = zaz::EncodeGameData(records[i]);
    ASSERT_EQ(bytes, zaz::EncodeGameDataGeneral(records[i])) << "record " << i;
    ExpectSameDecode(bytes, "record " + std::to_string(i));
  }
}

// Every byte changed and every length cut: whatever the direct reader takes
// must be what the general one reads, and what it refuses goes that way.
TEST(GameDataLayout, DamagedStreamsReadAsTheGeneralReaderReadsThem) {
  std::mt19937 random(5);
  for (int record = 0; record < 12; ++record) {
    Bytes good = zaz::EncodeGameData(SeededRecord(random));
    for (std::size_t at = 0; at < good.size(); ++at) {
      for (std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xff}}) {
        Bytes bad = good;
        bad[at] ^= flip;
        ExpectSameDecode(bad, "record " + std::to_string(record) + " byte " + std::to_string(at));
      }
      ExpectSameDecode(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at)),
                       "record " + std::to_string(record) + " cut at " + std::to_string(at));
    }
    Bytes longer = good;
    longer.push_back(0);
    ExpectSameDecode(longer, "record " + std::to_string(record) + " with a byte more");
  }
}

}  // namespace
