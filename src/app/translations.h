// SPDX-License-Identifier: MIT
#pragma once
// The program's texts in the user's language: our own catalogue, compiled in, and the toolkit's
// for its dialogs and buttons, where the system has one. Log lines and the case rule never
// depend on it.

#include <QLocale>

namespace vastrel {

// Installs the catalogues for `locale` on the application object that exists now. The C and
// POSIX locales keep the texts as written, whatever LANGUAGE lists, as gettext does.
void installTranslations(const QLocale &locale = QLocale::system());

} // namespace vastrel
