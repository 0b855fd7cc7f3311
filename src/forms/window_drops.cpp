// SPDX-License-Identifier: MIT
#include "forms/window_drops.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "app/application.h"
#include "ui_main.h"

namespace vastrel {

WindowDrops::WindowDrops(QWidget &window, const Ui::TfrmMain &controls)
    : QObject(&window), window_(window), controls_(controls)
{
    window_.setAcceptDrops(true);
    controls_.textDir->setAcceptDrops(true);
    window_.installEventFilter(this);
    controls_.textDir->installEventFilter(this);
}

WindowDrops::Taking WindowDrops::taking(const QMimeData *data, Target target) const
{
    if (!data || !data->hasUrls())
        return {};
    QStringList folders;
    QStringList files;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        if (path.isEmpty() || !info.exists())
            return {};
        (info.isDir() ? folders : files).append(QDir::toNativeSeparators(path));
    }
    // The inputs are locked while a run is under way; the controls' own state says which mode
    // is selected and whether they take input.
    const bool folderTaken = controls_.checkDir->isEnabled();
    const bool filesTaken = controls_.listFiles->isEnabled() && controls_.btnAddFile->isEnabled()
                            && controls_.checkFiles->isChecked();
    if (files.isEmpty() && folders.size() == 1 && target != Target::FileList && folderTaken)
        return {folders.front(), {}};
    if (folders.isEmpty() && !files.isEmpty() && target != Target::DirectoryField && filesTaken)
        return {{}, files};
    return {};
}

bool WindowDrops::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    if (watched == controls_.textDir) {
        // Text without any URL is the line edit's own business, as it always was.
        if (!static_cast<QDropEvent *>(event)->mimeData()->hasUrls())
            return false;
        return handle(Target::DirectoryField, event);
    }
    if (watched != &window_)
        return false;
    // What a child refuses comes on to the window, as does all over the file list (which takes
    // no drops itself, enabled or not): the place decides what the drop is on.
    const QPoint at = static_cast<QDropEvent *>(event)->position().toPoint();
    QWidget *under = window_.childAt(at);
    const auto within = [under](const QWidget *control) {
        return under && (under == control || control->isAncestorOf(under));
    };
    return handle(within(controls_.listFiles) ? Target::FileList
                  : within(controls_.textDir) ? Target::DirectoryField
                                              : Target::Window,
                  event);
}

bool WindowDrops::handle(Target target, QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    const Taking take = taking(drop->mimeData(), target);
    // Only the names are taken: a move would have the source remove what was dropped.
    const Qt::DropActions possible = drop->possibleActions();
    const Qt::DropAction action = possible & Qt::LinkAction   ? Qt::LinkAction
                                  : possible & Qt::CopyAction ? Qt::CopyAction
                                                              : Qt::IgnoreAction;
    if ((take.folder.isEmpty() && take.files.isEmpty()) || action == Qt::IgnoreAction) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(action);
    drop->accept();
    if (event->type() != QEvent::Drop)
        return true;
    application.guard([this, &take] {
        if (!take.folder.isEmpty()) {
            controls_.textDir->setText(take.folder);
            controls_.checkDir->setChecked(true);
        } else {
            controls_.listFiles->addItems(take.files);
        }
    });
    return true;
}

} // namespace vastrel
