// SPDX-License-Identifier: MIT
#pragma once
// The parts of an http:// URL the client needs, and the one request it sends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vastrel {

struct HttpUrl {
    std::string host; // as handed to name resolution (IPv6 without brackets)
    std::uint16_t port = 80;
    std::string hostHeader; // value of the Host line: brackets for IPv6, ":port" unless 80
    std::string target;     // from the first "/" after the host, query included; "/" when absent
};

// http://host[:port][/path[?query]]; nullopt for anything the client cannot or must not send
// (another scheme, no host, a bad port, user info, blanks or control characters).
std::optional<HttpUrl> parseHttpUrl(std::string_view url);

// The whole request, each line ending in CR LF, the empty line included.
std::string buildGetRequest(const HttpUrl &url, std::string_view userAgent, int keepAliveTimeout);

} // namespace vastrel
