// SPDX-License-Identifier: MIT
#pragma once
// The About dialog: its window settings and six labels come from about.ui (registered as
// "TfrmAbout"), FormCreate puts them on a gradient panel and adds the gradient OK button.
// Created once at start-up, hidden; shown modally by the main window's About button.

#include <memory>

#include "app/t_form.h"

namespace Ui {
class TfrmAbout;
} // namespace Ui

namespace vastrel {

class TXiButton;
class TXiPanel;

class TfrmAbout : public TForm {
    Q_OBJECT
public:
    TfrmAbout();
    ~TfrmAbout() override;

    // The lines are fitted when the dialog is first shown, not at start-up: measuring six
    // lines of text is a large part of the way to the main window's first paint, for a dialog
    // most starts never show.
    void setVisible(bool visible) override;

public slots:
    void FormCreate();
    void btnOKClick();
    void Label4Click();

protected:
    // Every showing starts at OK, as the dialog's only default answer; Tab then reaches the
    // address.
    void showEvent(QShowEvent *event) override;

private:
    friend void applyAboutLayout(TForm &form);
    // Keeps the designed size where the font lets every line show whole, else grows.
    void growToFitLines();

    std::unique_ptr<Ui::TfrmAbout> ui_;
    TXiPanel *panelAbout = nullptr;
    TXiButton *btnOK = nullptr;
    bool fitted_ = false;
};

// Program-wide reference, set before the dialog's FormCreate runs.
extern TfrmAbout *frmAbout;

} // namespace vastrel
