// SPDX-License-Identifier: MIT
#pragma once
// Qt's file dialog saves its history, last folder and view through QSettings(UserScope,
// "QtProject") as it is destroyed, whether or not the system's own dialog was shown. On
// Windows that is the registry, which no settings path moves, and the key is shared by every Qt
// program. The program keeps no settings, so the toolkit's store is left as the dialog found it:
// what the dialog's group held is put back once the dialog is gone, and a store that opening the
// settings made (on Windows, merely reading makes HKCU\Software\QtProject\OrganizationDefaults)
// is removed again.

#include <QMap>
#include <QString>
#include <QVariant>

namespace vastrel {

class FileDialogSettingsRestorer {
public:
    FileDialogSettingsRestorer();
    ~FileDialogSettingsRestorer();
    FileDialogSettingsRestorer(const FileDialogSettingsRestorer &) = delete;
    FileDialogSettingsRestorer &operator=(const FileDialogSettingsRestorer &) = delete;

private:
    QMap<QString, QVariant> before_;
    // Windows: how many keys on the way to the toolkit's group were there (QtProject, then
    // OrganizationDefaults). Elsewhere: whether the toolkit's settings file was there.
    qsizetype storeBefore_ = 0;
};

} // namespace vastrel
