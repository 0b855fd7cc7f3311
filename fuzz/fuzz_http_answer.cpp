// SPDX-License-Identifier: MIT
// The answer reader fed from bytes: the first two bytes choose how the rest arrives (piece
// size, whether the source ends by closing or by failing, tight or normal limits).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "update/download_text.h"
#include "update/http_answer.h"

namespace {

class PieceSource : public vastrel::ByteSource {
public:
    PieceSource(std::string_view bytes, std::size_t piece, bool endsInFailure)
        : bytes_(bytes), piece_(piece), endsInFailure_(endsInFailure)
    {
    }

    Result receive(char *buffer, std::size_t capacity) override
    {
        if (bytes_.empty())
            return {endsInFailure_ ? Status::Failed : Status::Closed, 0};
        std::size_t take = std::min({piece_, capacity, bytes_.size()});
        bytes_.copy(buffer, take);
        bytes_.remove_prefix(take);
        return {Status::Data, take};
    }

private:
    std::string_view bytes_;
    std::size_t piece_;
    bool endsInFailure_;
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Every line end is CR LF, and only line ends were added.
void checkUniform(std::string_view body, std::string_view text)
{
    check(text.empty() || text.ends_with("\r\n"));
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            check(i + 1 < text.size() && text[i + 1] == '\n');
        else if (text[i] == '\n')
            check(i > 0 && text[i - 1] == '\r');
        else
            ++kept;
    }
    std::size_t bodyKept = 0;
    for (char c : body)
        bodyKept += (c != '\r' && c != '\n');
    check(kept == bodyKept);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::size_t piece = data[0] % 17 == 0 ? 1 << 20 : data[0] % 17;
    bool endsInFailure = (data[1] & 1) != 0;
    vastrel::AnswerLimits limits;
    if (data[1] & 2)
        limits = {64, 16};
    std::string_view bytes(reinterpret_cast<const char *>(data) + 2, size - 2);

    PieceSource source(bytes, piece, endsInFailure);
    vastrel::HttpAnswer answer;
    bool complete = vastrel::readHttpAnswer(source, answer, limits);
    if (complete) {
        check(answer.body.size() <= limits.maxBody);
        check(answer.resultCode >= 0 && answer.resultCode <= 999);
        checkUniform(answer.body, vastrel::uniformLineEnds(answer.body));
    }
    return 0;
}
