// SPDX-License-Identifier: MIT
#include "update/http_url.h"

#include <algorithm>

#include "common/ascii_text.h"

namespace vastrel {

namespace {

// Empty text means the default port; anything but 1 to 65535 in decimal is refused.
std::optional<std::uint16_t> readPort(std::string_view text)
{
    if (text.empty())
        return 80;
    const auto value = readDigits(text, 10, 65535);
    // Both bounds are checked before the cast to 16 bits, which would otherwise turn 65536 into 0
    // without a word.
    if (!value || *value == 0 || *value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

} // namespace

std::optional<HttpUrl> parseHttpUrl(std::string_view url)
{
    // A blank or control character would end the request line or start a header of its own.
    if (std::any_of(url.begin(), url.end(), [](char c) {
            // Where char is signed, bytes from 0x80 up would compare as negative and be refused as
            // control characters without this cast.
            auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7F;
        }))
        return std::nullopt;

    constexpr std::string_view scheme = "http://";
    if (!startsWithIgnoringAsciiCase(url, scheme))
        return std::nullopt;
    std::string_view rest = url.substr(scheme.size());

    std::size_t authorityEnd = rest.find_first_of("/?#");
    if (authorityEnd == std::string_view::npos)
        authorityEnd = rest.size();
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view target = rest.substr(authorityEnd);
    // The fragment belongs to the browser, never to the server.
    if (std::size_t hash = target.find('#'); hash != std::string_view::npos)
        target = target.substr(0, hash);

    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;

    HttpUrl parsed;
    std::string_view portText;
    std::string bracketed;
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        // A closing bracket at index 1 means "[]", an empty host.
        if (close == std::string_view::npos || close == 1)
            return std::nullopt;
        parsed.host = std::string(authority.substr(1, close - 1));
        // The brackets stay for the Host line only: "[::1]:8080" gives host "::1" and hostHeader
        // "[::1]:8080".
        bracketed = std::string(authority.substr(0, close + 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        // Without a colon the npos is passed on to substr, which then takes the whole authority as
        // the host.
        std::size_t colon = authority.find(':');
        parsed.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos)
            portText = authority.substr(colon + 1);
        if (parsed.host.empty() || parsed.host.find_first_of("[]") != std::string::npos)
            return std::nullopt;
        bracketed = parsed.host;
    }

    auto port = readPort(portText);
    if (!port)
        return std::nullopt;
    parsed.port = *port;
    parsed.hostHeader = bracketed;
    // The number decides, not the spelling: "h:80" and "h" both send "Host: h".
    if (parsed.port != 80)
        parsed.hostHeader += ":" + std::to_string(parsed.port);

    // With the fragment gone, the target is empty or starts with "/" or "?".
    if (target.empty())
        parsed.target = "/";
    else if (target.front() != '/')
        parsed.target = "/" + std::string(target); // a query straight after the host
    else
        parsed.target = std::string(target);
    return parsed;
}

// Inserts the agent text as it stands, so the caller has to refuse line ends in it first, as
// THTTPSend::get does; parseHttpUrl has already kept them out of the target and host.
std::string buildGetRequest(const HttpUrl &url, std::string_view userAgent, int keepAliveTimeout)
{
    std::string request;
    request.reserve(128 + url.target.size() + url.hostHeader.size() + userAgent.size());
    request += "GET ";
    request += url.target;
    request += " HTTP/1.0\r\n";
    request += "Host: ";
    request += url.hostHeader;
    request += "\r\n";
    request += "Keep-Alive: ";
    request += std::to_string(keepAliveTimeout);
    request += "\r\n";
    request += "Connection: keep-alive\r\n";
    request += "User-Agent: ";
    request += userAgent;
    // The second CR LF is the empty line that ends the headers; without it the server would go on
    // waiting for more.
    request += "\r\n\r\n";
    return request;
}

} // namespace vastrel
