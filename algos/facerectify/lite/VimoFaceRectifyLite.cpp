// Light face rectify over "libFDClite.so".
#include "facerectify/lite/VimoFaceRectifyLite.h"

#include <cutils/properties.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "NeonImageRotate.h"
#include "facerectify/VimoFaceRectifyInterface.h"
#include "dizcommon/DIZSaturate.h"
#include "facerectify/common/FdcMetaReaders.h"

namespace android {

FDCLiteOps* gFDCOpsPtr = nullptr;

namespace {

// Absolute: a relative name would be opened from the working directory.
constexpr const char* kLiteLibrary = "/odm/lib64/libFDClite.so";
constexpr uint64_t kLiteLockUsage = 0x33;
constexpr uint64_t kLiteTempUsage = 0x20003;
constexpr int kLiteMaxFaces = 5;
constexpr int kFaceStatsTag = ANDROID_STATISTICS_FACE_RECTANGLES;
constexpr int kActiveArrayTag = ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE;
constexpr size_t kLandmarkBytes = 6868;
constexpr int kLandmarkFaces = 4;
constexpr int kLandmarkPoints = 137;

bool liteBypassed(const char* line) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!g_PropEnableFlag || property_get("persist.camera.fdclite.bypass", value, "") <= 0 || std::atoi(value) == 0)
        return false;
    DIZ_LOGI(ALGO_RECTIFY, "%s", line);
    return true;
}

int intParam(AlgoProcessData* data, const char* key, int fallback) {
    return data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>(key, fallback) : fallback;
}

int frontZoomSupport() {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.upscale.frontzoomsupport", &value, &count, "");
    int32_t v = 0;
    if (value != nullptr && count > 0) std::memcpy(&v, value, sizeof(v));
    DIZ_LOGI(ALGO_UPSCALE, "frontzoomsupport %d", v);
    return v;
}

void releaseOps() {
    if (gFDCOpsPtr == nullptr) return;
    if (gFDCOpsPtr->library != nullptr) dizfs::dlclose(gFDCOpsPtr->library);
    DIZMemTrace::Native::free(gFDCOpsPtr, __FILE__, __LINE__);
    gFDCOpsPtr = nullptr;
}

int loadLite() {
    gFDCOpsPtr = static_cast<FDCLiteOps*>(DIZMemTrace::Native::malloc(sizeof(FDCLiteOps), __FILE__, __LINE__));
    if (gFDCOpsPtr == nullptr) return -1;
    std::memset(gFDCOpsPtr, 0, sizeof(*gFDCOpsPtr));
    gFDCOpsPtr->library = dizfs::dlopen(kLiteLibrary, RTLD_LAZY | RTLD_NODELETE);
    bool ok = gFDCOpsPtr->library != nullptr;
    if (!ok) DIZ_LOGE(LOGIC, "loadlibrary: %s failed, error msg: %s", kLiteLibrary, dlerror());
    struct Entry {
        const char* name;
        void** slot;
    };
    const Entry entries[] = {{"FDC_APIInit", reinterpret_cast<void**>(&gFDCOpsPtr->init)},
                             {"FDC_APIUninit", reinterpret_cast<void**>(&gFDCOpsPtr->uninit)},
                             {"FDC_APIProcess", reinterpret_cast<void**>(&gFDCOpsPtr->process)},
                             {"FDC_APIGetVersion", reinterpret_cast<void**>(&gFDCOpsPtr->getVersion)}};
    for (const Entry& e : entries) {
        if (!ok) break;
        *e.slot = dizfs::dlsym(gFDCOpsPtr->library, e.name);
        if (*e.slot == nullptr) {
            DIZ_LOGE(LOGIC, "loadlibrary: find %s failed, error msg: %s", e.name, dlerror());
            ok = false;
        }
    }
    if (ok) return 0;
    releaseOps();
    DIZ_LOGE(ALGO_RECTIFY, "failed to load library");
    return -1;
}

// The library for a path: registered here when missing; false when it cannot be loaded.
bool ensureLibrary(AlgoProcessData* data) {
    if (gFDCOpsPtr != nullptr && gFDCOpsPtr->engine != nullptr) return true;
    // Any -1 stops the path, an init that failed with -1 as well as a failed load.
    if (faceRectifyRegisterLite(data) == -1) {
        DIZ_LOGE(LOGIC, "gFDCOpsPtr is null");
        return false;
    }
    return gFDCOpsPtr != nullptr;
}

// Up to five rectangles of the statistics tag; -1 when the tag is absent.
int statisticsFaces(AlgoProcessData* data, DIZRectEXT* rects) {
    void* value = nullptr;
    size_t count = 0;
    camera_metadata* meta = fdcmeta::frameMeta(data);
    if (meta == nullptr || DIZMetadata::getMetadata(meta, kFaceStatsTag, &value, &count) != 0 || value == nullptr)
        return -1;
    const int faces = std::min(static_cast<int>(count / 4), kLiteMaxFaces);
    const auto* v = static_cast<const int32_t*>(value);
    for (int i = 0; i < faces; ++i)
        rects[i] = {static_cast<uint32_t>(v[4 * i]), static_cast<uint32_t>(v[4 * i + 1]),
                    static_cast<uint32_t>(v[4 * i + 2]), static_cast<uint32_t>(v[4 * i + 3])};
    return faces;
}

uint32_t clampedEdge(double v, uint32_t limit) {
    if (!(v > 0)) return 0;
    const double top = static_cast<double>(limit);
    return v >= top ? limit : static_cast<uint32_t>(v);
}

void fdcProcess(AlgoProcessData* data, DizBufferPlanes& planes, int faces, const DIZRectEXT* rects, bool platform) {
    fdcapi::FdcFaceInfo info{};
    fdcapi::FdcRect crop{};
    if (!fdclite::fillFaceInfo(data, planes, faces, rects, platform, info, crop)) return;
    const int frontZoom = frontZoomSupport();
    fdcapi::FdcSceneInfo scene{};
    scene.lux = fdcmeta::sceneLux(data);
    const float zoom =
        static_cast<float>(data->pParamsHolder != nullptr ? data->pParamsHolder->get<double>("zoom_ratio", 1.0) : 1.0);
    DIZ_LOGI(ALGO_RECTIFY, "facerectify zoom ration: %f", static_cast<double>(zoom));
    float zoomValue = zoom;
    int32_t mtk = getPlatform() == 2 ? 1 : 0;
    const std::string landmarks = fdclite::landmarkText(data, planes);
    fdcapi::FdcReservedData reserved{};
    reserved.reseverdDataTag[0] = "zoomratio";
    reserved.reseverdData[0] = &zoomValue;
    reserved.reseverdDataSize[0] = 1;
    reserved.reseverdDataTag[1] = "ismtkplatform";
    reserved.reseverdData[1] = &mtk;
    reserved.reseverdDataSize[1] = 1;
    reserved.reseverdDataTag[2] = "FDCLiteGetLandmark";
    reserved.reseverdData[2] = const_cast<char*>(landmarks.c_str());
    reserved.reseverdDataSize[2] = static_cast<uint32_t>(landmarks.size());
    const int cameraId = intParam(data, "camera_id", 0);
    int32_t mode = 0;
    const double z = zoom;
    if (cameraId == 0)
        mode = 1;
    else if (cameraId == 1)
        mode = frontZoom != 0 || (gMultiAngleParam != 0 && z >= 0.9999 && z <= 1.0001) ? 3 : 0;
    DIZ_LOGI(ALGO_RECTIFY, "stMetaData.mode: %d", mode);
    scene.faceInfo = &info;
    scene.reserved = &reserved;
    fdcapi::FdcMetadata meta{};
    meta.cropRegion = &crop;
    meta.mode = mode;
    meta.faceCount = faces;
    meta.scene = &scene;
    fdcapi::FdcImage image{};
    image.width = planes.width;
    image.height = planes.height;
    for (int i = 0; i < 2; ++i) {
        image.planes[i] = static_cast<uint8_t*>(planes.planes[i].data);
        image.strides[i] = planes.planes[i].rowStride;
        image.scanlines[i] = planes.planes[i].scanline;
    }
    image.format = planes.format == 54 || planes.format == 0x7fa30c0a ? fdcapi::kFormatP010
                   : planes.format == 35                              ? fdcapi::kFormatNv12
                                                                      : fdcapi::kFormatNv21;
    const int orientation = intParam(data, "orientation", 0);
    image.orientation = intParam(data, "quick_jpeg_version", 1) == 2 ? orientation : 360 - orientation;
    if (gFDCOpsPtr->engine == nullptr) {
        // A failed init left no engine: the library is not asked to correct with none.
        DIZ_LOGE(LOGIC, "gFDCOpsPtr engine is null, no correction");
        return;
    }
    const int ret = gFDCOpsPtr->process(gFDCOpsPtr->engine, &image, &image, &meta);
    DIZ_LOGI(ALGO_RECTIFY, "gFDCOpsPtr->process, ret: %d", ret);
}

}  // namespace

namespace fdclite {

bool fillFaceInfo(AlgoProcessData* data, const DizBufferPlanes& planes, int faces, const DIZRectEXT* rects,
                  bool platformFaces, fdcapi::FdcFaceInfo& info, fdcapi::FdcRect& crop) {
    const int cameraId = intParam(data, "camera_id", 0);
    crop = {0, 0, static_cast<int32_t>(planes.width), static_cast<int32_t>(planes.height)};
    int32_t region[4];
    if (fdcmeta::cropRegion(data, region)) crop = {region[0], region[1], region[2], region[3]};
    DIZ_LOGI(LOGIC, "cameraId: %d, cropRect: [%d %d %d %d]", cameraId, crop.x, crop.y, crop.width, crop.height);
    std::memset(&info, 0, sizeof(info));
    const int version = intParam(data, "quick_jpeg_version", 1);
    const int orientation = intParam(data, "orientation", 0);
    if (version == 2 && data->staticMetadata != nullptr) {
        void* value = nullptr;
        size_t count = 0;
        if (DIZMetadata::getMetadata(data->staticMetadata, kActiveArrayTag, &value, &count) == 0 && value != nullptr &&
            count >= 4) {
            const auto* a = static_cast<const int32_t*>(value);
            if (a[2] != crop.width && a[3] != crop.height) {
                crop = {a[0], a[1], a[2], a[3]};
                DIZ_LOGI(ALGO_RECTIFY, "cropRect(%d, %d, %d, %d)", crop.x, crop.y, crop.width, crop.height);
            }
        }
    }
    if (planes.width == 0 || planes.height == 0 || crop.width <= 0 || crop.height <= 0) {
        DIZ_LOGE(LOGIC, "empty planes or crop (%u x %u, %d x %d), no correction", planes.width, planes.height,
                 crop.width, crop.height);
        return false;
    }
    const float sx = static_cast<float>(crop.width) / static_cast<float>(planes.width);
    const float sy = static_cast<float>(crop.height) / static_cast<float>(planes.height);
    const float scale = sx < sy ? sx : sy;
    // Truncated as the device's integers take them (held to the int32 range).
    const int64_t offX = (int64_t{dizcommon::saturatedInt32(static_cast<float>(crop.width) / scale)} - planes.width) / 2;
    const int64_t offY = (int64_t{dizcommon::saturatedInt32(static_cast<float>(crop.height) / scale)} - planes.height) / 2;
    const bool mirror = version != 2 && cameraId != 0;
    info.faceCount = static_cast<float>(faces);
    info.orientation = version == 2 ? orientation : 360 - orientation;
    for (int i = 0; i < faces && i < fdcapi::kMaxFaces; ++i) {
        const DIZRectEXT& r = rects[i];
        uint32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
        if (!(version == 2 && platformFaces)) {
            const double left = mirror ? static_cast<double>(crop.width) - r.right : static_cast<double>(r.left);
            const double right = mirror ? static_cast<double>(crop.width) - r.left : static_cast<double>(r.right);
            L = clampedEdge(left / scale - offX, planes.width);
            R = clampedEdge(right / scale - offX, planes.width);
            T = clampedEdge(static_cast<double>(r.top) / scale - offY, planes.height);
            B = clampedEdge(static_cast<double>(r.bottom) / scale - offY, planes.height);
        }
        info.ones[i] = 1.0f;
        info.tens[i] = 10.0f;
        info.rects[i][0] = L;
        info.rects[i][1] = T;
        info.rects[i][2] = R - std::min(L, R);
        info.rects[i][3] = B - std::min(T, B);
        if (version == 2)
            DIZ_LOGI(LOGIC, "[%d/%d] orientation: %d, pFaceRects: [%d %d %d %d], faceInfo: [%d %d %d %d]", i, faces,
                     info.orientation, r.left, r.top, r.right, r.bottom, info.rects[i][0], info.rects[i][1],
                     info.rects[i][2], info.rects[i][3]);
        else
            DIZ_LOGI(LOGIC,
                     "[%d/%d] orientation: %d, pFaceRects: [%d %d %d %d], faceInfo: [%d %d %d %d], scale: [%f %f %f], "
                     "offset: [%d %d]",
                     i, faces, info.orientation, r.left, r.top, r.right, r.bottom, info.rects[i][0], info.rects[i][1],
                     info.rects[i][2], info.rects[i][3], static_cast<double>(sx), static_cast<double>(sy),
                     static_cast<double>(scale), static_cast<int>(offX), static_cast<int>(offY));
    }
    return true;
}

namespace {

// The landmark text to "ref_<time stamp of frame 0>_ffd.txt" while "tavro.camera.fdclite.ref.ffddump" is 1.
void dumpLandmarkText(AlgoProcessData* data, const std::string& text) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!g_PropEnableFlag || property_get("tavro.camera.fdclite.ref.ffddump", value, "") <= 0 || std::atoi(value) != 1)
        return;
    char path[256];
    std::snprintf(path, sizeof(path), "/sdcard/Android/data/com.tavro.camera/files/spdebug/fdclite_dump/ref_%lld_ffd.txt",
                  static_cast<long long>(data->dizInputBuff[0].timestamp));
    FILE* f = dizfs::fopen(path, "w+");
    if (f == nullptr) {
        const int e = errno;
        DIZ_LOGE(ALGO_RECTIFY, "FBDEBUG: ffddump open txt fail errno = %d reason = %s", e, std::strerror(e));
        return;
    }
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    DIZ_LOGI(ALGO_RECTIFY, "FBDEBUG: ffddump >> %s", path);
}

}  // namespace

std::string landmarkText(AlgoProcessData* data, const DizBufferPlanes& planes) {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    std::string text;
    // The record is read whole: a shorter tag is taken as absent.
    if (!fdcmeta::vendorTag(data, "com.tavro.fb.face.info", &bytes, &size, nullptr) || size < kLandmarkBytes) return text;
    std::vector<uint8_t> record(bytes, bytes + kLandmarkBytes);
    int32_t faceCount = 0, pointCount = 0;
    std::memcpy(&faceCount, &record[4], 4);
    std::memcpy(&pointCount, &record[12], 4);
    const int faces = std::clamp(faceCount, 0, kLandmarkFaces);
    const int points = std::clamp(pointCount, 0, kLandmarkPoints);
    const int previewW = intParam(data, "preview_width", 1440), previewH = intParam(data, "preview_height", 1080);
    const float scaleW = previewW < 1 ? 1.0f : static_cast<float>(planes.width) / static_cast<float>(previewW);
    const float scaleH = previewH < 1 ? 1.0f : static_cast<float>(planes.height) / static_cast<float>(previewH);
    DIZ_LOGI(ALGO_RECTIFY, "faceNum: %d, pointCount: %d, previewWidth: %d, previewHeight: %d, scaleW: %f, scaleH: %f",
             faces, points, previewW, previewH, static_cast<double>(scaleW), static_cast<double>(scaleH));
    char number[64];
    for (int f = 0; f < faces; ++f)
        for (int p = 0; p < points; ++p) {
            int32_t x = 0, y = 0;
            std::memcpy(&x, &record[48 + 1644 * f + 4 * p], 4);
            std::memcpy(&y, &record[48 + 1644 * f + 548 + 4 * p], 4);
            std::snprintf(number, sizeof(number), "%s%f %f", text.empty() ? "" : " ",
                          static_cast<double>(scaleW * static_cast<float>(x)),
                          static_cast<double>(scaleH * static_cast<float>(y)));
            text += number;
        }
    dumpLandmarkText(data, text);
    return text;
}

}  // namespace fdclite

int faceRectifyRegisterLite(AlgoProcessData* data) {
    if (liteBypassed("FDCLite init node bypass")) return 0;
    if (gFDCOpsPtr != nullptr && gFDCOpsPtr->engine != nullptr) {
        DIZ_LOGE(LOGIC, "fdclite is already init, so return");
        return -1;
    }
    DIZTraceScope trace("faceRectifyRegisterLite");
    AutoTimeCalculater timer("faceRectifyRegisterLite", 20, 0);
    AutoMemCalculator memory("faceRectifyLite");
    if (gFDCOpsPtr != nullptr) {
        DIZ_LOGI(ALGO_RECTIFY, "no need to register again");
        return 0;
    }
    if (loadLite() != 0) return -1;
    fdcapi::FdcLiteExtra extra{};
    const bool ultraHdr = data != nullptr && data->pParamsHolder != nullptr &&
                          data->pParamsHolder->get<bool>("ultra_hdr_enable", false);
    extra.imageFormat = ultraHdr ? 9 : 6;
    fdcapi::FdcInit init{"/odm/etc/camera/", 16, &extra};
    const int ret = gFDCOpsPtr->init(&gFDCOpsPtr->engine, &init, 1);
    DIZ_LOGI(ALGO_RECTIFY, "gFDCOpsPtr->init, ret: %d", ret);
    return ret;
}

int faceRectifyUnregisterLite(AlgoProcessData*) {
    if (liteBypassed("FDCLite uinit node bypass")) return 0;
    if (gFDCOpsPtr == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "hasn't done faceRectifyRegisterLite");
        return -1;
    }
    DIZTraceScope trace("faceRectifyUnregisterLite");
    AutoTimeCalculater timer("faceRectifyUnregisterLite");
    if (gFDCOpsPtr->engine != nullptr && gFDCOpsPtr->uninit != nullptr) gFDCOpsPtr->uninit(&gFDCOpsPtr->engine);
    gFDCOpsPtr->engine = nullptr;
    releaseOps();
    return 0;
}

int faceRectifyProcessLite(AlgoProcessData* data) {
    if (liteBypassed("FDCLite process node bypass")) return 0;
    if (data == nullptr || !ensureLibrary(data)) return -1;
    DIZTraceScope trace("faceRectifyProcessLite");
    AutoTimeCalculater timer("faceRectifyProcessLite", 20, 0);
    DIZRectEXT rects[kLiteMaxFaces];
    const int faces = statisticsFaces(data, rects);
    if (faces <= 0) {
        DIZ_LOGE(LOGIC, "no active face detected, return directly");
        return -1;
    }
    DIZ_LOGI(ALGO_RECTIFY, "version: %s", gFDCOpsPtr->getVersion != nullptr ? gFDCOpsPtr->getVersion() : "null");
    void* input = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    // A buffer missing here means nothing was corrected: -1, like a request without faces.
    if (camDizBufferLockPlanes(input, &planes, kLiteLockUsage, -1) != 0) {
        DIZ_LOGE(LOGIC, "lock input failed, no correction");
        return -1;
    }
    void* temp = nullptr;
    DizBufferPlanes turned;
    if (DIZMemTrace::HardwareBuff::allocate(planes.height, planes.width, planes.format, &temp, kLiteTempUsage, __FILE__,
                                            __LINE__) != 0 ||
        temp == nullptr) {
        DIZ_LOGE(LOGIC, "temporary buffer allocation failed, no correction");
        camDizBufferUnlock(input, 0);
        return -1;
    }
    if (camDizBufferLockPlanes(temp, &turned, kLiteLockUsage, -1) != 0) {
        DIZ_LOGE(LOGIC, "temporary buffer lock failed, no correction");
        DIZMemTrace::HardwareBuff::release(temp, __FILE__, __LINE__);
        camDizBufferUnlock(input, 0);
        return -1;
    }
    const bool front = intParam(data, "camera_id", 0) != 0;
    rotateProcess(planes, turned, front ? 3 : 1);
    fdcProcess(data, turned, faces, rects, false);
    rotateProcess(turned, planes, front ? 1 : 3);
    camDizBufferUnlock(temp, 0);
    DIZMemTrace::HardwareBuff::release(temp, __FILE__, __LINE__);
    camDizBufferUnlock(input, 0);
    return 0;
}

int faceRectifyRefProcessLite(AlgoProcessData* data) {
    if (liteBypassed("FDCRefProcessLite node bypass")) return 0;
    if (data == nullptr || !ensureLibrary(data)) return 0;
    DIZTraceScope trace("faceRectifyRefProcessLite");
    AutoTimeCalculater timer("faceRectifyRefProcessLite", 20, 0);
    DIZ_LOGI(ALGO_RECTIFY, "version: %s", gFDCOpsPtr->getVersion != nullptr ? gFDCOpsPtr->getVersion() : "null");
    void* input = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(input, &planes, kLiteLockUsage, -1) != 0) {
        DIZ_LOGE(LOGIC, "lock input failed, no correction");
        return 0;
    }
    const uint32_t W = planes.width, H = planes.height;
    DIZRectEXT rects[kLiteMaxFaces];
    int faces = statisticsFaces(data, rects);
    bool ran = false;
    if (faces >= 0) {
        DIZ_LOGI(ALGO_RECTIFY, "ANDROID_STATISTICS_FACE_RECTANGLES faceCount: %d\n", faces);
        if (faces > 0) {
            fdcProcess(data, planes, faces, rects, false);
            ran = true;
        }
    } else {
        std::vector<uint8_t> record;
        if (!fdcmeta::faceRecord(data, record, fdcmeta::FaceRecordLine::Silent)) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "com.tavro.PlatformFaceROIInfoDIZ is NULL!");
        } else {
            faces = std::min(static_cast<int>(fdcmeta::word(record.data(), fdcmeta::kFaceCountAt)), kLiteMaxFaces);
            const uint32_t fw = fdcmeta::word(record.data(), fdcmeta::kFaceFrameWidthAt);
            const uint32_t fh = fdcmeta::word(record.data(), fdcmeta::kFaceFrameHeightAt);
            const float sx = fw == 0 ? 1.0f : static_cast<float>(W) / static_cast<float>(fw);
            const float sy = fh == 0 ? 1.0f : static_cast<float>(H) / static_cast<float>(fh);
            for (int i = 0; i < faces; ++i) {
                const uint8_t* r = record.data() + fdcmeta::kFaceRectsAt + fdcmeta::kFaceRectStride * i;
                const auto edgeOf = [](float v) { return !(v > 0) ? 0u : v >= 4294967295.0f ? UINT32_MAX : static_cast<uint32_t>(v); };
                uint32_t x0 = edgeOf(sx * static_cast<float>(fdcmeta::word(r, 0)));
                uint32_t y0 = edgeOf(sy * static_cast<float>(fdcmeta::word(r, 4)));
                uint32_t x1 = edgeOf(sx * static_cast<float>(fdcmeta::word(r, 8)) + static_cast<float>(x0));
                uint32_t y1 = edgeOf(sy * static_cast<float>(fdcmeta::word(r, 12)) + static_cast<float>(y0));
                if (x0 > W) x0 = W - 1;
                if (x1 > W) x1 = W - 1;
                if (y0 > H) y0 = H - 1;
                if (y1 > H) y1 = H - 1;
                rects[i] = {x0, y0, x1, y1};
                DIZ_LOGI(ALGO_RECTIFY,
                         "cnt: %d/%d, srcPlanes: [%d, %d], fdDimension: [%d, %d], scale: [%f, %f]inFaceRect: [%d, %d, "
                         "%d, %d], faceRects(%d, %d, %d, %d)\n",
                         i, faces, W, H, fw, fh, static_cast<double>(sx), static_cast<double>(sy), fdcmeta::word(r, 0),
                         fdcmeta::word(r, 4), fdcmeta::word(r, 8), fdcmeta::word(r, 12), x0, y0, x1, y1);
            }
            if (faces > 0) {
                fdcProcess(data, planes, faces, rects, true);
                ran = true;
            }
        }
    }
    if (!ran) DIZ_LOGE(LOGIC, "no active face detected, return directly");
    camDizBufferUnlock(input, 0);
    return 0;
}

}  // namespace android
