// SPDX-License-Identifier: MIT
// A known-bad POSIX layer (VASTREL_KNOWN_BAD names it, see CMakeLists.txt) over a real directory:
// another program makes the wanted name in the gap the fault opens, and the run must not
// replace it. The test passes where the fault is caught, that is where a file is lost.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "renaming/rename_run.h"
#include "temp_dir.h"

namespace {

int madeByOther = 0;
constexpr char OtherContent[] = "made by another program";

} // namespace

// Where the known-bad layer gives another program its chance: that program makes the name the
// layer has just found free.
void betweenLookAndRename(int directory, const char *name)
{
    const int fd = ::openat(directory, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const bool written = ::write(fd, OtherContent, sizeof OtherContent - 1)
                         == static_cast<ssize_t>(sizeof OtherContent - 1);
    ::close(fd);
    madeByOther += written ? 1 : 0;
}

using namespace vastrel;
using namespace vastrel::testing;

namespace {

#define VASTREL_TEXT(name) #name
#define VASTREL_NAME(name) VASTREL_TEXT(name)

TEST(KnownBad, VASTREL_KNOWN_BAD)
{
    const std::string name = VASTREL_NAME(VASTREL_KNOWN_BAD);
    const TempDir dir;
    const std::vector<std::string> names{"Report.TXT", "Notes.TXT", "Photo.JPG"};
    for (const std::string &entry : names)
        dir.write(entry, entry);
    RenameRun({RenameMode::Directory, CaseMode::Lower, dir.text(), {}, PathStyle::Posix},
              systemFileServices(), [](const Attempt &) {});
    int kept = 0;
    for (const std::string &entry : dir.names())
        kept += dir.read(entry) == OtherContent ? 1 : 0;
    const int lost = madeByOther - kept;
    if (std::getenv("VASTREL_INTERLEAVING_REPORT"))
        std::printf("# known-bad %s: %d of %d files another program made are lost\n", name.c_str(),
                    lost, madeByOther);
    EXPECT_GT(lost, 0) << "the known-bad " << name << " loses nothing";
}

} // namespace
