// SPDX-License-Identifier: MIT
// The real program's command line. --help, --version and every wrong argument end it before the
// toolkit connects to a display: it runs here with no display at all and the X11 platform asked
// for, where reaching the toolkit would abort it. A folder named on the command line shows in the
// directory field of the real window on the Xvfb display, and nothing in it is renamed until Go.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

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

// This process's environment with no display and only LANG choosing the language.
QProcessEnvironment withoutDisplay(const QString &lang)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LANG"), lang);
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

    const QString dir = folder_.path();
    const QString file = folder_.filePath(FileName);
    const QStringList usage{"Usage:", "[directory]", "-h, --help", "-v, --version"};
    const QStringList tryHelp{"Try 'vastrel --help' for more information."};
    QTest::newRow("--help") << QStringList{"--help"} << "C" << 0 << usage << QStringList{};
    QTest::newRow("-h") << QStringList{"-h"} << "C" << 0 << usage << QStringList{};
    QTest::newRow("--help in German")
        << QStringList{"--help"} << "de_DE.UTF-8" << 0
        << QStringList{"Aufruf:", "[Verzeichnis]", "Zeigt diese Hilfe und endet."} << QStringList{};
    QTest::newRow("--version") << QStringList{"--version"} << "C" << 0
                               << QStringList{"Vastrel 2.0\n"} << QStringList{};
    QTest::newRow("-v") << QStringList{"-v"} << "C" << 0 << QStringList{"Vastrel 2.0\n"}
                        << QStringList{};
    QTest::newRow("--help with a folder")
        << QStringList{dir, "--help"} << "C" << 0 << usage << QStringList{};
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "C" << 2 << QStringList{}
                                    << QStringList{"vastrel: Unknown option 'bogus'."} + tryHelp;
    QTest::newRow("unknown option in German")
        << QStringList{"--bogus"} << "de_DE.UTF-8" << 2 << QStringList{}
        << QStringList{"Unbekannte Option 'bogus'.",
                       "Mit 'vastrel --help' erhalten Sie weitere Informationen."};
    // The toolkit's own options are not the program's.
    QTest::newRow("toolkit option")
        << QStringList{"-platform", "offscreen"} << "C" << 2 << QStringList{} << tryHelp;
    QTest::newRow("--help-all") << QStringList{"--help-all"} << "C" << 2 << QStringList{}
                                << QStringList{"Unknown option 'help-all'."};
    QTest::newRow("two folders") << QStringList{dir, dir} << "C" << 2 << QStringList{}
                                 << QStringList{"Only one directory can be named."} + tryHelp;
    QTest::newRow("a file") << QStringList{file} << "C" << 2 << QStringList{}
                            << QStringList{"'" + file + "' is not a directory."};
    QTest::newRow("a missing folder") << QStringList{dir + "/missing"} << "C" << 2 << QStringList{}
                                      << QStringList{"'" + dir + "/missing' is not a directory."};
    QTest::newRow("an empty argument")
        << QStringList{""} << "C" << 2 << QStringList{} << QStringList{"'' is not a directory."};
}

void TestProgramCommandLine::endsBeforeAnyWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, lang);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);

    QProcess process;
    process.setProcessEnvironment(withoutDisplay(lang));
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
    QVERIFY2(program.start(Program, {folder.path()}), qPrintable(program.failure()));
    const QString id = program.waitForWindow(QStringLiteral("^Vastrel 2\\.0$"), true);
    QVERIFY2(!id.isEmpty(), "the program's window did not appear");
    const QPoint origin(667, 141);
    QImage screen;
    QVERIFY2(program.waitForScreen(
                 [&](const QImage &shot) {
                     const QColor go = shot.pixelColor(origin + QPoint(422 + 6, 331 + 18));
                     return go.green() > go.red() + 40 && go.green() > go.blue() + 40;
                 },
                 &screen),
             "the window was not painted");
    // Shown, painted, and the folder is as it was.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{FileName});

    // Go renames what the field names, though nobody typed into it.
    program.click(origin + QPoint(459, 343)); // btnGo
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder.path()).entryList(QDir::Files),
                              QStringList{FileName.toLower()}, 15000);

    QVERIFY(program.sendDeleteWindow(id.toULong()));
    QVERIFY2(program.process().waitForFinished(100000),
             "the program did not end after its window closed");
    QCOMPARE(program.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestProgramCommandLine)
#include "test_program_command_line.moc"
