/*
 * Supplies the parallel stage's own steps for the shared 3D run. The base process calls handMasks
 * before the engine run, passFeatureFlag while it fills the run's record, and afterProcess with
 * the engine's result. When that run succeeded and a depth record came along, a second engine run
 * works on srcImg, with the depth map moved into a hardware buffer and copied back afterwards.
 */
#include <cstring>

#include "DIZBeautyStages.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "facebeauty/v0/FaceBeautyLib.h"

namespace {

constexpr uint64_t kWriteUsage = 48;
constexpr uint32_t kFormatY8 = 0x20203859;
constexpr uint64_t kY8Usage = 0x20003;

// The map of a depth record: its address and size, or false when the record does not hold it.
bool depthMap(const snapshotProcessParam_t* p, uint8_t** map, int32_t* width, int32_t* height, bool* rear) {
    // The rear record wins when both are present.
    if (p->rearDepthInfo != nullptr) {
        const FbRearDepthInfo* r = p->rearDepthInfo;
        *rear = true;
        *width = r->width;
        *height = r->height;
        // Multiplied in 64 bits, since two large int32 sides could overflow before the size test.
        const int64_t bytes = static_cast<int64_t>(r->width) * r->height;
        // The map sits at the end of the buffer, whatever comes before it is skipped: 640x480 in a
        // buffer of 307300 bytes starts at 307300 - 307200 = 100. A map larger than the buffer
        // would give a negative offset, hence the test.
        if (r->buffer == nullptr || r->width <= 0 || r->height <= 0 || r->size <= 0 || bytes > r->size) return false;
        *map = r->buffer + (r->size - bytes);
        return true;
    }
    // Read without a null test: afterProcess lets a run through only if one of the two records
    // exists. The sizes are set before the checks so that the caller can log them on failure.
    const FbFrontDepthInfo* f = p->frontDepthInfo;
    *rear = false;
    *width = f->depthWidth();
    *height = f->depthHeight();
    if (f->depthMap() == nullptr || *width <= 0 || *height <= 0) return false;
    *map = f->depthMap();
    return true;
}

}  // namespace

void DIZBeautyParallelProcess::handMasks(snapshotProcessParam_t* p) {
    // These are the flag bits for BeardSharp and UnifyColor; without either no mask is handed
    // over. The library pointer was tested by process before this call.
    if ((mFeatureFlag & 0x30000) == 0 || g_ai_face_beauty_lib->Slender3D_setMask == nullptr) return;
    if (const SkinMaskData* m = p->skinMaskData) {
        // The skin mask goes out as type 1 here, where the base stage sends it as type 0; the dof
        // mask below is type 2.
        Slender3DMask mask{m->Y, 1, m->width, m->height, m->stride, m->scanline, 1};
        STAGE_LOG(3, "skinMaskData: %p, pBuffer: %p, maskWidth: %d, maskHeight: %d, maskStride: %d, maskScanline: %d",
                  static_cast<const void*>(m), static_cast<void*>(mask.pBuffer), mask.maskWidth, mask.maskHeight,
                  mask.maskStride, mask.maskScanline);
        setMask(mask, false);
    }
    if (const SkinMaskData* d = p->dofMaskData) {
        Slender3DMask mask{};
        mask.one = 1;
        mask.maskType = 2;
        // With the dof mask disabled the engine still gets its type 2 call, with a null buffer and
        // zero sizes.
        if (p->dofMaskDataEnable != 0) {
            mask.pBuffer = d->Y;
            mask.maskWidth = d->width;
            mask.maskHeight = d->height;
            mask.maskStride = d->stride;
            mask.maskScanline = d->scanline;
        }
        DIZ_LOGI(ALGO_FACEBEAUTY,
                 "dofMaskData: %p, pBuffer: %p, maskWidth: %d, maskHeight: %d, maskStride: %d, maskScanline: %d, "
                 "dofMaskDataEnable %d",
                 static_cast<const void*>(d), static_cast<void*>(mask.pBuffer), mask.maskWidth, mask.maskHeight,
                 mask.maskStride, mask.maskScanline, p->dofMaskDataEnable);
        setMask(mask, true);
    }
}

// Chooses the features of this one pass by strategy; mFeatureFlag from init still decides which
// levels are filled. The makeup value is the touchup value plus 0x400000, the bit init clears
// unless the makeup state is 1 or 3. An unknown strategy gives 0.
uint32_t DIZBeautyParallelProcess::passFeatureFlag(snapshotProcessParam_t* p) {
    switch (p->parallelStrategy) {
        case 1:
            DIZ_LOGI(ALGO_FACEBEAUTY, "do aideblemish and facebeauty, featureFlag: 0x%X", 0x60032008u);
            return 0x60032008u;
        case 2:
            DIZ_LOGI(ALGO_FACEBEAUTY, "do makeup, featureFlag: 0x%X", 0x403BA8u);
            return 0x403BA8u;
        case 3:
            DIZ_LOGI(ALGO_FACEBEAUTY, "do touchup, featureFlag: 0x%X", 0x3BA8u);
            return 0x3BA8u;
        default:
            DIZ_LOGI(ALGO_FACEBEAUTY, "parallel process featureflag do not match!");
            return 0;
    }
}

void DIZBeautyParallelProcess::afterProcess(int result, snapshotProcessParam_t* p, Slender3DProcessParam* param) {
    if (result != 0 || p->srcImg == nullptr || (p->rearDepthInfo == nullptr && p->frontDepthInfo == nullptr)) return;
    depthPass(p, param);
}

// Locks srcImg, allocates and locks the depth buffer, runs the engine, then undoes these steps;
// each early exit undoes what was acquired up to there.
void DIZBeautyParallelProcess::depthPass(snapshotProcessParam_t* p, Slender3DProcessParam* param) {
    uint8_t* map = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool rear = true;
    if (!depthMap(p, &map, &width, &height, &rear)) {
        STAGE_LOG(1, "%s depth map %dx%d is not inside its buffer, depth pass skipped", rear ? "rear" : "front", width,
                  height);
        return;
    }
    const params_list_t attrs(1);
    DizBufferPlanes src;
    if (camDizBufferLockPlanes(p->srcImg, &src, kWriteUsage, -1, attrs) != 0 || src.planes[0].data == nullptr) {
        STAGE_LOG(1, "srcImg lock failed, depth pass skipped");
        return;
    }
    void* buffer = nullptr;
    DizBufferPlanes planes;
    if (DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), kFormatY8,
                                            &buffer, kY8Usage, __FILE__, __LINE__) != 0 ||
        buffer == nullptr) {
        STAGE_LOG(1, "depth buffer allocation failed, depth pass skipped");
        camDizBufferUnlock(p->srcImg, nullptr, attrs);
        return;
    }
    // A row stride below the width would make the row copies overlap and run past the last row.
    const bool locked = camDizBufferLockPlanes(buffer, &planes, kWriteUsage, -1, attrs) == 0 &&
                        planes.planes[0].data != nullptr && planes.planes[0].rowStride >= static_cast<uint32_t>(width);
    if (!locked) {
        STAGE_LOG(1, "depth buffer lock failed, depth pass skipped");
    } else {
        auto* rows = static_cast<uint8_t*>(planes.planes[0].data);
        const size_t stride = planes.planes[0].rowStride;
        // Copied row by row because the map is packed while the buffer may pad its rows: with
        // width 640 and stride 704, row 2 is at 1280 in the map and at 1408 in the buffer.
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(rows + stride * static_cast<size_t>(y), map + static_cast<size_t>(width) * y,
                        static_cast<size_t>(width));
        Slender3DImage image{static_cast<uint8_t*>(src.planes[0].data), static_cast<uint8_t*>(src.planes[1].data),
                             src.format == 35 ? 0 : 1, static_cast<int32_t>(src.width),
                             static_cast<int32_t>(src.height), static_cast<int32_t>(src.planes[0].rowStride),
                             static_cast<int32_t>(src.planes[0].scanline), 0};
        // A copy, so the new hwBuffer does not reach the caller's record. The landmark, gender and
        // level arrays are still shared, and process frees them only after afterProcess returns.
        Slender3DProcessParam depthParam = *param;
        depthParam.hwBuffer = p->srcImg;
        Slender3DDepth depth{};
        depth.width = width;
        depth.height = height;
        depth.buffer = buffer;
        const int r = g_ai_face_beauty_lib->Slender3D_process(mDIZHandle, &image, &depth, &depthParam);
        if (r != 0) {
            if (rear)
                STAGE_LOG(1, "Slender3D_process rear depth failed!!! result = %d", r);
            else
                STAGE_LOG(1, "Slender3D_process front depth failed!!! result = %d", r);
        } else {
            if (rear)
                STAGE_LOG(3, "Slender3D_process rear depth success");
            else
                STAGE_LOG(3, "Slender3D_process front depth success");
            // Only a successful run writes back; after a failure the caller's map is unchanged.
            for (int32_t y = 0; y < height; ++y)
                std::memcpy(map + static_cast<size_t>(width) * y, rows + stride * static_cast<size_t>(y),
                            static_cast<size_t>(width));
        }
        camDizBufferUnlock(buffer, nullptr, attrs);
    }
    camDizBufferUnlock(p->srcImg, nullptr, attrs);
    DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
}
