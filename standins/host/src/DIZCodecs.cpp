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

int record(const char* codec, android::AlgoProcessData* request) {
    CodecState& s = state();
    int status = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.calls.push_back({codec, request});
        auto it = s.status.find(codec);
        if (it != s.status.end()) status = it->second;
    }
    HOST_LOGI("%s: request %p, status %d", codec, static_cast<void*>(request), status);
    return status;
}

}  // namespace

namespace android {

int DIZUltraHdr::jpegrSrcCodec(AlgoProcessData* request) { return record("jpegrSrcCodec", request); }

int jpegSrcCodec(AlgoProcessData* request) { return record("jpegSrcCodec", request); }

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
