// Eye enhancement engine over the first-generation adapter.
#include "eyeenhance/EyeEnhanceProcess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <cutils/properties.h>

#include "DIZAlgoBase.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZStepInputs.h"

namespace android {

EyeEnhanceAlgo::EyeEnhanceAlgo() {
    DIZ_LOGI(ALGO_EYEENHANCE, "new EyeEnhanceAlgo");
    init();
}

EyeEnhanceAlgo::~EyeEnhanceAlgo() { uninit(); }

int EyeEnhanceAlgo::init() {
    mAlgo = new DIZAlgoBase();
    const int rc = mAlgo->loadAlgoAPI("/odm/lib64/lib_tavro_eye_enhance_cap.so", "EyeTune");
    if (rc != 0) {
        DIZ_LOGE(ALGO_EYEENHANCE, "loadAlgoAPI failed! ret = %d", rc);
        return -1;
    }
    return 0;
}

int EyeEnhanceAlgo::uninit() {
    DIZ_LOGI(ALGO_EYEENHANCE, "EyeEnhanceAlgo::uninit E");
    if (mAlgo != nullptr) {
        mAlgo->uninitAlog(nullptr);
        mAlgo->unLoadAlgoApi();
        delete mAlgo;
        mAlgo = nullptr;
    }
    DIZ_LOGI(ALGO_EYEENHANCE, "EyeEnhanceAlgo::uninit X");
    return 0;
}

int EyeEnhanceAlgo::process(uint8_t* luma, eyeTuneParams* params, uint8_t* chroma, uint32_t bufferSize) {
    DIZ_LOGI(ALGO_EYEENHANCE, "EyeEnhanceAlgo::process E");
    if (params == nullptr || params->faceResult == nullptr || mAlgo == nullptr) {
        DIZ_LOGE(ALGO_EYEENHANCE, "ffdResult is NULL!!!");
        return -1;
    }
    faceNum = params->faceResult->faceNum;
    DIZ_LOGI(ALGO_EYEENHANCE, "faceNum %d", faceNum);
    const int faces = faceNum > 0 ? faceNum : 1;
    auto* points = static_cast<int32_t*>(std::calloc(size_t(faces), kEyePointBytes));
    if (points == nullptr) {
        DIZ_LOGE(ALGO_EYEENHANCE, "ffd_points malloc failed!!!");
        return -1;
    }
    for (int f = 0; f < faceNum && params->faceResult->faces != nullptr; ++f) {
        const EyeFacePoints& src = params->faceResult->faces[f];
        int32_t* out = points + size_t(f) * kFaceLandmarkSlots * 3;
        for (int p = 0; p < kFaceLandmarkSlots; ++p) {
            out[3 * p] = src.x[p];
            out[3 * p + 1] = src.y[p];
            out[3 * p + 2] = src.visible[p] != 0 ? 1 : 0;
        }
    }
    const int logLevel = stepinput::propertyInt("vendor.camera.EyeTune.loglevel", 4);
    char model[256], pfb[256];
    std::snprintf(model, sizeof(model), "%s%s", "/odm", "/etc/camera/fb_model/");
    std::snprintf(pfb, sizeof(pfb), "%s%s", "/odm", "/etc/camera/pfb_bin/");
    EyeTuneInitRecord record{int32_t(params->width), int32_t(params->height), int32_t(params->stride),
                             int32_t(params->scanline), model, params->nv21, pfb, faceNum, points};
    const int init = mAlgo->initAlgo(&record, logLevel);
    if (init != 0) DIZ_LOGE(ALGO_EYEENHANCE, "initAlgo failed! ret = %d", init);
    DIZAlgoBase::Image image;
    image.imageWidth = int32_t(params->width);
    image.imageHeight = int32_t(params->height);
    // The locked planes' own chroma address and size when given.
    image.imageBufferSize =
        bufferSize != 0 ? int32_t(bufferSize) : int32_t(uint64_t(params->stride) * params->scanline * 3 / 2);
    image.format = params->nv21;
    image.planes[0].stride = int32_t(params->stride);
    image.planes[0].scanline = int32_t(params->scanline);
    image.planes[0].data = luma;
    image.planes[1].data = chroma != nullptr ? chroma : luma + size_t(params->width) * params->height;
    DIZAlgoBase::Image output = image;
    const int status = mAlgo->processImage(&image, &output, &record, nullptr, TIME_PROCESS_NONE);
    if (status != 0) DIZ_LOGE(ALGO_EYEENHANCE, "processImage failed! ret = %d", status);
    if (stepinput::propertyInt("vendor.camera.eyeenhance.dump", 0) != 0) {
        const std::string dir = DIZDump::getDumpPath() + "eedumpCap/";
        mAlgo->dumpAlgoImage(dir.c_str(), &image, 0, params->dumpId);
        mAlgo->dumpAlgoImage(dir.c_str(), &output, 1, params->dumpId);
    }
    std::free(points);
    DIZ_LOGI(ALGO_EYEENHANCE, "EyeEnhanceAlgo::process X");
    return status;
}

}  // namespace android
