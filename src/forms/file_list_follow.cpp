// SPDX-License-Identifier: MIT
#include "forms/file_list_follow.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "controls/t_list_box.h"
#include "renaming/run_journal.h"

namespace vastrel {

void followRenames(TListBox &list, const RunJournal &journal, PathStyle style)
{
    if (journal.empty() || list.count() == 0)
        return;
    // A run tries the listed paths in their order, so its journal holds them in that order:
    // each line is first compared with the entry after the last one found. Only a line that is
    // not that entry (one the run did not rename, a path listed twice, an undo's journal) is
    // looked up among them all, in a table made when the first such line comes.
    // A listed path is split as the run split it, so its directory reads as the journal's. A
    // name holds no NUL byte, so one keeps the directory and the name apart in the key.
    std::unordered_map<std::string, std::string> renamed; // directory, NUL, old name: new name
    bool tabled = false;
    std::string key;
    const auto lookUp = [&](const SplitPath &parts) -> const std::string * {
        if (!tabled) {
            tabled = true;
            renamed.reserve(journal.size());
            RunJournal::Entry entry;
            for (std::size_t i = 0; i < journal.size(); ++i) {
                journal.read(i, entry);
                key.assign(entry.directory).push_back('\0');
                key.append(entry.from);
                renamed.insert_or_assign(key, entry.to);
            }
        }
        key.assign(parts.directory).push_back('\0');
        key.append(parts.name);
        const auto found = renamed.find(key);
        return found == renamed.end() ? nullptr : &found->second;
    };
    PackedLines lines;
    SplitPath parts;
    RunJournal::Entry next;
    std::size_t nextIndex = 0;
    std::string path;
    bool changed = false;
    for (const std::string_view line : list.lines()) {
        SplitFilePath(line, style, parts);
        const std::string *newName = nullptr;
        if (nextIndex < journal.size()) {
            journal.read(nextIndex, next);
            if (next.directory == parts.directory && next.from == parts.name) {
                newName = &next.to;
                ++nextIndex;
            }
        }
        if (!newName)
            newName = lookUp(parts);
        if (!newName) {
            lines.append(line);
            continue;
        }
        path.assign(parts.directory).append(*newName);
        lines.append(std::string_view(path));
        changed = true;
    }
    if (changed)
        list.replaceLines(std::move(lines));
}

} // namespace vastrel
