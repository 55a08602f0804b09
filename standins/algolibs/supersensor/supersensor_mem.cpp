// Super-sensor base stand-in: malloc-backed blocks with a balance counter "live_blocks".
#include <cstdlib>

#include "standin_rt.h"

// Hands out zero-filled heap blocks and keeps "live_blocks" in step: a successful allocation adds
// one, freeing a non-null block takes one away, and refused requests leave it alone.
void* behave_AlmaShot_MemAlloc(int bytes) {
    if (bytes <= 0) return nullptr;
    if (standin_control_int(standin_self(), "fail_alloc", 0) != 0) return nullptr;
    void* p = std::calloc(1, size_t(bytes));
    if (p != nullptr) standin_counter_add(standin_counter_ref(standin_self(), "live_blocks"), 1);
    return p;
}

void behave_AlmaShot_MemFree(void* buffer) {
    if (buffer == nullptr) return;
    standin_counter_add(standin_counter_ref(standin_self(), "live_blocks"), -1);
    std::free(buffer);
}
