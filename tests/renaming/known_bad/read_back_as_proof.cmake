# SPDX-License-Identifier: MIT
# A listing that shows the entry under one spelling alone taken as proof that no other spelling
# reaches another entry, so that a plain rename onto the wanted spelling replaces nothing.
known_bad_edit([==[    if (dir.rule == CaseRule::Folds)
        return respellFolding(dir, name, wanted);
]==]
[==[    if (dir.rule == CaseRule::Folds)
        return respellFolding(dir, name, wanted);
    if (dir.listsOnlyAs(name))
        return dir.finished(name, wanted, dir.access->renameInPlace(name, wanted));
]==])
