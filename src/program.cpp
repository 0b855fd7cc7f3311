// SPDX-License-Identifier: MIT
// The program body: the command line, then either the run without a window, or start-up, the
// event loop until the main window closes, then the clean-up (the windows are destroyed
// last-created first, the main window's FormDestroy runs).

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "app/console_run.h"
#include "app/display_check.h"
#include "app/qt_text.h"
#include "app/translations.h"
#include "forms/t_frm_about.h"
#include "forms/t_frm_main.h"
#include "product.h"
#include "renaming/file_services.h"

namespace vastrel {
namespace {

int runProgram(int argc, char *argv[])
{
    RequireDerivedFormResource = true;
    StartRequest start;
    std::optional<PlatformStartGuard> platformGuard;
    // The toolkit keeps its argc and argv for as long as it runs.
    static QList<QByteArray> toolkitArguments;
    {
        // Without a display: --help, --version, a wrong argument and a run without a window end
        // here, before the toolkit connects to one; so does a start with no display to connect
        // to. Nothing of the toolkit's GUI exists on this path.
        QCoreApplication commandLine(argc, argv);
        installTranslations();
        start = readCommandLine(QCoreApplication::arguments(), undecodableArguments(argc, argv));
        const QString program = QFileInfo(QCoreApplication::arguments().value(0)).fileName();
        if (!start.exitCode && start.consoleRun)
            start.exitCode = runWithoutWindow(*start.consoleRun, systemFileServices(), program);
        const QString noDisplay =
            start.exitCode ? QString()
                           : missingDisplayMessage(program, start.platform, start.display);
        if (!start.exitCode && !noDisplay.isEmpty()) {
            std::fputs((noDisplay + QLatin1Char('\n')).toUtf8().constData(), stderr);
            start.exitCode = 1;
        }
        if (!start.exitCode)
            platformGuard.emplace(program);
        for (const QString &argument : start.toolkitArguments)
            toolkitArguments.append(argument.toLocal8Bit());
    }
    if (start.exitCode)
        return *start.exitCode;

    // The toolkit reads only its own options, which it takes out of the list; ours stay unread
    // by it, so a folder named like one of them is still a folder.
    static std::vector<char *> toolkitArgv{argv[0]};
    for (QByteArray &argument : toolkitArguments)
        toolkitArgv.push_back(argument.data());
    toolkitArgv.push_back(nullptr);
    static int toolkitArgc = int(toolkitArgv.size()) - 1;
    application.initialize(toolkitArgc, toolkitArgv.data());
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
