// SPDX-License-Identifier: MIT
#pragma once
// The toolkit's own command-line options (-style Fusion, -platform xcb, -reverse ...), told apart
// from the program's before either is read, so that each reads only its own: the program's
// parser never sees the toolkit's, and the toolkit, started later, gets only those.

#include <QString>
#include <QStringList>

namespace vastrel {

struct SplitArguments {
    QStringList own;     // the program's path first, then the program's own arguments
    QStringList toolkit; // the toolkit's options with their values, in their order
    // The value of the last -platform, which the display check reads before the toolkit does;
    // empty without one.
    QString platform;
    // The value of the last -display (X11), likewise.
    QString display;
    // An option of the toolkit's that needs a value and stands last, as given; empty when none.
    QString missingValue;
};

// `arguments` as QCoreApplication::arguments() gives them. An option of the toolkit's is taken
// as the toolkit takes it: with one or two leading dashes, its value the next argument (or,
// where the toolkit allows it, after '='). Nothing after "--" is an option.
SplitArguments splitToolkitArguments(const QStringList &arguments);

} // namespace vastrel
