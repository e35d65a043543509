// The MS-NRBF reader on its own: the record forms a .NET writer may use,
// and inputs that must fail cleanly, fast, and without huge allocations.

#include <gtest/gtest.h>

#include "StreamBuilder.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

namespace {

using namespace zaz::nrbf;

// Feeds byte streams to Read and inspects the Document or the error that comes back. Good streams
// come from Write or are assembled record by record with StreamBuilder. Nested objects appear as
// Ref values, so the tests take an id from a member and look it up with FindClass, FindArray or
// FindString. AsInt serves those checks: it reads an integer member as 64 bits whatever its width
// in the stream, and turns an absent member into -999, a value no test expects.
std::int64_t AsInt(const Value* value) { return value ? std::get<std::int64_t>(*value) : -999; }

TEST(NrbfReader, WriterOutputReadsBackWithSharedClassMetadataAndLibraries) {
  // The root refers to both children and the name array by pointer, so they must stay alive until
  // Write has returned.
  OutClass leftChild{
      "Node", "Lib, Version=1.0.0.0", {{"value", {BinaryType::Primitive, PrimitiveType::Int32}, std::int32_t{7}, {}}}};
  OutClass rightChild{
      "Node", "Lib, Version=1.0.0.0", {{"value", {BinaryType::Primitive, PrimitiveType::Int32}, std::int32_t{-8}, {}}}};
  // "a" occurs at both ends of this array and again as the root's title, so the lookups below also
  // cover a repeated text. The nullopt becomes a null item.
  OutStringArray names{{"a", std::nullopt, "b", "a"}};
  OutClass root{"Pair",
                "Main",
                {
                    {"left",
                     {BinaryType::Class, PrimitiveType::Int32, "Node", 0},
                     static_cast<const OutClass*>(&leftChild),
                     "Lib, Version=1.0.0.0"},
                    {"right",
                     {BinaryType::Class, PrimitiveType::Int32, "Node", 0},
                     static_cast<const OutClass*>(&rightChild),
                     "Lib, Version=1.0.0.0"},
                    {"names", {BinaryType::StringArray}, static_cast<const OutStringArray*>(&names), {}},
                    {"title", {BinaryType::String}, std::string("a"), {}},
                    {"none", {BinaryType::String}, OutNull{}, {}},
                }};
  std::vector<std::uint8_t> bytes = Write(root);

  ReadResult read = Read(bytes);
  // Must come before the document is dereferenced, since a failed read has none to look at.
  ASSERT_TRUE(read.ok()) << read.error;
  const Document& doc = *read.document;
  const ClassObject* pair = doc.FindClass(doc.rootId);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->Name(), "Pair");
  EXPECT_EQ(doc.libraries.at(pair->info->libraryId), "Main");
  // The member holds only a Ref; the child object itself is found in the document by that id.
  // std::get throws if the member is any other kind of value.
  const ClassObject* left = doc.FindClass(std::get<Ref>(*pair->Member("left")).id);
  const ClassObject* right = doc.FindClass(std::get<Ref>(*pair->Member("right")).id);
  ASSERT_TRUE(left && right);
  // Compares the info pointers, not their contents, so two equal copies of the metadata would
  // fail.
  EXPECT_EQ(left->info, right->info) << "the second Node should reuse the first one's metadata (ClassWithId)";
  EXPECT_EQ(doc.libraries.at(left->info->libraryId), "Lib, Version=1.0.0.0");
  EXPECT_EQ(AsInt(left->Member("value")), 7);
  EXPECT_EQ(AsInt(right->Member("value")), -8);
  const ArrayObject* array = doc.FindArray(std::get<Ref>(*pair->Member("names")).id);
  ASSERT_NE(array, nullptr);
  // The null counts as an item, giving four. The assertion also guards the indexing below.
  ASSERT_EQ(array->items.size(), 4u);
  EXPECT_EQ(*doc.FindString(array->items[0]), "a");
  EXPECT_TRUE(std::holds_alternative<Null>(array->items[1]));
  EXPECT_EQ(*doc.FindString(array->items[3]), "a");
  EXPECT_EQ(*doc.FindString(*pair->Member("title")), "a");
  EXPECT_TRUE(std::holds_alternative<Null>(*pair->Member("none")));
}

// Records without member types carry each value as a record of its own,
// null runs may span members, and a library may come just before its class.
TEST(NrbfReader, ReadsUntypedClassRecordsAndInlineObjects) {
  // Box declares five members and library 2, and its values follow in the same order. The null run
  // of 2 fills x and y with one record. Library 4 then stands between members and must not be
  // taken for the value of inner; that value is the Inner record after it, which as a system class
  // names no library.
  std::vector<std::uint8_t> bytes = StreamBuilder()
                                        .Header(1)
                                        .Library(2, "Other")
                                        .Record(RecordType::ClassWithMembers)
                                        .I32(1)
                                        .String("Box")
                                        .I32(5)
                                        .String("n")
                                        .String("s")
                                        .String("x")
                                        .String("y")
                                        .String("inner")
                                        .I32(2)
                                        .Record(RecordType::MemberPrimitiveTyped)
                                        .U8(static_cast<std::uint8_t>(PrimitiveType::Int16))
                                        .U8(0xFE)
                                        .U8(0xFF)
                                        .ObjectString(3, "hé")
                                        .Record(RecordType::ObjectNullMultiple256)
                                        .U8(2)
                                        .Library(4, "Third")
                                        .Record(RecordType::SystemClassWithMembers)
                                        .I32(5)
                                        .String("Inner")
                                        .I32(1)
                                        .String("flag")
                                        .Record(RecordType::MemberPrimitiveTyped)
                                        .U8(static_cast<std::uint8_t>(PrimitiveType::Boolean))
                                        .U8(1)
                                        .End()
                                        .Bytes();
  ReadResult read = Read(bytes);
  ASSERT_TRUE(read.ok()) << read.error;
  const Document& doc = *read.document;
  const ClassObject* box = doc.FindClass(1);
  ASSERT_NE(box, nullptr);
  // The Int16 bytes are 0xFE 0xFF, low byte first, which is 0xFFFE, or -2 once sign-extended.
  EXPECT_EQ(AsInt(box->Member("n")), -2);
  EXPECT_EQ(*doc.FindString(*box->Member("s")), "hé");
  EXPECT_TRUE(std::holds_alternative<Null>(*box->Member("x")));
  EXPECT_TRUE(std::holds_alternative<Null>(*box->Member("y")));
  // Although Inner was written in place, the member still holds a Ref to object 5.
  const ClassObject* inner = doc.FindClass(std::get<Ref>(*box->Member("inner")).id);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(std::get<bool>(*inner->Member("flag")), true);
  // Libraries 2 and 4 are both kept, even though no class here refers to 4.
  EXPECT_EQ(doc.libraries.size(), 2u);
}

TEST(NrbfReader, StringLengthPrefixesAroundEachSevenBitStep) {
  // Each prefix byte carries seven bits of the length, low bits first. 127 fits in one byte and
  // 128 needs two (0x80 0x01); 16384 is the first length to need three and 2097152 the first to
  // need four. Zero covers the empty string, which must still be found as an object.
  for (std::size_t length : {0u, 1u, 127u, 128u, 16383u, 16384u, 2097151u, 2097152u}) {
    std::string text(length, 'z');
    std::vector<std::uint8_t> bytes = StreamBuilder().Header(1).ObjectString(1, text).End().Bytes();
    ReadResult read = Read(bytes);
    ASSERT_TRUE(read.ok()) << length << ": " << read.error;
    EXPECT_EQ(*read.document->FindString(Ref{1}), text) << length;
  }
}

TEST(NrbfReader, MalformedUtf8BecomesReplacementCharacters) {
  // The length of 6 covers 'a' and five bad bytes: 0xC3 lacks its continuation byte, 0xFF never
  // occurs in UTF-8, and 0xED 0xA0 0x80 would encode a surrogate. Each bad byte yields its own
  // U+FFFD, so the surrogate sequence gives three rather than one.
  std::vector<std::uint8_t> bytes = StreamBuilder()
                                        .Header(1)
                                        .Record(RecordType::BinaryObjectString)
                                        .I32(1)
                                        .U8(6)
                                        .U8('a')
                                        .U8(0xC3)
                                        .U8(0xFF)
                                        .U8(0xED)
                                        .U8(0xA0)
                                        .U8(0x80)
                                        .End()
                                        .Bytes();
  ReadResult read = Read(bytes);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(*read.document->FindString(Ref{1}), "a\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
}

// One input that Read must refuse, with a label for failure output.
struct BadStream {
  const char* name;
  std::vector<std::uint8_t> bytes;
  // Part of the expected message, matched as a substring, so the surrounding wording may change.
  const char* errorFragment;
};

// Most cases start from a valid header with root id 1, so that the fault under test is what stops
// the reader. The fragments tie each case to its own check: a stream refused for a different
// reason fails the test.
std::vector<BadStream> BadStreams() {
  auto header = [] { return StreamBuilder().Header(1); };
  // Builds 100000 classes, each the only member of the one before it. The ids all differ, so the
  // duplicate check cannot fire, and the stream just stops, so the depth limit has to act before
  // the data runs out.
  auto nested = [] {
    StreamBuilder b;
    b.Header(1);
    for (int i = 0; i < 100000; ++i)
      b.Record(RecordType::SystemClassWithMembers).I32(i + 1).String("C").I32(1).String("m");
    return b.Bytes();
  };
  // Several cases claim far more than they carry. The prefix 0xFF four times then 0x07 means
  // 2147483647 bytes of text; with 0x7F as fifth byte it passes 31 bits. The array of nulls
  // reaches the same count with one short run record, so a check against bytes remaining cannot
  // simply assume a byte per item. The rectangular array has 65536 cubed, or 2^48, items, a
  // product that wraps to 0 in 32 bits. The null run of 4 overshoots its array of 3 by one.
  return {
      {"empty", {}, "empty stream"},
      {"no header", StreamBuilder().ObjectString(1, "x").End().Bytes(), "no header"},
      {"version 2.0", StreamBuilder().Header(1, 2, 0).End().Bytes(), "version"},
      {"no message end", header().ObjectString(1, "x").Bytes(), "ends early"},
      {"missing root", header().ObjectString(2, "x").End().Bytes(), "root object 1 is missing"},
      {"unknown record", header().U8(99).Bytes(), "unknown record type 99"},
      {"string longer than data",
       header()
           .Record(RecordType::BinaryObjectString)
           .I32(1)
           .U8(0xFF)
           .U8(0xFF)
           .U8(0xFF)
           .U8(0xFF)
           .U8(0x07)
           .End()
           .Bytes(),
       "ends early"},
      {"length prefix past 31 bits",
       header().Record(RecordType::BinaryObjectString).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F).Bytes(),
       "31 bits"},
      {"negative array length", header().Record(RecordType::ArraySingleString).I32(1).I32(-1).End().Bytes(),
       "negative"},
      {"array of two billion nulls",
       header()
           .Record(RecordType::ArraySingleString)
           .I32(1)
           .I32(INT32_MAX)
           .Record(RecordType::ObjectNullMultiple)
           .I32(INT32_MAX)
           .End()
           .Bytes(),
       "values in the stream"},
      {"huge rectangular array",
       header()
           .Record(RecordType::BinaryArray)
           .I32(1)
           .U8(2)
           .I32(3)
           .I32(65536)
           .I32(65536)
           .I32(65536)
           .U8(static_cast<std::uint8_t>(BinaryType::String))
           .End()
           .Bytes(),
       "too large"},
      {"null run past array end",
       header()
           .Record(RecordType::ArraySingleString)
           .I32(1)
           .I32(3)
           .Record(RecordType::ObjectNullMultiple256)
           .U8(4)
           .End()
           .Bytes(),
       "past the end of the array"},
      {"absurd member count",
       header().Record(RecordType::SystemClassWithMembers).I32(1).String("C").I32(INT32_MAX).End().Bytes(),
       "exceeds the data"},
      {"unknown library", header().Record(RecordType::ClassWithMembers).I32(1).String("C").I32(0).I32(7).End().Bytes(),
       "library 7"},
      {"class id reuses unseen metadata", header().Record(RecordType::ClassWithId).I32(1).I32(5).End().Bytes(),
       "not seen before"},
      {"duplicate object id", header().ObjectString(1, "a").ObjectString(1, "b").End().Bytes(), "defined twice"},
      {"null at top level", header().Record(RecordType::ObjectNull).End().Bytes(), "top level"},
      {"unknown primitive", header().Record(RecordType::ArraySinglePrimitive).I32(1).I32(1).U8(4).End().Bytes(),
       "primitive type 4"},
      {"deep nesting", nested(), "nested too deep"},
  };
}

// How fast the reader turns these down is measured in bench/save.cpp.
TEST(NrbfReader, BadStreamsFailWithAClearError) {
  // Only EXPECT is used in the loop, so one failing case does not hide the later ones.
  for (const BadStream& bad : BadStreams()) {
    ReadResult read = Read(bad.bytes);
    EXPECT_FALSE(read.ok()) << bad.name;
    // Prints the actual error beside the case name, which shows which other check answered first.
    EXPECT_NE(read.error.find(bad.errorFragment), std::string::npos) << bad.name << ": " << read.error;
  }
}

}  // namespace
