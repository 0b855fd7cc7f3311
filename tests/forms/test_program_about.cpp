// The About dialog of the real program in a real X window: started on the Xvfb display that
// ./dev test provides, opened with a real click on the About button, driven with real keys,
// closed like a window manager closes it (WM_DELETE_WINDOW), then the program itself is closed.

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <X11/Xlib.h>

namespace {

QString run(const QString &program, const QStringList &arguments, const QString &display,
            QByteArray *binary = nullptr)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return {};
    const QByteArray out = process.readAllStandardOutput();
    if (binary)
        *binary = out;
    return QString::fromUtf8(out).trimmed();
}

bool near(QColor actual, QColor expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// What a window manager sends when the user closes a window.
bool sendDeleteWindow(const QString &display, unsigned long window)
{
    Display *x = XOpenDisplay(display.toLocal8Bit().constData());
    if (!x)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
    return sent != 0;
}

} // namespace

class TestProgramAbout : public QObject {
    Q_OBJECT

private slots:
    void aboutButtonOpensTheDialog();

private:
    QString display_;
    QString visibleWindow(const QString &caption) const
    {
        return run(QStringLiteral("xdotool"),
                   {"search", "--onlyvisible", "--name", caption}, display_)
            .section(QLatin1Char('\n'), 0, 0);
    }
    // Waits until a visible window with that caption is there (or gone); its id, or empty.
    QString waitForWindow(const QString &caption, bool present, int limitMs = 20000) const
    {
        QElapsedTimer clock;
        clock.start();
        QString id = visibleWindow(caption);
        while (id.isEmpty() == present && clock.elapsed() < limitMs) {
            QThread::msleep(100);
            id = visibleWindow(caption);
        }
        return id;
    }
    void xdotool(const QStringList &arguments) const
    {
        run(QStringLiteral("xdotool"), arguments, display_);
    }
};

void TestProgramAbout::aboutButtonOpensTheDialog()
{
    display_ = qEnvironmentVariable("VASTREL_XVFB_DISPLAY");
    if (display_.isEmpty())
        QSKIP("VASTREL_XVFB_DISPLAY is not set: no X server for the real window "
              "(./dev test starts Xvfb and sets it)");
    for (const char *tool : {"xdotool", "import"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing (./dev test installs it)").arg(tool)));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(VASTREL_PROGRAM), QStringList{});
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    const auto stop = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });

    const QString mainCaption = QStringLiteral("^Vastrel 2\\.0$");
    const QString aboutCaption = QStringLiteral("^About$");
    const QString mainId = waitForWindow(mainCaption, true);
    QVERIFY2(!mainId.isEmpty(), "the program's window did not appear");
    // Created at start-up, hidden.
    QVERIFY(visibleWindow(aboutCaption).isEmpty());

    // No window manager here: the main window stands at its designed place, 667, 141, 505 x 361.
    const QPoint mainOrigin(667, 141);
    const auto clickAboutButton = [&] {
        const QPoint about = mainOrigin + QPoint(474 + 11, 7 + 11);
        xdotool({"mousemove", QString::number(about.x()), QString::number(about.y()), "click", "1"});
    };
    clickAboutButton();
    QString aboutId = waitForWindow(aboutCaption, true);
    QVERIFY2(!aboutId.isEmpty(), "the About dialog did not appear");

    // Centred over the main window: 667 + (505 - 275) / 2, 141 + (361 - 209) / 2.
    const QString geometry = run(QStringLiteral("xdotool"),
                                 {"getwindowgeometry", "--shell", aboutId}, display_);
    for (const char *expected : {"X=782", "Y=217", "WIDTH=275", "HEIGHT=209"})
        QVERIFY2(geometry.contains(QLatin1String(expected)), qPrintable(geometry));

    // Its pixels once painted: the sky gradient, the red address, the OK button's border.
    const QPoint origin(782, 217);
    QImage screen;
    QElapsedTimer clock;
    clock.start();
    bool painted = false;
    while (!painted && clock.elapsed() < 15000) {
        QByteArray png;
        run(QStringLiteral("import"), {"-display", display_, "-window", "root", "png:-"}, display_,
            &png);
        screen = QImage::fromData(png, "PNG");
        painted = !screen.isNull() &&
                  near(screen.pixelColor(origin + QPoint(5, 208)), QColor(193, 224, 255)) &&
                  near(screen.pixelColor(origin + QPoint(192, 188)), QColor(0, 89, 179));
        if (!painted)
            QThread::msleep(200);
    }
    QVERIFY2(!screen.isNull(), "import gave no screenshot");
    QVERIFY2(painted, qPrintable(screen.pixelColor(origin + QPoint(5, 208)).name()));
    QVERIFY2(near(screen.pixelColor(origin + QPoint(5, 0)), QColor(255, 255, 255)),
             qPrintable(screen.pixelColor(origin + QPoint(5, 0)).name()));
    int red = 0;
    for (int x = 0; x < 275; ++x) {
        for (int y = 120; y < 142; ++y) {
            const QColor c = screen.pixelColor(origin + QPoint(x, y));
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    }
    QVERIFY2(red > 20, qPrintable(QString::number(red)));

    // Real keys: Escape does nothing; Enter works OK, which holds the focus.
    xdotool({"windowfocus", "--sync", aboutId});
    xdotool({"key", "Escape"});
    QThread::msleep(300);
    QCOMPARE(visibleWindow(aboutCaption), aboutId);
    xdotool({"key", "Return"});
    QVERIFY2(waitForWindow(aboutCaption, false).isEmpty(), "Enter did not close the dialog");

    // Open again: closed by the window manager's request, it hides and the program carries on.
    clickAboutButton();
    QCOMPARE(waitForWindow(aboutCaption, true), aboutId); // the same window, not a new one
    QVERIFY(sendDeleteWindow(display_, aboutId.toULong()));
    QVERIFY2(waitForWindow(aboutCaption, false).isEmpty(), "the dialog did not close");
    QThread::msleep(300);
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(visibleWindow(mainCaption), mainId);

    // Closing the main window still ends the program, with exit code 0.
    QVERIFY(sendDeleteWindow(display_, mainId.toULong()));
    QVERIFY2(program.waitForFinished(100000), "the program did not end after its window closed");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestProgramAbout)
#include "test_program_about.moc"
