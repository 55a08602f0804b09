// Behaviour of libarcsoft_frc.so. Sensor status: -1 (device moves) when the accelerometer's x/y
// magnitude exceeds "moving_threshold" (default 2.0), else 0. Detection: the centre of the
// pixels brighter than 200 inside the crop region; 2 when it moved since the handle's previous
// detection, else 0. Interpolation: the three linear blends k/4 (k = 1..3) from the previous
// source frame of the handle (the source itself on the first call) to the source, on 8-bit
// 4:2:0 planes. Control keys besides the common ones: "moving_threshold".
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "APSFRCEngine.h"
#include "standin_rt.h"

namespace {

struct FrcStandinState {
    float accel[3] = {};
    bool hasCentre = false;
    double cx = 0, cy = 0;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> previous[2];  // luma and chroma rows of width bytes
};

std::mutex gFrcLock;
std::map<const void*, FrcStandinState> gFrcStates;

uint32_t frcRows(const android::FrcOffscreen& img, int plane) {
    return plane == 0 ? uint32_t(img.height) : uint32_t(img.height + 1) / 2;
}

bool frcUsable(const android::FrcOffscreen* img) {
    return img != nullptr && img->width > 0 && img->height > 0 && img->planes[0] != nullptr &&
           img->planes[1] != nullptr && img->pitch[0] >= img->width && img->pitch[1] >= img->width;
}

}  // namespace

int behave_AFRC_Init(android::FrcInitRecord* init, void** handle) {
    standin_lib* self = standin_self();
    if (init == nullptr || handle == nullptr) return -1;
    standin_journal(self, "init(format=0x%x width=%u height=%u fps=%u frames=%u)", init->pixelFormat, init->width,
                    init->height, init->fpsRange, init->frameNum);
    *handle = standin_handle_new(self, 8);
    std::lock_guard<std::mutex> lock(gFrcLock);
    gFrcStates[*handle] = FrcStandinState{};
    return 0;
}

int behave_AFRC_UnInit(void* handle) {
    std::lock_guard<std::mutex> lock(gFrcLock);
    gFrcStates.erase(handle);
    return standin_handle_free(standin_self(), handle) ? 0 : -1;
}

int behave_AFRC_FeedSensorData(void* handle, int type, float* data, void*) {
    if (data == nullptr) return -1;
    standin_journal(standin_self(), "accelerometer(%g, %g, %g) type %d", data[0], data[1], data[2], type);
    std::lock_guard<std::mutex> lock(gFrcLock);
    std::memcpy(gFrcStates[handle].accel, data, sizeof(float) * 3);
    return 0;
}

int behave_AFRC_GetSensorStatus(void* handle, int32_t* status) {
    if (status == nullptr) return -1;
    const double threshold = standin_control_double(standin_self(), "moving_threshold", 2.0);
    std::lock_guard<std::mutex> lock(gFrcLock);
    const float* a = gFrcStates[handle].accel;
    *status = std::hypot(a[0], a[1]) > threshold ? -1 : 0;
    return 0;
}

int behave_AFRC_DetectMovingObject(void* handle, android::FrcOffscreen* image, android::FrcDetectParams* params,
                                   int32_t* result) {
    if (image == nullptr || params == nullptr || result == nullptr || image->planes[0] == nullptr) return -1;
    const int left = std::max(0, params->left), top = std::max(0, params->top);
    const int right = std::min(image->width, params->right), bottom = std::min(image->height, params->bottom);
    double sx = 0, sy = 0, n = 0;
    for (int y = top; y < bottom; ++y) {
        const uint8_t* row = image->planes[0] + size_t(y) * size_t(image->pitch[0]);
        for (int x = left; x < right; ++x) {
            if (row[x] <= 200) continue;
            sx += x;
            sy += y;
            n += 1;
        }
    }
    std::lock_guard<std::mutex> lock(gFrcLock);
    FrcStandinState& s = gFrcStates[handle];
    *result = 0;
    if (n > 0) {
        const double cx = sx / n, cy = sy / n;
        if (s.hasCentre && (std::fabs(cx - s.cx) >= 1.0 || std::fabs(cy - s.cy) >= 1.0)) *result = 2;
        s.hasCentre = true;
        s.cx = cx;
        s.cy = cy;
    }
    standin_journal(standin_self(), "detect(crop=%d,%d,%d,%d bright=%d pitch=%d sensitivity=%g) = %d", params->left,
                    params->top, params->right, params->bottom, int(n), image->pitch[0], params->sensitivity, *result);
    return 0;
}

int behave_AFRC_Interpolation(void* handle, android::FrcOffscreen* input, android::FrcOffscreen** outputs, int) {
    if (!frcUsable(input) || outputs == nullptr) return -1;
    for (int k = 0; k < android::kFrcOutputFrames; ++k)
        if (!frcUsable(outputs[k]) || outputs[k]->width < input->width || outputs[k]->height < input->height)
            return -1;
    std::lock_guard<std::mutex> lock(gFrcLock);
    FrcStandinState& s = gFrcStates[handle];
    const bool first = s.width != input->width || s.height != input->height;
    // The calling thread's scheduling policy shows the caller's priority request.
    int policy = -1;
    sched_param priority{};
    pthread_getschedparam(pthread_self(), &policy, &priority);
    standin_journal(standin_self(), "interpolate(%dx%d pitch=%d,%d out=%d,%d first=%d) policy %d", input->width,
                    input->height, input->pitch[0], input->pitch[1], outputs[0]->pitch[0], outputs[0]->pitch[1],
                    first ? 1 : 0, policy);
    for (int p = 0; p < 2; ++p) {
        const uint32_t rows = frcRows(*input, p);
        const size_t w = size_t(input->width);
        std::vector<uint8_t> current(rows * w);
        for (uint32_t y = 0; y < rows; ++y) std::memcpy(&current[y * w], input->planes[p] + y * size_t(input->pitch[p]), w);
        const std::vector<uint8_t>& from = first ? current : s.previous[p];
        for (int k = 0; k < android::kFrcOutputFrames; ++k) {
            for (uint32_t y = 0; y < rows; ++y) {
                uint8_t* out = outputs[k]->planes[p] + y * size_t(outputs[k]->pitch[p]);
                for (size_t x = 0; x < w; ++x) {
                    const int a = from[y * w + x], b = current[y * w + x];
                    out[x] = uint8_t(a + (b - a) * (k + 1) / 4);
                }
            }
        }
        s.previous[p] = std::move(current);
    }
    s.width = input->width;
    s.height = input->height;
    return 0;
}

android::FrcVersion behave_AFRC_GetVersion(void) {
    android::FrcVersion v{};
    v.buildDate = "2024-05-01";
    v.version = standin_version(standin_self());
    return v;
}
