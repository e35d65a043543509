#include "services/HttpWorker.h"

#include <system_error>

#if defined(__EMSCRIPTEN__)
// A page has no blocking requests on its one thread: its board goes through
// the browser's fetch instead (FetchTransport.cpp).
#else
#include <curl/curl.h>
#include <dlfcn.h>
#endif

namespace zaz::services {

#if !defined(__EMSCRIPTEN__)
namespace {

// Where an answer goes, up to the length the request takes.
struct Sink {
  std::string* body;
  size_t cap;
  bool over = false;
};

size_t Collect(char* data, size_t size, size_t count, void* into) {
  auto* sink = static_cast<Sink*>(into);
  // Answers are small; anything past the cap is not one of ours.
  if (sink->body->size() + size * count > sink->cap) {
    sink->over = true;
    return 0;
  }
  sink->body->append(data, size * count);
  return size * count;
}

// A nonzero result aborts the transfer. libcurl also calls this while no data moves, so a silent
// server does not hold up the destructor until the timeout.
int Progress(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

// The libcurl calls the worker makes, taken from the library once.
struct CurlCalls {
  CURLcode (*globalInit)(long);
  CURL* (*easyInit)();
  void (*easyCleanup)(CURL*);
  void (*easyReset)(CURL*);
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyPerform)(CURL*);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  const char* (*easyStrerror)(CURLcode);
  curl_slist* (*slistAppend)(curl_slist*, const char*);
  void (*slistFreeAll)(curl_slist*);
  std::string error;  // why the library could not be opened, if it could not
};

#if defined(ZAZ_CURL_OPENED_LATE)
template <class F>
bool Take(void* library, const char* name, F& into) {
  into = reinterpret_cast<F>(dlsym(library, name));
  return into != nullptr;
}

CurlCalls OpenCurl() {
  CurlCalls c{};
  // Never closed: the calls are used until the program ends.
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    c.error = std::string("libcurl indisponible : ") + (why ? why : "?");
    return c;
  }
  const bool all =
      Take(library, "curl_global_init", c.globalInit) && Take(library, "curl_easy_init", c.easyInit) &&
      Take(library, "curl_easy_cleanup", c.easyCleanup) && Take(library, "curl_easy_reset", c.easyReset) &&
      Take(library, "curl_easy_setopt", c.easySetopt) && Take(library, "curl_easy_perform", c.easyPerform) &&
      Take(library, "curl_easy_getinfo", c.easyGetinfo) && Take(library, "curl_easy_strerror", c.easyStrerror) &&
      Take(library, "curl_slist_append", c.slistAppend) && Take(library, "curl_slist_free_all", c.slistFreeAll);
  // A half-filled table is replaced whole, so a caller that finds error empty may use every
  // pointer.
  if (!all) c = CurlCalls{.error = "libcurl indisponible : fonctions manquantes"};
  return c;
}
#else
CurlCalls OpenCurl() {
  // The order must follow the fields of CurlCalls. easyCleanup and easyReset have the same type,
  // so the compiler would not notice those two swapped.
  return {&curl_global_init,
          &curl_easy_init,
          &curl_easy_cleanup,
          &curl_easy_reset,
          &curl_easy_setopt,
          &curl_easy_perform,
          &curl_easy_getinfo,
          &curl_easy_strerror,
          &curl_slist_append,
          &curl_slist_free_all,
          {}};
}
#endif

// Opened once for every worker, on the first request any of them makes.
const CurlCalls& Curl() {
  // A static local is initialised once even if several workers arrive together, so
  // curl_global_init runs a single time.
  static const CurlCalls calls = [] {
    CurlCalls c = OpenCurl();
    if (c.error.empty()) c.globalInit(CURL_GLOBAL_DEFAULT);
    return c;
  }();
  return calls;
}

// The desktop's transport: every request is made on the worker's thread,
// inside the job that sends it, so a job's requests and their answers run
// one after another before the next job starts.
class WorkerTransport : public HttpTransport {
 public:
  explicit WorkerTransport(HttpTimeouts timeouts) : worker_(timeouts) {}
  void Post(std::function<void()> job) override { worker_.Post(std::move(job)); }
  void Send(HttpRequest r, std::function<void(HttpResponse)> onAnswer) override {
    onAnswer(worker_.Request(r.method, r.url, r.body, r.bearer));
  }
  void WaitIdle() override { worker_.WaitIdle(); }
  bool stopping() const override { return worker_.stopping(); }

 private:
  HttpWorker worker_;
};

}  // namespace

// A page's is the browser's fetch (FetchTransport.cpp).
std::unique_ptr<HttpTransport> MakeHttpTransport(HttpTimeouts timeouts) {
  return std::make_unique<WorkerTransport>(timeouts);
}
#endif

HttpWorker::HttpWorker(HttpTimeouts timeouts) : timeouts_(timeouts) {
  // Without threads (a browser page) or with none left, a job runs when it
  // is posted; its answer still reaches the game through the main-thread queue.
  try {
    thread_ = std::thread([this] { Loop(); });
  } catch (const std::system_error&) {
    inPlace_ = true;
  }
}

HttpWorker::~HttpWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
#if !defined(__EMSCRIPTEN__)
  if (curl_) Curl().easyCleanup(static_cast<CURL*>(curl_));
#endif
}

void HttpWorker::Post(std::function<void()> job) {
  if (inPlace_) {
    if (!stopping_) job();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void HttpWorker::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Set under the same lock as the pop, so WaitIdle cannot see an empty queue while the job
      // just taken is still to run.
      running_ = true;
    }
    // Run without the lock, so others can post meanwhile and the job itself may call Post.
    job();
    {
      std::lock_guard lock(mutex_);
      running_ = false;
    }
    idle_.notify_all();
  }
}

// Not to be called from a job: running_ stays true until that job returns, so it would wait for
// itself.
void HttpWorker::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return stopping_ || (jobs_.empty() && !running_); });
}

HttpResponse HttpWorker::Request(const std::string& method, const std::string& url, const std::string& body,
                                 const std::string& bearer, size_t maxAnswer) {
  HttpResponse out;
#if defined(__EMSCRIPTEN__)
  (void)method, (void)url, (void)body, (void)bearer, (void)maxAnswer;
  out.error = "pas de requete bloquante dans une page";
  return out;
#else
  const CurlCalls& api = Curl();
  if (!api.error.empty()) return out.error = api.error, out;
  if (!curl_) curl_ = api.easyInit();  // on the worker's thread, the only one using it
  CURL* c = static_cast<CURL*>(curl_);
  if (!c) return out.error = "libcurl indisponible", out;
  api.easyReset(c);
  curl_slist* headers = api.slistAppend(nullptr, "Accept: application/json");
  if (!body.empty() || method == "POST") headers = api.slistAppend(headers, "Content-Type: application/json");
  const std::string auth = bearer.empty() ? std::string() : "Authorization: Bearer " + bearer;
  if (!auth.empty()) headers = api.slistAppend(headers, auth.c_str());
  char error[CURL_ERROR_SIZE] = {};
  api.easySetopt(c, CURLOPT_URL, url.c_str());
  api.easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easySetopt(c, CURLOPT_HTTPHEADER, headers);
  api.easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeouts_.connectMs);
  api.easySetopt(c, CURLOPT_TIMEOUT_MS, timeouts_.totalMs);
  api.easySetopt(c, CURLOPT_NOSIGNAL, 1L);
  api.easySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  api.easySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  api.easySetopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  api.easySetopt(c, CURLOPT_ERRORBUFFER, error);
  api.easySetopt(c, CURLOPT_WRITEFUNCTION, Collect);
  Sink sink{&out.body, maxAnswer};
  api.easySetopt(c, CURLOPT_WRITEDATA, &sink);
  api.easySetopt(c, CURLOPT_NOPROGRESS, 0L);
  api.easySetopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
  api.easySetopt(c, CURLOPT_XFERINFODATA, &stopping_);
  if (method == "POST") {
    api.easySetopt(c, CURLOPT_POST, 1L);
    api.easySetopt(c, CURLOPT_POSTFIELDS, body.c_str());
    api.easySetopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  const CURLcode rc = api.easyPerform(c);
  api.slistFreeAll(headers);
  if (rc != CURLE_OK) {
    out.error = sink.over ? "réponse trop longue (plus de " + std::to_string(maxAnswer) + " octets)"
                          : (error[0] ? error : api.easyStrerror(rc));
    out.body.clear();
    return out;
  }
  api.easyGetinfo(c, CURLINFO_RESPONSE_CODE, &out.status);
  return out;
#endif
}

}  // namespace zaz::services
