// Stand-in buffer pool: released buffers drop their reference in the tracked allocator.
#include "DIZBufferPool.h"

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "HostCoreLog.h"

namespace android {

DIZBufferPool* DIZBufferPool::getInstance() {
    static DIZBufferPool pool;
    return &pool;
}

int DIZBufferPool::release(void* buffer) {
    if (buffer == nullptr || !DizHostBuffers::isBuffer(buffer)) {
        HOST_LOGE("buffer pool: release(%p) of an unknown buffer", buffer);
        return -1;
    }
    DizHostBufferLayout layout;
    const uint64_t bytes = DizHostBuffers::layout(buffer, &layout) ? layout.size : 0;
    if (DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__) != 0) return -1;
    std::lock_guard<std::mutex> lock(mMutex);
    ++mReleased;
    mReleasedBytes += bytes;
    return 0;
}

size_t DIZBufferPool::releasedCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mReleased;
}

uint64_t DIZBufferPool::releasedBytes() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mReleasedBytes;
}

void DIZBufferPool::clearIdleBuffers() {
    std::lock_guard<std::mutex> lock(mMutex);
    ++mIdleClears;
}

size_t DIZBufferPool::idleClears() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mIdleClears;
}

void DIZBufferPool::resetCounts() {
    std::lock_guard<std::mutex> lock(mMutex);
    mIdleClears = 0;
    mReleased = 0;
    mReleasedBytes = 0;
}

}  // namespace android
