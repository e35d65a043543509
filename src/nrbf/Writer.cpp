/*
 * Writes an object graph breadth first, starting from the root. Writing a member gives a class or
 * string array its id and a reference, and queues it if it is new; the queue then supplies the
 * next record until it is empty. Strings are written in place the first time and referred to
 * after. Ids come from one ObjectIds counter that lookups can move, so the order and number of Get
 * calls are part of the output.
 */
#include "nrbf/Writer.h"

#include <deque>
#include <map>
#include <utility>

#include "nrbf/ByteWriter.h"
#include "nrbf/ObjectIds.h"

namespace zaz::nrbf {

namespace {

using Key = ObjectIds::Key;

Key ObjectKey(const void* object) { return Key{0, object, {}}; }
Key StringKey(const std::string& text) { return Key{1, nullptr, text}; }
Key LibraryKey(const std::string& name) { return Key{2, nullptr, name}; }

std::uint8_t Byte(RecordType type) { return static_cast<std::uint8_t>(type); }

class GraphWriter {
 public:
  std::vector<std::uint8_t> Write(const OutClass& root) {
    // The root takes id 1, the first of a fresh counter. Having an id also keeps a member that
    // points back to the root from queueing it again.
    std::int32_t rootId = ids_.Get(ObjectKey(&root)).id;
    WriteHeader(rootId);
    queue_.emplace_back(&root);
    while (!queue_.empty()) {
      // Copied out, because pop_front destroys the element and the writing below may append to the
      // queue.
      Pending next = queue_.front();
      queue_.pop_front();
      if (auto* object = std::get_if<const OutClass*>(&next))
        WriteClass(**object);
      else
        WriteStringArray(*std::get<const OutStringArray*>(next));
    }
    out_.U8(Byte(RecordType::MessageEnd));
    return out_.Take();
  }

 private:
  using Pending = std::variant<const OutClass*, const OutStringArray*>;

  void WriteHeader(std::int32_t rootId) {
    out_.U8(Byte(RecordType::SerializedStreamHeader));
    out_.I32(rootId);
    // The header id, then version 1.0, the only one ReadHeader accepts.
    out_.I32(-1);
    out_.I32(1);
    out_.I32(0);
  }

  // The system library has no record and no id.
  std::int32_t LibraryId(const std::string& name) {
    if (name.empty()) return 0;
    // A repeated library is answered from this map, not from ids_.Get, which could use up a
    // number. After root = 1, library = 2 and a string = 3, a Get of the root returns 1 but burns
    // 4, so the next new object gets 5.
    auto known = libraries_.find(name);
    if (known != libraries_.end()) return known->second;
    std::int32_t id = ids_.Get(LibraryKey(name)).id;
    libraries_.emplace(name, id);
    out_.U8(Byte(RecordType::BinaryLibrary));
    out_.I32(id);
    out_.String(name);
    return id;
  }

  void WriteClass(const OutClass& object) {
    // Known, not Get: the id was given when the object was queued, and asking must not move the
    // counter.
    std::int32_t objectId = ids_.Known(ObjectKey(&object));
    std::int32_t libraryId = LibraryId(object.library);
    // Library records must come before the class record that names their ids, as they cannot stand
    // inside its metadata. WriteAdditionalInfo then finds the ids in libraries_.
    for (const OutMember& member : object.members) {
      if (member.type.kind == BinaryType::Class) LibraryId(member.classLibrary);
    }
    // The first object of a class carries the metadata, and later ones name that object's id. Only
    // name and library are compared, so objects of one class must list the same members in the
    // same order, or their values would be read by the wrong layout.
    auto seen = classes_.try_emplace({object.name, object.library}, objectId);
    if (!seen.second) {
      out_.U8(Byte(RecordType::ClassWithId));
      out_.I32(objectId);
      out_.I32(seen.first->second);
    } else {
      WriteClassMetadata(object, objectId, libraryId);
    }
    for (const OutMember& member : object.members) WriteMemberValue(member);
  }

  void WriteClassMetadata(const OutClass& object, std::int32_t objectId, std::int32_t libraryId) {
    bool system = object.library.empty();
    out_.U8(Byte(system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes));
    out_.I32(objectId);
    out_.String(object.name);
    out_.I32(static_cast<std::int32_t>(object.members.size()));
    for (const OutMember& member : object.members) out_.String(member.name);
    // Kinds for all members first, then their extra data, the order ReadMemberTypes expects.
    for (const OutMember& member : object.members) out_.U8(static_cast<std::uint8_t>(member.type.kind));
    for (const OutMember& member : object.members) WriteAdditionalInfo(member);
    if (!system) out_.I32(libraryId);
  }

  void WriteAdditionalInfo(const OutMember& member) {
    switch (member.type.kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        out_.U8(static_cast<std::uint8_t>(member.type.primitive));
        break;
      case BinaryType::SystemClass:
        out_.String(member.type.className);
        break;
      case BinaryType::Class:
        out_.String(member.type.className);
        out_.I32(libraries_.at(member.classLibrary));
        break;
      default:
        break;
    }
  }

  void WriteMemberValue(const OutMember& member) {
    const OutValue& value = member.value;
    // bool and int32 go out bare, without a record byte, so the member's declared type must be the
    // matching primitive. The other values start with a record type.
    if (const bool* flag = std::get_if<bool>(&value)) {
      out_.U8(*flag ? 1 : 0);
    } else if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) {
      out_.I32(*number);
    } else if (const std::string* text = std::get_if<std::string>(&value)) {
      // An empty string is still a string record, not a null.
      WriteString(*text);
    } else if (auto* object = std::get_if<const OutClass*>(&value); object && *object) {
      WriteReference(*object, Pending{*object});
    } else if (auto* array = std::get_if<const OutStringArray*>(&value); array && *array) {
      WriteReference(*array, Pending{*array});
    } else {
      out_.U8(Byte(RecordType::ObjectNull));
    }
  }

  void WriteString(const std::string& text) {
    ObjectIds::Id id = ids_.Get(StringKey(text));
    if (id.isNew) {
      out_.U8(Byte(RecordType::BinaryObjectString));
      out_.I32(id.id);
      out_.String(text);
    } else {
      WriteMemberReference(id.id);
    }
  }

  void WriteReference(const void* address, Pending pending) {
    ObjectIds::Id id = ids_.Get(ObjectKey(address));
    // Queued only on first sight, so an object is written once and cycles come to an end. The
    // reference may precede the object it names.
    if (id.isNew) queue_.push_back(pending);
    WriteMemberReference(id.id);
  }

  void WriteMemberReference(std::int32_t id) {
    out_.U8(Byte(RecordType::MemberReference));
    out_.I32(id);
  }

  void WriteStringArray(const OutStringArray& array) {
    out_.U8(Byte(RecordType::ArraySingleString));
    out_.I32(ids_.Known(ObjectKey(&array)));
    out_.I32(static_cast<std::int32_t>(array.items.size()));
    std::int32_t nulls = 0;
    for (const std::optional<std::string>& item : array.items) {
      if (!item) {
        ++nulls;
        continue;
      }
      // Nulls are held back until a string or the end follows: null, null, "a" gives one run of 2
      // and then the string.
      WriteNulls(nulls);
      nulls = 0;
      WriteString(*item);
    }
    WriteNulls(nulls);
  }

  // Picks the shortest form: one byte for a single null, two for 2 to 255, five from 256 on. A
  // count of 0 writes nothing.
  void WriteNulls(std::int32_t count) {
    if (count == 1) {
      out_.U8(Byte(RecordType::ObjectNull));
    } else if (count > 1 && count < 256) {
      out_.U8(Byte(RecordType::ObjectNullMultiple256));
      out_.U8(static_cast<std::uint8_t>(count));
    } else if (count >= 256) {
      out_.U8(Byte(RecordType::ObjectNullMultiple));
      out_.I32(count);
    }
  }

  ByteWriter out_;
  ObjectIds ids_;
  std::deque<Pending> queue_;
  std::map<std::string, std::int32_t> libraries_;
  std::map<std::pair<std::string, std::string>, std::int32_t> classes_;
};

}  // namespace

// A new GraphWriter for each call restarts the ids at 1. Objects are known by address, so the
// graph must stay in place until the call returns.
std::vector<std::uint8_t> Write(const OutClass& root) { return GraphWriter().Write(root); }

}  // namespace zaz::nrbf
