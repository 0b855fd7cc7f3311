// SPDX-License-Identifier: MIT
#include "update/http_answer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "common/ascii_text.h"

namespace vastrel {

namespace {

// Turns the bytes of a source into one HTTP answer, a status code and a body, within limits on
// line and body size. readHttpAnswer reads the status line and headers through an AnswerStream,
// passes over answers with code 100, then picks what ends the body: chunk sizes, a given length or
// the server's close. Lines and body come out of one buffer, so bytes received along with the
// headers are not lost to the body. The second byte of a line end may still be pending between two
// reads, so it is settled before more data is taken.
bool containsCaseless(std::string_view text, std::string_view word)
{
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
        if (startsWithIgnoringAsciiCase(text.substr(i), word))
            return true;
    return false;
}

std::string_view trimBlanks(std::string_view text) { return trimmed(text, " \t"); }

// The three digits after the version; 0 when there are none.
int statusCode(std::string_view statusLine)
{
    std::size_t blank = statusLine.find(' ');
    if (blank == std::string_view::npos)
        return 0;
    // In "HTTP/1.0  200 OK" the trim drops the second blank and "200" is read. A result of 0 still
    // lets the body be read, since only 100, 204 and 304 are treated apart.
    std::string_view rest = trimBlanks(statusLine.substr(blank + 1));
    auto code = rest.size() >= 3 ? readDigits(rest.substr(0, 3), 10, 999) : std::nullopt;
    return code ? static_cast<int>(*code) : 0;
}

// Decimal digits only; anything above the cap is reported as the cap plus one, which fails later.
std::optional<std::size_t> contentLength(std::string_view value, std::size_t cap)
{
    // With a cap of 1000, "5000" becomes 1001, which readExact refuses before it receives
    // anything.
    return readDigits(trimBlanks(value), 10, cap);
}

// The two failures differ in effect: readChunked fails the answer on TooLarge, but on Unreadable
// ends the body and keeps the chunks it has.
enum class SizeLine { Size, Unreadable, TooLarge };

// Hexadecimal, text after a blank or ";" ignored.
SizeLine chunkSize(std::string_view line, std::size_t cap, std::size_t &size)
{
    line = trimBlanks(line);
    // "1a;name=x" is cut to "1a", which is 26 bytes.
    std::size_t end = line.find_first_of(" \t;");
    if (end != std::string_view::npos)
        line = line.substr(0, end);
    // Digits that already pass the cap make the size too large, whatever follows them.
    const std::size_t digits =
        std::min(line.find_first_not_of("0123456789abcdefABCDEF"), line.size());
    const auto read = readDigits(line.substr(0, digits), 16, cap);
    if (read && *read > cap)
        return SizeLine::TooLarge;
    if (!read || digits != line.size())
        return SizeLine::Unreadable;
    size = *read;
    return SizeLine::Size;
}

class AnswerStream {
public:
    // Text cut off by the close gives EndedByClose; a close with no text before it gives Closed.
    enum class Line { Ended, EndedByClose, Closed, Failed };

    AnswerStream(ByteSource &source, const AnswerLimits &limits) : source_(source), limits_(limits)
    {
    }

    // A line ends at CR LF, LF CR, LF or CR. The second byte of a pair is skipped lazily, on
    // the next read, so nothing waits for a byte that may never come.
    Line readLine(std::string &line)
    {
        line.clear();
        if (auto got = skipPendingByte(); got != ByteSource::Status::Data)
            return got == ByteSource::Status::Closed ? Line::Closed : Line::Failed;
        for (;;) {
            auto got = fill();
            if (got == ByteSource::Status::Closed)
                return line.empty() ? Line::Closed : Line::EndedByClose;
            if (got == ByteSource::Status::Failed)
                return Line::Failed;
            std::size_t start = pos_;
            while (pos_ < size_ && buffer_[pos_] != '\r' && buffer_[pos_] != '\n')
                ++pos_;
            line.append(buffer_.data() + start, pos_ - start);
            // Checked after each buffered piece, so a line that never ends is stopped at most one
            // buffer past the limit.
            if (line.size() > limits_.maxLine)
                return Line::Failed;
            if (pos_ < size_) {
                // A second LF after an LF is not the pending byte, so "\n\n" still gives the empty
                // line that closes the headers.
                pending_ = buffer_[pos_] == '\r' ? '\n' : '\r';
                ++pos_;
                return Line::Ended;
            }
        }
    }

    // Appends exactly count bytes; false when the connection ends or fails first.
    bool readExact(std::string &out, std::size_t count)
    {
        if (count == 0)
            return true; // nothing to wait for, even on a connection kept open
        // The limit holds for the whole body so far, so many small chunks cannot pass it together.
        if (out.size() + count > limits_.maxBody)
            return false;
        if (skipPendingByte() != ByteSource::Status::Data)
            return false;
        while (count > 0) {
            if (fill() != ByteSource::Status::Data)
                return false;
            std::size_t take = std::min(count, size_ - pos_);
            out.append(buffer_.data() + pos_, take);
            pos_ += take;
            count -= take;
        }
        return true;
    }

    // Appends everything up to the server's close.
    bool readToClose(std::string &out)
    {
        // The status is carried round the loop: whether it comes from here or from fill, a close
        // or failure is judged at the top of the next turn.
        auto got = skipPendingByte();
        for (;;) {
            if (got == ByteSource::Status::Closed)
                return true;
            if (got == ByteSource::Status::Failed)
                return false;
            got = fill();
            if (got != ByteSource::Status::Data)
                continue;
            if (out.size() + (size_ - pos_) > limits_.maxBody)
                return false;
            out.append(buffer_.data() + pos_, size_ - pos_);
            pos_ = size_;
        }
    }

private:
    // Receives only once the buffer is used up, so a close is not seen before the bytes that came
    // ahead of it. After Data, pos_ < size_ holds, and the callers read buffer_[pos_] relying on
    // that.
    ByteSource::Status fill()
    {
        if (pos_ < size_)
            return ByteSource::Status::Data;
        auto result = source_.receive(buffer_.data(), buffer_.size());
        if (result.status == ByteSource::Status::Data) {
            // A size of 0 would break that promise, and a larger one would let reads run past the
            // buffer.
            if (result.size == 0 || result.size > buffer_.size())
                return ByteSource::Status::Failed;
            pos_ = 0;
            size_ = result.size;
        }
        return result.status;
    }

    // Takes at most one byte; any other byte stays in the buffer as the start of what follows.
    ByteSource::Status skipPendingByte()
    {
        if (pending_ == 0)
            return ByteSource::Status::Data;
        auto got = fill();
        if (got != ByteSource::Status::Data)
            return got;
        if (buffer_[pos_] == pending_)
            ++pos_;
        pending_ = 0;
        return ByteSource::Status::Data;
    }

    ByteSource &source_;
    const AnswerLimits &limits_;
    std::array<char, 16 * 1024> buffer_{};
    std::size_t pos_ = 0;
    std::size_t size_ = 0;
    char pending_ = 0; // the byte that would complete the last line end as a pair
};

// Appends each chunk's data until a size of 0: "5", "hello", "0" on three lines gives "hello".
bool readChunked(AnswerStream &stream, std::string &body, const AnswerLimits &limits)
{
    std::string line;
    for (;;) {
        auto got = stream.readLine(line);
        if (got == AnswerStream::Line::Closed || got == AnswerStream::Line::Failed)
            return false;
        std::size_t size = 0;
        switch (chunkSize(line, limits.maxBody, size)) {
        case SizeLine::TooLarge:
            return false;
        case SizeLine::Unreadable:
            return true;
        case SizeLine::Size:
            break;
        }
        if (size == 0)
            return true; // trailers are not read
        // A nonzero size cut off by the close has no data behind it, while a final 0 needs no line
        // end.
        if (got == AnswerStream::Line::EndedByClose || !stream.readExact(body, size))
            return false;
        // The line end after the chunk's data.
        got = stream.readLine(line);
        if (got == AnswerStream::Line::Closed || got == AnswerStream::Line::Failed)
            return false;
    }
}

} // namespace

// On false, the answer may already hold a status code and part of a body.
bool readHttpAnswer(ByteSource &source, HttpAnswer &answer, const AnswerLimits &limits)
{
    answer = HttpAnswer{};
    AnswerStream stream(source, limits);
    std::string line;
    for (;;) {
        auto got = stream.readLine(line);
        if (got == AnswerStream::Line::Closed || got == AnswerStream::Line::Failed)
            return false;
        // Blank lines ahead of a status line are passed over, also after an answer with code 100.
        if (got == AnswerStream::Line::Ended && line.empty())
            continue;

        if (!startsWithIgnoringAsciiCase(line, "HTTP/")) {
            // No status line and no headers: this line begins the body, the rest runs to the close.
            answer.body = std::move(line);
            // readLine dropped the line end, so one is put back; readToClose skips the second byte
            // of a pair, which would otherwise add another end.
            answer.body += "\r\n";
            if (answer.body.size() > limits.maxBody)
                return false;
            return got == AnswerStream::Line::EndedByClose || stream.readToClose(answer.body);
        }
        if (got == AnswerStream::Line::EndedByClose)
            return false;

        answer.resultCode = statusCode(line);
        bool chunked = false;
        std::optional<std::size_t> length;
        for (;;) {
            got = stream.readLine(line);
            // The headers must close with an empty line; a connection that ends before it fails
            // the answer.
            if (got != AnswerStream::Line::Ended)
                return false;
            if (line.empty())
                break;
            std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string_view name = trimBlanks(std::string_view(line).substr(0, colon));
            std::string_view value = std::string_view(line).substr(colon + 1);
            // The length test makes the prefix match one of the whole name.
            if (name.size() == 17 && startsWithIgnoringAsciiCase(name, "Transfer-Encoding")) {
                if (containsCaseless(value, "chunked"))
                    chunked = true;
            } else if (name.size() == 14 && startsWithIgnoringAsciiCase(name, "Content-Length")) {
                // A value that does not parse leaves an earlier length standing; of several that
                // do, the last counts.
                if (auto parsed = contentLength(value, limits.maxBody))
                    length = parsed;
            }
        }

        if (answer.resultCode == 100)
            continue;
        if (answer.resultCode == 204 || answer.resultCode == 304)
            return true;
        // Chunks come before the length: when both are announced, the length is ignored.
        if (chunked)
            return readChunked(stream, answer.body, limits);
        if (length)
            return stream.readExact(answer.body, *length);
        return stream.readToClose(answer.body);
    }
}

} // namespace vastrel
