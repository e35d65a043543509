#pragma once
// An object graph to write: classes with typed members, strings and string
// arrays. Classes and arrays are shared by pointer (the same pointer is the
// same object in the stream); strings are shared by value, so a repeated
// string is written once and referred to after.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "nrbf/Format.h"

namespace zaz::nrbf {

struct OutClass;
struct OutStringArray;
struct OutNull {};

using OutValue = std::variant<OutNull, bool, std::int32_t, std::string, const OutClass*, const OutStringArray*>;

struct OutMember {
  std::string name;
  MemberType type;  ///< for Class members, className and the library name below
  OutValue value;
  std::string classLibrary;  ///< library of a Class member's type
};

struct OutClass {
  std::string name;
  std::string library;  ///< empty for the system library
  std::vector<OutMember> members;
};

struct OutStringArray {
  std::vector<std::optional<std::string>> items;
};

}  // namespace zaz::nrbf
