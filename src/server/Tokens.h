#pragma once
// Player tokens: 32 random bytes from libsodium, sent as 64 hex characters.
// The server keeps only a hash of each, so a copy of its store signs no one in.

#include <string>

namespace zaz::server {

/// Must run once before any token is made (libsodium's own start-up).
bool InitTokens();
std::string NewToken();
/// BLAKE2b-256 of the token's text, in hex. Tokens are random, so a fast hash
/// is as good as a slow one here.
std::string HashToken(const std::string& token);

}  // namespace zaz::server
