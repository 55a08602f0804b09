// Blocks the product takes with malloc or calloc and has not freed, counted while watching
// (malloc, calloc and free are wrapped: the per-frame buffers are plain heap, outside the
// memory trace).
#pragma once

#include <cstddef>

namespace heapwatch {
void start();
// Blocks taken since start() and not freed yet; stops watching.
size_t stop();
}  // namespace heapwatch
