// Portrait HDR conversion: the library's input and output records of a stage, the frame summary
// they carry and the source gamma tables of an HDR-to-SDR run.
#include <cmath>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZRecordRelease.h"
#include "dizcommon/DIZSaturate.h"
#include "fbhdrconvert/VimoFBHdrConvert.h"
#include "glue/DIZGlueCommon.h"
#include "hdrtransform/HdrTransformGamma.h"
#include "hdrtransform/HdrTransformRun.h"
#include "hdrtransform/VimoHdrTransform.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "DIZStepInputs.h"

namespace android {

namespace {

// Fills and releases the records that a conversion stage exchanges with the HDR transform library.
// The input side picks its mode flags from the direction, then attaches a frame summary, gamma
// tables and, for a lit HDR-to-SDR run, the linear mask image; the output side gets empty arrays
// for results. A prepare step that fails leaves what it already took in the record, so the
// matching release function has to run after a failure too. Records should start zeroed, since
// release looks at pointers that some directions do not set.
constexpr size_t kFaceRoiBlockBytes = 12072;
// Used both for the gathered summary and for the small one in getGammaTable, so that the two agree
// on the limit.
constexpr int kMaxPortraitFaces = 10;
// A size in bytes: the curve is 260 / 4 = 65 floats.
constexpr size_t kToneCurveBytes = 260;
constexpr AlgoType kHybridRaw = static_cast<AlgoType>(69);

// Null stands for no local HDR metadata as well as for metadata without a mask. The mask is
// borrowed; the release functions here do not touch it.
void* linearMaskOf(AlgoProcessData* request) {
    return request->pLocalHDRMeta != nullptr ? request->pLocalHDRMeta->hwBuffer72 : nullptr;
}

// The hybrid raw summary the request holds, or null.
HdrTransformMetadataHDR* handedSummary(AlgoProcessData* request) {
    // The address is looked up only while the hybrid raw algorithm is enabled for the request.
    if (!isAlgoEnabled(request, kHybridRaw)) return nullptr;
    void* handed = dizrec::readAddress(request->pParamsHolder, "hybridRawMetadata");
    if (handed == nullptr) return nullptr;
    // The parameter gives a bare address. Checking the tracked size of its block keeps later reads
    // of the record from running past a smaller allocation.
    if (DIZMemTrace::allocationSize(handed) < sizeof(HdrTransformMetadataHDR)) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "hybridRawMetadata names %p, which is no summary record: ignored", handed);
        return nullptr;
    }
    return static_cast<HdrTransformMetadataHDR*>(handed);
}

// The summary has two possible owners: one handed over by hybrid raw stays the request's, one
// allocated here belongs to the input record. The pointer does not show which, so the release
// function has to work it out again. Null comes back when the allocation fails.
HdrTransformMetadataHDR* prepareMetadata(AlgoProcessData* request) {
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertPrepareMetadata E");
    HdrTransformMetadataHDR* record = handedSummary(request);
    if (record != nullptr) {
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "getHDRMetadata FOR HR!");
    } else {
        record = static_cast<HdrTransformMetadataHDR*>(
            DIZMemTrace::Native::calloc(1, sizeof(HdrTransformMetadataHDR), __FILE__, __LINE__));
        if (record == nullptr) {
            DIZ_LOGE(ALGO_FB_HDR_CONVERT, "pParam :%p is nullptr, or mataData:%p is nullptr!",
                     static_cast<void*>(request), static_cast<void*>(record));
        } else {
            hdrtrans::GatherRules rules;
            rules.masterLux = false;
            rules.faceCap = kMaxPortraitFaces;
            rules.faceFromAecCount = false;
            rules.truncateEv = true;
            rules.writeEvZero = true;
            hdrtrans::gatherSummary(request, 0, record, rules);
            DIZ_LOGI(ALGO_FB_HDR_CONVERT, "getHDRMetadata not HR!");
        }
    }
    if (record != nullptr && fbhc::dumpOn()) printHdrTransformMetadataHDR(*record);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertPrepareMetadata X");
    return record;
}

// Expects a request whose mask is not null, which the caller has checked through withMask. The
// image record made here is owned by the input record and freed with it.
int prepareLinearImage(AlgoProcessData* request, FBHdrConvert& instance, HDRTransformProcess_InputParams& record) {
    void* mask = linearMaskOf(request);
    record.lightUpEnable = 1;
    record.linearImage = hdrtrans::newTracked<Image>(__FILE__, __LINE__);
    if (record.linearImage == nullptr) return -1;
    DizBufferPlanes planes;
    hdrtrans::lockedView(mask, planes, 0x30);
    int result = 0;
    // The adapter answers 1 for a mask format it cannot fill (its own rule says 0), so such a mask fails here.
    if (int s = instance.prepareImage(&planes, record.linearImage, request, 0); s != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "prepare linearImage error, bufferPlanes: %p image: %p",
                 static_cast<void*>(&planes), static_cast<void*>(record.linearImage));
        // The failure is kept rather than returned at once, so the mask's address and native
        // handle still reach the record.
        result = s;
    }
    // Stores the address of the mask buffer, not its contents, in the first bytes of the reserved
    // area. The copy is bytewise because that area has no pointer type.
    std::memcpy(record.linearImage->reserved160, &mask, sizeof(mask));
    record.linearMaskNativeHandle = camDizBufferGetHandle(mask, stepinput::oneEmptyEntry());
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "linearImage->imageWidth: %d, linearImage->imageHeight: %d",
             record.linearImage->imageWidth, record.linearImage->imageHeight);
    return result;
}

}  // namespace

// Every direction gets the summary, the buffer of the instance and the coefficients, but only the
// two that cross between HDR and SDR get gamma tables. A missing instance returns before the
// record is touched.
int fbHdrConvertPrepareInputParam(AlgoProcessData* request, HDRTransformProcess_InputParams& record,
                                  HdrTransformType direction, const char* name) {
    FBHdrConvert* instance = fbhc::instanceOf(request, "obj is nullptr!");
    if (instance == nullptr) return -1;
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "E");
    const bool lightUp = glue::param<bool>(request, "hdrtransform_lightup", false);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "lightUpEnable: %d", lightUp ? 1 : 0);
    // All three conditions are needed; a light-up request without a mask runs as a plain
    // HDR-to-SDR conversion.
    const bool withMask = direction == HDR_TO_SDR && lightUp && linearMaskOf(request) != nullptr;
    record.renderMode = 0;
    record.GammaEnable = direction == HDR_TO_SDR || direction == SDR_TO_HDR ? 1 : 0;
    record.LutEnable = 0;
    record.SharpenEnable = 0;
    // HDR to SDR gives 0 with a usable mask and 3 without one, SDR to HDR gives 3, and any other
    // direction gives 4.
    record.APIType = direction == HDR_TO_SDR ? (withMask ? 0 : 3) : direction == SDR_TO_HDR ? 3 : 4;
    record.transTypeFlag = direction;
    record.tmcModeFlag = glue::param<int>(request, "sunsetStatus", 0);
    // Attached before the allocations that can return early, so the release function finds it
    // after a failure.
    record.Metadatas[0] = prepareMetadata(request);
    // The lengths are set for every direction, even where the table pointers are not filled.
    record.hlgGammaTableLength = kHdrGammaTableSize;
    record.srgbGammaTableLength = kHdrGammaTableSize;
    if (direction == HDR_TO_SDR || direction == SDR_TO_HDR) {
        record.hlgGammaTable = hdrtrans::newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
        if (record.hlgGammaTable == nullptr) {
            DIZ_LOGE(ALGO_FB_HDR_CONVERT, "DIZ_NEW hlgGammaTable failed!");
            return -1;
        }
        record.srgbGammaTable = hdrtrans::newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
        if (record.srgbGammaTable == nullptr) {
            DIZ_LOGE(ALGO_FB_HDR_CONVERT, "DIZ_NEW srgbGammaTable failed!");
            return -1;
        }
        // HDR to SDR works out its source curves from this frame's metadata. The way back takes
        // the tables kept in the instance, which is also where replaceWithOffline puts the offline
        // ones.
        if (direction == HDR_TO_SDR) {
            getGammaTable(request, record.hlgGammaTable, record.srgbGammaTable);
        } else {
            // The size is that of the instance's whole array, so that array must not be longer
            // than the kHdrGammaTableSize entries allocated above.
            std::memcpy(record.hlgGammaTable, instance->mHlgGammaTable, sizeof(instance->mHlgGammaTable));
            std::memcpy(record.srgbGammaTable, instance->mSrgbGammaTable, sizeof(instance->mSrgbGammaTable));
        }
    }
    // The buffer and its handle stay the instance's; the record only points to them, and release
    // leaves them alone.
    record.hardWareBuffer = instance->mRgba16fBuffer;
    record.hardWareBufferNativeHandle = instance->mRgba16fHandle;
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "FB_RGBA: hardWareBuffer: %p, nativeHandle: %p", record.hardWareBuffer,
             record.hardWareBufferNativeHandle);
    record.HDRTransformFlag = instance->hdrTransformFlag;
    // Only the pointer is stored, so the caller's string must live as long as the record is in
    // use. The cast is there because the field is not const.
    record.timeStamp = const_cast<char*>(name);
    record.ccmData = nullptr;
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "linearmask: %p", linearMaskOf(request));
    int result = 0;
    if (withMask) {
        // A mask failure is returned only at the end, after the coefficients have been filled in
        // and the record logged.
        result = prepareLinearImage(request, *instance, record);
    } else if (direction == SDR_TO_HDR) {
        record.lightUpEnable = lightUp ? 1 : 0;
    }
    // Owned by the record from here on and deleted as an array on release.
    record.imageCoeff = hdrtrans::lightUpCoefficients(request);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT,
             "APIType: %d, transTypeFlag: %d, tmcModeFlag: %d, hlgGammaTableLength: %d, srgbGammaTableLength: %d, "
             "hlgGammaTable: %p, srgbGammaTable: %p, hardWareBuffer: %p, hdrTransformFlag: %d, timeStamp: %s, "
             "lightUpEnable: %d",
             record.APIType, record.transTypeFlag, record.tmcModeFlag, record.hlgGammaTableLength,
             record.srgbGammaTableLength, static_cast<void*>(record.hlgGammaTable),
             static_cast<void*>(record.srgbGammaTable), record.hardWareBuffer, record.HDRTransformFlag,
             name != nullptr ? name : "", record.lightUpEnable);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "X");
    return result;
}

// The three arrays are requested together and checked once. If one is missing, the others stay in
// the record for fbHdrConvertReleaseOutputParam.
int fbHdrConvertPrepareOutputParam(HDRTransformProcess_OutputParams& record) {
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertPrepareOutputParam E");
    record.hlgDstGammaTable = hdrtrans::newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
    record.srgbDstGammaTable = hdrtrans::newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
    record.aitmGTMCurve = hdrtrans::newTrackedArray<float>(kToneCurveBytes / sizeof(float), __FILE__, __LINE__);
    if (record.hlgDstGammaTable == nullptr || record.srgbDstGammaTable == nullptr || record.aitmGTMCurve == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "DIZ_NEW failed!");
        return -1;
    }
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertPrepareOutputParam X");
    return 0;
}

// Whether the summary is freed depends on what the request hands out now: the same address means
// it is borrowed. The request must therefore keep its hybridRawMetadata parameter and its enabled
// algorithms until this has run, or a borrowed summary would be freed as the record's own.
void fbHdrConvertReleaseInputParam(AlgoProcessData* request, HDRTransformProcess_InputParams& record) {
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertReleaseInputParam E");
    hdrtrans::deleteTrackedArray(record.hlgGammaTable, __FILE__, __LINE__);
    hdrtrans::deleteTrackedArray(record.srgbGammaTable, __FILE__, __LINE__);
    hdrtrans::deleteTracked(record.linearImage, __FILE__, __LINE__);
    hdrtrans::deleteTrackedArray(record.imageCoeff, __FILE__, __LINE__);
    // The hybrid raw summary belongs to the request.
    if (record.Metadatas[0] != nullptr && record.Metadatas[0] != handedSummary(request))
        hdrtrans::freeNative(record.Metadatas[0], __FILE__, __LINE__);
    // Cleared whether it was freed or borrowed, so that a second release does not free it again.
    record.Metadatas[0] = nullptr;
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertReleaseInputParam X");
}

// Also clears up after a prepare that got only some of its arrays.
void fbHdrConvertReleaseOutputParam(HDRTransformProcess_OutputParams& record) {
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertReleaseOutputParam E");
    hdrtrans::deleteTrackedArray(record.hlgDstGammaTable, __FILE__, __LINE__);
    hdrtrans::deleteTrackedArray(record.srgbDstGammaTable, __FILE__, __LINE__);
    hdrtrans::deleteTrackedArray(record.aitmGTMCurve, __FILE__, __LINE__);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertReleaseOutputParam X");
}

// Both tables must have room for kHdrGammaTableSize entries. The answer is -1 only when the
// request or its first logical metadata is null, and the tables are then not written; 0 says that
// the fill was run.
int getGammaTable(AlgoProcessData* request, int* hlgTable, int* srgbTable) {
    camera_metadata* meta = request != nullptr ? request->logicMeta[0] : nullptr;
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "metaAddr is Null!");
        return -1;
    }
    // The preset request's four values, gathered here.
    HdrTransformMetadataHDR summary{};
    if (const uint8_t* block =
            turbohdr::metaValues<uint8_t>(request, meta, "com.tavro.PlatformFaceROIInfoDIZ", kFaceRoiBlockBytes)) {
        uint32_t n = 0;
        // Copied out bytewise because the block is plain bytes with no promised alignment. The
        // count is unsigned, so a value with the top bit set is capped to 10 rather than read as
        // negative; 14 becomes 10 as well.
        std::memcpy(&n, block + 8, sizeof(n));
        summary.FaceInfos.faceNum = static_cast<int32_t>(n > kMaxPortraitFaces ? kMaxPortraitFaces : n);
    } else {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "com.tavro.PlatformFaceROIInfoDIZ is null");
    }
    // A negative ratio is raised to 0, while a missing tag gives -1, so the two cases stay
    // distinct.
    if (const float* luma = turbohdr::metaValues<float>(request, meta, "com.tavro.aec.faceLumaRatio"))
        summary.FaceLightRatio = *luma < 0.0f ? 0.0f : *luma;
    else
        summary.FaceLightRatio = -1.0f;
    // The raw HDR index has priority and is truncated, while the fallback is rounded by adding
    // 0.5: 250.7 becomes 250 from the first and 251 from the second. With neither tag the index
    // stays 0.
    if (const float* lux = turbohdr::metaValues<float>(request, meta, "com.tavro.rawhdr.isp.luxindex"))
        summary.LuxIndex = dizcommon::saturatedInt32(*lux);
    else if (const float* aec = turbohdr::metaValues<float>(request, meta, "com.qti.chi.statsaec.AecLux"))
        summary.LuxIndex = dizcommon::saturatedInt32(static_cast<double>(*aec) + 0.5);
    summary.HRCameraMode = fbhc::initCameraMode(request);
    hdrtrans::GammaRules rules;
    rules.usePublished = false;
    rules.ownInterpolator = true;
    rules.toneCurveCheck = "GammaCheck_hlg from ANDROID_TONEMAP_CURVE_GREEN";
    rules.noMetaLine = "get meta gamma failed, get preset gamma from config";
    hdrtrans::fillGammaTables(request, meta, summary, rules, hlgTable, srgbTable);
    return 0;
}

}  // namespace android
