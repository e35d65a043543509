// zaz-board attacked as a stranger on the internet would: slow and idle
// connections by the hundred, amplifying ranges, endless chunked bodies and
// headers, forged log lines, floods through a proxy and from rotating
// addresses. Every attack is bounded; every wait is for a condition.
#include <gtest/gtest.h>
#include <poll.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "Processes.h"
#include "server/Addresses.h"

namespace {

using nlohmann::json;
const std::string kKey = ZAZ_LEADERBOARD_KEY;

// A raw loopback connection, optionally from another 127/8 address.
class RawConnection {
 public:
  explicit RawConnection(int port, const std::string& from = "127.0.0.1") {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawConnection() { close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  bool Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  /// Reads until the server closes (or `limit` bytes); false when it has not
  /// closed within `waitMs` of silence.
  bool ReadToClose(std::string& into, int waitMs = 20000, size_t limit = 64 << 20) {
    char chunk[65536];
    while (into.size() < limit) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, waitMs) <= 0) return false;
      const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return true;
      into.append(chunk, static_cast<size_t>(n));
    }
    return false;
  }
  /// One answer on a kept-alive connection: its status and body.
  std::pair<int, std::string> ReadAnswer() {
    std::string got;
    char chunk[65536];
    for (;;) {
      const size_t end = got.find("\r\n\r\n");
      if (end != std::string::npos) {
        const size_t at = got.find("Content-Length: ");
        const size_t length = at == std::string::npos ? 0 : std::stoul(got.substr(at + 16));
        if (got.size() >= end + 4 + length) return {std::stoi(got.substr(9, 3)), got.substr(end + 4, length)};
      }
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) return {0, got};
      const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return {0, got};
      got.append(chunk, static_cast<size_t>(n));
    }
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

std::string Get(const std::string& path, const std::string& extra = {}) {
  return "GET " + path + " HTTP/1.1\r\nHost: x\r\n" + extra + "\r\n";
}
std::string Post(const std::string& path, const std::string& body, const std::string& extra = {}) {
  return "POST " + path +
         " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n" + extra + "\r\n" + body;
}

class HostileClientTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> extra) {
    server_ = std::make_unique<BoardServerProcess>(dir_.str(), "sqlite:" + dir_ / "board.db", std::move(extra));
    ASSERT_TRUE(server_->ready()) << "zaz-board did not start, see " << server_->logPath();
  }
  std::pair<int, std::string> Ask(const std::string& request, const std::string& from = "127.0.0.1") {
    RawConnection c(server_->port(), from);
    if (!c.Send(request)) return {0, "not sent"};
    return c.ReadAnswer();
  }
  std::string Log() {
    std::ifstream in(server_->logPath());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string StoppedLog() {
    server_->Stop();
    return Log();
  }

  TempDir dir_;
  std::unique_ptr<BoardServerProcess> server_;
};

TEST_F(HostileClientTest, SlowAndIdleConnectionsPinNothingAndSlowOnesMeetTheirDeadline) {
  Start({"--read-timeout", "1", "--rate", "0"});
  // 300 connections from 30 addresses drip a header byte each round; 200 sit
  // idle after a first request.
  std::vector<std::unique_ptr<RawConnection>> drips, idle;
  for (int i = 0; i < 300; ++i) {
    drips.push_back(std::make_unique<RawConnection>(server_->port(), "127.0.1." + std::to_string(1 + i % 30)));
    ASSERT_TRUE(drips.back()->Send("GET /v1/health HTTP/1.1\r\nX-a: "));
  }
  for (int i = 0; i < 200; ++i) {
    idle.push_back(std::make_unique<RawConnection>(server_->port(), "127.0.2." + std::to_string(1 + i % 20)));
    ASSERT_TRUE(idle.back()->Send(Get("/v1/health")));
    ASSERT_EQ(idle.back()->ReadAnswer().first, 200);
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Ask(Get("/v1/boards/" + kKey + "/top")).first, 200) << i;

  // A byte at a time, each well within any per-read timeout, still ends at
  // the request's deadline: every dripping connection is closed by the server.
  size_t closed = 0;
  std::vector<bool> done(drips.size(), false);
  for (int round = 0; round < 200 && closed < drips.size(); ++round) {
    std::vector<pollfd> fds;
    // A connection seen closed leaves the watch (poll skips a negative fd),
    // or its end would wake every later round at once and spend them all.
    for (size_t i = 0; i < drips.size(); ++i) fds.push_back({done[i] ? -1 : drips[i]->fd(), POLLIN, 0});
    poll(fds.data(), fds.size(), 100);  // the drip's pace; the server's closing ends it early
    for (size_t i = 0; i < drips.size(); ++i) {
      if (done[i]) continue;
      char b;
      if ((fds[i].revents & (POLLIN | POLLHUP)) && recv(drips[i]->fd(), &b, 1, MSG_DONTWAIT) <= 0) {
        done[i] = true;
        ++closed;
      } else {
        drips[i]->Send("a");
      }
    }
  }
  EXPECT_EQ(closed, drips.size()) << "dripping connections outlived the request deadline";
  EXPECT_EQ(Ask(Get("/v1/health")).first, 200);
}

TEST_F(HostileClientTest, RangesChunkedBodiesAndHeadersAreBounded) {
  Start({"--rate", "0", "--register-rate", "0"});
  // 2,000 ranges on the page: the page once, no multipart answer.
  std::string ranges = "Range: bytes=0-";
  for (int i = 0; i < 2000; ++i) ranges += ",0-";
  std::string page;
  {
    RawConnection c(server_->port());
    ASSERT_TRUE(c.Send(Get("/", ranges + "\r\nConnection: close\r\n")));
    c.ReadToClose(page);
  }
  EXPECT_LT(page.size(), 64u * 1024) << "a range header amplified the answer";
  EXPECT_EQ(page.find("multipart"), std::string::npos);

  // A chunked registration past the body cap: 413 after 4 KB, never the 1 MB.
  std::string chunked =
      "POST /v1/boards/" + kKey + "/players HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string piece(1000, ' ');
  for (int i = 0; i < 1000; ++i) chunked += "3e8\r\n" + piece + "\r\n";
  chunked += "0\r\n\r\n";
  {
    RawConnection c(server_->port());
    c.Send(chunked);  // may be cut short by the server's refusal
    std::string answer;
    c.ReadToClose(answer);
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 200);
  }
  // A small chunked body is a body like any other.
  const std::string body = json{{"name", "Chunky"}}.dump();
  char size[16];
  snprintf(size, sizeof size, "%zx", body.size());
  EXPECT_EQ(Ask("POST /v1/boards/" + kKey + "/players HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
                size + "\r\n" + body + "\r\n0\r\n\r\n")
                .first,
            201);

  std::string manyHeaders, bigHeader = "X-big: " + std::string(20000, 'a') + "\r\n";
  for (int i = 0; i < 200; ++i) manyHeaders += "X-" + std::to_string(i) + ": 1\r\n";
  EXPECT_EQ(Ask(Get("/v1/health", manyHeaders)).first, 431);
  EXPECT_EQ(Ask(Get("/v1/health", bigHeader)).first, 431);
  EXPECT_EQ(Ask(Get("/v1/boards/" + kKey + "/top")).second, R"({"entries":[]})") << "nothing was stored";
}

TEST_F(HostileClientTest, ConnectionsAreCappedPerAddress) {
  Start({"--max-per-address", "5", "--rate", "0"});
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 5; ++i) {
    held.push_back(std::make_unique<RawConnection>(server_->port(), "127.0.3.1"));
    ASSERT_TRUE(held.back()->Send(Get("/v1/health")));
    ASSERT_EQ(held.back()->ReadAnswer().first, 200);
  }
  RawConnection extra(server_->port(), "127.0.3.1");
  std::string answer;
  EXPECT_TRUE(extra.ReadToClose(answer)) << "the sixth connection of one address is closed at once";
  EXPECT_TRUE(answer.empty());
  EXPECT_EQ(Ask(Get("/v1/health"), "127.0.3.2").first, 200) << "another address is served";
  held.clear();
  // The server sees the five ends on its own loop, maybe after the next
  // connection has arrived: that one may still be refused, a later one not.
  int status = 0;
  for (int attempt = 0; attempt < 100 && status != 200; ++attempt) status = Ask(Get("/v1/health"), "127.0.3.1").first;
  EXPECT_EQ(status, 200) << "a closed connection gives its place back";
}

TEST_F(HostileClientTest, LogsCannotBeForgedOrFlooded) {
  Start({"--rate", "0"});
  Ask(Get("/x%0azaz-board:%20store:%20FORGED"));
  Ask("GET /\x1b[2J\x1b]0;owned\x07 HTTP/1.1\r\nHost: x\r\n\r\n");
  Ask("\x01\x02 garbage\r\n\r\n");
  for (int i = 0; i < 300; ++i) Ask(Get("/nothing-" + std::to_string(i)));
  const std::string log = StoppedLog();
  EXPECT_EQ(log.find("\nzaz-board: store: FORGED"), std::string::npos) << log;
  EXPECT_EQ(log.find('\x1b'), std::string::npos) << "an escape sequence reached the log";
  EXPECT_EQ(log.find('\x07'), std::string::npos);
  size_t lines = 0, unknownAddress = 0;
  for (size_t at = 0; (at = log.find('\n', at)) != std::string::npos; ++at) ++lines;
  for (size_t at = 0; (at = log.find(" from ?", at)) != std::string::npos; ++at) ++unknownAddress;
  EXPECT_LT(lines, 10u) << "one line per cause, not per refusal:\n" << log;
  EXPECT_EQ(unknownAddress, 0u) << log;
  EXPECT_NE(log.find("GET 404: 300 more"), std::string::npos) << "the count of the rest:\n" << log;
}

TEST_F(HostileClientTest, BehindATrustedProxyEachClientHasItsOwnLimits) {
  Start({"--trusted-proxy", "127.0.4.0/24", "--rate", "2", "--register-rate", "0", "--register-per-day", "3"});
  auto via = [&](const std::string& peer, const std::string& forwarded) {
    return Ask(Get("/v1/health", "X-Forwarded-For: " + forwarded + "\r\n"), peer).first;
  };
  int refused = 0;
  for (int i = 0; i < 50 && refused == 0; ++i) refused += via("127.0.4.1", "198.51.100.7") == 429;
  EXPECT_EQ(refused, 1) << "the flooding client is limited";
  EXPECT_EQ(via("127.0.4.1", "198.51.100.8"), 200) << "another client through the same proxy is not";
  EXPECT_EQ(via("127.0.4.2", "203.0.113.1, 198.51.100.9"), 200) << "the right-most untrusted hop is the client";
  // One IPv6 /64 is one client, whatever address in it it takes.
  refused = 0;
  for (int i = 0; i < 50 && refused == 0; ++i) refused += via("127.0.4.1", "2001:db8::" + std::to_string(i + 1)) == 429;
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(via("127.0.4.1", "2001:db8:0:1::1"), 200);
  // A peer that is no proxy of ours cannot pick its address.
  refused = 0;
  for (int i = 0; i < 50 && refused == 0; ++i) refused += via("127.0.5.1", "10.9." + std::to_string(i) + ".1") == 429;
  EXPECT_EQ(refused, 1) << "X-Forwarded-For from an untrusted peer is ignored";

  // New players a day, per /24: the fourth of one block waits for tomorrow.
  auto join = [&](const std::string& forwarded, const std::string& name) {
    return Ask(Post("/v1/boards/" + kKey + "/players", json{{"name", name}}.dump(),
                    "X-Forwarded-For: " + forwarded + "\r\n"),
               "127.0.4.3")
        .first;
  };
  EXPECT_EQ(join("192.0.2.1", "Un"), 201);
  EXPECT_EQ(join("192.0.2.2", "Deux"), 201);
  EXPECT_EQ(join("192.0.2.3", "Trois"), 201);
  EXPECT_EQ(join("192.0.2.4", "Quatre"), 429);
  EXPECT_EQ(join("192.0.3.1", "Cinq"), 201);

  // A budget for the day in all, when the operator sets one: sign-ups from
  // block after block stop once it is spent, and the log says so.
  Start({"--trusted-proxy", "127.0.4.0/24", "--register-rate", "0", "--register-budget", "4"});
  for (int block = 0; block < 4; ++block)
    EXPECT_EQ(join("198.51." + std::to_string(block) + ".1", "Rotation " + std::to_string(block)), 201) << block;
  EXPECT_EQ(join("198.51.9.1", "Rotation 9"), 429);
  EXPECT_NE(StoppedLog().find("the day's budget of new players is spent"), std::string::npos);
}

TEST_F(HostileClientTest, BehindTheShippedNginxFrontAFloodLimitsOnlyTheFlooder) {
  Start({"--trusted-proxy", "127.0.0.1/32", "--rate", "5"});
  NginxFront front(dir_.str(), server_->port());
  ASSERT_TRUE(front.ready()) << front.problem();
  auto through = [&](const std::string& from, const std::string& extra = {}) {
    RawConnection c(front.port(), from);
    if (!c.Send(Get("/v1/health", extra))) return 0;
    return c.ReadAnswer().first;
  };
  // The flooder claims another address; nginx writes the one it saw.
  int refused = 0;
  for (int i = 0; i < 200 && refused < 20; ++i)
    refused += through("127.0.6.1", "X-Forwarded-For: 192.0.2." + std::to_string(i % 250) + "\r\n") == 429;
  EXPECT_EQ(refused, 20) << "the flood through the proxy is limited";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(through("127.0.6.2"), 200) << "an honest client through the same proxy";
  EXPECT_EQ(through("127.0.6.1"), 429);
  std::string manyRanges = "Range: bytes=0-";
  for (int i = 0; i < 500; ++i) manyRanges += ",0-";
  RawConnection c(front.port(), "127.0.6.3");
  ASSERT_TRUE(c.Send(Get("/", manyRanges + "\r\n")));
  const auto [status, body] = c.ReadAnswer();
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body.find("multipart"), std::string::npos);
}

TEST(ClientAddresses, BlocksAndForwardedHops) {
  using zaz::server::AddressBlock;
  using zaz::server::BlockOf;
  using zaz::server::ClientAddress;
  EXPECT_EQ(BlockOf("192.0.2.7"), "192.0.2.7");
  EXPECT_EQ(BlockOf("::ffff:192.0.2.7"), "192.0.2.7");
  EXPECT_EQ(BlockOf("2001:db8:1:2:3:4:5:6"), "2001:db8:1:2::/64");
  EXPECT_EQ(BlockOf("192.0.2.7", 24, 48), "192.0.2.0/24");
  EXPECT_EQ(BlockOf("2001:db8:1:2:3:4:5:6", 24, 48), "2001:db8:1::/48");
  EXPECT_FALSE(AddressBlock::Parse("10.0.0.0/33"));
  EXPECT_FALSE(AddressBlock::Parse("nonsense"));
  const std::vector<AddressBlock> trusted{*AddressBlock::Parse("10.0.0.0/8"), *AddressBlock::Parse("fd00::/8")};
  struct Case {
    const char *peer, *forwarded, *client;
  } cases[] = {
      {"10.1.1.1", "", "10.1.1.1"},
      {"10.1.1.1", "198.51.100.1", "198.51.100.1"},
      {"10.1.1.1", "1.2.3.4, 198.51.100.1, 10.2.2.2", "198.51.100.1"},
      {"10.1.1.1", "garbage", "10.1.1.1"},
      {"10.1.1.1", "10.3.3.3", "10.3.3.3"},
      {"fd00::1", "2001:db8::5", "2001:db8::5"},
      {"192.0.2.1", "198.51.100.1", "192.0.2.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClientAddress(c.peer, c.forwarded, trusted), c.client) << c.forwarded;
}

}  // namespace
