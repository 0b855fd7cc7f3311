// SPDX-License-Identifier: MIT
// The program as it ships, except that its update check asks the loopback test server named on
// the command line instead of the maker's site.

#include "app/application.h"
#include "forms/t_frm_about.h"
#include "forms/t_frm_main.h"

using namespace vastrel;

int main(int argc, char *argv[])
{
    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    application.createForm(frmMain);
    application.createForm(frmAbout);
    if (frmMain && argc > 1)
        frmMain->setVersionFileUrl(argv[1]); // before the six-second tick
    return application.run();
}
