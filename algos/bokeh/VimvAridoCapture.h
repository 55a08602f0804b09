// Steps both generations' bokeh captures share: the input frames locked for one capture, their
// log lines, the choice between the algorithm and the bypass, the frame indexes, the image
// records over the locked planes, frame copies bounded by the destination, and the private copy
// of a main image that shares the output's buffer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"

// A line under the side's tag: "ALGO_FRONTBOKEH" for the front context.
#define BOKEH_SIDE_LOG(front, LOG, ...)        \
    do {                                       \
        if (front) {                           \
            LOG(ALGO_FRONTBOKEH, __VA_ARGS__); \
        } else {                               \
            LOG(ALGO_BOKEH, __VA_ARGS__);      \
        }                                      \
    } while (0)

namespace android {

int formatVimoTvArido(int format);
int getSlaveOffset(AlgoProcessData* request);

constexpr int kBokehMaxInputFrames = 24;

inline std::string bokehParamText(AlgoProcessData* request, const char* key) {
    return request->pParamsHolder != nullptr ? request->pParamsHolder->getValue(key) : std::string();
}

inline int bokehParamInt(AlgoProcessData* request, const char* key, int def) {
    return request->pParamsHolder != nullptr ? request->pParamsHolder->get<int>(key, def) : def;
}

// The locked input frames of one capture (vector index = input index), unlocked when it ends.
class BokehLockedFrames {
public:
    explicit BokehLockedFrames(AlgoProcessData* request) : request_(request) {}
    ~BokehLockedFrames() { unlockAll(); }
    BokehLockedFrames(const BokehLockedFrames&) = delete;
    BokehLockedFrames& operator=(const BokehLockedFrames&) = delete;

    // Locks every input frame; false (nothing left locked) when one cannot be locked.
    bool lock() {
        for (int i = 0; i < request_->frameNum; ++i) {
            DizBufferPlanes planes;
            void* buffer = request_->dizInputBuff[i].imageBuffer;
            if (buffer == nullptr || camDizBufferLockPlanes(buffer, &planes, 0x33, -1) != 0) {
                DIZ_LOGE(ALGO_BOKEH, "lock of input %d failed", i);
                unlockAll();
                return false;
            }
            frames.push_back(std::move(planes));
        }
        return true;
    }

    std::vector<DizBufferPlanes> frames;

private:
    void unlockAll() {
        for (size_t i = 0; i < frames.size(); ++i) camDizBufferUnlock(request_->dizInputBuff[i].imageBuffer, nullptr);
        frames.clear();
    }

    AlgoProcessData* request_;
};

// One line per input frame (the front entry's form names its stride and buffer size).
inline void bokehLogInputFrames(AlgoProcessData* request, bool front) {
    for (int i = 0; i < request->frameNum; ++i) {
        DizBufferDesc desc;
        const DIZBufferInfo& in = request->dizInputBuff[i];
        if (in.imageBuffer == nullptr || camDizBufferDesc(in.imageBuffer, &desc) != 0) continue;
        if (front) {
            DIZ_LOGD(ALGO_FRONTBOKEH,
                     "front bokeh_index_%d_, frameId = %lld, format_%d, role_%d, wxh: {%dx%d},stridexscanline: {%d}, "
                     "inputBuffSize_%d",
                     i, static_cast<long long>(in.frameId), desc.format, in.role, desc.width, desc.height,
                     desc.rowStride, desc.allocSize);
        } else {
            DIZ_LOGD(ALGO_BOKEH, "bokeh_index_%d_, frameId = %lld, format_%d, role_%d, wxh: {%dx%d}, stride: %d", i,
                     static_cast<long long>(in.frameId), desc.format, in.role, desc.width, desc.height,
                     desc.rowStride);
        }
    }
}

// Whether the capture runs the algorithm: not debug mode 5, calibrated, a filter that wants
// bokeh, and the real-time state 1 (from the request, else its tag) or "retention_enable".
inline bool bokehWantsAlgorithm(AlgoProcessData* request, int debugMode, int calibState, bool* needless) {
    int rtb = request->processDataResult.previewResult.result;
    if (rtb == -1) {
        size_t count = 0;
        const auto* state =
            static_cast<const int32_t*>(bokehGetMetaData(request, "com.tavro.portrait.bokeh.state", &count));
        rtb = state != nullptr && count >= 1 ? *state : -1;
        DIZ_LOGI(ALGO_BOKEH, "get RTBOutputMSG from meta data: %d", rtb);
    }
    DIZ_LOGI(ALGO_BOKEH, "process");
    const std::string filter = bokehParamText(request, "filter_type");
    *needless = filter == "p4_1.cube.rgb.bin" || filter == "p4_3.cube.rgb.bin";
    return debugMode != 5 && calibState != 0 && !*needless &&
           (rtb == 1 || bokehParamInt(request, "retention_enable", 0) != 0);
}

// The three floats of "com.tavro.nscdata.gravity" into out; false (out zero) when absent.
inline bool bokehReadGravity(AlgoProcessData* request, float (&out)[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    size_t count = 0;
    const auto* g = static_cast<const float*>(bokehGetMetaData(request, "com.tavro.nscdata.gravity", &count));
    if (g == nullptr || count < 3) return false;
    std::copy(g, g + 3, out);
    return true;
}

// Frame select and slave offset of a capture by debug mode; the reference gets the slave offset
// (2 in mode 9).
template <typename Param>
void bokehConfigFrameIndex(Param& p, AlgoProcessData* request, bool hdr, int& slaveOffset) {
    slaveOffset = getSlaveOffset(request);
    p.slaveOffset = slaveOffset;
    const int mode = p.debugMode;
    if (mode == 3 || mode == 4 || mode == 6 || mode == 11) {
        slaveOffset = p.slaveOffset = mode == 6 ? 4 : 1;
        p.frameSelect = 0;
        return;
    }
    if (mode == 9) {
        slaveOffset = 2;
        p.frameSelect = 0;
        p.slaveOffset = 1;
        return;
    }
    if (hdr) {
        p.frameSelect = 0;
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "frame_select_%d", p.frameSelect);
}

// True when frame select and frame select + slave offset name locked frames.
template <typename Param>
bool bokehFrameIndexesHeld(const Param& p, size_t frames) {
    const int64_t count = static_cast<int64_t>(frames);
    if (p.frameSelect >= 0 && p.slaveOffset >= 0 && static_cast<int64_t>(p.frameSelect) + p.slaveOffset < count) {
        return true;
    }
    DIZ_LOGE(ALGO_BOKEH, "frame select %d + slave offset %d outside the %d frames", p.frameSelect, p.slaveOffset,
             static_cast<int>(count));
    return false;
}

// An image record over a locked buffer: its format code, sizes, plane 0's stride and scanline,
// the planes in buffer order for NV12 (35) and with 1 and 2 swapped otherwise; metadata zero.
template <typename Image>
Image* bokehInitImageRecord(Image* image, DizBufferPlanes& planes) {
    std::memset(static_cast<void*>(image), 0, sizeof(*image));
    image->imageFormat = formatVimoTvArido(static_cast<int>(planes.format));
    image->width = static_cast<int32_t>(planes.width);
    image->height = static_cast<int32_t>(planes.height);
    image->stride = static_cast<int32_t>(planes.planes[0].rowStride);
    image->scanline = static_cast<int32_t>(planes.planes[0].scanline);
    image->Y = static_cast<uint8_t*>(planes.planes[0].data);
    const bool nv12 = planes.format == 35;
    image->U = static_cast<uint8_t*>(planes.planes[nv12 ? 1 : 2].data);
    image->V = static_cast<uint8_t*>(planes.planes[nv12 ? 2 : 1].data);
    return image;
}

// Master and slave from the frame select and slave offset (both checked by the caller), the
// output a copy of the master on frame 0's planes.
template <typename Ctx>
void bokehFillImageRecords(Ctx* ctx, std::vector<DizBufferPlanes>& frames) {
    const auto& p = ctx->param;
    const int m = p.frameSelect;
    const int s = m + p.slaveOffset;
    bokehInitImageRecord(&ctx->master, frames[m]);
    bokehInitImageRecord(&ctx->slave, frames[s]);
    ctx->output = ctx->master;
    auto first = ctx->master;
    bokehInitImageRecord(&first, frames[0]);
    ctx->output.Y = first.Y;
    ctx->output.U = first.U;
    ctx->output.V = first.V;
    DIZ_LOGD(ALGO_BOKEH, "masterInputBuffIndex:%d, slaveInputBuffIndex:%d", m, s);
    const auto& a = ctx->master;
    const auto& b = ctx->slave;
    DIZ_LOGI(ALGO_BOKEH, "pMaster width:%d height:%d stride:%d scanline:%d format %d", a.width, a.height, a.stride,
             a.scanline, a.imageFormat);
    DIZ_LOGI(ALGO_BOKEH,
             "pSlave width:%d height:%d stride:%d scanline:%d format %d,slaveOffset:%d, pBokehParam->frameSelect:%d",
             b.width, b.height, b.stride, b.scanline, b.imageFormat, p.slaveOffset, p.frameSelect);
}

// One slot of an engine's buffer set: the frame's luma plane and the geometry's sizes.
inline void bokehFillBufferSlot(BokehBufferSlot& slot, DizBufferPlanes& frame, const DizBufferPlanes& geometry) {
    slot.addr = static_cast<uint8_t*>(frame.planes[0].data);
    slot.size = geometry.size;
    slot.width = static_cast<int32_t>(geometry.width);
    slot.height = static_cast<int32_t>(geometry.height);
    slot.stride = static_cast<int32_t>(geometry.planes[0].rowStride);
    slot.scanline = static_cast<int32_t>(geometry.planes[0].scanline);
    slot.index = 0;
}

// Copies a frame from src into dst's planes: at most dst's stride x scanline x 3 / 2 bytes and
// nothing onto itself.
template <typename Image>
void bokehCopyFrameInto(const Image& dst, const uint8_t* src, int64_t srcBytes) {
    if (dst.Y == nullptr || src == nullptr || src == dst.Y || srcBytes <= 0) return;
    const int64_t room = static_cast<int64_t>(dst.stride) * dst.scanline * 3 / 2;
    if (room <= 0) return;
    std::memcpy(dst.Y, src, static_cast<size_t>(std::min(room, srcBytes)));
}

// Makes copy a private copy of main (one tracked block of stride x scanline x 3 / 2 bytes,
// both chroma addresses inside it) and points main at it; false, with copy zeroed, when the
// size is not positive or the block cannot be had. nv12 is the records' NV12 code.
template <typename Image>
bool bokehCopyMainImage(Image& copy, Image& main, int nv12) {
    copy = main;
    const int64_t n = static_cast<int64_t>(main.stride) * main.scanline;
    uint8_t* y = nullptr;
    if (n > 0 && n <= INT32_MAX) {
        y = static_cast<uint8_t*>(
            DIZMemTrace::Native::malloc(static_cast<size_t>(n * 3 / 2), dizBaseName(__FILE__), __LINE__));
    }
    if (y == nullptr) {
        std::memset(static_cast<void*>(&copy), 0, sizeof(copy));
        return false;
    }
    copy.Y = y;
    const uint8_t* chroma = main.imageFormat == nv12 ? main.U : main.V;
    // The interleaved plane and its second sample.
    if (main.imageFormat == nv12) {
        copy.U = y + n;
        copy.V = y + n + 1;
    } else {
        copy.V = y + n;
        copy.U = y + n + 1;
    }
    std::memcpy(y, main.Y, static_cast<size_t>(n));
    if (chroma != nullptr) std::memcpy(y + n, chroma, static_cast<size_t>(n / 2));
    main = copy;
    return true;
}

// Frees the private copy's block and zeroes its record.
template <typename Image>
void bokehFreeMainCopy(Image& copy) {
    if (copy.Y != nullptr) DIZMemTrace::Native::free(copy.Y, dizBaseName(__FILE__), __LINE__);
    std::memset(static_cast<void*>(&copy), 0, sizeof(copy));
}

}  // namespace android
