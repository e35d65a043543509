/*
 * Looks up parsed objects by id and narrows them to the kind the caller expects. The typed lookups
 * go through Find, and an object of another kind gives nullptr just like an unknown id. Returned
 * pointers lead into the document's own storage, so they must not outlive it.
 */
#include "nrbf/Document.h"

namespace zaz::nrbf {

const Value* ClassObject::Member(const std::string& memberName) const {
  const std::vector<std::string>& names = info->memberNames;
  // Names and values are parallel lists. With a repeated name the first one wins.
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
    if (names[i] == memberName) return &values[i];
  }
  return nullptr;
}

const Object* Document::Find(std::int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

const ClassObject* Document::FindClass(std::int32_t id) const {
  const Object* object = Find(id);
  return object ? std::get_if<ClassObject>(object) : nullptr;
}

const ArrayObject* Document::FindArray(std::int32_t id) const {
  const Object* object = Find(id);
  return object ? std::get_if<ArrayObject>(object) : nullptr;
}

const std::string* Document::FindString(const Value& value) const {
  const Ref* ref = std::get_if<Ref>(&value);
  // Text held directly in the value is a Text, not a Ref, and gives nullptr here.
  if (!ref) return nullptr;
  const Object* object = Find(ref->id);
  const StringObject* text = object ? std::get_if<StringObject>(object) : nullptr;
  return text ? &text->value : nullptr;
}

}  // namespace zaz::nrbf
