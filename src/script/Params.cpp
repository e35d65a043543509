/*
 * Turns one word of a script line into a typed value within the parameter's range, or into a
 * sentence saying why not. The numeric kinds lean on the strict readers and add the range test,
 * while the others compare or split the text themselves. A failed Parse fills `error` and leaves
 * `out` as it was; a successful one leaves `error` alone. The refusal quotes the same Describe
 * text that lists what the parameter accepts, so the two cannot disagree.
 */
#include "script/Params.h"

#include <sstream>

#include "script/Strict.h"

namespace zaz::script {

namespace {

std::string Number(double v) {
  // A stream drops trailing zeros, so 0.5 reads "0.5" where std::to_string would give "0.500000".
  std::ostringstream s;
  s << v;
  return s.str();
}

bool Refuse(const std::string& name, const std::string& describe, const std::string& text, std::string& error) {
  error = name + " must be " + describe + ", not \"" + text + "\"";
  // The constant false lets each Parse refuse in a single return statement.
  return false;
}

std::string WholeRange(int min, int max) {
  constexpr int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
  if (min == lowest && max == highest) return "a whole number";
  if (max == highest) return "a whole number from " + std::to_string(min) + " up";
  if (min == lowest) return "a whole number up to " + std::to_string(max);
  return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

bool Int::Parse(const std::string& text, int& out, std::string& error) const {
  const auto v = ParseWhole(text);
  // The range is tested on the long long, before narrowing, so 3000000000 is refused and cannot
  // wrap into range.
  if (!v || *v < min || *v > max) return Refuse(name, Describe(), text, error);
  out = static_cast<int>(*v);
  return true;
}

std::string Int::Describe() const { return WholeRange(min, max); }

bool Float::Parse(const std::string& text, float& out, std::string& error) const {
  const auto v = ParseFinite(text);
  if (!v || *v < min || *v > max) return Refuse(name, Describe(), text, error);
  out = static_cast<float>(*v);
  return true;
}

std::string Float::Describe() const {
  constexpr float highest = std::numeric_limits<float>::max();
  if (min == -highest && max == highest) return "a finite number";
  if (max == highest) return "a number from " + Number(min) + " up";
  return "a number from " + Number(min) + " to " + Number(max);
}

bool Bool::Parse(const std::string& text, bool& out, std::string& error) const {
  if (text == "true" || text == "1") {
    out = true;
    return true;
  }
  if (text == "false" || text == "0") {
    out = false;
    return true;
  }
  return Refuse(name, Describe(), text, error);
}

std::string Bool::Describe() const { return "true or false"; }

bool Word::Parse(const std::string& text, std::string& out, std::string& error) const {
  for (const std::string& c : choices) {
    if (c == text) {
      out = text;
      return true;
    }
  }
  return Refuse(name, Describe(), text, error);
}

std::string Word::Describe() const {
  std::string s = "one of";
  for (size_t i = 0; i < choices.size(); ++i) s += (i ? ", " : " ") + choices[i];
  return s;
}

bool IntList::Parse(const std::string& text, std::vector<int>& out, std::string& error) const {
  // Collected apart from `out`, so a bad third item does not leave the first two behind.
  std::vector<int> values;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // An empty part, from "", "8,,20" or a trailing comma, reaches ParseWhole and refuses the
    // whole list.
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto v = ParseWhole(part);
    if (!v || *v < min || *v > max) return Refuse(name, Describe(), text, error);
    values.push_back(static_cast<int>(*v));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  out = std::move(values);
  return true;
}

std::string IntList::Describe() const { return "a list separated by commas, each " + WholeRange(min, max); }

}  // namespace zaz::script
