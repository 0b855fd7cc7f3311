// SPDX-License-Identifier: MIT
#include "forms/window_run.h"

#include <QGuiApplication>
#include <QWidget>
#include <string_view>

#include "app/application.h"
#include "controls/log_extent.h"
#include "controls/t_list_box.h"

namespace vastrel {

WindowRun::WindowRun(QWidget &window) : window_(window)
{
    connect(&run_, &BackgroundRun::linesArrived, this, &WindowRun::linesArrived);
    connect(&run_, &BackgroundRun::finished, this, &WindowRun::finished);
}

WindowRun::~WindowRun()
{
    run_.abandon();
    if (cursorBusy_)
        QGuiApplication::restoreOverrideCursor();
}

void WindowRun::start(TListBox &log, const QList<QWidget *> &inputs, BackgroundRun::Job job)
{
    log_ = &log;
    log.clear();
    extent_ = log.scrollWidth();
    lines_ = 0;
    meter_.emplace(log.font());
    lock(inputs);
    run_.start(std::move(job));
}

void WindowRun::abandon() { run_.abandon(); }

void WindowRun::linesArrived(PackedLines &lines)
{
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

void WindowRun::finished()
{
    const std::exception_ptr fault = run_.takeFault();
    application.guard([this, &fault] {
        // A run cut short by a fault keeps its lines but leaves the extent as it was.
        if (!fault && log_ && extent_ > log_->scrollWidth())
            log_->setScrollWidth(extent_);
        meter_.reset();
        unlock();
    });
    emit ended(fault);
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
