// The host's pool of capture buffers. Buffers handed back go to the host's tracked allocator at
// once here; the pool counts them and their bytes so tests can see what came back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace android {

class DIZBufferPool {
public:
    static DIZBufferPool* getInstance();

    // Gives a buffer back to the host; 0, or -1 (logged) for a null or unknown handle.
    int release(void* buffer);

    // Drops the pooled buffers nobody holds; the stand-in pools none and counts the calls.
    void clearIdleBuffers();
    size_t idleClears() const;

    // Test side: buffers and bytes given back since the last reset.
    size_t releasedCount() const;
    uint64_t releasedBytes() const;
    void resetCounts();  // idleClears too

private:
    mutable std::mutex mMutex;
    size_t mReleased = 0;
    uint64_t mReleasedBytes = 0;
    size_t mIdleClears = 0;
};

}  // namespace android
