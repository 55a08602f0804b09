// The locked input frames of a super night run.
#include "supernight/SuperNightFrames.h"

#include <algorithm>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"

namespace android {
namespace supernight {

namespace {
constexpr uint64_t kLockUsage = 51;
constexpr uint32_t kRaw16 = 32;
}  // namespace

void LockedFrames::lockAll(AlgoProcessData* data) {
    const int frames = std::min(std::max(data->frameNum, 0), AlgoProcessData::kMaxBuffers);
    planes.resize(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        void* buffer = data->dizInputBuff[i].imageBuffer;
        if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes[static_cast<size_t>(i)], kLockUsage, -1) != 0) break;
        buffers.push_back(buffer);
        ++locked;
    }
}

void LockedFrames::unlockAll() {
    for (void* b : buffers) camDizBufferUnlock(b);
    buffers.clear();
}

bool framesHoldRun(const LockedFrames& frames, int width, int height, int pitch) {
    if (frames.locked != static_cast<int>(frames.planes.size())) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "frame %d cannot be locked, no run", frames.locked);
        return false;
    }
    if (width < 1 || height < 1 || pitch < 2 * width) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "run size %dx%d pitch %d refused, no run", width, height, pitch);
        return false;
    }
    const int64_t needed = static_cast<int64_t>(pitch) * (height - 1) + 2 * static_cast<int64_t>(width);
    for (size_t i = 0; i < frames.planes.size(); ++i) {
        const DizBufferPlane& p = frames.planes[i].planes[0];
        const int64_t held = static_cast<int64_t>(p.rowStride) * p.scanline;
        if (frames.planes[i].format != kRaw16 || p.data == nullptr || p.rowStride != frames.planes[0].planes[0].rowStride ||
            held < needed) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "frame %zu (format %u, stride %u, rows %u) does not hold the run %dx%d pitch %d, no run",
                     i, frames.planes[i].format, p.rowStride, p.scanline, width, height, pitch);
            return false;
        }
    }
    return true;
}

}  // namespace supernight
}  // namespace android
