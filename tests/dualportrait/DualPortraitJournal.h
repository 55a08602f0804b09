// The dual-portrait stand-in's journal as the suites read it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "standin_rt.h"

namespace dualtest {

constexpr const char* kDualLibrary = "libTZAlgoCamCaptureDualPortrait";

// Lines journalled so far.
inline size_t journalSize() {
    char buf[8];
    size_t n = 0;
    while (standin_journal_line(kDualLibrary, n, buf, sizeof(buf)) >= 0) ++n;
    return n;
}

// Lines from line `from` that start with one of the prefixes, joined by " | ".
inline std::string journalFrom(size_t from, const std::vector<std::string>& prefixes) {
    std::string out;
    char buf[600];
    for (size_t i = from; standin_journal_line(kDualLibrary, i, buf, sizeof(buf)) >= 0; ++i) {
        const std::string line(buf);
        for (const std::string& p : prefixes)
            if (line.rfind(p, 0) == 0) out += (out.empty() ? "" : " | ") + line;
    }
    return out;
}

}  // namespace dualtest
