// Behaviour of libarc_sateis.so: the engine keeps copies of the frames it is given and, once it
// holds "queue_count" + 1 (default 3 + 1; 1 in preview and on flush calls, whose input is -1),
// writes the oldest into the call's output, shifted left by "shake" pixels (default 0). 8-bit
// 4:2:0 and Y8 images only. Control keys: "null_getter" (the entry answers null), "null_engine"
// (the getter answers an empty pointer), "idle" (no pixel work, for benchmarks).
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "APSEISEngine.h"
#include "standin_rt.h"

namespace {

struct SatEisFrame {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t planeCount = 0;
    std::vector<uint8_t> planes[2];  // rows of width bytes
};

uint32_t satEisPlaneRows(const android::DizSatBufferPlanes& d, int plane) {
    return plane == 0 ? d.height : (d.height + 1) / 2;
}

bool satEisLayoutKnown(const android::DizSatBufferPlanes& d) {
    const bool yuv = (d.format == 17 || d.format == 35) && d.planeCount >= 2;
    const bool y8 = d.format == 0x20203859 && d.planeCount >= 1;
    return (yuv || y8) && d.width > 0 && d.height > 0;
}

class StandinSatEis : public android::SatEisEngine {
public:
    ~StandinSatEis() override { standin_journal(standin_self(), "engine destroyed"); }

    int initialise(bool video) override {
        mVideo = video;
        standin_journal(standin_self(), "initialise(video=%d)", video ? 1 : 0);
        return 0;
    }
    uint64_t getEisQueueCount() override {
        const long long n = standin_control_int(standin_self(), "queue_count", 3);
        standin_journal(standin_self(), "getEisQueueCount() = %lld", n);
        return static_cast<uint64_t>(n < 0 ? 0 : n);
    }
    int process(android::SatEisProcessRecord* r) override {
        standin_lib* self = standin_self();
        if (r == nullptr) return -1;
        const android::SatEisItem* in = r->inputs.empty() ? nullptr : &r->inputs[0];
        const long long inId = in != nullptr ? static_cast<long long>(in->frameId) : -2;
        const android::SatEisItem none{};
        const android::SatEisItem& i0 = in != nullptr ? *in : none;
        const android::DizSatBufferPlanes* inImage = i0.image;
        standin_journal(self,
                        "process(frame=%lld in=%lld out=%lld rec=%d inFd=%d outFd=%d items=%zu in[ts=%lld role=%d "
                        "word=%d image=%ux%u/%u] out[ts=%lld role=%d word=%d])",
                        static_cast<long long>(r->frameNumber), inId, static_cast<long long>(r->output.frameId),
                        r->recording, inImage != nullptr ? inImage->fd : -1,
                        r->output.image != nullptr ? r->output.image->fd : -1, r->inputs.size(),
                        static_cast<long long>(i0.timeStamp), i0.role, i0.streamWord,
                        inImage != nullptr ? inImage->width : 0u, inImage != nullptr ? inImage->height : 0u,
                        inImage != nullptr ? inImage->planes[0].rowStride : 0u,
                        static_cast<long long>(r->output.timeStamp), r->output.role, r->output.streamWord);
        if (standin_control_int(self, "idle", 0) != 0) return 0;
        const bool flush = in != nullptr && in->frameId == -1;
        if (in != nullptr && !flush && in->image != nullptr && satEisLayoutKnown(*in->image)) keep(*in->image);
        if (r->output.image == nullptr || !satEisLayoutKnown(*r->output.image)) return 0;
        const size_t need = flush || !mVideo ? 1 : static_cast<size_t>(standin_control_int(self, "queue_count", 3)) + 1;
        if (mFrames.size() < need) return 0;
        write(mFrames.front(), *r->output.image, static_cast<int>(standin_control_int(self, "shake", 0)));
        mFrames.pop_front();
        return 0;
    }

private:
    void keep(const android::DizSatBufferPlanes& d) {
        SatEisFrame f;
        f.width = d.width;
        f.height = d.height;
        f.planeCount = std::min<uint32_t>(d.planeCount, 2);
        for (uint32_t p = 0; p < f.planeCount; ++p) {
            const uint32_t rows = satEisPlaneRows(d, int(p));
            f.planes[p].resize(size_t(rows) * d.width);
            for (uint32_t y = 0; y < rows; ++y)
                std::memcpy(&f.planes[p][size_t(y) * d.width],
                            static_cast<const uint8_t*>(d.planes[p].data) + size_t(y) * d.planes[p].rowStride, d.width);
        }
        mFrames.push_back(std::move(f));
    }
    static void write(const SatEisFrame& f, const android::DizSatBufferPlanes& d, int shake) {
        const uint32_t width = std::min(f.width, d.width);
        const uint32_t planes = std::min<uint32_t>(f.planeCount, std::min<uint32_t>(d.planeCount, 2));
        for (uint32_t p = 0; p < planes; ++p) {
            const uint32_t rows = std::min(satEisPlaneRows(d, int(p)), uint32_t(f.planes[p].size() / f.width));
            // Chroma pairs move with the luma: an even shift on the interleaved plane.
            const int s = p == 0 ? shake : (shake / 2) * 2;
            for (uint32_t y = 0; y < rows; ++y) {
                uint8_t* out = static_cast<uint8_t*>(d.planes[p].data) + size_t(y) * d.planes[p].rowStride;
                const uint8_t* src = &f.planes[p][size_t(y) * f.width];
                for (uint32_t x = 0; x < width; ++x) {
                    const int from = std::clamp(int(x) + s, 0, int(width) - 1);
                    out[x] = src[from];
                }
            }
        }
    }

    bool mVideo = false;
    std::deque<SatEisFrame> mFrames;
};

std::shared_ptr<android::SatEisEngine> standinGetArcEis() {
    standin_journal(standin_self(), "getArcEis()");
    if (standin_control_int(standin_self(), "null_engine", 0) != 0) return nullptr;
    return std::make_shared<StandinSatEis>();
}

}  // namespace

android::PFN_GetArcEis behave_getFunctionPointerOfGetArcEis(void) {
    if (standin_control_int(standin_self(), "null_getter", 0) != 0) return nullptr;
    return &standinGetArcEis;
}
