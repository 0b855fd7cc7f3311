// SPDX-License-Identifier: MIT
#pragma once
// Qt's file dialog saves its history, last folder and view through QSettings(UserScope,
// "QtProject") as it is destroyed, whether or not the system's own dialog was shown. On
// Windows that is the registry, which no settings path moves, and the key is shared by every Qt
// program. The program keeps no settings, so what that group held before a dialog opened is put
// back once the dialog is gone.

#include <QMap>
#include <QString>
#include <QVariant>

class FileDialogSettingsRestorer {
public:
    FileDialogSettingsRestorer();
    ~FileDialogSettingsRestorer();
    FileDialogSettingsRestorer(const FileDialogSettingsRestorer &) = delete;
    FileDialogSettingsRestorer &operator=(const FileDialogSettingsRestorer &) = delete;

private:
    QMap<QString, QVariant> before_;
};
