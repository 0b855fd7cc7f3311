// SPDX-License-Identifier: MIT
#pragma once
// The command line, read before the toolkit connects to a display: --help and --version print
// and end the program; --lower or --upper asks for a run without a window; one optional argument
// names the folder the directory field shows at start; the toolkit's own options are kept for
// it; anything else ends the program with a message on stderr.

#include <QString>
#include <QStringList>
#include <optional>

#include "renaming/rename_run.h"

namespace vastrel {

struct StartRequest {
    // Set: end at once with this exit code (0 after --help or --version, 2 after a wrong
    // argument), before any window.
    std::optional<int> exitCode;
    // The directory field's text at start, absolute; empty when no folder was named.
    QString directory;
    // Set: the run to make without a window, its paths absolute (console_run.h).
    std::optional<RenameRequest> consoleRun;
    // The toolkit's own options, for the toolkit when the window opens; the -platform and
    // -display among them, which the display check reads first.
    QStringList toolkitArguments;
    QString platform;
    QString display;
};

// `arguments` as QCoreApplication::arguments() gives them, the program's own path first;
// `undecodable` those of them undecodableArguments() found, which end the program before any
// other reading. Prints the help, the version or the error; needs an application object for the
// translated texts.
StartRequest readCommandLine(const QStringList &arguments, const QStringList &undecodable = {});

// The arguments after the program's path whose bytes are no text in the system's encoding (a
// name with a byte like \xff where names are UTF-8), each written with its bytes beyond ASCII as
// \xHH. The
// toolkit reads such a byte as U+FFFD, so its text of the argument names another path, or none:
// the program cannot reach that name and must not act on the other. Empty on Windows, where a
// program gets its arguments as UTF-16.
QStringList undecodableArguments(int argc, char *argv[]);

// Windows' command-line rules read a quoted path that ends in a backslash as ending in a quote:
// Explorer's "C:\" for a drive's root arrives as C:". No Windows name holds a quote, so under
// those rules a trailing one is taken for the backslash it was; elsewhere it is the name's own.
#ifdef Q_OS_WIN
inline constexpr bool WindowsCommandLine = true;
#else
inline constexpr bool WindowsCommandLine = false;
#endif
QString folderArgument(const QString &argument, bool windowsRules = WindowsCommandLine);

} // namespace vastrel
