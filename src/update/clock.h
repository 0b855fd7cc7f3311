// SPDX-License-Identifier: MIT
#pragma once
// The clock every deadline of the socket layer and the HTTP client is read from: steady, so that
// a change of the system time neither ends a wait early nor makes it last.

#include <chrono>

namespace vastrel {

using Clock = std::chrono::steady_clock;

} // namespace vastrel
