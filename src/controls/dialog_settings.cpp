// SPDX-License-Identifier: MIT
#include "controls/dialog_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace vastrel {

namespace {

const QString ToolkitOrganization = QStringLiteral("QtProject");
const QString DialogGroup = QStringLiteral("FileDialog");

#ifdef Q_OS_WIN
// Where QSettings(UserScope, "QtProject") keeps its values, seen from a key that every user has,
// so that looking does not make them (opening the toolkit's own settings does).
const QString UserSoftware = QStringLiteral("HKEY_CURRENT_USER\\Software");
const QStringList ToolkitKeys{ToolkitOrganization, QStringLiteral("OrganizationDefaults")};

// How many of ToolkitKeys exist, from the first on.
qsizetype existingToolkitKeys()
{
    QSettings software(UserSoftware, QSettings::NativeFormat);
    qsizetype found = 0;
    for (const QString &key : ToolkitKeys) {
        if (!software.childGroups().contains(key, Qt::CaseInsensitive))
            break;
        software.beginGroup(key);
        ++found;
    }
    return found;
}
#endif

} // namespace

FileDialogSettingsRestorer::FileDialogSettingsRestorer()
{
#ifdef Q_OS_WIN
    storeBefore_ = existingToolkitKeys();
#else
    storeBefore_ =
        QFileInfo::exists(QSettings(QSettings::UserScope, ToolkitOrganization).fileName());
#endif
    QSettings settings(QSettings::UserScope, ToolkitOrganization);
    settings.beginGroup(DialogGroup);
    for (const QString &key : settings.allKeys())
        before_.insert(key, settings.value(key));
}

FileDialogSettingsRestorer::~FileDialogSettingsRestorer()
{
    QString file;
    bool empty = false;
    {
        QSettings settings(QSettings::UserScope, ToolkitOrganization);
        settings.remove(DialogGroup);
        settings.beginGroup(DialogGroup);
        for (auto it = before_.cbegin(); it != before_.cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.endGroup();
        settings.sync();
        file = settings.fileName();
        empty = settings.allKeys().isEmpty();
    }
#ifdef Q_OS_WIN
    Q_UNUSED(file);
    Q_UNUSED(empty);
    // The first key that was not there goes, with all that the settings made below it.
    if (storeBefore_ < ToolkitKeys.size())
        QSettings(UserSoftware, QSettings::NativeFormat)
            .remove(ToolkitKeys.first(storeBefore_ + 1).join(QLatin1Char('/')));
#else
    if (!storeBefore_ && empty)
        QFile::remove(file);
#endif
}

} // namespace vastrel
