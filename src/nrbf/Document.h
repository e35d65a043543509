#pragma once
// What a read MS-NRBF stream holds: objects by id, libraries by id, and the
// id of the root. Members that point at other objects hold their id (Ref), so
// shared and forward references need no ownership graph.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "nrbf/Format.h"

namespace zaz::nrbf {

struct Null {};
struct Ref {
  std::int32_t id = 0;
};
/// A Char or Decimal primitive, kept as its text.
struct Text {
  std::string value;
};

/// One member or array item. Signed integers (and TimeSpan/DateTime ticks)
/// widen to int64, unsigned to uint64, floating point to double.
using Value = std::variant<Null, Ref, bool, std::int64_t, std::uint64_t, double, Text>;

/// A class's layout; objects written with ClassWithId share their model's.
struct ClassInfo {
  std::string name;
  std::int32_t libraryId = 0;  ///< 0 for the system library
  bool systemClass = false;
  std::vector<std::string> memberNames;
  std::vector<MemberType> memberTypes;
};

struct ClassObject {
  std::shared_ptr<const ClassInfo> info;
  std::vector<Value> values;

  const std::string& Name() const { return info->name; }
  /// The value of the member of that name, or nullptr.
  const Value* Member(const std::string& memberName) const;
};

struct StringObject {
  std::string value;
};

struct ArrayObject {
  std::vector<std::int32_t> lengths;  ///< one per rank
  std::vector<Value> items;           ///< all items, row-major
};

using Object = std::variant<ClassObject, StringObject, ArrayObject>;

struct Document {
  std::int32_t rootId = 0;
  std::map<std::int32_t, Object> objects;
  std::map<std::int32_t, std::string> libraries;
  /// The stream stopped after a whole record, before its MessageEnd.
  bool messageEndMissing = false;

  const Object* Find(std::int32_t id) const;
  const Object* Root() const { return Find(rootId); }
  const ClassObject* FindClass(std::int32_t id) const;
  const ArrayObject* FindArray(std::int32_t id) const;
  /// The text of a string object the value refers to, or nullptr (also for
  /// Null; use std::holds_alternative<Null> to tell the two apart).
  const std::string* FindString(const Value& value) const;
};

}  // namespace zaz::nrbf
