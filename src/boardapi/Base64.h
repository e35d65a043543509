#pragma once
// Base64 (RFC 4648, with padding) for a game record inside a JSON upload.

#include <optional>
#include <string>

namespace zaz::boardapi {

std::string ToBase64(const std::string& bytes);
/// Nothing for text that is not whole, padded base64.
std::optional<std::string> FromBase64(const std::string& text);

}  // namespace zaz::boardapi
