#include "game/save/GameDataCodec.h"

#include <climits>
#include <deque>
#include <new>
#include <string_view>

#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

namespace zaz {

namespace {

using nrbf::BinaryType;
using nrbf::MemberType;
using nrbf::OutMember;
using nrbf::PrimitiveType;

MemberType Primitive(PrimitiveType type) { return MemberType{BinaryType::Primitive, type, {}, 0}; }

// A List<string> as .NET keeps it: slots past the size are null, and a list
// only ever filled by Add has been changed once per item. Kept alive until the
// graph is written, since the record's member points at it.
struct OutStringList {
  nrbf::OutStringArray items;
  nrbf::OutClass list;
};

// The graph's members, one kind of field each.
class RecordMembers {
 public:
  explicit RecordMembers(const GameData& data) : data_(data) {}

  void operator()(const SavedField<bool>& field) {
    Add(field.name, Primitive(PrimitiveType::Boolean), data_.*field.member);
  }
  void operator()(const SavedField<int>& field) {
    Add(field.name, Primitive(PrimitiveType::Int32), std::int32_t{data_.*field.member});
  }
  void operator()(const SavedField<std::optional<std::string>>& field) {
    const std::optional<std::string>& value = data_.*field.member;
    Add(field.name, MemberType{BinaryType::String, PrimitiveType::Int32, {}, 0},
        value ? nrbf::OutValue{*value} : nrbf::OutValue{nrbf::OutNull{}});
  }
  void operator()(const SavedField<std::vector<std::string>>& field) {
    const std::vector<std::string>& value = data_.*field.member;
    OutStringList& out = lists_.emplace_back();
    out.items.items.assign(value.begin(), value.end());
    out.items.items.resize(StringListCapacity(value.size()));
    auto size = static_cast<std::int32_t>(value.size());
    out.list = {kStringListClass,
                "",
                {
                    {"_items",
                     MemberType{BinaryType::StringArray, PrimitiveType::Int32, {}, 0},
                     static_cast<const nrbf::OutStringArray*>(&out.items),
                     {}},
                    {"_size", Primitive(PrimitiveType::Int32), size, {}},
                    {"_version", Primitive(PrimitiveType::Int32), size, {}},
                }};
    Add(field.name, MemberType{BinaryType::SystemClass, PrimitiveType::Int32, kStringListClass, 0},
        static_cast<const nrbf::OutClass*>(&out.list));
  }

  std::vector<OutMember> Take() { return std::move(members_); }

 private:
  void Add(const char* name, MemberType type, nrbf::OutValue value) {
    members_.push_back({name, std::move(type), std::move(value), {}});
  }

  const GameData& data_;
  std::vector<OutMember> members_;
  std::deque<OutStringList> lists_;  // a deque keeps the lists where they are as it grows
};

}  // namespace

// Doubles from 4 until the count fits: 3 gives 4, 5 gives 8, 9 gives 16. The result sets how many
// null slots are written, so another growth rule would change the bytes.
std::size_t StringListCapacity(std::size_t count) {
  if (count == 0) return 0;
  std::size_t capacity = 4;
  while (capacity < count) capacity *= 2;
  return capacity;
}

std::vector<std::uint8_t> EncodeGameData(const GameData& data) {
  RecordMembers members(data);
  ForEachSavedField(members);
  nrbf::OutClass record{kGameDataClass, kGameDataLibrary, members.Take()};
  return nrbf::Write(record);
}

namespace {

// Maps the read object graph onto a GameData, collecting the first error.
class GameDataMapper {
 public:
  // Keeps references to both arguments, so a mapper must not outlive the document or the result.
  GameDataMapper(const nrbf::Document& document, GameDataDecodeResult& result) : document_(document), result_(result) {}

  void Map() {
    const nrbf::ClassObject* root = document_.FindClass(document_.rootId);
    if (!root) return Fail("the root object is not a class");
    if (root->Name() != kGameDataClass) return Fail("the root object is a " + root->Name() + ", not a GameData");
    root_ = root;
    GameData data;
    ForEachSavedField([&](const auto& field) { Read(field.name, data.*field.member); });
    if (result_.error.empty()) result_.data = std::move(data);
  }

 private:
  // Keeps the first error, since later ones may only follow from it. Returning void lets callers
  // fail and leave in one statement.
  void Fail(const std::string& error) {
    if (result_.error.empty()) result_.error = error;
  }

  // Every reference to a string is a copy once read: a small file can refer
  // to one long string thousands of times, so the copies are counted first.
  bool SpendText(std::size_t size) {
    // The extra byte makes empty strings cost something too, so a long run of them also uses up
    // the budget. A single text of 65,535 bytes spends all of it, and even an empty one after that
    // is refused.
    if (size + 1 > textLeft_) {
      Fail("the record would hold more than " + std::to_string(kLargestRecordText) + " bytes of text");
      return false;
    }
    textLeft_ -= size + 1;
    return true;
  }

  // A member another version of the class lacks keeps its constructed value.
  const nrbf::Value* Member(const char* name) {
    const nrbf::Value* value = root_->Member(name);
    if (!value) result_.notes.push_back(std::string("member ") + name + " missing, constructed value kept");
    return value;
  }

  void Read(const char* name, bool& field) {
    const nrbf::Value* value = Member(name);
    if (!value) return;
    const bool* flag = std::get_if<bool>(value);
    if (!flag) return Fail(std::string("member ") + name + " is not a Boolean");
    field = *flag;
  }

  void Read(const char* name, int& field) {
    const nrbf::Value* value = Member(name);
    if (!value) return;
    if (const std::int64_t* number = std::get_if<std::int64_t>(value);
        number && *number >= INT_MIN && *number <= INT_MAX) {
      field = static_cast<int>(*number);
    } else if (const std::uint64_t* unsignedNumber = std::get_if<std::uint64_t>(value);
               unsignedNumber && *unsignedNumber <= INT_MAX) {
      field = static_cast<int>(*unsignedNumber);
    } else {
      Fail(std::string("member ") + name + " is not an Int32");
    }
  }

  void Read(const char* name, std::optional<std::string>& field) {
    const nrbf::Value* value = Member(name);
    if (!value) return;
    if (std::holds_alternative<nrbf::Null>(*value)) {
      field.reset();
    } else if (const std::string* text = document_.FindString(*value)) {
      if (SpendText(text->size())) field = *text;
    } else {
      Fail(std::string("member ") + name + " is not a string");
    }
  }

  // The one list the record holds is the skins', as its notes say.
  void Read(const char* name, std::vector<std::string>& field) {
    const nrbf::Value* value = Member(name);
    if (!value) return;
    if (std::holds_alternative<nrbf::Null>(*value)) {
      result_.notes.push_back(std::string(name) + " is null, read as empty");
      return;
    }
    const nrbf::Ref* ref = std::get_if<nrbf::Ref>(value);
    const nrbf::ClassObject* list = ref ? document_.FindClass(ref->id) : nullptr;
    if (!list || !IsStringList(list->Name())) return Fail(std::string("member ") + name + " is not a List<string>");
    ListItems(*list, field);
  }

  // Only the element type, the start of the library name and the closing brackets are checked, so
  // a list written under another library version or key is still accepted.
  static bool IsStringList(std::string_view name) {
    std::string_view prefix = "System.Collections.Generic.List`1[[System.String, ";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    return (name.starts_with("mscorlib") || name.starts_with("System.Private.CoreLib")) && name.ends_with("]]");
  }

  // _size decides how many slots are read. With four slots and a _size of 3, the fourth is ignored
  // whatever it holds.
  void ListItems(const nrbf::ClassObject& list, std::vector<std::string>& field) {
    int size = 0;
    const nrbf::Value* sizeValue = list.Member("_size");
    const std::int64_t* sizeNumber = sizeValue ? std::get_if<std::int64_t>(sizeValue) : nullptr;
    const nrbf::Value* itemsValue = list.Member("_items");
    if (!sizeNumber || !itemsValue) return Fail("the skin list lacks _items or _size");
    const nrbf::ArrayObject* items = nullptr;
    if (const nrbf::Ref* ref = std::get_if<nrbf::Ref>(itemsValue)) {
      // A reference to nothing is a file cut short, even for an empty list.
      items = document_.FindArray(ref->id);
      if (!items) return Fail("the skin list's _items is not an array");
    } else if (!std::holds_alternative<nrbf::Null>(*itemsValue)) {
      return Fail("the skin list's _items is not an array");
    }
    std::size_t slots = items ? items->items.size() : 0;
    // The sign is tested before the cast, which would turn -1 into a huge count. A null _items
    // counts as zero slots, so only a _size of 0 passes and the loop below never touches the null
    // pointer.
    if (*sizeNumber < 0 || static_cast<std::uint64_t>(*sizeNumber) > slots)
      return Fail("the skin list's _size does not fit its items");
    size = static_cast<int>(*sizeNumber);
    for (int i = 0; i < size && result_.error.empty(); ++i) ListItem(items->items[static_cast<std::size_t>(i)], field);
  }

  // Dropped nulls leave the field shorter than _size, and the remaining names keep their order.
  void ListItem(const nrbf::Value& item, std::vector<std::string>& field) {
    if (std::holds_alternative<nrbf::Null>(item)) {
      result_.notes.push_back("a null skin name was dropped");
    } else if (const std::string* text = document_.FindString(item)) {
      if (SpendText(text->size())) field.push_back(*text);
    } else {
      Fail("a skin name is not a string");
    }
  }

  const nrbf::Document& document_;
  GameDataDecodeResult& result_;
  // Set by Map once the class name has been checked; Member dereferences it, so no field may be
  // read earlier.
  const nrbf::ClassObject* root_ = nullptr;
  // One budget shared by the player name, the worn skin and the whole skin list.
  std::size_t textLeft_ = kLargestRecordText;
};

}  // namespace

GameDataDecodeResult DecodeGameData(std::span<const std::uint8_t> bytes) {
  GameDataDecodeResult result;
  // A save holds a few dozen values; this still leaves room for 30,000 skins
  // while keeping what a hostile file can make us allocate to a few MB.
  nrbf::ReadLimits limits;
  limits.maxValues = 1u << 16;
  // A file cut just before its last byte still holds every field.
  limits.acceptMissingEnd = true;
  nrbf::ReadResult read = nrbf::Read(bytes, limits);
  if (!read.ok()) {
    result.error = read.error;
    return result;
  }
  try {
    GameDataMapper(*read.document, result).Map();
  } catch (const std::bad_alloc&) {
    result.data.reset();
    result.error = "out of memory while reading the record";
  }
  if (!result.ok()) {
    result.notes.clear();
  } else if (read.document->messageEndMissing) {
    result.endMarkerMissing = true;
    result.notes.push_back("the end marker is missing, every field was read");
  }
  return result;
}

}  // namespace zaz
