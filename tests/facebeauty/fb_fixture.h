// Shared pieces of the face-beauty suites: a private device root with the staged stand-ins and
// the parameter-file fixtures, log capture with every mask on, and journal helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "face_fixture.h"
#include "standin_root.h"

namespace fbtest {

// The parameter-file fixtures of the tree.
inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/facebeauty/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A private device root (face information's, with the camera folders).
class FbRoot : public facetest::FaceRoot {
public:
    void writeCamera(const std::string& file, const std::string& text) const { write(camera(file), text); }
};

using facetest::countContaining;
using facetest::journal;

// Descriptors the process holds open.
inline int openFiles() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) n += e.path().empty() ? 0 : 1;
    return n;
}

inline int countLogged(const std::vector<LogLine>& lines, const std::string& text, int priority = -1) {
    int n = 0;
    for (const LogLine& l : lines)
        n += l.text.find(text) != std::string::npos && (priority < 0 || l.priority == priority) ? 1 : 0;
    return n;
}

// The numbers that follow text in the lines containing it, in order.
inline std::vector<long long> numbersAfter(const std::vector<LogLine>& lines, const std::string& text) {
    std::vector<long long> out;
    for (const LogLine& l : lines) {
        const size_t at = l.text.find(text);
        if (at != std::string::npos) out.push_back(std::stoll(l.text.substr(at + text.size())));
    }
    return out;
}

// Lines of the library's logger under the module tag "ALGO_FACEBEAUTY" at a level word ("ERROR",
// "INFO", "DEBUG", ...) and its priority whose message is text, or contains it when whole is false.
inline int moduleLines(const std::vector<LogLine>& lines, const std::string& word, const std::string& text,
                       bool whole = true) {
    const std::string head = "[" + word + "][ ALGO_FACEBEAUTY ] ";
    const int priority = word == "ERROR" ? ANDROID_LOG_ERROR
                         : word == "WARN" ? ANDROID_LOG_WARN
                         : word == "INFO" ? ANDROID_LOG_INFO
                                          : ANDROID_LOG_DEBUG;  // debug and verbose
    int n = 0;
    for (const LogLine& l : lines) {
        const bool at = l.priority == priority && l.text.rfind(head, 0) == 0;
        const std::optional<std::string> m = at ? messageAt(l.text) : std::nullopt;
        n += m && (whole ? *m == text : m->find(text) != std::string::npos) ? 1 : 0;
    }
    return n;
}

// Lines whose whole message, after the logger's prefix, matches pattern.
inline int matching(const std::vector<LogLine>& lines, const std::string& pattern) {
    const std::regex re(pattern);
    int n = 0;
    for (const LogLine& l : lines) {
        const size_t at = l.text.find("()  ");
        n += at != std::string::npos && std::regex_match(l.text.substr(at + 4), re) ? 1 : 0;
    }
    return n;
}

// Lines whose message after the stage's "[function][line]: " prefix matches pattern whole.
inline int stageLines(const std::vector<LogLine>& lines, const std::string& pattern) {
    const std::regex re("\\[[A-Za-z0-9_~]+\\]\\[[0-9]+\\]: " + pattern + "$");
    int n = 0;
    for (const LogLine& l : lines) n += std::regex_search(l.text, re) ? 1 : 0;
    return n;
}

}  // namespace fbtest
