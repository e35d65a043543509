#pragma once
// A folder of files served as they are: the game's page (`zaz-board --web
// DIR`). Every file is read once at start, with its content type, a gzip copy
// for the types worth compressing and an ETag; only those files are ever
// served (no path reaches the disk), revalidated on each visit (no-cache,
// answered 304 when unchanged: the page's service worker keeps it offline).

#include <map>
#include <optional>
#include <string>

#include "server/HttpServer.h"

namespace zaz::server {

class StaticSite {
 public:
  /// Reads the folder; problem() says why it cannot be served.
  explicit StaticSite(const std::string& folder);
  const std::string& problem() const { return problem_; }
  size_t files() const { return files_.size(); }

  /// The answer for `path` inside the site ("" and folders: their
  /// index.html), or none when the site has no such file.
  std::optional<HttpResponse> Answer(const std::string& path, const HttpRequest& req) const;

 private:
  struct File {
    std::string type;
    std::string body;
    std::string gzip;  ///< empty: sent as it is
    std::string etag;
  };
  std::map<std::string, File> files_;
  std::string problem_;
};

}  // namespace zaz::server
