// SPDX-License-Identifier: MIT
#pragma once
// A rename run (or undo) as the main window shows it: the worker, the log's lines measured as
// they come so that its horizontal extent is written once at the end, and the inputs locked
// meanwhile: every input refuses input, the cursor is busy, and the focus comes back where it
// was unless the user put it elsewhere.

#include <QList>
#include <QObject>
#include <QPointer>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "controls/line_width_meter.h"
#include "forms/background_run.h"

class QWidget;

namespace vastrel {

class TListBox;

class WindowRun : public QObject {
    Q_OBJECT
public:
    // `window` is where the focus is looked for.
    explicit WindowRun(QWidget &window);
    // Waits for a run still under way; its last lines are not shown.
    ~WindowRun() override;

    bool isRunning() const { return run_.isRunning(); }
    const BackgroundRun &backgroundRun() const { return run_; }
    // The lines the log shows of the run under way (or the last one).
    int linesDone() const { return lines_; }

    // Empties the log, locks the inputs and starts the job.
    void start(TListBox &log, const QList<QWidget *> &inputs, BackgroundRun::Job job);
    // Waits for the worker and drops what it has not handed over, for the window's end.
    void abandon();

signals:
    // Lines have reached the log.
    void progressed();
    // The extent written (unless a fault cut the run short) and the inputs unlocked.
    void ended(const std::exception_ptr &fault);

private:
    void linesArrived(PackedLines &lines);
    void finished();
    void lock(const QList<QWidget *> &inputs);
    void unlock();

    QWidget &window_;
    BackgroundRun run_;
    QPointer<TListBox> log_;
    std::optional<LineWidthMeter> meter_;
    int extent_ = 0;
    int lines_ = 0;
    std::vector<std::pair<QPointer<QWidget>, bool>> locked_;
    QPointer<QWidget> focusBeforeRun_;
    QPointer<QWidget> focusAfterLock_;
    bool cursorBusy_ = false;
};

} // namespace vastrel
