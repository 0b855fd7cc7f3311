// SPDX-License-Identifier: MIT
#pragma once
// Whether the window system can be reached, asked before the toolkit connects to it: without a
// display the toolkit would abort the program with its own message (exit code 134), so the
// program says so in its own words and ends with exit code 1.

#include <QString>

namespace vastrel {

// Empty when a display may be reachable; otherwise the message for stderr, translated (needs an
// application object for that). Only the environment and the toolkit's -platform and -display
// options (empty when not given) are read: nothing connects yet.
QString missingDisplayMessage(const QString &program, const QString &platformOption = {},
                              const QString &displayOption = {});

// Held around the toolkit's start: should its platform plugin still fail for good (a display
// that is named but does not answer), the program prints its message, then the toolkit's
// reasons, and ends with exit code 1 instead of aborting. Made while translations are installed,
// as its message is translated then; the toolkit's other messages pass on unchanged once it is
// gone.
class PlatformStartGuard {
public:
    explicit PlatformStartGuard(const QString &program);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard &) = delete;
    PlatformStartGuard &operator=(const PlatformStartGuard &) = delete;
};

} // namespace vastrel
