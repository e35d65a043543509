/*
 * Accepts TCP connections and answers HTTP requests on them through one handler, using several
 * event loops with a thread each. Accept counts a socket in and hands it to a Connection, which
 * goes round ReadRequest, OnRead, Serve, Write and WaitForNext until it is closed. Each pending
 * operation holds a shared pointer to its Connection, whose destructor gives the count back to
 * State. State keeps what connections share: limits, handler, log and the counts, these last under
 * a mutex. Bind must succeed before Run; Stop ends the accepting loop, after which Run stops and
 * joins the others.
 */
#include "server/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace zaz::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

const std::string kNoValue;
// A refused body is read and thrown away up to this much, so a client that
// sends it all before reading gets its 413 instead of a reset.
constexpr size_t kMaxDrainBytes = 16 << 20;
constexpr std::chrono::seconds kWriteDeadline{5};

}  // namespace

const std::string& HttpRequest::Header(const std::string& lowerName) const {
  for (const auto& [name, value] : headers)
    if (name == lowerName) return value;
  return kNoValue;
}

// Walks the pairs between '&' signs and stops at the first with that name, so of duplicates the
// first counts. In "a=1&b" the pairs start at 0 and 4; "b" has no '=' and yields an empty value
// with true. When nothing matches, value is left as it was.
bool HttpRequest::Param(const std::string& name, std::string& value) const {
  for (size_t start = 0; start <= query.size();) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    const size_t eq = pair.find('=');
    if (pair.substr(0, eq) == name) {
      value = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
      return true;
    }
    start = end + 1;
  }
  return false;
}

struct HttpServer::State {
  State(HttpLimits l, std::vector<AddressBlock> t, Handler h, LogBook& lb)
      : limits(l), trusted(std::move(t)), handler(std::move(h)), log(lb) {}

  bool Trusted(const std::string& address) const {
    return std::any_of(trusted.begin(), trusted.end(), [&](const AddressBlock& b) { return b.Contains(address); });
  }
  /// Counts a new connection in, or refuses it (false).
  bool Admit(const std::string& block, bool proxy) {
    std::lock_guard lock(mutex);
    if (open >= limits.maxConnections) return false;
    // The lookup creates the entry at 0, so a refusal that finds it still at 0 takes it out again.
    // With a limit of 64 the 64th connection is let in and the 65th is not. A trusted proxy skips
    // this limit but counts towards the total.
    int& mine = perBlock[block];
    if (!proxy && mine >= limits.maxPerAddress) {
      if (mine == 0) perBlock.erase(block);
      return false;
    }
    ++mine;
    ++open;
    return true;
  }
  // Must be called once for each Admit that returned true. Dropping a block at zero keeps the map
  // to the blocks connected now.
  void Release(const std::string& block) {
    std::lock_guard lock(mutex);
    --open;
    if (auto it = perBlock.find(block); it != perBlock.end() && --it->second <= 0) perBlock.erase(it);
  }
  void Accept();
  void FlushLogNowAndThen();

  HttpLimits limits;
  std::vector<AddressBlock> trusted;
  // Called from several loop threads at once, so it must be thread-safe, and while it runs the
  // other connections of that loop wait.
  Handler handler;
  LogBook& log;
  std::mutex mutex;
  std::unordered_map<std::string, int> perBlock;
  int open = 0;
  // Declared last, destroyed first: the connections its handlers still hold
  // give their count back to the members above.
  // One loop a thread, each connection on one of them: threads sharing one
  // loop queue on its lock at every step of every request. The accepting
  // loop is destroyed before these: its pending accept holds a socket of one.
  std::vector<std::unique_ptr<net::io_context>> loops;
  std::atomic<size_t> nextLoop{0};
  net::io_context io;
  tcp::acceptor acceptor{io};
  net::steady_timer flushTimer{io};

  net::io_context& NextLoop() {
    // Round robin, with 0 standing for the accepting loop: with 7 further loops, a count of 8
    // gives io again and 9 gives loops[0].
    const size_t n = nextLoop++ % (loops.size() + 1);
    return n == 0 ? io : *loops[n - 1];
  }
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, HttpServer::State& state, std::string peer, std::string block)
      : stream_(std::move(socket)), state_(state), peer_(std::move(peer)), block_(std::move(block)) {}
  ~Connection() { state_.Release(block_); }

  void Start() { ReadRequest(); }

 private:
  const HttpLimits& limits() const { return state_.limits; }

  // Between kept-alive requests a connection may wait idle; its next
  // request's deadline starts with the request's first byte.
  void WaitForNext() {
    // Bytes already read past the last request are the start of the next one; waiting for more
    // could stall on a request that is already here.
    if (buffer_.size() > 0) return ReadRequest();
    stream_.expires_after(limits().idleTimeout);
    stream_.async_read_some(buffer_.prepare(1024), [self = shared_from_this()](beast::error_code ec, size_t n) {
      self->buffer_.commit(n);
      if (ec) return self->Close();
      self->ReadRequest();
    });
  }

  void ReadRequest() {
    // A Beast parser reads one message only, so each request gets a new one. This ends the life of
    // the message Serve was given.
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(limits().maxHeaderBytes));
    parser_->body_limit(limits().maxBodyBytes);
    stream_.expires_after(limits().requestDeadline);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == net::error::eof || ec == net::error::connection_reset) return Close();
    if (ec == beast::error::timeout) {
      state_.log.Note("request deadline passed, connection closed", peer_);
      return Close();
    }
    if (ec == http::error::body_limit) return Refuse(413, "body too large", true);
    if (ec == http::error::header_limit) return Refuse(431, "headers too large", false);
    if (ec) return Refuse(400, "bad request", false);
    const auto& message = parser_->get();
    if (static_cast<size_t>(std::distance(message.begin(), message.end())) > limits().maxHeaderCount)
      return Refuse(431, "too many headers", false);
    Serve(message);
  }

  void Serve(const http::request<http::string_body>& message) {
    HttpRequest req;
    req.method = std::string(message.method_string());
    const std::string target(message.target());
    const size_t question = target.find('?');
    req.path = target.substr(0, question);
    if (question != std::string::npos) req.query = target.substr(question + 1);
    std::string forwarded;
    for (const auto& field : message) {
      std::string name(field.name_string());
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      // Repeated headers are joined in the order they came, "a" then "b" as "a,b", so
      // ClientAddress gets the whole chain as one list.
      if (name == "x-forwarded-for") forwarded += (forwarded.empty() ? "" : ",") + std::string(field.value());
      req.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    req.body = message.body();
    req.peer = peer_;
    req.client = ClientAddress(peer_, forwarded, state_.trusted);
    HttpResponse answer;
    try {
      answer = state_.handler(req);
      if (answer.later) {
        // The answer is posted back to this connection's loop, whichever
        // thread it comes from; the connection lives until then.
        const auto later = std::move(answer.later);
        later([self = shared_from_this(), loop = stream_.get_executor(),
               keepAlive = message.keep_alive()](HttpResponse late) {
          net::post(loop, [self, late = std::move(late), keepAlive]() mutable {
            self->Write(std::move(late), keepAlive, false);
          });
        });
        return;
      }
    } catch (const std::exception& e) {
      state_.log.Note("internal error", req.client, e.what());
      answer = {500, "application/json", R"({"error":"internal error"})", {}};
    }
    Write(std::move(answer), message.keep_alive(), false);
  }

  // The text of why goes into the JSON as it is, so it must hold no quotes or backslashes; the
  // callers pass fixed texts.
  void Refuse(int status, const std::string& why, bool drain) {
    state_.log.Note(std::to_string(status) + " " + why, peer_);
    Write({status, "application/json", R"({"error":")" + why + R"("})", {}}, false, drain);
  }

  void Write(HttpResponse answer, bool keepAlive, bool drainAfter) {
    // The response is a member because async_write needs it until the write is done. It is emptied
    // first so that no header of the previous answer remains.
    response_ = {};
    response_.result(static_cast<unsigned>(answer.status));
    response_.version(11);
    response_.set(http::field::server, "zaz-board");
    response_.set(http::field::content_type, answer.contentType);
    for (auto& [name, value] : answer.headers) response_.set(name, value);
    response_.body() = std::move(answer.body);
    response_.keep_alive(keepAlive);
    response_.prepare_payload();
    stream_.expires_after(kWriteDeadline);
    http::async_write(stream_, response_, [self = shared_from_this(), drainAfter](beast::error_code ec, size_t) {
      if (ec) return self->Close();
      // Has to come before the keep-alive test: a refusal is written with keep-alive off and would
      // be closed there undrained.
      if (drainAfter) return self->Drain();
      if (!self->response_.keep_alive()) return self->Close();
      self->WaitForNext();
    });
  }

  // Reads what is left of a refused body, under the request's deadline.
  void Drain() {
    // True on the first pass only, since a successful read adds at least one byte. Setting the
    // deadline once stops a slow sender from extending it with each chunk; closing the sending
    // side tells the client the answer is complete.
    if (drained_ == 0) {
      stream_.expires_after(limits().requestDeadline);
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(16384), [self = shared_from_this()](beast::error_code ec, size_t n) {
      self->drained_ += n;
      if (ec || self->drained_ >= kMaxDrainBytes) return self->Close();
      self->Drain();
    });
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  HttpServer::State& state_;
  std::string peer_, block_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;
  size_t drained_ = 0;
};

}  // namespace

void HttpServer::State::Accept() {
  acceptor.async_accept(NextLoop(), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted) return;
    if (!ec) {
      beast::error_code peerError;
      const auto endpoint = socket.remote_endpoint(peerError);
      std::string peer = peerError ? std::string("?") : endpoint.address().to_string();
      // An IPv4 client on an IPv6 socket shows a mapped address. It is turned back into plain IPv4
      // before the block and the trust check, so both see one form.
      if (endpoint.address().is_v6() && endpoint.address().to_v6().is_v4_mapped())
        peer = net::ip::make_address_v4(net::ip::v4_mapped, endpoint.address().to_v6()).to_string();
      std::string block = BlockOf(peer);
      // Counted in before the Connection exists, because its destructor counts out; a refused
      // socket never becomes one.
      if (Admit(block, Trusted(peer))) {
        std::make_shared<Connection>(std::move(socket), *this, std::move(peer), std::move(block))->Start();
      } else {
        log.Note("connection refused: too many open", peer);
        beast::error_code ignored;
        socket.close(ignored);
      }
    } else {
      // Out of descriptors, say: keep accepting, the log says why.
      log.Note("accept failed: " + ec.message(), "-");
    }
    Accept();
  });
}

void HttpServer::State::FlushLogNowAndThen() {
  flushTimer.expires_after(std::chrono::seconds(1));
  flushTimer.async_wait([this](beast::error_code ec) {
    if (ec) return;
    log.Flush();
    FlushLogNowAndThen();
  });
}

HttpServer::HttpServer(HttpLimits limits, std::vector<AddressBlock> trustedProxies, Handler handler, LogBook& log)
    : state_(std::make_unique<State>(limits, std::move(trustedProxies), std::move(handler), log)) {}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& host, int port) {
  beast::error_code ec;
  // Takes a numeric address only; a host name is not looked up and gives -1.
  const auto address = net::ip::make_address(host, ec);
  if (ec) return -1;
  const tcp::endpoint endpoint(address, static_cast<uint16_t>(port));
  tcp::acceptor& a = state_->acceptor;
  a.open(endpoint.protocol(), ec);
  if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(4096, ec);
  if (ec) return -1;
  return a.local_endpoint().port();
}

bool HttpServer::Run() {
  if (!state_->acceptor.is_open()) return false;
  state_->Accept();
  state_->FlushLogNowAndThen();
  std::vector<std::thread> threads;
  // A setting of 0 or less means one thread per core but at least 4, which also covers
  // hardware_concurrency returning 0.
  const int count = state_->limits.threads > 0 ? state_->limits.threads
                                               : static_cast<int>(std::max(4u, std::thread::hardware_concurrency()));
  std::vector<net::executor_work_guard<net::io_context::executor_type>> keep;
  // Starts at 1 because the calling thread runs io: 8 threads are 7 loops here and the caller. The
  // vector is filled before any loop runs, as NextLoop reads it without a lock.
  for (int i = 1; i < count; ++i) {
    state_->loops.push_back(std::make_unique<net::io_context>(1));
    // Without this guard run() would return at once on a loop that has no connection yet.
    keep.push_back(net::make_work_guard(*state_->loops.back()));
  }
  for (auto& loop : state_->loops) threads.emplace_back([&loop] { loop->run(); });
  state_->io.run();
  for (auto& loop : state_->loops) loop->stop();
  for (auto& t : threads) t.join();
  // A time an hour ahead makes running intervals count as past, so their counts are written now;
  // this holds for intervals of up to an hour.
  state_->log.Flush(LogBook::Clock::now() + std::chrono::hours(1));
  return true;
}

void HttpServer::Stop() { state_->io.stop(); }

}  // namespace zaz::server
