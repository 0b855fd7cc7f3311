// SPDX-License-Identifier: MIT
#include "update/download_text.h"

#include "product.h"

namespace vastrel {

// Fetches a text over HTTP and gives it back with a CR LF after every line; a failed get and an
// empty document both come back as an empty string.
std::string userAgentText()
{
    return "Mozilla/5.0 (compatible; Windows; " + std::string(MainCaption) + " ("
           + std::to_string(BuildNumber) + "))";
}

std::string uniformLineEnds(std::string_view body)
{
    std::string text;
    // The extra eighth has room for one added byte in eight, the 2 for a closing CR LF.
    text.reserve(body.size() + body.size() / 8 + 2);
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < body.size()) {
        char c = body[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        text.append(body, start, i - start);
        text += "\r\n";
        // CR LF is one line end; LF CR is two.
        i += (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    // Only a tail without a line end gets here: "a\n\rb" has become "a", two ends, and now "b"
    // with its own.
    if (start < body.size()) {
        text.append(body, start, std::string_view::npos);
        text += "\r\n";
    }
    return text;
}

std::string DownloadText(const std::string &url, const DownloadLimits &limits, std::stop_token stop)
{
    std::string result;
    THTTPSend http;
    http.UserAgent = userAgentText();
    http.timeouts = limits;
    http.stopToken = std::move(stop);
    if (http.get(url))
        result = uniformLineEnds(http.Document);
    return result;
}

} // namespace vastrel
