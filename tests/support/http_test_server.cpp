// SPDX-License-Identifier: MIT
#include "http_test_server.h"

#include <stdexcept>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vastrel::test {

namespace {

constexpr std::uintptr_t noSocket = ~std::uintptr_t{0};

#ifdef _WIN32
using Native = SOCKET;
void closeNative(Native s) { ::closesocket(s); }
void shutdownSending(Native s) { ::shutdown(s, SD_SEND); }
// The static initialiser runs WSAStartup once, on the first call, and later calls return the
// stored result.
bool startSockets()
{
    static bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
// True means data, an end of stream or an error is waiting, so the next recv returns at once.
bool waitReadable(Native s, int ms)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // Splits the milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us, 20
    // becomes 0 s and 20000 us.
    timeval limit{ms / 1000, (ms % 1000) * 1000};
    // Winsock ignores the first argument of select, so 0 will do here.
    return ::select(0, &set, nullptr, nullptr, &limit) > 0;
}
bool waitWritable(Native s, int ms)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval limit{ms / 1000, (ms % 1000) * 1000};
    return ::select(0, nullptr, &set, nullptr, &limit) > 0;
}
bool setNonBlocking(Native s)
{
    u_long on = 1;
    return ::ioctlsocket(s, FIONBIO, &on) == 0;
}
int sendSome(Native s, const char *data, std::size_t size)
{
    return ::send(s, data, static_cast<int>(size), 0);
}
#else
using Native = int;
void closeNative(Native s) { ::close(s); }
void shutdownSending(Native s) { ::shutdown(s, SHUT_WR); }
bool startSockets() { return true; }
// poll also reports errors and hang-ups that were not asked for, so true means the next call will
// not block, not that it will succeed.
bool waitFor(Native s, short events, int ms)
{
    pollfd entry{s, events, 0};
    return ::poll(&entry, 1, ms) > 0;
}
bool waitReadable(Native s, int ms) { return waitFor(s, POLLIN, ms); }
bool waitWritable(Native s, int ms) { return waitFor(s, POLLOUT, ms); }
bool setNonBlocking(Native s)
{
    int flags = ::fcntl(s, F_GETFL, 0);
    return flags >= 0 && ::fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0;
}
// May take fewer bytes than offered, so the caller has to advance by the result and call again.
int sendSome(Native s, const char *data, std::size_t size)
{
    // A client that gave up must not kill the test program with SIGPIPE.
    return static_cast<int>(::send(s, data, size, MSG_NOSIGNAL));
}
#endif

// Handles are kept as uintptr_t so that the header needs no platform socket headers; this pair
// converts at the boundary.
Native native(std::uintptr_t handle) { return static_cast<Native>(handle); }
std::uintptr_t handleOf(Native s) { return static_cast<std::uintptr_t>(s); }

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A socket bound to 127.0.0.1 on a free port; throws when the system refuses.
Native boundSocket(std::uint16_t &port)
{
    if (!startSockets())
        throw std::runtime_error("cannot start sockets");
    Native s = ::socket(AF_INET, SOCK_STREAM, 0);
#ifdef _WIN32
    if (s == INVALID_SOCKET)
#else
    if (s < 0)
#endif
        throw std::runtime_error("cannot create a socket");
    // Port 0 lets the system choose a free port. getsockname then overwrites the address with the
    // chosen one, so it has to follow a successful bind.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        closeNative(s);
        throw std::runtime_error("cannot bind 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return s;
}

} // namespace

// The length counts bytes of the body: "20120906\n" gives Content-Length: 9.
Answer Answer::ok(std::string_view body)
{
    std::string bytes =
        "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    bytes += body;
    return whole(std::move(bytes));
}

Answer Answer::whole(std::string bytes)
{
    Answer answer;
    answer.pieces.push_back({std::move(bytes), Milliseconds(0)});
    return answer;
}

// "abc" becomes three pieces. The pause also follows the last one, so it delays the close; empty
// input gives no pieces and the connection closes without an answer.
Answer Answer::byteByByte(std::string_view bytes, Milliseconds pause)
{
    Answer answer;
    for (char c : bytes)
        answer.pieces.push_back({std::string(1, c), pause});
    return answer;
}

// With no pieces to send, serve goes straight to holding the connection until the server stops.
Answer Answer::silent()
{
    Answer answer;
    answer.keepOpen = true;
    return answer;
}

HttpTestServer::HttpTestServer(Answer answer) : answer_(std::move(answer))
{
    Native s = boundSocket(port_);
    if (::listen(s, 16) != 0) {
        // A throwing constructor means the destructor never runs, so the socket has to be closed
        // here.
        closeNative(s);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    listener_ = handleOf(s);
    // Started last, because the thread uses the listener and the other members as soon as it runs.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

HttpTestServer::~HttpTestServer() { stop(); }

void HttpTestServer::stop()
{
    {
        // The flag changes under the mutex, so a thread between checking it and going to sleep
        // cannot miss the wake-up. The lock is released before the joins, since the threads being
        // joined need it to finish. A second call, such as the destructor's after an explicit
        // stop, returns early.
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        stopping_ = true;
    }
    changed_.notify_all();
    acceptor_.join();
    // The acceptor has ended, so nobody adds to the list any more.
    for (auto &connection : connections_)
        connection.join();
    // Closed only after the acceptor is joined, because that thread still polls this handle until
    // then.
    closeNative(native(listener_));
}

void HttpTestServer::setAnswer(Answer answer)
{
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
}

std::string HttpTestServer::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Counts accepted connections, including those whose request is still being read; their entry in
// requests() is empty until then.
int HttpTestServer::connectionCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(requests_.size());
}

std::vector<std::string> HttpTestServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

// Counts connections whose reading has ended, even if the request came incomplete. A count of 0
// returns at once.
bool HttpTestServer::waitForRequests(int count, Milliseconds limit) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return finishedRequests_ >= count; });
}

// A zero duration does not sleep and serves as a plain check for a stop.
bool HttpTestServer::pause(Milliseconds duration)
{
    std::unique_lock lock(mutex_);
    if (duration.count() == 0)
        return !stopping_;
    return !changed_.wait_for(lock, duration, [&] { return stopping_; });
}

void HttpTestServer::acceptLoop()
{
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        // Short waits, so a stop is noticed quickly on every platform.
        if (!waitReadable(native(listener_), 20))
            continue;
        Native client = ::accept(native(listener_), nullptr, nullptr);
#ifdef _WIN32
        if (client == INVALID_SOCKET)
#else
        if (client < 0)
#endif
            continue;
        // One lock covers both lists, so the index matches the new entry. The thread gets an index
        // rather than a reference because the vector may reallocate, and its own copy of the
        // answer, so a later setAnswer leaves this connection alone.
        std::lock_guard lock(mutex_);
        requests_.emplace_back();
        connections_.emplace_back([this, c = handleOf(client), i = requests_.size() - 1,
                                   a = answer_] { serve(c, i, a); });
    }
}

void HttpTestServer::serve(std::uintptr_t handle, std::size_t index, Answer answer)
{
    Native client = native(handle);
    // On a blocking socket, sending a large piece could wait for the client to read, and the short
    // stop checks below would not run.
    setNonBlocking(client);
    // Each piece leaves as a segment of its own, so the client really meets the split.
    int noDelay = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&noDelay),
                 sizeof noDelay);

    // The request: everything up to the empty line, or what came before a close or a few seconds.
    std::string received;
    // The limit covers the whole request and is not renewed when more bytes arrive.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::size_t end = std::string::npos;
    while (std::chrono::steady_clock::now() < giveUp && pause(Milliseconds(0))) {
        if (!waitReadable(client, 20))
            continue;
        char buffer[4096];
        int got = static_cast<int>(::recv(client, buffer, sizeof buffer, 0));
        if (got <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(got));
        // Searching the whole text each time finds an empty line split across two reads. For "GET
        // / HTTP/1.0\r\n\r\n" end is 14 and 18 bytes are kept; anything after them is dropped.
        end = received.find("\r\n\r\n");
        if (end != std::string::npos) {
            received.resize(end + 4);
            break;
        }
    }
    {
        // Text and count change under one lock, so whoever sees the new count also finds the text.
        std::lock_guard lock(mutex_);
        requests_[index] = received;
        ++finishedRequests_;
    }
    changed_.notify_all();

    bool going = true;
    for (const Piece &piece : answer.pieces) {
        // Sending waits in short steps as well: a client that reads nothing must not hang a stop.
        std::string_view rest = piece.bytes;
        while (going && !rest.empty()) {
            if (!waitWritable(client, 20)) {
                going = pause(Milliseconds(0));
                continue;
            }
            int sent = sendSome(client, rest.data(), rest.size());
            if (sent <= 0) {
                going = false;
                break;
            }
            // A partial send keeps the remainder: after 4000 of 10000 bytes, 6000 go round again.
            rest.remove_prefix(static_cast<std::size_t>(sent));
        }
        if (!going || !pause(piece.pauseAfter)) {
            going = false;
            break;
        }
    }

    // After a stop or a failed send, going is false and both endings are skipped: the socket is
    // just closed.
    if (going && answer.keepOpen) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_; });
    } else if (going) {
        // Close gently: half-close, then drain, so the client gets every byte and no reset.
        shutdownSending(client);
        // Input left unread, such as a request body, could turn the close into a reset. The time
        // limit keeps a client that never closes from holding this thread.
        auto drainUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < drainUntil && pause(Milliseconds(0))) {
            if (!waitReadable(client, 20))
                continue;
            char buffer[512];
            if (::recv(client, buffer, sizeof buffer, 0) <= 0)
                break;
        }
    }
    closeNative(client);
}

// The socket is bound to obtain a free number but never listens. Nothing reserves the number after
// the return.
std::uint16_t ClosedPort()
{
    std::uint16_t port = 0;
    closeNative(boundSocket(port));
    return port;
}

UnansweredPort::UnansweredPort()
{
    Native s = boundSocket(port_);
    listener_ = handleOf(s);
    // On failure ready_ stays false, and the destructor still closes the listener.
    if (::listen(s, 0) != 0)
        return;
    // Fill the queue; the first attempt that neither completes nor fails shows it is full.
    for (int i = 0; i < 8 && !ready_; ++i) {
        Native filler = ::socket(AF_INET, SOCK_STREAM, 0);
        // Fillers stay open for the lifetime of the object, because they are what occupies the
        // queue.
        fillers_.push_back(handleOf(filler));
        setNonBlocking(filler);
        sockaddr_in address = loopback(port_);
        ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address);
        // The non-blocking connect returns before its outcome is known, so the wait for
        // writability is what tells a completed attempt from a stalled one.
        if (!waitWritable(filler, 300))
            ready_ = true;
    }
}

UnansweredPort::~UnansweredPort()
{
    for (auto filler : fillers_)
        closeNative(native(filler));
    closeNative(native(listener_));
}

} // namespace vastrel::test
