// SPDX-License-Identifier: MIT
#pragma once
// The About dialog: its window settings and six labels come from about.ui (registered as
// "TfrmAbout"), FormCreate puts them on a gradient panel and adds the gradient OK button.
// Created once at start-up, hidden; shown modally by the main window's About button.

#include "app/t_form.h"
#include "ui_about.h"

namespace vastrel {

class TXiButton;
class TXiPanel;

class TfrmAbout : public TForm, public Ui::TfrmAbout {
    Q_OBJECT
public:
    TfrmAbout() = default;

public slots:
    void FormCreate();
    void btnOKClick();
    void Label4Click();

private:
    friend void applyAboutLayout(TForm &form);

    TXiPanel *panelAbout = nullptr;
    TXiButton *btnOK = nullptr;
};

// Program-wide reference, set before the dialog's FormCreate runs.
extern TfrmAbout *frmAbout;

} // namespace vastrel
