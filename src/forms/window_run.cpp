// SPDX-License-Identifier: MIT
#include "forms/window_run.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "app/application.h"
#include "controls/log_extent.h"
#include "controls/t_list_box.h"

namespace vastrel {

WindowRun::WindowRun(QWidget &window) : window_(window)
{
    batchTimer_.setInterval(BatchInterval);
    connect(&batchTimer_, &QTimer::timeout, this, &WindowRun::deliver);
}

WindowRun::~WindowRun()
{
    joinWorker();
    if (cursorBusy_)
        QGuiApplication::restoreOverrideCursor();
}

void WindowRun::start(TListBox &log, const QList<QWidget *> &inputs, Job job)
{
    if (running_)
        throw std::logic_error("A rename run is already under way");
    log_ = &log;
    log.clear();
    extent_ = log.scrollWidth();
    lines_ = 0;
    meter_.emplace(log.font());
    lock(inputs);

    running_ = true;
    longestWait_ = {};
    {
        const std::lock_guard lock(shared_.mutex);
        shared_.pending.clear();
        shared_.fault = nullptr;
    }
    batchTimer_.start();
    worker_ = std::thread([this, shared = &shared_, job = std::move(job)] {
        std::exception_ptr fault;
        try {
            std::string line; // reused for every line
            job([shared, &line](const Attempt &attempt) {
                writeLogLine(line, attempt);
                const std::lock_guard lock(shared->mutex);
                if (shared->pending.isEmpty())
                    shared->firstPendingAt = Clock::now();
                // The directory, twice in each line, is kept once.
                shared->pending.append(std::string_view(line), attempt.newDirectory);
            });
        } catch (...) {
            fault = std::current_exception();
        }
        {
            const std::lock_guard lock(shared->mutex);
            shared->fault = std::move(fault);
        }
        // Dropped unqueued when this object goes first; the destructor joins before that.
        QMetaObject::invokeMethod(this, &WindowRun::workerEnded, Qt::QueuedConnection);
    });
}

void WindowRun::deliver()
{
    PackedLines lines;
    Clock::time_point madeAt;
    {
        const std::lock_guard lock(shared_.mutex);
        std::swap(lines, shared_.pending);
        madeAt = shared_.firstPendingAt;
    }
    if (lines.isEmpty())
        return;
    const auto waited =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - madeAt);
    longestWait_ = std::max(longestWait_, waited);
    application.guard([this, &lines] {
        // Measured as they come, so the end of a long run adds no pause; the extent is written
        // once the run has ended. Then the log takes the batch over whole.
        extent_ = FitLogExtent(lines, extent_,
                               [this](std::string_view line) { return meter_->width(line); });
        lines_ += static_cast<int>(lines.count());
        if (log_)
            log_->addLines(std::move(lines));
    });
    emit progressed();
}

void WindowRun::workerEnded()
{
    if (!running_)
        return; // abandoned meanwhile
    joinWorker();
    batchTimer_.stop();
    deliver(); // the worker has ended: these are the last
    running_ = false;
    std::exception_ptr fault;
    {
        const std::lock_guard lock(shared_.mutex);
        fault = std::exchange(shared_.fault, nullptr);
    }
    application.guard([this, &fault] {
        // A run cut short by a fault keeps its lines but leaves the extent as it was.
        if (!fault && log_ && extent_ > log_->scrollWidth())
            log_->setScrollWidth(extent_);
        meter_.reset();
        unlock();
    });
    emit ended(fault);
}

void WindowRun::abandon()
{
    joinWorker();
    batchTimer_.stop();
    running_ = false;
    const std::lock_guard lock(shared_.mutex);
    shared_.pending.clear();
}

void WindowRun::joinWorker()
{
    if (worker_.joinable())
        worker_.join();
}

void WindowRun::lock(const QList<QWidget *> &inputs)
{
    focusBeforeRun_ = window_.focusWidget();
    locked_.clear();
    for (QWidget *input : inputs) {
        locked_.emplace_back(input, input->isEnabled());
        input->setEnabled(false);
    }
    focusAfterLock_ = window_.focusWidget();
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    cursorBusy_ = true;
}

void WindowRun::unlock()
{
    if (cursorBusy_) {
        QGuiApplication::restoreOverrideCursor();
        cursorBusy_ = false;
    }
    for (const auto &[input, enabled] : locked_) {
        if (input)
            input->setEnabled(enabled);
    }
    locked_.clear();
    // The focus goes back where it was, unless the user has put it elsewhere meanwhile.
    if (focusBeforeRun_ && window_.focusWidget() == focusAfterLock_)
        focusBeforeRun_->setFocus(Qt::OtherFocusReason);
    focusBeforeRun_ = nullptr;
    focusAfterLock_ = nullptr;
}

} // namespace vastrel
