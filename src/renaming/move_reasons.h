// SPDX-License-Identifier: MIT
#pragma once
// The reasons a move's failed line gives, in the words of the log (the same in every language).

namespace vastrel {

// The reason logged where a volume has neither a rename that refuses to replace nor a way to
// change a name's case in place.
inline constexpr const char *NoSafeRenameReason =
    "this volume cannot rename without the risk of replacing another file";
// The reason logged for a name whose directory lists another entry spelled like it but for case:
// a change of either could reach the other.
inline constexpr const char *TwinReason = "another entry's name differs from this one in case only";
// The reason logged where a directory's listing does not show stored spellings and the name has
// bytes beyond ASCII, whose stored spelling a case change could alter unseen.
inline constexpr const char *HiddenSpellingReason =
    "this volume does not list the stored spelling of a name with non-ASCII characters";
// Added to the reason where a respell failed on a volume that moves a file another program
// holds open aside before a rename onto it (exfat-fuse) and the entry is gone from its name.
inline constexpr const char *MovedAsideReason =
    "the volume may have moved the file to a hidden .fuse_hidden name, which it deletes when the "
    "program holding the file open closes it";
// Added to the reason, before the temporary name, where a move could not be put back and its
// temporary name no longer reaches the file either.
inline constexpr const char *WhereaboutsUnknownReason =
    "where the file is now cannot be told; it is no longer under ";
// The reason logged where a move is asked for a name of the program's own kind.
inline constexpr const char *OwnNameReason = "the name is a temporary name of this program";

} // namespace vastrel
