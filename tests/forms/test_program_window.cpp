// SPDX-License-Identifier: MIT
// The real program in a real window: started on the Xvfb display that ./dev test provides, found
// with xdotool, photographed with ImageMagick's import, driven to rename a real file, closed like
// a window manager would close it (WM_DELETE_WINDOW), and expected to end with exit code 0; and
// the same rename by real keys alone: Down and Up switch the mode, Tab reaches the field and Go.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "real_program.h"

class TestProgramWindow : public QObject {
    Q_OBJECT

private slots:
    void opensPaintsAndCloses();
    void renamesByKeyboardAlone();
};

void TestProgramWindow::opensPaintsAndCloses()
{
    RealProgram program;
    if (program.display().isEmpty())
        QSKIP(NoXvfbDisplay);
    QVERIFY2(program.start(QStringLiteral(VASTREL_PROGRAM)), qPrintable(program.failure()));

    // The window, by its caption.
    const QString id = program.waitForWindow(QString::fromLatin1(MainWindowCaption), true);
    QVERIFY2(!id.isEmpty(), "the program's window did not appear");

    // Its place and client size, with no window manager to move it.
    const QString geometry = program.windowGeometry(id);
    QVERIFY2(geometry.contains(QStringLiteral("X=667")), qPrintable(geometry));
    QVERIFY2(geometry.contains(QStringLiteral("Y=141")), qPrintable(geometry));
    QVERIFY2(geometry.contains(QStringLiteral("WIDTH=505")), qPrintable(geometry));
    QVERIFY2(geometry.contains(QStringLiteral("HEIGHT=361")), qPrintable(geometry));

    // Its pixels, once painted: the sky gradient, the green Go button, no notice.
    const QPoint origin(667, 141);
    QImage screen;
    const bool painted = program.waitForScreen(
        [&](const QImage &shot) {
            return near(shot.pixelColor(origin + QPoint(250, 360)), QColor(193, 224, 255),
                        ScreenTolerance);
        },
        &screen);
    QVERIFY2(!screen.isNull(), "import gave no screenshot");
    QVERIFY2(painted, qPrintable(screen.pixelColor(origin + QPoint(250, 360)).name()));
    QVERIFY2(
        near(screen.pixelColor(origin + QPoint(250, 0)), QColor(255, 255, 255), ScreenTolerance),
        qPrintable(screen.pixelColor(origin + QPoint(250, 0)).name()));
    const QColor go = screen.pixelColor(origin + QPoint(422 + 6, 331 + 18));
    QVERIFY2(go.green() > go.red() + 40 && go.green() > go.blue() + 40, qPrintable(go.name()));
    const QColor notice = screen.pixelColor(origin + QPoint(252, 343));
    QVERIFY2(notice.blue() > notice.red(), qPrintable(notice.name()));

    // It renames for real: type a folder into the directory field, press Go.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    {
        QFile file(folder.path() + QStringLiteral("/Holiday PHOTO.JPG"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    program.click(origin + QPoint(200, 50)); // textDir
    program.xdotool({"type", "--delay", "5", folder.path()});
    program.click(origin + QPoint(459, 343)); // btnGo
    const QStringList renamed{QStringLiteral("holiday photo.jpg")};
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder.path()).entryList(QDir::Files), renamed, 15000);

    // Closed like a window manager closes it: the program ends, with exit code 0.
    QVERIFY(program.sendDeleteWindow(id.toULong()));
    QVERIFY2(program.process().waitForFinished(100000),
             "the program did not end after its window closed");
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
}

void TestProgramWindow::renamesByKeyboardAlone()
{
    RealProgram program;
    if (program.display().isEmpty())
        QSKIP(NoXvfbDisplay);
    QVERIFY2(program.start(QStringLiteral(VASTREL_PROGRAM)), qPrintable(program.failure()));
    const QString id = program.waitForWindow(QString::fromLatin1(MainWindowCaption), true);
    QVERIFY2(!id.isEmpty(), "the program's window did not appear");
    const QPoint origin(667, 141);
    // The file list's face: grey while disabled (directory mode), white once its mode is chosen.
    const QPoint fileList = origin + QPoint(250, 150);
    const auto listIsWhite = [&](bool white) {
        QImage screen;
        return program.waitForScreen(
            [&](const QImage &shot) {
                return near(shot.pixelColor(fileList), QColor(255, 255, 255), ScreenTolerance)
                       == white;
            },
            &screen);
    };
    QVERIFY2(listIsWhite(false), "the window was not painted in directory mode");
    program.xdotool({"windowfocus", "--sync", id});
    // The focus starts on the checked mode: Down chooses the other, Up comes back.
    program.xdotool({"key", "Down"});
    QVERIFY2(listIsWhite(true), "Down did not choose the individual files");
    program.xdotool({"key", "Up"});
    QVERIFY2(listIsWhite(false), "Up did not choose the directory again");

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    {
        QFile file(folder.path() + QStringLiteral("/Holiday PHOTO.JPG"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Tab to the field, type; past Browse, the log and the toggle to Go; Enter.
    program.xdotool({"key", "Tab"});
    program.xdotool({"type", "--delay", "5", folder.path()});
    program.xdotool({"key", "--delay", "50", "Tab", "Tab", "Tab", "Tab", "Return"});
    const QStringList renamed{QStringLiteral("holiday photo.jpg")};
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder.path()).entryList(QDir::Files), renamed, 15000);

    QVERIFY(program.sendDeleteWindow(id.toULong()));
    QVERIFY2(program.process().waitForFinished(100000),
             "the program did not end after its window closed");
    QCOMPARE(program.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestProgramWindow)
#include "test_program_window.moc"
