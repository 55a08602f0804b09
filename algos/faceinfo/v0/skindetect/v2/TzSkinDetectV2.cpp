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

// Separate from the first implementation's pointer of the same name, as both sit in unnamed
// namespaces; each implementation registers and unregisters on its own.
TzSkinDetectV2* gTzSkinDetect = nullptr;

// Records of the library calls, kept when a call fails.
SceneDump gSceneDump("/sdcard/Android/data/com.tavro.camera/algodebug");

// Both P010 variants map to one library format. A null frame gives 0 too, but processSkinDetector
// rejects that frame before the library sees the value.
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

}  // namespace

int skinDetectRegisterV2(FaceHandleInfo_t* info) {
    (void)info;
    // The init records are written after the load and before initAlgo, so they already exist if
    // init fails. The second callback then renames them with "initFailed", or erases them on
    // success. If the load fails, neither callback runs.
    return faceinfo::registerSkinDetector(
        gTzSkinDetect, faceinfo::kSkinLibraryV2,
        [](const faceinfo::SkinModel& model) { faceinfo::dumpInitRecords(gSceneDump, model); },
        [](int status) { faceinfo::settleSceneDump(gSceneDump, status, "initFailed"); });
}

int skinDetectProcessV2(TzFaceInfo* f) {
    TzSkinDetectV2* object = gTzSkinDetect;
    return faceinfo::processSkinDetector<TzSkinDetectV2, Image>(
        object, f, formatOf(f),
        [object](Image* in, Image* out) {
            const Image::Plane& p0 = in->planes[0];
            // Luma plus half-size chroma: stride 1920 and scanline 1080 give 2073600 * 3 / 2 =
            // 3110400 bytes. A non-positive dimension gives 0, as the casts would otherwise turn
            // it into a huge size. processImageV2WithDump cuts the count to the luma plane when
            // chroma does not follow it directly.
            const size_t bytes = p0.stride > 0 && p0.scanline > 0
                                     ? static_cast<size_t>(p0.stride) * static_cast<size_t>(p0.scanline) * 3 / 2
                                     : 0;
            return faceinfo::processImageV2WithDump(object, gSceneDump, in, out, bytes);
        },
        [f](Image* out) { faceinfo::dumpSkinMask(f, out); });
}

int skinDetectUnregisterV2() {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    faceinfo::destroySkinDetector(gTzSkinDetect, true);
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

}  // namespace android
