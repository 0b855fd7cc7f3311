// SPDX-License-Identifier: MIT
#pragma once
// Names of the program's own kind: every run's probes and temporaries, which every run leaves
// alone, so that no run can falsify another's probe or move its temporary.

#include <string>
#include <string_view>

namespace vastrel {

// Whether a name is of the program's own kind: any run's probe or temporary name, in any case.
// Runs leave such entries alone.
bool isOwnName(std::string_view name);

namespace moving {

// A probe's name for the process tagged `tag`: the probe mark in mixed case (which shows whether
// a listing keeps spellings), the tag, and a token no other program can foresee.
std::string probeName(const std::string &tag);
// A temporary name for an entry now named `stored`: the original name kept recognisable, so an
// entry left there by a crash can be named back by hand, and a token no other program can
// foresee, so none can have made it.
std::string temporaryName(const std::string &stored, const std::string &tag);

} // namespace moving
} // namespace vastrel
