// Skin detection version 3 over the second algorithm-library adapter.
#include "SkinDetectV3.h"

#include "SceneDump.h"
#include "faceinfo/v0/skindetect/SkinDetectFlow.h"
#include "faceinfo/v0/utils/CountryRegion.h"
#include "DIZAlgoImageV2.h"

namespace android {

namespace {

class TzSkinDetectV3 : public DIZAlgoBase_V2 {
public:
    ~TzSkinDetectV3() override = default;
};

TzSkinDetectV3* gTzSkinDetect = nullptr;

SceneDump gSceneDump("/sdcard/Android/data/com.tavro.camera/algodebug");

int32_t formatOf(const TzFaceInfoV1* f) {
    if (f == nullptr || f->mImageData == nullptr) return 0;
    switch (f->mImageData->pixelFormat) {
        case 2: return IMAGE_FORMAT_TYPE_NV12;
        case 3: return IMAGE_FORMAT_TYPE_NV21;
        case 10:
        case 11: return IMAGE_FORMAT_TYPE_P010;
        default: return 0;
    }
}

}  // namespace

SceneDump& skinSceneDumpV3() { return gSceneDump; }

int skinDetectRegisterV3(faceinfov1::FaceHandleInfo_t* info) {
    (void)info;
    return faceinfo::registerSkinDetector(
        gTzSkinDetect, faceinfo::kSkinLibraryV2,
        [](const faceinfo::SkinModel& model) { faceinfo::dumpInitRecords(gSceneDump, model); },
        [](int status) { faceinfo::settleSceneDump(gSceneDump, status, "initFailed"); }, &getCountryRegionFDV1,
        faceinfo::SkinTexts::kV3);
}

int skinDetectProcessV3(TzFaceInfoV1* f) {
    TzSkinDetectV3* object = gTzSkinDetect;
    return faceinfo::processSkinDetector<TzSkinDetectV3, Image>(
        object, f, formatOf(f),
        [object](Image* in, Image* out) {
            // This library's mask record names no plane count and no plane size.
            out->numPlane = 0;
            out->planes[0].plane_size = 0;
            const size_t w = in->imageWidth > 0 ? static_cast<size_t>(in->imageWidth) : 0;
            const size_t h = in->imageHeight > 0 ? static_cast<size_t>(in->imageHeight) : 0;
            return faceinfo::processImageV2WithDump(object, gSceneDump, in, out, w * h * 3 / 2);
        },
        [f](Image* out) { faceinfo::dumpSkinMask(f, out); });
}

int skinDetectUnregisterV3() {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    faceinfo::destroySkinDetector(gTzSkinDetect, true);
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

}  // namespace android
