// SPDX-License-Identifier: MIT
#include "real_program.h"

#include "first_layout.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xlib.h>

// Runs the real program on an X display and drives it from outside. One member process holds the
// program from start() until the destructor, while each xdotool or import call is a short process
// of its own, pointed at the same display. Finding a window, photographing the screen and
// cancelling dialogs are polling loops over those calls, each bounded by a limit. Closing a window
// goes straight through Xlib instead. A start that fails leaves its reason in failure_.
RealProgram::RealProgram() : display_(qEnvironmentVariable("VASTREL_XVFB_DISPLAY")) {}

RealProgram::~RealProgram()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        // Waits for the kill to take effect, so that the QProcess member is not destroyed while
        // its program still runs.
        process_.waitForFinished(5000);
    }
}

bool RealProgram::start(const QString &program, const QStringList &arguments,
                        const QProcessEnvironment &extra)
{
    // The tools are looked for before the launch, so a missing one leaves no program running.
    for (const char *tool : {"xdotool", "import"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            failure_ = QStringLiteral("%1 is missing (./dev test installs it)").arg(tool);
            return false;
        }
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Inserted last, so a caller's value wins even over DISPLAY and QT_QPA_PLATFORM above.
    env.insert(extra);
    process_.setProcessEnvironment(env);
    // The program's errors appear among the test's own, while its standard output stays readable
    // through process().
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, arguments);
    if (!process_.waitForStarted(10000)) {
        failure_ = process_.errorString();
        return false;
    }
    return true;
}

QString RealProgram::startMainWindow(const QString &program, const QStringList &arguments,
                                     const QProcessEnvironment &extra)
{
    if (!start(program, arguments, extra))
        return {};
    const QString id = waitForWindow(QString::fromLatin1(MainWindowCaption), true);
    if (id.isEmpty())
        failure_ = QStringLiteral("the program's window did not appear");
    return id;
}

QString RealProgram::run(const QString &tool, const QStringList &arguments,
                         QByteArray *binary) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    process.setProcessEnvironment(env);
    process.start(tool, arguments);
    // A tool that cannot start or is still running after 20 seconds gives an empty string, and
    // *binary is left as it was.
    if (!process.waitForFinished(20000))
        return {};
    const QByteArray out = process.readAllStandardOutput();
    if (binary)
        *binary = out;
    return QString::fromUtf8(out).trimmed();
}

void RealProgram::xdotool(const QStringList &arguments) const
{
    run(QStringLiteral("xdotool"), arguments);
}

void RealProgram::click(QPoint at) const
{
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

QString RealProgram::visibleWindow(const QString &caption) const
{
    // xdotool prints one window id on each line; the first is taken, and no match gives an empty
    // string.
    return run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", caption})
        .section(QLatin1Char('\n'), 0, 0);
}

QString RealProgram::waitForWindow(const QString &caption, bool present, int limitMs) const
{
    QElapsedTimer clock;
    clock.start();
    QString id = visibleWindow(caption);
    // The first condition means "not yet as wanted": no id while waiting for a window, or still an
    // id while waiting for one to go. The program's end cuts short only the wait for a window to
    // come. When waiting for one to go, an empty result is the success.
    while (id.isEmpty() == present && clock.elapsed() < limitMs
           && !(present && process_.state() != QProcess::Running)) {
        QThread::msleep(100);
        id = visibleWindow(caption);
    }
    return id;
}

QString RealProgram::windowGeometry(const QString &id) const
{
    return run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id});
}

bool RealProgram::waitForScreen(const std::function<bool(const QImage &)> &ready, QImage *screen,
                                int limitMs) const
{
    QElapsedTimer clock;
    clock.start();
    bool held = false;
    // The limit is looked at between pictures, so a slow import can run past it. `ready` is never
    // given a null picture.
    while (!held && clock.elapsed() < limitMs) {
        QByteArray png;
        run(QStringLiteral("import"), {"-display", display_, "-window", "root", "png:-"}, &png);
        *screen = QImage::fromData(png, "PNG");
        held = !screen->isNull() && ready(*screen);
        if (!held)
            QThread::msleep(200);
    }
    return held;
}

bool RealProgram::cancelDialog(const QString &caption, const QString &id) const
{
    // The key goes to whichever window has the focus, so --sync waits for the dialog to have it
    // before Escape is sent.
    xdotool({"windowfocus", "--sync", id});
    xdotool({"key", "Escape"});
    return waitForWindow(caption, false).isEmpty();
}

QString RealProgram::openAndCancelDialogs(QPoint origin, const QString &folderCaption,
                                          int limitMs) const
{
    // The layout table counts from the client area's corner, so origin is added: the browse
    // button's middle is 492, 50 there.
    click(origin + firstPointOf("textDir.browse"));
    const QString folderId = waitForWindow(folderCaption, true, limitMs);
    if (folderId.isEmpty())
        return QStringLiteral("the folder dialog did not appear");
    if (!cancelDialog(folderCaption, folderId))
        return QStringLiteral("Escape did not close the folder dialog");
    const QString filesCaption = QStringLiteral("^Open existing file$");
    // The radio button has no fixed width in the table, so the click lands on its indicator, at
    // 20, 80 in the client area.
    click(origin + firstPointOf("checkFiles"));
    click(origin + firstPointOf("btnAddFile"));
    const QString filesId = waitForWindow(filesCaption, true, limitMs);
    if (filesId.isEmpty())
        return QStringLiteral("the file dialog did not appear");
    if (!cancelDialog(filesCaption, filesId))
        return QStringLiteral("Escape did not close the file dialog");
    return {};
}

bool RealProgram::sendDeleteWindow(unsigned long window) const
{
    // A connection of its own, opened for this one event; null when the display cannot be reached.
    Display *x = XOpenDisplay(display_.toLocal8Bit().constData());
    if (!x)
        return false;
    XEvent event{};
    // The close request of the ICCCM: a WM_PROTOCOLS message whose first long is the
    // WM_DELETE_WINDOW atom and whose second is a time. Format 32 is what makes the data.l members
    // the ones that count.
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
    // Non-zero says only that the event was sent, not that the program has closed its window.
    return sent != 0;
}
