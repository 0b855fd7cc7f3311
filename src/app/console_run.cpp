// SPDX-License-Identifier: MIT
#include "app/console_run.h"

#include <QCoreApplication>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "app/parent_console.h"
#include "app/qt_text.h"

namespace vastrel {

namespace {

class ConsoleRun {
    Q_DECLARE_TR_FUNCTIONS(ConsoleRun)

public:
    static QString notAFile(const QString &program, const std::string &path)
    {
        return tr("%1: '%2' is not a file; it was left out.").arg(program, toQString(path));
    }
    static QString unreadable(const QString &program, const std::string &path)
    {
        return tr("%1: the directory '%2' could not be read.").arg(program, toQString(path));
    }
    static QString readPartly(const QString &program, const std::string &path)
    {
        return tr("%1: the directory '%2' could be read only in part; the entries not read were "
                  "left as they are.")
            .arg(program, toQString(path));
    }
    static QString stopped(const QString &program)
    {
        return tr("%1: stopped after the attempt under way; the entries after the last line "
                  "were not attempted.")
            .arg(program);
    }
    static QString outputFailed(const QString &program)
    {
        return tr("%1: standard output could not be written; the run went on to its end.")
            .arg(program);
    }
};

// Set by a stop signal; the run ends at its next line, never inside an attempt, where a kill
// could leave an entry under a temporary name.
volatile std::sig_atomic_t stopAsked = 0;

extern "C" void askStop(int) { stopAsked = 1; }

struct Stopped {};

void printError(const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    writeText(stderr, {bytes.constData(), std::size_t(bytes.size())});
}

void catchStopSignals()
{
    std::signal(SIGINT, askStop);
    std::signal(SIGTERM, askStop);
#ifdef SIGHUP
    std::signal(SIGHUP, askStop);
#endif
#ifdef SIGPIPE
    // A reader that goes away (`| head`) must not kill the run between two steps; the write's
    // error says so instead.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

} // namespace

int runWithoutWindow(const RenameRequest &request, FileServices &files, const QString &program)
{
    useParentConsole();
    catchStopSignals();
    bool failed = false;
    RenameRequest run = request;
    if (run.renameMode == RenameMode::IndividualFiles) {
        // The run passes over what is no file, as the window's does; here it is said.
        std::erase_if(run.fileList, [&](const std::string &path) {
            if (files.IsExistingFile(path))
                return false;
            printError(ConsoleRun::notAFile(program, path));
            failed = true;
            return true;
        });
    }
    bool outputOk = true;
    RunSummary summary;
    // A file or a pipe takes the lines in blocks; a slow run's reader still sees each one soon.
    using Clock = std::chrono::steady_clock;
    constexpr auto FlushInterval = std::chrono::milliseconds(50);
    Clock::time_point flushed = Clock::now();
    try {
        std::string line; // reused for every line
        summary = RenameRun(run, files, [&](const Attempt &attempt) {
            writeLogLine(line, attempt);
            // With its line end, one write a line.
            line.push_back('\n');
            if (outputOk && !writeText(stdout, line))
                outputOk = false;
            if (const Clock::time_point now = Clock::now(); now - flushed >= FlushInterval) {
                if (outputOk && std::fflush(stdout) != 0)
                    outputOk = false;
                flushed = now;
            }
            if (stopAsked)
                throw Stopped{};
        });
    } catch (const Stopped &) {
        std::fflush(stdout);
        printError(ConsoleRun::stopped(program));
        return 1;
    }
    if (std::fflush(stdout) != 0)
        outputOk = false;
    if (!outputOk) {
        printError(ConsoleRun::outputFailed(program));
        failed = true;
    }
    if (summary.listing == ListingEnd::CannotStart) {
        printError(ConsoleRun::unreadable(program, run.directoryText));
        failed = true;
    } else if (summary.listing == ListingEnd::Broken) {
        printError(ConsoleRun::readPartly(program, run.directoryText));
        failed = true;
    }
    return failed || summary.failed > 0 ? 1 : 0;
}

} // namespace vastrel
