// SPDX-License-Identifier: MIT
#pragma once
// Widths of log lines in the log's font, exactly as QFontMetrics::horizontalAdvance gives them.
// The log draws unshaped (QFont::PreferNoShaping), so a line made only of characters that the
// font's own face draws alone, left to right and with an advance of their own, is as wide as
// the sum of those advances: they come from a table filled as characters are first met. A line
// holding any other character, or any line at all in a font that is shaped, is measured by
// QFontMetrics itself.

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace vastrel {

class LineWidthMeter {
public:
    explicit LineWidthMeter(const QFont &font);

    // QFontMetrics(font).horizontalAdvance(line); 0 for an empty line.
    int width(const QString &line);
    // The same for a line in UTF-8: a line of ASCII alone is summed from its bytes, any other
    // is measured as its QString.
    int width(std::string_view utf8);

    // Whether c's advance is summed from the table; a line holding any other character is
    // measured whole.
    bool isSummed(QChar c);

private:
    // Advances in QFixed units (1/64 px), as the text engine adds them up.
    static constexpr std::int32_t Unknown = -1;
    static constexpr std::int32_t NotSummed = -2;
    using Page = std::array<std::int32_t, 256>;

    std::int32_t advance(char16_t c);
    std::int32_t measureAlone(char16_t c) const;

    QFontMetrics metrics_;
    QFontMetricsF exactMetrics_;
    QRawFont face_; // the font's own face, without fallback fonts
    bool unshaped_;
    std::array<std::unique_ptr<Page>, 256> pages_;
    // The ASCII characters' advances again, for lines in UTF-8, without the pages' indirection;
    // every byte beyond ASCII NotSummed, so one look tells a byte's case.
    std::array<std::int32_t, 256> ascii_;
};

} // namespace vastrel
