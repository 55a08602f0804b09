/*
 * Removes haze from the first input buffer of a request, in place. Register loads the library into
 * the object's record, process locks the buffer, describes it to the library and runs the engine
 * with the same image as source and destination, and unregister releases the record. Process fails
 * with -1 until register has succeeded. Because the input is overwritten, whatever needs the hazy
 * pixels, such as the source copy and the "before" dump, has to happen ahead of the library call.
 */
#include "aidehazy/arc/VimoArcAIDeHaze.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "faceinfo/FaceGroupPhoto.h"

namespace android {

namespace {

constexpr uint64_t kLockUsage = 0x33;
constexpr uint64_t kCopyUsage = 0x20003;
constexpr int kSuperMode = 36;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

// Without a parameter holder each key reads as an empty string, and in intParam below as 0, so
// callers need no null check of their own.
std::string param(AlgoProcessData* data, const char* key) {
    return data->pParamsHolder != nullptr ? data->pParamsHolder->getValue(key) : std::string();
}

int intParam(AlgoProcessData* data, const char* key) {
    return data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>(key, 0) : 0;
}

// The host's time text, or the picture title when it may name a file.
std::string dumpName(AlgoProcessData* data) {
    const std::string title = param(data, "picture_title");
    if (faceinfo::safeDumpName(title)) return title;
    char text[128] = {};
    getFormatTime(text, sizeof(text));
    return text;
}

// The current frame is the one this record stands for (mask refinement reads metaIndex).
camera_metadata* currentMeta(AlgoProcessData* data) {
    const int i = data->frameIndex;
    // The index comes with the request, so it is checked against the array's size; outside it the
    // result is null, which getJpegOrientation turns into 0.
    return i >= 0 && i < AlgoProcessData::kMaxBuffers ? data->logicMeta[i] : nullptr;
}

// Copies the two planes of the locked input into a new NV21 buffer kept in the request's source
// Ultra HDR record, unless that record is missing or already holds one.
void keepSourceCopy(AlgoProcessData* data, const DizBufferPlanes& in) {
    UltraHDRInfo* info = data->pSrcUltraHDRInfo;
    if (info == nullptr || info->hwBuffer8 != nullptr) return;
    void* copy = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(in.width, in.height, DIZ_FMT_NV21, &copy, kCopyUsage, "dehazeSource",
                                            dizBaseName(__FILE__), __LINE__) != 0 ||
        copy == nullptr) {
        DIZ_LOGE(ALGO_AI_DE_HAZY, "source copy allocation failed");
        return;
    }
    // From here the record holds the buffer, and the null test above keeps a second call from
    // replacing it.
    info->hwBuffer8 = copy;
    DizBufferPlanes out;
    out.reset();
    if (camDizBufferLockPlanes(copy, out, kLockUsage, -1, attrs()) != 0) return;
    for (int p = 0; p < 2; ++p) {
        const uint32_t rows = std::min(out.planes[p].scanline, in.planes[p].scanline);
        // Both planes of a semi-planar image carry width bytes per row, since a chroma row has
        // width/2 pairs of two bytes. The strides limit this further: width 4000 with strides 4096
        // and 4032 copies 4000 bytes. Rows are copied one by one because the two strides may
        // differ.
        const size_t bytes = std::min({size_t(in.width), size_t(in.planes[p].rowStride), size_t(out.planes[p].rowStride)});
        for (uint32_t r = 0; r < rows; ++r)
            std::memcpy(static_cast<uint8_t*>(out.planes[p].data) + size_t(r) * out.planes[p].rowStride,
                        static_cast<const uint8_t*>(in.planes[p].data) + size_t(r) * in.planes[p].rowStride, bytes);
    }
    camDizBufferUnlock(copy, 0, attrs());
}

// The file name carries the row stride and scanline instead of the image size, because the whole
// buffer is written with its padding. A 4000x3000 image with stride 4096 and scanline 3008 is
// named ..._4096x3008_input_before_arc_dehaze.yuv.
void dumpImage(const std::string& folder, const std::string& name, const DizBufferPlanes& planes, const char* kind,
               const char* when) {
    char path[512];
    std::snprintf(path, sizeof(path), "%s/%s_%ux%u_%s_%s_arc_dehaze.yuv", folder.c_str(), name.c_str(),
                  planes.planes[0].rowStride, planes.planes[0].scanline, kind, when);
    createDumpDirectory(folder);
    DIZDump::dumpImage(path, planes.planes[0].data, planes.size);
    DIZ_LOGI(ALGO_AI_DE_HAZY, "%s arc dehaze, dump path:%s", when, path);
}

}  // namespace

namespace dehaze {

// The codes run opposite to the angle, 90 giving 3 and 270 giving 1. Angles that are not exact
// multiples, such as 45, fall to 0.
int deviceOrientationCode(int degrees) {
    switch (degrees) {
        case 90: return 3;
        case 180: return 2;
        case 270: return 1;
        default: return 0;
    }
}

}  // namespace dehaze

uint32_t getDehazeFormat(int format) { return dehaze::libraryFormat(format); }

int getJpegOrientation(camera_metadata* meta) {
    void* value = nullptr;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, ANDROID_JPEG_ORIENTATION, &value) != 0 || value == nullptr)
        return 0;
    int32_t orientation = 0;
    // Copied out bytewise, so the tag's data needs no particular alignment.
    std::memcpy(&orientation, value, sizeof(orientation));
    return orientation;
}

VimoArcAIDeHaze::VimoArcAIDeHaze() = default;
VimoArcAIDeHaze::~VimoArcAIDeHaze() = default;

// Fills a record that already exists and does not allocate one, so before a register it logs the
// text and returns -1.
int VimoArcAIDeHaze::aideHazyLoadLibV1() { return dehaze::loadLibrary(gDIZDehazeLib, "gDIZDehazeLib is null!"); }

int VimoArcAIDeHaze::aiDeHazyRegisterArc(AlgoProcessData*) {
    return dehaze::registerLibrary(gDIZDehazeLib, "gDIZDehazeLib is null.");
}

// Returns 0 in every case, also when nothing was registered, as the release then has nothing to
// do.
int VimoArcAIDeHaze::aiDeHazyUnregisterArc(AlgoProcessData*) {
    DIZTraceScope trace("aideHazeUnregister");
    DIZ_LOGI(ALGO_AI_DE_HAZY, "aideHazeUnregister E!");
    dehaze::releaseLibrary(gDIZDehazeLib);
    DIZ_LOGI(ALGO_AI_DE_HAZY, "aideHazeUnregister X!");
    return 0;
}

int VimoArcAIDeHaze::aiDeHazyGetInfoArc(AlgoInfoData*) { return 0; }

int VimoArcAIDeHaze::aiDeHazyProcessArc(AlgoProcessData* data, int callerType) {
    DIZTraceScope trace("deHazyProcess");
    DIZ_LOGI(ALGO_AI_DE_HAZY, "deHazyProcess E ");
    if (gDIZDehazeLib == nullptr) {
        DIZ_LOGE(ALGO_AI_DE_HAZY, "gDIZDehazeLib is nullptr.");
        return -1;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AI_DE_HAZY, "param : %p is nullptr.", static_cast<void*>(data));
        return -1;
    }
    const int64_t start = getPresentTime();
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    planes.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, kLockUsage, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_AI_DE_HAZY, "lock input buffer failed");
        return -1;
    }
    // Checked before the image is described, because the format table would otherwise pass an
    // unknown format on as NV21. From here on each exit must unlock the buffer.
    if (planes.format != DIZ_FMT_NV21 && planes.format != 35) {
        DIZ_LOGE(ALGO_AI_DE_HAZY, "format:%d not support", int(planes.format));
        camDizBufferUnlock(buffer, 0, attrs());
        return -1;
    }
    srcImg = dehaze::describe(planes);
    DIZ_LOGI(ALGO_AI_DE_HAZY,
             "srcImg.i32Width = %d, srcImg.i32Height = %d, srcImg.u32PixelArrayFormat = %d, srcImg.pi32Pitch[0] = %d, "
             "srcImg.pi32Pitch[1] = %d.",
             srcImg.i32Width, srcImg.i32Height, int(srcImg.u32PixelArrayFormat), srcImg.pi32Pitch[0], srcImg.pi32Pitch[1]);
    const bool dumps = stepinput::propertyInt("persist.camera.arc.aidehazy.dump", 0) != 0;
    // Made once per call, so the dumps before and after share one stem even when it is built from
    // the time.
    const std::string name = dumpName(data);
    if (dumps) {
        mDumpPath = DIZDump::getDumpPath() + "processdump";
        dumpImage(mDumpPath, name, planes, "input", "before");
    }
    DIZ_LOGE(ALGO_AI_DE_HAZY, "arc dehazy process gHandle is null:%d, srcImg is null:%d",
             gDIZDehazeLib->engine == nullptr ? 1 : 0, 0);
    // These request fields are filled before the library runs, so they are set even when the
    // dehaze itself fails.
    data->dehazeSuperMode = data->capMode == kSuperMode ? 1 : 0;
    data->dehazeRectifyEnable = intParam(data, "ai_rectify_enable");
    data->dehazeJpegOrientation = getJpegOrientation(currentMeta(data));
    // Has to precede the library call, which overwrites these pixels. The reference path
    // (callerType 1) keeps no copy.
    if (callerType == 0) keepSourceCopy(data, planes);
    const int code = dehaze::deviceOrientationCode(intParam(data, "orientation"));
    DIZ_LOGI(ALGO_AI_DE_HAZY, "i32DeviceOri:%d", code);
    // Source and destination are the same descriptor, which makes the result land in the locked
    // input buffer.
    const long ret = gDIZDehazeLib->process(gDIZDehazeLib->engine, code, &srcImg, &srcImg);
    if (dumps) dumpImage(mDumpPath, name, planes, "output", "after");
    // The descriptor is a member and outlives the lock, so its plane pointers are cleared before
    // the unlock ends their validity.
    for (uint8_t*& plane : srcImg.ppu8Plane) plane = nullptr;
    camDizBufferUnlock(buffer, 0, attrs());
    if (ret != 0) {
        DIZ_LOGE(ALGO_AI_DE_HAZY, "arc dehazy process error %ld", ret);
        return -1;
    }
    DIZ_LOGI(ALGO_AI_DE_HAZY, "AiDehazeProcess X, cost time %lld ms", static_cast<long long>(getPresentTime() - start));
    return 0;
}

}  // namespace android
