#pragma once
// Which sign-in and leaderboard the game uses. Without a board server the
// embedded board in the files folder serves; with one (from the command line
// or the settings file) the online client does.
//
// settings.json in the files folder: {"boardServer": "https://board.example"}

#include <memory>
#include <string>

#include "engine/Log.h"
#include "services/GameServices.h"
#include "services/HttpTransport.h"

namespace zaz::services {

struct ServiceOptions {
  std::string boardServer;  ///< empty: the embedded board
  std::string filesFolder;  ///< ends with a separator, or empty (nothing kept)
  std::string displayName;  ///< the sign-in's name
  std::string boardKey = ZAZ_LEADERBOARD_KEY;
  HttpTimeouts timeouts;
  /// With a board server: every score also goes to the embedded board, and
  /// a list the server cannot give comes from there.
  bool localFallback = false;
};

struct GameServices {
  std::shared_ptr<SignInService> signIn;
  std::shared_ptr<LeaderboardService> leaderboard;
  bool online = false;
};

/// The board server named in the files folder's settings file, or empty.
std::string SettingsBoardServer(const std::string& filesFolder, Log& log);

/// An address the online client accepts (http or https, a host, no path,
/// query or credentials), without a trailing slash; empty when refused.
std::string CleanServerAddress(const std::string& address);

/// The services for those options; a refused address is logged and the
/// embedded board serves instead.
GameServices MakeGameServices(const ServiceOptions& options, MainThreadQueue& queue, Log& log);

inline constexpr const char* kSettingsFileName = "settings.json";
inline constexpr const char* kTokenFileName = "board-token";

}  // namespace zaz::services
