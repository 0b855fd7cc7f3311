// The log's line measurement on its helper thread must give exactly what QFontMetrics gives on
// the window's own thread, in order, whatever the timing of the two threads.

#include <QFontMetrics>
#include <QTest>
#include <string>
#include <vector>

#include "controls/t_list_box.h"

class LineWidthMeterTest : public QObject {
    Q_OBJECT

private slots:
    void widthsMatchTheFontMetrics_data();
    void widthsMatchTheFontMetrics();
    void aLineOtherThanTheNextIsMeasuredAsGiven();
    void linesNeverHandedInAreMeasuredAsGiven();
    void destroyedBeforeEveryWidthIsAskedFor();
};

void LineWidthMeterTest::widthsMatchTheFontMetrics_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("askWhileAdding");
    QTest::newRow("one line") << 1 << false;
    QTest::newRow("many lines, asked at the end") << 5000 << false;
    QTest::newRow("many lines, asked as they come") << 5000 << true;
}

// Lines of the log's shape and some that shaping treats specially: kerning pairs, ligatures,
// text outside ASCII, right-to-left text, an empty line.
void LineWidthMeterTest::widthsMatchTheFontMetrics()
{
    QFETCH(int, count);
    QFETCH(bool, askWhileAdding);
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
    std::size_t asked = 0;
    auto ask = [&] {
        const std::string &line = lines[asked++];
        const int expected =
            line.empty() ? 0 : metrics.horizontalAdvance(QString::fromStdString(line));
        QCOMPARE(meter.next(line), expected);
    };
    for (const std::string &line : lines) {
        meter.add(QString::fromStdString(line));
        if (askWhileAdding && asked + 10 < lines.size())
            ask();
    }
    while (asked < lines.size())
        ask();
}

void LineWidthMeterTest::aLineOtherThanTheNextIsMeasuredAsGiven()
{
    const QFont font;
    const QFontMetrics metrics(font);
    LineWidthMeter meter(font);
    meter.add(QStringLiteral("short"));
    meter.add(QStringLiteral("a second line, rather longer than the first"));
    const std::string other = "WWWWWWWWWWWWWWWWWWWW";
    QCOMPARE(meter.next(other), metrics.horizontalAdvance(QString::fromStdString(other)));
    // The order goes on: the second call stands for the second line.
    QCOMPARE(meter.next("a second line, rather longer than the first"),
             metrics.horizontalAdvance(QStringLiteral("a second line, rather longer than the first")));
}

void LineWidthMeterTest::linesNeverHandedInAreMeasuredAsGiven()
{
    const QFont font;
    const QFontMetrics metrics(font);
    LineWidthMeter meter(font);
    QCOMPARE(meter.next("never handed in"), metrics.horizontalAdvance(QStringLiteral("never handed in")));
    QCOMPARE(meter.next(""), 0);
}

void LineWidthMeterTest::destroyedBeforeEveryWidthIsAskedFor()
{
    // A run cut short by an error leaves lines unasked; the helper thread must still end.
    for (int round = 0; round < 20; ++round) {
        LineWidthMeter meter{QFont()};
        for (int i = 0; i < 200; ++i)
            meter.add(QStringLiteral("/data/line_%1.txt >> /data/LINE_%1.TXT").arg(i));
        if (round % 2)
            QVERIFY(meter.next("/data/line_0.txt >> /data/LINE_0.TXT") > 0);
    }
}

QTEST_MAIN(LineWidthMeterTest)
#include "test_line_width_meter.moc"
