// SPDX-License-Identifier: MIT
#pragma once
// Tells the parent benchmark that a window has been shown and painted: after the window's first
// paint event has been handled, one line goes to standard output and the process ends at once.
// The same probe sits in both programs of the startup figure, so it costs both the same.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// A memory figure of this process in KB from /proc/self/status ("VmHWM", "VmRSS"); -1 without.
inline long statusKb(const char *field)
{
    long kb = -1;
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char text[256];
        const std::size_t length = std::strlen(field);
        while (std::fgets(text, sizeof text, status)) {
            if (std::strncmp(text, field, length) == 0 && text[length] == ':') {
                kb = std::strtol(text + length + 1, nullptr, 10);
                break;
            }
        }
        std::fclose(status);
    }
    return kb;
}

// Peak resident memory of this process in KB. Not getrusage: its maximum survives exec, so a
// child started with vfork semantics would report the parent's peak.
inline long peakResidentKb() { return statusKb("VmHWM"); }
// Resident memory now, in KB.
inline long residentKb() { return statusKb("VmRSS"); }

// Watches every widget, since a window covered by its own child panels gets no paint event of its
// own: the first paint of any widget in the window means the window is being painted, and the
// report is queued behind that whole repaint.
class PaintProbe : public QObject {
public:
    explicit PaintProbe(QWidget *window) : QObject(window), window_(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !reported_ && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == window_) {
            reported_ = true;
            // Queued, so the paint itself (and its flush to the screen) is done first.
            QTimer::singleShot(0, this, &PaintProbe::report);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void report()
    {
        char line[64];
        const int length = std::snprintf(line, sizeof line, "painted %ld\n", peakResidentKb());
        if (length > 0 && ::write(STDOUT_FILENO, line, static_cast<size_t>(length)) < 0)
            std::_Exit(2);
        // Shutting down is not part of the figure; the parent waits for the exit anyway.
        std::_Exit(0);
    }

    QWidget *window_;
    bool reported_ = false;
};
