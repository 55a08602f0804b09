// The stand-in's file descriptors of host buffers.
#include <cstdint>
#include <map>
#include <mutex>

#include "DIZBufferAccess.h"
#include "HostCoreLog.h"

int camDizBufferGetFd(void* buffer, const params_list_t&) {
    static std::mutex lock;
    static std::map<const void*, int> numbers;
    static int next = 1000;
    if (!DizHostBuffers::isBuffer(buffer)) {
        HOST_LOGE("camDizBufferGetFd: %p is not a live buffer", buffer);
        return -1;
    }
    std::lock_guard<std::mutex> g(lock);
    auto it = numbers.find(buffer);
    if (it == numbers.end()) it = numbers.emplace(buffer, next++).first;
    return it->second;
}

int camDizBufferGetFd(void* buffer, const params_list_t* attrs) {
    return attrs != nullptr ? camDizBufferGetFd(buffer, *attrs) : camDizBufferGetFd(buffer, params_list_t());
}
