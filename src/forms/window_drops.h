// SPDX-License-Identifier: MIT
#pragma once
// Folders and files dropped on the main window. A single local folder, dropped on the window or
// on the directory field, fills the field and selects directory mode; local files dropped on the
// file list, or on the window while individual-files mode is selected, are added as the Add
// dialog adds them. Anything else (a folder on the file list, several folders, a file on the
// directory field, a URL that names no local path, a drop while a run is under way) is refused,
// so the pointer shows that it cannot be dropped. A drop never starts a run.

#include <QObject>
#include <QStringList>

class QDropEvent;
class QMimeData;
class QWidget;
namespace Ui {
class TfrmMain;
} // namespace Ui

namespace vastrel {

class WindowDrops : public QObject {
    Q_OBJECT
public:
    // Installs itself on the window and on the directory field of its controls.
    WindowDrops(QWidget &window, const Ui::TfrmMain &controls);

    enum class Target { Window, DirectoryField, FileList };
    // What a drop of these data on the target would do: a folder to take, files to add, or
    // neither (both empty).
    struct Taking {
        QString folder;
        QStringList files;
    };
    Taking taking(const QMimeData *data, Target target) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handle(Target target, QEvent *event);

    QWidget &window_;
    const Ui::TfrmMain &controls_;
};

} // namespace vastrel
