// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "app/parent_console.h"
#include "app/qt_text.h"
#include "app/toolkit_options.h"
#include "product.h"

namespace vastrel {

namespace {

// Turns the program's arguments into a StartRequest: an end with an exit code, a window with an
// optional directory, or a run without a window. Arguments with undecodable bytes are refused
// first, then the toolkit's options are split off, and only the rest goes to the parser. Help and
// version answer next, after which the combination of options is checked and the paths are made
// absolute. Each refusal goes through wrongArgument(), which prints and returns in one step, so
// read() leaves at the first fault. undecodableArguments() works on the raw argv, since the
// decoded text no longer holds the original bytes.
class CommandLine {
    // Gives tr() to a class that is no QObject. The free functions here call CommandLine::tr so
    // that their texts share its translation context; renaming the class would part them from
    // their translations.
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    static StartRequest read(const QStringList &arguments, const QStringList &undecodable);
};

void print(std::FILE *stream, const QString &text)
{
    useParentConsole();
    const QByteArray bytes = text.toUtf8();
    writeText(stream, {bytes.constData(), std::size_t(bytes.size())});
}

StartRequest wrongArgument(const QString &program, const QString &message)
{
    // The three texts go in by one arg() call, which fills all places in a single pass. With
    // chained calls, a file name holding "%2" inside the message would be taken for a place to
    // fill.
    print(stderr, QStringLiteral("%1: %2\n%3\n")
                      .arg(program, message,
                           CommandLine::tr("Try '%1 --help' for more information.").arg(program)));
    StartRequest ended;
    ended.exitCode = 2;
    return ended;
}

StartRequest ended(int exitCode)
{
    StartRequest request;
    request.exitCode = exitCode;
    return request;
}

// Relative names are resolved against the current directory at the time of the call. Existence is
// not tested here.
std::string nativePath(const QString &argument)
{
    return QDir::toNativeSeparators(QFileInfo(argument).absoluteFilePath()).toStdString();
}

// Each line of `text` broken at spaces into lines of at most `width` characters, as the
// parser's own help is.
QString wrapped(const QString &text, qsizetype width = 79)
{
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The 1 counts the joining space. With a width of 10, "one two three" gives "one two"
            // (7), then 7 + 1 + 5 = 13 is too long, so "three" starts a new line. An empty line is
            // never broken off: a word longer than the width stands alone and sticks out.
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines.append(line);
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        // Appended even when empty, which keeps the blank lines between paragraphs and the line
        // end that closes the text.
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// What the console twin is for; said only where it exists.
QString windowsConsoleText()
{
#ifdef Q_OS_WIN
    // The help text before this one already ends its last line, so this line end leaves a blank
    // line between the two.
    return QLatin1Char('\n')
           + wrapped(CommandLine::tr(
               "On Windows, vastrel.com beside vastrel.exe is the same program for a console: "
               "cmd.exe, PowerShell and scripts wait for it and get its exit status, and "
               "cmd.exe starts it for 'vastrel' before vastrel.exe. vastrel.exe is the window's "
               "program: typed at a prompt it returns at once, before its run ends, without its "
               "exit status.\n"));
#else
    return {};
#endif
}

QString helpText(const QCommandLineParser &parser)
{
    return parser.helpText() + QLatin1Char('\n')
           + wrapped(CommandLine::tr(
               "With --lower or --upper the run is made without a window: every entry of the "
               "directory, or with --files each file named, as the window's Go does. Each "
               "attempt writes its log line to standard output, as the window's log shows it, "
               "and nothing else goes there. Exit status: 0 when every attempt succeeded, 1 "
               "when any failed (its line says why), when a named file is not a file, or when "
               "the directory cannot be read; 2 for a wrong argument or a directory that is "
               "none. A run stopped by Ctrl+C ends after the attempt under way, with exit "
               "status 1.\n\n"
               "A dry run writes the line of each entry that would change, marked as not "
               "done, and changes nothing. It cannot promise what the run finds only when it "
               "acts: another program's change meanwhile, or a volume that refuses a rename.\n"
               "\n"
               "Undo is the window's alone: a run without a window keeps nothing to undo.\n\n"
               "The toolkit's own options, such as -style, -platform or -reverse, are taken as "
               "in every Qt program.\n"))
           + windowsConsoleText();
}

StartRequest CommandLine::read(const QStringList &allArguments, const QStringList &undecodable)
{
    // Only the file name is kept for messages: "/usr/bin/vastrel" gives "vastrel". The default
    // serves an empty list.
    const QString program = QFileInfo(allArguments.value(0, QStringLiteral("vastrel"))).fileName();
    if (!undecodable.isEmpty())
        return wrongArgument(program, tr("'%1' is not UTF-8 text, so the name it gives cannot be "
                                         "reached from the command line; nothing was renamed.")
                                          .arg(undecodable.front()));
    const SplitArguments split = splitToolkitArguments(allArguments);
    if (!split.missingValue.isEmpty())
        return wrongArgument(program, tr("Missing value after '%1'.").arg(split.missingValue));
    const QStringList &arguments = split.own;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        tr("Changes the letter case of file names: every entry of a directory, or a list of "
           "files, to upper or lower case. Without --lower or --upper the window opens, and "
           "nothing is renamed until Go is pressed."));
    // Our own, not addHelpOption(): that one adds --help-all for the toolkit's options, which
    // the program does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  tr("Shows this help and ends."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     tr("Shows the name and version and ends."));
    const QCommandLineOption lower(QStringLiteral("lower"),
                                   tr("Renames to lower case without a window, then ends."));
    const QCommandLineOption upper(QStringLiteral("upper"),
                                   tr("Renames to upper case without a window, then ends."));
    const QCommandLineOption files(
        QStringLiteral("files"),
        tr("With --lower or --upper: the arguments are files, each renamed in its own folder."));
    const QCommandLineOption dryRun(
        {QStringLiteral("n"), QStringLiteral("dry-run")},
        tr("With --lower or --upper: writes the lines of the entries that would change, marked "
           "as not done, and renames nothing."));
    parser.addOptions({help, version, lower, upper, files, dryRun});
    const QString directory = tr("directory");
    // The descriptions of positional arguments only feed the help text. The parser accepts any
    // number of them, so the counts are checked below.
    parser.addPositionalArgument(directory,
                                 tr("The folder the directory field shows at start, or the one "
                                    "whose entries --lower or --upper renames."),
                                 QStringLiteral("[%1]").arg(directory));
    parser.addPositionalArgument(tr("file"), tr("With --files: a file to rename."),
                                 QStringLiteral("[%1...]").arg(tr("file")));
    // parse() reports a fault and returns, where process() would end the program by itself with
    // its own exit code. It takes the first element for the program's path, so split.own must
    // still begin with it.
    if (!parser.parse(arguments))
        return wrongArgument(program, parser.errorText());
    // Answered before the combinations are checked: "--help --lower --upper" prints the help and
    // ends with 0. An unknown option has already been refused by then.
    if (parser.isSet(help)) {
        print(stdout, helpText(parser));
        return ended(0);
    }
    if (parser.isSet(version)) {
        print(stdout, toQString(MainCaption) + QLatin1Char('\n'));
        return ended(0);
    }
    StartRequest start;
    start.toolkitArguments = split.toolkit;
    start.platform = split.platform;
    start.display = split.display;
    const QStringList named = parser.positionalArguments();
    const bool toLower = parser.isSet(lower);
    const bool toUpper = parser.isSet(upper);
    if (toLower && toUpper)
        return wrongArgument(program, tr("Only one of --lower and --upper can be asked."));
    if (!toLower && !toUpper) {
        if (parser.isSet(files) || parser.isSet(dryRun))
            return wrongArgument(program, tr("--files and --dry-run need --lower or --upper."));
        if (named.size() > 1)
            return wrongArgument(program, tr("Only one directory can be named."));
    } else if (parser.isSet(files)) {
        if (named.isEmpty())
            return wrongArgument(program, tr("--files needs at least one file."));
        RenameRequest &run = start.consoleRun.emplace();
        run.renameMode = RenameMode::IndividualFiles;
        // Order and repeated names are kept. A name that is no file is not refused here;
        // runWithoutWindow() reports it and leaves it out.
        for (const QString &file : named)
            run.fileList.push_back(nativePath(file));
    } else if (named.size() != 1) {
        return wrongArgument(program, tr("--lower and --upper need one directory, or --files "
                                         "and the files."));
    }
    if (start.consoleRun || toLower || toUpper) {
        // With --files the request already exists and holds the file list; a second emplace()
        // would replace it with an empty one.
        RenameRequest &run = start.consoleRun ? *start.consoleRun : start.consoleRun.emplace();
        // Exactly one of the two is set at this point, so not upper means lower.
        run.caseMode = toUpper ? CaseMode::Upper : CaseMode::Lower;
        run.dryRun = parser.isSet(dryRun);
    }
    if (named.isEmpty() || parser.isSet(files))
        return start;
    // The argument is repaired before the test, while the message below quotes it as it was typed.
    const QFileInfo folder(folderArgument(named.front()));
    if (!folder.isDir())
        return wrongArgument(program, tr("'%1' is not a directory.").arg(named.front()));
    start.directory = QDir::toNativeSeparators(folder.absoluteFilePath());
    // The request's renameMode is not set on this path, so a directory run depends on the default
    // that RenameRequest gives it.
    if (start.consoleRun)
        start.consoleRun->directoryText = start.directory.toStdString();
    return start;
}

} // namespace

StartRequest readCommandLine(const QStringList &arguments, const QStringList &undecodable)
{
    return CommandLine::read(arguments, undecodable);
}

QStringList undecodableArguments(int argc, char *argv[])
{
    QStringList found;
#ifndef Q_OS_WIN
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        const QString text = QString::fromLocal8Bit(bytes);
        // Text that survives the way to QString and back was decoded without loss. In UTF-8 a lone
        // byte ff becomes U+FFFD, which is written back as the three bytes ef bf bd, so the
        // comparison fails.
        if (text.toLocal8Bit() == bytes)
            continue;
        // Every byte beyond ASCII shown by its value, so the one that is no text can be told.
        QString shown;
        for (const char byte : bytes) {
            // The cast matters where char is signed: the byte e9 would be negative there and pass
            // for ASCII.
            if (uchar(byte) < 0x80)
                shown += QLatin1Char(byte);
            else
                shown += QStringLiteral("\\x%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
        }
        found.append(shown);
    }
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
    return found;
}

QString folderArgument(const QString &argument, bool windowsRules)
{
    // One closing quote is exchanged for a backslash: D:\my files" becomes D:\my files\. Quotes
    // elsewhere in the text are left alone.
    if (windowsRules && argument.endsWith(QLatin1Char('"')))
        return argument.chopped(1) + QLatin1Char('\\');
    return argument;
}

} // namespace vastrel
