// SPDX-License-Identifier: MIT
#pragma once
// What the log offers beside its designed look: its lines selected in runs (Shift, Ctrl, Ctrl+A)
// and copied (Ctrl+C for the selected ones, Ctrl+Shift+C for all, Copy and Copy all in its
// context menu, which Shift+F10 opens too; one line per row as shown) and the undo of the run it
// shows (Ctrl+Z anywhere in the window, "Undo this run" in the menu).

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace vastrel {

class TListBox;

class LogActions : public QObject {
    Q_OBJECT
public:
    // The undo's shortcut works wherever the window has the focus, unless the focused control
    // takes the key for its own undo (a line edit's text); the copy shortcut while the log has it.
    LogActions(TListBox *log, QWidget *window);

    QAction *undoAction() const { return undo_; }
    QAction *copyAction() const { return copy_; }
    QAction *copyAllAction() const { return copyAll_; }

    // Why the undo is not offered now; it is offered when both are false.
    void setUndoState(bool nothingToUndo, bool runUnderWay);

    // The log's lines as the clipboard gets them: one per row, top to bottom.
    QString selectedText() const;
    QString allText() const;

    // The context menu as it opens now, each entry enabled as it applies.
    void fillMenu(QMenu &menu) const;

signals:
    void undoRequested();

private:
    void showMenu(const QPoint &at);
    void updateCopyActions() const;

    TListBox *log_;
    QAction *undo_;
    QAction *copy_;
    QAction *copyAll_;
};

} // namespace vastrel
