// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "app/qt_text.h"
#include "product.h"

namespace vastrel {

namespace {

class CommandLine {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    static StartRequest read(const QStringList &arguments);
};

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
}

StartRequest wrongArgument(const QString &program, const QString &message)
{
    print(stderr, QStringLiteral("%1: %2\n%3\n")
                      .arg(program, message,
                           CommandLine::tr("Try '%1 --help' for more information.").arg(program)));
    return {2, {}};
}

StartRequest CommandLine::read(const QStringList &arguments)
{
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("vastrel"))).fileName();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        tr("Changes the letter case of file names: every entry of a directory, or a list of "
           "files, to upper or lower case. Nothing is renamed until Go is pressed."));
    // Our own, not addHelpOption(): that one adds --help-all for the toolkit's options, which
    // the program does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  tr("Shows this help and ends."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     tr("Shows the name and version and ends."));
    parser.addOptions({help, version});
    const QString directory = tr("directory");
    parser.addPositionalArgument(directory, tr("The folder the directory field shows at start."),
                                 QStringLiteral("[%1]").arg(directory));
    if (!parser.parse(arguments))
        return wrongArgument(program, parser.errorText());
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        return {0, {}};
    }
    if (parser.isSet(version)) {
        print(stdout, toQString(MainCaption) + QLatin1Char('\n'));
        return {0, {}};
    }
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return wrongArgument(program, tr("Only one directory can be named."));
    if (folders.isEmpty())
        return {};
    const QFileInfo folder(folderArgument(folders.front()));
    if (!folder.isDir())
        return wrongArgument(program, tr("'%1' is not a directory.").arg(folders.front()));
    return {{}, QDir::toNativeSeparators(folder.absoluteFilePath())};
}

} // namespace

StartRequest readCommandLine(const QStringList &arguments) { return CommandLine::read(arguments); }

QString folderArgument(const QString &argument, bool windowsRules)
{
    if (windowsRules && argument.endsWith(QLatin1Char('"')))
        return argument.chopped(1) + QLatin1Char('\\');
    return argument;
}

} // namespace vastrel
