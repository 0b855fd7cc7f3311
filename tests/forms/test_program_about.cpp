// SPDX-License-Identifier: MIT
// The About dialog of the real program in a real X window: started on the Xvfb display that
// ./dev test provides, opened with a real click on the About button, driven with real keys,
// closed like a window manager closes it (WM_DELETE_WINDOW), then the program itself is closed.

#include <QImage>
#include <QProcess>
#include <QTest>
#include <QThread>

#include "designed_layout.h"
#include "first_layout.h"
#include "real_program.h"

class TestProgramAbout : public QObject {
    Q_OBJECT

private slots:
    void aboutButtonOpensTheDialog();
};

void TestProgramAbout::aboutButtonOpensTheDialog()
{
    RealProgram program;
    if (program.display().isEmpty())
        QSKIP(NoXvfbDisplay);
    const QString mainId = program.startMainWindow(QStringLiteral(VASTREL_PROGRAM));
    QVERIFY2(!mainId.isEmpty(), qPrintable(program.failure()));

    const QString mainCaption = QString::fromLatin1(MainWindowCaption);
    const QString aboutCaption = QStringLiteral("^About$");
    // Created at start-up, hidden.
    QVERIFY(program.visibleWindow(aboutCaption).isEmpty());

    // No window manager here: the main window stands at its designed place.
    const DesignedLayout main(QStringLiteral("main"));
    const DesignedLayout about(QStringLiteral("about"));
    const QPoint mainOrigin = main.position();
    const auto clickAboutButton = [&] { program.click(mainOrigin + firstPointOf("btnAbout")); };
    clickAboutButton();
    QString aboutId = program.waitForWindow(aboutCaption, true);
    QVERIFY2(!aboutId.isEmpty(), "the About dialog did not appear");

    // Centred over the main window (782, 217 at the designed places and sizes).
    const QSize size = about.size();
    const QPoint origin = mainOrigin
                          + QPoint((main.size().width() - size.width()) / 2,
                                   (main.size().height() - size.height()) / 2);
    const QString geometry = program.windowGeometry(aboutId);
    for (const QString &expected :
         {QStringLiteral("X=%1").arg(origin.x()), QStringLiteral("Y=%1").arg(origin.y()),
          QStringLiteral("WIDTH=%1").arg(size.width()),
          QStringLiteral("HEIGHT=%1").arg(size.height())})
        QVERIFY2(geometry.contains(expected), qPrintable(geometry));

    // Its pixels once painted: the sky gradient, the red address, the OK button's border.
    const QPoint okBorder =
        about.windowProperty(QStringLiteral("btnOKGeometry")).toRect().topLeft() + QPoint(0, 12);
    QImage screen;
    const bool painted = program.waitForScreen(
        [&](const QImage &shot) {
            return near(shot.pixelColor(origin + QPoint(5, 208)), QColor(193, 224, 255),
                        ScreenTolerance)
                   && near(shot.pixelColor(origin + okBorder), QColor(0, 89, 179), ScreenTolerance);
        },
        &screen);
    QVERIFY2(!screen.isNull(), "import gave no screenshot");
    QVERIFY2(painted, qPrintable(screen.pixelColor(origin + QPoint(5, 208)).name()));
    QVERIFY2(near(screen.pixelColor(origin + QPoint(5, 0)), QColor(255, 255, 255), ScreenTolerance),
             qPrintable(screen.pixelColor(origin + QPoint(5, 0)).name()));
    int red = 0;
    for (int x = 0; x < 275; ++x) {
        for (int y = 120; y < 142; ++y) {
            const QColor c = screen.pixelColor(origin + QPoint(x, y));
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    }
    QVERIFY2(red > 20, qPrintable(QString::number(red)));

    // Real keys: Escape cancels the dialog; opened again, Enter works OK, which holds the focus.
    program.xdotool({"windowfocus", "--sync", aboutId});
    program.xdotool({"key", "Escape"});
    QVERIFY2(program.waitForWindow(aboutCaption, false).isEmpty(),
             "Escape did not close the dialog");
    clickAboutButton();
    QCOMPARE(program.waitForWindow(aboutCaption, true), aboutId);
    program.xdotool({"windowfocus", "--sync", aboutId});
    program.xdotool({"key", "Return"});
    QVERIFY2(program.waitForWindow(aboutCaption, false).isEmpty(),
             "Enter did not close the dialog");

    // Open again: closed by the window manager's request, it hides and the program carries on.
    clickAboutButton();
    QCOMPARE(program.waitForWindow(aboutCaption, true), aboutId); // the same window, not a new one
    QVERIFY(program.sendDeleteWindow(aboutId.toULong()));
    QVERIFY2(program.waitForWindow(aboutCaption, false).isEmpty(), "the dialog did not close");
    QThread::msleep(300);
    QCOMPARE(program.process().state(), QProcess::Running);
    QCOMPARE(program.visibleWindow(mainCaption), mainId);

    // Closing the main window still ends the program, with exit code 0.
    QVERIFY(program.sendDeleteWindow(mainId.toULong()));
    QVERIFY2(program.process().waitForFinished(100000),
             "the program did not end after its window closed");
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestProgramAbout)
#include "test_program_about.moc"
