/*
 * Makes random tokens and the hashes kept for them; both leave as lowercase hex text through one
 * helper.
 */
#include "server/Tokens.h"

#include <sodium.h>

namespace zaz::server {

namespace {
std::string Hex(const unsigned char* bytes, size_t n) {
  // sodium_bin2hex also writes a closing zero, so 32 bytes need 65 characters here; pop_back then
  // leaves 64.
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, n);
  out.pop_back();
  return out;
}
}  // namespace

bool InitTokens() { return sodium_init() >= 0; }

std::string NewToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  std::string hex = Hex(bytes, sizeof bytes);
  sodium_memzero(bytes, sizeof bytes);
  return hex;
}

std::string HashToken(const std::string& token) {
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr,
                     0);
  return Hex(digest, sizeof digest);
}

}  // namespace zaz::server
