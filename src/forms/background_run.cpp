// SPDX-License-Identifier: MIT
#include "forms/background_run.h"

#include <stdexcept>
#include <string_view>
#include <utility>

namespace vastrel {

// Runs a job on a worker thread and hands its log lines to this object's thread in timed batches.
// The worker appends to pending_ under the mutex, and each timer tick lets deliver() swap the
// batch out and emit it. When the job ends, the worker stores any exception and queues
// workerEnded(), which joins the thread, flushes the last lines and emits finished().
BackgroundRun::BackgroundRun(QObject *parent) : QObject(parent)
{
    batchTimer_.setInterval(BatchInterval);
    connect(&batchTimer_, &QTimer::timeout, this, &BackgroundRun::deliver);
}

BackgroundRun::~BackgroundRun() { joinWorker(); }

void BackgroundRun::start(Job job)
{
    if (running_)
        throw std::logic_error("A rename run is already under way");
    running_ = true;
    longestWait_ = {};
    {
        const std::lock_guard lock(mutex_);
        pending_.clear();
        fault_ = nullptr;
    }
    batchTimer_.start();
    worker_ = std::thread([this, job = std::move(job)] {
        std::exception_ptr fault;
        try {
            std::string line; // reused for every line
            job([this, &line](const Attempt &attempt) {
                writeLogLine(line, attempt);
                const std::lock_guard lock(mutex_);
                // Only a batch's first line sets the time: lines made at 0, 10 and 20 ms and taken
                // at 25 count as a wait of 25.
                if (pending_.isEmpty())
                    firstPendingAt_ = Clock::now();
                pending_.append(std::string_view(line));
            });
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is kept for
            // takeFault().
            fault = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            fault_ = std::move(fault);
        }
        // Dropped unqueued when this object goes first; the destructor joins before that.
        QMetaObject::invokeMethod(this, &BackgroundRun::workerEnded, Qt::QueuedConnection);
    });
}

void BackgroundRun::deliver()
{
    PackedLines lines;
    Clock::time_point madeAt;
    {
        const std::lock_guard lock(mutex_);
        // Swapping keeps the lock short, and the signal goes out after its release, so a slow
        // receiver does not hold up the worker.
        std::swap(lines, pending_);
        madeAt = firstPendingAt_;
    }
    if (lines.isEmpty())
        return;
    const auto waited =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - madeAt);
    if (waited > longestWait_)
        longestWait_ = waited;
    emit linesArrived(lines);
}

void BackgroundRun::workerEnded()
{
    if (!running_)
        return; // abandoned meanwhile
    joinWorker();
    batchTimer_.stop();
    deliver(); // the worker has ended: these are the last
    // Cleared before the signal, so a slot called directly by finished() can start the next run.
    running_ = false;
    emit finished();
}

void BackgroundRun::abandon()
{
    joinWorker();
    batchTimer_.stop();
    running_ = false;
    // Locked only after the join: the worker needs this mutex to finish, so holding it while
    // waiting would deadlock.
    const std::lock_guard lock(mutex_);
    pending_.clear();
}

std::exception_ptr BackgroundRun::takeFault()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(fault_, nullptr);
}

void BackgroundRun::joinWorker()
{
    if (worker_.joinable())
        worker_.join();
}

} // namespace vastrel
