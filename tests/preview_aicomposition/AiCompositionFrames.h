// Frames for the AI composition tests: a grey NV21 (or P010) image whose static active array
// equals its size, so the detector's rectangles arrive in image pixels; scripted multi-object
// and face records, orientation and composition parameters; a scripted clock.
#pragma once

#include <sys/time.h>
#include <system/camera_metadata.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "DIZNodeUtils.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "PreviewTestFrame.h"
#include "aicomposition/APSAICompositionNode.h"

namespace aicomp {

using android::ROIData;

inline ROIData object(uint32_t id, uint32_t type, uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    ROIData o;
    o.id = id;
    o.type = type;
    o.rect = {left, top, width, height};
    return o;
}

inline android::CompositionMultiObject record(std::initializer_list<ROIData> objects, uint64_t requestId = 1) {
    android::CompositionMultiObject r;
    r.requestId = requestId;
    for (const ROIData& o : objects) r.objects[r.count++] = o;
    return r;
}

struct FaceSpec {
    int32_t id;
    float yaw;
};

struct Frame {
    std::unique_ptr<PreviewTestFrame> f;
    android::AlgoPreviewProcessData* data() { return &f->data; }

    explicit Frame(int index, uint32_t width = 640, uint32_t height = 480, uint32_t format = DIZ_FMT_NV21)
        : f(std::make_unique<PreviewTestFrame>(index)) {
        f->addInput(format, width, height, 0, [](int, int) { return uint8_t(20); });
        f->addOutput(format, width, height);
        f->setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE,
                                  {0, 0, int32_t(width), int32_t(height)});
    }
    Frame& open(bool on = true) {
        f->setParam("ai_composition_open", on ? "true" : "false");
        return *this;
    }
    Frame& state(int s) {
        f->setParam("ai_composition_state", std::to_string(s));
        return *this;
    }
    Frame& orientation(int32_t degrees) {
        f->setAndroidTag<int32_t>(0, ANDROID_JPEG_ORIENTATION, {degrees});
        return *this;
    }
    Frame& objects(const android::CompositionMultiObject& r, size_t bytes = sizeof(android::CompositionMultiObject)) {
        f->setTagBytes(0, "com.tavro.multiobjects.objectinfo", &r, bytes);
        return *this;
    }
    // The host face record with these faces (rect 0) and as many camera face rectangles.
    Frame& faces(std::initializer_list<FaceSpec> list) {
        std::vector<uint8_t> host(12072, 0);
        const uint32_t n = uint32_t(list.size());
        std::memcpy(host.data() + 8, &n, 4);
        uint32_t i = 0;
        for (const FaceSpec& s : list) {
            std::memcpy(host.data() + 11460 + 24 * i, &s.id, 4);
            std::memcpy(host.data() + 11912 + 4 * i, &s.yaw, 4);
            ++i;
        }
        f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", host.data(), host.size());
        f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, std::vector<int32_t>(4 * n, 1));
        return *this;
    }
    std::string appRect() const {
        std::string v = "(none)";
        f->result("ai_composition_app_rect", &v);
        return v;
    }
    uint8_t luma(int x, int y, bool output = false) {
        void* b = output ? f->data.outputImages[0].imageBuffer : f->data.inputImages[0].imageBuffer;
        return DizHostBuffers::planeRow(b, 0, uint32_t(y))[x];
    }
};

// A CPU view of a buffer's luma plane for the drawing calls that take one.
struct NodeBufferLockView {
    android::NodeBufferLock lock;
    void* luma;
    int stride;
    explicit NodeBufferLockView(void* buffer)
        : lock(buffer, 0x33), luma(lock.planes().planes[0].data), stride(int(lock.planes().planes[0].rowStride)) {}
};

// Captured lines of the node's tag at the level whose message is text.
inline size_t logged(const std::vector<LogLine>& lines, const std::string& level, const std::string& text) {
    size_t n = 0;
    for (const std::string& m : NodeLogSwitch::messages(lines, level, "ALGO_AI_COMPOSITION")) n += m == text;
    return n;
}

// A clock that advances 33 ms on every reading.
inline void steppedClock(struct timeval* t) {
    static long long micros = 1000000000LL;
    micros += 33000;
    t->tv_sec = micros / 1000000;
    t->tv_usec = micros % 1000000;
}

}  // namespace aicomp
