// Raw align's software bypass: the base frame's RAW16 samples as P010 luma with neutral chroma in
// slot 0, and (with the linear mask option) a full-weight mask for the local-HDR record.
#include <algorithm>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawLocalHdr.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v3/HybridRawV3StageKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

using hybridraw3::StageKey;
using hybridraw3::stageKey;
namespace hybridraw3 {

namespace {

constexpr uint32_t kP010Format = 2141391882;
constexpr uint64_t kP010Usage = 0x20003;
constexpr uint64_t kMaskUsage = 0x333;
constexpr uint64_t kLockUsage = 0x33;

// Luma is the sample's low ten bits; the chroma row of each luma pair is neutral.
void rawToP010(const DizBufferPlanes& raw, DizBufferPlanes& p010) {
    const DizBufferPlane& src = raw.planes[0];
    const DizBufferPlane& y = p010.planes[0];
    const DizBufferPlane& uv = p010.planes[1];
    const uint32_t w = std::min(raw.width, p010.width);
    const uint32_t h = std::min(raw.height, p010.height);
    for (uint32_t row = 0; row < h; ++row) {
        const auto* in = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(src.data) + row * src.rowStride);
        auto* luma = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(y.data) + row * y.rowStride);
        for (uint32_t x = 0; x < w; ++x) luma[x] = static_cast<uint16_t>(in[x] & 0x3FF);
        if (uv.data == nullptr) continue;
        auto* chroma = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(uv.data) + (row / 2) * uv.rowStride);
        for (uint32_t x = 0; x < w; ++x) chroma[x] = 512;
    }
}

// A mask of half the frame, every byte 0xFF, handed to the local-HDR record (not valid).
int attachFullMask(AlgoProcessData* data, uint32_t w, uint32_t h) {
    void* mask = nullptr;
    if (w == 0 || h == 0 ||
        DIZMemTrace::HardwareBuff::allocate(w, h, DIZ_FMT_RAW16, &mask, kMaskUsage, __FILE__, __LINE__) != 0 ||
        mask == nullptr)
        return -1;
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(mask, &planes, kLockUsage, -1, stepinput::oneEmptyEntry()) == 0) {
        for (uint32_t row = 0; row < planes.planes[0].scanline; ++row)
            std::memset(static_cast<uint8_t*>(planes.planes[0].data) + row * planes.planes[0].rowStride, 0xFF,
                        planes.planes[0].rowStride);
        camDizBufferUnlock(mask, 0, stepinput::oneEmptyEntry());
    }
    LocalHDRData* hdr = data->pLocalHDRMeta;
    if (hdr == nullptr) {
        DIZMemTrace::HardwareBuff::release(mask, __FILE__, __LINE__);
    } else {
        if (hdr->hwBuffer72 != nullptr) DIZMemTrace::HardwareBuff::release(hdr->hwBuffer72, __FILE__, __LINE__);
        hdr->hwBuffer72 = mask;
        hdr->valid = 0;
    }
    float coeff[5] = {};
    data->pParamsHolder->setArray<float>("light_up_coeff", coeff, 5);
    return 0;
}

}  // namespace

int softwareRawToP010(AlgoProcessData* data, int linearMask) {
    DIZParamsHolder& p = *data->pParamsHolder;
    const int frames = std::max(1, std::min(data->frameNum, AlgoProcessData::kMaxBuffers));
    const int base = std::min(std::max(0, hybridraw::paramOf<int>(p, stageKey(StageKey::RefFrameIndex))), frames - 1);
    void* input = data->dizInputBuff[base].imageBuffer;
    DizBufferPlanes raw;
    if (input == nullptr || camDizBufferLockPlanes(input, &raw, kLockUsage, -1, stepinput::oneEmptyEntry()) != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "inputBuffer: %p lock failed", input);
        return -1;
    }
    void* out = nullptr;
    DizBufferPlanes p010;
    if (DIZMemTrace::HardwareBuff::allocate(raw.width, raw.height, kP010Format, &out, kP010Usage, __FILE__,
                                            __LINE__) != 0 ||
        out == nullptr || camDizBufferLockPlanes(out, &p010, kLockUsage, -1, stepinput::oneEmptyEntry()) != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "p010Buffer: %p, error", out);
        if (out != nullptr) DIZMemTrace::HardwareBuff::release(out, __FILE__, __LINE__);
        camDizBufferUnlock(input, 0, stepinput::oneEmptyEntry());
        return -1;
    }
    rawToP010(raw, p010);
    if (dumpsOn()) {
        gDumpName = hybridraw::dumpName(data);
        DIZ_LOGI(ALGO_HYBRIDRAW,
                 "p010BufferPlanes [%p]: plane[0] rowStride: %u, colStride: %u, plane[1] rowStride: %u, colStride: %u, "
                 "w:%u, h:%u",
                 out, p010.planes[0].rowStride, p010.planes[0].colStride, p010.planes[1].rowStride,
                 p010.planes[1].colStride, p010.width, p010.height);
        dumpP010(p010, "_swbypass_out.p010", true);
    }
    const uint32_t w = raw.width, h = raw.height;
    camDizBufferUnlock(out, 0, stepinput::oneEmptyEntry());
    camDizBufferUnlock(input, 0, stepinput::oneEmptyEntry());
    DIZBufferInfo& slot0 = data->dizInputBuff[0];
    if (slot0.imageBuffer != nullptr) DIZMemTrace::HardwareBuff::release(slot0.imageBuffer, __FILE__, __LINE__);
    slot0.imageBuffer = out;
    if (linearMask == 0) return 0;
    return attachFullMask(data, w / 2, h / 2) == 0 ? 0 : -1;
}

}  // namespace hybridraw3
}  // namespace android
