// SPDX-License-Identifier: MIT
#include "forms/update_check.h"

#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "app/application.h"
#include "product.h"
#include "update/version_reading.h"

namespace vastrel {

namespace {

// The worker: it has its own copies of what it needs and touches nothing of the window. Every
// failure of the check is silent.
bool newerBuildPublished(const std::string &url, const DownloadLimits &limits,
                         std::stop_token stop) noexcept
{
    try {
        return isNewerBuild(DownloadText(url, limits, std::move(stop)), BuildNumber);
    } catch (...) {
        return false;
    }
}

} // namespace

UpdateCheck::UpdateCheck(QObject &window, std::function<bool()> runUnderWay)
    : timer_(&window), runUnderWay_(std::move(runUnderWay)),
      versionFileUrl_(std::string(MakerUrl) + std::string(VersionFilePath))
{
    timer_.setObjectName(QStringLiteral("updatesTimer"));
    timer_.setInterval(6000);
    connect(&exchange_, &QFutureWatcherBase::finished, this, &UpdateCheck::answered);
}

UpdateCheck::~UpdateCheck() { stop(); }

void UpdateCheck::stop()
{
    // Requested before the wait, so the worker can give up early. stop_ stays requested, so a
    // later tick() would hand its worker a token already stopped.
    stop_.request_stop();
    exchange_.disconnect(this);
    exchange_.waitForFinished();
}

void UpdateCheck::tick()
{
    timer_.stop(); // first, so the check runs once
    // pending_ stays false for a postponed tick; with the timer stopped, only runEnded() brings it
    // back.
    if (runUnderWay_()) {
        tickDueAfterRun_ = true;
        return;
    }
    pending_ = true;
    exchange_.setFuture(
        QtConcurrent::run(newerBuildPublished, versionFileUrl_, limits_, stop_.get_token()));
}

void UpdateCheck::answered()
{
    application.guard([this] {
        // The future keeps its result, so answered() can simply run again later; pending_ stays
        // true until then.
        if (runUnderWay_()) {
            answerDueAfterRun_ = true;
            return;
        }
        pending_ = false;
        // The count comes first because result() needs a result to exist; notice_ is null if never
        // set or already destroyed.
        if (exchange_.future().resultCount() > 0 && exchange_.result() && notice_)
            notice_->show();
    });
}

void UpdateCheck::runEnded()
{
    // The flag is cleared before the call, so if answered() finds another run under way and sets
    // it again, that request survives. answered() brings its own guard, tick() does not.
    if (std::exchange(answerDueAfterRun_, false))
        answered();
    if (std::exchange(tickDueAfterRun_, false))
        application.guard([this] { tick(); });
}

} // namespace vastrel
