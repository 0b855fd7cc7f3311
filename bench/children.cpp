// SPDX-License-Identifier: MIT
#include "children.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pairs.h"
#include "report.h"

extern char **environ;

namespace bench {

namespace {

constexpr int ChildTimeoutMs = 120000;

} // namespace

ChildRun runChild(const std::vector<std::string> &args)
{
    int fds[2];
    // Close-on-exec keeps both original descriptors out of the child, which gets only the copy
    // that adddup2 puts on its standard output.
    check(::pipe2(fds, O_CLOEXEC) == 0, "no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    ChildRun run;
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    // posix_spawn does not search PATH, so args[0] must be a path, and it returns its error number
    // instead of setting errno.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next: while it stayed open, read could never return 0 and
    // the loop would wait for the timeout.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    check(spawned == 0, "cannot start " + args[0] + ": " + std::strerror(spawned));
    char buffer[256];
    bool haveLine = false;
    for (;;) {
        // A child that never reports is ended rather than waited for without end.
        pollfd ready{fds[0], POLLIN, 0};
        // The limit is for one wait, so it starts afresh after each piece of output.
        if (::poll(&ready, 1, ChildTimeoutMs) == 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Bytes after the first newline are dropped, but reading goes on to the end of the output
        // so that the child never blocks on a full pipe.
        for (ssize_t i = 0; i < n && !haveLine; ++i) {
            if (buffer[i] == '\n') {
                haveLine = true;
                run.secondsToLine = secondsSince(start);
            } else {
                run.line += buffer[i];
            }
        }
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A child killed by the timeout fails here even if its line came, since WIFEXITED is false
    // after a signal.
    check(haveLine && WIFEXITED(status) && WEXITSTATUS(status) == 0,
          args[0] + " " + (args.size() > 1 ? args[1] : "") + " did not report (status "
              + std::to_string(status) + ")");
    return run;
}

} // namespace bench
