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
    // A listed path is split as the run split it, so its directory reads as the journal's. A
    // name holds no NUL byte, so one keeps the directory and the name apart in the key.
    std::unordered_map<std::string, std::string> renamed; // directory, NUL, old name: new name
    renamed.reserve(journal.size());
    RunJournal::Entry entry;
    std::string key;
    for (std::size_t i = 0; i < journal.size(); ++i) {
        journal.read(i, entry);
        key.assign(entry.directory).push_back('\0');
        key.append(entry.from);
        renamed.insert_or_assign(key, entry.to);
    }
    PackedLines lines;
    SplitPath parts;
    std::string path;
    bool changed = false;
    for (const std::string_view line : list.lines()) {
        SplitFilePath(line, style, parts);
        key.assign(parts.directory).push_back('\0');
        key.append(parts.name);
        const auto found = renamed.find(key);
        if (found == renamed.end()) {
            lines.append(line);
            continue;
        }
        path.assign(parts.directory).append(found->second);
        lines.append(std::string_view(path));
        changed = true;
    }
    if (changed)
        list.replaceLines(std::move(lines));
}

} // namespace vastrel
