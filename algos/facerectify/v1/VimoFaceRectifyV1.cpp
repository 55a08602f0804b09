// Face rectify on the correction library's plain entry points, initialised on its own thread.
#include "facerectify/v1/VimoFaceRectifyV1.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/time.h>

#include <cstring>
#include <string>
#include <system_error>
#include <thread>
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
#include "dizcommon/DIZFaceCount.h"
#include "dizcommon/DIZSaturate.h"
#include "facerectify/VimoFaceRectifyInterface.h"
#include "facerectify/common/FdcMetaReaders.h"

namespace android {

// Corrects faces in place in an NV21 or NV12 buffer through functions looked up by name in a
// shared library. Register builds one global handle, binds the library and starts a thread that
// creates the engine; unregister joins that thread before it releases anything. Process locks the
// buffer, gathers crop, orientation, zoom and face rectangles into a record, and waits for the
// thread the first time a face needs correcting. The handle and the thread object are shared
// globals, so the engine pointer may be read or freed only when no init thread is pending.
// Get-info blends the last run's duration into a running estimate.
DizFaceRectifyLibHandle* gFaceRectifyLibHandle = nullptr;
int32_t gFaceRectifyInitCapMode = 0;
// Starts equal to the estimate below, so get-info reports 50 until a correction has been timed.
int64_t gFaceRectifyLastProcessTime = 50;
int32_t gFaceRectifyTimeEstimate = 50;

namespace {

constexpr const char* kV1Library = "/odm/lib64/libFaceDistortionCorrection.so";
constexpr const char* kV1Settings = "/odm/etc/camera/";
constexpr uint64_t kV1LockUsage = 0x33;
constexpr uint32_t kHostNv21 = 17, kHostNv12 = 35;
constexpr int kV1JpegOrientation = 0x70003;
constexpr int kV1LensFacing = 0x80005;
constexpr int32_t kV1MemoryMb = 210;

// The pending init thread (joinable).
std::thread gFaceRectifyInitThread;
// The zoom ratio entry 0 of the reserved-data table points at.
float gFaceRectifyZoom = 1.0f;

void joinInitThread() {
    if (gFaceRectifyInitThread.joinable()) gFaceRectifyInitThread.join();
}

// Returns only the microsecond part of the current second (0 to 999999); the whole seconds go out
// through the pointer, which must not be null. A duration needs both parts. The source is the wall
// clock, so a clock change between two calls shifts the difference.
int64_t wallMicros(int64_t* seconds) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    *seconds = tv.tv_sec;
    return tv.tv_usec;
}

// The init thread writes through h->m_param, so it must have been joined, or never started, before
// this runs. Without a handle the call has no effect. A half-built handle is accepted, because
// m_param, the engine and arPtr are tested before use; the failure paths of register rely on that.
void releaseLibHandle() {
    DizFaceRectifyLibHandle* h = gFaceRectifyLibHandle;
    if (h == nullptr) return;
    if (h->m_param != nullptr) {
        DIZ_LOGI(ALGO_RECTIFY, "gFaceRectifyLibHandle->m_param != NULL");
        // The engine goes first: uninit is code inside the library and works on the parameter
        // block, so both must still be there. The library is closed after that, and the handle
        // that holds its pointer is freed last.
        if (h->m_param->hRectifySDK != nullptr && h->uninit != nullptr) h->uninit(&h->m_param->hRectifySDK);
        h->m_param->hRectifySDK = nullptr;
        DIZMemTrace::Native::free(h->m_param, __FILE__, __LINE__);
        h->m_param = nullptr;
        DIZ_LOGI(ALGO_RECTIFY, "RectifyDestroyParam end");
    }
    if (h->arPtr != nullptr) dizfs::dlclose(h->arPtr);
    DIZMemTrace::Native::free(h, __FILE__, __LINE__);
    DIZ_LOGI(ALGO_RECTIFY, "gFaceRectifyLibHandle->arPtr final");
    gFaceRectifyLibHandle = nullptr;
}

// Mode and micro mode of the metadata record.
void modeOf(int32_t physicalId, int facing, float zoom, int logicalCamera, fdcapi::FdcMetadata& meta) {
    bool found = false;
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.upscale.frontzoomsupport", &value, &count, "");
    found = value != nullptr && count > 0;
    int32_t frontZoom = 0;
    if (found) std::memcpy(&frontZoom, value, sizeof(frontZoom));
    DIZ_LOGI(ALGO_RECTIFY, "frontzoomsupport %d", frontZoom);
    meta.microMode = 0;
    // Physical id 2 is tested first, so its mode is 2 whatever the lens facing says. Micro mode is
    // added only when the logical camera maps to another physical id and the zoom converts to the
    // integer 1.
    if (physicalId == 2) {
        meta.mode = 2;
        if (logic2Physic(logicalCamera) != 2 && dizcommon::saturatedInt32(zoom) == 1) {
            meta.microMode = 1;
            DIZ_LOGI(ALGO_RECTIFY, "facerectify microMode = 1");
        }
    } else if (facing == 1) {
        meta.mode = 1;
    } else if (facing != 0) {
        meta.mode = 0;
    } else {
        // Facing 0 is the front lens in Android's metadata. A non-zero front-zoom value gives mode
        // 3 at any zoom; otherwise mode 3 needs gMultiAngleParam set and a zoom within 0.0001 of
        // 1. With the parameter set and no front zoom, 1.0 gives mode 3 and 1.2 gives mode 0.
        const double z = zoom;
        meta.mode = frontZoom != 0 || (gMultiAngleParam != 0 && z >= 0.9999 && z <= 1.0001) ? 3 : 0;
    }
}

// A face edge as an unsigned pixel (negative and NaN as 0).
uint32_t edge(float v) {
    if (!(v > 0)) return 0;
    // The constant has no exact float and becomes 4294967296, so this test stops exactly the
    // values whose conversion to uint32_t would be undefined. The next smaller float still fits.
    return v >= 4294967295.0f ? UINT32_MAX : static_cast<uint32_t>(v);
}

// Face count into the records; true when every face lies inside the central three fifths (or
// there is none), that is when the request needs no correction.
bool readFaces(AlgoProcessData* data, uint32_t W, uint32_t H, fdcapi::FdcMetadata& meta, fdcapi::FdcFaceInfo& info) {
    std::vector<uint8_t> record;
    // A request without a face record counts as needing no correction, and both face counts stay
    // as the caller set them.
    if (!fdcmeta::faceRecord(data, record, fdcmeta::FaceRecordLine::Unspaced)) return true;
    const int32_t count = static_cast<int32_t>(fdcmeta::word(record.data(), fdcmeta::kFaceCountAt));
    meta.faceCount = count;
    info.faceCount = static_cast<float>(count);
    DIZ_LOGI(ALGO_RECTIFY, "FaceRectify previewFaceNum: %d", meta.faceCount);
    const uint32_t frameW = fdcmeta::word(record.data(), fdcmeta::kFaceFrameWidthAt);
    const uint32_t frameH = fdcmeta::word(record.data(), fdcmeta::kFaceFrameHeightAt);
    float sx = 1.0f, sy = 1.0f;
    // The rectangles are in the coordinates of the frame size stored in the record and are scaled
    // to the buffer: a buffer 4000 wide and a frame 1000 wide give sx 4. If either size is zero,
    // both factors stay 1, which avoids a division by zero and takes the rectangles as buffer
    // pixels.
    if (frameW != 0 && frameH != 0) {
        sx = static_cast<float>(W) / static_cast<float>(frameW);
        sy = static_cast<float>(H) / static_cast<float>(frameH);
    }
    DIZ_LOGI(ALGO_RECTIFY, "FaceRectify previewFaceNum: %f, scale_x: %f, scale_y: %f", static_cast<double>(info.faceCount),
             static_cast<double>(sx), static_cast<double>(sy));
    bool bypass = true;
    // Both bounds are exclusive. With W 4000 the horizontal window runs from 800 to 3200: at a
    // scale of 4, a face at 300 with width 200 has edges 1200 and 2000 and lies inside, while one
    // at 200 starts exactly at 800 and does not.
    const auto inside = [](uint32_t v, uint32_t low, uint32_t high) { return v > low && v < high; };
    // The loop takes its bound from heldFaceCount, which gets the reported count and the number of
    // faces a record has room for, since r must not point past the record.
    const int walked = dizcommon::heldFaceCount(static_cast<uint32_t>(count), fdcmeta::kFaceRecordFaces);
    for (int i = 0; i < walked; ++i) {
        const uint8_t* r = record.data() + fdcmeta::kFaceRectsAt + fdcmeta::kFaceRectStride * i;
        const uint32_t x0 = edge(sx * static_cast<float>(fdcmeta::word(r, 0)));
        const uint32_t y0 = edge(sy * static_cast<float>(fdcmeta::word(r, 4)));
        // The record holds widths and heights, so the far edge is built from the near edge, which
        // is already cut to a whole pixel. A fraction dropped from x0 or y0 is therefore missing
        // from x1 or y1 too.
        const uint32_t x1 = edge(sx * static_cast<float>(fdcmeta::word(r, 8)) + static_cast<float>(x0));
        const uint32_t y1 = edge(sy * static_cast<float>(fdcmeta::word(r, 12)) + static_cast<float>(y0));
        const bool central = inside(x0, W / 5, 4 * W / 5) && inside(x1, W / 5, 4 * W / 5) &&
                             inside(y0, H / 5, 4 * H / 5) && inside(y1, H / 5, 4 * H / 5);
        // One face outside the window settles the result; no later face can turn it back to true.
        if (!central) bypass = false;
        DIZ_LOGI(ALGO_RECTIFY, "FaceRectify faceRect:[%d, %d, %d, %d], needToBypass is %d", x0, y0, x1, y1, bypass);
    }
    return bypass;
}

}  // namespace

bool faceRectifyInitPending() { return gFaceRectifyInitThread.joinable(); }

void faceRectifyChiRect2ArcRect(const APSRECT& in, fdcapi::FdcRect& out) {
    DIZ_LOGD(ALGO_RECTIFY, "[faceRectifyChiRect2ArcRect] (In) %d %d %d %d", in.left, in.top, in.width, in.height);
    out.x = in.left;
    out.y = in.top;
    out.width = in.width;
    out.height = in.height;
    DIZ_LOGD(ALGO_RECTIFY, "[faceRectifyChiRect2ArcRect] (OUT) %d %d %d %d", out.x, out.y, out.width, out.height);
}

// The image borrows the plane pointers of the locked buffer, so it must not be used after the
// unlock. Planes past the fourth are left out. A format other than the two tested leaves
// image.format at zero; process turns such buffers away before it calls this.
void faceRectifyPrepareImage(DizBufferPlanes& planes, fdcapi::FdcImage& image) {
    std::memset(&image, 0, sizeof(image));
    image.width = planes.width;
    image.height = planes.height;
    for (uint32_t i = 0; i < planes.planeCount && i < 4; ++i) {
        image.planes[i] = static_cast<uint8_t*>(planes.planes[i].data);
        image.strides[i] = planes.planes[i].rowStride;
        image.scanlines[i] = planes.planes[i].scanline;
        DIZ_LOGD(ALGO_RECTIFY, "[faceRectifyPrepareImage] %s:%d: (stImage.ppu8Plane[i] : %p )", __func__, __LINE__,
                 static_cast<void*>(image.planes[i]));
    }
    if (planes.format == kHostNv21) {
        image.format = fdcapi::kFormatNv21;
        DIZ_LOGI(ALGO_RECTIFY, "[faceRectifyPrepareImage]: format is FDC_IMAGE_FORMAT_YUV_NV21");
    } else if (planes.format == kHostNv12) {
        image.format = fdcapi::kFormatNv12;
        DIZ_LOGI(ALGO_RECTIFY, "[faceRectifyPrepareImage]: format is FDC_IMAGE_FORMAT_YUV_NV12");
    }
}

int faceRectifyLoadLib(DizFaceRectifyLibHandle* handle) {
    DIZTraceScope trace("FaceRectifyRegister");
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyLoadLib E");
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "faceRectifyLoadLib NULL pLibHandle");
        return -1;
    }
    // RTLD_NOW resolves the library's own undefined symbols here, so a missing dependency fails
    // this call and not a later one. RTLD_NODELETE keeps the library mapped after dlclose, so its
    // static data is not reset by closing and opening it again.
    handle->arPtr = dizfs::dlopen(kV1Library, RTLD_NOW | RTLD_NODELETE);
    if (handle->arPtr == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "faceRectifyLoadLib dlopen failed %s", dlerror());
        return -1;
    }
    struct Entry {
        const char* name;
        void** slot;
    };
    const Entry entries[] = {
        {"FDC_APIGetVersion", reinterpret_cast<void**>(&handle->getVersion)},
        {"FDC_APIInit", reinterpret_cast<void**>(&handle->init)},
        {"FDC_APISET_MapInfo", reinterpret_cast<void**>(&handle->setMapInfo)},
        {"FDC_APISET_ParamSet", reinterpret_cast<void**>(&handle->setParamSet)},
        {"FDC_APISET_CropSize", reinterpret_cast<void**>(&handle->setCropSize)},
        {"FDC_APIProcess", reinterpret_cast<void**>(&handle->process)},
        {"FDC_APIReset", reinterpret_cast<void**>(&handle->reset)},
        {"FDC_APIUninit", reinterpret_cast<void**>(&handle->uninit)},
    };
    // Binding is all or nothing: one missing symbol fails the load, even for a function that is
    // not called here. Clearing arPtr keeps releaseLibHandle from closing the library a second
    // time. Fields bound before the failure keep their addresses, so the handle must not be used
    // afterwards.
    for (const Entry& e : entries) {
        *e.slot = dizfs::dlsym(handle->arPtr, e.name);
        if (*e.slot == nullptr) {
            DIZ_LOGE(ALGO_RECTIFY, "faceRectifyLoadLib dlsym %s failed %s", e.name, dlerror());
            dizfs::dlclose(handle->arPtr);
            handle->arPtr = nullptr;
            return -1;
        }
    }
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyLoadLib X");
    return 0;
}

// Creates the engine for the capture mode. Modes 0, 13 and 28 pass 1 as the last init argument and
// mode 1 passes 0. Another mode returns 0 without creating an engine, so a zero result alone does
// not prove that there is one; process tests the pointer itself.
int faceRectifyInitArc(DIZCapMode capMode, DizFaceRectifyLibHandle* handle) {
    DIZTraceScope trace("faceRectifyInitArc");
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyInitArc START");
    if (handle == nullptr || handle->m_param == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "NULL Pointer pLibHandle or m_param");
        return -1;
    }
    AutoMemCalculator memory("faceRectifyV1");
    const int mode = static_cast<int>(capMode);
    DIZ_LOGI(ALGO_RECTIFY, "paramCapMode is %d", mode);
    fdcapi::FdcInit init{kV1Settings, 16, nullptr};
    // Cleared before the mode is looked at, so a mode that creates no engine leaves a null pointer
    // and not an old handle.
    handle->m_param->hRectifySDK = nullptr;
    int ret = 0;
    if (mode == 0 || mode == 13 || mode == 28)
        ret = handle->init(&handle->m_param->hRectifySDK, &init, 1);
    else if (mode == 1)
        ret = handle->init(&handle->m_param->hRectifySDK, &init, 0);
    else
        return 0;
    DIZ_LOGI(ALGO_RECTIFY, "hRectifySDK %p, ret %d", handle->m_param->hRectifySDK, ret);
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "ARC_DC_Init failed, ret %d", ret);
        return ret;
    }
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyInitArc END");
    return 0;
}

// Takes its input from the globals and ignores the argument. The handle outlives the thread
// because unregister joins before it releases. An init error is only logged here and does not
// reach the caller of register.
void* faceRectifyInitRoutine(void*) {
    pthread_setname_np(pthread_self(), "face_rectify_init");
    const int ret = faceRectifyInitArc(static_cast<DIZCapMode>(gFaceRectifyInitCapMode), gFaceRectifyLibHandle);
    if (ret != 0) DIZ_LOGE(ALGO_RECTIFY, "faceRectifyInitArc return Err No: %d", ret);
    return nullptr;
}

// Returns as soon as the thread is started, so 0 means that the library is bound, not that the
// engine is ready or that its init succeeded.
int faceRectifyRegisterV1(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyRegister E");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "faceRectifyRegister NULL param!");
        return -1;
    }
    gFaceRectifyInitCapMode = static_cast<int32_t>(data->capMode);
    DIZTraceScope trace("faceRectifyRegisterV1");
    if (gFaceRectifyLibHandle == nullptr) {
        auto* h = static_cast<DizFaceRectifyLibHandle*>(
            DIZMemTrace::Native::malloc(sizeof(DizFaceRectifyLibHandle), __FILE__, __LINE__));
        if (h == nullptr) {
            DIZ_LOGE(ALGO_RECTIFY, "faceRectifyRegister malloc DizFaceRectifyLibHandle failed!");
            return -1;
        }
        // The zeros are needed: releaseLibHandle decides what to undo by testing these pointers
        // for null, and it may run before the rest of the handle is filled.
        std::memset(h, 0, sizeof(*h));
        gFaceRectifyLibHandle = h;
        h->m_param = static_cast<FaceRectifyParam*>(
            DIZMemTrace::Native::malloc(sizeof(FaceRectifyParam), __FILE__, __LINE__));
        if (h->m_param == nullptr) {
            DIZ_LOGE(ALGO_RECTIFY, "faceRectifyRegister malloc PFaceRectifyParam failed!");
            releaseLibHandle();
            return -1;
        }
        std::memset(h->m_param, 0, sizeof(FaceRectifyParam));
        if (faceRectifyLoadLib(h) != 0) {
            // A half-bound record is given back: a later register loads again.
            DIZ_LOGE(ALGO_RECTIFY, " faceRectifyRegister Load lib failed!");
            releaseLibHandle();
            return -1;
        }
    } else if (!gFaceRectifyInitThread.joinable() && gFaceRectifyLibHandle->m_param != nullptr &&
               gFaceRectifyLibHandle->m_param->hRectifySDK != nullptr) {
        // A later register initialises again for its capture mode; the old engine is released
        // first, not overwritten.
        gFaceRectifyLibHandle->uninit(&gFaceRectifyLibHandle->m_param->hRectifySDK);
        gFaceRectifyLibHandle->m_param->hRectifySDK = nullptr;
    }
    int result = 0;
    // Assigning to a std::thread that is still joinable calls std::terminate, so no second thread
    // is started while one is pending. If the start fails, the library stays bound without an
    // engine, and the next register skips the load and tries the thread again.
    if (!gFaceRectifyInitThread.joinable()) {
        try {
            gFaceRectifyInitThread = std::thread(faceRectifyInitRoutine, nullptr);
        } catch (const std::system_error& e) {
            result = e.code().value();
            DIZ_LOGE(ALGO_RECTIFY, "faceRectifyRegister faceRectifyInitArc failed: %d", result);
            return result;
        }
    }
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyRegister X");
    return result;
}

int faceRectifyUnregisterV1(AlgoProcessData* data) {
    DIZTraceScope trace("faceRectifyUnregisterV1");
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyUnregister E");
    // The join comes before the release because the init thread still uses the handle and its
    // parameter block. With null data only the join happens, and the handle stays for later calls.
    joinInitThread();
    if (data != nullptr) {
        DIZ_LOGI(ALGO_RECTIFY, "param: %p", static_cast<void*>(data));
        releaseLibHandle();
    }
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyUnregister X");
    return 0;
}

int faceRectifyProcessV1(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyProcess E, cameraId %d", data != nullptr ? data->logicCameraId : -1);
    int64_t startSeconds = 0;
    const int64_t startMicros = wallMicros(&startSeconds);
    if (data == nullptr || gFaceRectifyLibHandle == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "param: %p or gFaceRectifyLibHandle: %p is NULL return", static_cast<void*>(data),
                 static_cast<void*>(gFaceRectifyLibHandle));
        return -1;
    }
    DIZTraceScope trace("faceRectifyProcessV1");
    DIZ_LOGI(ALGO_RECTIFY, "cameraID is %d", data->logicCameraId);
    const uint8_t* name = nullptr;
    size_t nameSize = 0;
    // Only the presence of the sensor name matters; its text is not used afterwards. The request
    // is refused before the buffer is locked, so there is nothing to undo.
    if (!fdcmeta::vendorTag(data, "com.tavro.SensorName", &name, &nameSize, nullptr) || nameSize == 0) {
        DIZ_LOGE(ALGO_RECTIFY, "getMetaData SensorName is null");
        return -1;
    }
    int32_t physicalId = 0;
    fdcmeta::sensorPhysicalId(data, physicalId);
    // The crop region is read only for physical id 2, where a missing one is an error. For other
    // ids the library gets a rectangle of four zeros.
    APSRECT crop{0, 0, 0, 0};
    if (physicalId == 2) {
        int32_t region[4];
        if (!fdcmeta::cropRegion(data, region)) {
            DIZ_LOGE(ALGO_RECTIFY, "GetMetaData 'android.scaler.cropRegion' failed");
            return -1;
        }
        crop = {region[0], region[1], region[2], region[3]};
    }
    fdcapi::FdcRect cropRect{};
    faceRectifyChiRect2ArcRect(crop, cropRect);
    DIZ_LOGI(ALGO_RECTIFY, "frame number %d, crop region(%d, %d, %d, %d)", 0, cropRect.x, cropRect.y, cropRect.width,
             cropRect.height);

    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    // The buffer is locked from here on, so a return added below must unlock it first, as the
    // existing ones do.
    camDizBufferLockPlanes(buffer, &planes, kV1LockUsage, -1);
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyProcess width is %d, height is %d", planes.width, planes.height);
    if (planes.format != kHostNv21 && planes.format != kHostNv12) {
        DIZ_LOGE(ALGO_RECTIFY, "format:%d not support", planes.format);
        camDizBufferUnlock(buffer, 0);
        return -1;
    }
    int32_t orientation = 0;
    void* value = nullptr;
    camera_metadata* meta = fdcmeta::frameMeta(data);
    if (DIZMetadata::getMetadata(meta, kV1JpegOrientation, &value) == 0 && value != nullptr) {
        std::memcpy(&orientation, value, sizeof(orientation));
        DIZ_LOGI(ALGO_RECTIFY, "get angle is%d", orientation);
        // Anything but the three turns counts as upright, for example 45 or -90.
        if (orientation != 90 && orientation != 180 && orientation != 270) orientation = 0;
    } else {
        DIZ_LOGE(ALGO_RECTIFY, "get angle is null!");
    }
    // Without a readable lens facing the value stays 1, which modeOf turns into mode 1 unless the
    // physical id is 2.
    int facing = 1;
    void* facingValue = nullptr;
    if (data->staticMetadata != nullptr &&
        DIZMetadata::getMetadata(data->staticMetadata, kV1LensFacing, &facingValue) == 0 && facingValue != nullptr) {
        facing = *static_cast<uint8_t*>(facingValue);
        DIZ_LOGI(ALGO_RECTIFY, "get meta data [ANDROID_LENS_FACING]: %d", facing);
    } else {
        DIZ_LOGE(ALGO_RECTIFY, "get meta data [ANDROID_LENS_FACING] fail");
    }

    fdcapi::FdcMetadata metadata{};
    fdcapi::FdcSceneInfo scene{};
    fdcapi::FdcFaceInfo faceInfo{};
    fdcapi::FdcReservedData reserved{};
    gFaceRectifyZoom = static_cast<float>(data->pParamsHolder->get<double>("zoom_ratio", 1.0));
    DIZ_LOGI(ALGO_RECTIFY, "facerectify zoom ration: %f", static_cast<double>(gFaceRectifyZoom));
    reserved.reseverdDataTag[0] = "zoomratio";
    reserved.reseverdData[0] = &gFaceRectifyZoom;
    reserved.reseverdDataSize[0] = 1;
    modeOf(physicalId, facing, gFaceRectifyZoom, data->logicCameraId, metadata);
    float sizes[4];
    fdcmeta::opticalZoomSizes(data, sizes);
    const int32_t sensorW = dizcommon::saturatedInt32(sizes[0]), sensorH = dizcommon::saturatedInt32(sizes[1]);
    const int32_t cropW = dizcommon::saturatedInt32(sizes[2]), cropH = dizcommon::saturatedInt32(sizes[3]);
    // Centres the crop in the sensor area and keeps it as left, top, width, height. A sensor of
    // 4000 by 3000 with a crop of 2000 by 1500 gives 1000, 750, 2000, 1500.
    metadata.sensorCrop[0] = (sensorW - cropW) / 2;
    metadata.sensorCrop[1] = (sensorH - cropH) / 2;
    metadata.sensorCrop[2] = cropW;
    metadata.sensorCrop[3] = cropH;
    // The record is a chain of pointers to locals of this call, so it is valid only until the
    // function returns.
    metadata.cropRegion = &cropRect;
    metadata.scene = &scene;
    scene.faceInfo = &faceInfo;
    scene.reserved = &reserved;
    const bool bypass = readFaces(data, planes.width, planes.height, metadata, faceInfo);

    // While the init thread is pending, a request with no faces or only central ones returns 0
    // without waiting. The first other request blocks here until init ends, with the buffer still
    // locked. After the join this block is skipped, so later requests go to the library even when
    // bypass is true.
    if (gFaceRectifyInitThread.joinable()) {
        if (metadata.faceCount == 0 || bypass) {
            camDizBufferUnlock(buffer, 0);
            return 0;
        }
        gFaceRectifyInitThread.join();
    }
    FaceRectifyParam* param = gFaceRectifyLibHandle->m_param;
    if (param == nullptr || param->hRectifySDK == nullptr) {
        // No init ran for this capture mode, or it failed: the library has no engine.
        DIZ_LOGE(ALGO_RECTIFY, "hRectifySDK is null, no correction");
        camDizBufferUnlock(buffer, 0);
        return -1;
    }
    fdcapi::FdcImage image;
    faceRectifyPrepareImage(planes, image);
    image.orientation = orientation;
    DIZ_LOGI(ALGO_RECTIFY, "stMetaData.mode is %d, size id  %d", metadata.mode, static_cast<int>(sizeof(metadata)));
    // Source and destination are the same image, so the result replaces the input pixels.
    const int status = gFaceRectifyLibHandle->process(param->hRectifySDK, &image, &image, &metadata);
    DIZ_LOGI(ALGO_RECTIFY, "m_asProcess ret = %d", status);
    camDizBufferUnlock(buffer, 0);
    int64_t endSeconds = 0;
    const int64_t endMicros = wallMicros(&endSeconds);
    // Joins the two clock parts into milliseconds. From 10 s 900000 us to 11 s 50000 us this is
    // 1000 + 50 - 900 = 150. Requests that return earlier leave the last value alone.
    gFaceRectifyLastProcessTime = (endSeconds - startSeconds) * 1000 + endMicros / 1000 - startMicros / 1000;
    DIZ_LOGI(ALGO_RECTIFY, "process_time:%lld", static_cast<long long>(gFaceRectifyLastProcessTime));
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyProcess X");
    return status;
}

int faceRectifyGetInfoFuncV1(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    // Each call halves the distance to the last time, even if no correction ran in between: from
    // 50 with a last time of 100, the first call gives 75 and the second 87, as the division drops
    // the half.
    gFaceRectifyTimeEstimate = (gFaceRectifyTimeEstimate + static_cast<int32_t>(gFaceRectifyLastProcessTime)) / 2;
    info->processTimeEstimate = gFaceRectifyTimeEstimate;
    info->runTimeMemSize = kV1MemoryMb;
    return 0;
}

// There is nothing to stop here: a running process call goes on to its end.
int faceRectifyCancelV1(AlgoProcessData*) { return 0; }

}  // namespace android
