// SPDX-License-Identifier: MIT
#pragma once
// A top-level window built in two phases by its host, the application object: its registered
// layout is applied first, then OnCreate runs. OnResize reports each change of size once the
// window is built; OnDestroy runs when the host destroys the window at exit.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>

class QEventLoop;

namespace vastrel {

class TForm;

// What a window needs of the program object that made it: which window is the main one, and
// ending the program (closing the main window does; a modal showing ends with it). Only the host
// tells a window that it belongs to it, that it is built, and that it is being destroyed.
class FormHost {
public:
    virtual TForm *mainForm() const = 0;
    virtual void terminate() = 0;
    virtual bool isTerminated() const = 0;

protected:
    ~FormHost() = default;
    void adopt(TForm &form);
    static void markCreated(TForm &form);
    // The native window, still hidden.
    static void createNativeWindow(TForm &form);
    static void markDestroying(TForm &form);
};

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);

    // Set before OnDestroy runs; from then on OnResize is not sent again.
    bool isDestroying() const { return destroying_; }

    // Modal showing. The result is 0 while the window is shown modally; setting anything else
    // ends the showing. 1 is OK, 2 is cancel.
    enum : int { mrNone = 0, mrOk = 1, mrCancel = 2 };
    int ModalResult() const { return modalResult_; }
    void setModalResult(int result);
    // Centres the window over the main window, shows it and runs a nested event loop until the
    // modal result is set (closing the window or the program ending give 2), then hides it and
    // gives the focus back. Every other window takes no input meanwhile; timers keep running.
    int ShowModal();
    bool isShowingModal() const { return modalLoop_ != nullptr; }

    // Where a window whose frame stands at `frame` goes so that it lies inside `available`: moved
    // (never resized) just enough, and where it is larger, its top-left corner stays inside.
    static QPoint fitOnScreen(const QRect &frame, const QRect &available);

signals:
    void OnCreate();
    void OnResize();
    void OnDestroy();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // Keeps the window's place as designed unless part of it would lie off the screen's
    // available area.
    void placeOnScreen();
    bool terminated() const { return host_ && host_->isTerminated(); }
    friend class FormHost;
    // None for a window made without a host: then no window is the main one.
    FormHost *host_ = nullptr;
    bool created_ = false;
    bool destroying_ = false;
    QSize reportedSize_;
    int modalResult_ = mrNone;
    QEventLoop *modalLoop_ = nullptr;
    // Repeats the loop's quit until it has ended: see setModalResult.
    QTimer modalEnder_;
    // The window system tells the frame's size only once the window is up: the place is checked
    // again then, once per showing.
    bool placedWithFrame_ = false;
    QSize placedFrameSize_;
};

} // namespace vastrel
