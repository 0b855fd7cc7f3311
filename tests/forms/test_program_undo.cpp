// SPDX-License-Identifier: MIT
// The real program undoes its run: a folder typed into the directory field, Go pressed, then
// Ctrl+Z pressed as a user presses it, and the names on disk are the ones they were before.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "designed_layout.h"
#include "first_layout.h"
#include "real_program.h"

class TestProgramUndo : public QObject {
    Q_OBJECT

private slots:
    void runThenCtrlZ();
};

void TestProgramUndo::runThenCtrlZ()
{
    RealProgram program;
    if (program.display().isEmpty())
        QSKIP(NoXvfbDisplay);
    const QString id = program.startMainWindow(QStringLiteral(VASTREL_PROGRAM));
    QVERIFY2(!id.isEmpty(), qPrintable(program.failure()));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QStringList before{QStringLiteral("Holiday PHOTO.JPG"), QStringLiteral("already.txt"),
                             QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                               "e AUS Köln.Txt")};
    for (const QString &name : before) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto names = [&folder] {
        QStringList list =
            folder.path().isEmpty() ? QStringList() : QDir(folder.path()).entryList(QDir::Files);
        list.sort();
        return list;
    };
    QStringList sortedBefore = before;
    sortedBefore.sort();

    const QPoint origin = DesignedLayout(QStringLiteral("main")).position();
    program.click(origin + firstPointOf("textDir"));
    program.xdotool({"type", "--delay", "5", folder.path()});
    program.click(origin + firstPointOf("btnGo"));
    QStringList after{QStringLiteral("holiday photo.jpg"), QStringLiteral("already.txt"),
                      QString::fromUtf8("gr\xC3\xBC\xC3\x9F"
                                        "e aus köln.txt")};
    after.sort();
    QTRY_COMPARE_WITH_TIMEOUT(names(), after, 15000);
    // The run's end lets the inputs take input again; Ctrl+Z before that is refused.
    QTRY_VERIFY_WITH_TIMEOUT(
        !program.visibleWindow(QString::fromLatin1(MainWindowCaption)).isEmpty(), 15000);

    // The pointer still stands on Go, in the window, which has the keyboard.
    program.xdotool({"key", "ctrl+z"});
    QTRY_COMPARE_WITH_TIMEOUT(names(), sortedBefore, 15000);

    // And once more: the undo is undone, which redoes the run.
    QTRY_VERIFY_WITH_TIMEOUT(
        !program.visibleWindow(QString::fromLatin1(MainWindowCaption)).isEmpty(), 15000);
    program.xdotool({"key", "ctrl+z"});
    QTRY_COMPARE_WITH_TIMEOUT(names(), after, 15000);

    QVERIFY(program.sendDeleteWindow(id.toULong()));
    QVERIFY2(program.process().waitForFinished(100000),
             "the program did not end after its window closed");
    QCOMPARE(program.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestProgramUndo)
#include "test_program_undo.moc"
