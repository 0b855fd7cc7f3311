// SPDX-License-Identifier: MIT
#pragma once
// The real program on the Xvfb display that ./dev test provides, and the X tools that drive it:
// xdotool finds, clicks and types into its windows, ImageMagick's import photographs the screen.

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

#include "form_test_support.h"

// Pictures taken of the real screen are compared a little more loosely than offscreen grabs.
inline constexpr int ScreenTolerance = 3;

// A skip for want of the test environment starts "no test environment:"; CTest reports the
// program as skipped rather than passed.
inline constexpr char NoXvfbDisplay[] =
    "no test environment: VASTREL_XVFB_DISPLAY is not set, no X "
    "server for the real window (./dev test starts Xvfb)";
// The main window's caption, as a pattern for RealProgram::waitForWindow.
inline constexpr char MainWindowCaption[] = "^Vastrel 2\\.0$";

class RealProgram {
public:
    // On the display ./dev test names in VASTREL_XVFB_DISPLAY; display() is empty without one.
    RealProgram();
    // Kills the program if the test ended before it did.
    ~RealProgram();
    RealProgram(const RealProgram &) = delete;
    RealProgram &operator=(const RealProgram &) = delete;

    const QString &display() const { return display_; }
    QProcess &process() { return process_; }

    // Starts the program on the display with the xcb platform, in this process's environment with
    // `extra` on top. False, with failure() saying why, when a tool that drives it is missing or
    // the program does not start.
    bool start(const QString &program, const QStringList &arguments = {},
               const QProcessEnvironment &extra = {});
    const QString &failure() const { return failure_; }
    // start(), then the wait for the main window: its id. Empty, with failure() saying why, when
    // the program does not start or its window does not appear.
    QString startMainWindow(const QString &program, const QStringList &arguments = {},
                            const QProcessEnvironment &extra = {});

    // A tool's trimmed standard output (its raw bytes in *binary), run against the display.
    QString run(const QString &tool, const QStringList &arguments,
                QByteArray *binary = nullptr) const;
    void xdotool(const QStringList &arguments) const;
    void click(QPoint at) const;

    // The first visible window with a caption matching that pattern; empty if none.
    QString visibleWindow(const QString &caption) const;
    // Waits until a visible window with that caption is there (or gone); its id, or empty.
    // No use waiting for one to come once the program has ended.
    QString waitForWindow(const QString &caption, bool present, int limitMs = 20000) const;
    // xdotool's getwindowgeometry --shell for that window: X=, Y=, WIDTH=, HEIGHT= lines.
    QString windowGeometry(const QString &id) const;

    // Photographs the whole screen until `ready` holds for the picture, for at most limitMs;
    // whether it held, with the last picture (null if import gave none) in *screen.
    bool waitForScreen(const std::function<bool(const QImage &)> &ready, QImage *screen,
                       int limitMs = 15000) const;

    // Escape on the dialog with that id and caption, as a user cancels it; true once it has gone.
    bool cancelDialog(const QString &caption, const QString &id) const;

    // The main window's two dialogs opened as a user opens them and each cancelled with Escape:
    // the folder chooser from the button right of the directory field, then, with individual
    // files chosen, the file dialog from the Add button. The window's client area stands at
    // origin. Empty when both came and went, else what did not.
    QString openAndCancelDialogs(QPoint origin, const QString &folderCaption,
                                 int limitMs = 20000) const;

    // What a window manager sends when the user closes a window.
    bool sendDeleteWindow(unsigned long window) const;

private:
    QString display_;
    QProcess process_;
    QString failure_;
};
