// SPDX-License-Identifier: MIT
#include "app/t_form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <stdexcept>

#include "app/accessible_factory.h"

namespace vastrel {

namespace {

// A window is a frame to assistive technology, one with the dialog frame a dialog; a plain
// QWidget window would be a "filler".
class TFormAccessible : public QAccessibleWidget {
public:
    explicit TFormAccessible(TForm *form)
        : QAccessibleWidget(form, form->windowType() == Qt::Dialog ? QAccessible::Dialog
                                                                   : QAccessible::Window)
    {
    }
};

} // namespace

TForm::TForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    installAccessibleFactory<TForm, TFormAccessible>();
    modalEnder_.setInterval(0);
    connect(&modalEnder_, &QTimer::timeout, this, [this] {
        if (modalLoop_)
            modalLoop_->quit();
    });
}

void TForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Window systems repeat sizes (a show, a configure notice); the layout rule runs on changes
    // only.
    if (!created_ || destroying_ || size() == reportedSize_)
        return;
    reportedSize_ = size();
    emit OnResize();
}

QPoint TForm::fitOnScreen(const QRect &frame, const QRect &available)
{
    // Right and bottom first, then left and top, so the top-left corner wins where both cannot
    // fit.
    const auto fit = [](int start, int end, int low, int high) {
        if (end > high)
            start -= end - high;
        return std::max(start, low);
    };
    return {fit(frame.left(), frame.right(), available.left(), available.right()),
            fit(frame.top(), frame.bottom(), available.top(), available.bottom())};
}

void TForm::placeOnScreen()
{
    const QRect frame = frameGeometry();
    QScreen *screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen)
        screen = QGuiApplication::screenAt(frame.center());
    if (!screen && windowHandle())
        screen = windowHandle()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint place = fitOnScreen(frame, screen->availableGeometry());
    if (place != frame.topLeft())
        move(place);
}

void TForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window restored from the task bar keeps the place the user left it at.
    if (event->spontaneous())
        return;
    placedWithFrame_ = false;
    placedFrameSize_ = frameGeometry().size();
    placeOnScreen();
}

void TForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The user moving the window leaves its frame as it was: only a frame that has just become
    // known places the window again.
    if (placedWithFrame_ || !isVisible() || frameGeometry().size() == placedFrameSize_)
        return;
    placedWithFrame_ = true;
    placeOnScreen();
}

void TForm::closeEvent(QCloseEvent *event)
{
    // Closed while shown modally: that is a cancel, and ShowModal hides the window itself.
    if (modalLoop_) {
        if (modalResult_ == mrNone)
            setModalResult(mrCancel);
        event->ignore();
        return;
    }
    // Closing the main window ends the program; it is destroyed later, with the others.
    if (host_ && host_->mainForm() == this)
        host_->terminate();
    event->accept();
}

void FormHost::adopt(TForm &form) { form.host_ = this; }
void FormHost::markCreated(TForm &form) { form.created_ = true; }
void FormHost::createNativeWindow(TForm &form) { form.create(); }
void FormHost::markDestroying(TForm &form) { form.destroying_ = true; }

void TForm::setModalResult(int result)
{
    modalResult_ = result;
    if (result != mrNone && modalLoop_) {
        modalLoop_->quit();
        // On Windows a processEvents() nested in the handler that set the result (a message box,
        // synthesized input) clears the dispatcher's wake-up, and the loop would sleep on until
        // an unrelated event came. A repeating zero timer always leaves one more event behind.
        modalEnder_.start();
    }
}

int TForm::ShowModal()
{
    if (modalLoop_ || isVisible())
        throw std::runtime_error(tr("Cannot make a visible window modal").toStdString());

    modalResult_ = mrNone;
    QPointer<QWidget> previousActive = QApplication::activeWindow();
    QPointer<QWidget> previousFocus = QApplication::focusWidget();

    // Placed afresh on every showing, so the window follows the main window when that has moved.
    // C++ division truncates towards zero, as the integer halving of the design does.
    const TForm *main = host_ ? host_->mainForm() : nullptr;
    if (main && main != this)
        move(main->x() + (main->width() - width()) / 2,
             main->y() + (main->height() - height()) / 2);

    // Qt's application modality keeps input from every other window; their timers and painting
    // go on, because the nested loop below dispatches every event of the process.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();

    QEventLoop loop;
    modalLoop_ = &loop;
    // Terminating ends every running loop (QCoreApplication::exit), this one included.
    if (!terminated())
        loop.exec(QEventLoop::DialogExec);
    modalEnder_.stop();
    modalLoop_ = nullptr;
    if (terminated() || modalResult_ == mrNone)
        modalResult_ = mrCancel;

    hide();
    setWindowModality(Qt::NonModal);
    if (previousActive) {
        previousActive->activateWindow();
        if (previousFocus)
            previousFocus->setFocus(Qt::ActiveWindowFocusReason);
    }
    return modalResult_;
}

} // namespace vastrel
