#pragma once
// One worker thread for the online services: jobs run one at a time, in
// order, off the main thread, and may make blocking HTTP requests with
// libcurl (connect and total timeouts, TLS for https with the peer checked),
// which the desktop build opens on the first request.
// Destroying the worker drops the jobs not started and aborts the one
// running, so a game that quits never waits for the network.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "services/HttpTransport.h"

namespace zaz::services {

class HttpWorker {
 public:
  explicit HttpWorker(HttpTimeouts timeouts);
  ~HttpWorker();
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  void Post(std::function<void()> job);
  /// Blocks until every job posted so far has run (bounded by the timeouts).
  void WaitIdle();
  /// The worker is going: a job cut short now has no one to tell.
  bool stopping() const { return stopping_; }

  /// On the worker thread only. `bearer` goes in the Authorization header.
  /// An answer longer than `maxAnswer` is cut off and is no answer.
  HttpResponse Request(const std::string& method, const std::string& url, const std::string& body = {},
                       const std::string& bearer = {}, size_t maxAnswer = kMaxAnswerBytes);

 private:
  void Loop();

  HttpTimeouts timeouts_;
  [[maybe_unused]] void* curl_ = nullptr;  // one handle, so connections are reused (none in a page)
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool running_ = false;  // a job is being run
  std::atomic<bool> stopping_{false};
  bool inPlace_ = false;  // no thread could be started: Post runs the job
  std::thread thread_;
};

}  // namespace zaz::services
