// The engine interface of the SuperPhoto library: library record and binding, register,
// unregister, get-info, the two-pass switch, the engine's image records and the dumps.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "DIZValueText.h"
#include "fusion/qcom/FusionEngineCommon.h"
#include "superphoto/SuperphotoShared.h"
#include "superphoto/v3/SuperphotoV3Library.h"

namespace android {

namespace {

using namespace superphotov3;

constexpr const char* kLibPath = "/odm/lib64/libVDSuperPhotoAPI.so";
constexpr size_t kScratchBytes = 260;

}  // namespace

SuperPhotoLibTableV3* g_diz_superphoto_lib_v3 = nullptr;

namespace superphotov3 {
SceneDump& sceneDump() {
    static SceneDump dump(SceneDump::kDefaultDumpPath);
    return dump;
}
}  // namespace superphotov3

int superphotoLoadlibV3() {
    SuperPhotoLibTableV3* lib = g_diz_superphoto_lib_v3;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "g_diz_superphoto_lib_v3  not register");
        return -1;
    }
    lib->handle = fusion::openLibrary(diztag::ALGO_SUPERPHOTO, kLibPath, RTLD_LAZY | RTLD_NODELETE);
    if (lib->handle == nullptr) return -1;
    const fusion::EntrySlot required[] = {
        {"VDSuperPhoto_Initialize", &lib->VDSuperPhoto_Initialize, "loadlibrary: find initSuperPhoto failed"},
        {"VDSuperPhoto_GetDefaultInitParameters", &lib->VDSuperPhoto_GetDefaultInitParameters,
         "loadlibrary: find H_VDSuperPhoto_GetDefaultInitParameters failed"},
        {"VDSuperPhotoEngine_GetDefaultProcessParametersForFrontCamera",
         &lib->VDSuperPhotoEngine_GetDefaultProcessParametersForFrontCamera,
         "loadlibrary: find getDefaultProcessParametersForFrontCamera failed"},
        {"VDSuperPhotoEngine_GetDefaultProcessParametersForRearCamera",
         &lib->VDSuperPhotoEngine_GetDefaultProcessParametersForRearCamera,
         "loadlibrary: find getDefaultProcessParametersForRearCamera failed"},
        {"VDSuperPhotoEngine_SetImages", &lib->VDSuperPhotoEngine_SetImages, "loadlibrary: find setImages failed"},
        {"VDSuperPhotoEngine_SetImageFaces", &lib->VDSuperPhotoEngine_SetImageFaces,
         "loadlibrary: find setImageFaces failed"},
        {"VDSuperPhotoEngine_Process", &lib->VDSuperPhotoEngine_Process, "loadlibrary: find process failed"},
        {"VDSuperPhotoEngine_CancelRequest", &lib->VDSuperPhotoEngine_CancelRequest,
         "loadlibrary: find cancelRequest failed"},
        {"VDSuperPhotoEngine_GetReferenceFrameIndex", &lib->VDSuperPhotoEngine_GetReferenceFrameIndex,
         "loadlibrary: find getReferenceFrameIndex failed"},
        {"VDSuperPhotoEngine_Release", &lib->VDSuperPhotoEngine_Release, "loadlibrary: find Release failed"},
        {"VDSuperPhoto_ErrorString", &lib->VDSuperPhoto_ErrorString, "loadlibrary: find errorString failed"},
        {"VDSuperPhoto_GetVersion", &lib->VDSuperPhoto_GetVersion, "loadlibrary: find getVersion failed"},
    };
    const fusion::EntrySlot* missing = fusion::bindEntries(lib->handle, required, std::size(required));
    if (missing != nullptr) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "%s", missing->missing);
        superphoto::unbind(lib);
        return -1;
    }
    const fusion::EntrySlot optional[] = {
        {"VDSuperPhotoEngine_GetOutputImage", &lib->VDSuperPhotoEngine_GetOutputImage,
         "loadlibrary: find getOutputImage failed, not support AISR"},
        {"VDSuperPhotoEngine_GetMotionFilteringMask", &lib->VDSuperPhotoEngine_GetMotionFilteringMask,
         "loadlibrary: find getMotionFilteringMask failed, not support AISR"},
    };
    for (const fusion::EntrySlot& e : optional)
        if (fusion::bindEntries(lib->handle, &e, 1) != nullptr) DIZ_LOGI(ALGO_SUPERPHOTO, "%s", e.missing);
    lib->bound = true;
    DIZ_LOGI(ALGO_SUPERPHOTO, "X");
    return 0;
}

int superphotoUnloadlibV3() {
    superphoto::releaseRecord(g_diz_superphoto_lib_v3);
    return 0;
}

namespace {
constexpr superphoto::EntryNames kV3Names{"superphotoRegisterV3", "superPhotoV3",
                                          "g_diz_superphoto_lib_v3 DIZ_MEM_MALLOC fail!",
                                          "superphotoRegisterV3 fail!", "superphotoUnregisterV3"};
}  // namespace

int superphotoRegisterV3(AlgoProcessData* data) {
    return superphoto::registerWith(data, kV3Names, g_diz_superphoto_lib_v3, kScratchBytes, superphotoLoadlibV3,
                                    readRegisterKeys);
}

int superphotoUnregisterV3(AlgoProcessData* data) {
    return superphoto::unregisterWith(data, kV3Names, g_diz_superphoto_lib_v3);
}

int superphotoCancelV3(AlgoProcessData*) { return 0; }

int superphotoGetInfoFuncV3(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    State& s = state();
    s.estimateMs = static_cast<int32_t>((static_cast<int64_t>(s.estimateMs) + s.lastUs / 1000) / 2);
    info->processTimeEstimate = s.estimateMs;
    const int32_t* g = s.general.v;
    const int64_t area = static_cast<int64_t>(info->width) * info->height;
    if (g[kRuntimeMemory] != -1) {
        info->runTimeMemSize = g[kRuntimeMemory];
    } else if (area < static_cast<int64_t>(g[kMemoryWidth]) * g[kMemoryHeight]) {
        const auto bytes = static_cast<int64_t>(static_cast<double>(area) * 4.5 + static_cast<double>(info->count * area / 2));
        info->runTimeMemSize = static_cast<int32_t>(bytes >> 20);
    }
    return 0;
}

void set2IPEenableV3(vd_superphoto_param_t* p, AlgoProcessData* data) {
    if (data == nullptr) return;
    int32_t json = 0;
    bool night = false;
    if (p == nullptr) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "SensorName not found");
    } else {
        const void* v = nullptr;
        size_t n = 0;
        if (DIZJsonParser::getJsonMetadata("ENABLE_SUPERPHOTO_2IPE", &v, &n, p->sensorName) == 0 && v != nullptr && n != 0) {
            std::memcpy(&json, v, sizeof(json));
        } else {
            DIZ_LOGE(ALGO_SUPERPHOTO, "ENABLE_SUPERPHOTO_2IPE not find, superphoto+2ipe is disabled");
        }
        int32_t nightValue = 0;
        if (DIZJsonParser::getJsonMetadata("ENABLE_NIGHTMODE_SUPERPHOTO_2IPE", &v, &n, p->sensorName) == 0 &&
            v != nullptr && n != 0) {
            std::memcpy(&nightValue, v, sizeof(nightValue));
            night = nightValue == 1;
        } else {
            DIZ_LOGE(ALGO_SUPERPHOTO, "NIGHTMODE_SUPERPHOTO_2IPE is disabled");
        }
        const int mode = static_cast<int>(data->capMode);
        if (mode == 0 || mode == 12 || mode == 14 || (mode == 4 && night)) data->need2IPE = json == 1 ? 1 : 0;
    }
    const int prop = stepinput::propertyInt("persist.vendor.camera.need2ipe", 0);
    if (prop > 0) data->need2IPE = 1;
    const int feature = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("capture_feature_type", 0) : 0;
    if (feature == kZoomHdr) data->need2IPE = 0;
    DIZ_LOGI(ALGO_SUPERPHOTO, "2IPESuperphotoEn:%d jsonEnable2IPE=%d capMode=%d logicCameraId=%d propNeedPP=%d",
             data->need2IPE, json, static_cast<int>(data->capMode), data->logicCameraId, prop);
}

void prepreVDImage(const DizBufferPlanes& frame, VDImage_s* image) {
    if (image == nullptr) return;
    image->width = static_cast<int32_t>(frame.width);
    image->height = static_cast<int32_t>(frame.height);
    auto* y = static_cast<uint8_t*>(frame.planes[0].data);
    auto* uv = static_cast<uint8_t*>(frame.planes[1].data);
    const int32_t s0 = static_cast<int32_t>(frame.planes[0].rowStride), s1 = static_cast<int32_t>(frame.planes[1].rowStride);
    auto fill = [&](int32_t code, int32_t px, int32_t pc, uint8_t* u, uint8_t* v) {
        image->format = code;
        image->pixelStrides[0] = px;
        image->pixelStrides[1] = image->pixelStrides[2] = pc;
        image->rowStrides[0] = s0;
        image->rowStrides[1] = image->rowStrides[2] = s1;
        image->planes[0] = y;
        image->planes[1] = u;
        image->planes[2] = v;
    };
    // Chroma addresses are only formed inside a chroma plane.
    switch (frame.format) {
        case 17:
            fill(kVDFormatNV21, 1, 2, uv != nullptr ? uv + 1 : nullptr, uv);
            break;
        case 35:
            fill(kVDFormatNV12, 1, 2, uv, uv != nullptr ? uv + 1 : nullptr);
            break;
        case 54:
        case 2141391882:
            fill(kVDFormatP010, 2, 4, uv, uv != nullptr ? uv + 2 : nullptr);
            break;
        default:
            DIZ_LOGE(ALGO_SUPERPHOTO, "not supprot format %d", static_cast<int>(frame.format));
            break;
    }
    DIZ_LOGD(ALGO_SUPERPHOTO,
             "format:%d, w*h(%dx%d), Strides(%d, %d, %d), planeRowStrides(%d, %d, %d), buffer(%p,%p,%p)", image->format,
             image->width, image->height, image->pixelStrides[0], image->pixelStrides[1], image->pixelStrides[2],
             image->rowStrides[0], image->rowStrides[1], image->rowStrides[2], static_cast<void*>(image->planes[0]),
             static_cast<void*>(image->planes[1]), static_cast<void*>(image->planes[2]));
}

int diz_superphoto_dump_v3(const void* y, void* uv, int index, int width, int height, const char* name, int group,
                           DateTime* t) {
    if (t == nullptr || name == nullptr) return 0;
    char path[512];
    std::snprintf(path, sizeof(path),
                  "/sdcard/Android/data/com.tavro.camera/files/spdebug/superphoto/"
                  "IMG%04u%02u%02u%02u%02u%02u_group%d_id%d_%dx%d_%s.NV12",
                  static_cast<unsigned>(t->year + 1900), static_cast<unsigned>(t->month + 1), static_cast<unsigned>(t->day),
                  static_cast<unsigned>(t->hour), static_cast<unsigned>(t->minute), static_cast<unsigned>(t->second),
                  group, index, width, height, name);
    createDumpDirectory("/sdcard/Android/data/com.tavro.camera/files/spdebug/superphoto/");
    const size_t area = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    const long written = fusion::writeYuvDump(path, y, area, uv, area / 2, width, height);
    if (written < 0) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "failed to write dump to :%s, length:%d ", path, 0);
        return 0;
    }
    DIZ_LOGI(ALGO_SUPERPHOTO, "success write dump to :%s, length:%d ", path, static_cast<int>(written));
    return static_cast<int>(written);
}

void dumpVDSuperPhotoProcessParameters(VDSuperPhotoProcessParameters_s* p, VDSuperPhotoInitParameters_s* i,
                                       int usedFrames, int result) {
    if (p == nullptr || i == nullptr) return;
    SuperPhotoLibTableV3* lib = g_diz_superphoto_lib_v3;
    const char* version = lib != nullptr && lib->VDSuperPhoto_GetVersion != nullptr ? lib->VDSuperPhoto_GetVersion() : nullptr;
    std::string text = std::string("VDSuperPhoto_GetVersion:") + (version != nullptr ? version : "") + "\n";
    using DIZDump::printfParams;
    printfParams(text, "Algo Ret", &result, 1);
    printfParams(text, "Use Frame", &usedFrames, 1);
    printfParams(text, "luminanceNoiseReduction", p->luminanceNoiseReduction, 10);
    printfParams(text, "brightnessNoiseReductionAdjustments", p->brightnessNoiseReductionAdjustments, 64);
    printfParams(text, "chromaNoiseReduction", p->chromaNoiseReduction, 10);
    printfParams(text, "sharpen", p->sharpen, 10);
    printfParams(text, "contrastStretching", &p->contrastStretching, 1);
    printfParams(text, "isoValue", &p->isoValue, 1);
    printfParams(text, "dynamicRangeBoost", &p->dynamicRangeBoost, 1);
    printfParams(text, "lowIntensityBoost", &p->lowIntensityBoost, 1);
    printfParams(text, "numBezierLuminancePoints", &p->numBezierLuminancePoints, 1);
    printfParams(text, "bezierInputLuminancePoints", p->bezierInputLuminancePoints, 10);
    printfParams(text, "bezierOutputLuminancePoints", p->bezierOutputLuminancePoints, 10);
    printfParams(text, "colorBoost", &p->colorBoost, 1);
    printfParams(text, "deghostingStrength", &p->deghostingStrength, 1);
    printfParams(text, "movingPixelRatioRejectionThreshold", &p->movingPixelRatioRejectionThreshold, 1);
    printfParams(text, "movingObjectNoiseRemoval", &p->movingObjectNoiseRemoval, 1);
    printfParams(text, "effectiveFrames", &p->effectiveFrames, 1);
    printfParams(text, "inputSharpnessThreshold", &p->inputSharpnessThreshold, 1);
    printfParams(text, "faceNoiseReductionStrength", &p->faceNoiseReductionStrength, 1);
    printfParams(text, "skinNoiseReductionStrength", &p->skinNoiseReductionStrength, 1);
    printfParams(text, "faceSharpeningStrength", &p->faceSharpeningStrength, 1);
    printfParams(text, "baseFrame", &p->baseFrame, 1);
    printfParams(text, "enableUVSectorScaling", &p->enableUVSectorScaling, 1);
    printfParams(text, "alphaBlendingWeight", &p->alphaBlendingWeight, 1);
    printfParams(text, "alphaBlendingStep", &p->alphaBlendingStep, 1);
    printfParams(text, "numberOfNLMNeighbors", &p->numberOfNLMNeighbors, 1);
    printfParams(text, "preSharpenStrength", &p->preSharpenStrength, 1);
    printfParams(text, "lanczosFilterBlurSize", &p->lanczosFilterBlurSize, 1);
    printfParams(text, "postProcessAddNoiseSigma", &p->postProcessAddNoiseSigma, 1);
    printfParams(text, "zoomFactor", &i->zoomFactor, 1);
    printfParams(text, "blurLength", &i->blurLength, 1);
    printfParams(text, "ROIxmin", &i->ROIxmin, 1);
    printfParams(text, "ROIymin", &i->ROIymin, 1);
    printfParams(text, "ROIxmax", &i->ROIxmax, 1);
    printfParams(text, "ROIymax", &i->ROIymax, 1);
    DIZDump::dumpParam("_superphoto_v3_para_output.txt", text, "");
}

}  // namespace android
