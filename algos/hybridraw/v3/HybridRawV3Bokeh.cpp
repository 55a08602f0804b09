#include "hybridraw/v3/HybridRawV3Bokeh.h"

#include <cstring>
#include <limits>
#include <new>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "hybridraw/HybridRawLifecycle.h"

namespace android {

namespace {

constexpr uint64_t kTableUsage = 819;
constexpr uint64_t kTableLockUsage = 48;

template <class Table>
int mallocTable(Table* info, int width, int height, int bytes) {
    if (info == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "remapTable is nullptr");
        return -1;
    }
    const int64_t size = static_cast<int64_t>(width) * height * bytes;
    const bool fits = size >= 1 && size <= std::numeric_limits<int32_t>::max();
    info->bufferSize = fits ? static_cast<int32_t>(size) : (size < 1 ? 0 : std::numeric_limits<int32_t>::max());
    if (!fits) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "remapTable bufferSize  <= 0");
        if (size >= 1) info->bufferSize = 0;
        return -1;
    }
    info->srcWidth = width;
    info->srcHeight = height;
    DIZMemTrace::Native::free(info->table, __FILE__, __LINE__);
    info->table = DIZMemTrace::Native::calloc(1, static_cast<size_t>(size), __FILE__, __LINE__);
    if (info->table == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "tableInfo is nullptr");
        return -1;
    }
    return 0;
}

}  // namespace

int mallocRemapTable(RemapTableInfo* info, int width, int height, int bytes) {
    return mallocTable(info, width, height, bytes);
}

int mallocRemapTable(MotionRemapTableInfo* info, int width, int height, int bytes) {
    return mallocTable(info, width, height, bytes);
}

int hybridrawInitRemapTableInfo(RemapTableInfo*& info, int width, int height, int bytes) {
    if (info == nullptr) {
        info = new (std::nothrow) RemapTableInfo{};
        if (info == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "RemapTableInfo ptr:%p is nullptr", static_cast<void*>(info));
            return -1;
        }
        hybridraw::trackObject(info, sizeof(RemapTableInfo), __FILE__, __LINE__);
    }
    const int64_t rowBytes = static_cast<int64_t>(width) * bytes;
    void* buffer = nullptr;
    if (rowBytes >= 1 && rowBytes <= UINT32_MAX && height >= 1 && info->hardwareBuffer == nullptr) {
        DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(rowBytes), static_cast<uint32_t>(height), DIZ_FMT_Y8,
                                            &buffer, kTableUsage, __FILE__, __LINE__);
    } else {
        buffer = info->hardwareBuffer;
    }
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hardwareBuffer:%p is nullptr", buffer);
        return -1;
    }
    info->hardwareBuffer = buffer;
    info->srcWidth = width;
    info->srcHeight = height;
    // The host's buffers carry their own handle.
    info->nativeHandle = buffer;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hardwareBuffer:%p, nativeHandle:%p", buffer, info->nativeHandle);
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(buffer, &planes, kTableLockUsage, -1) != 0 || planes.planeCount < 1) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hardwareBuffer:%p is nullptr", buffer);
        return -1;
    }
    info->table = planes.planes[0].data;
    return 0;
}

void hybridrawReleaseRemapTableInfo(RemapTableInfo*& info) {
    if (info == nullptr) return;
    if (info->hardwareBuffer != nullptr) {
        camDizBufferUnlock(info->hardwareBuffer);
        DIZMemTrace::HardwareBuff::release(info->hardwareBuffer, __FILE__, __LINE__);
    }
    hybridraw::untrackObject(info, __FILE__, __LINE__);
    delete info;
    info = nullptr;
}

}  // namespace android
