// Our files against .NET's BinaryFormatter (mono): the same bytes for the
// same record, and each side reads what the other wrote.

#include <gtest/gtest.h>

#include "ReferenceProgram.h"
#include "SampleRecords.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "game/save/GameDataCodec.h"

namespace {

// Each test passes records to ReferenceProgram as text and trades files with it in the fixture's
// temporary directory. One direction compares bytes, or the text the reference reads back, with
// what EncodeGameData produced; the other runs the reference's files through DecodeGameData. SetUp
// has to obtain the reference before a test body dereferences it.
class Interop : public ::testing::Test {
 protected:
  // A skip raised here keeps gtest from running the test body, so the bodies use reference_
  // without checking it.
  void SetUp() override {
    std::string why;
    reference_ = ReferenceProgram::Get(why);
    if (!reference_) GTEST_SKIP() << why;
  }

  // Lets mono write each text to a file and reads the files back with our decoder.
  std::vector<zaz::GameDataDecodeResult> WrittenByReference(const std::vector<std::string>& texts) {
    // Each job pairs a record text with its target path. Paths are numbered by position (ref0,
    // ref1), and the results keep that order, so results[i] belongs to texts[i].
    std::vector<std::pair<std::string, std::string>> jobs;
    for (std::size_t i = 0; i < texts.size(); ++i) jobs.emplace_back(texts[i], dir_ / ("ref" + std::to_string(i)));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(reference_->Write(jobs));
    std::vector<zaz::GameDataDecodeResult> results;
    for (const auto& job : jobs) results.push_back(zaz::DecodeGameData(ReadBytes(job.second)));
    return results;
  }

  std::optional<ReferenceProgram> reference_;
  TempDir dir_;
};

TEST_F(Interop, WeWriteTheReferenceBytesForEveryRecord) {
  std::vector<SampleRecord> records = SampleRecords();
  std::vector<std::pair<std::string, std::string>> jobs;
  for (const SampleRecord& record : records)
    jobs.emplace_back(ReferenceProgram::RecordText(record.data), dir_ / record.name);
  ASSERT_TRUE(reference_->Write(jobs));
  for (const SampleRecord& record : records) {
    std::vector<std::uint8_t> theirs = ReadBytes(dir_ / record.name);
    std::vector<std::uint8_t> ours = zaz::EncodeGameData(record.data);
    // An empty reference file stops the test here, before the byte comparison.
    ASSERT_FALSE(theirs.empty()) << record.name;
    // The four-iterator std::mismatch stops at the shorter range. If ours is 100 bytes and theirs
    // holds the same 100 plus 4 more, the reported position is 100.
    EXPECT_EQ(ours, theirs) << record.name << ": first difference at byte "
                            << (std::mismatch(ours.begin(), ours.end(), theirs.begin(), theirs.end()).first -
                                ours.begin());
  }
}

TEST_F(Interop, TheReferenceReadsEveryFileWeWrite) {
  std::vector<SampleRecord> records = SampleRecords();
  std::vector<std::string> files;
  for (const SampleRecord& record : records) {
    files.push_back(dir_ / record.name);
    WriteBytes(files.back(), zaz::EncodeGameData(record.data));
  }
  std::map<std::string, std::string> read = reference_->Read(files);
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The result is keyed by path. operator[] gives an empty string for a file absent from the
    // map, so that file fails as a text mismatch.
    EXPECT_EQ(read[files[i]], ReferenceProgram::RecordText(records[i].data)) << records[i].name;
  }
}

TEST_F(Interop, WeReadEveryFileTheReferenceWrites) {
  std::vector<SampleRecord> records = SampleRecords();
  std::vector<std::string> texts;
  for (const SampleRecord& record : records) texts.push_back(ReferenceProgram::RecordText(record.data));
  std::vector<zaz::GameDataDecodeResult> results = WrittenByReference(texts);
  for (std::size_t i = 0; i < records.size(); ++i) {
    ASSERT_TRUE(results[i].ok()) << records[i].name << ": " << results[i].error;
    EXPECT_EQ(*results[i].data, records[i].data) << records[i].name;
    // Equal data is not enough: an ordinary reference file must also decode without a note.
    EXPECT_TRUE(results[i].notes.empty()) << records[i].name;
  }
}

// Lists .NET can hold that our writer never makes: a capacity chosen up
// front, null names inside, and a null player name.
TEST_F(Interop, WeReadListsAndNullsOnlyTheReferenceMakes) {
  zaz::GameData skins;
  skins.UnlockedSkinName = {"Basic", "Ninja"};
  skins.ActualSkinName = "Ninja";
  std::string base = ReferenceProgram::RecordText(skins);
  // Changes the first match only. The searched text must be present, since replace throws
  // std::out_of_range when find returns npos.
  auto replace = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  // "~" marks a null in the record text. The third text puts a null ahead of Basic and Ninja; the
  // fourth turns the empty player name into a null one.
  std::vector<std::string> texts = {
      base + "Capacity=100\n",
      base + "Capacity=1\n",
      replace(base, "UnlockedSkinName=", "UnlockedSkinName=~,"),
      replace(ReferenceProgram::RecordText(zaz::GameData{}), "PlayerName=s:", "PlayerName=~"),
  };
  std::vector<zaz::GameDataDecodeResult> results = WrittenByReference(texts);
  // The first three texts must decode to the same record: neither the capacity nor the null item
  // shows in the data.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(results[i].ok()) << i << ": " << results[i].error;
    EXPECT_EQ(*results[i].data, skins) << i;
  }
  EXPECT_EQ(results[2].notes, std::vector<std::string>{"a null skin name was dropped"});
  ASSERT_TRUE(results[3].ok()) << results[3].error;
  // A null name stays distinct from an empty one, so the expected record needs the reset.
  zaz::GameData nullName;
  nullName.PlayerName.reset();
  EXPECT_EQ(*results[3].data, nullName);
}

}  // namespace
