// SPDX-License-Identifier: MIT
// The log's packed lines must give back every line exactly as it was added, whatever text it
// shares with others, wherever that text stands, and through every way lines travel (a batch
// joined to the log, a line removed); and a run's directory, twice in every line, is kept once.

#include <QTest>
#include <string>
#include <string_view>
#include <vector>

#include "controls/packed_lines.h"

using namespace vastrel;

namespace {

using namespace std::string_view_literals;

std::vector<std::string> linesOf(const PackedLines &lines)
{
    std::vector<std::string> texts;
    for (const std::string_view line : lines)
        texts.emplace_back(line);
    return texts;
}

} // namespace

class PackedLinesTest : public QObject {
    Q_OBJECT

private slots:
    void givesBackEachLine_data();
    void givesBackEachLine();
    void batchesJoinWithTheirSharedTexts();
    void manyDirectoriesBeyondTheTable();
    void removedLineLeavesTheOthers();
    void directoryKeptOnce();
};

void PackedLinesTest::givesBackEachLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("shared");
    const auto row = [](const char *name, std::string_view line, std::string_view shared) {
        QTest::newRow(name) << QByteArray(line.data(), qsizetype(line.size()))
                            << QByteArray(shared.data(), qsizetype(shared.size()));
    };
    row("run line", "/home/u/Photos/a.jpg >> /home/u/Photos/A.JPG", "/home/u/Photos/");
    row("failed line", "/d/x.txt >> /d/X.TXT (failed: taken; left as /d/x.txt)", "/d/");
    row("shared text absent", "/a/x >> /a/X", "/b/");
    row("nothing shared", "/a/x >> /a/X", "");
    row("shared shorter than its reference", "ab >> ab", "ab");
    row("whole line shared", "/home/u/", "/home/u/");
    row("shared back to back", "/d//d//d/", "/d/");
    row("shared more often than a log line holds it", "/d/a/d/b/d/c/d/d/d/e/d/", "/d/");
    row("NUL of the line's own", "a\0b >> /dir/\0"sv, "/dir/");
    row("NULs and no shared text", "\0\0x\0"sv, "");
    row("NUL in the shared text", "/a\0b/x >> /a\0b/X"sv, "/a\0b/"sv);
    row("empty line", "", "/d/");
    row("bytes beyond ASCII",
        "/St\xc3\xa4"
        "dte/\xff >> /St\xc3\xa4"
        "dte/\xff",
        "/St\xc3\xa4"
        "dte/");
}

void PackedLinesTest::givesBackEachLine()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, shared);
    const std::string_view text(line.constData(), std::size_t(line.size()));
    PackedLines lines;
    lines.append("before"sv);
    lines.append(text, std::string_view(shared.constData(), std::size_t(shared.size())));
    lines.append(text);
    lines.append("after"sv, std::string_view(shared.constData(), std::size_t(shared.size())));
    QCOMPARE(lines.count(), 4);
    const std::vector<std::string> expected{"before", std::string(text), std::string(text),
                                            "after"};
    QCOMPARE(linesOf(lines), expected);
    for (qsizetype i = 0; i < lines.count(); ++i) {
        QCOMPARE(lines.lineText(i), expected[std::size_t(i)]);
        QCOMPARE(lines.text(i), QString::fromStdString(expected[std::size_t(i)]));
    }
}

void PackedLinesTest::batchesJoinWithTheirSharedTexts()
{
    // The log's first batch is taken over whole; later ones, from the same run or another with
    // other directories, are renumbered into its table.
    PackedLines log;
    log.append("/one/a >> /one/A"sv, "/one/"sv);
    PackedLines same;
    same.append("/one/b >> /one/B"sv, "/one/"sv);
    PackedLines other;
    other.append("/two/c\0 >> /two/C"sv, "/two/"sv);
    other.append("/one/d >> /one/D"sv, "/one/"sv);
    other.append("/three/e"sv, "/three/"sv);
    PackedLines plain;
    plain.append("plain"sv);
    log.append(same);
    log.append(other);
    log.append(plain);
    log.append(PackedLines());
    const std::vector<std::string> expected{
        "/one/a >> /one/A", "/one/b >> /one/B", std::string("/two/c\0 >> /two/C"sv),
        "/one/d >> /one/D", "/three/e",         "plain"};
    QCOMPARE(linesOf(log), expected);
    QCOMPARE(linesOf(other).size(), std::size_t(3)); // the batch itself is left as it was
}

void PackedLinesTest::manyDirectoriesBeyondTheTable()
{
    // More directories than references can number: the rest are kept in place, and a batch
    // joined to a full table gives its texts back whole.
    PackedLines lines, batch;
    std::vector<std::string> expected;
    for (int i = 0; i < 600; ++i) {
        const std::string directory = "/folder" + std::to_string(i) + "/";
        const std::string line = directory + "f >> " + directory + "F";
        (i < 300 ? lines : batch).append(line, directory);
        expected.push_back(line);
    }
    batch.append("/folder1/g >> /folder1/G"sv, "/folder1/"sv);
    expected.emplace_back("/folder1/g >> /folder1/G");
    lines.append(batch);
    QCOMPARE(linesOf(lines), expected);
}

void PackedLinesTest::removedLineLeavesTheOthers()
{
    PackedLines lines;
    for (const char *name : {"a", "b", "c"})
        lines.append("/dir/" + std::string(name) + " >> /dir/" + name, "/dir/"sv);
    lines.remove(1);
    lines.remove(0);
    QCOMPARE(linesOf(lines), std::vector<std::string>{"/dir/c >> /dir/c"});
    lines.clear();
    QVERIFY(lines.isEmpty());
    lines.append("/dir/"sv);
    QCOMPARE(lines.lineText(0), std::string("/dir/"));
}

void PackedLinesTest::directoryKeptOnce()
{
    const std::string directory = "/home/someone/Pictures/Holidays 2026/";
    PackedLines lines;
    qsizetype written = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::string line = directory + "photo_" + std::to_string(i) + ".jpg >> " + directory
                                 + "PHOTO_" + std::to_string(i) + ".JPG";
        lines.append(line, directory);
        written += qsizetype(line.size());
    }
    const qsizetype saved =
        1000 * 2 * (qsizetype(directory.size()) - 2) - qsizetype(directory.size());
    QCOMPARE(lines.textBytes(), written - saved);
}

QTEST_MAIN(PackedLinesTest)
#include "test_packed_lines.moc"
