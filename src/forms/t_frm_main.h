// SPDX-License-Identifier: MIT
#pragma once
// The main window: its designed controls come from main.ui (registered as "TFRMMAIN"),
// FormCreate adds the gradient background, the Go button and the hidden update notice. The
// controls are the window's own: others ask the window, and tests find a control by its object
// name. Every handler is a slot whose body runs inside the application's guard; the update check
// and the rename run each live in a class of their own (update_check.h, window_run.h).

#include <QList>
#include <QString>
#include <memory>
#include <string>

#include "app/t_form.h"
#include "forms/update_check.h"
#include "forms/window_run.h"
#include "renaming/rename_run.h"
#include "renaming/run_journal.h"
#include "update/download_text.h"

namespace Ui {
class TfrmMain;
} // namespace Ui

namespace vastrel {

class LogActions;
class TOpenDialog;
class TXiButton;
class TXiPanel;
class WindowDrops;

class TfrmMain : public TForm {
    Q_OBJECT
public:
    TfrmMain();
    ~TfrmMain() override;

    // The folder the next run renames in directory mode, as if typed into the directory field.
    void setDirectory(const QString &folder);

    // Seam for tests: where the update check fetches the version text, and how long it waits.
    void setVersionFileUrl(const std::string &url);
    void setDownloadLimits(const DownloadLimits &limits);
    // From the timer's tick until the check's answer has been handled here.
    bool updateCheckPending() const;
    // From a click on Go until the run's last line is in the log and the inputs take input again.
    bool isRunning() const;
    // Seam for tests and the benchmark: the file services of the next runs (null: the system's).
    void setFileServices(FileServices *files) { fileServices_ = files; }
    // The run of the window: Go and the undo start it (for the benchmark).
    const WindowRun &windowRun() const { return run_; }
    // The log's copy and undo actions, and the drops the window takes.
    LogActions *logActions() const { return logActions_; }
    WindowDrops *drops() const { return drops_; }
    // The controls in the order Tab visits them.
    QList<QWidget *> tabOrder() const;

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

private:
    friend void applyMainLayout(TForm &form);

    // The designed controls FormCreate moves onto panelMain, and the controls a run locks, as
    // their rows in main_control_rows.h say.
    QList<QWidget *> panelControls() const;
    QList<QWidget *> inputs() const;
    // Everything Go and the undo share: the job started, the caption and the undo told.
    void startRun(WindowRun::Job job);
    void runEnded(const std::exception_ptr &fault);
    void showRunProgress();
    void updateUndoAction();
    // The chosen mode's inputs take input; the other mode's do not.
    void enableModeInputs(RenameMode mode);
    // What Go renames: the mode, the case, the folder and the file list as the controls show them.
    RenameRequest renameRequest() const;
    FileServices &files() const;

    std::unique_ptr<Ui::TfrmMain> ui_;
    // Made by the layout step with the designed controls; no place on screen.
    TOpenDialog *OpenDialog1 = nullptr;

    TXiPanel *panelMain = nullptr;
    TXiButton *btnGo = nullptr;
    TXiPanel *panelUpdate = nullptr;

    WindowRun run_;
    UpdateCheck updateCheck_; // with updatesTimer
    // What the last run or undo renamed, for the next undo; and what the one under way renames,
    // written by its worker, which becomes the last once it ends having attempted something.
    RunJournal journal_;
    RunJournal runJournal_;
    LogActions *logActions_ = nullptr;
    WindowDrops *drops_ = nullptr;
    FileServices *fileServices_ = nullptr;
    // Came up during a run and waits for its end: no other handler runs in its middle.
    bool closeAfterRun_ = false;
};

// Program-wide reference, set before the window's FormCreate runs.
extern TfrmMain *frmMain;

} // namespace vastrel
