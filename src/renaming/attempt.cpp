// SPDX-License-Identifier: MIT
#include "renaming/attempt.h"

namespace vastrel {

namespace {

// An empty result means there is no further name to report; writeLogLine takes it as the sign to
// leave out leftAs.
std::string_view leftAsText(Placement placement)
{
    switch (placement) {
    case Placement::Aside:
        return "; left as ";
    case Placement::WantedAndAside:
    case Placement::UnmovedAndAside:
        return "; also left as ";
    case Placement::Wanted:
    case Placement::Unmoved:
        break;
    }
    return {};
}

} // namespace

void writeLogLine(std::string &line, const Attempt &attempt)
{
    const MoveOutcome &outcome = attempt.outcome;
    // Sized once: a line per entry of a run of 100 000.
    const std::string_view parts[] = {attempt.oldDirectory, attempt.oldName, " >> ",
                                      attempt.newDirectory, attempt.newName};
    const std::string_view left = leftAsText(outcome.placement);
    std::size_t size = 0;
    for (const std::string_view part : parts)
        size += part.size();
    const std::string_view dryRunMark = DryRunMark;
    // The 11 counts the 10 characters of " (failed: " and the closing ")". leftAs is counted even
    // where it is not written, so the size can be too large but never too small.
    if (outcome.ok())
        size += attempt.dryRun ? dryRunMark.size() : 0;
    else
        size += outcome.reason.size() + left.size() + outcome.leftAs.size() + 11;
    // The buffer still holds the previous entry's line, and everything below only appends.
    line.clear();
    line.reserve(size);
    for (const std::string_view part : parts)
        line.append(part);
    if (outcome.ok()) {
        if (attempt.dryRun)
            line.append(dryRunMark);
        return;
    }
    // With reason "busy", placement Aside and leftAs "T", this ends the line with " (failed: busy;
    // left as T)".
    line.append(" (failed: ").append(outcome.reason);
    if (!left.empty())
        line.append(left).append(outcome.leftAs);
    line.append(")");
}

std::string logLine(const Attempt &attempt)
{
    std::string line;
    writeLogLine(line, attempt);
    return line;
}

} // namespace vastrel
