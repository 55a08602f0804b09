// What the capture tests read back: slot 0's image in a line, the stand-in library's journal
// lines that start with one of the given prefixes, and the error line of an expired wait.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "GlueScenario.h"
#include "standin_rt.h"

namespace hrtest {

// "<format> <w>x<h> Y=<first luma>" with "uniform" when every luma byte is equal; "empty".
inline std::string slotText(void* buffer) {
    DizHostBufferLayout l;
    if (buffer == nullptr || !DizHostBuffers::layout(buffer, &l)) return "empty";
    const uint8_t first = DizHostBuffers::planeRow(buffer, 0, 0)[0];
    bool uniform = true;
    for (uint32_t y = 0; y < l.height; ++y)
        for (uint32_t x = 0; x < l.width; ++x) uniform = uniform && DizHostBuffers::planeRow(buffer, 0, y)[x] == first;
    return std::to_string(l.format) + " " + std::to_string(l.width) + "x" + std::to_string(l.height) +
           (uniform ? " uniform Y=" : " Y=") + std::to_string(first);
}

// Unlocks that passed a fence, and locks and unlocks whose list was not one entry with empty key
// and value, since construction.
struct BufferCalls {
    uint64_t fenced = DizHostBuffers::fencedUnlocks();
    uint64_t offList = DizHostBuffers::offListLocks();
    std::string text() const {
        return "fenced unlocks " + std::to_string(DizHostBuffers::fencedUnlocks() - fenced) + ", off-list locks " +
               std::to_string(DizHostBuffers::offListLocks() - offList);
    }
};
constexpr const char* kPlainCalls = "fenced unlocks 0, off-list locks 0";

inline std::vector<std::string> journalLines(std::initializer_list<const char*> prefixes) {
    std::vector<std::string> out;
    char buf[512];
    for (size_t i = 0; standin_journal_line("libTZAlgoCamHybridRaw", i, buf, sizeof(buf)) >= 0; ++i) {
        for (const char* p : prefixes) {
            if (std::strncmp(buf, p, std::strlen(p)) != 0) continue;
            out.emplace_back(buf);
            break;
        }
    }
    return out;
}

// The error line of a pass whose wait for the library's completion ran out, noted as
// "<count> x <line>" when logged.
inline void noteExpiry(gluetest::Session& s, int timeoutMs) {
    const std::string line = "no callback from the library in " + std::to_string(timeoutMs) + " ms: pass failed";
    if (const size_t n = s.logged(line, ANDROID_LOG_ERROR); n > 0) s.note(std::to_string(n) + " x " + line);
}

}  // namespace hrtest
