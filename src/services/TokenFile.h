#pragma once
// The player's board tokens, kept in the files folder in a file only its
// owner may read (0600), one for each board server the game has used, so a
// player who goes back to a server finds their entry there. Never logged.

#include <optional>
#include <string>

namespace zaz::services {

struct StoredToken {
  std::string server;
  std::string token;
};

/// The token stored for `server`, or none (no file, another server, a bad file).
std::optional<std::string> ReadToken(const std::string& path, const std::string& server, std::string& problem);
/// Keeps `stored` beside the tokens of other servers (the server's own
/// replaced), through a temporary file made 0600 before a token goes in.
bool WriteToken(const std::string& path, const StoredToken& stored, std::string& problem);

}  // namespace zaz::services
