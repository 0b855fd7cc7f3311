// SPDX-License-Identifier: MIT
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vastrel {

// Tries the toolkit's catalogue, then the program's, and installs each one that loads. Qt asks the
// translator installed last first, so the program's texts win over the toolkit's.
void installTranslations(const QLocale &locale)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || locale.language() == QLocale::C)
        return;
    const struct {
        QString name;
        QString folder;
    } catalogues[] = {
        // Debian ships these in qt6-translations-l10n.
        {QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)},
        {QStringLiteral("vastrel"), QStringLiteral(":/i18n")},
    };
    for (const auto &catalogue : catalogues) {
        // The application object owns the translator, which must outlive this call because
        // installing it does not copy it.
        auto *translator = new QTranslator(app);
        if (translator->load(locale, catalogue.name, QStringLiteral("_"), catalogue.folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace vastrel
