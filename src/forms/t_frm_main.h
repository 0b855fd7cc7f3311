// SPDX-License-Identifier: MIT
#pragma once
// The main window: its designed controls come from main.ui (registered as "TFRMMAIN"),
// FormCreate adds the gradient background, the Go button and the hidden update notice.
// Every handler is a slot whose body runs inside the application's guard.

#include <QFutureWatcher>
#include <QTimer>
#include <stop_token>
#include <string>

#include "app/t_form.h"
#include "controls/t_open_dialog.h"
#include "ui_main.h"
#include "update/download_text.h"

class TXiButton;
class TXiPanel;

class TfrmMain : public TForm, public Ui::TfrmMain {
    Q_OBJECT
public:
    TfrmMain();
    ~TfrmMain() override;

    // Made by the layout step with the designed controls; they have no place on screen.
    TOpenDialog *OpenDialog1 = nullptr;
    QTimer *updatesTimer = nullptr;

    // Seam for tests: where the update check fetches the version text, and how long it waits.
    void setVersionFileUrl(const std::string &url) { versionFileUrl_ = url; }
    void setDownloadLimits(const vastrel::DownloadLimits &limits) { downloadLimits_ = limits; }
    // From the timer's tick until the check's answer has been handled here.
    bool updateCheckPending() const { return updateCheckPending_; }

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

private slots:
    void updateCheckFinished();

private:
    friend void applyMainLayout(TForm &form);

    // Abandons an update check still under way and waits the short while its worker needs to
    // notice; its answer is not shown any more.
    void stopUpdateCheck();

    TXiPanel *panelMain = nullptr;
    TXiButton *btnGo = nullptr;
    TXiPanel *panelUpdate = nullptr;

    std::string versionFileUrl_;
    vastrel::DownloadLimits downloadLimits_;
    // The exchange runs on a worker so that the window keeps answering while the server takes
    // its time; only the answer comes back, to this thread, through the watcher.
    QFutureWatcher<bool> updateCheck_;
    std::stop_source updateStop_;
    bool updateCheckPending_ = false;
};

// Program-wide reference, set before the window's FormCreate runs.
extern TfrmMain *frmMain;
