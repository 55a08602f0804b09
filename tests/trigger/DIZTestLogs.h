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
    size_t count(const std::string& text, int priority = -1) {
        for (LogLine& l : capture_.take()) lines_.push_back(std::move(l));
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
