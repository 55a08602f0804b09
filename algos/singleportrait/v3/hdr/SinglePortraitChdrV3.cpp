// Couple HDR of the per-stage single portrait: the per-run setup (five-frame order, locked input
// planes, tuning from the JSON table, faces), the library run that writes the merge over input
// frame 0, the crop hand-off and the three units.
#include "singleportrait/v3/hdr/SinglePortraitChdrV3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZSaturate.h"
#include "couplehdr/CoupleHdrRecords.h"
#include "hdr/VimoHdrMeta.h"
#include "singleportrait/v3/SinglePortraitV3Internal.h"

namespace android {

namespace {

// Merges input slots 0 and 1 through a bound HDR library and leaves the result in slot 0.
// doChdrProcess drives a run: the setup fills gRun and gFramePlanes, hdrApiInit makes the library
// handle, and the routine runs the merge, copies it back and asks for the crop. After that the run
// state is cleared, the frames are unlocked, the crop is handed on and the handle is released.
// That order matters, because the copy needs the locked frames and the crop query needs the live
// handle. gRun and gFramePlanes are file-wide, so one run has to finish before the next begins.
constexpr int kChdrMaxFrames = AlgoProcessData::kMaxBuffers;

CHdrRunV3 gRun;
// Entry i describes input slot i. The plane pointers hold as long as that slot is locked, which
// gRun.lockedFrames tracks; the setup resets an entry before it locks the slot again.
DizBufferPlanes gFramePlanes[kChdrMaxFrames];

// Returns n zeroed elements, or null. No constructor runs, so T has to be valid as all-zero bytes
// and default member values are not applied.
template <typename T>
T* trackedBlock(size_t n) {
    void* p = DIZMemTrace::Native::malloc(n * sizeof(T), dizBaseName(__FILE__), __LINE__);
    if (p != nullptr) std::memset(p, 0, n * sizeof(T));
    return static_cast<T*>(p);
}

// Takes the pointer by reference and nulls it, so a second release of the same field does nothing.
// The cleanup paths rely on this, since they may meet fields that were already freed or not yet
// allocated.
template <typename T>
void freeBlock(T*& p) {
    if (p == nullptr) return;
    DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
    p = nullptr;
}

// Frees the parameter record with its face record and arrays, and the input image array.
void freeRunBlocks() {
    // Works from the inside out, because the face arrays are reachable through the face record and
    // that through the parameter record. The null checks let it clean up a setup that stopped
    // halfway. The output buffer is not released here.
    if (ArcHdrParams* params = gRun.pHDRParams) {
        if (ArcHdrFaceInfo* faces = params->pFaceInfo) {
            freeBlock(faces->rcFace);
            freeBlock(faces->lFaceOrient);
            freeBlock(params->pFaceInfo);
        }
        freeBlock(gRun.pHDRParams);
    }
    freeBlock(gRun.inputInfo.pImages);
}

// Unlocks the buffers now sitting in slots 0 to lockedFrames - 1, so the slots must not be
// reordered between locking and this call. Zeroing the count makes a repeated call do nothing.
void unlockFrames(AlgoProcessData* data) {
    for (int i = 0; i < gRun.lockedFrames; ++i)
        if (void* buffer = data->dizInputBuff[i].imageBuffer) camDizBufferUnlock(buffer);
    gRun.lockedFrames = 0;
}

// Needs a live library handle, so it yields text between hdrApiInit and hdrApiUninit and an empty
// string otherwise. The record the library hands back is read as an array of C string pointers, of
// which entries 4, 5 and 6 are joined with spaces; a null entry becomes empty text.
std::string versionText(CHdrEngine* engine) {
    if (engine->pAlgoHandle == nullptr || engine->hdrApiGetHDRVersion == nullptr) return std::string();
    void* record = nullptr;
    engine->hdrApiGetHDRVersion(engine->pAlgoHandle, &record);
    if (record == nullptr) return std::string();
    const char* const* fields = static_cast<const char* const*>(record);
    auto text = [](const char* t) { return t != nullptr ? t : ""; };
    return std::string(text(fields[4])) + " " + text(fields[5]) + " " + text(fields[6]);
}

// The five-frame order: slot 1 takes frame 4's buffer and the reverse, then slots 0 and 1 go
// by frame id.
void reorderFiveFrames(AlgoProcessData* data) {
    // Just the buffer and EV entry move between slots 1 and 4; the frame ids stay where they are.
    // With ids 10 to 14 in slot order, slot 1 ends up with frame 4's buffer but still has id 11,
    // so the comparison below sees 10 and 11 and leaves slots 0 and 1 alone.
    std::swap(data->dizInputBuff[1].imageBuffer, data->dizInputBuff[4].imageBuffer);
    std::swap(gRun.evList[1], gRun.evList[4]);
    if (data->dizInputBuff[0].frameId > data->dizInputBuff[1].frameId)
        std::swap(data->dizInputBuff[0], data->dizInputBuff[1]);
}

// Compares what the setup uses to place the chroma plane and to copy whole frames. Buffer size is
// not part of it; the setup takes the smallest size instead.
bool sameGeometry(const DizBufferPlanes& a, const DizBufferPlanes& b) {
    return a.width == b.width && a.height == b.height && a.planes[0].rowStride == b.planes[0].rowStride &&
           a.planes[0].scanline == b.planes[0].scanline;
}

// The crop rectangle of the merge made centred, with the frame's aspect ratio; false when the
// library's rectangle does not lie inside the frame or leaves nothing.
bool centredCrop(const int32_t rect[4], int32_t W, int32_t H, int32_t out[4]) {
    // The rectangle is ordered left, top, right, bottom, with right and bottom exclusive: right
    // may equal W. Rejecting a height of zero or less here also protects the division by H below.
    const int32_t left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
    if (W <= 0 || H <= 0 || left < 0 || left >= right || right > W || top < 0 || top >= bottom || bottom > H)
        return false;
    // A centred crop has equal margins on opposite sides, so each axis takes the larger of its
    // two. For a 4000x3000 frame and the rectangle (40, 60, 3900, 2950), mx is max(100, 40) = 100
    // and my is max(50, 60) = 60.
    int64_t mx = std::max<int64_t>(W - right, left);
    int64_t my = std::max<int64_t>(H - bottom, top);
    const double ratio = static_cast<double>(W) / H;
    // Raises the margin that is too small for the frame's aspect ratio and rounds it down to an
    // even number. In the 4000x3000 example 1.333 * 60 = 80 does not exceed 100, so my becomes 100
    // / 1.333 = 75, rounded to 74, and the crop is (100, 74, 3900, 2926).
    if (ratio * static_cast<double>(my) > static_cast<double>(mx))
        mx = static_cast<int64_t>(ratio * static_cast<double>(my)) & ~int64_t{1};
    else
        my = static_cast<int64_t>(static_cast<double>(mx) / ratio) & ~int64_t{1};
    // A valid rectangle far off centre can still fail here. With left = 3000 in a frame 4000 wide,
    // mx is at least 3000, and two such margins leave no width.
    if (2 * mx >= W || 2 * my >= H) return false;
    out[0] = static_cast<int32_t>(mx);
    out[1] = static_cast<int32_t>(my);
    out[2] = static_cast<int32_t>(W - mx);
    out[3] = static_cast<int32_t>(H - my);
    return true;
}

}  // namespace

CHdrRunV3& singlePortraitCHdrRunV3() { return gRun; }

// Resets lockedFrames along with the rest but unlocks nothing, so the input frames have to be
// unlocked before this is called. The blocks are freed first because the assignment overwrites the
// pointers to them.
void singlePortraitCHdrReleaseRun_V3() {
    freeRunBlocks();
    freeBlock(gRun.outputImage.ppu8Plane[0]);
    gRun = CHdrRunV3();
}

int singlePortraitCHdrLoadLibrary_V3(CHdrEngine* engine) { return singlePortraitCHdrLoadLibrary_V2(engine); }
bool isSinglePortraitCHdrLibraryLoaded_V3(CHdrEngine* engine) { return isSinglePortraitCHdrLibraryLoaded_V2(engine); }
int singlePortraitCHdrUnloadLibrary_V3(CHdrEngine* engine) { return singlePortraitCHdrUnloadLibrary_V2(engine); }

// Writes through gRun.pHDRParams, so the record must be allocated first, and looks the tuning up
// by sensor name and light level. When the lookup fails, the denoise flag keeps the false set by
// the setup; the caller ignores the result, so the run goes on.
int singlePortraitCHdrParseJsonParam_V3(SinglePortraitV3* context) {
    uint8_t denoise = 0;
    const int result = singlePortraitChdrTuning(gRun.sensorName, context->param.aecLux, gRun.pHDRParams, &denoise, true);
    if (result == 0) gRun.bDenoiseEnabled = denoise != 0;
    return result;
}

// Needs the input image array filled in, because the faces are scaled to image 0. A failed
// allocation returns -1 and leaves the earlier blocks in gRun, where doChdrProcess frees them
// through freeRunBlocks. The denoise flag decided here is later passed to hdrApiInit.
int singlePortraitCHdrSetupDenoiseParam_V3(SinglePortraitV3* context) {
    gRun.pHDRParams = trackedBlock<ArcHdrParams>(1);
    if (gRun.pHDRParams == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc for pHDRParams failed!");
        return -1;
    }
    ArcHdrParams* p = gRun.pHDRParams;
    p->pFaceInfo = trackedBlock<ArcHdrFaceInfo>(1);
    if (p->pFaceInfo == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc for pFaceInfo failed!");
        return -1;
    }
    ArcHdrFaceInfo* f = p->pFaceInfo;
    f->rcFace = trackedBlock<ArcRect>(CHdrRunV3::kMaxFaces);
    if (f->rcFace == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Malloc for face rectangle failed!");
        return -1;
    }
    f->lFaceOrient = trackedBlock<int32_t>(CHdrRunV3::kMaxFaces);
    if (f->lFaceOrient == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Malloc for face orientation failed!");
        return -1;
    }
    // At most the ten faces the arrays hold, scaled to image 0.
    const ArcOffscreen& image0 = gRun.inputInfo.pImages[0];
    // The cast treats the ArcRect array as rows of four int32_t, so ArcRect has to stay exactly
    // four such fields without padding.
    chdr::convertFaces(context->param.faceRoiInfo, image0.i32Width, image0.i32Height, f->nFace,
                       reinterpret_cast<int32_t(*)[4]>(f->rcFace), f->lFaceOrient);
    singlePortraitCHdrParseJsonParam_V3(context);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "i32ToneLength:%d,i32Brightness:%d,i32Saturation:%d", p->i32ToneLength,
             p->i32Brightness, p->i32Saturation);
    return 0;
}

// Fills gRun for one merge: metadata and EVs, slot order, locks, geometry check, input images,
// parameters and last the output buffer. Any failure returns -1 without undoing the earlier steps;
// doChdrProcess then releases the blocks and unlocks the frames.
int singlePortraitCHdrAllocSetupParam_V3(SinglePortraitV3* context, AlgoProcessData* data) {
    DIZTraceScope trace("prepareParam");
    const int frames = data->frameNum;
    if (frames < 2) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "frameNum should not less than 2: %d!", frames);
        return -1;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrAllocSetupParam E");
    HdrMetaSource meta(data);
    meta.meta = data->logicMeta[0];
    if (hdrReadText(meta, "com.tavro.SensorName", gRun.sensorName, sizeof(gRun.sensorName))) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrGetMetaData sensorName: %s", gRun.sensorName);
    } else {
        // A missing sensor name does not end the setup. Terminating the buffer keeps the tuning
        // lookup from reading leftover text.
        gRun.sensorName[0] = '\0';
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrGetMetaData SensorName is null");
    }
    // Without a parameter holder the list keeps the zeroes left by the previous run's cleanup.
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>("input_ev_list:", gRun.evList, CHdrRunV3::kMaxEvs);
    const int used = std::min(frames, kChdrMaxFrames);
    for (int i = 0; i < used; ++i) DIZ_LOGI(ALGO_SINGLEPORTRAIT, "pHdrProcParam->evList[%d]: %d", i, gRun.evList[i]);
    // Has to come before the locking loop: the plane views and the later unlock both go by slot
    // number.
    if (frames == 5) reorderFiveFrames(data);

    for (int i = 0; i < used; ++i) {
        void* buffer = data->dizInputBuff[i].imageBuffer;
        DizBufferPlanes& view = gFramePlanes[i];
        view = DizBufferPlanes();
        if (buffer == nullptr || camDizBufferLockPlanes(buffer, &view, 51, -1) != 0) {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "lock input frame %d failed, buffer: %p", i, buffer);
            return -1;
        }
        // Raised just after a successful lock, so the count covers exactly the slots to unlock. If
        // slot 2 fails, it stays at 2 and slots 0 and 1 are released.
        gRun.lockedFrames = i + 1;
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "[%d/%d] width, height = (%d, %d), stride, scanline = (%d, %d); size = %d; buffer: %p",
                 i, frames, view.width, view.height, view.planes[0].rowStride, view.planes[0].scanline, view.size, buffer);
    }
    const DizBufferPlanes& last = gFramePlanes[used - 1];
    const uint32_t stride = last.planes[0].rowStride, scanline = last.planes[0].scanline;
    // The merge is written over frame 0 and read from frames 0 and 1: all three share one geometry.
    if (!sameGeometry(last, gFramePlanes[0]) || !sameGeometry(last, gFramePlanes[1])) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input frames differ in geometry: %ux%u and %ux%u", gFramePlanes[0].width,
                 gFramePlanes[0].height, last.width, last.height);
        return -1;
    }
    // An NV21 frame takes stride * scanline bytes of luma and half as many of chroma. For a stride
    // of 4096 and a scanline of 3072 that is 12582912 * 3 / 2 = 18874368 bytes. The 64-bit product
    // keeps large values from wrapping.
    const uint64_t minimum = uint64_t{stride} * scanline * 3 / 2;
    // The merge is copied into frame 0 as one block of outputSize bytes, so the smallest buffer
    // sets the limit. A size below the minimum, or above INT32_MAX, becomes 0, which makes the
    // output allocation further down fail the setup.
    const uint32_t size = std::min({last.size, gFramePlanes[0].size, gFramePlanes[1].size});
    context->mCHdrHandle->outputSize = size >= minimum && size <= INT32_MAX ? static_cast<int32_t>(size) : 0;
    gRun.cameraMode = data->cameraId == 1 ? 256 : 0;
    gRun.bDenoiseEnabled = false;

    ArcHdrInputInfo& in = gRun.inputInfo;
    // At least two frames are certain here, so this is 2. Of five locked frames the library gets
    // just slots 0 and 1, which is why reorderFiveFrames decides what is merged.
    in.i32ImgNum = std::min(frames, 2);
    in.pImages = trackedBlock<ArcOffscreen>(static_cast<size_t>(in.i32ImgNum));
    if (in.pImages == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "allocate CHDR input images failed!");
        return -1;
    }
    for (int i = 0; i < in.i32ImgNum; ++i) {
        ArcOffscreen& img = in.pImages[i];
        img.u32PixelArrayFormat = ASVL_PAF_NV21;
        img.i32Width = static_cast<int32_t>(last.width);
        img.i32Height = static_cast<int32_t>(last.height);
        // NV21 stores its chroma as interleaved pairs at half width, so a chroma row takes as many
        // bytes as a luma row and both pitches are equal.
        img.pi32Pitch[0] = img.pi32Pitch[1] = static_cast<int32_t>(stride);
        img.ppu8Plane[0] = static_cast<uint8_t*>(gFramePlanes[i].planes[0].data);
        // Chroma starts after scanline rows, not after the visible height. With a stride of 4096,
        // a scanline of 3072 and a height of 3000 the offset is 4096 * 3072 = 12582912.
        img.ppu8Plane[1] = img.ppu8Plane[0] != nullptr ? img.ppu8Plane[0] + uint64_t{stride} * scanline : nullptr;
        if (v3::dumpEnable()) {
            char tag[32];
            std::snprintf(tag, sizeof(tag), "CHDR_input_%d", i);
            singlePortraitDumpImage_V3(context, gFramePlanes[i], tag);
        }
    }
    // Parameter blocks that could not be had end the setup: the library would read through them.
    if (singlePortraitCHdrSetupDenoiseParam_V3(context) != 0) return -1;

    // The output repeats the format, size and pitches of input 0, and its chroma offset is
    // computed the same way. This is what lets the routine copy the merge back without going row
    // by row.
    ArcOffscreen& out = gRun.outputImage;
    out.u32PixelArrayFormat = in.pImages[0].u32PixelArrayFormat;
    out.i32Width = in.pImages[0].i32Width;
    out.i32Height = in.pImages[0].i32Height;
    out.pi32Pitch[0] = in.pImages[0].pi32Pitch[0];
    out.pi32Pitch[1] = in.pImages[0].pi32Pitch[1];
    const int32_t frameSize = context->mCHdrHandle->outputSize;
    uint8_t* buffer = frameSize > 0 ? trackedBlock<uint8_t>(static_cast<size_t>(frameSize)) : nullptr;
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "allocate CHDR output image buffer failed!");
        return -1;
    }
    out.ppu8Plane[0] = buffer;
    out.ppu8Plane[1] = buffer + uint64_t{stride} * scanline;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT,
             "test handle: %p, inputNum: %d, input0 addr: %p, %p, input1 addr: %p,%p, output addr: %p, %p",
             context->mCHdrHandle->pAlgoHandle, in.i32ImgNum, static_cast<void*>(in.pImages[0].ppu8Plane[0]),
             static_cast<void*>(in.pImages[0].ppu8Plane[1]), static_cast<void*>(in.pImages[1].ppu8Plane[0]),
             static_cast<void*>(in.pImages[1].ppu8Plane[1]), static_cast<void*>(out.ppu8Plane[0]),
             static_cast<void*>(out.ppu8Plane[1]));
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrAllocSetupParam X");
    return 0;
}

// Has to run before the routine frees the parameter record; with no record it prints zeroes
// instead. If the file cannot be opened it returns quietly, so a dump problem does not affect the
// merge.
void singlePortraitCHdrDumpTxt_V3(SinglePortraitV3* context) {
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));
    char path[512];
    std::snprintf(path, sizeof(path), "%sselfbokeh/CHDR_Params_%s.txt", DIZDump::getDumpPath().c_str(), stamp);
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) return;
    const ArcHdrParams zero{};
    const ArcHdrParams& p = gRun.pHDRParams != nullptr ? *gRun.pHDRParams : zero;
    const ArcHdrFaceInfo* faces = p.pFaceInfo;
    std::fprintf(f, "========== Face Info Start ==========\n");
    std::fprintf(f, "face_count:%d\n", faces != nullptr ? faces->nFace : 0);
    for (int i = 0; faces != nullptr && faces->rcFace != nullptr && i < faces->nFace; ++i) {
        const ArcRect& r = faces->rcFace[i];
        std::fprintf(f, "top:%d_bottom:%d_left:%d_right:%d_orient:%d\n", r.top, r.bottom, r.left, r.right,
                     faces->lFaceOrient != nullptr ? faces->lFaceOrient[i] : 0);
    }
    std::fprintf(f, "========== Face Info End ==========\n\n");
    std::fprintf(f, "========== CHDR Parameters Start ==========\n");
    std::fprintf(f, "Tonelength:%d\nBrightness:%d\nSaturation:%d\nSceneType:%d\ncameraMode:%d\nEV[0]:%d\nEV[1]:%d\n",
                 p.i32ToneLength, p.i32Brightness, p.i32Saturation, p.i32SceneType, gRun.cameraMode, gRun.evList[0],
                 gRun.evList[1]);
    std::fprintf(f, "bDenoiseEnabled:%d\ni32EnableFD:%d\ni32SceneRatio:%d\niso_value:%d\nlux:%f\n",
                 gRun.bDenoiseEnabled ? 1 : 0, p.i32EnableFD, p.i32SceneRatio, context->param.iso,
                 static_cast<double>(context->param.aecLux));
    std::fprintf(f, "========== CHDR Parameters End ==========\n\n");
    const std::string version = versionText(context->mCHdrHandle);
    if (!version.empty()) std::fputs(version.c_str(), f);
    std::fclose(f);
}

// Returns null whatever happens, so a refused merge is logged but does not reach the caller, and
// doChdrProcess still returns 0. Frame 0 then keeps its original content as the result. Requires a
// completed setup and an initialised library handle.
void* singlePortraitCHdrRoutine_V3(void* arg) {
    auto* context = static_cast<SinglePortraitV3*>(arg);
    CHdrEngine* engine = context != nullptr ? context->mCHdrHandle : nullptr;
    if (engine == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "hdrEngine is NULL!");
        return nullptr;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrRoutine E");
    if (v3::dumpEnable()) singlePortraitCHdrDumpTxt_V3(context);
    const std::string version = versionText(engine);
    if (!version.empty()) DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s", version.c_str());
    const int64_t start = getPresentTime();
    long status = 0;
    {
        DIZTraceScope trace("singlePortraitCHdr PROCESS");
        ArcHdrInputInfo& in = gRun.inputInfo;
        ArcOffscreen& out = gRun.outputImage;
        DIZ_LOGI(ALGO_SINGLEPORTRAIT,
                 "test handle: %p, inputNum: %d, input0 addr: %p, %p, input1 addr: %p,%p, output addr: %p, %p",
                 engine->pAlgoHandle, in.i32ImgNum, static_cast<void*>(in.pImages[0].ppu8Plane[0]),
                 static_cast<void*>(in.pImages[0].ppu8Plane[1]), static_cast<void*>(in.pImages[1].ppu8Plane[0]),
                 static_cast<void*>(in.pImages[1].ppu8Plane[1]), static_cast<void*>(out.ppu8Plane[0]),
                 static_cast<void*>(out.ppu8Plane[1]));
        // The last argument is the address of the pointer, so the library receives a pointer to a
        // pointer and not the parameter record itself.
        status = engine->hdrApiProcess(engine->pAlgoHandle, &in, &out, &gRun.pHDRParams);
        if (status != 0) {
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "process error %ld, use input 0", status);
        } else {
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "input0 addr: %p, output addr: %p", static_cast<void*>(in.pImages[0].ppu8Plane[0]),
                     static_cast<void*>(out.ppu8Plane[0]));
            // outputSize is no larger than frame 0's buffer and equals the size allocated for the
            // output, so the copy fits both. Frame 0 must still be locked here, which is why
            // doChdrProcess unlocks after this routine.
            if (in.pImages[0].ppu8Plane[0] != nullptr)
                std::memcpy(in.pImages[0].ppu8Plane[0], out.ppu8Plane[0], static_cast<size_t>(engine->outputSize));
            if (engine->hdrApiGetCropInfo != nullptr) {
                status = engine->hdrApiGetCropInfo(engine->pAlgoHandle, context->mCHdrCropRect);
                const int32_t* r = context->mCHdrCropRect;
                if (status != 0) {
                    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "getCropInfo error %ld", status);
                    // What a refused query wrote is not taken as a crop: the run's cleared one stays.
                    std::memset(context->mCHdrCropRect, 0, sizeof(context->mCHdrCropRect));
                } else {
                    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "getCropInfo (%d, %d, %d, %d)", r[0], r[2], r[1], r[3]);
                }
            }
        }
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "process_time = %lld ms, error %ld", static_cast<long long>(getPresentTime() - start),
             status);
    // Releases the parameters and the image array on success and failure alike. The output buffer
    // is left to singlePortraitCHdrDestoryEngine_V3.
    freeRunBlocks();
    return nullptr;
}

// Frees the output buffer and resets the run state, but keeps the library handle, which
// doChdrProcess releases at its end. freeRunBlocks has to run first, since the reset drops the
// pointers to the parameter record and the image array.
void singlePortraitCHdrDestoryEngine_V3(SinglePortraitV3* context) {
    CHdrEngine* engine = context != nullptr ? context->mCHdrHandle : nullptr;
    if (engine == nullptr || !isSinglePortraitCHdrLibraryLoaded_V3(engine)) return;
    freeBlock(gRun.outputImage.ppu8Plane[0]);
    engine->outputSize = 0;
    // The frames are still locked at this point. If the reset took the count to 0, unlockFrames
    // would release none of them.
    const int32_t locked = gRun.lockedFrames;
    gRun = CHdrRunV3();
    gRun.lockedFrames = locked;
}

int doChdrInit(AlgoProcessData*) {
    AutoTimeCalculater timer("doChdrInit");
    DIZTraceScope trace("doChdrInit");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test E");
    const int ret = singlePortraitCHdrLoadLibrary_V3(singlePortraitChdrEngineV3());
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test X");
    return ret;
}

// Returns 0 even when no library was loaded, and drops the result of the unload.
int doChdrUninit(AlgoProcessData*) {
    AutoTimeCalculater timer("doChdrUninit");
    DIZTraceScope trace("doChdrUninit");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test E");
    CHdrEngine* engine = singlePortraitChdrEngineV3();
    if (isSinglePortraitCHdrLibraryLoaded_V3(engine)) singlePortraitCHdrUnloadLibrary_V3(engine);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test X");
    return 0;
}

// Returns -1 for missing input, engine or library and for a failed setup, the library's own code
// when hdrApiInit fails, and 0 otherwise. Once the early checks are passed, every outcome goes
// through the same cleanup below.
int doChdrProcess(AlgoProcessData* data) {
    AutoTimeCalculater timer("doChdrProcess");
    DIZTraceScope trace("doChdrProcess");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test E");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "tParam is null");
        return -1;
    }
    SinglePortraitV3* c = singlePortraitContextV3();
    CHdrEngine* engine = c != nullptr ? c->mCHdrHandle : nullptr;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, pAlgoParam: %p, listImage: %p, image: %p",
             static_cast<void*>(c), c != nullptr ? static_cast<void*>(&c->param) : nullptr,
             c != nullptr ? static_cast<void*>(&c->param.imageList) : nullptr,
             c != nullptr ? static_cast<void*>(c->param.imageList.image) : nullptr);
    if (engine == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "hdrEngine is NULL!");
        return -1;
    }
    // Without a bound library there is nothing to call.
    if (!isSinglePortraitCHdrLibraryLoaded_V3(engine)) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "couple HDR library not loaded");
        return -1;
    }
    // Cleared so that a nonzero right edge after the run can come just from this run's crop query.
    std::memset(c->mCHdrCropRect, 0, sizeof(c->mCHdrCropRect));
    int status = singlePortraitCHdrAllocSetupParam_V3(c, data);
    if (status != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrAllocSetupParam_V3 failed: %d", status);
        status = -1;
        freeRunBlocks();
    } else {
        // Comes after the setup because the denoise flag and camera mode are settled there.
        const int init = static_cast<int>(engine->hdrApiInit(&engine->pAlgoHandle, gRun.bDenoiseEnabled ? 1 : 0, gRun.cameraMode));
        if (init != 0) {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "hdrApiInit error:%d", init);
            freeRunBlocks();
            status = init;
        } else {
            singlePortraitCHdrRoutine_V3(c);
        }
    }
    singlePortraitCHdrDestoryEngine_V3(c);
    // Also reached after a failed setup or merge, in which case the dumped image is the unmerged
    // input.
    if (v3::dumpEnable() && data->dizInputBuff[0].imageBuffer != nullptr) {
        DizBufferPlanes view;
        void* frame = data->dizInputBuff[0].imageBuffer;
        if (camDizBufferLockPlanes(frame, &view, 51, -1) == 0) {
            singlePortraitDumpImage_V3(c, view, "hdr_output");
            camDizBufferUnlock(frame);
        }
    }
    unlockFrames(data);

    // A right edge of 0 means there is no crop: the merge or the query failed, was not reached, or
    // reported none. If centredCrop refuses the rectangle, data->cropRect and the chdr_crop_enable
    // value are left untouched.
    if (c->mCHdrCropRect[2] != 0) {
        const int32_t W = static_cast<int32_t>(c->param.basePlanes.width);
        const int32_t H = static_cast<int32_t>(c->param.basePlanes.height);
        int32_t crop[4];
        if (centredCrop(c->mCHdrCropRect, W, H, crop)) {
            data->cropRect.left = crop[0];
            data->cropRect.top = crop[1];
            data->cropRect.right = crop[2];
            data->cropRect.bottom = crop[3];
            if (data->pParamsHolder != nullptr) data->pParamsHolder->setValue("chdr_crop_enable", "1");
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "set cropRect(%d, %d, %d, %d)", crop[0], crop[2], crop[1], crop[3]);
        } else {
            const int32_t* r = c->mCHdrCropRect;
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "crop (%d, %d, %d, %d) outside the %dx%d frame, not handed on", r[0], r[2],
                     r[1], r[3], W, H);
        }
    } else {
        const int32_t* r = c->mCHdrCropRect;
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "rect(%d, %d, %d, %d)", r[0], r[2], r[1], r[3]);
    }
    // The handle lives for one run. The check covers runs that ended before hdrApiInit made one,
    // and nulling it keeps versionText from using a released handle.
    if (engine->pAlgoHandle != nullptr) {
        engine->hdrApiUninit(&engine->pAlgoHandle);
        engine->pAlgoHandle = nullptr;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test X");
    return status;
}

}  // namespace android
