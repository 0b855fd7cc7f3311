// SPDX-License-Identifier: MIT
// DownloadText's line-end conversion and the URL parts that shape the request.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "update/download_text.h"
#include "update/http_url.h"

namespace {

template <std::size_t N> std::string bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

TEST(UniformLineEnds, EveryLineEndsInCrLf)
{
    const struct {
        std::string body;
        std::string text;
    } cases[] = {
        {"", ""},
        {"123", "123\r\n"},
        {"123\n", "123\r\n"},
        {"123\r", "123\r\n"},
        {"123\r\n", "123\r\n"},
        {"1\n2", "1\r\n2\r\n"},
        {"1\r2\r\n3\n4", "1\r\n2\r\n3\r\n4\r\n"},
        {"\n\r", "\r\n\r\n"}, // LF CR is two line ends
        {"a\n\rb", "a\r\n\r\nb\r\n"},
        {"\r\n", "\r\n"},
        {"\r\r", "\r\n\r\n"},
        {"a\n\n", "a\r\n\r\n"},
        {"\r\n\r\n\r\n", "\r\n\r\n\r\n"},
        {bytes("\xEF\xBB\xBF\0\xFF"), bytes("\xEF\xBB\xBF\0\xFF\r\n")}, // bytes as they are
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.body));
        EXPECT_EQ(vastrel::uniformLineEnds(c.body), c.text);
    }
}

TEST(UserAgent, NamesTheBuild)
{
    EXPECT_EQ(vastrel::userAgentText(),
              "Mozilla/5.0 (compatible; Windows; Vastrel 2.0 (20120905))");
}

TEST(HttpUrl, HostLineCarriesThePortOnlyWhenNot80)
{
    const struct {
        std::string url;
        std::string host;
        std::uint16_t port;
        std::string hostHeader;
        std::string target;
    } cases[] = {
        {"http://vastrel.example/vastrelgui.txt", "vastrel.example", 80, "vastrel.example",
         "/vastrelgui.txt"},
        {"http://vastrel.example:80/vastrelgui.txt", "vastrel.example", 80, "vastrel.example",
         "/vastrelgui.txt"},
        {"http://vastrel.example:8080/vastrelgui.txt", "vastrel.example", 8080,
         "vastrel.example:8080", "/vastrelgui.txt"},
        {"http://vastrel.example:08080", "vastrel.example", 8080, "vastrel.example:8080", "/"},
        {"http://vastrel.example:", "vastrel.example", 80, "vastrel.example", "/"},
        {"HTTP://Vastrel.Example/A?B", "Vastrel.Example", 80, "Vastrel.Example", "/A?B"},
        {"http://[::1]/x", "::1", 80, "[::1]", "/x"},
        {"http://[::1]:8080/x", "::1", 8080, "[::1]:8080", "/x"},
        {"http://[2001:db8::7]:80", "2001:db8::7", 80, "[2001:db8::7]", "/"},
        {"http://h?q", "h", 80, "h", "/?q"},
        {"http://h/a/b/?c=d&e=/f", "h", 80, "h", "/a/b/?c=d&e=/f"},
        {"http://h/a#frag", "h", 80, "h", "/a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        auto parsed = vastrel::parseHttpUrl(c.url);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->host, c.host);
        EXPECT_EQ(parsed->port, c.port);
        EXPECT_EQ(parsed->hostHeader, c.hostHeader);
        EXPECT_EQ(parsed->target, c.target);
    }
}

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
