// SPDX-License-Identifier: MIT
// The program body: the command line, then start-up, the event loop until the main window
// closes, then the clean-up (the windows are destroyed last-created first, the main window's
// FormDestroy runs).

#include <QCoreApplication>
#include <QGuiApplication>

#include "app/application.h"
#include "app/command_line.h"
#include "app/qt_text.h"
#include "app/translations.h"
#include "forms/t_frm_about.h"
#include "forms/t_frm_main.h"
#include "product.h"

int main(int argc, char *argv[])
{
    RequireDerivedFormResource = true;
    StartRequest start;
    {
        // Without a display: --help, --version and a wrong argument end here, before the
        // toolkit connects to one.
        QCoreApplication commandLine(argc, argv);
        installTranslations();
        start = readCommandLine(QCoreApplication::arguments());
    }
    if (start.exitCode)
        return *start.exitCode;

    // Every argument was ours: the toolkit reads none of them as one of its own options.
    int toolkitArgc = 1;
    application.initialize(toolkitArgc, argv);
    installTranslations();
    // Names the desktop entry, so a desktop shows the entry's icon and name for the window.
    QGuiApplication::setDesktopFileName(toQString(vastrel::AppId));
    application.createForm(frmMain);
    if (frmMain && !start.directory.isEmpty())
        frmMain->textDir->setText(start.directory); // renamed only when Go is pressed
    application.createForm(frmAbout);               // hidden until the About button shows it
    return application.run();
}
