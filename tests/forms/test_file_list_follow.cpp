// SPDX-License-Identifier: MIT
// The file list after a run or an undo: each listed path its journal renamed shows the new name,
// every other line stays as typed, whatever order the journal holds its entries in.

#include <QTest>
#include <tuple>
#include <vector>

#include "controls/t_list_box.h"
#include "forms/file_list_follow.h"
#include "renaming/run_journal.h"

using namespace vastrel;

namespace {

// Directory, old name, new name.
using Rename = std::tuple<const char *, const char *, const char *>;

// Builds a new list box and a new journal for each row, so nothing carries over from one row to
// the next. A rename's directory keeps its trailing slash: "/d/" and "A.TXT" together name the
// listed line "/d/A.TXT".
QStringList followed(const QStringList &listed, const std::vector<Rename> &renames)
{
    TListBox list;
    list.addItems(listed);
    RunJournal journal; // no identities: the names alone
    for (const auto &[directory, from, to] : renames)
        journal.renamed(directory, from, to);
    // The path style is fixed, not taken from the platform, because the rows are written with
    // forward slashes.
    followRenames(list, journal, PathStyle::Posix);
    return list.items();
}

} // namespace

class FileListFollowTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheJournal_data();
    void followsTheJournal();
};

void FileListFollowTest::followsTheJournal_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<std::vector<Rename>>("renames");
    QTest::addColumn<QStringList>("expected");
    const QStringList three{"/d/A.TXT", "/d/B.TXT", "/e/C.TXT"};
    QTest::newRow("every line, in the list's order")
        << three
        << std::vector<Rename>{{"/d/", "A.TXT", "a.txt"},
                               {"/d/", "B.TXT", "b.txt"},
                               {"/e/", "C.TXT", "c.txt"}}
        << QStringList{"/d/a.txt", "/d/b.txt", "/e/c.txt"};
    QTest::newRow("some lines not renamed")
        << three << std::vector<Rename>{{"/d/", "B.TXT", "b.txt"}}
        << QStringList{"/d/A.TXT", "/d/b.txt", "/e/C.TXT"};
    // The entry for the last line comes first, so walking list and journal in step would miss
    // "/d/A.TXT". B has no entry and stays.
    QTest::newRow("in the reverse order, as an undo may")
        << three << std::vector<Rename>{{"/e/", "C.TXT", "c.txt"}, {"/d/", "A.TXT", "a.txt"}}
        << QStringList{"/d/a.txt", "/d/B.TXT", "/e/c.txt"};
    QTest::newRow("a path listed twice, renamed once")
        << QStringList{"/d/A.TXT", "/d/B.TXT", "/d/A.TXT"}
        << std::vector<Rename>{{"/d/", "A.TXT", "a.txt"}}
        << QStringList{"/d/a.txt", "/d/B.TXT", "/d/a.txt"};
    // The directory is part of the match: the entry's "/e/" leaves "/d/A.TXT" alone.
    QTest::newRow("same name in another directory")
        << QStringList{"/d/A.TXT", "/e/A.TXT"} << std::vector<Rename>{{"/e/", "A.TXT", "a.txt"}}
        << QStringList{"/d/A.TXT", "/e/a.txt"};
    // The unmatched entry stands first, so it must not end the search.
    QTest::newRow("an entry no line names")
        << QStringList{"/d/A.TXT"}
        << std::vector<Rename>{{"/d/", "X.TXT", "x.txt"}, {"/d/", "A.TXT", "a.txt"}}
        << QStringList{"/d/a.txt"};
    // An empty directory leaves the bare name as the whole path.
    QTest::newRow("relative paths")
        << QStringList{"A.TXT", "sub/B.TXT"}
        << std::vector<Rename>{{"", "A.TXT", "a.txt"}, {"sub/", "B.TXT", "b.txt"}}
        << QStringList{"a.txt", "sub/b.txt"};
}

void FileListFollowTest::followsTheJournal()
{
    QFETCH(QStringList, listed);
    // The Rename alias keeps the tuple's commas out of the macro's arguments.
    QFETCH(std::vector<Rename>, renames);
    QFETCH(QStringList, expected);
    QCOMPARE(followed(listed, renames), expected);
}

QTEST_MAIN(FileListFollowTest)
#include "test_file_list_follow.moc"
