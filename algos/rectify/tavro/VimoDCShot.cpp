/*
 * Corrects lens distortion on one chosen frame of a capture request through a library loaded at
 * run time. Registering loads the library, turns the calibration tags into a wrapped distortion
 * map and starts an engine instance with that map. Processing then picks the crop from the
 * metadata, locks the frame and runs the engine, either in place or into a new buffer that
 * replaces the frame's own. The library handle and the parameter block are shared by these steps,
 * and processing leaves the frame unchanged when either one or the engine instance is missing.
 * Unregistering and the destructor use the same release path, and the fusion entry points at the
 * end do nothing.
 */
#include "rectify/tavro/VimoDCShot.h"

#include <dlfcn.h>
#include <sys/time.h>

#include <cstring>

#include <system/camera_metadata_tags.h>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/AlgoProcessData.h"
#include "glue/DIZGlueCommon.h"
#include "rectify/RectifyMeta.h"

namespace android {

namespace {

using dcshot::DCRect;
using dcshot::WDCImage;

constexpr const char* kLibPath = "/odm/lib64/lib_rectify.so";
constexpr const char* kStereoTag = "com.tavro.bokeh.dual.calibration";
constexpr const char* kDistortionTag = "com.tavro.distortion.calibration";
constexpr const char* kZoomTag = "com.tavro.diz.optical.zoom.param";
constexpr const char* kScalerCropTag = "com.mediatek.control.capture.scalerCropRegion";
constexpr const char* kMaskTag = "com.tavro.diz.sat.snapshot.sensors.mask";
constexpr uint64_t kCpuUsage = 51;
constexpr int32_t kMemoryMb = 210;

#define DCSHOT_FILE dizBaseName(__FILE__), __LINE__

// Keep this list in step with the switch in rectifyPrepareImage, which leaves its output untouched
// for a format it does not know.
bool acceptedFormat(uint32_t f) {
    return f == DIZ_FMT_NV21 || f == DIZ_FMT_YCBCR_420_888 || f == DIZ_FMT_P010 || f == DIZ_FMT_P010_QC;
}

// The symbol address is copied bytewise because C++ gives no portable cast from an object pointer
// to a function pointer. A missing symbol leaves the slot null, which is how an optional function
// can be tested later.
template <typename F>
bool bindSymbol(void* dl, const char* name, F* slot) {
    void* sym = dizfs::dlsym(dl, name);
    std::memcpy(slot, &sym, sizeof(sym));
    return sym != nullptr;
}

// A tracked copy of a static-metadata tag's bytes; null with length 0 when absent or empty.
void* copyTag(AlgoProcessData* data, const char* name, int32_t* length) {
    *length = 0;
    void* value = nullptr;
    size_t count = 0;
    if (data->staticMetadata == nullptr ||
        DIZMetadata::getMetadata(data->staticMetadata, data->vendorTagMap, name, &value, &count) != 0 ||
        value == nullptr || count == 0 || count > INT32_MAX)
        return nullptr;
    // The caller owns this block and must free it through DIZMemTrace with the other tracked
    // memory.
    void* copy = DIZMemTrace::Native::malloc(count, DCSHOT_FILE);
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, value, count);
    *length = static_cast<int32_t>(count);
    return copy;
}

// Unlike copyTag, this hands back the looked-up pointer itself, so callers only read from it and
// do not free it. Null stands for missing metadata as well as for a failed lookup.
const void* namedTag(camera_metadata* meta, AlgoProcessData* data, const char* name, size_t* count) {
    void* value = nullptr;
    *count = 0;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, data->vendorTagMap, name, &value, count) != 0) return nullptr;
    return value;
}

// Converts whole seconds only: 12.9 s gives 12000. The microsecond part is added separately where
// the elapsed time is computed.
int64_t nowMs(const timeval& tv) { return static_cast<int64_t>(tv.tv_sec) * 1000; }

}  // namespace

VimoDCShot::~VimoDCShot() { releaseAll(); }

// The member is assigned only once every required function is bound, so a non-null
// mDCShotLibHandle means those pointers can be called without a further test. Each failure path
// frees the local block and leaves the member as it was.
int VimoDCShot::rectifyLoadLib() {
    auto* lib = static_cast<DCShotLibHandle*>(DIZMemTrace::Native::calloc(1, sizeof(DCShotLibHandle), DCSHOT_FILE));
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "mDCShotLibHandle malloc fail!");
        return -1;
    }
    lib->handle = dizfs::dlopen(kLibPath, RTLD_LAZY);
    if (lib->handle == nullptr) {
        const char* reason = dlerror();
        DIZ_LOGE(ALGO_RECTIFY, "rectifyLoadLib dlopen failed %s", reason != nullptr ? reason : "");
        DIZMemTrace::Native::free(lib, DCSHOT_FILE);
        return -1;
    }
    void* dl = lib->handle;
    const char* missing = nullptr;
// The name serves as both the exported symbol and the struct member, so the two must be spelled
// alike. After the first missing symbol the remaining lookups are skipped, and that first name is
// the one logged.
#define DCSHOT_BIND(name) \
    if (missing == nullptr && !bindSymbol(dl, #name, &lib->name)) missing = #name;
    DCSHOT_BIND(DC_APIGetVersion)
    DCSHOT_BIND(DC_APIInit)
    DCSHOT_BIND(DC_APISET_MapInfo)
    DCSHOT_BIND(DC_APISET_CropSize)
    DCSHOT_BIND(DC_APIProcess)
    DCSHOT_BIND(DC_APIReset)
    DCSHOT_BIND(DC_APIUninit)
    DCSHOT_BIND(DC_APIWrapMap)
    DCSHOT_BIND(DC_APIGetMapBytes)
    DCSHOT_BIND(getWideSingleCalibrationData)
    DCSHOT_BIND(WideAngleDistortionProcessFast)
#undef DCSHOT_BIND
    if (missing != nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "loadlibrary: find %s failed", missing);
        dizfs::dlclose(dl);
        DIZMemTrace::Native::free(lib, DCSHOT_FILE);
        return -1;
    }
    // This function is optional: its absence is only logged, and tavroRectifyProcess tests the
    // pointer before calling it.
    if (!bindSymbol(dl, "DC_APISET_SensorSize", &lib->DC_APISET_SensorSize))
        DIZ_LOGI(ALGO_RECTIFY, "loadlibrary: find DC_APISET_SensorSize failed");
    mDCShotLibHandle = lib;
    return 0;
}

// A library that cannot be loaded still returns 0, and later corrections then bypass the frame. A
// null request or a map that was not completed returns -1. The library and the parameter block are
// kept if already present, while the engine instance is started anew on each successful pass.
int VimoDCShot::tavroRectifyRegister(AlgoProcessData* data) {
    AutoMemCalculator memory("tavroRectify");
    AutoTimeCalculater timer("tavroRectifyRegister");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "param is null, return");
        return -1;
    }
    if (mDCShotLibHandle == nullptr) rectifyLoadLib();
    if (mDCShotLibHandle == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "rectifyLoadLib failed!");
        return 0;
    }
    const char* version = mDCShotLibHandle->DC_APIGetVersion();
    mMapMode = 0;
    DIZ_LOGI(ALGO_RECTIFY, "Rectify Lib Version: %s, mDCShotParam: %p", version != nullptr ? version : "",
             static_cast<void*>(mDCShotParam));
    int32_t mode = 0;
    // The map mode has to be known before rectifyPrepareParam runs, since the map size depends on
    // it, and rectifyInitTavro passes the same mode to the engine.
    if (glue::jsonFirstInt("com.tavro.diz.params.rectify.mapmode", &mode)) mMapMode = mode;
    if (mDCShotParam == nullptr) rectifyPrepareParam(data);
    if (mDCShotParam == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "rectifyPrepareParam failed!");
        return 0;
    }
    DIZ_LOGI(ALGO_RECTIFY, "mDCShotParam bMapInit: %d, capture MapMode %d", mDCShotParam->bMapInit, mMapMode);
    // A failed preparation leaves the parameter block allocated, so the null test above does not
    // catch it. Only bMapInit tells whether the map was finished.
    if (mDCShotParam->bMapInit == 0) {
        DIZ_LOGE(ALGO_RECTIFY, "prepare distortion param failed");
        return -1;
    }
    rectifyInitTavro();
    // Estimate and last time start from the same value, so the average reported by
    // tavroRectifyGetInfoFunc equals the configured time until a correction has been measured.
    if (readRectifyConfig(mRectifyConfig)) {
        const RectifyConfig& c = mRectifyConfig;
        mEstimateTime = c.estimateTime;
        mLastProcessTime = c.estimateTime;
        DIZ_LOGI(ALGO_RECTIFY,
                 "satCameraId: %d, ultraWideCameraId: %d, caliDataLen: %d, estimateTime: %d, runTimeMemSize: %d",
                 c.satCameraId, c.ultraWideCameraId, c.caliDataLen, c.estimateTime, c.runTimeMemSize);
    }
    int32_t extension = -1;
    mExtensionCameraId = glue::jsonFirstInt("com.tavro.diz.extension.logicCameraId", &extension) ? extension : -1;
    return 0;
}

// Builds the map in stages: calibration tags to lens parameters, these to two float maps, and the
// maps to the wrapped form the engine takes. The tag copies and float maps live only for this
// call, while the wrapped map stays in mDCShotParam until releaseAll.
int VimoDCShot::rectifyPrepareParam(AlgoProcessData* data) {
    auto* p = static_cast<DCShotParam*>(DIZMemTrace::Native::calloc(1, sizeof(DCShotParam), DCSHOT_FILE));
    if (p == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "mDCShotParam malloc failed!");
        return -1;
    }
    // Stored before the steps that can fail, so the caller finds a block with bMapInit still 0
    // after a failure, and releaseAll can free whatever was allocated.
    mDCShotParam = p;
    dcshot::WideCalibInput input;
    void* stereo = copyTag(data, kStereoTag, &input.stereoLength);
    void* distortion = copyTag(data, kDistortionTag, &input.distortionLength);
    input.stereoData = stereo;
    input.distortionData = distortion;
    if (stereo == nullptr) DIZ_LOGW(ALGO_RECTIFY, "Get strero calibration data failed");
    if (distortion == nullptr) DIZ_LOGW(ALGO_RECTIFY, "Get distortion calibration data failed");
    DIZ_LOGI(ALGO_RECTIFY,
             "inputData, stereo path: %s, distoration path: %s, stereo (%p) length: %d, distoration (%p) length: %d",
             "(null)", "(null)", stereo, input.stereoLength, distortion, input.distortionLength);

    const DCShotLibHandle& lib = *mDCShotLibHandle;
    int ret = 0;
    // The loop body runs once; each break leads to the shared cleanup below with ret holding the
    // reason.
    do {
        dcshot::WideCalibResult cal;
        ret = lib.getWideSingleCalibrationData(&input, &cal);
        if (ret != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "Get calibration data failed, ret %d", ret);
            break;
        }
        DIZ_LOGI(ALGO_RECTIFY, "Print distortion param:");
        DIZ_LOGI(ALGO_RECTIFY, "Calibration distance: %d, image dimension: WxH (%d x %d)", cal.distance,
                 cal.imageWidth, cal.imageHeight);
        DIZ_LOGI(ALGO_RECTIFY, "Intrinsic params:");
        DIZ_LOGI(ALGO_RECTIFY, "\tCenter: (u, v) = (%.3f, %.3f), (fx, fy) = (%.3f, %.3f)", cal.centreU, cal.centreV,
                 cal.fx, cal.fy);
        DIZ_LOGI(ALGO_RECTIFY, "\tRadial distortion params: (k1, k2, k3, k4) = (%.3f, %.3f, %.3f, %.3f)", cal.k1,
                 cal.k2, cal.k3, cal.k4);
        DIZ_LOGI(ALGO_RECTIFY, "\tTangential distortion params: (p1, p2) = (%.3f, %.3f)", cal.p1, cal.p2);
        // Map mode 1 fixes the map at 1440 x 1080 whatever the calibration says; the other modes
        // use the calibrated image size.
        const int32_t w = mMapMode == 1 ? 1440 : cal.imageWidth;
        const int32_t h = mMapMode == 1 ? 1080 : cal.imageHeight;
        // The size comes from the library: held to a map the host can hold.
        if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > (int64_t{1} << 28)) {
            // The product is taken in 64 bits so that it cannot overflow before the comparison.
            // The limit is 268435456 cells: 16384 x 16384 just passes, while 16384 x 16385 is
            // refused here.
            DIZ_LOGE(ALGO_RECTIFY, "distortion map size %d x %d refused", w, h);
            ret = -1;
            break;
        }
        p->mapInfo.width = w;
        p->mapInfo.height = h;
        const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
        p->mapX = static_cast<float*>(DIZMemTrace::Native::calloc(cells, sizeof(float), DCSHOT_FILE));
        p->mapY = static_cast<float*>(DIZMemTrace::Native::calloc(cells, sizeof(float), DCSHOT_FILE));
        if (p->mapX == nullptr || p->mapY == nullptr) {
            DIZ_LOGE(ALGO_RECTIFY, "distortion map allocation failed");
            ret = -1;
            break;
        }
        dcshot::DistortionMapXY maps;
        maps.mapX = p->mapX;
        maps.mapY = p->mapY;
        maps.height = h;
        maps.width = w;
        ret = lib.WideAngleDistortionProcessFast(&input, 0, 1, nullptr, &maps);
        if (ret != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "WideAngleDistortionProcessFast failed %d", ret);
            break;
        }
        DIZ_LOGI(ALGO_RECTIFY, "DCShot Print outputPoints: disto_x      disto_y:\n");
        for (size_t i = 0; i < 10 && i < cells; ++i)
            DIZ_LOGI(ALGO_RECTIFY, "DCShot          \t[%d]: %.3f     %.3f\n", static_cast<int>(i), p->mapX[i],
                     p->mapY[i]);
        int bytes = 0;
        // The library states how large the wrapped map must be. A size of zero or less skips the
        // allocation, leaving wrappedMap null from the zeroed block, and ends in the error below.
        lib.DC_APIGetMapBytes(&bytes, w, h);
        if (bytes > 0) p->mapInfo.wrappedMap = DIZMemTrace::Native::calloc(1, static_cast<size_t>(bytes), DCSHOT_FILE);
        if (p->mapInfo.wrappedMap == nullptr) {
            DIZ_LOGE(ALGO_RECTIFY, "mapXY is NULL!");
            ret = -1;
            break;
        }
        p->mapInfo.word32 = 1;
        dcshot::DCMapSource source;
        source.width = w;
        source.height = h;
        source.mapX = p->mapX;
        source.mapY = p->mapY;
        lib.DC_APIWrapMap(&source, &p->mapInfo);
        // Set last, so a value of 1 implies that every stage above was reached without a break.
        p->bMapInit = 1;
    } while (false);
    DIZMemTrace::Native::free(stereo, DCSHOT_FILE);
    DIZMemTrace::Native::free(distortion, DCSHOT_FILE);
    DIZMemTrace::Native::free(p->mapX, DCSHOT_FILE);
    DIZMemTrace::Native::free(p->mapY, DCSHOT_FILE);
    // The parameter block outlives this call, so its pointers to the freed maps are cleared.
    p->mapX = nullptr;
    p->mapY = nullptr;
    return ret;
}

// Needs a loaded library and a finished map, as it dereferences both members without testing them.
// The engine instance is created first because the map is set on that instance.
int VimoDCShot::rectifyInitTavro() {
    DCShotParam& p = *mDCShotParam;
    // A second register starts a new instance: the first is ended, not leaked.
    if (p.hRectifySDK != nullptr) mDCShotLibHandle->DC_APIUninit(&p.hRectifySDK);
    // A non-null handle counts as a live instance in tavroRectifyProcess and releaseAll, so the
    // ended one must not remain here.
    p.hRectifySDK = nullptr;
    const int ret = mDCShotLibHandle->DC_APIInit(&p.hRectifySDK, mMapMode);
    DIZ_LOGI(ALGO_RECTIFY, "hRectifySDK %p, ret %d", p.hRectifySDK, ret);
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "algo init failed !");
        return ret;
    }
    const int set = mDCShotLibHandle->DC_APISET_MapInfo(p.hRectifySDK, &p.mapInfo);
    if (set != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "algoSetMap failed %d", set);
        return -1;
    }
    // The starting region covers the whole map as left, top, right and bottom: in map mode 1 it is
    // (0, 0, 1440, 1080).
    p.stZoomCropRegion[0] = 0;
    p.stZoomCropRegion[1] = 0;
    p.stZoomCropRegion[2] = p.mapInfo.width;
    p.stZoomCropRegion[3] = p.mapInfo.height;
    DIZ_LOGI(ALGO_RECTIFY, "metaInfo stZoomCropRegion: (left, top, right, bottom) = (%d, %d, %d, %d)",
             p.stZoomCropRegion[0], p.stZoomCropRegion[1], p.stZoomCropRegion[2], p.stZoomCropRegion[3]);
    return 0;
}

// Only plane addresses and strides are taken over, not pixels, so the descriptor is valid only
// while the buffer stays locked.
void VimoDCShot::rectifyPrepareImage(const DizBufferPlanes& planes, WDCImage* image) {
    int32_t format = 0;
    switch (planes.format) {
        case DIZ_FMT_NV21:
            format = dcshot::kWdcNV21;
            DIZ_LOGI(ALGO_RECTIFY, "image format is ASVL_PAF_NV21");
            break;
        case DIZ_FMT_YCBCR_420_888:
            format = dcshot::kWdcNV12;
            DIZ_LOGI(ALGO_RECTIFY, "image format is ASVL_PAF_NV12");
            break;
        case DIZ_FMT_P010:
        case DIZ_FMT_P010_QC:
            format = dcshot::kWdcP010;
            DIZ_LOGI(ALGO_RECTIFY, "image format is ASVL_PAF_YCBCR_P010");
            break;
        default:
            DIZ_LOGE(ALGO_RECTIFY, "image format is not supported!");
            // Returning here skips the reset below, so the caller's descriptor keeps its previous
            // contents.
            return;
    }
    *image = WDCImage();
    image->width = static_cast<int32_t>(planes.width);
    image->height = static_cast<int32_t>(planes.height);
    image->format = format;
    for (int i = 0; i < 4; ++i) {
        image->planes[i] = planes.planes[i].data;
        image->strides[i] = static_cast<int32_t>(planes.planes[i].rowStride);
    }
}

// Returns the engine's status after a correction, -1 for a null request, missing metadata or an
// unsupported first frame, and 0 when the frame is deliberately left alone. A result of 0
// therefore does not prove that pixels changed. The cheap tests come first, so the bypass cases
// decided by camera or mask never lock a buffer.
int VimoDCShot::tavroRectifyProcess(AlgoProcessData* data) {
    AutoTimeCalculater timer("tavroRectifyProcess");
    timeval start {};
    gettimeofday(&start, nullptr);
    if (data == nullptr) return -1;
    const bool fusion = isAlgoEnabled(data, DIZ_ALGO_FUSION);
    // With fusion and MFLL both enabled, the first physical camera's metadata is used for the
    // sensor mask and the standard crop; otherwise the logical camera's is. The vendor crop tags
    // below are read from the logical metadata in both cases.
    camera_metadata* meta = fusion && isAlgoEnabled(data, DIZ_ALGO_MFLL) ? data->physicMeta[0] : data->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "input meta is null !");
        return -1;
    }
    DizBufferDesc desc;
    if (data->dizInputBuff[0].imageBuffer == nullptr || camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc) != 0 ||
        !acceptedFormat(desc.format)) {
        DIZ_LOGE(ALGO_RECTIFY, "format: %d not support", static_cast<int>(desc.format));
        return -1;
    }
    const bool fromExtension = glue::param<bool>(data, "is_from_camera_extension", false);
    const int32_t cameraId = data->logicCameraId;
    DIZ_LOGI(ALGO_RECTIFY, "camera id: %d, extensionCameraId %d : isFromExtension %d", cameraId, mExtensionCameraId,
             fromExtension ? 1 : 0);
    // A frame passes if it comes from one of the two configured cameras, if fusion is enabled, or
    // if it comes from the extension camera in a request marked as such.
    if (cameraId != mRectifyConfig.satCameraId && cameraId != mRectifyConfig.ultraWideCameraId && !fusion &&
        !(fromExtension && cameraId == mExtensionCameraId)) {
        DIZ_LOGE(ALGO_RECTIFY, "camera id: %d, no need to process", cameraId);
        return 0;
    }

    // Crop region (left, top, width, height) and sensor full size.
    int32_t crop[4] = {};
    // Stays zero unless the zoom tag is used, and a zero width or height keeps the sensor size
    // from being sent to the engine further down.
    int32_t sensor[4] = {};
    size_t count = 0;
    const void* zoom = namedTag(data->logicMeta[0], data, kZoomTag, &count);
    if (zoom != nullptr && getPlatform() == 2) {
        const rectifymeta::ZoomCrop z = rectifymeta::readZoomCrop(zoom, count);
        std::memcpy(crop, z.crop, sizeof(crop));
        std::memcpy(sensor, z.sensor, sizeof(sensor));
        DIZ_LOGI(ALGO_RECTIFY, "rectify crop region(%d, %d, %d, %d), sensor full size(%d, %d, %d, %d)", crop[0],
                 crop[1], crop[2], crop[3], sensor[0], sensor[1], sensor[2], sensor[3]);
    } else {
        const void* region = namedTag(data->logicMeta[0], data, kScalerCropTag, &count);
        // A vendor crop that is absent or has fewer than four values gives way to the standard
        // Android crop region, which also holds left, top, width and height. If neither is usable,
        // crop stays zero and the whole map is used.
        if (region == nullptr || count < 4) {
            void* standard = nullptr;
            region = DIZMetadata::getMetadata(meta, ANDROID_SCALER_CROP_REGION, &standard, &count) == 0 ? standard
                                                                                                        : nullptr;
        }
        if (region != nullptr && count >= 4) {
            std::memcpy(crop, region, sizeof(crop));
            DIZ_LOGI(ALGO_RECTIFY, "rectify crop region(%d, %d, %d, %d)", crop[0], crop[1], crop[2], crop[3]);
        }
    }

    const void* maskData = namedTag(meta, data, kMaskTag, &count);
    const rectifymeta::SensorMask mask =
        rectifymeta::readSensorMask(static_cast<const int32_t*>(maskData), maskData != nullptr ? count : 0);
    if (!mask.present) DIZ_LOGW(ALGO_SUPERPHOTO, "diz.sat.snapshot.sensors.mask vendorTAG is null");
    if (mask.firstZero) return 0;

    // No library instance (a failed load or preparation at register): nothing to correct with.
    if (mDCShotLibHandle == nullptr || mDCShotParam == nullptr || mDCShotParam->hRectifySDK == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "rectify library not ready, bypass");
        return 0;
    }

    DIZ_LOGI(ALGO_RECTIFY, "start process images, input frame num: %d", data->frameNum);
    const int32_t index = glue::param<int32_t>(data, "rectify_index", 0);
    DIZ_LOGI(ALGO_RECTIFY, "usingIndex = %d", index);
    // The index comes from the request's parameters, so its range is tested before it is used to
    // address the buffer array.
    if (index < 0 || index >= AlgoProcessData::kMaxBuffers || data->dizInputBuff[index].imageBuffer == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "rectify_index %d names no frame, bypass", index);
        return 0;
    }
    DIZBufferInfo& slot = data->dizInputBuff[index];
    DizBufferPlanes inPlanes;
    if (camDizBufferLockPlanes(slot.imageBuffer, &inPlanes, kCpuUsage, -1) != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "lock of frame %d failed, bypass", index);
        return 0;
    }
    // The earlier format test looked at frame 0 only, and rectify_index may name another one. From
    // here on, each early return has to unlock the frame.
    if (!acceptedFormat(inPlanes.format)) {
        DIZ_LOGE(ALGO_RECTIFY, "Bypass unsupported format: %u", inPlanes.format);
        camDizBufferUnlock(slot.imageBuffer);
        return 0;
    }
    // When the mask counts two or more sensors, only a frame of role 2 is corrected, unless fusion
    // is enabled.
    if (mask.sensorCount >= 2 && slot.role != 2 && !fusion) {
        DIZ_LOGI(ALGO_RECTIFY, "Bypass the image");
        camDizBufferUnlock(slot.imageBuffer);
        return 0;
    }
    DIZ_LOGI(ALGO_RECTIFY, "role %d, width %d, height %d", slot.role, inPlanes.width, inPlanes.height);
    WDCImage input;
    rectifyPrepareImage(inPlanes, &input);

    // Output mode: a new buffer of the input's geometry (in place when it cannot be had).
    const void* onOutput = nullptr;
    size_t outCount = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.rectify.process.on.output.buffer", &onOutput, &outCount, "");
    int32_t outputFlag = 0;
    if (onOutput != nullptr && outCount > 0) std::memcpy(&outputFlag, onOutput, sizeof(outputFlag));
    void* outBuffer = nullptr;
    WDCImage output;
    if (outputFlag != 0) {
        DizBufferPlanes outPlanes;
        // The allocation is tried first and the lock only if it succeeds. If the lock fails, the
        // new buffer is released again, and a null outBuffer then selects correction in place for
        // the rest of the method.
        if (DIZMemTrace::HardwareBuff::allocate(inPlanes.width, inPlanes.height, inPlanes.format, &outBuffer, 0x20003,
                                                "rectifyOutput", DCSHOT_FILE) != 0 ||
            camDizBufferLockPlanes(outBuffer, &outPlanes, kCpuUsage, -1) != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "rectifyOutput buffer not available, correcting in place");
            if (outBuffer != nullptr) DIZMemTrace::HardwareBuff::release(outBuffer, DCSHOT_FILE);
            outBuffer = nullptr;
        } else {
            rectifyPrepareImage(outPlanes, &output);
        }
    }

    DCRect rect;
    // The metadata gives width and height but the engine rectangle takes right and bottom edges: a
    // crop of (1000, 750, 2000, 1500) becomes (1000, 750, 3000, 2250). Four zeros mean that no
    // crop was found, so the map's size supplies the right and bottom edges.
    if (crop[0] != 0 || crop[1] != 0 || crop[2] != 0 || crop[3] != 0) {
        rect.left = crop[0];
        rect.top = crop[1];
        rect.right = crop[0] + crop[2];
        rect.bottom = crop[1] + crop[3];
    } else {
        rect.right = mDCShotParam->mapInfo.width;
        rect.bottom = mDCShotParam->mapInfo.height;
    }
    DIZ_LOGI(ALGO_RECTIFY, "frame number %d, crop region(%d, %d, %d, %d)", index, rect.left, rect.top, rect.right,
             rect.bottom);
    void* sdk = mDCShotParam->hRectifySDK;
    mDCShotLibHandle->DC_APISET_CropSize(sdk, rect);
    if (mDCShotLibHandle->DC_APISET_SensorSize != nullptr && sensor[2] != 0 && sensor[3] != 0)
        mDCShotLibHandle->DC_APISET_SensorSize(sdk, sensor[2], sensor[3]);
    // Without a new buffer the input descriptor is also passed as the output. Both buffers must
    // still be locked at this point, because the descriptors point into their planes.
    const int ret = mDCShotLibHandle->DC_APIProcess(sdk, &input, outBuffer != nullptr ? &output : &input, &rect);
    DIZ_LOGI(ALGO_RECTIFY, "ret = %d", ret);

    // Both buffers are unlocked before the exchange, while slot.imageBuffer still names the one
    // that was locked as input.
    camDizBufferUnlock(slot.imageBuffer);
    if (outBuffer != nullptr) {
        camDizBufferUnlock(outBuffer);
        // The slot takes over the new buffer, so later readers of this request get the output, and
        // the former buffer is released here because the slot no longer refers to it.
        void* former = slot.imageBuffer;
        slot.imageBuffer = outBuffer;
        DIZMemTrace::HardwareBuff::release(former, DCSHOT_FILE);
    }
    // Puts the index back to its default, so a later read of these parameters selects frame 0
    // instead of reusing this choice.
    if (data->pParamsHolder != nullptr) data->pParamsHolder->setValue("rectify_index", "0");

    timeval end {};
    gettimeofday(&end, nullptr);
    // Whole seconds and the millisecond parts are subtracted separately, and a negative second
    // part is made up for by the first. From 10.9 s to 12.1 s this gives 2000 + 100 - 900 = 1200
    // ms.
    mLastProcessTime = (nowMs(end) - nowMs(start)) + end.tv_usec / 1000 - start.tv_usec / 1000;
    DIZ_LOGI(ALGO_RECTIFY, "X, process_time:%lld", static_cast<long long>(mLastProcessTime));
    return ret;
}

// The order matters: the engine instance is ended while its library is still loaded, and the
// wrapped map it was given is freed only afterwards. Each pointer is cleared once released, so the
// destructor finds nothing left to do after an unregister.
void VimoDCShot::releaseAll() {
    if (mDCShotLibHandle != nullptr) {
        if (mDCShotParam != nullptr && mDCShotParam->hRectifySDK != nullptr) {
            mDCShotLibHandle->DC_APIUninit(&mDCShotParam->hRectifySDK);
            mDCShotParam->hRectifySDK = nullptr;
        }
        dizfs::dlclose(mDCShotLibHandle->handle);
        DIZMemTrace::Native::free(mDCShotLibHandle, DCSHOT_FILE);
        mDCShotLibHandle = nullptr;
    }
    if (mDCShotParam != nullptr) {
        DIZMemTrace::Native::free(mDCShotParam->mapInfo.wrappedMap, DCSHOT_FILE);
        DIZMemTrace::Native::free(mDCShotParam, DCSHOT_FILE);
        mDCShotParam = nullptr;
    }
}

int VimoDCShot::tavroRectifyUnregister(AlgoProcessData* data) {
    (void)data;
    DIZ_LOGI(ALGO_RECTIFY, "RectifyUnregister E");
    releaseAll();
    DIZ_LOGI(ALGO_RECTIFY, "tavroRectifyUnregister E");
    return 0;
}

// Each query moves the estimate halfway towards the last measured time: with an estimate of 50 and
// a last time of 150 it reports 100, then 125 on the next query even without a new correction. The
// sum is formed in 64 bits, and a null info leaves the estimate unchanged.
int VimoDCShot::tavroRectifyGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    mEstimateTime = static_cast<int32_t>((static_cast<int64_t>(mEstimateTime) + mLastProcessTime) / 2);
    info->processTimeEstimate = mEstimateTime;
    info->runTimeMemSize = kMemoryMb;
    return 0;
}

// Reports success without touching the request, so its frames keep their distortion.
int tavroFusionRectifyProcess(AlgoProcessData* data) {
    (void)data;
    return 0;
}

// Ignores the shifted view as well as the request and reports success.
int tavroFusionRectifyProcessShift(AlgoProcessData* data, rect_info_t rect) {
    (void)data;
    (void)rect;
    return 0;
}

}  // namespace android
