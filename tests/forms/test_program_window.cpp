// The real program in a real window: started on the Xvfb display that ./dev test provides, found
// with xdotool, photographed with ImageMagick's import, driven to rename a real file, closed like
// a window manager would close it (WM_DELETE_WINDOW), and expected to end with exit code 0.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <X11/Xatom.h>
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

class TestProgramWindow : public QObject {
    Q_OBJECT

private slots:
    void opensPaintsAndCloses();
};

void TestProgramWindow::opensPaintsAndCloses()
{
    const QString display = qEnvironmentVariable("VASTREL_XVFB_DISPLAY");
    if (display.isEmpty())
        QSKIP("VASTREL_XVFB_DISPLAY is not set: no X server for the real window "
              "(./dev test starts Xvfb and sets it)");

    for (const char *tool : {"xdotool", "import"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing (./dev test installs it)").arg(tool)));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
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

    // The window, by its caption.
    QString id;
    QElapsedTimer clock;
    clock.start();
    while (id.isEmpty() && clock.elapsed() < 20000 && program.state() == QProcess::Running) {
        id = run(QStringLiteral("xdotool"),
                 {"search", "--onlyvisible", "--name", "^Vastrel 2\\.0$"}, display)
                 .section(QLatin1Char('\n'), 0, 0);
        if (id.isEmpty())
            QThread::msleep(100);
    }
    QVERIFY2(!id.isEmpty(), "the program's window did not appear");

    // Its place and client size, with no window manager to move it.
    const QString geometry =
        run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id}, display);
    QVERIFY2(geometry.contains(QStringLiteral("X=667")), qPrintable(geometry));
    QVERIFY2(geometry.contains(QStringLiteral("Y=141")), qPrintable(geometry));
    QVERIFY2(geometry.contains(QStringLiteral("WIDTH=505")), qPrintable(geometry));
    QVERIFY2(geometry.contains(QStringLiteral("HEIGHT=361")), qPrintable(geometry));

    // Its pixels, once painted: the sky gradient, the green Go button, no notice.
    const QPoint origin(667, 141);
    QImage screen;
    bool painted = false;
    clock.restart();
    while (!painted && clock.elapsed() < 15000) {
        QByteArray png;
        run(QStringLiteral("import"), {"-display", display, "-window", "root", "png:-"}, display,
            &png);
        screen = QImage::fromData(png, "PNG");
        painted = !screen.isNull() &&
                  near(screen.pixelColor(origin + QPoint(250, 360)), QColor(193, 224, 255));
        if (!painted)
            QThread::msleep(200);
    }
    QVERIFY2(!screen.isNull(), "import gave no screenshot");
    QVERIFY2(painted, qPrintable(screen.pixelColor(origin + QPoint(250, 360)).name()));
    QVERIFY2(near(screen.pixelColor(origin + QPoint(250, 0)), QColor(255, 255, 255)),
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
    const auto clickAt = [&](QPoint point) {
        run(QStringLiteral("xdotool"),
            {"mousemove", QString::number(point.x()), QString::number(point.y()), "click", "1"},
            display);
    };
    clickAt(origin + QPoint(200, 50)); // textDir
    run(QStringLiteral("xdotool"), {"type", "--delay", "5", folder.path()}, display);
    clickAt(origin + QPoint(459, 343)); // btnGo
    const QStringList renamed{QStringLiteral("holiday photo.jpg")};
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder.path()).entryList(QDir::Files), renamed, 15000);

    // Closed like a window manager closes it: the program ends, with exit code 0.
    QVERIFY(sendDeleteWindow(display, id.toULong()));
    QVERIFY2(program.waitForFinished(100000), "the program did not end after its window closed");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestProgramWindow)
#include "test_program_window.moc"
