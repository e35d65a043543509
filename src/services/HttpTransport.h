#pragma once
// How the online board reaches its server: a request goes in, its answer
// comes back to a callback, once, where the transport answers. The desktop
// sends it with libcurl from its one worker thread (HttpWorker.cpp: a request
// made in a job is answered before the job goes on); a browser page through
// the browser's fetch on its only thread (FetchTransport.cpp: answered in a
// later turn of the page's loop). Either bounds each request by the timeouts
// and its answer to kMaxAnswerBytes; a transport destroyed with requests in
// flight calls none of their callbacks.

#include <functional>
#include <memory>
#include <string>

namespace zaz::services {

struct HttpTimeouts {
  long connectMs = 3000;
  long totalMs = 8000;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::string body;
  std::string bearer;  ///< goes in the Authorization header
};

struct HttpResponse {
  long status = 0;  ///< 0 when no answer came
  std::string body;
  std::string error;  ///< why no answer came
};

/// Our answers are small; anything past this is not one of them.
inline constexpr size_t kMaxAnswerBytes = 1u << 20;

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  /// Runs `job` where the transport answers, after the jobs posted before it.
  virtual void Post(std::function<void()> job) = 0;
  /// From a posted job or an answer only. `onAnswer` runs once, with the
  /// server's answer or why none came.
  virtual void Send(HttpRequest request, std::function<void(HttpResponse)> onAnswer) = 0;
  /// Blocks until every job and answer so far has run (headless runs).
  virtual void WaitIdle() {}
  /// The transport is going: a request cut short now has no one to tell.
  virtual bool stopping() const = 0;
};

/// The platform's transport: libcurl on a worker thread, or the browser's fetch.
std::unique_ptr<HttpTransport> MakeHttpTransport(HttpTimeouts timeouts);

}  // namespace zaz::services
