// SPDX-License-Identifier: MIT
#pragma once
// Directory edit: a line edit with a 23-pixel browse button standing at its right end (a
// sibling that follows the edit's geometry, parent, visibility and enabled state). The button
// opens the folder chooser in the folder the text names when that folder exists; a chosen
// folder replaces the text, cancelling leaves it.

#include <QLineEdit>
#include <QToolButton>
#include <functional>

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

protected:
    bool event(QEvent *event) override;

private:
    void placeButton();
    void syncButton();
    QToolButton *button_;
};
