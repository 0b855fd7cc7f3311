// SPDX-License-Identifier: MIT
#include "forms/log_actions.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <algorithm>

#include "app/application.h"
#include "controls/t_list_box.h"

namespace vastrel {

LogActions::LogActions(TListBox *log, QWidget *window)
    : QObject(window), log_(log), undo_(new QAction(tr("Undo this run"), this)),
      copy_(new QAction(tr("Copy"), this)), copyAll_(new QAction(tr("Copy all"), this))
{
    undo_->setObjectName(QStringLiteral("actionUndoRun"));
    undo_->setShortcut(QKeySequence::Undo);
    undo_->setShortcutContext(Qt::WindowShortcut);
    window->addAction(undo_);
    connect(undo_, &QAction::triggered, this, &LogActions::undoRequested);
    setUndoState(true, false);

    copy_->setObjectName(QStringLiteral("actionCopyLog"));
    copy_->setShortcut(QKeySequence::Copy);
    copy_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    log_->addAction(copy_);
    connect(copy_, &QAction::triggered, this, [this] {
        application.guard([this] {
            const QString text = selectedText();
            if (!text.isEmpty())
                QGuiApplication::clipboard()->setText(text);
        });
    });
    copyAll_->setObjectName(QStringLiteral("actionCopyAllLog"));
    copyAll_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copyAll_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    log_->addAction(copyAll_);
    connect(copyAll_, &QAction::triggered, this, [this] {
        application.guard([this] {
            if (log_->count() > 0)
                QGuiApplication::clipboard()->setText(allText());
        });
    });

    // Lines are read and copied in runs of them: Shift and Ctrl extend the selection, Ctrl+A
    // takes every line.
    log_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    log_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(log_, &QWidget::customContextMenuRequested, this, &LogActions::showMenu);
    // The menu key opens the menu through the toolkit; Shift+F10, the other key every desktop
    // gives it, does the same here, at the current line.
    auto *menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("actionLogMenu"));
    menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    log_->addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, [this] {
        const QRect line = log_->visualRect(log_->currentIndex());
        showMenu(line.isValid() ? line.center() : QPoint(0, 0));
    });
}

void LogActions::setUndoState(bool nothingToUndo, bool runUnderWay)
{
    undo_->setEnabled(!nothingToUndo && !runUnderWay);
    // Read out with the disabled entry, so that the reason is heard as well as seen.
    const QString why = runUnderWay ? tr("Not while a run is under way")
                        : nothingToUndo
                            ? tr("Nothing to undo")
                            : tr("Gives every entry the last run renamed its name back");
    undo_->setToolTip(why);
    undo_->setStatusTip(why);
    undo_->setWhatsThis(why);
}

QString LogActions::selectedText() const
{
    QList<int> rows;
    for (const QModelIndex &index : log_->selectionModel()->selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    lines.reserve(rows.size());
    for (const int row : rows)
        lines.append(log_->item(row));
    return lines.join(QLatin1Char('\n'));
}

QString LogActions::allText() const { return log_->items().join(QLatin1Char('\n')); }

void LogActions::updateCopyActions() const
{
    copy_->setEnabled(log_->selectionModel()->hasSelection());
    copyAll_->setEnabled(log_->count() > 0);
}

void LogActions::fillMenu(QMenu &menu) const
{
    updateCopyActions();
    menu.addAction(undo_);
    menu.addSeparator();
    menu.addAction(copy_);
    menu.addAction(copyAll_);
}

void LogActions::showMenu(const QPoint &at)
{
    QMenu menu(log_);
    menu.setObjectName(QStringLiteral("menuLog"));
    menu.setAccessibleName(tr("Log actions"));
    fillMenu(menu);
    menu.exec(log_->viewport()->mapToGlobal(at));
    // Ctrl+C stays on whatever the menu showed; it copies nothing when nothing is selected.
    copy_->setEnabled(true);
}

} // namespace vastrel
