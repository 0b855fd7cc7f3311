#include "app/t_form.h"

#include <QCloseEvent>
#include <QResizeEvent>

#include "app/application.h"

TForm::TForm(QWidget *parent) : QWidget(parent, Qt::Window) {}

void TForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Window systems repeat sizes (a show, a configure notice); the layout rule runs on changes only.
    if (!created_ || destroying_ || size() == reportedSize_)
        return;
    reportedSize_ = size();
    emit OnResize();
}

void TForm::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program; it is destroyed later, with the others.
    if (application.mainForm() == this)
        application.terminate();
    event->accept();
}
