// SPDX-License-Identifier: MIT
// DownloadText and our HTTP client against a real loopback server: the exact request bytes,
// the answer framings, the waits and the limits.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "http_test_server.h"
#include "update/download_text.h"
#include "update/http_send.h"

namespace {

using vastrel::DownloadLimits;
using vastrel::DownloadText;
using vastrel::THTTPSend;
using vastrel::test::Answer;
using vastrel::test::ClosedPort;
using vastrel::test::HttpTestServer;
using vastrel::test::Milliseconds;
using vastrel::test::UnansweredPort;

// Spelled out here instead of being built with userAgentText(), so a change to that function makes
// the request comparisons fail. It carries its own line end, which leaves expectedRequest() to add
// just the empty line that closes the headers.
constexpr const char *userAgentLine =
    "User-Agent: Mozilla/5.0 (compatible; Windows; Vastrel 2.0 (20120905))\r\n";

// The result is compared as one string with what the server received, so the order of the header
// lines, their case and their line ends are all part of the check. The host line comes from the
// caller because it holds the port of the running server.
std::string expectedRequest(const std::string &target, const std::string &hostLine)
{
    return "GET " + target + " HTTP/1.0\r\n" + "Host: " + hostLine + "\r\n" + "Keep-Alive: 300\r\n"
           + "Connection: keep-alive\r\n" + userAgentLine + "\r\n";
}

// The same text serves as the Host header and as the authority part of test URLs. The port belongs
// in it, since parseHttpUrl() leaves the port out of the header for 80 alone.
std::string loopbackHost(const HttpTestServer &server)
{
    return "127.0.0.1:" + std::to_string(server.port());
}

// Generous: a case that wrongly waits for more shows up as a failure, not as a slow pass.
constexpr DownloadLimits tableLimits{.waitMs = 5000, .totalMs = 20000};

// One server answer and what the two entry points make of it. Rows name just the fields that
// differ from the defaults: the server closes after the answer, and the exchange succeeds.
struct AnswerCase {
    const char *name;
    std::string answer;
    bool keepOpen = false; // the server holds the connection open after the answer
    // What THTTPSend::get() returns. It is kept apart from the text because an empty text is
    // ambiguous: a Content-Length of 0 succeeds with "", while an answer cut short fails with "".
    // An error status such as 404 still counts as success.
    bool succeeds = true;
    std::string text; // what DownloadText returns
};

// N counts the terminating NUL, hence N - 1; building the string from the pointer alone would stop
// at the first inner NUL. Literals passed in are split where a digit follows an escape: "1\0"
// "2\n" gives four bytes, whereas "1\02\n" would read \02 as a single octal escape.
template <std::size_t N> std::string bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1); // keeps inner NUL bytes
}

// The head must end with a line end and must not have its closing empty line yet, since both the
// length header and that empty line are added here. For the body "moved\n" the header reads
// Content-Length: 6.
std::string withLength(const std::string &head, const std::string &body)
{
    return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// This and the next string must stay above answerCases: they are set up at run time in the order
// they are written, and the table copies them.
const std::string html = "<html>\n<body>Not Found</body>\n</html>\n";
// Each of the three LF becomes CR LF. The last line was already ended, so nothing more is
// appended.
const std::string htmlText = "<html>\r\n<body>Not Found</body>\r\n</html>\r\n";

// Rows with keepOpen show that the client stops at the framing (length, last chunk, or a status
// without a body) and does not wait for the close. Line ends in the headers may be CR LF, LF CR,
// LF or CR. In LfHeaderLinesBodyStartsWithCr the CR after the second LF is therefore taken as part
// of the header end, which leaves three bytes, "12\n", where four were declared, and the answer
// fails. An unreadable chunk size ends the body and keeps what came before it, but a size over the
// limit fails.
const AnswerCase answerCases[] = {
    {.name = "ContentLength",
     .answer = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n123\n",
     .text = "123\r\n"},
    {.name = "ContentLengthConnectionKeptOpen",
     .answer = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n123\n",
     .keepOpen = true,
     .text = "123\r\n"},
    {.name = "Chunked",
     .answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n123\n\r\n0\r\n\r\n",
     .text = "123\r\n"},
    {.name = "ChunkedKeptOpenAfterLastChunk",
     .answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n123\n\r\n0\r\n\r\n",
     .keepOpen = true,
     .text = "123\r\n"},
    {.name = "ChunkSizeExtensionAndBlank",
     .answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2;name=value\r\n12\r\n2 "
               "x\r\n3\n\r\n0\r\n\r\n",
     .text = "123\r\n"},
    {.name = "ChunkSizeUpperCaseHex",
     .answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n",
     .text = "0123456789\r\n"},
    {.name = "ChunkedTrailersNotRead",
     .answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n123\n\r\n0\r\nX-Trailer: "
               "1\r\n\r\n",
     .keepOpen = true,
     .text = "123\r\n"},
    {.name = "ChunkedUnreadableSizeEndsBody",
     .answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n123\n\r\nzz\r\nmore\r\n",
     .text = "123\r\n"},
    // A size already over the limit fails the answer, even when an unreadable character follows.
    {.name = "ChunkSizeOverTheLimitBeforeAnUnreadableCharacter",
     .answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n123\n\r\n"
               "FFFFFFFFFFFFFFFFFFFFzz\r\nmore\r\n",
     .succeeds = false,
     .text = ""},
    {.name = "ChunkedBeforeContentLength",
     .answer = "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: gzip, "
               "CHUNKED\r\n\r\n4\r\n123\n\r\n0\r\n\r\n",
     .text = "123\r\n"},
    {.name = "ChunkedDataEndsEarly",
     .answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\n123\n",
     .succeeds = false,
     .text = ""},
    {.name = "ChunkedClosedBeforeLastChunk",
     .answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n123\n\r\n",
     .succeeds = false,
     .text = ""},
    {.name = "CloseDelimited", .answer = "HTTP/1.0 200 OK\r\n\r\n123\n", .text = "123\r\n"},
    {.name = "CloseDelimitedNotANumberLength",
     .answer = "HTTP/1.0 200 OK\r\nContent-Length: four\r\n\r\n123\n",
     .text = "123\r\n"},
    {.name = "NotFoundPage",
     .answer = withLength("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n", html),
     .text = htmlText},
    {.name = "ServerErrorPage",
     .answer = "HTTP/1.0 500 Internal Server Error\r\n\r\n" + html,
     .text = htmlText},
    {.name = "RedirectNotFollowed",
     .answer = withLength("HTTP/1.0 301 Moved Permanently\r\nLocation: http://127.0.0.1:1/x\r\n",
                          "moved\n"),
     .text = "moved\r\n"},
    {.name = "ContentLengthZero",
     .answer = "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n",
     .text = ""},
    {.name = "ContentLengthZeroKeptOpen",
     .answer = "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n",
     .keepOpen = true,
     .text = ""},
    {.name = "ContentLengthEndsEarly",
     .answer = "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n123\n",
     .succeeds = false,
     .text = ""},
    {.name = "BareTextWithoutStatusLine", .answer = "123", .text = "123\r\n"},
    {.name = "BareLinesWithoutStatusLine", .answer = "123\n456", .text = "123\r\n456\r\n"},
    {.name = "EmptyLinesBeforeStatusLine",
     .answer = "\r\n\n\r\nHTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n123\n",
     .text = "123\r\n"},
    {.name = "StatusLineInAnyCase",
     .answer = "hTtP/1.0 200 ok\r\nContent-Length: 4\r\n\r\n123\n",
     .text = "123\r\n"},
    {.name = "ContinueThenOk",
     .answer = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n123\n",
     .text = "123\r\n"},
    {.name = "ContinueWithHeadersThenOk",
     .answer = "HTTP/1.1 100 Continue\r\nX-A: b\r\n\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: "
               "chunked\r\n\r\n4\r\n123\n\r\n0\r\n\r\n",
     .text = "123\r\n"},
    {.name = "LfHeaderLines",
     .answer = "HTTP/1.0 200 OK\nContent-Length: 4\n\n123\n",
     .text = "123\r\n"},
    {.name = "LfCrHeaderLines",
     .answer = "HTTP/1.0 200 OK\n\rContent-Length: 4\n\r\n\r123\n",
     .text = "123\r\n"},
    {.name = "CrHeaderLines",
     .answer = "HTTP/1.0 200 OK\rContent-Length: 4\r\r123\n",
     .text = "123\r\n"},
    {.name = "LfHeaderLinesBodyStartsWithCr",
     .answer = "HTTP/1.0 200 OK\nContent-Length: 4\n\n\r12\n",
     .succeeds = false,
     .text = ""},
    {.name = "NoContentReadsNoBody",
     .answer = "HTTP/1.0 204 No Content\r\nContent-Length: 4\r\n\r\n123\n",
     .keepOpen = true,
     .text = ""},
    {.name = "NotModifiedReadsNoBody",
     .answer = "HTTP/1.0 304 Not Modified\r\n\r\n123\n",
     .keepOpen = true,
     .text = ""},
    {.name = "NoContentLfOnlyKeptOpen",
     .answer = "HTTP/1.0 204 No Content\n\n",
     .keepOpen = true,
     .text = ""},
    {.name = "MixedLineEndsInBody",
     .answer = "HTTP/1.0 200 OK\r\n\r\na\r\nb\nc\rd\n\re",
     .text = "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n"},
    {.name = "BytesAsTheyAre",
     .answer = bytes("HTTP/1.0 200 OK\r\n\r\n\xEF\xBB\xBF"
                     "1\0"
                     "2\n"),
     .text = bytes("\xEF\xBB\xBF"
                   "1\0"
                   "2\r\n")},
    {.name = "NothingAtAll", .answer = "", .succeeds = false, .text = ""},
    {.name = "HeadersCutOff",
     .answer = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n",
     .succeeds = false,
     .text = ""},
    {.name = "StatusLineCutOff", .answer = "HTTP/1.0 200 OK", .succeeds = false, .text = ""},
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of its type.
// Without it a failure would print the raw bytes of the structure instead of the row's name.
void PrintTo(const AnswerCase &c, std::ostream *out) { *out << c.name; }

// Byte by byte, a line end, a chunk size or a header name can be split between two reads, so a
// parser that relies on finding them whole in one read fails there.
enum class Delivery { Whole, ByteByByte };

void PrintTo(Delivery delivery, std::ostream *out)
{
    *out << (delivery == Delivery::Whole ? "whole" : "byte by byte");
}

// The order inside the tuple must match the order of the generators given to Combine below: the
// row first, then the delivery.
class AnswerTable : public testing::TestWithParam<std::tuple<AnswerCase, Delivery>> {};

// Each row runs two exchanges against one server: first the client alone, for its success flag,
// then DownloadText for the converted text. Both must have sent the same request.
TEST_P(AnswerTable, GivesTheTextAndSendsExactlyTheRequest)
{
    const auto &[c, delivery] = GetParam();
    // With a pause of 1 ms per byte these short answers stay far below the limits of tableLimits,
    // so the outcome depends on the parsing and not on the timing.
    Answer answer = delivery == Delivery::Whole ? Answer::whole(c.answer)
                                                : Answer::byteByByte(c.answer, Milliseconds(1));
    answer.keepOpen = c.keepOpen;
    HttpTestServer server(answer);
    const std::string url = server.url("/vastrelgui.txt");

    THTTPSend http;
    // The client is used directly here, so the agent has to be set by hand for its request to
    // match the one DownloadText sends.
    http.UserAgent = vastrel::userAgentText();
    http.timeouts = tableLimits;
    EXPECT_EQ(http.get(url), c.succeeds);
    EXPECT_EQ(DownloadText(url, tableLimits), c.text);

    const std::string request = expectedRequest("/vastrelgui.txt", loopbackHost(server));
    // A missing request ends the test here, after at most five seconds, before the two lists are
    // compared. Failing rows are included: even NothingAtAll must have received both requests.
    ASSERT_TRUE(server.waitForRequests(2, Milliseconds(5000)));
    EXPECT_EQ(server.requests(), (std::vector<std::string>{
                                     request, request})); // one connection each, nothing followed
}

// Combine runs each row with both deliveries. GoogleTest accepts only letters, digits and
// underscores in these names and needs them to be unique, so a new row needs a name of that kind;
// Chunked becomes Chunked_Whole and Chunked_ByteByByte.
INSTANTIATE_TEST_SUITE_P(Answers, AnswerTable,
                         testing::Combine(testing::ValuesIn(answerCases),
                                          testing::Values(Delivery::Whole, Delivery::ByteByByte)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) == Delivery::Whole ? "_Whole"
                                                                                  : "_ByteByByte");
                         });

// The fragment stays with the client and is cut from the target, the query is sent as written
// without decoding %20, and a URL that has no path gets a slash, also in front of a query.
TEST(HttpRequest, TargetIsThePathAndQueryOrASlash)
{
    HttpTestServer server(Answer::ok("1\n"));
    // An empty path gives scheme, host and port with nothing after them, which the first and the
    // fourth row need.
    const std::string base = server.url("");
    const struct {
        std::string url;
        std::string target;
    } cases[] = {
        {.url = base, .target = "/"},
        {.url = base + "/", .target = "/"},
        {.url = base + "/dir/file.txt?build=1&x=%20y", .target = "/dir/file.txt?build=1&x=%20y"},
        {.url = base + "?q=1", .target = "/?q=1"},
        {.url = base + "/page#part", .target = "/page"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(DownloadText(c.url, tableLimits), "1\r\n");
        // Calling back() on an empty list is undefined, so the test stops here if no request
        // arrived. The server is shared by the rows, and the last request is the one of the
        // current row.
        ASSERT_FALSE(server.requests().empty());
        EXPECT_EQ(server.requests().back(), expectedRequest(c.target, loopbackHost(server)));
    }
}

// Connections are counted rather than requests, so a client that connected first and refused the
// URL afterwards would fail too.
TEST(HttpRequest, UrlsTheClientMustNotSendMakeNoConnection)
{
    HttpTestServer server(Answer::ok("1\n"));
    const std::string host = loopbackHost(server);
    // The last element is wrapped in std::string because a braced list in a range-based for needs
    // one common type, and the others are already strings. The URL with a line break would
    // otherwise add a header line of its own to the request.
    for (const std::string &url :
         {"https://" + host + "/", "ftp://" + host + "/", host + "/", "http://" + host + "/a b",
          "http://" + host + "/a\r\nX-Injected: 1", "http://user@" + host + "/",
          std::string("http:///x")}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(DownloadText(url, tableLimits), "");
    }
    EXPECT_EQ(server.connectionCount(), 0);
}

// The agent goes into a header line as it is, so a line end inside it would start another header.
// The refusal has to come before the connection is made, as the count of 0 shows.
TEST(HttpRequest, UserAgentWithALineEndIsNotSent)
{
    HttpTestServer server(Answer::ok("1\n"));
    THTTPSend http;
    http.UserAgent = "agent\r\nX-Injected: 1";
    EXPECT_FALSE(http.get(server.url("/")));
    EXPECT_EQ(server.connectionCount(), 0);
}

// A refused connection is reported in the same way as any other failure: by the empty text, not by
// an exception.
TEST(HttpConnection, RefusedPortGivesEmptyText)
{
    EXPECT_EQ(DownloadText("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/vastrelgui.txt",
                           tableLimits),
              "");
}

// The five body bytes, with their LF and CR, stay untouched in Document. Converting line ends is
// the work of DownloadText, which would give "a\r\nb\r\nc\r\n" for the same body.
TEST(HttpConnection, DocumentHoldsTheBodyAsSentAndTheStatusIsKept)
{
    HttpTestServer server(
        Answer::whole("HTTP/1.0 404 Not Found\r\nContent-Length: 5\r\n\r\na\nb\rc"));
    THTTPSend http;
    ASSERT_TRUE(http.get(server.url("/")));
    EXPECT_EQ(http.Document, "a\nb\rc");
    EXPECT_EQ(http.resultCode, 404);
}

// Runs the download on a thread of its own. A limit that is not kept shows up as nullopt after a
// generous guard (then release() ends the server's side), not as a pass at the end of a longer
// limit.
std::optional<std::string> downloadGuarded(const std::string &url, DownloadLimits limits,
                                           const std::function<void()> &release)
{
    // The launch policy matters: a deferred task would answer wait_for with deferred instead of
    // ready, and would be taken for a download that hangs.
    auto pending = std::async(std::launch::async, [=] { return DownloadText(url, limits); });
    // Thirty seconds lie above the largest total that a successful row is given, 20 seconds, and
    // far below never, so an ignored limit is told apart from a slow machine.
    if (pending.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // This has to come before the wait: it ends the server's side so that the blocked download
        // can return. Otherwise the wait could last until the long limit runs out.
        release();
        pending.wait();
        return std::nullopt;
    }
    return pending.get();
}

// Waits, shortened: each wait for data and the bound on the whole exchange.
struct WaitCase {
    const char *name;
    Answer answer;
    DownloadLimits limits;
    std::string text;
};

void PrintTo(const WaitCase &c, std::ostream *out) { *out << c.name; }

// The pause applies to each byte, so a text of n bytes takes about n times pauseMs to arrive.
Answer trickle(const std::string &bytes, int pauseMs)
{
    return Answer::byteByByte(bytes, Milliseconds(pauseMs));
}

// The rows about stalls need this: if the server closed after its text, the client would see the
// end of the data and return at once, and the limit would never be put to use.
Answer keptOpen(Answer answer)
{
    answer.keepOpen = true;
    return answer;
}

// These are 42 bytes. At 20 ms each they take a little under a second, within a wait of 2000 ms
// and a total of 20000 ms; at 300 ms each, the first gap already exceeds a wait of 100 ms.
const std::string trickled = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n123\n";
// These are 428 bytes, more than eight seconds at 20 ms each. No single gap comes near the wait of
// 2000 ms, so the total of 300 ms has to end the exchange.
const std::string longTrickle = "HTTP/1.0 200 OK\r\n" + std::string(400, 'X') + ": y\r\n\r\n123\n";
constexpr int never = 600000; // a total the tests never reach: only the wait for data can end them

class WaitTable : public testing::TestWithParam<WaitCase> {};

TEST_P(WaitTable, EndsAsExpected)
{
    const WaitCase &c = GetParam();
    HttpTestServer server(c.answer);
    // The result is an optional, so nullopt from the guard differs even from an expected empty
    // text. The lambda may refer to the local server because downloadGuarded does not return
    // before the download has ended.
    EXPECT_EQ(downloadGuarded(server.url("/vastrelgui.txt"), c.limits, [&] { server.stop(); }),
              c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, WaitTable,
    testing::Values(
        WaitCase{.name = "SilentServer",
                 .answer = Answer::silent(),
                 .limits = {.waitMs = 200, .totalMs = never},
                 .text = ""},
        WaitCase{.name = "StallInStatusLine",
                 .answer = keptOpen(Answer::whole("HTTP/1.0 200")),
                 .limits = {.waitMs = 200, .totalMs = never},
                 .text = ""},
        WaitCase{.name = "StallInHeaders",
                 .answer = keptOpen(Answer::whole("HTTP/1.0 200 OK\r\n")),
                 .limits = {.waitMs = 200, .totalMs = never},
                 .text = ""},
        WaitCase{
            .name = "StallInContentLengthBody",
            .answer = keptOpen(Answer::whole("HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\n123\n")),
            .limits = {.waitMs = 200, .totalMs = never},
            .text = ""},
        WaitCase{.name = "CloseDelimitedBodyNeverClosed",
                 .answer = keptOpen(Answer::whole("HTTP/1.0 200 OK\r\n\r\n123\n")),
                 .limits = {.waitMs = 200, .totalMs = never},
                 .text = ""},
        WaitCase{.name = "BareTextNeverClosed",
                 .answer = keptOpen(Answer::whole("123\n")),
                 .limits = {.waitMs = 200, .totalMs = never},
                 .text = ""},
        WaitCase{.name = "StallInChunkedBody",
                 .answer = keptOpen(Answer::whole(
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n123\n\r\n")),
                 .limits = {.waitMs = 200, .totalMs = never},
                 .text = ""},
        WaitCase{.name = "TrickleSlowerThanEachWait",
                 .answer = trickle(trickled, 300),
                 .limits = {.waitMs = 100, .totalMs = never},
                 .text = ""},
        WaitCase{.name = "TrickleWithinBothLimits",
                 .answer = trickle(trickled, 20),
                 .limits = {.waitMs = 2000, .totalMs = 20000},
                 .text = "123\r\n"},
        // Each wait is short, so only the bound on the whole exchange stops it.
        WaitCase{.name = "TrickleStoppedByTheTotalBound",
                 .answer = trickle(longTrickle, 20),
                 .limits = {.waitMs = 2000, .totalMs = 300},
                 .text = ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HttpConnection, HostThatNeverAnswersIsBoundedByTheTotal)
{
    // Held in an optional so that the release function can destroy it while the download is still
    // waiting to connect.
    std::optional<UnansweredPort> port(std::in_place);
    if (!port->ready())
        GTEST_SKIP() << "this system answers connections to a full listen queue";
    // Without the bound the attempt lasts as long as the system keeps retrying (minutes).
    EXPECT_EQ(
        downloadGuarded("http://127.0.0.1:" + std::to_string(port->port()) + "/vastrelgui.txt",
                        {.waitMs = never, .totalMs = 300}, [&] { port.reset(); }),
        "");
}

// A hostile or broken server cannot exhaust memory.
struct LimitCase {
    const char *name;
    std::string answer;
    // Decides the expected size of Document as well: the whole body on success, nothing on
    // failure.
    bool succeeds;
};

constexpr std::size_t mebibyte = 1024 * 1024;
// Counts the characters of a header or status line without its line end.
constexpr std::size_t lineLimit = 64 * 1024;

std::string chunked(std::size_t chunkSize, std::size_t chunks)
{
    // Holds the 16 hexadecimal digits of the largest 64-bit size, the line end and the terminating
    // NUL with room to spare.
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", chunkSize);
    std::string answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // The size line already ends in CR LF, and the data is followed by a CR LF of its own that the
    // size does not count. A chunk of 65536 bytes is announced as 10000.
    for (std::size_t i = 0; i < chunks; ++i)
        answer += size + std::string(chunkSize, 'c') + "\r\n";
    return answer + "0\r\n\r\n";
}

void PrintTo(const LimitCase &c, std::ostream *out) { *out << c.name; }

class LimitTable : public testing::TestWithParam<LimitCase> {};

// The body size is taken from the answer itself: everything after the first empty line, whose four
// bytes are subtracted. This holds just for unchunked answers with CR LF header lines, so chunked
// bodies have tests of their own.
TEST_P(LimitTable, FailsOnlyOverTheLimit)
{
    const LimitCase &c = GetParam();
    HttpTestServer server(Answer::whole(c.answer));
    THTTPSend http;
    EXPECT_EQ(http.get(server.url("/")), c.succeeds);
    EXPECT_EQ(http.Document.size(),
              c.succeeds ? c.answer.size() - c.answer.find("\r\n\r\n") - 4 : 0u);
}

// Header lines of exactly the limit, counted without the line end.
std::string headerOf(std::size_t length) { return "X: " + std::string(length - 3, 'h') + "\r\n"; }

// Both limits are inclusive: a body of 1048576 bytes passes and one more byte fails, and a header
// line of 65536 characters passes and one more fails. The status line is over the limit by the 13
// characters in front of its filler.
INSTANTIATE_TEST_SUITE_P(
    Limits, LimitTable,
    testing::Values(
        LimitCase{.name = "BodyOfOneMebibyte",
                  .answer = withLength("HTTP/1.0 200 OK\r\n", std::string(mebibyte, 'b')),
                  .succeeds = true},
        LimitCase{.name = "ContentLengthOverOneMebibyte",
                  .answer = withLength("HTTP/1.0 200 OK\r\n", std::string(mebibyte + 1, 'b')),
                  .succeeds = false},
        LimitCase{.name = "CloseDelimitedOverOneMebibyte",
                  .answer = "HTTP/1.0 200 OK\r\n\r\n" + std::string(mebibyte + 1, 'b'),
                  .succeeds = false},
        LimitCase{.name = "HeaderLineAtTheLimit",
                  .answer = "HTTP/1.0 200 OK\r\n" + headerOf(lineLimit) + "\r\nbody",
                  .succeeds = true},
        LimitCase{.name = "HeaderLineOverTheLimit",
                  .answer = "HTTP/1.0 200 OK\r\n" + headerOf(lineLimit + 1) + "\r\nbody",
                  .succeeds = false},
        LimitCase{.name = "StatusLineOverTheLimit",
                  .answer = "HTTP/1.0 200 " + std::string(lineLimit, 'K') + "\r\n\r\nbody",
                  .succeeds = false}),
    [](const auto &info) { return std::string(info.param.name); });

// Each chunk is well below the limit, so it is their sum that has to be checked: 16 chunks of
// 65536 bytes are exactly one mebibyte, and the seventeenth goes over.
TEST(HttpLimits, ChunkedBodyOverOneMebibyteFails)
{
    for (auto [chunks, succeeds] : {std::pair{16u, true}, std::pair{17u, false}}) {
        HttpTestServer server(Answer::whole(chunked(mebibyte / 16, chunks)));
        THTTPSend http;
        EXPECT_EQ(http.get(server.url("/")), succeeds) << chunks << " chunks of 64 KiB";
    }
}

// Twenty hexadecimal digits do not fit into 64 bits, which hold sixteen, so the size cannot simply
// be computed first and compared with the limit afterwards.
TEST(HttpLimits, DeclaredChunkOverOneMebibyteFails)
{
    HttpTestServer server(keptOpen(Answer::whole(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\nabc")));
    THTTPSend http;
    http.timeouts.waitMs = 5000;
    EXPECT_FALSE(http.get(server.url("/")));
}

} // namespace
