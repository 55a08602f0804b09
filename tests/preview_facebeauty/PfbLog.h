// Captured lines of the preview face beauty node's log tag.
#pragma once

#include <string>
#include <vector>

#include "LogCapture.h"
#include "NodeLogSwitch.h"

namespace pfblog {

constexpr const char* kTag = "ALGO_PREFACEBEAUTY";

// Lines at the level whose message is text.
inline size_t logged(const std::vector<LogLine>& lines, const std::string& level, const std::string& text) {
    size_t n = 0;
    for (const std::string& m : NodeLogSwitch::messages(lines, level, kTag)) n += m == text;
    return n;
}

// Lines at the level whose message begins with head and ends with tail (what lies between holds
// addresses).
inline size_t loggedAround(const std::vector<LogLine>& lines, const std::string& level, const std::string& head,
                           const std::string& tail) {
    size_t n = 0;
    for (const std::string& m : NodeLogSwitch::messages(lines, level, kTag))
        n += m.size() >= head.size() + tail.size() && m.compare(0, head.size(), head) == 0 &&
             m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
    return n;
}

}  // namespace pfblog
