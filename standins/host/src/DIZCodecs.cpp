// Stand-in source codecs (a journal and a settable status) and the hardware-buffer copy.
#include "DIZCodecs.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "HostCoreLog.h"

namespace {

struct CodecState {
    std::mutex mutex;
    std::vector<DizHostCodecs::Call> calls;
    std::map<std::string, int> status;
};

CodecState& state() {
    static CodecState s;
    return s;
}

int record(const char* codec, android::AlgoProcessData* request, bool* scripted = nullptr) {
    CodecState& s = state();
    int status = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.calls.push_back({codec, request});
        auto it = s.status.find(codec);
        if (it != s.status.end()) status = it->second;
        if (scripted != nullptr) *scripted = it != s.status.end() && it->second != 0;
    }
    HOST_LOGI("%s: request %p, status %d", codec, static_cast<void*>(request), status);
    return status;
}

}  // namespace

namespace android {

int DIZUltraHdr::jpegrSrcCodec(AlgoProcessData* request) { return record("jpegrSrcCodec", request); }

int jpegSrcCodec(AlgoProcessData* request) { return record("jpegSrcCodec", request); }

namespace {

int copyMaskIntoGainMap(const char* name, AlgoProcessData* request) {
    bool scripted = false;
    const int status = record(name, request, &scripted);
    if (scripted) return status;
    LocalHDRData* h = request != nullptr ? request->pLocalHDRMeta : nullptr;
    if (h == nullptr || h->linearMaskBuffer == nullptr || h->gainMapBuffer == nullptr) {
        HOST_LOGE("%s: no mask or gain-map buffer", name);
        return -1;
    }
    DizBufferPlanes mask, gain;
    const params_list_t attrs(1);
    if (camDizBufferLockPlanes(h->linearMaskBuffer, &mask, 0x33, -1, attrs) != 0) return -1;
    if (camDizBufferLockPlanes(h->gainMapBuffer, &gain, 0x33, -1, attrs) != 0) {
        camDizBufferUnlock(h->linearMaskBuffer);
        return -1;
    }
    const size_t w = size_t(std::max(h->linearMaskWidth, 0));
    const size_t rows = std::min<size_t>(size_t(std::max(h->linearMaskHeight, 0)), gain.height);
    const size_t maskBytes = size_t(mask.planes[0].rowStride) * mask.planes[0].scanline;
    const size_t bytes = std::min<size_t>(w, gain.planes[0].rowStride);
    for (size_t y = 0; y < rows && (y + 1) * w <= maskBytes; ++y)
        std::memcpy(static_cast<uint8_t*>(gain.planes[0].data) + y * gain.planes[0].rowStride,
                    static_cast<const uint8_t*>(mask.planes[0].data) + y * w, bytes);
    camDizBufferUnlock(h->gainMapBuffer);
    camDizBufferUnlock(h->linearMaskBuffer);
    return 0;
}

}  // namespace

int DIZUltraHdr::generateGainMap(AlgoProcessData* request) { return copyMaskIntoGainMap("generateGainMap", request); }

int DIZUltraHdr::fetchGainMap(AlgoProcessData* request) { return copyMaskIntoGainMap("fetchGainMap", request); }

void* DIZUtils::copyHardwareBuffer(void* src, void* dst, bool flag) {
    DizHostBufferLayout from;
    if (!DizHostBuffers::layout(src, &from)) {
        HOST_LOGE("copyHardwareBuffer: unknown source %p", src);
        return nullptr;
    }
    void* out = dst;
    if (out == nullptr &&
        (DIZMemTrace::HardwareBuff::allocate(from.width, from.height, from.format, &out, from.usage,
                                             "copyHardwareBuffer", "DIZCodecs.cpp", __LINE__) != 0 ||
         out == nullptr)) {
        HOST_LOGE("copyHardwareBuffer: allocation of %ux%u format %u failed", from.width, from.height, from.format);
        return nullptr;
    }
    DizHostBufferLayout to;
    if (!DizHostBuffers::layout(out, &to) || to.format != from.format) {
        HOST_LOGE("copyHardwareBuffer: destination %p does not take format %u", dst, from.format);
        return nullptr;  // only a caller's destination can get here
    }
    const uint32_t planes = std::min(from.planeCount, to.planeCount);
    for (uint32_t p = 0; p < planes; ++p) {
        const uint32_t rows = std::min(from.planes[p].rows, to.planes[p].rows);
        const uint32_t bytes = std::min(from.planes[p].rowBytes, to.planes[p].rowBytes);
        for (uint32_t r = 0; r < rows; ++r) {
            const uint8_t* s = DizHostBuffers::planeRow(src, static_cast<int>(p), r);
            uint8_t* d = DizHostBuffers::planeRow(out, static_cast<int>(p), r);
            if (s != nullptr && d != nullptr) std::memcpy(d, s, bytes);
        }
    }
    HOST_LOGI("copyHardwareBuffer: %p -> %p (flag %d)", src, out, flag ? 1 : 0);
    return out;
}

}  // namespace android

namespace DizHostCodecs {

std::vector<Call> calls() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().calls;
}

void clearCalls() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().calls.clear();
}

void setStatus(const std::string& codec, int status) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().status[codec] = status;
}

void reset() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().calls.clear();
    state().status.clear();
}

}  // namespace DizHostCodecs
