#pragma once
// The rename run: turns the window's inputs into renames, log lines and the log's new extent.
// No window and no Qt here, so it also builds for Windows and runs against a fake file layer.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "renaming/file_services.h"

namespace vastrel {

enum class RenameMode { Directory, IndividualFiles };
enum class CaseMode { Upper, Lower };

// Windows style joins with "\" and splits at "\", "/" or ":"; POSIX style uses "/" alone.
enum class PathStyle { Windows, Posix };
#ifdef _WIN32
inline constexpr PathStyle NativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle NativePathStyle = PathStyle::Posix;
#endif

std::string ApplyCase(std::string_view name, CaseMode mode);
std::string DirectoryPrefix(std::string_view directoryText, PathStyle style = NativePathStyle);

struct SplitPath {
    std::string directory; // up to and including the last separator; empty when there is none
    std::string name;
};
SplitPath SplitFilePath(std::string_view path, PathStyle style = NativePathStyle);

// Width in pixels of a log line drawn in the log's font; 0 for an empty text.
using MeasureLineWidth = std::function<int(const std::string &line)>;
int FitLogExtent(const std::vector<std::string> &lines, int currentExtent,
                 const MeasureLineWidth &measure);

struct RenameRunResult {
    std::vector<std::string> lines;
    int extent = 0;
};
using LogLineSink = std::function<void(const std::string &line)>;

// Whether the result holds the log lines. A caller that takes every line from onLine (the
// window, whose log holds them) can spare the run a second copy of a large log; the lines are
// then measured as they are made, with the same extent as a result.
enum class KeptLines { All, None };

// onLine receives each log line as soon as it is made, so the window can show it at once.
RenameRunResult RenameRun(RenameMode renameMode, CaseMode caseMode,
                          const std::string &directoryText,
                          const std::vector<std::string> &fileList, int currentExtent,
                          FileServices &files, const MeasureLineWidth &measure,
                          const LogLineSink &onLine = {}, PathStyle style = NativePathStyle,
                          KeptLines kept = KeptLines::All);

} // namespace vastrel
