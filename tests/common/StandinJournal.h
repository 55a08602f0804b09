// A stand-in library's in-memory journal and captured log lines, as the step tests read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "standin_rt.h"

namespace standintest {

inline std::vector<std::string> journal(const char* lib) {
    std::vector<std::string> lines;
    std::vector<char> buf(512);
    for (size_t i = 0; i < standin_journal_count(lib); ++i) {
        int n = standin_journal_line(lib, i, buf.data(), buf.size());
        // A longer line (a large record) is read again whole.
        if (n >= int(buf.size())) {
            buf.resize(size_t(n) + 1);
            n = standin_journal_line(lib, i, buf.data(), buf.size());
        }
        if (n >= 0) lines.push_back(buf.data());
    }
    return lines;
}

// The bytes of lib's index-th journalled "record <name> <size> <hex>" of that name; empty if none.
inline std::vector<uint8_t> journalRecord(const char* lib, const std::string& name, size_t index = 0) {
    const std::string head = "record " + name + " ";
    size_t seen = 0;
    for (const std::string& l : journal(lib)) {
        if (l.rfind(head, 0) != 0 || seen++ != index) continue;
        std::vector<uint8_t> bytes;
        for (size_t i = l.find(' ', head.size()) + 1; i + 1 < l.size(); i += 2)
            bytes.push_back(static_cast<uint8_t>(std::stoi(l.substr(i, 2), nullptr, 16)));
        return bytes;
    }
    return {};
}

// How many of lib's journal lines are exactly line.
inline size_t journalCount(const char* lib, const std::string& line) {
    size_t n = 0;
    for (const std::string& l : journal(lib)) n += l == line;
    return n;
}

// How many of lib's journal lines begin with head ("dlopen(" counts the loader's opens).
inline size_t journalStarting(const char* lib, const std::string& head) {
    size_t n = 0;
    for (const std::string& l : journal(lib)) n += l.rfind(head, 0) == 0;
    return n;
}

inline bool journalHas(const char* lib, const std::string& text) {
    for (const std::string& l : journal(lib))
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Whether a line holding text was logged since the last take.
inline bool logged(LogCapture& log, const std::string& text) {
    for (const LogLine& l : log.take())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

// Captured lines kept across checks: has() looks through every line logged since construction.
class KeptLog {
public:
    bool has(const std::string& text) { return has(text, std::string()); }
    // A line that holds both texts (a level and tag prefix and a message, say).
    bool has(const std::string& text, const std::string& also) {
        for (LogLine& l : capture_.take()) lines_.push_back(std::move(l.text));
        for (const std::string& l : lines_)
            if (l.find(text) != std::string::npos && l.find(also) != std::string::npos) return true;
        return false;
    }
    // Lines at a level word ("INFO", "ERROR", ...) whose message, after the logger's "()  ", is
    // text, or begins with it when whole is false.
    size_t at(const std::string& level, const std::string& text, bool whole = true) {
        for (LogLine& l : capture_.take()) lines_.push_back(std::move(l.text));
        size_t n = 0;
        for (const std::string& l : lines_) {
            const std::optional<std::string> m = messageAt(l, level);
            n += m && (whole ? *m == text : m->rfind(text, 0) == 0);
        }
        return n;
    }
    // Forgets the lines kept so far.
    void clear() {
        capture_.take();
        lines_.clear();
    }

private:
    LogCapture capture_;
    std::vector<std::string> lines_;
};

}  // namespace standintest
