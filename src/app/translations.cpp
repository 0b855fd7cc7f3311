// SPDX-License-Identifier: MIT
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>
#include <iterator>
#include <optional>

namespace {

// What the last search for a locale found: each catalogue's file, or nothing. The program
// installs the catalogues twice (for the command line, then for the windows); the second time
// loads the files found, and looks for no language that the first time showed is not there.
struct Found {
    QLocale locale;
    QStringList files;
};
std::optional<Found> lastFound;

} // namespace

namespace vastrel {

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
    const bool known = lastFound && lastFound->locale == locale;
    Found found{locale, {}};
    for (qsizetype i = 0; i < qsizetype(std::size(catalogues)); ++i) {
        const auto &catalogue = catalogues[i];
        auto *translator = new QTranslator(app);
        const bool loaded =
            known ? !lastFound->files.at(i).isEmpty() && translator->load(lastFound->files.at(i))
                  : translator->load(locale, catalogue.name, QStringLiteral("_"), catalogue.folder);
        found.files << (loaded ? translator->filePath() : QString());
        if (loaded)
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    lastFound = std::move(found);
}

} // namespace vastrel
