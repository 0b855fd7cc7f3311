// SPDX-License-Identifier: MIT
// DownloadText's line-end conversion and the URL parts that shape the request.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "update/download_text.h"
#include "update/http_url.h"

namespace {

// The length comes from the array without its terminator, so the NUL in the middle of the last row
// of the table below survives and that body has five bytes.
template <std::size_t N> std::string bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

// CR LF counts as one line end, while a lone CR or a lone LF counts as one each. A last line
// without an end gets one, an ended line gets no second one, and an empty body stays empty. In
// "1\r2\r\n3\n4" the three kinds of line end become CR LF and a fourth is appended after the 4.
TEST(UniformLineEnds, EveryLineEndsInCrLf)
{
    const struct {
        std::string body;
        std::string text;
    } cases[] = {
        {.body = "", .text = ""},
        {.body = "123", .text = "123\r\n"},
        {.body = "123\n", .text = "123\r\n"},
        {.body = "123\r", .text = "123\r\n"},
        {.body = "123\r\n", .text = "123\r\n"},
        {.body = "1\n2", .text = "1\r\n2\r\n"},
        {.body = "1\r2\r\n3\n4", .text = "1\r\n2\r\n3\r\n4\r\n"},
        {.body = "\n\r", .text = "\r\n\r\n"}, // LF CR is two line ends
        {.body = "a\n\rb", .text = "a\r\n\r\nb\r\n"},
        {.body = "\r\n", .text = "\r\n"},
        {.body = "\r\r", .text = "\r\n\r\n"},
        {.body = "a\n\n", .text = "a\r\n\r\n"},
        {.body = "\r\n\r\n\r\n", .text = "\r\n\r\n\r\n"},
        {.body = bytes("\xEF\xBB\xBF\0\xFF"),
         .text = bytes("\xEF\xBB\xBF\0\xFF\r\n")}, // bytes as they are
    };
    for (const auto &c : cases) {
        // Printed through GoogleTest so that CR, LF and other control bytes appear as escapes in
        // the trace.
        SCOPED_TRACE(testing::PrintToString(c.body));
        EXPECT_EQ(vastrel::uniformLineEnds(c.body), c.text);
    }
}

// The same text is written out again in the request test below and in http_download_test.cpp, so a
// new agent text has to be changed in all three places.
TEST(UserAgent, NamesTheBuild)
{
    EXPECT_EQ(vastrel::userAgentText(),
              "Mozilla/5.0 (compatible; Windows; Vastrel 2.0 (20120905))");
}

// The header is made from the parsed port, not from the text of the URL: 08080 becomes 8080, and
// an empty port after the colon means 80 and is left out. Letter case in host and path is kept,
// though the scheme is accepted in capitals.
TEST(HttpUrl, HostLineCarriesThePortOnlyWhenNot80)
{
    const struct {
        std::string url;
        // The host is without the brackets of an IPv6 address, while hostHeader keeps them:
        // [::1]:8080 gives ::1 here and [::1]:8080 there.
        std::string host;
        std::uint16_t port;
        std::string hostHeader;
        std::string target;
    } cases[] = {
        {.url = "http://vastrel.example/vastrelgui.txt",
         .host = "vastrel.example",
         .port = 80,
         .hostHeader = "vastrel.example",
         .target = "/vastrelgui.txt"},
        {.url = "http://vastrel.example:80/vastrelgui.txt",
         .host = "vastrel.example",
         .port = 80,
         .hostHeader = "vastrel.example",
         .target = "/vastrelgui.txt"},
        {.url = "http://vastrel.example:8080/vastrelgui.txt",
         .host = "vastrel.example",
         .port = 8080,
         .hostHeader = "vastrel.example:8080",
         .target = "/vastrelgui.txt"},
        {.url = "http://vastrel.example:08080",
         .host = "vastrel.example",
         .port = 8080,
         .hostHeader = "vastrel.example:8080",
         .target = "/"},
        {.url = "http://vastrel.example:",
         .host = "vastrel.example",
         .port = 80,
         .hostHeader = "vastrel.example",
         .target = "/"},
        {.url = "HTTP://Vastrel.Example/A?B",
         .host = "Vastrel.Example",
         .port = 80,
         .hostHeader = "Vastrel.Example",
         .target = "/A?B"},
        {.url = "http://[::1]/x", .host = "::1", .port = 80, .hostHeader = "[::1]", .target = "/x"},
        {.url = "http://[::1]:8080/x",
         .host = "::1",
         .port = 8080,
         .hostHeader = "[::1]:8080",
         .target = "/x"},
        {.url = "http://[2001:db8::7]:80",
         .host = "2001:db8::7",
         .port = 80,
         .hostHeader = "[2001:db8::7]",
         .target = "/"},
        {.url = "http://h?q", .host = "h", .port = 80, .hostHeader = "h", .target = "/?q"},
        {.url = "http://h/a/b/?c=d&e=/f",
         .host = "h",
         .port = 80,
         .hostHeader = "h",
         .target = "/a/b/?c=d&e=/f"},
        {.url = "http://h/a#frag", .host = "h", .port = 80, .hostHeader = "h", .target = "/a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        auto parsed = vastrel::parseHttpUrl(c.url);
        // Reading an empty optional is undefined, so a URL that is refused ends the whole test
        // here, not just its row.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->host, c.host);
        EXPECT_EQ(parsed->port, c.port);
        EXPECT_EQ(parsed->hostHeader, c.hostHeader);
        EXPECT_EQ(parsed->target, c.target);
    }
}

// The ports 0 and 65536 lie just outside the accepted range of 1 to 65535. Spaces, tabs, line ends
// and the control character 7F are refused rather than escaped, since in a request they could
// split the line or start a new header. User names, other schemes and broken brackets are refused
// as well.
TEST(HttpUrl, RefusesWhatCannotOrMustNotBeSent)
{
    for (std::string url : {"",
                            "http://",
                            "http:///x",
                            "https://h/",
                            "ftp://h/",
                            "h/x",
                            "//h/x",
                            "http://h:0/",
                            "http://h:65536/",
                            "http://h:8o/",
                            "http://h:-1/",
                            "http://[::1/",
                            "http://[]/",
                            "http://[::1]x/",
                            "http://u:p@h/",
                            "http://h/a b",
                            "http://h/a\tb",
                            "http://h/\r\nX: y",
                            "http://h/\x7F",
                            "http://h:1:2/"}) {
        SCOPED_TRACE(testing::PrintToString(url));
        EXPECT_FALSE(vastrel::parseHttpUrl(url).has_value());
    }
}

// The third argument appears as the value of the Keep-Alive line. The comparison covers the whole
// text, so an added, missing or reordered header fails, and the port 8080 and the query must both
// show up in their places.
TEST(HttpUrl, RequestIsExactlyTheFiveLinesAndTheEmptyLine)
{
    auto parsed = vastrel::parseHttpUrl("http://vastrel.example:8080/vastrelgui.txt?x=1");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(vastrel::buildGetRequest(*parsed, vastrel::userAgentText(), 300),
              "GET /vastrelgui.txt?x=1 HTTP/1.0\r\n"
              "Host: vastrel.example:8080\r\n"
              "Keep-Alive: 300\r\n"
              "Connection: keep-alive\r\n"
              "User-Agent: Mozilla/5.0 (compatible; Windows; Vastrel 2.0 (20120905))\r\n"
              "\r\n");
}

} // namespace
