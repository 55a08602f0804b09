// Log lines of the trigger tests, with every mask on.
#pragma once

#include <string>

#include "DIZInterfaceLog.h"
#include "LogCapture.h"
#include "LogMasks.h"

namespace triglog {

class Logs {
public:
    void clear() {
        capture_.take();
        lines_.clear();
    }
    bool has(const std::string& text, int priority = -1) { return count(text, priority) > 0; }
    // Every line since the last clear.
    const std::vector<LogLine>& all() {
        for (LogLine& l : capture_.take()) lines_.push_back(std::move(l));
        return lines_;
    }
    // Lines at a level word whose message (after the logger's prefix) starts with head and ends
    // with tail: for lines that print addresses between the two.
    size_t framed(const std::string& level, const std::string& head, const std::string& tail) {
        size_t n = 0;
        for (const LogLine& l : all()) {
            const size_t body = l.text.find("()  ");
            if (l.text.rfind("[" + level + "]", 0) != 0 || body == std::string::npos) continue;
            const std::string m = l.text.substr(body + 4);
            n += m.size() > head.size() + tail.size() && m.compare(0, head.size(), head) == 0 &&
                 m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
        }
        return n;
    }
    size_t count(const std::string& text, int priority = -1) {
        all();
        size_t n = 0;
        for (const LogLine& l : lines_) n += l.text.find(text) != std::string::npos && (priority < 0 || l.priority == priority);
        return n;
    }

private:
    LogMasksOn masks_;
    LogCapture capture_;
    std::vector<LogLine> lines_;
};

}  // namespace triglog
