// SPDX-License-Identifier: MIT
// cli-100k: the real program's run without a window (`vastrel --lower DIR`, its standard output
// to a file), process start and end included, against the bare loop over the same folder.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "figures.h"
#include "pairs.h"

extern char **environ;

namespace bench {

using vastrel::CaseMode;

namespace {

// The program to its end, its standard output to `output`; its exit status, or -1.
int runToFile(const std::vector<std::string> &arguments, const std::string &output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The output's lines, counted.
std::size_t linesIn(const std::string &path)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::size_t lines = 0;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        lines += c == '\n';
    std::fclose(file);
    return lines;
}

} // namespace

Figure cliFigure(const Options &options, EntryFolder &photos, const std::string &scratch)
{
    std::printf("cli-100k: %s --lower/--upper over %zu entries, standard output to a file, the "
                "process's start and end included\n",
                options.program.c_str(), photos.count());
    const std::string output = scratch + "/cli-output.txt";
    auto run = [&] {
        const CaseMode mode = photos.nextMode();
        const Clock::time_point start = Clock::now();
        const int status = runToFile(
            {options.program, mode == CaseMode::Upper ? "--upper" : "--lower", photos.path()},
            output);
        const double seconds = secondsSince(start);
        check(status == 0, "the program ended with " + std::to_string(status));
        const std::size_t lines = linesIn(output);
        check(lines == photos.count(), "the program wrote " + std::to_string(lines) + " lines");
        photos.passed(mode, "the program without a window");
        return seconds;
    };
    const Pairs pairs = alternate(
        options.repeat, [&] { return bareDirectoryPass(photos); }, run);
    printPairs("vastrel --lower", pairs);
    ::unlink(output.c_str());
    return {"cli-100k", pairs.ratio.median(), 1.15};
}

} // namespace bench
