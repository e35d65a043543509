#pragma once
// Strict readings of numbers typed by people (command lines, scripts): the
// whole text must be the number, or it is refused. "12abc", "0x10", " 7",
// "inf" and "nan" are all refusals, never a quiet best guess.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zaz::script {

/// Decimal digits with an optional leading minus.
std::optional<long long> ParseWhole(std::string_view text);
/// Decimal digits only (no sign): seeds and counts.
std::optional<uint64_t> ParseUnsigned(std::string_view text);
/// A finite decimal number ("1.5", "-2", "3e2"); no hex, infinity or NaN.
std::optional<double> ParseFinite(std::string_view text);

}  // namespace zaz::script
