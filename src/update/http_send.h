// SPDX-License-Identifier: MIT
#pragma once
// Our HTTP/1.0 client, in the shape the update check expects: set UserAgent, issue one GET,
// read the body from Document. Plain HTTP only, no proxy, each GET on its own connection.

#include <stop_token>
#include <string>

#include "update/http_answer.h"

namespace vastrel {

// How long a GET may wait: the one home of these limits, for THTTPSend and DownloadText alike.
struct DownloadLimits {
    int waitMs = 90000;  // each wait for data from the server
    int totalMs = 90000; // the whole exchange, connect included, against a server that trickles
};

class THTTPSend {
public:
    std::string UserAgent;
    std::string Document; // the body of the last answer, from its first byte
    int KeepAliveTimeout =
        300; // announced to the server; the connection is still closed after one answer
    DownloadLimits timeouts;
    int resultCode = 0; // of the last answer; 0 without a status line
    AnswerLimits limits;
    std::stop_token stopToken; // a stop request abandons the exchange within a tenth of a second

    // True when connecting, sending and the whole answer completed; the status code plays no part.
    bool get(const std::string &url);
};

} // namespace vastrel
