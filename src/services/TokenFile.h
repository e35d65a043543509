#pragma once
// The player's board token, kept in the files folder in a file only its
// owner may read (0600), with the server it belongs to. Never logged.

#include <optional>
#include <string>

namespace zaz::services {

struct StoredToken {
  std::string server;
  std::string token;
};

/// The token stored for `server`, or none (no file, another server, a bad file).
std::optional<std::string> ReadToken(const std::string& path, const std::string& server, std::string& problem);
/// Writes through a temporary file made 0600 before the token goes in.
bool WriteToken(const std::string& path, const StoredToken& stored, std::string& problem);

}  // namespace zaz::services
