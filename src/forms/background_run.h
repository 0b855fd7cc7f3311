// SPDX-License-Identifier: MIT
#pragma once
// The rename run on a thread of its own, so that the window keeps painting and answering the
// desktop while a long run works. The worker packs its log lines as it makes them; the window's
// thread takes them in batches a few times a second, each batch moved whole, so the log grows
// as the run goes without one repaint per line and without a second copy of its text.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "controls/packed_lines.h"
#include "renaming/attempt.h"

namespace vastrel {

class BackgroundRun : public QObject {
    Q_OBJECT
public:
    // How long a line may wait before the window's thread takes it.
    static constexpr std::chrono::milliseconds BatchInterval{25};

    explicit BackgroundRun(QObject *parent = nullptr);
    // A run still under way is waited for: a run is never cut short.
    ~BackgroundRun() override;
    BackgroundRun(const BackgroundRun &) = delete;
    BackgroundRun &operator=(const BackgroundRun &) = delete;

    // What the worker does: a run or the undo of one, handing the record of each attempt to the
    // sink, which makes its log line.
    using Job = std::function<void(const AttemptSink &onAttempt)>;

    // Starts the job on the worker; what it refers to must outlive the run. Only one run at a
    // time.
    void start(Job job);
    // From start() until finished() has been emitted.
    bool isRunning() const { return running_; }
    // Waits for the worker and drops what it has not handed over: for the window's end, when
    // nothing may reach its controls any more.
    void abandon();
    // What the run threw, once it has finished; empty after a run that ended normally.
    std::exception_ptr takeFault();
    // The longest a batch's first line waited between the run making it and linesArrived, over
    // the last run (for the benchmark).
    std::chrono::microseconds longestWait() const { return longestWait_; }

signals:
    // On the window's thread, in the order the run made them; the receiver may take them
    // (move from `lines`).
    void linesArrived(PackedLines &lines);
    // After the last linesArrived of the run.
    void finished();

private:
    using Clock = std::chrono::steady_clock;
    void deliver();
    void workerEnded();
    void joinWorker();

    QTimer batchTimer_;
    std::thread worker_;
    bool running_ = false;
    std::chrono::microseconds longestWait_{0};

    std::mutex mutex_; // guards what the worker shares: the lines not yet taken and the fault
    PackedLines pending_;
    Clock::time_point firstPendingAt_;
    std::exception_ptr fault_;
};

} // namespace vastrel
