#pragma once
// The record-by-record parser behind Read(). Throws FormatError on bad input;
// Read() turns that into an error text.

#include <cstdint>
#include <memory>
#include <span>

#include "nrbf/ByteReader.h"
#include "nrbf/Document.h"
#include "nrbf/Reader.h"

namespace zaz::nrbf {

class RecordReader {
 public:
  RecordReader(std::span<const std::uint8_t> bytes, const ReadLimits& limits);
  Document ReadStream();

 private:
  // A value, or a run of nulls that covers the next count slots.
  struct Item {
    Value value;
    std::uint32_t count = 1;
  };

  void ReadHeader();
  RecordType NextRecordType();
  void ReadLibrary();
  std::int32_t ReadObject(RecordType type, int depth);
  std::int32_t ReadClass(RecordType type, int depth);
  std::int32_t ReadClassWithId(int depth);
  std::shared_ptr<ClassInfo> ReadClassInfo(std::int32_t& objectId);
  void ReadMemberTypes(ClassInfo& info);
  std::int32_t ReadLibraryId();
  std::int32_t ReadString();
  std::int32_t ReadSingleArray(RecordType type, int depth);
  std::int32_t ReadBinaryArray(int depth);
  std::vector<Value> ReadItems(std::size_t count, const MemberType& itemType, int depth);
  std::vector<Value> ReadMembers(const ClassInfo& info, int depth);
  Item ReadItem(int depth);
  Value ReadPrimitive(PrimitiveType type);
  PrimitiveType ReadPrimitiveType();
  std::int32_t ReadCount(const char* what);
  void Spend(std::size_t values);
  void Register(std::int32_t id, Object object);

  ByteReader in_;
  ReadLimits limits_;
  std::size_t valuesLeft_;
  Document document_;
};

}  // namespace zaz::nrbf
