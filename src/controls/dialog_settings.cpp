// SPDX-License-Identifier: MIT
#include "controls/dialog_settings.h"

#include <QSettings>

namespace {

const QString ToolkitOrganization = QStringLiteral("QtProject");
const QString DialogGroup = QStringLiteral("FileDialog");

} // namespace

FileDialogSettingsRestorer::FileDialogSettingsRestorer()
{
    QSettings settings(QSettings::UserScope, ToolkitOrganization);
    settings.beginGroup(DialogGroup);
    for (const QString &key : settings.allKeys())
        before_.insert(key, settings.value(key));
}

FileDialogSettingsRestorer::~FileDialogSettingsRestorer()
{
    QSettings settings(QSettings::UserScope, ToolkitOrganization);
    settings.remove(DialogGroup);
    settings.beginGroup(DialogGroup);
    for (auto it = before_.cbegin(); it != before_.cend(); ++it)
        settings.setValue(it.key(), it.value());
}
