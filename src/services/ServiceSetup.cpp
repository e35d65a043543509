#include "services/ServiceSetup.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "services/LocalBoard.h"
#include "services/OnlineBoard.h"

namespace zaz::services {

std::string SettingsBoardServer(const std::string& filesFolder, Log& log) {
  if (filesFolder.empty()) return {};
  const std::string path = filesFolder + kSettingsFileName;
  std::ifstream in(path);
  if (!in) return {};
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log.Write("réglages illisibles, ignorés : " + path);
    return {};
  }
  auto it = j.find("boardServer");
  if (it == j.end()) return {};
  if (!it->is_string()) {
    log.Write("réglages : boardServer doit être un texte, ignoré");
    return {};
  }
  return it->get<std::string>();
}

std::string CleanServerAddress(const std::string& address) {
  std::string a = address;
  while (!a.empty() && a.back() == '/') a.pop_back();
  std::string rest;
  if (a.rfind("http://", 0) == 0)
    rest = a.substr(7);
  else if (a.rfind("https://", 0) == 0)
    rest = a.substr(8);
  else
    return {};
  if (rest.empty() || rest.size() > 255) return {};
  for (char c : rest) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) return {};
  }
  return a;
}

GameServices MakeGameServices(const ServiceOptions& options, MainThreadQueue& queue, Log& log) {
  GameServices out;
  if (!options.boardServer.empty()) {
    const std::string server = CleanServerAddress(options.boardServer);
    if (server.empty()) {
      log.Write("adresse du serveur de classement refusée : " + options.boardServer + " (classement local)");
    } else {
      OnlineConfig config{server, options.boardKey,
                          options.filesFolder.empty() ? std::string() : options.filesFolder + kTokenFileName,
                          options.displayName, options.timeouts};
      auto session = std::make_shared<OnlineSession>(queue, log, std::move(config));
      out.signIn = std::make_shared<OnlineSignIn>(session);
      out.leaderboard = std::make_shared<OnlineBoard>(session);
      out.online = true;
      return out;
    }
  }
  out.signIn = std::make_shared<LocalSignIn>(queue, options.displayName);
  out.leaderboard = std::make_shared<LocalBoard>(
      queue, log, options.filesFolder.empty() ? std::string() : options.filesFolder + LocalBoard::kFileName);
  return out;
}

}  // namespace zaz::services
