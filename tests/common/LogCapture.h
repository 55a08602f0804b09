// Captures system-log lines for a test's lifetime.
#pragma once

#include <android/log.h>

#include <mutex>
#include <optional>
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

// The message of a logged line, after the logger's prefix (up to the function's "()  "), when the
// line is at the level word ("INFO", "ERROR", ...; any level when level is empty).
inline std::optional<std::string> messageAt(const std::string& line, const std::string& level = "") {
    if (!level.empty() && line.rfind("[" + level + "]", 0) != 0) return std::nullopt;
    const size_t body = line.find("()  ");
    if (body == std::string::npos) return std::nullopt;
    return line.substr(body + 4);
}

// The lines at a level word (any when empty) whose message satisfies pred.
template <class Pred>
size_t countMessages(const std::vector<LogLine>& all, const std::string& level, Pred pred) {
    size_t n = 0;
    for (const LogLine& l : all) {
        const std::optional<std::string> m = messageAt(l.text, level);
        n += m && pred(*m) ? 1 : 0;
    }
    return n;
}

// Whether message begins with head and ends with tail, apart.
inline bool framedBy(const std::string& message, const std::string& head, const std::string& tail) {
    return message.size() >= head.size() + tail.size() && message.compare(0, head.size(), head) == 0 &&
           message.compare(message.size() - tail.size(), tail.size(), tail) == 0;
}

// The lines at a level word whose message is text, or begins with it when whole is false.
inline size_t linesAt(const std::vector<LogLine>& all, const std::string& level, const std::string& text,
                        bool whole = true) {
    return countMessages(all, level, [&](const std::string& m) { return whole ? m == text : m.rfind(text, 0) == 0; });
}

// The messages at a level word that begin with prefix, in order.
inline std::vector<std::string> bodiesAt(const std::vector<LogLine>& all, const std::string& level,
                                         const std::string& prefix = "") {
    std::vector<std::string> out;
    for (const LogLine& l : all) {
        std::optional<std::string> m = messageAt(l.text, level);
        if (m && m->rfind(prefix, 0) == 0) out.push_back(std::move(*m));
    }
    return out;
}
