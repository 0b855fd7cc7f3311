// SPDX-License-Identifier: MIT
#pragma once
// Small windows for the application layer's tests: one with a registered layout (a button bound
// to a handler that throws on demand), one with none.

#include <QPushButton>
#include <QStringList>
#include <functional>

#include "app/t_form.h"

class TfrmProbe : public vastrel::TForm {
    Q_OBJECT
public:
    QPushButton *button = nullptr;  // made by the registered layout
    std::function<void()> onClick;  // what the click handler does
    QStringList *journal = nullptr; // where the handlers write what they saw

public slots:
    void FormCreate();
    void FormDestroy();
    void buttonClick();
};

class TfrmSecond : public TfrmProbe {
    Q_OBJECT
};

class TfrmBare : public vastrel::TForm {
    Q_OBJECT
};

extern TfrmProbe *frmProbe;
extern TfrmSecond *frmSecond;
extern TfrmBare *frmBare;
// Set before each creation; FormCreate and FormDestroy append to it.
extern QStringList *probeJournal;
// Runs inside every probe window's FormCreate when set.
extern std::function<void(TfrmProbe &)> probeOnCreate;
