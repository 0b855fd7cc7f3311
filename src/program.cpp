// SPDX-License-Identifier: MIT
// The program body: start-up, the event loop until the main window closes, then the clean-up
// (the windows are destroyed last-created first, the main window's FormDestroy runs).

#include <QGuiApplication>

#include "app/application.h"
#include "app/qt_text.h"
#include "forms/t_frm_about.h"
#include "forms/t_frm_main.h"
#include "product.h"

int main(int argc, char *argv[])
{
    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    // Names the desktop entry, so a desktop shows the entry's icon and name for the window.
    QGuiApplication::setDesktopFileName(toQString(vastrel::AppId));
    application.createForm(frmMain);
    application.createForm(frmAbout); // hidden until the About button shows it
    return application.run();
}
