// SPDX-License-Identifier: MIT
#pragma once
// A real loopback HTTP server for tests (127.0.0.1 only, a free port). It records the bytes
// each connection sends up to the empty line that ends the request, then plays a scripted
// answer in pieces, with pauses, and closes or keeps the connection open. Qt-free: POSIX
// sockets or Winsock, one thread per connection.
//
//   vastrel::test::HttpTestServer server(vastrel::test::Answer::ok("20120906\n"));
//   auto text = vastrel::DownloadText(server.url("/vastrelgui.txt"));
//   server.requests()[0] == "GET /vastrelgui.txt HTTP/1.0\r\n...\r\n\r\n"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vastrel::test {

using Milliseconds = std::chrono::milliseconds;

struct Piece {
    std::string bytes;
    Milliseconds pauseAfter{0};
};

// What the server sends on every connection once the request has arrived.
struct Answer {
    std::vector<Piece> pieces;
    bool keepOpen = false; // after the last piece: hold the connection open until the server stops

    // "HTTP/1.0 200 OK", a Content-Length and the body, in one piece, then close.
    static Answer ok(std::string_view body);
    // The bytes as they stand, in one piece, then close.
    static Answer whole(std::string bytes);
    // One byte per piece, each followed by the pause: framing must not depend on how bytes arrive.
    static Answer byteByByte(std::string_view bytes, Milliseconds pause = Milliseconds(0));
    // Reads the request and never answers.
    static Answer silent();
};

class HttpTestServer {
public:
    explicit HttpTestServer(Answer answer = Answer::silent());
    ~HttpTestServer(); // stops: wakes every pause and stall, closes, joins
    HttpTestServer(const HttpTestServer &) = delete;
    HttpTestServer &operator=(const HttpTestServer &) = delete;

    // Applies to connections accepted from now on.
    void setAnswer(Answer answer);

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(std::string_view path = "/") const;

    int connectionCount() const;
    // The bytes received on each connection, in the order of acceptance, up to and including the
    // empty line (or all of them when none came within a few seconds).
    std::vector<std::string> requests() const;
    // Waits until that many connections have sent their request, or the limit passes.
    bool waitForRequests(int count, Milliseconds limit) const;

    void stop();

private:
    void acceptLoop();
    void serve(std::uintptr_t client, std::size_t index, Answer answer);
    bool pause(Milliseconds duration); // false when the server is stopping

    std::uintptr_t listener_;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    Answer answer_;
    std::vector<std::string> requests_;
    int finishedRequests_ = 0;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

// A loopback port with nothing listening: connections to it are refused.
std::uint16_t ClosedPort();

// A loopback port whose listen queue is full and never accepted from, so a connection attempt
// neither succeeds nor is refused: it waits, as for a host that never answers.
class UnansweredPort {
public:
    UnansweredPort();
    ~UnansweredPort();
    UnansweredPort(const UnansweredPort &) = delete;
    UnansweredPort &operator=(const UnansweredPort &) = delete;

    // False when this system answers even a full queue (then a test must skip).
    bool ready() const { return ready_; }
    std::uint16_t port() const { return port_; }

private:
    std::uintptr_t listener_;
    std::vector<std::uintptr_t> fillers_;
    std::uint16_t port_ = 0;
    bool ready_ = false;
};

} // namespace vastrel::test
