// SPDX-License-Identifier: MIT
#include "app/t_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QResizeEvent>
#include <stdexcept>

#include "app/application.h"

TForm::TForm(QWidget *parent) : QWidget(parent, Qt::Window) {}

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
    if (application.mainForm() == this)
        application.terminate();
    event->accept();
}

void TForm::setModalResult(int result)
{
    modalResult_ = result;
    if (result != mrNone && modalLoop_)
        modalLoop_->quit();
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
    const TForm *main = application.mainForm();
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
    if (!application.isTerminated())
        loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    if (application.isTerminated() || modalResult_ == mrNone)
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
