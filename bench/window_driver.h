// SPDX-License-Identifier: MIT
#pragma once
// The real main window, built as the program body builds it, shown on the offscreen platform and
// driven as a user would: pick the mode, pick the case, click Go.

#include <cstddef>
#include <string>
#include <vector>

#include "controls/t_list_box.h"
#include "renaming/rename_run.h"

class QAbstractButton;

namespace bench {

class PaintCounter;

class Window {
public:
    Window();
    ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    vastrel::TListBox &log() const;

    void directoryMode(const std::string &directory);
    void filesMode(const std::vector<std::string> &paths);

    // From the click until the log holds every line, the extent is set and the loop is idle.
    double go(vastrel::CaseMode mode, std::size_t expectedLines);
    // How the last go kept the window alive: the loop's longest gap during the run and a line's
    // longest wait for the log, for a figure to print beside its times.
    std::string responsiveness() const;

private:
    QAbstractButton *go_ = nullptr;
    PaintCounter *logPaints_ = nullptr;
    double longestGapMs_ = 0;
    double longestWaitMs_ = 0;
};

} // namespace bench
