// SPDX-License-Identifier: MIT
// A stop request abandons the exchange wherever it waits, well before any of its limits, so the
// window that asked can close at once; a name resolution the system cannot interrupt is left to
// finish alone.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <stop_token>
#include <string>

#include "http_test_server.h"
#include "update/download_text.h"
#include "update/tcp_socket_wait.h"

namespace {

using vastrel::DownloadLimits;
using vastrel::DownloadText;
using vastrel::test::Answer;
using vastrel::test::HttpTestServer;
using vastrel::test::Milliseconds;
using vastrel::test::UnansweredPort;
using Clock = std::chrono::steady_clock;

constexpr int never = 600000; // limits the tests never reach: only the stop request can end them
// Generous against a stop seen within a tenth of a second; a stop that is ignored fails here
// rather than waiting out the limits.
constexpr auto guard = std::chrono::seconds(10);

enum class Waiting { ForTheConnection, ForTheAnswer, InsideATrickle, BeforeTheStart };

struct StopCase {
    const char *name;
    Waiting waiting;
};

void PrintTo(const StopCase &c, std::ostream *out) { *out << c.name; }

class StopTable : public testing::TestWithParam<StopCase> {};

TEST_P(StopTable, EndsTheExchangeWithEmptyText)
{
    const StopCase &c = GetParam();
    std::optional<UnansweredPort> unanswered;
    std::optional<HttpTestServer> server;
    std::string url;
    if (c.waiting == Waiting::ForTheConnection) {
        unanswered.emplace();
        if (!unanswered->ready())
            GTEST_SKIP() << "this system answers connections to a full listen queue";
        url = "http://127.0.0.1:" + std::to_string(unanswered->port()) + "/vastrelgui.txt";
    } else {
        server.emplace(c.waiting == Waiting::InsideATrickle ? Answer::byteByByte(
                           "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n123\n", Milliseconds(200))
                                                            : Answer::silent());
        url = server->url("/vastrelgui.txt");
    }

    std::stop_source stop;
    if (c.waiting == Waiting::BeforeTheStart)
        stop.request_stop();
    auto pending = std::async(std::launch::async, [url, token = stop.get_token()] {
        return DownloadText(url, DownloadLimits{.waitMs = never, .totalMs = never}, token);
    });
    if (server && c.waiting != Waiting::BeforeTheStart)
        ASSERT_TRUE(server->waitForRequests(1, Milliseconds(5000)));
    else
        std::this_thread::sleep_for(Milliseconds(300)); // the connection attempt is under way
    stop.request_stop();
    ASSERT_EQ(pending.wait_for(guard), std::future_status::ready)
        << "the stop request was not seen";
    EXPECT_EQ(pending.get(), "");
    if (c.waiting == Waiting::BeforeTheStart) {
        EXPECT_EQ(server->connectionCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopTable,
    testing::Values(StopCase{.name = "WhileConnecting", .waiting = Waiting::ForTheConnection},
                    StopCase{.name = "WhileTheServerSaysNothing", .waiting = Waiting::ForTheAnswer},
                    StopCase{.name = "WhileTheAnswerTrickles", .waiting = Waiting::InsideATrickle},
                    StopCase{.name = "BeforeTheStart", .waiting = Waiting::BeforeTheStart}),
    [](const auto &info) { return std::string(info.param.name); });

// The resolver's wait: work that does not end (a resolver asking a server that never answers)
// is abandoned on a stop request or at the deadline, and finishes later on its own thread with
// nothing left that it could touch.
TEST(AbandonedWork, StopOrDeadlineEndsTheWaitAndTheWorkFinishesAlone)
{
    for (bool byStop : {true, false}) {
        SCOPED_TRACE(byStop ? "stop request" : "deadline");
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::promise<void> finished;
        std::future<void> workEnded = finished.get_future();
        std::stop_source stop;
        const auto deadline =
            Clock::now() + (byStop ? std::chrono::minutes(10) : Milliseconds(200));

        auto waited = std::async(std::launch::async, [&] {
            return vastrel::awaitOnOwnThread(
                [released, done = std::make_shared<std::promise<void>>(std::move(finished))] {
                    released.wait();
                    done->set_value();
                    return std::string(4096, 'r'); // owned by the abandoned result, freed with it
                },
                deadline, stop.get_token());
        });
        if (byStop) {
            std::this_thread::sleep_for(Milliseconds(100));
            stop.request_stop();
        }
        ASSERT_EQ(waited.wait_for(guard), std::future_status::ready);
        EXPECT_FALSE(waited.get().has_value());

        release.set_value();
        EXPECT_EQ(workEnded.wait_for(guard), std::future_status::ready);
    }
}

TEST(AbandonedWork, ResultArrivingInTimeIsGiven)
{
    std::stop_source stop;
    auto result = vastrel::awaitOnOwnThread(
        [] { return 42; }, Clock::now() + std::chrono::minutes(1), stop.get_token());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 42);
}

} // namespace
