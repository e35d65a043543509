#pragma once
// Object ids as the .NET formatter gives them: one counter that also moves
// when an already-known object is looked up, unless it is the very object
// looked up last. Byte-for-byte equal output depends on this quirk.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace zaz::nrbf {

class ObjectIds {
 public:
  struct Key {
    int kind = 0;  ///< 0: object by address, 1: string by value, 2: library by name
    const void* object = nullptr;
    std::string text;
    // Spelled out: the browser build's libc++ cannot default <=> over a string.
    bool operator<(const Key& o) const {
      if (kind != o.kind) return kind < o.kind;
      if (object != o.object) return std::less<const void*>{}(object, o.object);
      return text < o.text;
    }
    bool operator==(const Key& o) const { return kind == o.kind && object == o.object && text == o.text; }
  };
  struct Id {
    std::int32_t id;
    bool isNew;
  };

  Id Get(const Key& key) {
    if (hasPrevious_ && key == previous_) return {previousId_, false};
    std::int32_t candidate = next_++;
    auto [it, inserted] = ids_.try_emplace(key, candidate);
    previous_ = key;
    previousId_ = it->second;
    hasPrevious_ = true;
    return {it->second, inserted};
  }
  std::int32_t Known(const Key& key) const { return ids_.at(key); }

 private:
  std::map<Key, std::int32_t> ids_;
  std::int32_t next_ = 1;
  Key previous_;
  std::int32_t previousId_ = 0;
  bool hasPrevious_ = false;
};

}  // namespace zaz::nrbf
