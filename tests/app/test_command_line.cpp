// SPDX-License-Identifier: MIT
// The folder named on the command line as the Windows command-line rules deliver it: Explorer
// quotes the folder it passes, and for a drive's root the closing quote follows a backslash.

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include "app/command_line.h"

using namespace vastrel;

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void folderArgument_data();
    void folderArgument();
    void driveRootAsExplorerPassesIt();
};

void TestCommandLine::folderArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("windowsRules");
    QTest::addColumn<QString>("folder");
    QTest::newRow("drive root") << R"(C:")" << true << R"(C:\)";
    QTest::newRow("folder with its backslash") << R"(D:\Photos")" << true << R"(D:\Photos\)";
    QTest::newRow("no quote") << R"(C:\Photos)" << true << R"(C:\Photos)";
    QTest::newRow("quote inside") << R"(C:\a"b)" << true << R"(C:\a"b)";
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("a name's own quote elsewhere")
        << R"(/media/Photos")" << false << R"(/media/Photos")";
}

void TestCommandLine::folderArgument()
{
    QFETCH(QString, argument);
    QFETCH(bool, windowsRules);
    QFETCH(QString, folder);
    QCOMPARE(::folderArgument(argument, windowsRules), folder);
}

// The whole reading, where the rules are Windows' own.
void TestCommandLine::driveRootAsExplorerPassesIt()
{
    if (!WindowsCommandLine)
        QSKIP("Windows' command-line rules only");
    const QString root = QDir::rootPath().left(2); // "C:"
    const StartRequest start = readCommandLine({QStringLiteral("vastrel.exe"), root + '"'});
    QVERIFY(!start.exitCode);
    QCOMPARE(start.directory, root + '\\');
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
