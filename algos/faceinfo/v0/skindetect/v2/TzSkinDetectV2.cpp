// Second implementation: the second algorithm-library adapter.
#include <cstdio>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "SceneDump.h"
#include "faceinfo/v0/skindetect/SkinDetect.h"
#include "faceinfo/v0/skindetect/SkinDetectFlow.h"

namespace android {

namespace {

class TzSkinDetectV2 : public DIZAlgoBase_V2 {
public:
    ~TzSkinDetectV2() override = default;
};

TzSkinDetectV2* gTzSkinDetect = nullptr;

// Records of the library calls, kept when a call fails.
SceneDump gSceneDump("/sdcard/Android/data/com.tavro.camera/algodebug");

int32_t formatOf(const TzFaceInfo* f) {
    if (f == nullptr || f->mImageData == nullptr) return 0;
    switch (f->mImageData->pixel_format) {
        case VERID_PIX_FMT_NV12: return IMAGE_FORMAT_TYPE_NV12;
        case VERID_PIX_FMT_NV21: return IMAGE_FORMAT_TYPE_NV21;
        case VERID_PIX_FMT_P010:
        case VERID_PIX_FMT_P010YCBCR: return IMAGE_FORMAT_TYPE_P010;
        default: return 0;
    }
}

// "<folder>/IMG<time>_<w>x<h>_<stride>x<scanline>.gray", or with the simulation name when the
// debug record asks for it; no debug record, no dump.
void dumpMask(const TzFaceInfo* f, const Image* out) {
    const FaceInfoDebug_t* debug = f->mFaceInfoDebugPtr;
    if (debug == nullptr) return;
    char name[512];
    const Image::Plane& p = out->planes[0];
    if (debug->dumpFlag >= 2) {
        std::snprintf(name, sizeof(name), "%s/%s_%ux%u_%ux%u.gray", faceinfo::kSkinDumpFolder, debug->simulationName,
                      out->imageWidth, out->imageHeight, p.stride, p.scanline);
    } else {
        char time[128];
        getFormatTime(time, sizeof(time));
        std::snprintf(name, sizeof(name), "%s/IMG%s_%ux%u_%ux%u.gray", faceinfo::kSkinDumpFolder, time,
                      out->imageWidth, out->imageHeight, p.stride, p.scanline);
    }
    DIZDump::dumpImage(name, p.data, static_cast<size_t>(out->imageWidth) * out->imageHeight);
}

}  // namespace

int skinDetectRegisterV2(FaceHandleInfo_t* info) {
    (void)info;
    return faceinfo::registerSkinDetector(
        gTzSkinDetect, faceinfo::kSkinLibraryV2,
        [](const faceinfo::SkinModel& model) {
            gSceneDump.dumpData(&model.init, sizeof(model.init), "SkinDetect__algoInitHandle__param");
            gSceneDump.dumpData(&model.config, sizeof(model.config), "SkinDetect__algoInitHandle__param_config");
        },
        [](int status) {
            if (status != 0)
                gSceneDump.renameDumpSuffix("initFailed");
            else
                gSceneDump.eraseDump();
        });
}

int skinDetectProcessV2(TzFaceInfo* f) {
    TzSkinDetectV2* object = gTzSkinDetect;
    return faceinfo::processSkinDetector<TzSkinDetectV2, Image>(
        object, f, formatOf(f),
        [object](Image* in, Image* out) {
            InputImage list;
            list.image = in;
            list.imageNum = 1;
            gSceneDump.dumpData(&list, sizeof(list), "SkinDetect__processImage__pInputImage");
            gSceneDump.dumpData(in, sizeof(*in), "SkinDetect__processImage__pInputImage_image");
            const Image::Plane& p0 = in->planes[0];
            if (p0.data != nullptr && p0.stride > 0 && p0.scanline > 0)
                gSceneDump.dumpData(p0.data, static_cast<size_t>(p0.stride) * p0.scanline * 3 / 2,
                                    "SkinDetect__processImage__pInputImage_image_planes0_data");
            gSceneDump.dumpData(out, sizeof(*out), "SkinDetect__processImage__pOutImage");
            const int status = object->processImage(&list, out, nullptr, nullptr, nullptr, TIME_PROCESS_NONE);
            if (status != 0)
                gSceneDump.renameDumpSuffix("processFailed");
            else
                gSceneDump.eraseDump();
            return status;
        },
        [f](Image* out) { dumpMask(f, out); });
}

int skinDetectUnregisterV2() {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    faceinfo::destroySkinDetector(gTzSkinDetect, true);
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

}  // namespace android
