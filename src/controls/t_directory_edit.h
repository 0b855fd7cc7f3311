// SPDX-License-Identifier: MIT
#pragma once
// Directory edit: a line edit with a 23-pixel browse button standing at its right end (a
// sibling that follows the edit's geometry, parent, visibility and enabled state). The button
// opens the folder chooser in the folder the text names when that folder exists; a chosen
// folder replaces the text, cancelling leaves it. While the text names no folder, a quiet sign
// stands inside the field's right end, with a tooltip, and the field's accessible description
// says the same; the run itself stays silent about it. The button takes the focus after the
// field, so the keyboard reaches it; Alt+Down in the field browses as well.

#include <QAction>
#include <QLineEdit>
#include <QToolButton>
#include <functional>

namespace vastrel {

class TDirectoryEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget *parent = nullptr);
    ~TDirectoryEdit() override;

    QToolButton *browseButton() const;

    // Seam for tests: answers the folder chooser instead of the system dialog.
    // Gets the start folder ("" when the text names no existing folder); returns the chosen
    // folder, or an empty string for cancel.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &startFolder)>;
    static void setFolderChooser(FolderChooser chooser); // empty: the real dialog

    void browse();               // what a click on the browse button does
    QString startFolder() const; // the text when it names an existing folder, else ""
    void setVisible(bool visible) override;
    // The sign that the text names no existing folder; visible while it does not.
    QAction *missingFolderSign() const;
    static QString missingFolderText();

protected:
    void keyPressEvent(QKeyEvent *event) override;

    bool event(QEvent *event) override;

private:
    void placeButton();
    void syncButton();
    // One look at the disk per change of the text: a stat, which never waits on a network.
    void checkFolder();
    QToolButton *button_;
    QAction *missingSign_;
};

} // namespace vastrel
