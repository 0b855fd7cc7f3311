// SPDX-License-Identifier: MIT
#include "app/display_check.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vastrel {

namespace {

class DisplayCheck {
    Q_DECLARE_TR_FUNCTIONS(DisplayCheck)

public:
    static QString missing(const QString &program)
    {
        return tr("%1: no display found: neither DISPLAY nor WAYLAND_DISPLAY names one. Start it "
                  "from a desktop session, or set DISPLAY.")
            .arg(program);
    }
    static QString unreachable(const QString &program)
    {
        return tr("%1: no display found: the window system could not be reached.").arg(program);
    }
};

QString environment(const char *name) { return qEnvironmentVariable(name); }

// The platforms the toolkit will try, by name without their options; empty for its default,
// which on these systems is X11 or Wayland. Its -platform option wins over the environment.
QStringList askedPlatforms(const QString &platformOption)
{
    QStringList names;
    const QString asked =
        platformOption.isEmpty() ? environment("QT_QPA_PLATFORM") : platformOption;
    for (const QString &entry : asked.split(QLatin1Char(';'))) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

bool waylandReachable()
{
    if (!environment("WAYLAND_DISPLAY").isEmpty())
        return true;
    // A client without WAYLAND_DISPLAY connects to the default socket, when there is one.
    const QString runtime = environment("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/wayland-0"));
}

// What a fatal message of the toolkit's start turns into; empty while no guard is held.
QString &guardMessage()
{
    static QString message;
    return message;
}
QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}
// The toolkit's messages while it starts: its reasons if it fails, passed on if it does not.
// The context's texts are the toolkit's own literals, which outlive the start.
struct HeldMessage {
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};
QList<HeldMessage> &heldMessages()
{
    static QList<HeldMessage> messages;
    return messages;
}

void print(const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

void startMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        heldMessages().append(
            {type, context.file, context.line, context.function, context.category, text});
        return;
    }
    print(guardMessage());
    for (const HeldMessage &held : heldMessages()) {
        const QMessageLogContext heldContext(held.file, held.line, held.function, held.category);
        print(qFormatLogMessage(held.type, heldContext, held.text));
    }
    std::fflush(stderr);
    // Inside the toolkit's start nothing is left to clean up that the system does not.
    std::_Exit(1);
}

} // namespace

QString missingDisplayMessage(const QString &program, const QString &platformOption,
                              const QString &displayOption)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QStringList platforms = askedPlatforms(platformOption);
    if (platforms.isEmpty())
        platforms = {QStringLiteral("xcb"), QStringLiteral("wayland")};
    for (const QString &platform : platforms) {
        if (platform == QLatin1String("xcb")) {
            if (!displayOption.isEmpty() || !environment("DISPLAY").isEmpty())
                return {};
        } else if (platform.startsWith(QLatin1String("wayland"))) {
            if (waylandReachable())
                return {};
        } else {
            return {}; // offscreen, a frame buffer, a VNC server ...: no display variable to ask
        }
    }
    return DisplayCheck::missing(program);
#else
    Q_UNUSED(program);
    Q_UNUSED(platformOption);
    Q_UNUSED(displayOption);
    return {};
#endif
}

PlatformStartGuard::PlatformStartGuard(const QString &program)
{
    guardMessage() = DisplayCheck::unreachable(program);
    heldMessages().clear();
    previousHandler() = qInstallMessageHandler(startMessageHandler);
}

PlatformStartGuard::~PlatformStartGuard()
{
    qInstallMessageHandler(previousHandler());
    const QList<HeldMessage> held = std::exchange(heldMessages(), {});
    guardMessage().clear();
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(message.file, message.line, message.function,
                                         message.category);
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace vastrel
