// SPDX-License-Identifier: MIT
#include "probe_forms.h"

#include "app/application.h"
#include "app/form_registry.h"

using namespace vastrel;

// Turns what happens to the probe windows into journal lines the tests compare. One layout
// function, registered under two class names, gives each new window its journal and button and
// connects its slots. The slots run their bodies inside application.guard, so a test's hook may
// throw from them.
TfrmProbe *frmProbe = nullptr;
TfrmSecond *frmSecond = nullptr;
TfrmBare *frmBare = nullptr;
QStringList *probeJournal = nullptr;
std::function<void(TfrmProbe &)> probeOnCreate;

namespace {

void applyProbeLayout(TForm &form)
{
    auto &probe = static_cast<TfrmProbe &>(form);
    // Copied into the window, so it goes on writing to this list after probeJournal is reset; the
    // list must outlive the window.
    probe.journal = probeJournal;
    if (probe.journal)
        *probe.journal << QStringLiteral("layout ")
                              + QString::fromLatin1(form.metaObject()->className());
    probe.resize(200, 100);
    probe.button = new QPushButton(QStringLiteral("Press"), &probe);
    probe.button->setObjectName(QStringLiteral("button"));
    probe.button->setGeometry(10, 10, 80, 25);
    QObject::connect(&probe, SIGNAL(OnCreate()), &probe, SLOT(FormCreate()));
    QObject::connect(&probe, SIGNAL(OnDestroy()), &probe, SLOT(FormDestroy()));
    QObject::connect(probe.button, SIGNAL(clicked()), &probe, SLOT(buttonClick()));
}

// Runs during static initialization, before main(). The && skips the second registration when the
// first returns false.
const bool registered = registerFormLayout(QStringLiteral("TFRMPROBE"), applyProbeLayout)
                        && registerFormLayout(QStringLiteral("TfrmSecond"), applyProbeLayout);

} // namespace

void TfrmProbe::FormCreate()
{
    application.guard([this] {
        if (journal) {
            const bool referenceSet = frmProbe == this || frmSecond == this;
            *journal << QStringLiteral("create %1 reference %2 button %3")
                            .arg(QString::fromLatin1(metaObject()->className()),
                                 referenceSet ? QStringLiteral("set") : QStringLiteral("unset"),
                                 button ? QStringLiteral("made") : QStringLiteral("missing"));
        }
        // Comes after the journal entry, so that line stands even when the hook throws.
        if (probeOnCreate)
            probeOnCreate(*this);
    });
}

void TfrmProbe::FormDestroy()
{
    application.guard([this] {
        if (journal)
            *journal << QStringLiteral("destroy ") + QString::fromLatin1(metaObject()->className());
    });
}

void TfrmProbe::buttonClick()
{
    application.guard([this] {
        if (journal)
            *journal << QStringLiteral("click begins");
        // A throw here skips "click ends"; its absence shows the tests an abandoned event.
        if (onClick)
            onClick();
        if (journal)
            *journal << QStringLiteral("click ends");
    });
}
