// SPDX-License-Identifier: MIT
// The program body: the command line, then start-up, the event loop until the main window
// closes, then the clean-up (the windows are destroyed last-created first, the main window's
// FormDestroy runs).

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <optional>

#include "app/application.h"
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/qt_text.h"
#include "app/translations.h"
#include "forms/t_frm_about.h"
#include "forms/t_frm_main.h"
#include "product.h"

namespace vastrel {
namespace {

int runProgram(int argc, char *argv[])
{
    RequireDerivedFormResource = true;
    StartRequest start;
    std::optional<PlatformStartGuard> platformGuard;
    {
        // Without a display: --help, --version and a wrong argument end here, before the
        // toolkit connects to one; so does a start with no display to connect to.
        QCoreApplication commandLine(argc, argv);
        installTranslations();
        start = readCommandLine(QCoreApplication::arguments());
        const QString program = QFileInfo(QCoreApplication::arguments().value(0)).fileName();
        const QString noDisplay = missingDisplayMessage(program);
        if (!start.exitCode && !noDisplay.isEmpty()) {
            std::fputs((noDisplay + QLatin1Char('\n')).toUtf8().constData(), stderr);
            start.exitCode = 1;
        }
        if (!start.exitCode)
            platformGuard.emplace(program);
    }
    if (start.exitCode)
        return *start.exitCode;

    // Every argument was ours: the toolkit reads none of them as one of its own options.
    int toolkitArgc = 1;
    application.initialize(toolkitArgc, argv);
    platformGuard.reset();
    installTranslations();
    // Names the desktop entry, so a desktop shows the entry's icon and name for the window.
    QGuiApplication::setDesktopFileName(toQString(AppId));
    application.createForm(frmMain);
    if (frmMain && !start.directory.isEmpty())
        frmMain->setDirectory(start.directory); // renamed only when Go is pressed
    application.createForm(frmAbout);           // hidden until the About button shows it
    return application.run();
}

} // namespace
} // namespace vastrel

int main(int argc, char *argv[]) { return vastrel::runProgram(argc, argv); }
