// SPDX-License-Identifier: MIT
#include "forms/window_drops.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include "app/application.h"
#include "controls/quiet_sign.h"
#include "ui_main.h"

namespace vastrel {

namespace {

// More lines than this make a tooltip taller than a screen; the rest is counted.
constexpr int SignLines = 12;

// The files directly in a folder, hidden ones included, in name order: what directory mode
// would rename there. A link counts as a file even when it names a folder, as it does there.
QStringList filesIn(const QString &folder)
{
    QStringList files;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!entry.isDir() || entry.isSymLink())
            files << QDir::toNativeSeparators(entry.filePath());
    }
    return files;
}

} // namespace

WindowDrops::WindowDrops(QWidget &window, const Ui::TfrmMain &controls)
    : QObject(&window), window_(window), controls_(controls),
      sign_(new QToolButton(controls.listFiles->parentWidget()))
{
    window_.setAcceptDrops(true);
    controls_.textDir->setAcceptDrops(true);
    window_.installEventFilter(this);
    controls_.textDir->installEventFilter(this);
    controls_.listFiles->installEventFilter(this); // the sign follows its geometry

    sign_->setObjectName(QStringLiteral("dropSign"));
    sign_->setIcon(quietSignGlyph());
    sign_->setIconSize(QSize(16, 16));
    sign_->setAutoRaise(true);
    // Drops are made with the pointer, and the sign only explains one: Tab does not stop on it.
    sign_->setFocusPolicy(Qt::NoFocus);
    sign_->setAccessibleName(tr("Left out of the last drop"));
    sign_->hide();
    // A click shows the reasons again, and the sign goes.
    connect(sign_, &QToolButton::clicked, this, [this] {
        QToolTip::showText(sign_->mapToGlobal(sign_->rect().bottomLeft()), sign_->toolTip());
        sign_->hide();
    });
}

WindowDrops::Taking WindowDrops::taking(const QMimeData *data) const
{
    Taking take;
    // The inputs are locked while a run is under way.
    if (!controls_.checkDir->isEnabled()) {
        take.notTaken << tr("everything: a run is under way; drop again when it has ended");
        return take;
    }
    if (!data || !data->hasUrls()) {
        take.notTaken << tr("everything: only files and folders can be dropped here");
        return take;
    }
    QStringList folders;
    QStringList files;
    for (const QUrl &url : data->urls()) {
        const QString shown =
            url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toDisplayString();
        if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
            take.notTaken << tr("%1: not a file or folder on this computer").arg(shown);
            continue;
        }
        const QFileInfo info(url.toLocalFile());
        if (!info.exists())
            take.notTaken << tr("%1: no longer there").arg(shown);
        else
            (info.isDir() ? folders : files).append(shown);
    }
    if (folders.size() == 1 && files.isEmpty()) {
        take.folder = folders.front();
        return take;
    }
    take.files = files;
    for (const QString &folder : folders) {
        const QStringList inside = filesIn(folder);
        if (!inside.isEmpty())
            take.files << inside;
        else if (!QFileInfo(folder).isReadable())
            take.notTaken << tr("%1: cannot be read").arg(folder);
        else
            take.notTaken << tr("%1: holds no files (its subfolders are not added)").arg(folder);
    }
    return take;
}

bool WindowDrops::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == controls_.listFiles) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            placeSign();
        return false;
    }
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    auto *drop = static_cast<QDropEvent *>(event);
    // Text without any address is the line edit's own business, as it always was.
    if (watched == controls_.textDir && !drop->mimeData()->hasUrls())
        return false;
    // What a child refuses comes on to the window, as does all over the file list (which takes
    // no drops itself, enabled or not).
    if (watched == controls_.textDir)
        return handle(*controls_.textDir, drop);
    return watched == &window_ && handle(window_, drop);
}

bool WindowDrops::handle(QWidget &on, QDropEvent *drop)
{
    // Only the names are taken: a move would have the source remove what was dropped.
    const Qt::DropActions possible = drop->possibleActions();
    const Qt::DropAction action = possible & Qt::LinkAction   ? Qt::LinkAction
                                  : possible & Qt::CopyAction ? Qt::CopyAction
                                                              : Qt::IgnoreAction;
    if (drop->type() != QEvent::Drop) {
        // Every drag is let in, so that what cannot be taken is told at the drop, not refused
        // with a bare sign of the pointer; a move on offer alone is answered at the drop.
        if (action != Qt::IgnoreAction)
            drop->setDropAction(action);
        drop->accept();
        return true;
    }
    Taking take = taking(drop->mimeData());
    if (action == Qt::IgnoreAction && (!take.folder.isEmpty() || !take.files.isEmpty())) {
        take = {};
        take.notTaken << tr("everything: its source offered only to move it, and the files "
                            "themselves are never taken");
    }
    const QPoint globalAt = on.mapToGlobal(drop->position().toPoint());
    if (take.folder.isEmpty() && take.files.isEmpty()) {
        // Nothing of it was used: the source is told so and keeps everything as it was.
        drop->ignore();
    } else {
        drop->setDropAction(action);
        drop->accept();
    }
    application.guard([this, &take, globalAt] {
        if (!take.folder.isEmpty()) {
            controls_.textDir->setText(take.folder);
            controls_.checkDir->setChecked(true);
        } else if (!take.files.isEmpty()) {
            controls_.checkFiles->setChecked(true);
            controls_.listFiles->addItems(take.files);
        }
        showSign(take.notTaken, globalAt);
    });
    return true;
}

void WindowDrops::showSign(const QStringList &notTaken, QPoint globalAt)
{
    if (notTaken.isEmpty()) {
        sign_->hide();
        return;
    }
    QStringList lines{tr("Left out of the last drop:")};
    lines << notTaken.mid(0, SignLines);
    if (notTaken.size() > SignLines)
        lines << tr("and %n more", nullptr, int(notTaken.size() - SignLines));
    const QString text = lines.join(QLatin1Char('\n'));
    sign_->setToolTip(text);
    sign_->setAccessibleDescription(text);
    placeSign();
    sign_->raise();
    sign_->show();
    QToolTip::showText(globalAt, text, sign_);
}

void WindowDrops::placeSign()
{
    // Inside the file list's top right corner, clear of its frame and vertical scroll bar; a
    // sibling of the list, so its tooltip shows while the list is disabled in directory mode.
    const TListBox *list = controls_.listFiles;
    if (sign_->parentWidget() != list->parentWidget())
        return;
    const QSize size = sign_->sizeHint();
    const int inset = list->frameWidth() + 2;
    const int bar = list->verticalScrollBar()->isVisible() ? list->verticalScrollBar()->width() : 0;
    sign_->setGeometry(list->geometry().right() - inset - bar - size.width() + 1,
                       list->geometry().top() + inset, size.width(), size.height());
}

} // namespace vastrel
