#pragma once
// zaz-board's HTTP/1.1 layer: one event loop (Boost.Asio, Boost.Beast's
// parser) holding every connection, a few threads running it. A connection
// costs a buffer and a socket, not a thread, so slow or idle clients by the
// thousand pin nothing. Every request has a deadline for the whole of it,
// headers and bodies are capped before they are read (a chunked body too),
// connections are capped per address block and in all, and ranges are never
// served. What a request means is the handler's business.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/Addresses.h"
#include "server/LogBook.h"

namespace zaz::server {

struct HttpRequest {
  std::string method;
  std::string path;                                          ///< the target before '?', as sent (no decoding)
  std::string query;                                         ///< after '?'
  std::vector<std::pair<std::string, std::string>> headers;  ///< names lower-cased
  std::string body;
  std::string peer;    ///< the connection's address
  std::string client;  ///< the client's address (from a trusted proxy's header)

  /// The header's value, or empty.
  const std::string& Header(const std::string& lowerName) const;
  /// A query parameter's value as sent, or none.
  bool Param(const std::string& name, std::string& value) const;
};

struct HttpResponse;
/// Sends an answer that comes later: call it once, from any thread.
using SendLater = std::function<void(HttpResponse)>;

struct HttpResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  /// Set when the answer comes later (work that waits, such as a record
  /// being played again): called at once with the function that sends it.
  /// The connection waits for it without holding its loop, whose other
  /// connections go on being served.
  std::function<void(const SendLater&)> later;
};

struct HttpLimits {
  int threads = 8;                                  ///< running the event loop (and the handlers)
  int maxConnections = 10000;                       ///< in all
  int maxPerAddress = 64;                           ///< per address block; a trusted proxy has none
  std::chrono::milliseconds requestDeadline{5000};  ///< from a request's first byte to its last
  std::chrono::milliseconds idleTimeout{15000};     ///< kept-alive, between requests
  size_t maxHeaderBytes = 8192;
  size_t maxHeaderCount = 64;
  size_t maxBodyBytes = 4096;
};

class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  HttpServer(HttpLimits limits, std::vector<AddressBlock> trustedProxies, Handler handler, LogBook& log);
  ~HttpServer();
  /// Binds the address; the port bound (the chosen one for port 0), or -1.
  int Bind(const std::string& host, int port);
  /// Serves until Stop (blocks).
  bool Run();
  void Stop();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace zaz::server
