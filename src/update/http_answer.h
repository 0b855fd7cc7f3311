// SPDX-License-Identifier: MIT
#pragma once
// Reading an HTTP/1.0 answer from any source of bytes: a socket in the client, a byte buffer in
// the fuzz target and in tests that need no server.

#include <cstddef>
#include <string>

namespace vastrel {

class ByteSource {
public:
    enum class Status { Data, Closed, Failed };
    struct Result {
        Status status = Status::Failed;
        std::size_t size = 0; // bytes stored, only with Data (at least one)
    };
    virtual ~ByteSource() = default;
    // Waits for at least one byte. Failed covers a broken connection and every timeout.
    virtual Result receive(char *buffer, std::size_t capacity) = 0;
};

struct AnswerLimits {
    // A server must not be able to exhaust memory; the version text needs a few bytes.
    std::size_t maxBody = 1024 * 1024;
    std::size_t maxLine = 64 * 1024; // status, header and chunk size lines
};

struct HttpAnswer {
    int resultCode = 0; // 0 when the answer had no status line
    std::string body;
};

// False when the answer is incomplete, broken, timed out or over a limit. The status code
// decides nothing beyond 100 (skipped) and 204/304 (no body).
bool readHttpAnswer(ByteSource &source, HttpAnswer &answer, const AnswerLimits &limits = {});

} // namespace vastrel
