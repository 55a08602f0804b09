// The host's project table under the decision override keys (4100 bytes): a count, then 32
// NUL-terminated project codes of at most 127 characters. Capture and preview factories share it.
#pragma once

#include <cstdint>

struct DecisionProjectTable {
    static constexpr int kEntries = 32;
    static constexpr int kEntryLen = 128;
    uint32_t count = 0;
    char entries[kEntries][kEntryLen] = {};
};
static_assert(sizeof(DecisionProjectTable) == 4100, "project table is 4100 bytes");
