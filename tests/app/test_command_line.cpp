// SPDX-License-Identifier: MIT
// The folder named on the command line as the Windows command-line rules deliver it: Explorer
// quotes the folder it passes, and for a drive's root the closing quote follows a backslash. What
// the command line asks for: the window, a run without one, or an end; the toolkit's own options
// told apart from the program's.

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include "app/command_line.h"
#include "app/toolkit_options.h"

using namespace vastrel;

// Checks the way from raw arguments to the request the program acts on: folderArgument mends a
// folder whose closing quote arrived as text, splitToolkitArguments parts the toolkit's options
// from the program's own, and readCommandLine turns the whole list into a StartRequest. Each is
// fed from a table of cases, and one further test takes a drive's root through the whole reading
// where the Windows rules hold. Directory cases use the current directory because the reading
// wants one that exists, while names after --files need not exist.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void folderArgument_data();
    void folderArgument();
    void driveRootAsExplorerPassesIt();
    void toolkitOptions_data();
    void toolkitOptions();
    void request_data();
    void request();
};

void TestCommandLine::folderArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("windowsRules");
    QTest::addColumn<QString>("folder");
    QTest::newRow("drive root") << R"(C:")" << true << R"(C:\)";
    QTest::newRow("folder with its backslash") << R"(D:\Photos")" << true << R"(D:\Photos\)";
    QTest::newRow("no quote") << R"(C:\Photos)" << true << R"(C:\Photos)";
    // Only a quote at the very end is replaced; one inside the text is left alone.
    QTest::newRow("quote inside") << R"(C:\a"b)" << true << R"(C:\a"b)";
    QTest::newRow("empty") << "" << true << "";
    // Elsewhere a quote is an ordinary character in a name, so even a final one must stay.
    QTest::newRow("a name's own quote elsewhere")
        << R"(/media/Photos")" << false << R"(/media/Photos")";
}

void TestCommandLine::folderArgument()
{
    QFETCH(QString, argument);
    QFETCH(bool, windowsRules);
    QFETCH(QString, folder);
    // The leading :: is needed: inside the class the plain name means the test slot, which hides
    // the function under test.
    QCOMPARE(::folderArgument(argument, windowsRules), folder);
}

// The whole reading, where the rules are Windows' own.
void TestCommandLine::driveRootAsExplorerPassesIt()
{
    if (!WindowsCommandLine)
        QSKIP("Windows' command-line rules only");
    // The root reads like "C:/", and its first two characters leave the drive without a separator.
    const QString root = QDir::rootPath().left(2); // "C:"
    // Adding the quote gives C:" as the program would receive it; the directory must come back as
    // C:\.
    const StartRequest start = readCommandLine({QStringLiteral("vastrel.exe"), root + '"'});
    QVERIFY(!start.exitCode);
    QCOMPARE(start.directory, root + '\\');
}

// Both result lists keep the order of the arguments. An option that takes a value carries it along
// into the toolkit's list.
void TestCommandLine::toolkitOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("own");
    QTest::addColumn<QStringList>("toolkit");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("missingValue");
    QTest::newRow("none") << QStringList{"--lower", "D"} << QStringList{"--lower", "D"}
                          << QStringList{} << ""
                          << "";
    QTest::newRow("style before a folder")
        << QStringList{"-style", "Fusion", "D"} << QStringList{"D"}
        << QStringList{"-style", "Fusion"} << ""
        << "";
    QTest::newRow("style joined") << QStringList{"-style=Fusion", "D"} << QStringList{"D"}
                                  << QStringList{"-style=Fusion"} << ""
                                  << "";
    QTest::newRow("two dashes, a platform")
        << QStringList{"--platform", "offscreen", "--upper", "D"} << QStringList{"--upper", "D"}
        << QStringList{"--platform", "offscreen"} << "offscreen"
        << "";
    // -reverse takes no value, so the -n after it remains the program's own.
    QTest::newRow("without a value, among ours")
        << QStringList{"--lower", "-reverse", "-n", "D"} << QStringList{"--lower", "-n", "D"}
        << QStringList{"-reverse"} << ""
        << "";
    // Both pairs go to the toolkit as given; only the platform reported is the later one, wayland
    // rather than xcb.
    QTest::newRow("the last platform counts")
        << QStringList{"-platform", "xcb", "-platform", "wayland"} << QStringList{}
        << QStringList{"-platform", "xcb", "-platform", "wayland"} << "wayland"
        << "";
    // A folder may be named like an option after "--"; a joined value only where the toolkit
    // takes one.
    QTest::newRow("after --") << QStringList{"--", "-reverse"} << QStringList{"--", "-reverse"}
                              << QStringList{} << ""
                              << "";
    // Unlike -style=Fusion above, this form stays among the program's own arguments, and no
    // platform is reported.
    QTest::newRow("a platform joined is not the toolkit's")
        << QStringList{"-platform=xcb"} << QStringList{"-platform=xcb"} << QStringList{} << ""
        << "";
    // The option lands in neither list; it is only named in missingValue, so the caller can refuse
    // the command line.
    QTest::newRow("a value missing")
        << QStringList{"D", "-style"} << QStringList{"D"} << QStringList{} << ""
        << "-style";
    // The word after such an option is taken as its value even when it looks like one of the
    // program's options, so --lower asks for nothing here.
    QTest::newRow("the option's value is never ours")
        << QStringList{"-qwindowtitle", "--lower"} << QStringList{}
        << QStringList{"-qwindowtitle", "--lower"} << ""
        << "";
}

void TestCommandLine::toolkitOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, own);
    QFETCH(QStringList, toolkit);
    QFETCH(QString, platform);
    QFETCH(QString, missingValue);
    // The program's name goes in front, as in a real argument list, and has to stay first in the
    // program's own part.
    const SplitArguments split = splitToolkitArguments(QStringList{"vastrel"} + arguments);
    QCOMPARE(split.own, QStringList{"vastrel"} + own);
    QCOMPARE(split.toolkit, toolkit);
    QCOMPARE(split.platform, platform);
    QCOMPARE(split.missingValue, missingValue);
}

void TestCommandLine::request_data()
{
    QTest::addColumn<QStringList>("arguments");
    // -1: no end asked, the window opens or the run without one is made.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("withoutWindow");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<bool>("filesMode");
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<int>("files");
    QTest::addColumn<QStringList>("toolkit");

    // A directory that surely exists, as a case option is refused when its argument is not one.
    const QString dir = QDir::currentPath();
    const QString file = QStringLiteral("some file.TXT"); // need not exist for --files
    QTest::newRow("the window") << QStringList{} << -1 << false << false << false << false << 0
                                << QStringList{};
    // The toolkit's options stand on both sides of the folder; they are collected in order, and no
    // run without a window results.
    QTest::newRow("the window on a folder, in Qt's style")
        << QStringList{"-style", "Fusion", dir, "-reverse"} << -1 << false << false << false
        << false << 0 << QStringList{"-style", "Fusion", "-reverse"};
    QTest::newRow("lower") << QStringList{"--lower", dir} << -1 << true << false << false << false
                           << 0 << QStringList{};
    QTest::newRow("upper, dry run") << QStringList{"--upper", "-n", dir} << -1 << true << true
                                    << false << true << 0 << QStringList{};
    // The same file is named twice, before and after --lower: both count, so the expected number
    // is 2.
    QTest::newRow("files") << QStringList{"--files", file, "--lower", file} << -1 << true << false
                           << true << false << 2 << QStringList{};
    // Help wins over the clash of the two cases: the status is 0, where the same clash without
    // --help gives 2.
    QTest::newRow("--help among them") << QStringList{"--lower", "--upper", "--help"} << 0 << false
                                       << false << false << false << 0 << QStringList{};
    // Each of these is a usage error: status 2 and no run, so the columns after withoutWindow are
    // only fillers.
    for (const auto &[name, arguments] :
         std::initializer_list<std::pair<const char *, QStringList>>{
             {"both cases", {"--lower", "--upper", dir}},
             {"files without a case", {"--files", file}},
             {"dry run without a case", {"--dry-run", dir}},
             {"a case without a directory", {"--lower"}},
             {"a case and two directories", {"--upper", dir, dir}},
             {"a case and a file for the directory", {"--upper", file}},
             {"files and none named", {"--lower", "--files"}},
             {"a toolkit option without its value", {"--lower", dir, "-platform"}},
         })
        QTest::newRow(name) << arguments << 2 << false << false << false << false << 0
                            << QStringList{};
}

void TestCommandLine::request()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, withoutWindow);
    QFETCH(bool, upper);
    QFETCH(bool, filesMode);
    QFETCH(bool, dryRun);
    QFETCH(int, files);
    QFETCH(QStringList, toolkit);
    const StartRequest start = readCommandLine(QStringList{"vastrel"} + arguments);
    // An unset exit code is read as -1 to match the table, which keeps "no end asked" apart from
    // an end with status 0.
    QCOMPARE(start.exitCode.value_or(-1), exitCode);
    QCOMPARE(start.consoleRun.has_value(), withoutWindow);
    QCOMPARE(start.toolkitArguments, toolkit);
    // Without a run there is nothing to compare the remaining columns with, and the dereference
    // below needs a value.
    if (!start.consoleRun)
        return;
    const RenameRequest &run = *start.consoleRun;
    QCOMPARE(run.caseMode == CaseMode::Upper, upper);
    QCOMPARE(run.renameMode == RenameMode::IndividualFiles, filesMode);
    QCOMPARE(run.dryRun, dryRun);
    QCOMPARE(int(run.fileList.size()), files);
    // Absolute, as the window's log shows its paths.
    if (filesMode) {
        // The table gives a bare relative name, so this fails unless the reading has made the path
        // absolute.
        for (const std::string &path : run.fileList)
            QVERIFY(QDir::isAbsolutePath(QString::fromStdString(path)));
    } else {
        // For a directory run the text uses the platform's own separators, backslashes on Windows.
        QCOMPARE(QString::fromStdString(run.directoryText),
                 QDir::toNativeSeparators(QDir::currentPath()));
    }
}

// A QCoreApplication is enough, as these tests only read argument lists and open no window.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
