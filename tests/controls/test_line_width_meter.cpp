// SPDX-License-Identifier: MIT
// The log's line meter must give exactly what QFontMetrics gives for the log's font, line for
// line: from its table of advances where the line allows it, from the font where it does not.

#include <QFontMetrics>
#include <QRawFont>
#include <QTest>
#include <random>
#include <string_view>
#include <vector>

#include "controls/line_width_meter.h"
#include "controls/t_list_box.h"

using namespace vastrel;

namespace {

// The log's own font: unshaped.
QFont logFont() { return TListBox().font(); }

QString text(std::initializer_list<char32_t> codes)
{
    QString s;
    for (const char32_t code : codes)
        s += QString::fromUcs4(&code, 1);
    return s;
}

// One character of each kind the meter must send to the font, surrogate pairs and lone halves
// included.
const std::vector<QString> &fallbackSamples()
{
    static const std::vector<QString> samples{
        text({0x00AD}),         // soft hyphen
        text({0x0301}),         // combining acute accent
        text({0x20DD}),         // combining enclosing circle
        text({0x0903}),         // spacing combining mark
        text({0x0009}),         // tab
        text({0x000A}),         // line feed
        text({0x009C}),         // the control QFontMetrics cuts a text at
        text({0x200D}),         // zero width joiner
        text({0x200E}),         // left-to-right mark
        text({0x202E}),         // right-to-left override
        text({0x05D0}),         // Hebrew
        text({0x0627}),         // Arabic
        text({0x0660}),         // Arabic-Indic digit
        text({0x0915}),         // Devanagari
        text({0x4E2D}),         // Han
        text({0xFFFC}),         // object replacement
        text({0x2028}),         // line separator
        text({0x2029}),         // paragraph separator
        text({0xE000}),         // private use
        text({0x0378}),         // unassigned
        text({0x1F600}),        // a surrogate pair
        QString(QChar(0xD83D)), // a lone high surrogate
        QString(QChar(0xDE00)), // a lone low surrogate
    };
    return samples;
}

// Ranges that file names draw on: mostly characters the meter sums, with the format
// characters, marks and unassigned points among them that it must not. The first ones are
// European letters, the rest punctuation and symbols.
const std::vector<std::pair<char16_t, char16_t>> &mixedRanges()
{
    static const std::vector<std::pair<char16_t, char16_t>> ranges{
        {0x0020, 0x007E}, {0x00A0, 0x00FF}, {0x0100, 0x024F}, {0x0370, 0x03FF}, {0x0400, 0x04FF},
        {0x2000, 0x206F}, {0x20A0, 0x20CF}, {0x2100, 0x218F}, {0x2190, 0x22FF}, {0x2500, 0x25FF},
    };
    return ranges;
}
constexpr std::size_t EuropeanRanges = 5;

// A printable left-to-right character of the common script that the face lacks: drawn from a
// fallback font, so the meter must not sum it. Empty when the face has every one.
QString missingFromTheFace(const QFont &font)
{
    const QRawFont face = QRawFont::fromFont(font);
    for (char16_t code = 0x2000; code < 0xD800; ++code) {
        const QChar c(code);
        if (c.isPrint() && c.script() == QChar::Script_Common && c.direction() == QChar::DirON
            && c.category() == QChar::Symbol_Other && !face.supportsCharacter(c))
            return QString(c);
    }
    return {};
}

} // namespace

class LineWidthMeterTest : public QObject {
    Q_OBJECT

private slots:
    void eachKindOfCharacter_data();
    void eachKindOfCharacter();
    void randomLinesMatchTheFontMetrics_data();
    void randomLinesMatchTheFontMetrics();
};

void LineWidthMeterTest::eachKindOfCharacter_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("summed");
    const std::vector<std::pair<char32_t, bool>> rows{
        {U'a', true},   {U'W', true},   {U'7', true},   {U' ', true},   {U'>', true},
        {U'\\', true},  {U'.', true},   {0x00E9, true}, {0x00A0, true}, {0x00DF, true},
        {0x0142, true}, {0x03BB, true}, {0x0436, true}, {0x20AC, true}, {0x2192, true},
    };
    for (const auto &[code, summed] : rows)
        QTest::addRow("U+%04X", unsigned(code)) << text({code}) << summed;
    for (const QString &sample : fallbackSamples()) {
        const char32_t code =
            sample.size() == 2 ? QChar::surrogateToUcs4(sample[0], sample[1]) : sample[0].unicode();
        QTest::addRow("U+%04X", unsigned(code)) << sample << false;
    }
    const QString missing = missingFromTheFace(logFont());
    if (!missing.isEmpty())
        QTest::addRow("U+%04X, not in the face", unsigned(missing.at(0).unicode()))
            << missing << false;
}

void LineWidthMeterTest::eachKindOfCharacter()
{
    QFETCH(QString, character);
    QFETCH(bool, summed);
    const QFont font = logFont();
    LineWidthMeter meter(font);
    const QFontMetrics metrics(font);
    for (const QChar c : character)
        QCOMPARE(meter.isSummed(c), summed);
    for (const QString &line :
         {character, QStringLiteral("ab") + character + QStringLiteral("cd"), character.repeated(5),
          QStringLiteral("/x/") + character + QStringLiteral(".txt >> /x/") + character
              + QStringLiteral(".TXT")}) {
        QCOMPARE(meter.width(line), metrics.horizontalAdvance(line));
        const QByteArray utf8 = line.toUtf8();
        if (QString::fromUtf8(utf8) == line)
            QCOMPARE(meter.width(std::string_view(utf8.constData(), std::size_t(utf8.size()))),
                     metrics.horizontalAdvance(line));
    }
}

void LineWidthMeterTest::randomLinesMatchTheFontMetrics_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<bool>("shaped");
    const QFont log = logFont();
    QFont fractional = log;
    fractional.setPointSizeF(9.5);
    QFont bold = log;
    bold.setPixelSize(13);
    bold.setBold(true);
    QFont italic = log;
    italic.setPointSizeF(7.25);
    italic.setItalic(true);
    QFont shaped = log;
    shaped.setStyleStrategy(QFont::PreferDefault);
    QTest::newRow("the log's font") << log << false;
    QTest::newRow("9.5 pt") << fractional << false;
    QTest::newRow("13 px bold") << bold << false;
    QTest::newRow("7.25 pt italic") << italic << false;
    // A font that kerns: nothing can be summed, every line goes to the font.
    QTest::newRow("shaped") << shaped << true;
}

// Every line of a large random mix compared: lines of summed characters alone, lines holding
// one or more characters of each fallback kind, empty lines and long ones.
void LineWidthMeterTest::randomLinesMatchTheFontMetrics()
{
    QFETCH(QFont, font);
    QFETCH(bool, shaped);
    constexpr int Lines = 40000;
    constexpr unsigned Seed = 20120905;
    std::mt19937 random(Seed);
    const auto below = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const auto &ranges = mixedRanges();
    const auto &fallbacks = fallbackSamples();
    const QString missing = missingFromTheFace(font);

    LineWidthMeter meter(font);
    const QFontMetrics metrics(font);
    int summedLines = 0;
    int mismatches = 0;
    QString firstMismatch;
    for (int i = 0; i < Lines; ++i) {
        // Kinds: empty, long, path-like ASCII, European letters, every range.
        const std::size_t kind = below(20);
        const std::size_t length = kind == 0 ? 0 : kind == 1 ? 500 + below(3000) : 1 + below(120);
        const std::size_t rangeCount = kind <= 9 ? 1 : kind <= 14 ? EuropeanRanges : ranges.size();
        QString line;
        for (std::size_t j = 0; j < length; ++j) {
            const auto &[first, last] = ranges[below(rangeCount)];
            line += QChar(char16_t(first + below(std::size_t(last - first) + 1)));
        }
        // A third of the lines hold characters the meter must not sum, anywhere in the line.
        if (i % 3 == 0) {
            for (std::size_t n = 1 + below(3); n > 0; --n) {
                const QString extra = !missing.isEmpty() && below(10) == 0
                                          ? missing
                                          : fallbacks[below(fallbacks.size())];
                line.insert(qsizetype(below(std::size_t(line.size()) + 1)), extra);
            }
        }
        const int expected = metrics.horizontalAdvance(line);
        int actual = meter.width(line);
        // The same line in UTF-8, as the run hands it to the log, wherever it converts whole.
        const QByteArray utf8 = line.toUtf8();
        if (actual == expected && QString::fromUtf8(utf8) == line)
            actual = meter.width(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        if (actual != expected && mismatches++ == 0)
            firstMismatch = QStringLiteral("line %1 (%2 characters): %3 instead of %4: %5")
                                .arg(i)
                                .arg(line.size())
                                .arg(actual)
                                .arg(expected)
                                .arg(line.left(200).toHtmlEscaped());
        bool allSummed = !line.isEmpty();
        for (const QChar c : line)
            allSummed = allSummed && meter.isSummed(c);
        summedLines += allSummed ? 1 : 0;
    }
    QVERIFY2(mismatches == 0,
             qPrintable(QStringLiteral("%1 of %2 lines differ (seed %3); the first: %4")
                            .arg(mismatches)
                            .arg(Lines)
                            .arg(Seed)
                            .arg(firstMismatch)));
    // The table must really serve: lines made of summed characters alone are common.
    if (shaped)
        QCOMPARE(summedLines, 0);
    else
        QVERIFY2(summedLines > Lines / 3, qPrintable(QString::number(summedLines)));
}

QTEST_MAIN(LineWidthMeterTest)
#include "test_line_width_meter.moc"
