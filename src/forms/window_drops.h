// SPDX-License-Identifier: MIT
#pragma once
// Folders and files dropped on the main window, in either mode, anywhere on it. What was dropped
// decides, not where: a single local folder fills the directory field and selects directory
// mode; files, or files and folders together, select individual-files mode and are added to the
// file list as the Add dialog adds them, each dropped folder giving the files directly inside it
// (the ones directory mode would rename there; its subfolders are left out, as directory mode
// leaves them). Whatever cannot be taken (an address that names no local path, a path that is
// gone, a folder without files, any drop while a run is under way, a source that offers only to
// move) is not refused in silence: the drop is let in, nothing of it is moved, and a quiet sign
// beside the file list tells why in its tooltip until the next drop. Text without any address
// on the directory field is the field's own. A drop never starts a run.

#include <QObject>
#include <QStringList>

class QDropEvent;
class QMimeData;
class QToolButton;
class QWidget;
namespace Ui {
class TfrmMain;
} // namespace Ui

namespace vastrel {

class WindowDrops : public QObject {
    Q_OBJECT
public:
    // Installs itself on the window and on the directory field of its controls; the sign goes
    // beside the file list, on the list's parent.
    WindowDrops(QWidget &window, const Ui::TfrmMain &controls);

    // What a drop of these data would do: a folder to take, files to add, and a line for each
    // thing left out, with its reason.
    struct Taking {
        QString folder;
        QStringList files;
        QStringList notTaken;
    };
    Taking taking(const QMimeData *data) const;

    // The sign of the last drop's left-out things; hidden when it left out nothing.
    QToolButton *sign() const { return sign_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // `on` is the control the event came to, whose coordinates it carries.
    bool handle(QWidget &on, QDropEvent *drop);
    void showSign(const QStringList &notTaken, QPoint globalAt);
    void placeSign();

    QWidget &window_;
    const Ui::TfrmMain &controls_;
    QToolButton *sign_;
};

} // namespace vastrel
