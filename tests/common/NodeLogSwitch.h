// Turns the library's log masks fully on for a test's lifetime and restores them after; gives
// the text of a captured line after its "[LEVEL][ TAG ] file: line  func()  " head.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "DIZInterfaceLog.h"
#include "LogCapture.h"

class NodeLogSwitch {
public:
    NodeLogSwitch() : saved_(g_dizInterfaceLogInfo) {
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (auto& group : g_dizInterfaceLogInfo.mask)
            for (uint64_t& level : group) level = ~0ULL;
    }
    ~NodeLogSwitch() { g_dizInterfaceLogInfo = saved_; }

    // "E nodeType:4, preview_asd" of "[INFO][ LOGIC ] f.cpp: 12  fn()  E nodeType:4, preview_asd".
    static std::string message(const std::string& line) {
        const size_t at = line.find("()  ");
        return at == std::string::npos ? line : line.substr(at + 4);
    }
    // "[INFO][ LOGIC ]" of the same line.
    static std::string head(const std::string& line) {
        const size_t at = line.find(" ] ");
        return at == std::string::npos ? "" : line.substr(0, at + 2);
    }
    // Messages of the lines whose head is "[<level>][ <tag> ]".
    static std::vector<std::string> messages(const std::vector<LogLine>& lines, const std::string& level,
                                             const std::string& tag) {
        std::vector<std::string> out;
        const std::string want = "[" + level + "][ " + tag + " ]";
        for (const LogLine& l : lines) {
            if (head(l.text) == want) out.push_back(message(l.text));
        }
        return out;
    }
    static size_t count(const std::vector<LogLine>& lines, const std::string& text) {
        size_t n = 0;
        for (const LogLine& l : lines) {
            if (l.text.find(text) != std::string::npos) ++n;
        }
        return n;
    }

private:
    DIZInterfaceLogInfo saved_;
};
