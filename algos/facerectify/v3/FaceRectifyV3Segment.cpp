// Face rectify, staged generation: the segmentation unit. The person-segmentation SDK writes a
// 640 x 480 mask of the small working image into the scene information.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "facerectify/v3/FaceRectifyV3Util.h"
#include "facerectify/v3/VimoFaceRectifyV3.h"

namespace android {

struct DizFaceRectifySegLibHandle {
    void* lib;
    int (*getFunctions)(void* table, int size, int major, int minor, int patch);
};

namespace {

constexpr const char* kSegLibPath = "/odm/lib64/libIxoSegmentSdk.so";
constexpr const char* kModelDir = "/odm/etc/camera/";
constexpr int kSegW = 640, kSegH = 480;
constexpr size_t kMaskBytes = static_cast<size_t>(kSegW) * kSegH;

// The SDK's table in slot order.
using SegInit = int (*)(const IxoSegInit*, void**);
using SegUninit = int (*)(void*);
using SegVersion = const char* (*)();
using SegLogLevel = void (*)(int);
using SegProcess = int (*)(void*, const IxoSegImage*, IxoSegImage*);

template <typename Fn>
Fn slot(const IxoSegmentSdkFunctions& t, int i) {
    return reinterpret_cast<Fn>(t.fn[i]);
}

int segOrientation(int degrees) {
    switch (degrees) {
        case 90: return 270;
        case 180: return 180;
        case 270: return 90;
        default: return 0;
    }
}

}  // namespace

int faceRectifySegLoadLibV3(DizFaceRectifySegLibHandle* h) {
    DIZTraceScope trace("faceRectifySegLoadLib");
    if (h == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "faceRectifySegLoadLib nullptr pLibHandle");
        return -1;
    }
    h->lib = dizfs::dlopen(kSegLibPath, RTLD_NOW | RTLD_NODELETE);
    if (h->lib == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_RECTIFY, "libIxoSegmentSdk dlopen failed %s", why != nullptr ? why : "");
        return -1;
    }
    h->getFunctions = reinterpret_cast<int (*)(void*, int, int, int, int)>(dlsym(h->lib, "_ixo_segment_sdk_get_funcstions"));
    if (h->getFunctions == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_RECTIFY, "libIxoSegmentSdk dlsym _ixo_segment_sdk_get_funcstions failed %s", why != nullptr ? why : "");
        dizfs::dlclose(h->lib);
        h->lib = nullptr;
        return -1;
    }
    return 0;
}

int VimoFaceRectifyV3::segmentInit(const char* modelFolder, const char* modelFileFolder) {
    AutoTimeCalculater timer("VimoFaceRectifyV3::segmentInit");
    int ret = 1;
    if (mSegLibHandle != nullptr && mSegLibHandle->getFunctions != nullptr)
        ret = mSegLibHandle->getFunctions(&mSegFunctions, static_cast<int>(sizeof(mSegFunctions)), 1, 3, 89);
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "leave.Seg init error:%d", ret);
        return ret;
    }
    if (auto version = slot<SegVersion>(mSegFunctions, 2)) DIZ_LOGI(ALGO_RECTIFY, "segment version: %s", version());
    if (auto level = slot<SegLogLevel>(mSegFunctions, 3)) level(4);
    std::string model;
    dizfs::readFile((std::string(modelFileFolder) + "model_fdc.data").c_str(), &model);
    bool found = false;
    IxoSegInit init{};
    init.modelData = model.empty() ? nullptr : model.data();
    init.modelSize = model.size();
    init.modelFolder = modelFolder;
    init.perfLevel = fdcv3::jsonFirstInt("com.tavro.diz.facerectify.perflevel", "", &found);
    auto initFn = slot<SegInit>(mSegFunctions, 0);
    ret = initFn != nullptr ? initFn(&init, &mSegHandle) : -1;
    DIZ_LOGI(ALGO_RECTIFY, "status: %d, mSegHandle: %ld", ret, static_cast<long>(reinterpret_cast<intptr_t>(mSegHandle)));
    if (ret != 0) DIZ_LOGE(ALGO_RECTIFY, "SegmentInit Failed ret: %d", ret);
    return ret;
}

int VimoFaceRectifyV3::segmentInit(AlgoProcessData* data) {
    DIZTraceScope trace("faceRectifySegmentInit");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "nullptr Pointer param");
        return -1;
    }
    if (mSegLibHandle == nullptr) {
        mSegLibHandle = static_cast<DizFaceRectifySegLibHandle*>(
            DIZMemTrace::Native::malloc(sizeof(DizFaceRectifySegLibHandle), __FILE__, __LINE__));
        if (mSegLibHandle == nullptr) {
            DIZ_LOGE(ALGO_RECTIFY, "segmentInit MALLOC mSegLibHandle failed!");
            return -1;
        }
        std::memset(mSegLibHandle, 0, sizeof(*mSegLibHandle));
        if (faceRectifySegLoadLibV3(mSegLibHandle) != 0) {
            DIZ_LOGE(ALGO_RECTIFY, " segmentInit Load lib failed! ret = %d", -1);
            DIZMemTrace::Native::free(mSegLibHandle, __FILE__, __LINE__);
            mSegLibHandle = nullptr;
            return -1;
        }
    }
    if (mResourceSaving != 0) return 0;
    DIZ_LOGI(ALGO_RECTIFY, "mResourceSaving = %d", mResourceSaving);
    const int ret = segmentInit(kModelDir, kModelDir);
    DIZ_LOGI(ALGO_RECTIFY, "X, ret: %d", ret);
    return ret;
}

int VimoFaceRectifyV3::segmentRun(const uint8_t* pixels, int width, int height, int orientation, int type,
                                  uint8_t* mask) {
    auto process = slot<SegProcess>(mSegFunctions, 4);
    if (process == nullptr) return -1;
    IxoSegImage in{};
    in.height = height;
    in.width = width;
    in.imageType = type;
    in.orientation = orientation;
    in.pixels = const_cast<uint8_t*>(pixels);
    in.bytes = static_cast<uint64_t>(height) * static_cast<uint64_t>(width) * 3 / 2;
    IxoSegImage out{};
    out.height = height;
    out.width = width;
    out.imageType = 0;
    out.orientation = orientation;
    out.pixels = mask;
    out.bytes = static_cast<uint64_t>(height) * static_cast<uint64_t>(width);
    const int ret = process(mSegHandle, &in, &out);
    if (ret != 0) DIZ_LOGE(ALGO_RECTIFY, "segmentProcess fail ret:%d", ret);
    return ret;
}

void VimoFaceRectifyV3::segmentUninit() {
    AutoTimeCalculater timer("VimoFaceRectifyV3::segmentUninit");
    if (auto uninit = slot<SegUninit>(mSegFunctions, 1)) {
        const int ret = uninit(mSegHandle);
        if (ret != 0) DIZ_LOGE(ALGO_RECTIFY, "segmentUninit ret %d", ret);
    }
    mSegHandle = nullptr;
}

int VimoFaceRectifyV3::segmentProcess(AlgoProcessData* data) {
    DIZTraceScope trace("faceRectifySegmentProcess");
    AutoTimeCalculater timer("VimoFaceRectifyV3::segmentProcess");
    if (data == nullptr || !preProcessed()) {
        DIZ_LOGE(ALGO_RECTIFY, " pParam %p, status: %d", static_cast<void*>(data), mPreProcessStatus);
        return -1;
    }
    if (mResourceSaving != 0) {
        DIZ_LOGI(ALGO_RECTIFY, "mResourceSaving = %d", mResourceSaving);
        const int ret = segmentInit(kModelDir, kModelDir);
        if (ret != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "segmentInit failed with ret = %d", ret);
            return ret;
        }
    }
    const int orientation = segOrientation(mInputImages->image[0].orientation);
    if (mSceneInfo.maskData != nullptr) {
        DIZ_LOGI(ALGO_RECTIFY, "maskData is not nullptr, release it then MALLOC a NEW memory");
        DIZMemTrace::Native::free(mSceneInfo.maskData, __FILE__, __LINE__);
        mSceneInfo.maskData = nullptr;
    }
    mSceneInfo.maskData = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(kMaskBytes, __FILE__, __LINE__));
    if (mSceneInfo.maskData == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "maskData is nullptr");
        return -1;
    }
    const Image& small = mInputImages->image[2];
    int ret = 0;
    {
        AutoTimeCalculater runTimer("faceRectifySegmentProcess");
        DIZ_LOGI(ALGO_RECTIFY, "gMaskImg.pPlane[0]: %p, maskData: %p", static_cast<void*>(small.planes[0].data),
                 static_cast<void*>(mSceneInfo.maskData));
        ret = segmentRun(small.planes[0].data, kSegW, kSegH, orientation, 0, mSceneInfo.maskData);
    }
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "SegmentProcess fail, maskData: %p, ret = %d", static_cast<void*>(mSceneInfo.maskData), ret);
        DIZMemTrace::Native::free(mSceneInfo.maskData, __FILE__, __LINE__);
        mSceneInfo.maskData = nullptr;
    }
    if (mResourceSaving != 0) segmentUninit();
    if (ret != 0) DIZ_LOGE(ALGO_RECTIFY, "process error: %d", ret);
    return ret;
}

int VimoFaceRectifyV3::segmentDeinit(AlgoProcessData* data) {
    DIZTraceScope trace("faceRectifySegmentDeinit");
    if (mResourceSaving == 0) {
        DIZ_LOGI(ALGO_RECTIFY, "mResourceSaving = %d", mResourceSaving);
        segmentUninit();
    }
    if (data != nullptr && mSegLibHandle != nullptr) {
        if (mSegLibHandle->lib != nullptr) dizfs::dlclose(mSegLibHandle->lib);
        DIZ_LOGI(ALGO_RECTIFY, "mSegLibHandle->segmentPtr final");
        DIZMemTrace::Native::free(mSegLibHandle, __FILE__, __LINE__);
        mSegLibHandle = nullptr;
        mSegFunctions = {};
    }
    return 0;
}

int faceRectifySegmentRegisterV3(AlgoProcessData* data) {
    if (fdcv3::bypassed()) return 0;
    VimoFaceRectifyV3* self = faceRectifyV3HandleObject(data);
    if (self == nullptr) return -1;
    const int ret = self->segmentInit(data);
    self->mSegInited = true;
    return ret;
}

int faceRectifySegmentProcessV3(AlgoProcessData* data) {
    if (fdcv3::bypassed()) return 0;
    VimoFaceRectifyV3* self = faceRectifyV3BoundObject(data);
    if (self == nullptr) {
        fdcv3::logNoHandle(data);
        return -1;
    }
    return self->segmentProcess(data);
}

int faceRectifySegmentUnregisterV3(AlgoProcessData* data) {
    if (fdcv3::bypassed()) return 0;
    VimoFaceRectifyV3* self = faceRectifyV3BoundObject(data);
    if (self != nullptr)
        self->segmentDeinit(data);
    else
        faceRectifyV3UninitAllHandleObjects(data);
    return 0;
}

}  // namespace android
