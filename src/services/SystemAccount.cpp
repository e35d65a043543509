#include "services/SystemAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "boardapi/BoardRules.h"

namespace zaz::services {

std::string SystemAccountName() {
#if defined(__EMSCRIPTEN__)
  // A page runs under no account (every page's would be the same "web_user",
  // which a board gives to one player only): a name of its own, drawn once
  // from the browser's random source, which the save then keeps.
  std::random_device random;
  return "Joueur " + std::to_string(100000 + random() % 900000);
#else
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    // The full name is the first comma-separated field of the GECOS text.
    const std::string gecos = found->pw_gecos ? found->pw_gecos : "";
    const std::string full = boardapi::CleanName(gecos.substr(0, gecos.find(',')));
    if (!full.empty()) return full;
    const std::string login = boardapi::CleanName(found->pw_name ? found->pw_name : "");
    if (!login.empty()) return login;
  }
  const char* user = std::getenv("USER");
  return boardapi::CleanName(user ? user : "");
#endif
}

}  // namespace zaz::services
