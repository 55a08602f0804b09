// Face rectify, staged generation: the face-detection unit. Its own binding of the face SDK
// finds the faces on the 1280 x 960 working image and writes them as the three face texts.
#include <cutils/properties.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "facerectify/v3/FaceRectifyV3Dump.h"
#include "facerectify/v3/FaceRectifyV3Util.h"
#include "facerectify/v3/VimoFaceRectifyV3.h"

namespace android {

struct DizFaceRectifyFaceDetectLibHandle {
    void* lib;
    void (*openLog)(int on);
    int (*createDetector)(void** handle, const char* model, int config);
    void (*destroyDetector)(void* handle);
    int (*detect)(void* handle, const unsigned char* image, int pixelFormat, int width, int height, int stride,
                  const int* params, int orientation, StfdFace** faces, int* count);
    void (*releaseResult)(StfdFace* faces, int count);
};

namespace {

constexpr const char* kFaceSdkPath = "/odm/lib64/libstfd_mobile_api.so";
constexpr int kPixelFormatNv21 = 3;
constexpr int kDetectParams[5] = {200, 5, 0, 15, 0};

template <typename Fn>
bool bindEntry(void* lib, const char* name, Fn* out, const char* missing) {
    *out = reinterpret_cast<Fn>(dlsym(lib, name));
    if (*out != nullptr) return true;
    const char* why = dlerror();
    DIZ_LOGE(ALGO_RECTIFY, "%s %s", missing, why != nullptr ? why : "");
    return false;
}

int resizeCode(int value) {
    switch (value) {
        case 320: return 2;
        case 480: return 4;
        case 640: return 8;
        case 960: return 32;
        case 1080: return 64;
        case 1280: return 128;
        default: return 16;
    }
}

int orientationCode(int degrees) {
    switch (degrees) {
        case 90: return 2;
        case 180: return 4;
        case 270: return 8;
        default: return 1;
    }
}

}  // namespace

int faceDetectLoadLib(DizFaceRectifyFaceDetectLibHandle* h) {
    DIZTraceScope trace("faceRectifyFaceDetectLoadLib");
    if (h == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "faceRectifyFaceDetectLoadLib nullptr pLibHandle");
        return -1;
    }
    // The no-delete flag alone is refused by glibc's loader: it needs a binding mode with it.
    h->lib = dizfs::dlopen(kFaceSdkPath, RTLD_NOW | RTLD_NODELETE);
    if (h->lib == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_RECTIFY, "libstfd_mobile_api dlopen failed %s", why != nullptr ? why : "");
        return -1;
    }
    const bool bound =
        bindEntry(h->lib, "stfd_face_open_log", &h->openLog, "libstfd_mobile_api dlsym m_faceDetecOpenLog failed") &&
        bindEntry(h->lib, "stfd_face_create_detector", &h->createDetector,
                  "libstfd_mobile_api dlsym stfd_face_create_detector failed") &&
        bindEntry(h->lib, "stfd_face_destroy_detector", &h->destroyDetector,
                  "libstfd_mobile_api dlsym stfd_face_destroy_detector failed") &&
        bindEntry(h->lib, "stfd_face_detect", &h->detect, "libstfd_mobile_api dlsym stfd_face_detect failed") &&
        bindEntry(h->lib, "stfd_face_release_detector_result", &h->releaseResult,
                  "libstfd_mobile_api dlsym stfd_face_release_detector_result failed");
    if (!bound) {
        dizfs::dlclose(h->lib);
        std::memset(h, 0, sizeof(*h));
        return -1;
    }
    return 0;
}

int VimoFaceRectifyV3::faceDetectInit(const char* modelDir) {
    (void)modelDir;
    char value[PROPERTY_VALUE_MAX] = {};
    // A log-level property: read whatever the host's property switch says.
    if (property_get("vendor.camera.debug.shot.FDC.FB.local.loglevel", value, "") > 0)
        mFaceDetectDebug = std::strcmp(value, "true") == 0;
    if (mFaceDetectLibHandle->openLog != nullptr) mFaceDetectLibHandle->openLog(mFaceDetectDebug ? 1 : 0);
    if (mFaceDetectDebug) DIZ_LOGE(ALGO_RECTIFY, "mFaceDetectLibHandle log is Open!");
    bool found = false;
    const int code = resizeCode(fdcv3::jsonFirstInt("com.tavro.diz.faceDetect.resizevalue", "", &found));
    const int config = code | 0x200;
    DIZ_LOGD(ALGO_RECTIFY, "fdResizeConfig %d. config:%d ", code, config);
    if (mFaceDetectLibHandle->createDetector == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "createDetector failed result %d. ", 0);
        return -1;
    }
    const int ret = mFaceDetectLibHandle->createDetector(&mFaceDetectHandle, nullptr, config);
    if (ret != 0) DIZ_LOGE(ALGO_RECTIFY, "face init failed result %d. ", ret);
    return ret;
}

int VimoFaceRectifyV3::faceDetectInit(AlgoProcessData* data) {
    DIZTraceScope trace("faceDetectInit");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "nullptr Pointer param");
        return -1;
    }
    if (mFaceDetectLibHandle == nullptr) {
        mFaceDetectLibHandle = static_cast<DizFaceRectifyFaceDetectLibHandle*>(
            DIZMemTrace::Native::malloc(sizeof(DizFaceRectifyFaceDetectLibHandle), __FILE__, __LINE__));
        if (mFaceDetectLibHandle == nullptr) {
            DIZ_LOGE(ALGO_RECTIFY, "faceRectifyFaceDetectRegisterV1 malloc mFaceDetectLibHandle failed!");
            return -1;
        }
        std::memset(mFaceDetectLibHandle, 0, sizeof(*mFaceDetectLibHandle));
        const int ret = faceDetectLoadLib(mFaceDetectLibHandle);
        if (ret != 0) {
            DIZ_LOGE(ALGO_RECTIFY, " faceDetectInit Load lib failed! ret = %d", ret);
            DIZMemTrace::Native::free(mFaceDetectLibHandle, __FILE__, __LINE__);
            mFaceDetectLibHandle = nullptr;
            return -1;
        }
    }
    int ret = 0;
    {
        AutoTimeCalculater timer("faceDetectInit");
        ret = faceDetectInit("/odm/etc/camera/");
    }
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "FaceDetectInit failed,ret: %d", ret);
        DIZMemTrace::Native::free(mFaceDetectLibHandle, __FILE__, __LINE__);
        mFaceDetectLibHandle = nullptr;
        return ret;
    }
    return 0;
}

int VimoFaceRectifyV3::faceDetectProcess(AlgoProcessData* data) {
    DIZTraceScope trace("faceDetectProcess");
    if (data == nullptr || !preProcessed()) {
        DIZ_LOGE(ALGO_RECTIFY, " pParam %p, status: %d", static_cast<void*>(data), mPreProcessStatus);
        return -1;
    }
    const Image& work = mInputImages->image[1];
    const int orientation = orientationCode(mInputImages->image[0].orientation);
    DIZ_LOGI(ALGO_RECTIFY, "logicCameraId: %d, width: %d, height: %d, stride: %d, scanline: %d, orientation:%d",
             data->logicCameraId, work.imageWidth, work.imageHeight, work.planes[0].stride, work.planes[0].scanline,
             orientation);
    const auto debugFile = [&](const char* format) {
        return fdcv3::imageFileName(format, mDumpPrefix, work);
    };
    if (mFaceDetectDebug)
        fdcv3::dumpFrame(debugFile("/data/data/com.tavro.camera/%s_stfd_facedetect_in_%ux%u_%ux%u.NV21"), work);
    std::string boxes, confidences, landmarks;
    int ret = 0;
    {
        AutoTimeCalculater timer("dofaceRectify_FaceDetectProcess");
        ret = detectFaces(work.planes[0].data, work.imageWidth, work.imageHeight, work.planes[0].stride, orientation,
                          boxes, confidences, landmarks);
    }
    if (ret != 0) DIZ_LOGE(ALGO_RECTIFY, "FaceDetectProcess ret: %d", ret);
    if (mFaceDetectDebug) {
        DIZ_LOGI(ALGO_RECTIFY, "FD draw FaceRectout in faceImg");
        fdcv3::drawFaceRect(boxes, mInputImages->image[1], false);
        fdcv3::dumpFrame(debugFile("/data/data/com.tavro.camera/%s_stfd_facedetect_out_%ux%u_%ux%u.NV21"), work);
    }
    DIZ_LOGD(ALGO_RECTIFY, "TAVRO_FDC face_box.data: %s", boxes.c_str());
    DIZ_LOGD(ALGO_RECTIFY, "TAVRO_FDC conf.data: %s", confidences.c_str());
    DIZ_LOGD(ALGO_RECTIFY, "TAVRO_FDC landmark.data: %s", landmarks.c_str());
    DIZ_LOGD(ALGO_RECTIFY, "TAVRO_FDC face_box.size: %lu, conf.size: %lu, landmark.size: %lu",
             static_cast<unsigned long>(boxes.size()), static_cast<unsigned long>(confidences.size()),
             static_cast<unsigned long>(landmarks.size()));
    mSceneInfo.headBoxStr = boxes;
    mSceneInfo.confidencesStr = confidences;
    mSceneInfo.landmarksStr = landmarks;
    return ret;
}

int VimoFaceRectifyV3::detectFaces(const uint8_t* pixels, int width, int height, int stride, int orientation,
                                   std::string& boxes, std::string& confidences, std::string& landmarks) {
    if (mFaceDetectLibHandle == nullptr || mFaceDetectLibHandle->detect == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "faceDetecDetect is null");
        return -1;
    }
    StfdFace* faces = nullptr;
    int count = 0;
    const int ret = mFaceDetectLibHandle->detect(mFaceDetectHandle, pixels, kPixelFormatNv21, width, height, stride,
                                                 kDetectParams, orientation, &faces, &count);
    if (ret != 0) {
        DIZ_LOGI(ALGO_RECTIFY, "cv_face_detect failed,ret: s%d.", ret);
        return ret;
    }
    if (faces == nullptr || count < 1) {
        DIZ_LOGI(ALGO_RECTIFY, "TAVRO_FDC No faces detected or pFacesArray is NULL.");
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        const StfdFace& f = faces[i];
        DIZ_LOGD(ALGO_RECTIFY, "TAVRO_FDC Face %d Rect: [left: %d, top: %d, right: %d, bottom: %d]", i, f.left, f.top,
                 f.right, f.bottom);
        DIZ_LOGD(ALGO_RECTIFY, "TAVRO_FDC Face %d Confidence: %f", i, static_cast<double>(f.confidence));
        DIZ_LOGD(ALGO_RECTIFY, "TAVRO_FDC Face %d Yaw: %f, Pitch: %f, Roll: %f", i, static_cast<double>(f.yaw),
                 static_cast<double>(f.pitch), static_cast<double>(f.roll));
        DIZ_LOGD(ALGO_RECTIFY, "TAVRO_FDC Face %d Eye Distance: %f", i, static_cast<double>(f.eyeDistance));
        DIZ_LOGD(ALGO_RECTIFY, "TAVRO_FDC Face %d ID: %d", i, f.id);
        const int32_t left = std::max(f.left, 0), top = std::max(f.top, 0);
        const int32_t right = f.right < width ? f.right : width - 1;
        const int32_t bottom = f.bottom < height ? f.bottom : height - 1;
        const int32_t box[4] = {left, top, right - left, bottom - top};
        float xs[kStfdLandmarks] = {}, ys[kStfdLandmarks] = {};
        for (int k = 0; f.landmarks != nullptr && k < kStfdLandmarks; ++k) {
            xs[k] = f.landmarks[k].x;
            ys[k] = f.landmarks[k].y;
        }
        fdcv3::appendFaceTexts(boxes, confidences, landmarks, box, f.confidence, f.secondScore, xs, ys, kStfdLandmarks);
    }
    if (mFaceDetectLibHandle->releaseResult == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "faceDetecReleaseDetectorResult is null");
        return -1;
    }
    mFaceDetectLibHandle->releaseResult(faces, count);
    return 0;
}

int VimoFaceRectifyV3::faceDetectDeinit() {
    DIZTraceScope trace("faceRectifyFaceDetectDeinit");
    AutoTimeCalculater timer("faceDetectUninit");
    if (mFaceDetectLibHandle != nullptr && mFaceDetectLibHandle->destroyDetector != nullptr) {
        if (mFaceDetectHandle != nullptr) mFaceDetectLibHandle->destroyDetector(mFaceDetectHandle);
        mFaceDetectHandle = nullptr;
    } else {
        DIZ_LOGE(ALGO_RECTIFY, "exits nullptr mFaceDetectLibHandle: %p", static_cast<void*>(mFaceDetectLibHandle));
    }
    if (mFaceDetectLibHandle != nullptr) {
        if (mFaceDetectLibHandle->lib != nullptr) dizfs::dlclose(mFaceDetectLibHandle->lib);
        DIZ_LOGI(ALGO_RECTIFY, "mFaceDetectLibHandle->faceDetecPtr final");
        DIZMemTrace::Native::free(mFaceDetectLibHandle, __FILE__, __LINE__);
        mFaceDetectLibHandle = nullptr;
    }
    return 0;
}

int faceRectifyFaceDetectRegisterV3(AlgoProcessData* data) {
    if (fdcv3::bypassed()) return 0;
    VimoFaceRectifyV3* self = faceRectifyV3HandleObject(data);
    if (self == nullptr) return -1;
    const int ret = self->faceDetectInit(data);
    self->mFaceDetectInited = true;
    return ret;
}

int faceRectifyFaceDetectProcessV3(AlgoProcessData* data) {
    if (fdcv3::bypassed()) return 0;
    VimoFaceRectifyV3* self = faceRectifyV3BoundObject(data);
    if (self == nullptr) {
        fdcv3::logNoHandle(data);
        return -1;
    }
    return self->faceDetectProcess(data);
}

int faceRectifyFaceDetectUnregisterV3(AlgoProcessData* data) {
    if (fdcv3::bypassed()) return 0;
    VimoFaceRectifyV3* self = faceRectifyV3BoundObject(data);
    if (self != nullptr)
        self->faceDetectDeinit();
    else
        faceRectifyV3UninitAllHandleObjects(data);
    return 0;
}

}  // namespace android
