// SPDX-License-Identifier: MIT
#pragma once
// One HTTP/1.0 GET of a text file, its line ends made uniform (CR LF after every line).

#include <stop_token>
#include <string>
#include <string_view>

#include "update/http_send.h"

namespace vastrel {

// Empty text when the exchange fails or is stopped; only non-network errors (exhausted memory)
// throw.
std::string DownloadText(const std::string &url, const DownloadLimits &limits = {},
                         std::stop_token stop = {});

// "Mozilla/5.0 (compatible; Windows; <MainCaption> (<BuildNumber>))"
std::string userAgentText();
// Lines end at CR LF, LF or CR (LF CR is two ends); every line, the last included, gets CR LF.
std::string uniformLineEnds(std::string_view body);

} // namespace vastrel
