#pragma once
// The main window: its designed controls come from main.ui (registered as "TFRMMAIN"),
// FormCreate adds the gradient background, the Go button and the hidden update notice.
// Every handler is a slot whose body runs inside the application's guard.

#include <QTimer>
#include <string>

#include "app/t_form.h"
#include "controls/t_open_dialog.h"
#include "update/download_text.h"
#include "ui_main.h"

class TXiButton;
class TXiPanel;

class TfrmMain : public TForm, public Ui::TfrmMain {
    Q_OBJECT
public:
    TfrmMain();

    // Made by the layout step with the designed controls; they have no place on screen.
    TOpenDialog *OpenDialog1 = nullptr;
    QTimer *updatesTimer = nullptr;

    // Seam for tests: where the update check fetches the version text, and how long it waits.
    void setVersionFileUrl(const std::string &url) { versionFileUrl_ = url; }
    void setDownloadLimits(const vastrel::DownloadLimits &limits) { downloadLimits_ = limits; }

public slots:
    void FormCreate();
    void FormResize();
    void FormDestroy();
    void checkDirChange();
    void checkFilesChange();
    void toggleCaseChange();
    void btnAddFileClick();
    void btnDeleteFileClick();
    void btnGoClick();
    void btnAboutClick();
    void updatesTimerTimer();
    void labelUpdateClick();

private:
    friend void applyMainLayout(TForm &form);

    TXiPanel *panelMain = nullptr;
    TXiButton *btnGo = nullptr;
    TXiPanel *panelUpdate = nullptr;

    std::string versionFileUrl_;
    vastrel::DownloadLimits downloadLimits_;
};

// Program-wide reference, set before the window's FormCreate runs.
extern TfrmMain *frmMain;
