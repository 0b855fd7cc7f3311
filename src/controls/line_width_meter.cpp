// SPDX-License-Identifier: MIT
#include "controls/line_width_meter.h"

#include <algorithm>

#include "app/qt_text.h"

namespace vastrel {

namespace {

// Characters whose advance in a line is their advance alone: printable (no controls, format
// characters such as the soft hyphen, surrogates or private use), not a mark that joins the
// character before it, not a line or paragraph separator or the object placeholder, which the
// text engine lays out on their own terms, and nothing that is right to left or can sit in a
// right-to-left run, where neutral characters are mirrored. Scripts are those of European
// file names, which the text engine draws unshaped; every other script goes to the font.
bool canBeSummed(QChar c)
{
    if (c.isSurrogate() || !c.isPrint() || c == QChar::ObjectReplacementCharacter)
        return false;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirWS:
    case QChar::DirON:
        break;
    default:
        return false;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
        return true;
    default:
        return false;
    }
}

// Rounded as QFontMetrics rounds the text engine's sum: half a pixel up.
int pixels(std::int64_t sum) { return static_cast<int>((sum + 32) >> 6); }

} // namespace

LineWidthMeter::LineWidthMeter(const QFont &font)
    : metrics_(font), exactMetrics_(font), face_(QRawFont::fromFont(font)),
      unshaped_(font.styleStrategy() & QFont::PreferNoShaping)
{
    std::fill(ascii_.begin(), ascii_.begin() + 0x80, Unknown);
    std::fill(ascii_.begin() + 0x80, ascii_.end(), NotSummed);
}

int LineWidthMeter::width(const QString &line)
{
    std::int64_t sum = 0;
    for (const QChar c : line) {
        const std::int32_t a = advance(c.unicode());
        if (a < 0)
            return metrics_.horizontalAdvance(line);
        sum += a;
    }
    return pixels(sum);
}

int LineWidthMeter::width(std::string_view utf8)
{
    std::int64_t sum = 0;
    for (const char byte : utf8) {
        // An ASCII byte is the character itself, as in the line's QString; a line with a byte
        // beyond ASCII, or a character not summed, is measured whole.
        const auto c = static_cast<unsigned char>(byte);
        std::int32_t a = ascii_[c];
        if (a < 0) {
            if (a == Unknown)
                a = ascii_[c] = advance(c);
            if (a < 0)
                return width(toQString(utf8));
        }
        sum += a;
    }
    return pixels(sum);
}

bool LineWidthMeter::isSummed(QChar c) { return advance(c.unicode()) >= 0; }

std::int32_t LineWidthMeter::advance(char16_t c)
{
    std::unique_ptr<Page> &page = pages_[c >> 8];
    if (!page) {
        page = std::make_unique<Page>();
        page->fill(Unknown);
    }
    std::int32_t &entry = (*page)[c & 0xFF];
    if (entry == Unknown)
        entry = measureAlone(c);
    return entry;
}

std::int32_t LineWidthMeter::measureAlone(char16_t code) const
{
    const QChar c(code);
    // Shaping kerns pairs of characters. A character the face lacks would be drawn from a
    // fallback font, in a run of its own.
    if (!unshaped_ || !canBeSummed(c) || !face_.supportsCharacter(c))
        return NotSummed;
    // Measured as a one-character line, so it passes through the same text engine steps as in
    // a longer one; the engine's advances are whole 1/64 px, which the real value holds exactly.
    return static_cast<std::int32_t>(qRound(exactMetrics_.horizontalAdvance(QString(c)) * 64));
}

} // namespace vastrel
