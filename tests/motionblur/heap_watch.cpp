#include "heap_watch.h"

#include <mutex>
#include <set>

extern "C" void* __real_malloc(size_t size);
extern "C" void* __real_calloc(size_t count, size_t size);
extern "C" void __real_free(void* block);

namespace {
std::mutex gMutex;
bool gWatching = false;
std::set<void*> gTaken;

void* taken(void* block) {
    std::lock_guard<std::mutex> g(gMutex);
    if (gWatching && block != nullptr) gTaken.insert(block);
    return block;
}
}  // namespace

extern "C" void* __wrap_malloc(size_t size) { return taken(__real_malloc(size)); }

extern "C" void* __wrap_calloc(size_t count, size_t size) {
    return taken(__real_calloc(count, size));
}

extern "C" void __wrap_free(void* block) {
    {
        std::lock_guard<std::mutex> g(gMutex);
        gTaken.erase(block);
    }
    __real_free(block);
}

void heapwatch::start() {
    std::lock_guard<std::mutex> g(gMutex);
    gTaken.clear();
    gWatching = true;
}

size_t heapwatch::stop() {
    std::lock_guard<std::mutex> g(gMutex);
    gWatching = false;
    const size_t n = gTaken.size();
    gTaken.clear();
    return n;
}
