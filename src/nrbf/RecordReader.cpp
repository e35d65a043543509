/*
 * Parses the stream in one forward pass and fills document_ as records go by. ReadStream checks
 * the header and then dispatches top-level records by type; an object record reads its own values,
 * and these may nest more object records through ReadItem and ReadObject. Register enters a
 * finished object under its id, and a slot that held a nested object keeps only a Ref, so
 * references are not resolved during the parse. Members and array items are paid for with Spend
 * out of one budget for the whole stream. Bad input ends the parse through in_.Fail.
 */
#include "nrbf/RecordReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zaz::nrbf {

namespace {

// The record types ReadObject may be given. Keep the two in step: ReadObject treats a type without
// a case of its own as a class record.
bool IsObjectRecord(RecordType type) {
  switch (type) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembers:
    case RecordType::ClassWithMembers:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
    case RecordType::BinaryObjectString:
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
      return true;
    default:
      return false;
  }
}

// The eight-byte types fall to the default. Char, Decimal, String and Null have no fixed width,
// and ReadPrimitive handles them before it asks for one.
std::size_t PrimitiveWidth(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    default:
      return 8;
  }
}

std::int64_t SignExtend(std::uint64_t raw, std::size_t width) {
  if (width == 8) return static_cast<std::int64_t>(raw);
  std::uint64_t sign = std::uint64_t{1} << (8 * width - 1);
  // Flipping the sign bit and subtracting it again copies it upwards. For width 1 and raw 0xFE:
  // 0xFE ^ 0x80 = 0x7E, and 0x7E - 0x80 = -2.
  return static_cast<std::int64_t>((raw ^ sign) - sign);
}

}  // namespace

RecordReader::RecordReader(std::span<const std::uint8_t> bytes, const ReadLimits& limits)
    : in_(bytes), limits_(limits), valuesLeft_(limits.maxValues) {}

Document RecordReader::ReadStream() {
  ReadHeader();
  for (;;) {
    // The end is tested only between top-level records, so a stream cut inside a record still
    // fails. Without acceptMissingEnd the next read reports that the data ended early.
    if (in_.AtEnd() && limits_.acceptMissingEnd) {
      document_.messageEndMissing = true;
      break;
    }
    RecordType type = NextRecordType();
    // Bytes after the MessageEnd are not looked at.
    if (type == RecordType::MessageEnd) break;
    if (type == RecordType::BinaryLibrary) {
      ReadLibrary();
    } else if (IsObjectRecord(type)) {
      ReadObject(type, 0);
    } else {
      in_.Fail("record " + std::to_string(static_cast<int>(type)) + " cannot stand at the top level");
    }
  }
  // The header names the root before any object has been read, so its presence can only be checked
  // here.
  if (!document_.Root()) in_.Fail("the root object " + std::to_string(document_.rootId) + " is missing");
  // document_ is a member and would be copied without the move. It is left moved-from, so a
  // RecordReader serves for one stream.
  return std::move(document_);
}

void RecordReader::ReadHeader() {
  if (in_.AtEnd()) in_.Fail("empty stream");
  // The header takes 17 bytes: this type byte and four 32-bit integers.
  if (in_.U8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
    in_.Fail("not an MS-NRBF stream (no header record)");
  document_.rootId = in_.I32();
  in_.I32();  // header id: only remoting messages use it
  std::int32_t major = in_.I32();
  std::int32_t minor = in_.I32();
  if (major != 1 || minor != 0)
    in_.Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
}

RecordType RecordReader::NextRecordType() {
  std::uint8_t byte = in_.U8();
  // The range is checked before the cast. Whether a known type may stand at this place is for the
  // caller to judge.
  if (byte > static_cast<std::uint8_t>(RecordType::ArraySingleString))
    in_.Fail("unknown record type " + std::to_string(byte));
  auto type = static_cast<RecordType>(byte);
  if (type == RecordType::SerializedStreamHeader) in_.Fail("a second header record");
  return type;
}

void RecordReader::ReadLibrary() {
  std::int32_t id = in_.I32();
  std::string name = in_.String();
  if (!document_.libraries.emplace(id, std::move(name)).second)
    in_.Fail("library id " + std::to_string(id) + " defined twice");
}

// Expects a type that IsObjectRecord accepts and returns the id of the object it registered.
// ReadItem calls back here with depth + 1, so the limit also bounds the recursion: with maxDepth
// 64, depth 64 is read and 65 fails.
std::int32_t RecordReader::ReadObject(RecordType type, int depth) {
  if (depth > limits_.maxDepth) in_.Fail("records nested too deep");
  switch (type) {
    case RecordType::BinaryObjectString:
      return ReadString();
    case RecordType::ClassWithId:
      return ReadClassWithId(depth);
    case RecordType::BinaryArray:
      return ReadBinaryArray(depth);
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
      return ReadSingleArray(type, depth);
    default:
      return ReadClass(type, depth);
  }
}

// The parts must be read in stream order: id and names, member types if the record has them,
// library id if it is not a system class, then the values.
std::int32_t RecordReader::ReadClass(RecordType type, int depth) {
  std::int32_t objectId = 0;
  std::shared_ptr<ClassInfo> info = ReadClassInfo(objectId);
  bool typed = type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
  info->systemClass = type == RecordType::SystemClassWithMembers || type == RecordType::SystemClassWithMembersAndTypes;
  // Without member types every value is a record of its own.
  if (typed)
    ReadMemberTypes(*info);
  else
    info->memberTypes.assign(info->memberNames.size(), MemberType{});
  if (!info->systemClass) info->libraryId = ReadLibraryId();
  ClassObject object{info, ReadMembers(*info, depth)};
  // Registering comes after the members, so nested objects enter the document before the one that
  // holds them. A member that points back to this object is just a Ref and needs no entry yet.
  Register(objectId, std::move(object));
  return objectId;
}

std::int32_t RecordReader::ReadClassWithId(int depth) {
  std::int32_t objectId = in_.I32();
  std::int32_t metadataId = in_.I32();
  // The model must be registered already, as its layout tells how to read the values that follow.
  const ClassObject* model = document_.FindClass(metadataId);
  if (!model) in_.Fail("class metadata " + std::to_string(metadataId) + " not seen before");
  // The layout is shared with the model, not copied.
  std::shared_ptr<const ClassInfo> info = model->info;
  ClassObject object{info, ReadMembers(*info, depth)};
  Register(objectId, std::move(object));
  return objectId;
}

std::shared_ptr<ClassInfo> RecordReader::ReadClassInfo(std::int32_t& objectId) {
  auto info = std::make_shared<ClassInfo>();
  objectId = in_.I32();
  info->name = in_.String();
  std::int32_t count = ReadCount("member count");
  // Every member name takes at least its length byte.
  if (static_cast<std::size_t>(count) > in_.Left())
    in_.Fail("member count " + std::to_string(count) + " exceeds the data");
  info->memberNames.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) info->memberNames.push_back(in_.String());
  return info;
}

// Needs memberNames filled, since their number is the number of types. The stream holds the kind
// bytes of all members first and their extra data after, hence two loops: for an Int32 and a Class
// member, two kind bytes, then the primitive code, then the class name and library id.
void RecordReader::ReadMemberTypes(ClassInfo& info) {
  std::size_t count = info.memberNames.size();
  info.memberTypes.resize(count);
  for (MemberType& type : info.memberTypes) {
    std::uint8_t kind = in_.U8();
    if (kind > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
      in_.Fail("unknown member type " + std::to_string(kind));
    type.kind = static_cast<BinaryType>(kind);
  }
  for (MemberType& type : info.memberTypes) {
    switch (type.kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        type.primitive = ReadPrimitiveType();
        break;
      case BinaryType::SystemClass:
        type.className = in_.String();
        break;
      case BinaryType::Class:
        type.className = in_.String();
        type.libraryId = in_.I32();
        break;
      default:
        break;
    }
  }
}

std::int32_t RecordReader::ReadLibraryId() {
  std::int32_t id = in_.I32();
  if (!document_.libraries.count(id)) in_.Fail("library " + std::to_string(id) + " not defined before use");
  return id;
}

std::int32_t RecordReader::ReadString() {
  std::int32_t id = in_.I32();
  Register(id, StringObject{in_.String()});
  return id;
}

std::int32_t RecordReader::ReadSingleArray(RecordType type, int depth) {
  std::int32_t id = in_.I32();
  std::int32_t length = ReadCount("array length");
  MemberType itemType;
  if (type == RecordType::ArraySinglePrimitive) {
    itemType.kind = BinaryType::Primitive;
    itemType.primitive = ReadPrimitiveType();
  } else {
    // ReadItems only asks whether the kind is Primitive; otherwise the record in front of each
    // item tells what it is.
    itemType.kind = type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
  }
  ArrayObject array{{length}, ReadItems(static_cast<std::size_t>(length), itemType, depth)};
  Register(id, std::move(array));
  return id;
}

std::int32_t RecordReader::ReadBinaryArray(int depth) {
  std::int32_t id = in_.I32();
  std::uint8_t shape = in_.U8();
  if (shape > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset))
    in_.Fail("unknown array shape " + std::to_string(shape));
  std::int32_t rank = in_.I32();
  // A .NET array has at most 32 dimensions.
  if (rank < 1 || rank > 32) in_.Fail("array rank " + std::to_string(rank) + " out of range");
  ArrayObject array;
  std::size_t total = 1;
  for (std::int32_t i = 0; i < rank; ++i) {
    auto length = static_cast<std::size_t>(ReadCount("array length"));
    array.lengths.push_back(static_cast<std::int32_t>(length));
    // Dividing avoids an overflow in the product. With 1048576 values left and lengths 2048 and
    // 1024, the second step finds 2048 > 1048576 / 1024 = 1024 and fails. A length of 0 makes the
    // total 0, and it stays 0.
    if (length != 0 && total > valuesLeft_ / length) in_.Fail("array too large");
    total *= length;
  }
  // Relies on the order of the enum: the shapes from SingleOffset on carry one lower bound per
  // dimension.
  bool offsets = shape >= static_cast<std::uint8_t>(BinaryArrayType::SingleOffset);
  if (offsets) {
    for (std::int32_t i = 0; i < rank; ++i) in_.I32();  // lower bounds: items are kept flat
  }
  // The item type is laid out like a single member's type.
  ClassInfo itemInfo;
  // A single unnamed member makes ReadMemberTypes read exactly one type.
  itemInfo.memberNames.resize(1);
  ReadMemberTypes(itemInfo);
  array.items = ReadItems(total, itemInfo.memberTypes[0], depth);
  Register(id, std::move(array));
  return id;
}

std::vector<Value> RecordReader::ReadItems(std::size_t count, const MemberType& itemType, int depth) {
  // Paid before anything is stored, so an excessive count fails before it costs memory.
  Spend(count);
  std::vector<Value> items;
  // Nulls can come in runs, so only trust a count the bytes left could hold.
  items.reserve(std::min(count, in_.Left()));
  while (items.size() < count) {
    if (itemType.kind == BinaryType::Primitive) {
      items.push_back(ReadPrimitive(itemType.primitive));
      continue;
    }
    Item item = ReadItem(depth);
    // The loop condition keeps items.size() below count, so the subtraction cannot wrap.
    if (item.count > count - items.size()) in_.Fail("a run of nulls runs past the end of the array");
    items.insert(items.end(), item.count, item.value);
  }
  return items;
}

std::vector<Value> RecordReader::ReadMembers(const ClassInfo& info, int depth) {
  std::size_t count = info.memberTypes.size();
  Spend(count);
  std::vector<Value> values;
  values.reserve(count);
  // Slots still covered by the last null run. A run of 3 fills the current member and leaves 2,
  // and the next two members become Null without reading a byte.
  std::uint32_t nullsLeft = 0;
  for (const MemberType& type : info.memberTypes) {
    if (nullsLeft > 0) {
      --nullsLeft;
      values.emplace_back(Null{});
    } else if (type.kind == BinaryType::Primitive) {
      values.push_back(ReadPrimitive(type.primitive));
    } else {
      Item item = ReadItem(depth);
      nullsLeft = item.count - 1;
      values.push_back(item.value);
    }
  }
  if (nullsLeft > 0) in_.Fail("a run of nulls runs past the last member");
  return values;
}

// Reads one slot that has a record of its own. The count returned is at least 1, which both
// callers need: a 0 would wrap nullsLeft in ReadMembers and leave the loop in ReadItems without
// progress.
RecordReader::Item RecordReader::ReadItem(int depth) {
  RecordType type = NextRecordType();
  // A library record may precede the object that first uses it.
  while (type == RecordType::BinaryLibrary) {
    ReadLibrary();
    type = NextRecordType();
  }
  switch (type) {
    case RecordType::ObjectNull:
      return {Null{}, 1};
    case RecordType::ObjectNullMultiple256: {
      std::uint8_t count = in_.U8();
      if (count == 0) in_.Fail("null run of 0");
      return {Null{}, count};
    }
    case RecordType::ObjectNullMultiple: {
      std::int32_t count = in_.I32();
      if (count < 1) in_.Fail("null run of " + std::to_string(count));
      return {Null{}, static_cast<std::uint32_t>(count)};
    }
    case RecordType::MemberReference:
      return {Ref{in_.I32()}, 1};
    case RecordType::MemberPrimitiveTyped:
      return {ReadPrimitive(ReadPrimitiveType()), 1};
    default:
      if (!IsObjectRecord(type))
        in_.Fail("record " + std::to_string(static_cast<int>(type)) + " cannot stand as a value");
      // The nested object is read and registered on the spot, and the slot keeps its id, just as
      // with a MemberReference.
      return {Ref{ReadObject(type, depth + 1)}, 1};
  }
}

PrimitiveType RecordReader::ReadPrimitiveType() {
  std::uint8_t code = in_.U8();
  // Code 4 is unused in the format. Refusing bad codes here keeps them from reaching the defaults
  // in ReadPrimitive and PrimitiveWidth.
  if (code < 1 || code == 4 || code > static_cast<std::uint8_t>(PrimitiveType::String))
    in_.Fail("unknown primitive type " + std::to_string(code));
  return static_cast<PrimitiveType>(code);
}

// The C++ type of each returned expression picks the alternative in Value: a Byte comes back as
// uint64, an SByte as int64 through SignExtend.
Value RecordReader::ReadPrimitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
      return in_.U8() != 0;
    case PrimitiveType::Char:
      return Text{in_.Char()};
    case PrimitiveType::Decimal:
    case PrimitiveType::String:
      return Text{in_.String()};
    case PrimitiveType::Null:
      return Null{};
    case PrimitiveType::Byte:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64:
      return in_.LittleEndian(PrimitiveWidth(type));
    case PrimitiveType::Single: {
      auto bits = static_cast<std::uint32_t>(in_.LittleEndian(4));
      float value;
      // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0, not
      // 1065353216.
      std::memcpy(&value, &bits, sizeof value);
      return static_cast<double>(value);
    }
    case PrimitiveType::Double: {
      std::uint64_t bits = in_.LittleEndian(8);
      double value;
      std::memcpy(&value, &bits, sizeof value);
      return value;
    }
    default: {
      // Signed integers, and TimeSpan and DateTime as raw 64-bit ticks.
      std::size_t width = PrimitiveWidth(type);
      return SignExtend(in_.LittleEndian(width), width);
    }
  }
}

std::int32_t RecordReader::ReadCount(const char* what) {
  std::int32_t count = in_.I32();
  // Callers cast the count to size_t, where a negative one would turn into a huge number.
  if (count < 0) in_.Fail(std::string(what) + " is negative (" + std::to_string(count) + ")");
  return count;
}

void RecordReader::Spend(std::size_t values) {
  // With a limit of 10, an array of 8 leaves 2, so a later class with 3 members fails.
  if (values > valuesLeft_) in_.Fail("more than " + std::to_string(limits_.maxValues) + " values in the stream");
  valuesLeft_ -= values;
}

void RecordReader::Register(std::int32_t id, Object object) {
  // emplace keeps the first object when an id repeats, and the false it returns turns the repeat
  // into an error.
  if (!document_.objects.emplace(id, std::move(object)).second)
    in_.Fail("object id " + std::to_string(id) + " defined twice");
}

}  // namespace zaz::nrbf
