// SPDX-License-Identifier: MIT
#include "window_driver.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/application.h"
#include "controls/t_directory_edit.h"
#include "controls/t_list_box.h"
#include "controls/t_toggle_box.h"
#include "forms/t_frm_main.h"
#include "pairs.h"
#include "report.h"

using namespace vastrel;

namespace bench {

using vastrel::CaseMode;

namespace {

// Runs the event loop until it has nothing left to do: what the user sees once a run is over.
void settle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    int quiet = 0;
    for (int pass = 0; quiet < 3 && pass < 100000; ++pass) {
        QCoreApplication::sendPostedEvents();
        if (dispatcher->processEvents(QEventLoop::AllEvents))
            quiet = 0;
        else
            ++quiet;
    }
}

// A control of the main window, found by its object name: the window keeps its controls to itself.
template <class T> T &control(const char *name)
{
    T *found = frmMain->findChild<T *>(QLatin1String(name));
    check(found != nullptr, std::string("the main window has no ") + name);
    return *found;
}

} // namespace

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

Window::Window()
{
    application.createForm(frmMain);
    check(frmMain != nullptr, "the main window could not be created");
    // The update check is not part of any figure.
    control<QTimer>("updatesTimer").stop();
    frmMain->setVersionFileUrl("http://127.0.0.1:1/vastrelgui.txt");
    frmMain->show();
    for (int i = 0; i < 1000 && !(frmMain->windowHandle() && frmMain->windowHandle()->isExposed());
         ++i)
        settle();
    settle();
    go_ = frmMain->findChild<QAbstractButton *>(QStringLiteral("btnGo"));
    check(go_ != nullptr, "the main window has no Go button");
    logPaints_ = new PaintCounter(control<TListBox>("listOutput").viewport());
}

Window::~Window() { application.destroyForms(); }

TListBox &Window::log() const { return control<TListBox>("listOutput"); }

void Window::directoryMode(const std::string &directory)
{
    control<QRadioButton>("checkDir").setChecked(true);
    control<TDirectoryEdit>("textDir").setText(QString::fromStdString(directory));
    settle();
}

void Window::filesMode(const std::vector<std::string> &paths)
{
    control<QRadioButton>("checkFiles").setChecked(true);
    QStringList list;
    list.reserve(static_cast<qsizetype>(paths.size()));
    for (const std::string &path : paths)
        list.append(QString::fromStdString(path));
    control<TListBox>("listFiles").clear();
    control<TListBox>("listFiles").addItems(list);
    settle();
}

std::string Window::responsiveness() const
{
    char text[128];
    std::snprintf(text, sizeof text,
                  "loop's longest gap during the run %.1f ms; a line's longest wait for the log "
                  "%.1f ms",
                  longestGapMs_, longestWaitMs_);
    return text;
}

double Window::go(CaseMode mode, std::size_t expectedLines)
{
    control<TToggleBox>("toggleCase").setChecked(mode == CaseMode::Upper);
    settle();
    const int paintsBefore = logPaints_->paints;
    const Clock::time_point start = Clock::now();
    go_->click();
    // The run works on a thread of its own; the loop goes on meanwhile, as the user's would. A
    // 5 ms timer shows how long the loop was ever kept from its events (a desktop's ping waits
    // as long).
    QTimer beat;
    Clock::time_point lastBeat = Clock::now();
    double longestGap = 0;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastBeat).count());
        lastBeat = now;
    });
    beat.start(5);
    while (frmMain->isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    beat.stop();
    settle();
    const double seconds = secondsSince(start);
    longestGapMs_ = longestGap * 1000;
    longestWaitMs_ = frmMain->windowRun().longestWait().count() / 1000.0;
    check(static_cast<std::size_t>(log().count()) == expectedLines,
          "the log holds " + std::to_string(log().count()) + " lines, not "
              + std::to_string(expectedLines));
    check(log().scrollWidth() > 0, "the log's extent was not set");
    check(logPaints_->paints > paintsBefore, "the log was not repainted after the run");
    return seconds;
}

} // namespace bench
