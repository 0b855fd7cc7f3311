// SPDX-License-Identifier: MIT
#pragma once
// A rename run (or undo) as the main window shows it. The run works on a thread of its own, so
// that the window keeps painting and answering the desktop meanwhile; the worker packs its log
// lines as it makes them, and the window's thread takes them in batches a few times a second,
// each batch moved whole, so the log grows as the run goes without one repaint per line and
// without a second copy of its text. The lines are measured as they come so that the log's
// horizontal extent is written once at the end, and the inputs are locked meanwhile: every input
// refuses input, the cursor is busy, and the focus comes back where it was unless the user put
// it elsewhere.
//
// Only Shared is touched by the worker, under its mutex; everything else belongs to the window's
// thread.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "controls/line_width_meter.h"
#include "controls/packed_lines.h"
#include "renaming/attempt.h"

class QWidget;

namespace vastrel {

class TListBox;

class WindowRun : public QObject {
    Q_OBJECT
public:
    // How long a line may wait before the window's thread takes it.
    static constexpr std::chrono::milliseconds BatchInterval{25};

    // What the worker does: a run or the undo of one, handing the record of each attempt to the
    // sink, which makes its log line. What it refers to must outlive the run.
    using Job = std::function<void(const AttemptSink &onAttempt)>;

    // `window` is where the focus is looked for.
    explicit WindowRun(QWidget &window);
    // Waits for a run still under way: a run is never cut short. Its last lines are not shown.
    ~WindowRun() override;
    WindowRun(const WindowRun &) = delete;
    WindowRun &operator=(const WindowRun &) = delete;

    // From start() until ended() has been emitted.
    bool isRunning() const { return running_; }
    // The lines the log shows of the run under way (or the last one).
    int linesDone() const { return lines_; }
    // The longest a batch's first line waited between the run making it and the log taking it,
    // over the last run (for the benchmark).
    std::chrono::microseconds longestWait() const { return longestWait_; }

    // Empties the log, locks the inputs and starts the job on the worker. One run at a time.
    void start(TListBox &log, const QList<QWidget *> &inputs, Job job);
    // Waits for the worker and drops what it has not handed over: for the window's end, when
    // nothing may reach its controls any more.
    void abandon();

signals:
    // Lines have reached the log.
    void progressed();
    // After the run's last lines: the extent written (unless a fault cut the run short) and the
    // inputs unlocked. `fault` is what the run threw; empty after a run that ended normally.
    void ended(const std::exception_ptr &fault);

private:
    using Clock = std::chrono::steady_clock;
    // What the worker shares with the window's thread: the lines not yet taken and the fault.
    struct Shared {
        std::mutex mutex;
        PackedLines pending;
        Clock::time_point firstPendingAt;
        std::exception_ptr fault;
    };

    void deliver();
    void workerEnded();
    void joinWorker();
    void lock(const QList<QWidget *> &inputs);
    void unlock();

    QWidget &window_;
    QTimer batchTimer_;
    std::thread worker_;
    Shared shared_;
    bool running_ = false;
    std::chrono::microseconds longestWait_{0};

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
