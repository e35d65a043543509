// GameData <-> bytes without the reference: round trips, the file layouts
// other writers may use, and records that are not ours.

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "SampleRecords.h"
#include "StreamBuilder.h"
#include "game/save/GameDataCodec.h"
#include "game/save/GameDataJson.h"
#include "nrbf/ByteWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Built with the codec's own ByteWriter, so the text comes out as the encoder writes it:
// "MoneyCount" is the length byte 10, then its ten letters. Searching for that whole form keeps a
// name from matching the tail of a longer one.
Bytes Prefixed(const std::string& text) {
  zaz::nrbf::ByteWriter out;
  out.String(text);
  return out.Take();
}

// Replaces every length-prefixed occurrence of from by to.
Bytes ReplaceString(Bytes bytes, const std::string& from, const std::string& to) {
  Bytes needle = Prefixed(from);
  Bytes replacement = Prefixed(to);
  // Each pass searches again from the start because the erase and insert below invalidate
  // iterators. The loop therefore ends only if the new prefixed string does not itself contain the
  // old one. The two may differ in length: the stream holds no offsets that a shift would break.
  for (auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()); at != bytes.end();
       at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end())) {
    at = bytes.erase(at, at + static_cast<std::ptrdiff_t>(needle.size()));
    bytes.insert(at, replacement.begin(), replacement.end());
  }
  return bytes;
}

// Offset of the items array record (its id follows): the last ArraySingleString.
std::size_t ItemsRecord(const Bytes& bytes, std::int32_t arrayId) {
  // 17 is the ArraySingleString record type, followed by the id as a little-endian 32-bit number.
  // Only its low byte is filled in, so arrayId must stay below 256.
  Bytes marker = {17, static_cast<std::uint8_t>(arrayId), 0, 0, 0};
  // With no match, find_end gives the end, so the returned offset equals bytes.size().
  auto at = std::find_end(bytes.begin(), bytes.end(), marker.begin(), marker.end());
  return static_cast<std::size_t>(at - bytes.begin());
}

// "Zoé" takes four bytes for three letters, which tells byte lengths from character counts. It is
// both the player's name and a skin, and "Ninja" is both a listed skin and the current one, so
// repeated strings are covered too.
zaz::GameData Skinned() {
  zaz::GameData data;
  data.PlayerName = "Zoé";
  data.UnlockedSkinName = {"Basic", "Ninja", "Zoé"};
  data.ActualSkinName = "Ninja";
  data.MoneyCount = 42;
  return data;
}

// Skinned() encodes as: header, library 2, GameData 1, "Zoé" 3, list 4,
// "Ninja" 5, then the list with items array 6.
constexpr std::int32_t kSkinnedItemsId = 6;

TEST(GameDataCodec, ListCapacityFollowsListGrowth) {
  // Capacity is 0 for an empty list, then starts at 4 and doubles until the count fits: 5 items
  // need 8, and 257 need 512.
  std::vector<std::pair<std::size_t, std::size_t>> cases = {{0, 0}, {1, 4},  {4, 4},    {5, 8},
                                                            {8, 8}, {9, 16}, {257, 512}};
  for (auto [count, capacity] : cases) EXPECT_EQ(zaz::StringListCapacity(count), capacity) << count;
}

TEST(GameDataCodec, EverySampleRecordRoundTrips) {
  for (const SampleRecord& record : SampleRecords()) {
    zaz::GameDataDecodeResult result = zaz::DecodeGameData(zaz::EncodeGameData(record.data));
    ASSERT_TRUE(result.ok()) << record.name << ": " << result.error;
    EXPECT_EQ(*result.data, record.data) << record.name;
    // A note would mean a field fell back to its constructed value, which the comparison above
    // misses when the two values are equal.
    EXPECT_TRUE(result.notes.empty()) << record.name;
  }
}

TEST(GameDataCodec, ReadsAnyLibraryNameAndEitherListSpelling) {
  Bytes ours = zaz::EncodeGameData(Skinned());
  // The name .NET Core gives List<string>, whose string type lives in another assembly than on
  // .NET Framework.
  std::string coreList =
      "System.Collections.Generic.List`1[[System.String, System.Private.CoreLib, Version=4.0.0.0, Culture=neutral, "
      "PublicKeyToken=7cec85d7bea7798e]]";
  std::vector<Bytes> variants = {
      ReplaceString(ours, zaz::kGameDataLibrary, "Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null"),
      ReplaceString(ours, zaz::kStringListClass, coreList),
  };
  for (const Bytes& bytes : variants) {
    // Proves the replacement found its string; otherwise the test would pass on unaltered bytes.
    ASSERT_NE(bytes, ours);
    zaz::GameDataDecodeResult result = zaz::DecodeGameData(bytes);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(*result.data, Skinned());
  }
}

// The items may come as an object array or a general array record too.
TEST(GameDataCodec, ReadsTheSkinsFromEveryStringArrayForm) {
  Bytes ours = zaz::EncodeGameData(Skinned());
  std::size_t at = ItemsRecord(ours, kSkinnedItemsId);
  ASSERT_LT(at, ours.size());
  Bytes objectArray = ours;
  // Both array records go on with an id and a length, so changing the type byte alone makes a
  // valid object array.
  objectArray[at] = static_cast<std::uint8_t>(zaz::nrbf::RecordType::ArraySingleObject);
  // BinaryArray: id, shape Single, rank 1, the length, then the item type String.
  Bytes binaryArray(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(at));
  // The length is 4, not 3: the array has the list's capacity, so the three skins are followed by
  // one unused slot.
  Bytes head = StreamBuilder()
                   .Record(zaz::nrbf::RecordType::BinaryArray)
                   .I32(kSkinnedItemsId)
                   .U8(0)
                   .I32(1)
                   .I32(4)
                   .U8(static_cast<std::uint8_t>(zaz::nrbf::BinaryType::String))
                   .Bytes();
  binaryArray.insert(binaryArray.end(), head.begin(), head.end());
  // Skips the nine bytes of the old array head (type 1, id 4, length 4) and keeps the items and
  // everything after them.
  binaryArray.insert(binaryArray.end(), ours.begin() + static_cast<std::ptrdiff_t>(at) + 9, ours.end());
  for (const Bytes& bytes : {objectArray, binaryArray}) {
    zaz::GameDataDecodeResult result = zaz::DecodeGameData(bytes);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(*result.data, Skinned());
  }
}

// A value unlike the constructed one, of each kind a field may be.
bool Changed(bool value) { return !value; }
// Gives 7, or 8 when the value is already 7, so the result differs from any input.
int Changed(int value) { return value == 7 ? 8 : 7; }
std::optional<std::string> Changed(const std::optional<std::string>& value) {
  return value == "Zoé" ? std::optional<std::string>() : std::optional<std::string>("Zoé");
}
// The repeated "Ninja" checks that duplicates and order survive the trip.
std::vector<std::string> Changed(const std::vector<std::string>&) { return {"Ninja", "Ninja", "Basic"}; }

// Each field of the table on its own: through the file and the JSON and back,
// and read from an older file that lacks it as its constructed value.
TEST(GameDataCodec, EveryFieldOfTheTableTravelsUnderItsOwnName) {
  // A failed ASSERT leaves only this lambda call, so the remaining fields are still tested.
  zaz::ForEachSavedField([](const auto& field) {
    zaz::GameData data;
    data.*field.member = Changed(data.*field.member);
    ASSERT_NE(data, zaz::GameData()) << field.name;
    Bytes bytes = zaz::EncodeGameData(data);
    zaz::GameDataDecodeResult result = zaz::DecodeGameData(bytes);
    ASSERT_TRUE(result.ok()) << field.name << ": " << result.error;
    EXPECT_EQ(*result.data, data) << field.name;

    std::string error;
    // Dumping and parsing again takes the value through JSON text, not just the in-memory object.
    std::optional<zaz::GameData> json =
        zaz::GameDataFromJson(nlohmann::json::parse(zaz::GameDataToJson(data).dump()), error);
    ASSERT_TRUE(json) << field.name << ": " << error;
    EXPECT_EQ(*json, data) << field.name;

    // "MoneyCount" becomes "_oneyCount": the length stays the same, but the decoder no longer
    // finds the field.
    std::string renamed = std::string(field.name).replace(0, 1, "_");
    zaz::GameDataDecodeResult older = zaz::DecodeGameData(ReplaceString(bytes, field.name, renamed));
    ASSERT_TRUE(older.ok()) << field.name << ": " << older.error;
    EXPECT_EQ((*older.data).*field.member, zaz::GameData().*field.member) << field.name;
    // Exactly one note is expected, so the unknown renamed member must be passed over without a
    // note of its own.
    EXPECT_EQ(older.notes,
              std::vector<std::string>{std::string("member ") + field.name + " missing, constructed value kept"});
  });
}

// Another version of the class may lack a member: the rest is kept.
TEST(GameDataCodec, AMissingMemberKeepsItsConstructedValueWithANote) {
  Bytes bytes = ReplaceString(zaz::EncodeGameData(Skinned()), "MoneyCount", "OldMoney");
  zaz::GameDataDecodeResult result = zaz::DecodeGameData(bytes);
  ASSERT_TRUE(result.ok()) << result.error;
  zaz::GameData expected = Skinned();
  // The 42 stored under the unknown name is dropped, and the constructed 0 stands in for it.
  expected.MoneyCount = 0;
  EXPECT_EQ(*result.data, expected);
  EXPECT_EQ(result.notes, std::vector<std::string>{"member MoneyCount missing, constructed value kept"});
}

TEST(GameDataCodec, RecordsThatAreNotOursAreRejected) {
  using zaz::nrbf::BinaryType;
  using zaz::nrbf::PrimitiveType;
  using zaz::nrbf::RecordType;
  Bytes ours = zaz::EncodeGameData(Skinned());
  Bytes oversizedList = ours;
  // _size and _version take four bytes each, so eight back is the low byte of _size. It goes from
  // 3 to 5, past the array's length of 4.
  oversizedList[ItemsRecord(ours, kSkinnedItemsId) - 8] = 5;  // _size, just before _version and the array
  // A well-formed class whose soundOn is declared Int32. The last two numbers are the library id 2
  // and the value 1, which would pass for true if the declared type were not checked.
  Bytes numberAsFlag = StreamBuilder()
                           .Header(1)
                           .Library(2, "Game")
                           .Record(RecordType::ClassWithMembersAndTypes)
                           .I32(1)
                           .String("GameData")
                           .I32(1)
                           .String("soundOn")
                           .U8(static_cast<std::uint8_t>(BinaryType::Primitive))
                           .U8(static_cast<std::uint8_t>(PrimitiveType::Int32))
                           .I32(2)
                           .I32(1)
                           .End()
                           .Bytes();
  // The root carries the right name, but as a string object rather than a class.
  Bytes rootString = StreamBuilder().Header(1).ObjectString(1, "GameData").End().Bytes();
  struct Case {
    const char* name;
    Bytes bytes;
    const char* errorFragment;
  };
  std::vector<Case> cases = {
      {"another class", ReplaceString(ours, "GameData", "Settings"), "is a Settings, not a GameData"},
      {"a string as root", rootString, "not a class"},
      {"another list",
       ReplaceString(ours, zaz::kStringListClass, "System.Collections.Generic.List`1[[System.Int32, mscorlib]]"),
       "not a List<string>"},
      {"a number as a flag", numberAsFlag, "soundOn is not a Boolean"},
      {"size past capacity", oversizedList, "_size does not fit"},
  };
  for (const Case& c : cases) {
    zaz::GameDataDecodeResult result = zaz::DecodeGameData(c.bytes);
    EXPECT_FALSE(result.ok()) << c.name;
    // Matching the message shows that each input is refused for its intended reason, not for some
    // earlier parse error.
    EXPECT_NE(result.error.find(c.errorFragment), std::string::npos) << c.name << ": " << result.error;
  }
}

}  // namespace
