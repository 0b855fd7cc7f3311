// SPDX-License-Identifier: MIT
#pragma once
// The update check of the main window: the one-shot timer `updatesTimer`, the exchange with the
// maker's site on a worker so that the window keeps answering while the server takes its time,
// and the notice shown when a newer build is published. What falls due while a rename run is
// under way (the tick, the answer) waits for the run's end: no other handler runs in its middle.

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <stop_token>
#include <string>

#include "update/download_text.h"

namespace vastrel {

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    // The timer is a child of `window`, named updatesTimer, 6000 ms, stopped. runUnderWay tells
    // whether a rename run is under way now.
    UpdateCheck(QObject &window, std::function<bool()> runUnderWay);
    // Abandons a check still under way.
    ~UpdateCheck() override;

    QTimer &timer() { return timer_; }
    // Shown when the published build is newer; never hidden again.
    void setNotice(QWidget *notice) { notice_ = notice; }

    void setVersionFileUrl(const std::string &url) { versionFileUrl_ = url; }
    void setDownloadLimits(const DownloadLimits &limits) { limits_ = limits; }
    // From the tick until the answer has been handled on the window's thread.
    bool isPending() const { return pending_; }

    // The timer's tick: the timer stopped first, so the check runs once, then the exchange on its
    // worker, unless a run is under way.
    void tick();
    // Abandons the exchange and waits the short while its worker needs to notice; its answer is
    // not shown any more.
    void stop();
    // What waited for the run's end: the answer first, then the tick.
    void runEnded();

private:
    void answered();

    QTimer timer_;
    QPointer<QWidget> notice_;
    std::function<bool()> runUnderWay_;
    std::string versionFileUrl_;
    DownloadLimits limits_;
    // Only the answer comes back, to the window's thread, through the watcher.
    QFutureWatcher<bool> exchange_;
    std::stop_source stop_;
    bool pending_ = false;
    bool tickDueAfterRun_ = false;
    bool answerDueAfterRun_ = false;
};

} // namespace vastrel
