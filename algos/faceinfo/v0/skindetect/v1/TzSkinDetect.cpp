// First implementation: the first algorithm-library adapter.
#include "faceinfo/v0/skindetect/SkinDetect.h"
#include "faceinfo/v0/skindetect/SkinDetectFlow.h"

namespace android {

namespace {

// Adds no behaviour to the adapter base; it gives this implementation a type of its own for the
// flow templates.
class TzSkinDetect : public DIZAlgoBase {
public:
    ~TzSkinDetect() override = default;
};

// The single detector of this implementation. It is non-null only after a successful registration,
// and while it is set another registration is refused with -1.
TzSkinDetect* gTzSkinDetect = nullptr;

}  // namespace

int skinDetectRegisterV1(FaceHandleInfo_t* info) {
    (void)info;
    // The two empty callbacks mean that this implementation records nothing around load and init.
    return faceinfo::registerSkinDetector(gTzSkinDetect, faceinfo::kSkinLibraryV1,
                                          [](const faceinfo::SkinModel&) {}, [](int) {});
}

int skinDetectProcessV1(TzFaceInfo* f) {
    // Worked out before processSkinDetector checks its arguments, hence the null tests here. Any
    // pixel format other than NV21 is passed on as NV12.
    const int32_t format = f != nullptr && f->mImageData != nullptr && f->mImageData->pixel_format == VERID_PIX_FMT_NV21
                               ? DIZAlgoBase::IMAGE_FORMAT_TYPE(algov1::IMAGE_FORMAT_NV21)
                               : DIZAlgoBase::IMAGE_FORMAT_TYPE(algov1::IMAGE_FORMAT_NV12);
    TzSkinDetect* object = gTzSkinDetect;
    return faceinfo::processSkinDetector<TzSkinDetect, DIZAlgoBase::Image>(
        object, f, format,
        [object](DIZAlgoBase::Image* in, DIZAlgoBase::Image* out) {
            return object->processImage(in, out, nullptr, nullptr, TIME_PROCESS_NONE);
        },
        [object](DIZAlgoBase::Image* out) { object->dumpAlgoImage(faceinfo::kSkinDumpFolder, out, 1, 0); });
}

// The entry and exit lines are this module's own; no log reader depends on them.
int skinDetectUnregisterV1() {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    // Passing true is right because registration keeps the object only when init succeeded; with
    // no detector the call does nothing.
    faceinfo::destroySkinDetector(gTzSkinDetect, true);
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

}  // namespace android
