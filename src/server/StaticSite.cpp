/*
 * Serves a folder of web files from memory. The constructor reads the whole folder once, working
 * out a type, an ETag and, where it helps, a gzip copy for each file; Answer then only looks paths
 * up in files_ and never touches the disk, so later changes to the folder do not show. Loading is
 * all or nothing: whenever problem_ is set, files_ is left empty and Answer finds nothing.
 */
#include "server/StaticSite.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace zaz::server {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxFiles = 4000;
// 256 MB, counted on the files as they are on disk; the gzip copies come on top.
constexpr uintmax_t kMaxBytes = 256u << 20;  // a page, not a disk

// The extension is matched with its case, so .PNG falls to application/octet-stream like an
// unknown one.
std::string TypeOf(const fs::path& file) {
  static const std::map<std::string, std::string> types{{".html", "text/html; charset=utf-8"},
                                                        {".js", "text/javascript; charset=utf-8"},
                                                        {".mjs", "text/javascript; charset=utf-8"},
                                                        {".css", "text/css; charset=utf-8"},
                                                        {".wasm", "application/wasm"},
                                                        {".json", "application/json"},
                                                        {".webmanifest", "application/manifest+json"},
                                                        {".png", "image/png"},
                                                        {".svg", "image/svg+xml"},
                                                        {".ico", "image/x-icon"},
                                                        {".wav", "audio/wav"},
                                                        {".ogg", "audio/ogg"},
                                                        {".txt", "text/plain; charset=utf-8"},
                                                        {".data", "application/octet-stream"}};
  const auto it = types.find(file.extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

// PNG and Ogg are compressed already.
bool WorthCompressing(const std::string& type) { return type != "image/png" && type != "audio/ogg"; }

// Returns an empty string on failure, which the caller treats as no compressed copy.
std::string Gzip(const std::string& in) {
  z_stream z{};
  // Adding 16 to the window bits asks zlib for a gzip wrapper instead of its own.
  if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound gives the largest possible result, so a single deflate call with Z_FINISH can
  // complete.
  std::string out(deflateBound(&z, static_cast<uLong>(in.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END ? out : std::string();
}

bool AcceptsGzip(const HttpRequest& req) {
  const std::string& accepted = req.Header("accept-encoding");
  return accepted.find("gzip") != std::string::npos;
}

}  // namespace

StaticSite::StaticSite(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    problem_ = folder + " is not a folder";
    return;
  }
  uintmax_t total = 0;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;  // links could point anywhere
    // Checked before the file is read, with its size already added, so an oversized folder is
    // refused without loading the file that passes the limit.
    if (files_.size() >= kMaxFiles || (total += it->file_size(ec)) > kMaxBytes) {
      problem_ = folder + " holds more than a page (over " + std::to_string(kMaxFiles) + " files or " +
                 std::to_string(kMaxBytes >> 20) + " MB)";
      files_.clear();
      return;
    }
    std::ifstream in(it->path(), std::ios::binary);
    File f;
    f.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Catches a file that did not open: its stream has failed without reaching the end.
    if (!in.good() && !in.eof()) {
      problem_ = "cannot read " + it->path().string();
      files_.clear();
      return;
    }
    f.type = TypeOf(it->path());
    if (WorthCompressing(f.type)) {
      f.gzip = Gzip(f.body);
      // An empty gzip means the plain body is sent. Small files can grow: an empty one would gain
      // a header and trailer, so its copy is dropped.
      if (f.gzip.size() >= f.body.size()) f.gzip.clear();
    }
    char tag[32];
    std::snprintf(tag, sizeof tag, "\"%016zx\"", std::hash<std::string>{}(f.body));
    f.etag = tag;
    // Keys are relative with forward slashes, such as js/app.js, and have no leading slash, so
    // Answer must be given paths in that form.
    files_.emplace(fs::relative(it->path(), folder, ec).generic_string(), std::move(f));
  }
  if (ec) problem_ = "cannot list " + folder + " (" + ec.message() + ")";
  if (problem_.empty() && files_.find("index.html") == files_.end()) problem_ = folder + " has no index.html";
  if (!problem_.empty()) files_.clear();
}

std::optional<HttpResponse> StaticSite::Answer(const std::string& path, const HttpRequest& req) const {
  std::string name = path;
  // An empty path becomes index.html, and docs/ becomes docs/index.html.
  if (name.empty() || name.back() == '/') name += "index.html";
  const auto it = files_.find(name);
  if (it == files_.end()) return std::nullopt;
  const File& f = it->second;
  HttpResponse res;
  res.contentType = f.type;
  // With no-cache a browser may keep its copy but must ask again before using it; the ETag lets
  // that request end in a 304.
  res.headers = {{"Cache-Control", "no-cache"}, {"ETag", f.etag}, {"X-Content-Type-Options", "nosniff"}};
  // Added to the plain and 304 answers too, so a shared cache does not hand the gzip form to a
  // client that did not ask for it.
  if (!f.gzip.empty()) res.headers.emplace_back("Vary", "Accept-Encoding");
  if (req.Header("if-none-match") == f.etag) {
    res.status = 304;
    return res;
  }
  if (!f.gzip.empty() && AcceptsGzip(req)) {
    res.headers.emplace_back("Content-Encoding", "gzip");
    res.body = f.gzip;
  } else {
    res.body = f.body;
  }
  return res;
}

}  // namespace zaz::server
