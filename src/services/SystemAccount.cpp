/*
 * Returns the first name that is still non-empty after cleaning: the full name from the passwd
 * entry, then the login name, then the USER variable.
 */
#include "services/SystemAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "boardapi/BoardRules.h"

namespace zaz::services {

std::string SystemAccountName() {
  // The strings in entry point into this buffer, so it must outlive their use below.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    // The full name is the first comma-separated field of the GECOS text.
    const std::string gecos = found->pw_gecos ? found->pw_gecos : "";
    // Without a comma, find gives npos and substr keeps the whole text.
    const std::string full = boardapi::CleanName(gecos.substr(0, gecos.find(',')));
    if (!full.empty()) return full;
    const std::string login = boardapi::CleanName(found->pw_name ? found->pw_name : "");
    if (!login.empty()) return login;
  }
  const char* user = std::getenv("USER");
  return boardapi::CleanName(user ? user : "");
}

}  // namespace zaz::services
