#include "script/Strict.h"

#include <charconv>
#include <cmath>
#include <type_traits>

// Numbers with a fraction are read by fast_float on every build: the browser
// build's libc++ has no from_chars for double, and a strtod stand-in would
// take what from_chars refuses (leading blanks, "0x10").
#include <fast_float/fast_float.h>

namespace zaz::script {

namespace {

template <class N>
std::optional<N> ParseAll(std::string_view text) {
  N value{};
  const char* end = text.data() + text.size();
  const auto [stop, ec] = [&] {
    if constexpr (std::is_floating_point_v<N>)
      return fast_float::from_chars(text.data(), end, value);
    else
      return std::from_chars(text.data(), end, value);
  }();
  if (ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool OnlyDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::optional<long long> ParseWhole(std::string_view text) {
  const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
  if (!OnlyDigits(digits)) return std::nullopt;
  return ParseAll<long long>(text);
}

std::optional<uint64_t> ParseUnsigned(std::string_view text) {
  if (!OnlyDigits(text)) return std::nullopt;
  return ParseAll<uint64_t>(text);
}

std::optional<double> ParseFinite(std::string_view text) {
  // from_chars reads "inf" and "nan" as numbers, and a leading "0x" as a zero
  // followed by junk; the finiteness test and the whole-text rule catch both.
  if (text.empty() || text[0] == '+') return std::nullopt;
  const auto value = ParseAll<double>(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace zaz::script
