// The log's line measurement on its helper thread must give exactly what QFontMetrics gives on
// the window's own thread, in order, whatever the timing of the two threads.

#include <QFontMetrics>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "controls/line_width_meter.h"

class LineWidthMeterTest : public QObject {
    Q_OBJECT

private slots:
    void widthsMatchTheFontMetrics_data();
    void widthsMatchTheFontMetrics();
    void noLinesGiveTheCurrentExtent();
    void destroyedBeforeEveryWidthIsAskedFor();
};

void LineWidthMeterTest::widthsMatchTheFontMetrics_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("pauseWhileAdding");
    QTest::newRow("one line") << 1 << false;
    QTest::newRow("many lines, handed in at once") << 5000 << false;
    QTest::newRow("many lines, the helper catching up between them") << 5000 << true;
}

// Lines of the log's shape and some that shaping treats specially: kerning pairs, ligatures,
// text outside ASCII, right-to-left text, an empty line.
void LineWidthMeterTest::widthsMatchTheFontMetrics()
{
    QFETCH(int, count);
    QFETCH(bool, pauseWhileAdding);
    const QFont font;
    const QFontMetrics metrics(font);
    const std::vector<std::string> samples{
        "/home/ann/Photos/photo_000123_holiday.jpg >> /home/ann/Photos/PHOTO_000123_HOLIDAY.JPG",
        "AVAVAV To Ty Wa fi fl ffi >> avavav to ty wa FI FL FFI",
        "/tmp/café.txt >> /tmp/CAFé.TXT",
        "/tmp/\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.txt >> /tmp/\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.TXT",
        "",
    };
    LineWidthMeter meter(font);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(samples[static_cast<std::size_t>(i) % samples.size()] + std::to_string(i));
    lines.back() = samples.back(); // the empty line last
    std::vector<int> expected;
    int widest = 0;
    for (const std::string &line : lines) {
        meter.add(QString::fromStdString(line));
        expected.push_back(line.empty() ? 0 : metrics.horizontalAdvance(QString::fromStdString(line)));
        widest = std::max(widest, expected.back());
        if (pauseWhileAdding && expected.size() % 500 == 0)
            QTest::qWait(1);
    }
    QCOMPARE(meter.widths(), expected);
    QCOMPARE(meter.widest(0), widest);
    QCOMPARE(meter.widest(widest + 1), widest + 1);
}

void LineWidthMeterTest::noLinesGiveTheCurrentExtent()
{
    LineWidthMeter meter{QFont()};
    QVERIFY(meter.widths().empty());
    QCOMPARE(meter.widest(250), 250);
}

void LineWidthMeterTest::destroyedBeforeEveryWidthIsAskedFor()
{
    // A run cut short by an error never asks for the widths; the helper thread must still end.
    for (int round = 0; round < 20; ++round) {
        LineWidthMeter meter{QFont()};
        for (int i = 0; i < 200; ++i)
            meter.add(QStringLiteral("/data/line_%1.txt >> /data/LINE_%1.TXT").arg(i));
        if (round % 2)
            QVERIFY(meter.widest(0) > 0);
    }
}

QTEST_MAIN(LineWidthMeterTest)
#include "test_line_width_meter.moc"
