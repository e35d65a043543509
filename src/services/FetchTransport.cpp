// The page's transport: the browser's fetch, on the page's only thread, with
// no waiting in it. A request's answer arrives in a later turn of the page's
// loop. The browser ends each request itself at the deadline (its timeout),
// which is what ends one here: a request in flight cannot be closed early
// (closing frees what the browser still writes its answer into), so a
// request whose transport has gone, or whose answer grows past the cap, is
// dropped when the browser ends it.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <unordered_set>
#include <vector>

#include "services/HttpTransport.h"

namespace zaz::services {

namespace {

class FetchTransport;

// What one request keeps until the browser ends it.
struct InFlight {
  FetchTransport* transport;  ///< null once the transport has gone
  std::function<void(HttpResponse)> onAnswer;
  std::string method, url, body, auth;
  std::vector<const char*> headers;  ///< name, value, ..., null
  double startedMs = 0;
  long deadlineMs = 0;
  bool tooBig = false;
  bool closing = false;  ///< closing a request the browser ended by its timeout reports it once more
};

class FetchTransport : public HttpTransport {
 public:
  explicit FetchTransport(HttpTimeouts timeouts) : timeouts_(timeouts) {}
  ~FetchTransport() override {
    for (InFlight* f : inFlight_) f->transport = nullptr;
  }

  void Post(std::function<void()> job) override { job(); }

  void Send(HttpRequest r, std::function<void(HttpResponse)> onAnswer) override {
    auto* f = new InFlight;
    f->transport = this;
    f->onAnswer = std::move(onAnswer);
    f->method = std::move(r.method);
    f->url = std::move(r.url);
    f->body = std::move(r.body);
    f->headers = {"Accept", "application/json"};
    if (!f->body.empty() || f->method == "POST")
      f->headers.insert(f->headers.end(), {"Content-Type", "application/json"});
    if (!r.bearer.empty()) {
      f->auth = "Bearer " + r.bearer;
      f->headers.insert(f->headers.end(), {"Authorization", f->auth.c_str()});
    }
    f->headers.push_back(nullptr);
    // The browser has no separate connect deadline: the whole request gets the total one.
    f->deadlineMs = timeouts_.totalMs;
    f->startedMs = emscripten_get_now();

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, f->method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(f->deadlineMs);
    attr.requestHeaders = f->headers.data();
    if (!f->body.empty()) {
      attr.requestData = f->body.data();
      attr.requestDataSize = f->body.size();
    }
    attr.userData = f;
    attr.onsuccess = Ended;
    attr.onerror = Ended;
    attr.onprogress = Progress;
    inFlight_.insert(f);
    emscripten_fetch(&attr, f->url.c_str());
  }

  bool stopping() const override { return false; }

 private:
  static void Progress(emscripten_fetch_t* fetch) {
    auto* f = static_cast<InFlight*>(fetch->userData);
    if (fetch->totalBytes > kMaxAnswerBytes || fetch->dataOffset + fetch->numBytes > kMaxAnswerBytes) f->tooBig = true;
  }

  // Success and failure alike: the answer, or why none came.
  static void Ended(emscripten_fetch_t* fetch) {
    auto* f = static_cast<InFlight*>(fetch->userData);
    if (f->closing) return;
    HttpResponse out;
    const bool tooBig = f->tooBig || fetch->numBytes > kMaxAnswerBytes;
    if (fetch->readyState == 4 && fetch->status != 0 && !tooBig) {
      out.status = fetch->status;
      if (fetch->data && fetch->numBytes > 0) out.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    } else if (tooBig) {
      out.error = "reponse de plus de " + std::to_string(kMaxAnswerBytes) + " octets, ignoree";
    } else if (emscripten_get_now() - f->startedMs >= static_cast<double>(f->deadlineMs)) {
      out.error = "delai de " + std::to_string(f->deadlineMs) + " ms depasse";
    } else {
      // The browser says no more: the server is down or unreachable, or it
      // did not let this page's origin read its answer.
      out.error = "serveur injoignable ou origine de la page refusee";
    }
    f->closing = true;
    emscripten_fetch_close(fetch);
    FetchTransport* transport = f->transport;
    if (transport) transport->inFlight_.erase(f);
    auto onAnswer = std::move(f->onAnswer);
    delete f;
    if (transport) onAnswer(std::move(out));
  }

  HttpTimeouts timeouts_;
  std::unordered_set<InFlight*> inFlight_;
};

}  // namespace

std::unique_ptr<HttpTransport> MakeHttpTransport(HttpTimeouts timeouts) {
  return std::make_unique<FetchTransport>(timeouts);
}

}  // namespace zaz::services
