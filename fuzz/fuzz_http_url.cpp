// SPDX-License-Identifier: MIT
// Whatever the URL, the request holds exactly its five lines and the empty line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "update/http_url.h"

// Takes the whole input as a URL, passes over what the parser rejects, and aborts if the request
// built from an accepted one is misframed or its host or port is empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view url(reinterpret_cast<const char *>(data), size);
    auto parsed = vastrel::parseHttpUrl(url);
    if (!parsed)
        return 0;
    std::string request = vastrel::buildGetRequest(*parsed, "agent", 300);
    std::size_t lines = 0;
    for (std::size_t i = 0; i < request.size(); ++i) {
        if (request[i] == '\r' || request[i] == '\n') {
            // At the last character only one is left to compare, so a lone CR there aborts too.
            if (request.compare(i, 2, "\r\n") != 0)
                std::abort();
            ++lines;
            ++i;
        }
    }
    if (lines != 6 || !request.ends_with("\r\n\r\n") || !request.starts_with("GET /")
        || parsed->host.empty() || parsed->port == 0)
        std::abort();
    return 0;
}
