// The edge overlay: configuration per frame geometry, the gradient, the chroma marking and the
// per-frame timing.
#include "feature_edge.h"

#include <sys/time.h>

#include <cstdlib>

#include "DIZInterfaceLog.h"
#include "DIZNodeUtils.h"

namespace android {

namespace {

constexpr int32_t kEdgeDefaultU = 186;
constexpr int32_t kEdgeDefaultV = 75;

uint32_t edgeNowUs() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return uint32_t(uint64_t(tv.tv_sec) * 1000000u + uint64_t(tv.tv_usec));
}

// The geometry the kernels and the overlay can mark: even sizes of at least 4 x 4 that fit the
// plane's stride and scanline, and a chroma plane.
bool edgeMarkable(const tz_camera_frame_yvu420_t& f) {
    const int64_t sampleBytes = f.formatCode == 2 ? 2 : 1;
    const tz_camera_plane_t& y = f.luma;
    return y.data != nullptr && f.chroma.data != nullptr && y.width >= 4 && y.height >= 4 && (y.width % 2) == 0 &&
           (y.height % 2) == 0 && int64_t(y.width) * sampleBytes <= y.stride && y.height <= y.scanline &&
           (y.stride % sampleBytes) == 0;
}

}  // namespace

feature_Edge::feature_Edge() {
    // Kernel and timing settings with defaults on, read whatever the property switch says.
    mNeon = nodeProperty("persist.vendor.camera.edge.neon", 1);
    mTiming = nodeProperty("persist.vendor.camera.edge.log", 1);
}

feature_Edge::~feature_Edge() { std::free(mGradient); }

void feature_Edge::setColor(int u, int v) {
    const int shift = mFormat == 2 ? 8 : 0;
    mColorU = int32_t(uint32_t(u) << shift);
    mColorV = int32_t(uint32_t(v) << shift);
}

void feature_Edge::configure(const tz_camera_frame_yvu420_t& frame, int32_t strength) {
    const tz_camera_plane_t& y = frame.luma;
    if (y.stride == mStride && y.scanline == mScanline && frame.formatCode == mFormat) return;
    std::free(mGradient);
    mGradient = nullptr;
    const int64_t bytes = int64_t(y.stride) * int64_t(y.scanline);
    if (bytes < 1) return;
    mGradient = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
    mStride = y.stride;
    mScanline = y.scanline;
    mFormat = frame.formatCode;
    if (mGradient == nullptr) {
        DIZ_LOGE(ALGO_TZXEDGE, "gradient buffer of %lld bytes not allocated", static_cast<long long>(bytes));
        return;
    }
    mThreshold = strength != 0 ? strength : nodeProperty("persist.vendor.camera.edge.strength", 30);
    mColorU = kEdgeDefaultU;
    mColorV = kEdgeDefaultV;
    DIZ_LOGI(ALGO_TZXEDGE, "strength:%d, uv[u]: %d, uv[v]: %d", mThreshold, mColorU, mColorV);
    if (mFormat == 2) {
        mThreshold = int32_t(uint32_t(mThreshold) << 8);
        mColorU <<= 8;
        mColorV <<= 8;
    }
}

void feature_Edge::gradient(const tz_camera_frame_yvu420_t& frame) {
    const tz_camera_plane_t& y = frame.luma;
    if (frame.formatCode == 2) {
        auto* out = reinterpret_cast<uint16_t*>(mGradient);
        const auto* in = static_cast<const uint16_t*>(y.data);
        if (mNeon != 0) {
            sobel_Neon_16(out, in, y.width, y.height, y.stride);
        } else {
            sobel_C<uint16_t>(out, in, y.width, y.height, y.stride);
        }
    } else if (mNeon != 0) {
        sobel_Neon_8(mGradient, static_cast<const uint8_t*>(y.data), mScanline, mStride);
    } else {
        sobel_C<uint8_t>(mGradient, static_cast<const uint8_t*>(y.data), y.width, y.height, y.stride);
    }
}

template <typename T>
void feature_Edge::overlay(const tz_camera_frame_yvu420_t& frame) {
    const tz_camera_plane_t& y = frame.luma;
    const size_t pitch = size_t(y.stride) / sizeof(T);
    const T* g = reinterpret_cast<const T*>(mGradient);
    T* uv = static_cast<T*>(frame.chroma.data);
    const T first = T(frame.formatCode == 0 ? mColorU : mColorV);
    const T second = T(frame.formatCode == 0 ? mColorV : mColorU);
    for (int r = 2; r < y.height; r += 2) {
        const T* row = g + size_t(r) * pitch;
        T* chroma = uv + size_t(r / 2) * pitch;
        for (int x = 2; x < y.width; x += 2) {
            if (int32_t(row[x]) > mThreshold) {
                chroma[x] = first;
                chroma[x + 1] = second;
            }
        }
    }
}

int feature_Edge::process_EDGE(preview_edge_module_param_t* param) {
    if (param == nullptr || param->frame == nullptr) return 0;
    const tz_camera_frame_yvu420_t& frame = *param->frame;
    configure(frame, param->strength);
    if (mGradient == nullptr) return 0;
    if (!edgeMarkable(frame)) {
        DIZ_LOGW(ALGO_TZXEDGE, "frame %dx%d (stride %d, scanline %d) passes unmarked", frame.luma.width,
                 frame.luma.height, frame.luma.stride, frame.luma.scanline);
        return 0;
    }
    const bool timing = (mTiming & 1) != 0;
    if (timing) mT0 = edgeNowUs();
    gradient(frame);
    if (timing) mT1 = edgeNowUs();
    if (frame.formatCode == 2) {
        overlay<uint16_t>(frame);
    } else {
        overlay<uint8_t>(frame);
    }
    if (timing) mT2 = edgeNowUs();
    mTotalTime += mT2 - mT0;
    mFrameCount += 1;
    DIZ_LOGI(ALGO_TZXEDGE, "[EDGE_FILTER][%4d] sobel:[%4d]us maskApply:[%4d]us Total:[%4d]us avg:[%4d]us", mFrameCount,
             mT1 - mT0, mT2 - mT1, mT2 - mT0, mTotalTime / mFrameCount);
    return 0;
}

}  // namespace android
