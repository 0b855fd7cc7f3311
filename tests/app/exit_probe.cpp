// SPDX-License-Identifier: MIT
// A small program on our application layer, started by the tests to watch how it ends:
// it writes the error boxes it is asked to answer and the windows' OnDestroy to stdout.

#include <QTimer>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "app/application.h"
#include "probe_forms.h"

using namespace vastrel;

namespace {

QStringList journal;

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    const char *scenario = argc > 1 ? argv[1] : "close";
    const auto is = [scenario](const char *name) { return std::strcmp(scenario, name) == 0; };

    Application::setErrorBoxAnswer([&](const QString &, const QString &) {
        say("box");
        if (is("nested")) // an error while this one is being handled
            application.guard([] { throw std::runtime_error("second"); });
        if (is("cancel") || is("nested"))
            return QMessageBox::Cancel;
        if (is("escape"))
            return QMessageBox::NoButton;
        return QMessageBox::Ok;
    });

    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    probeJournal = &journal;
    application.createForm(frmProbe);
    if (is("startfail"))
        application.createForm(frmBare);
    else
        application.createForm(frmSecond);
    probeJournal = nullptr;

    frmProbe->onClick = [] { throw std::runtime_error("first"); };
    // Two events due in the same pass: after Cancel the second one's handler never runs.
    QTimer::singleShot(0, frmProbe, [] { frmProbe->button->click(); });
    QTimer::singleShot(0, frmProbe, [] {
        application.guard([] { say("late handler"); });
        if (frmProbe)
            frmProbe->close();
    });
    if (is("close"))
        frmProbe->onClick = {};

    const int exitCode = application.run();
    for (const QString &line : journal) {
        if (line.startsWith(QLatin1String("destroy")))
            say(line.toUtf8().constData());
    }
    return exitCode;
}
