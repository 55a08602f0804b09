// Captures system-log lines for a test's lifetime.
#pragma once

#include <android/log.h>

#include <mutex>
#include <string>
#include <vector>

struct LogLine {
    int priority;
    std::string tag;
    std::string text;
};

class LogCapture {
public:
    // The logger is set outside the lock: the sink takes it under liblog's own lock.
    LogCapture() {
        {
            std::lock_guard<std::mutex> lock(mutex());
            lines().clear();
        }
        __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
        __android_log_set_logger(&LogCapture::sink);
    }
    ~LogCapture() { __android_log_set_logger(__android_log_stderr_logger); }

    std::vector<LogLine> take() {
        std::lock_guard<std::mutex> lock(mutex());
        std::vector<LogLine> out;
        out.swap(lines());
        return out;
    }
    // Lines whose tag equals tag (or all lines when tag is empty).
    std::vector<LogLine> withTag(const std::string& tag) {
        std::vector<LogLine> out;
        for (LogLine& l : take()) {
            if (tag.empty() || l.tag == tag) out.push_back(l);
        }
        return out;
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<LogLine>& lines() {
        static std::vector<LogLine> l;
        return l;
    }
    static void sink(const struct __android_logger_data* data, const char* message) {
        std::lock_guard<std::mutex> lock(mutex());
        lines().push_back({data->priority, data->tag != nullptr ? data->tag : "", message != nullptr ? message : ""});
    }
};

// The lines at a level word ("INFO", "ERROR", ...) whose message, after the logger's prefix (up
// to the function's "()  "), is text, or begins with it when whole is false.
inline size_t linesAt(const std::vector<LogLine>& all, const std::string& level, const std::string& text,
                        bool whole = true) {
    size_t n = 0;
    for (const LogLine& l : all) {
        const size_t body = l.text.find("()  ");
        if (l.text.rfind("[" + level + "]", 0) != 0 || body == std::string::npos) continue;
        n += whole ? l.text.compare(body + 4, std::string::npos, text) == 0
                   : l.text.compare(body + 4, text.size(), text) == 0;
    }
    return n;
}

// The messages at a level word, after the logger's prefix, that begin with prefix, in order.
inline std::vector<std::string> bodiesAt(const std::vector<LogLine>& all, const std::string& level,
                                         const std::string& prefix = "") {
    std::vector<std::string> out;
    for (const LogLine& l : all) {
        const size_t body = l.text.find("()  ");
        if (l.text.rfind("[" + level + "]", 0) != 0 || body == std::string::npos) continue;
        if (l.text.compare(body + 4, prefix.size(), prefix) == 0) out.push_back(l.text.substr(body + 4));
    }
    return out;
}
