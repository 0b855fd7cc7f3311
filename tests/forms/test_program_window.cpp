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

#include "designed_layout.h"
#include "first_layout.h"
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
    // The window, by its caption.
    const QString id = program.startMainWindow(QStringLiteral(VASTREL_PROGRAM));
    QVERIFY2(!id.isEmpty(), qPrintable(program.failure()));

    // Its place and client size as designed, with no window manager to move it.
    const DesignedLayout designed(QStringLiteral("main"));
    const QPoint origin = designed.position();
    const QSize client = designed.size();
    const QString geometry = program.windowGeometry(id);
    for (const QString &field :
         {QStringLiteral("X=%1").arg(origin.x()), QStringLiteral("Y=%1").arg(origin.y()),
          QStringLiteral("WIDTH=%1").arg(client.width()),
          QStringLiteral("HEIGHT=%1").arg(client.height())})
        QVERIFY2(geometry.contains(field), qPrintable(geometry));

    // Its pixels, once painted: the sky gradient, the green Go button, no notice.
    const QPoint bottom = origin + QPoint(client.width() / 2, client.height() - 1);
    const QPoint top = origin + QPoint(client.width() / 2, 0);
    QImage screen;
    const bool painted = program.waitForScreen(
        [&](const QImage &shot) {
            return near(shot.pixelColor(bottom), QColor(193, 224, 255), ScreenTolerance);
        },
        &screen);
    QVERIFY2(!screen.isNull(), "import gave no screenshot");
    QVERIFY2(painted, qPrintable(screen.pixelColor(bottom).name()));
    QVERIFY2(near(screen.pixelColor(top), QColor(255, 255, 255), ScreenTolerance),
             qPrintable(screen.pixelColor(top).name()));
    const QColor go = screen.pixelColor(origin + firstPlaceOf("btnGo").topLeft() + QPoint(6, 18));
    QVERIFY2(go.green() > go.red() + 40 && go.green() > go.blue() + 40, qPrintable(go.name()));
    const QColor notice = screen.pixelColor(origin + firstPlaceOf("panelUpdate").center());
    QVERIFY2(notice.blue() > notice.red(), qPrintable(notice.name()));

    // It renames for real: type a folder into the directory field, press Go.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    {
        QFile file(folder.path() + QStringLiteral("/Holiday PHOTO.JPG"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    program.click(origin + firstPointOf("textDir"));
    program.xdotool({"type", "--delay", "5", folder.path()});
    program.click(origin + firstPointOf("btnGo"));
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
    const QString id = program.startMainWindow(QStringLiteral(VASTREL_PROGRAM));
    QVERIFY2(!id.isEmpty(), qPrintable(program.failure()));
    const QPoint origin = DesignedLayout(QStringLiteral("main")).position();
    // The file list's face: grey while disabled (directory mode), white once its mode is chosen.
    const QPoint fileList = origin + firstPointOf("listFiles");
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
