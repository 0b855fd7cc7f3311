// SPDX-License-Identifier: MIT
#include "update/http_send.h"

#include <algorithm>

#include "update/http_url.h"
#include "update/tcp_socket.h"

namespace vastrel {

namespace {

// Each wait is bounded by its own limit and by what is left of the whole exchange.
class SocketSource : public ByteSource {
public:
    SocketSource(TcpSocket &socket, int waitMs, Clock::time_point deadline)
        : socket_(socket), waitMs_(waitMs), deadline_(deadline)
    {
    }

    Result receive(char *buffer, std::size_t capacity) override
    {
        int left = millisecondsLeft(deadline_);
        if (left == 0)
            return {Status::Failed, 0};
        std::size_t got = 0;
        switch (socket_.receive(buffer, capacity, got, std::min(waitMs_, left))) {
        case TcpSocket::Received::Data:
            return {Status::Data, got};
        case TcpSocket::Received::Closed:
            return {Status::Closed, 0};
        case TcpSocket::Received::TimedOut:
        case TcpSocket::Received::Failed:
            break;
        }
        return {Status::Failed, 0};
    }

private:
    TcpSocket &socket_;
    int waitMs_;
    Clock::time_point deadline_;
};

} // namespace

bool THTTPSend::get(const std::string &url)
{
    Document.clear();
    resultCode = 0;
    auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeouts.totalMs));

    auto parsed = parseHttpUrl(url);
    // A line end in the agent text would smuggle a header of its own into the request.
    if (!parsed || UserAgent.find_first_of("\r\n") != std::string::npos)
        return false;

    TcpSocket socket(stopToken);
    if (!socket.connect(parsed->host, parsed->port, deadline))
        return false;
    if (!socket.sendAll(buildGetRequest(*parsed, UserAgent, KeepAliveTimeout), deadline))
        return false;

    SocketSource source(socket, std::max(0, timeouts.waitMs), deadline);
    HttpAnswer answer;
    bool complete = readHttpAnswer(source, answer, limits);
    socket.close();
    if (!complete)
        return false;
    resultCode = answer.resultCode;
    Document = std::move(answer.body);
    return true;
}

} // namespace vastrel
