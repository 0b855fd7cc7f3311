# SPDX-License-Identifier: MIT
# Twins the run listed are not refused: in a directory that folds case in lookups but stores
# both spellings, the respell of one replaces the other.
known_bad_edit([==[    if (dir.twinned(name))
        return failed(TwinReason);
    // Only the asked ASCII letters]==]
[==[    // Only the asked ASCII letters]==])
known_bad_edit([==[    dir.knowNames();
    if (dir.twinned(name))
        return failed(TwinReason);]==]
[==[    dir.knowNames();]==])
