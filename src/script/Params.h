#pragma once
// The kinds of values a script operation or field takes, each with its range.
// A parameter turns one word of a script line into a typed value, or says in
// a sentence why it cannot: "size must be a whole number from 3 to 15, not -3".

#include <limits>
#include <string>
#include <vector>

namespace zaz::script {

struct Int {
  using Value = int;
  std::string name;
  int min = std::numeric_limits<int>::min();
  int max = std::numeric_limits<int>::max();
  bool Parse(const std::string& text, int& out, std::string& error) const;
  std::string Describe() const;
};

struct Float {
  using Value = float;
  std::string name;
  float min = -std::numeric_limits<float>::max();
  float max = std::numeric_limits<float>::max();
  bool Parse(const std::string& text, float& out, std::string& error) const;
  std::string Describe() const;
};

struct Bool {
  using Value = bool;
  std::string name;
  bool Parse(const std::string& text, bool& out, std::string& error) const;
  std::string Describe() const;
};

/// One word out of a fixed list (a direction, a state name).
struct Word {
  using Value = std::string;
  std::string name;
  std::vector<std::string> choices;
  bool Parse(const std::string& text, std::string& out, std::string& error) const;
  std::string Describe() const;
};

/// Any one word (a name the operation looks up itself).
struct AnyWord {
  using Value = std::string;
  std::string name;
  bool Parse(const std::string& text, std::string& out, std::string&) const {
    out = text;
    return true;
  }
  std::string Describe() const { return "a word"; }
};

/// Whole numbers separated by commas, no spaces: "8,20,34".
struct IntList {
  using Value = std::vector<int>;
  std::string name;
  int min = std::numeric_limits<int>::min();
  int max = std::numeric_limits<int>::max();
  bool Parse(const std::string& text, std::vector<int>& out, std::string& error) const;
  std::string Describe() const;
};

/// The parameter a field of that type takes when its registration names none.
template <class V>
struct DefaultParam;
template <>
struct DefaultParam<int> {
  using type = Int;
};
template <>
struct DefaultParam<float> {
  using type = Float;
};
template <>
struct DefaultParam<bool> {
  using type = Bool;
};
template <>
struct DefaultParam<std::vector<int>> {
  using type = IntList;
};

}  // namespace zaz::script
