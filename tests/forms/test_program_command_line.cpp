// SPDX-License-Identifier: MIT
// The real program's command line. --help, --version and every wrong argument end it before the
// toolkit connects to a display: it runs here with no display at all and the X11 platform asked
// for, where reaching the toolkit would abort it. A start that would open the window ends there
// with exit code 1 and says that no display was found, also when the display named does not
// answer. A folder named on the command line, beside the toolkit's own options, shows in the
// directory field of the real window on the Xvfb display, and nothing in it is renamed until Go.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "designed_layout.h"
#include "first_layout.h"
#include "real_program.h"

class TestProgramCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void endsBeforeAnyWindow_data();
    void endsBeforeAnyWindow();
    void directoryFillsField();

private:
    QTemporaryDir folder_;
};

namespace {

const QString Program = QStringLiteral(VASTREL_PROGRAM);
// A name the lower-case run changes.
const QString FileName = QStringLiteral("Holiday PHOTO.JPG");

// This process's environment with no display (not even a Wayland session's default socket) and
// only LANG choosing the language; then each NAME=VALUE of `changes` (NAME= removes NAME).
QProcessEnvironment withoutDisplay(const QString &lang, const QStringList &changes = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LANG"), lang);
    for (const QString &change : changes) {
        const QString name = change.section(QLatin1Char('='), 0, 0);
        const QString value = change.section(QLatin1Char('='), 1);
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    return env;
}

} // namespace

void TestProgramCommandLine::initTestCase()
{
    QVERIFY(folder_.isValid());
    QFile file(folder_.filePath(FileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestProgramCommandLine::endsBeforeAnyWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("exitCode");
    // Texts each output must hold; an empty list: that output must be empty.
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");
    QTest::addColumn<QStringList>("environment"); // changes to the one without a display

    const QString dir = folder_.path();
    const QString file = folder_.filePath(FileName);
    const QStringList usage{"Usage:", "[directory]", "-h, --help", "-v, --version"};
    const QStringList tryHelp{"Try 'vastrel --help' for more information."};
    QTest::newRow("--help") << QStringList{"--help"} << "C" << 0 << usage << QStringList{}
                            << QStringList{};
    QTest::newRow("-h") << QStringList{"-h"} << "C" << 0 << usage << QStringList{} << QStringList{};
    QTest::newRow("--help in German")
        << QStringList{"--help"} << "de_DE.UTF-8" << 0
        << QStringList{"Aufruf:", "[Verzeichnis]", "Zeigt diese Hilfe und endet."} << QStringList{}
        << QStringList{};
    QTest::newRow("--version") << QStringList{"--version"} << "C" << 0
                               << QStringList{"Vastrel 2.0\n"} << QStringList{} << QStringList{};
    QTest::newRow("-v") << QStringList{"-v"} << "C" << 0 << QStringList{"Vastrel 2.0\n"}
                        << QStringList{} << QStringList{};
    QTest::newRow("--help with a folder")
        << QStringList{dir, "--help"} << "C" << 0 << usage << QStringList{} << QStringList{};
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << "C" << 2 << QStringList{}
        << QStringList{"vastrel: Unknown option 'bogus'."} + tryHelp << QStringList{};
    QTest::newRow("unknown option in German")
        << QStringList{"--bogus"} << "de_DE.UTF-8" << 2 << QStringList{}
        << QStringList{"Unbekannte Option 'bogus'.",
                       "Mit 'vastrel --help' erhalten Sie weitere Informationen."}
        << QStringList{};
    // The toolkit's own options stand beside the program's, read as the toolkit reads them.
    QTest::newRow("toolkit options")
        << QStringList{"-style", "Fusion", "-reverse", "--version"} << "C" << 0
        << QStringList{"Vastrel 2.0\n"} << QStringList{} << QStringList{};
    QTest::newRow("toolkit option without its value")
        << QStringList{dir, "-style"} << "C" << 2 << QStringList{}
        << QStringList{"vastrel: Missing value after '-style'."} + tryHelp << QStringList{};
    QTest::newRow("--help-all") << QStringList{"--help-all"} << "C" << 2 << QStringList{}
                                << QStringList{"Unknown option 'help-all'."} << QStringList{};
    QTest::newRow("two folders") << QStringList{dir, dir} << "C" << 2 << QStringList{}
                                 << QStringList{"Only one directory can be named."} + tryHelp
                                 << QStringList{};
    QTest::newRow("a file") << QStringList{file} << "C" << 2 << QStringList{}
                            << QStringList{"'" + file + "' is not a directory."} << QStringList{};
    QTest::newRow("a missing folder")
        << QStringList{dir + "/missing"} << "C" << 2 << QStringList{}
        << QStringList{"'" + dir + "/missing' is not a directory."} << QStringList{};
    QTest::newRow("an empty argument") << QStringList{""} << "C" << 2 << QStringList{}
                                       << QStringList{"'' is not a directory."} << QStringList{};

    // Where the window would open: no display to open it on. The toolkit's own abort (134)
    // and its advice to reinstall are not what the user meets.
    const QStringList noDisplay{"vastrel: no display found", "DISPLAY"};
    QTest::newRow("no display") << QStringList{} << "C" << 1 << QStringList{} << noDisplay
                                << QStringList{};
    QTest::newRow("no display, a folder")
        << QStringList{dir} << "C" << 1 << QStringList{} << noDisplay << QStringList{};
    QTest::newRow("no display in German")
        << QStringList{dir} << "de_DE.UTF-8" << 1 << QStringList{}
        << QStringList{"vastrel: keine Anzeige gefunden"} << QStringList{};
    QTest::newRow("no display, the toolkit's default platform")
        << QStringList{dir} << "C" << 1 << QStringList{} << noDisplay
        << QStringList{"QT_QPA_PLATFORM="};
    QTest::newRow("no display, X11 asked for by the toolkit's option")
        << QStringList{"-platform", "xcb", dir} << "C" << 1 << QStringList{} << noDisplay
        << QStringList{"QT_QPA_PLATFORM=offscreen"};
    QTest::newRow("no display, Wayland asked for")
        << QStringList{dir} << "C" << 1 << QStringList{} << noDisplay
        << QStringList{"QT_QPA_PLATFORM=wayland"};
    // A display that is named but answers nobody: the toolkit's reason follows the program's.
    QTest::newRow("a display that does not answer")
        << QStringList{dir} << "C" << 1 << QStringList{}
        << QStringList{"vastrel: no display found: the window system could not be reached.",
                       "could not connect to display"}
        << QStringList{"DISPLAY=:8917"};
}

void TestProgramCommandLine::endsBeforeAnyWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, lang);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);
    QFETCH(QStringList, environment);

    QProcess process;
    process.setProcessEnvironment(withoutDisplay(lang, environment));
    process.start(Program, arguments);
    QVERIFY2(process.waitForFinished(60000), "the program did not end");
    const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(
        process.exitCode() == exitCode,
        qPrintable(QStringLiteral("exit code %1; stderr: %2").arg(process.exitCode()).arg(stdErr)));
    for (const auto &[text, expected] : {std::pair{stdOut, out}, std::pair{stdErr, err}}) {
        if (expected.isEmpty())
            QVERIFY2(text.isEmpty(), qPrintable(text));
        for (const QString &part : expected)
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in: ") + text));
    }
    // The rename waits for Go, which none of these reaches.
    QVERIFY(QFile::exists(folder_.filePath(FileName)));
}

void TestProgramCommandLine::directoryFillsField()
{
    RealProgram program;
    if (program.display().isEmpty())
        QSKIP(NoXvfbDisplay);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    {
        QFile file(folder.filePath(FileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The toolkit's option before the folder is the toolkit's.
    const QString id = program.startMainWindow(Program, {"-style", "Fusion", folder.path()});
    QVERIFY2(!id.isEmpty(), qPrintable(program.failure()));
    const QPoint origin = DesignedLayout(QStringLiteral("main")).position();
    QImage screen;
    QVERIFY2(program.waitForScreen(
                 [&](const QImage &shot) {
                     const QColor go =
                         shot.pixelColor(origin + firstPlaceOf("btnGo").topLeft() + QPoint(6, 18));
                     return go.green() > go.red() + 40 && go.green() > go.blue() + 40;
                 },
                 &screen),
             "the window was not painted");
    // Shown, painted, and the folder is as it was.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{FileName});

    // Go renames what the field names, though nobody typed into it.
    program.click(origin + firstPointOf("btnGo"));
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder.path()).entryList(QDir::Files),
                              QStringList{FileName.toLower()}, 15000);

    QVERIFY(program.sendDeleteWindow(id.toULong()));
    QVERIFY2(program.process().waitForFinished(100000),
             "the program did not end after its window closed");
    QCOMPARE(program.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestProgramCommandLine)
#include "test_program_command_line.moc"
