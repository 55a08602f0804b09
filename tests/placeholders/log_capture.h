// Captures the lines written through liblog while an instance lives.
#pragma once

#include <android/log.h>

#include <mutex>
#include <string>
#include <vector>

struct LogLine {
    int priority;
    std::string tag;
    std::string message;
};

class LogCapture {
public:
    LogCapture() {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
        __android_log_set_logger(&LogCapture::logger);
    }
    ~LogCapture() { __android_log_set_logger(__android_log_stderr_logger); }

    std::vector<LogLine> take() {
        std::lock_guard<std::mutex> lock(mutex());
        std::vector<LogLine> out;
        out.swap(lines());
        return out;
    }

private:
    static void logger(const struct __android_logger_data* data, const char* message) {
        std::lock_guard<std::mutex> lock(mutex());
        lines().push_back({data->priority, data->tag ? data->tag : "", message ? message : ""});
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<LogLine>& lines() {
        static std::vector<LogLine> l;
        return l;
    }
};
