// SPDX-License-Identifier: MIT
#pragma once
// The main window: its designed controls come from main.ui (registered as "TFRMMAIN"),
// FormCreate adds the gradient background, the Go button and the hidden update notice.
// Every handler is a slot whose body runs inside the application's guard.

#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "app/t_form.h"
#include "controls/line_width_meter.h"
#include "controls/t_open_dialog.h"
#include "forms/background_run.h"
#include "renaming/run_journal.h"
#include "ui_main.h"
#include "update/download_text.h"

class LogActions;
class TXiButton;
class TXiPanel;
class WindowDrops;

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
    // From a click on Go until the run's last line is in the log and the inputs take input again.
    bool isRunning() const { return run_.isRunning(); }
    // Seam for tests and the benchmark: the file services of the next runs (null: the system's).
    void setFileServices(vastrel::FileServices *files) { fileServices_ = files; }
    const BackgroundRun &backgroundRun() const { return run_; }
    // The log's copy and undo actions, and the drops the window takes.
    LogActions *logActions() const { return logActions_; }
    WindowDrops *drops() const { return drops_; }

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
    // Gives back the names the last run (or undo) changed, as a run of its own.
    void undoLastRun();
    void btnAboutClick();
    void updatesTimerTimer();
    void labelUpdateClick();

protected:
    // Closing during a run lets the run end first; the window then closes by itself.
    void closeEvent(QCloseEvent *event) override;

private slots:
    void updateCheckFinished();
    void runLinesArrived(PackedLines &lines);
    void runFinished();

private:
    friend void applyMainLayout(TForm &form);

    // Abandons an update check still under way and waits the short while its worker needs to
    // notice; its answer is not shown any more.
    void stopUpdateCheck();
    // While a run is under way every input and Go refuse input, the cursor is busy and the
    // caption counts the lines done.
    void lockInputs();
    void unlockInputs();
    void showRunProgress();
    // Everything Go and the undo share: the log emptied, the inputs locked, the job started.
    void startRun(BackgroundRun::Job job);
    void updateUndoAction();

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

    BackgroundRun run_;
    // What the last run or undo renamed, for the next undo; written by the worker while it runs.
    vastrel::RunJournal journal_;
    LogActions *logActions_ = nullptr;
    WindowDrops *drops_ = nullptr;
    vastrel::FileServices *fileServices_ = nullptr;
    std::optional<LineWidthMeter> runMeter_;
    int runExtent_ = 0;
    int runLines_ = 0;
    std::vector<std::pair<QPointer<QWidget>, bool>> lockedInputs_;
    QPointer<QWidget> focusBeforeRun_;
    QPointer<QWidget> focusAfterLock_;
    bool cursorBusy_ = false;
    // What came up during a run and waits for its end: no other handler runs in its middle.
    bool closeAfterRun_ = false;
    bool timerDueAfterRun_ = false;
    bool answerDueAfterRun_ = false;
};

// Program-wide reference, set before the window's FormCreate runs.
extern TfrmMain *frmMain;
