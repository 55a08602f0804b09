/*
 * Runs a beauty stage with a reduced feature set, where one class serves five variants that differ
 * only in their ReducedStageRow. init turns the request and the row into a feature mask and a
 * library handle, and rebuilds that handle only when needed. process then collects landmarks,
 * gender, race and levels per face, has getParameters pick the levels the row allows, and calls
 * the library on the output image. The mask stored by init and the face count stored by process
 * both steer getParameters, so that order of calls matters.
 */
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "BeautyStageCallV1.h"
#include "ReducedStagesV1.h"
#include "facebeauty/v1/Utils/FbDumpV1.h"

namespace fbv1 {

namespace reducedv1 {

constexpr const char* kShaderBinaries = "/mnt/wexa/shader/fb_binary";

// FbFaceParams words.
enum Word : uint32_t {
    // The order is a contract: a word's number is both its int32 position counted from SkinSoften
    // in FbFaceParams and its index in kEntry. kCopiedWords ends up as 24, so a set of words fits
    // in a uint32_t.
    kSkinSoften, kSkinWhiten, kHigherNose, kNarrowNose, kEnlargeEyes, kSlimFace, kSmallFace, kCheekBone, kDragChin,
    kShadow, kMakeup, kEyeBrown, kLipsPink, kTeethWhite, kDeblemish, kDepouch, kEyeBright, kSoftenSharp, kEyeSharpen,
    kDefolds, kPupilBright, kProtectTilak, kBeardSharp, kUnifyColor, kCopiedWords
};
constexpr uint32_t bit(Word w) { return 1u << w; }

// The FaceBeautyParam_t entry of each copied word.
constexpr float FaceBeautyParam_t::*kEntry[kCopiedWords] = {
    &FaceBeautyParam_t::skinSoften, &FaceBeautyParam_t::skinWhiten,    &FaceBeautyParam_t::higherNose,
    &FaceBeautyParam_t::narrowNose, &FaceBeautyParam_t::enlargeEyes,   &FaceBeautyParam_t::slimFace,
    &FaceBeautyParam_t::smallFace,  &FaceBeautyParam_t::cheekBone,     &FaceBeautyParam_t::dragChin,
    &FaceBeautyParam_t::shadow,     &FaceBeautyParam_t::makeUp,        &FaceBeautyParam_t::eyeBrown,
    &FaceBeautyParam_t::lipsPink,   &FaceBeautyParam_t::teethWhite,    &FaceBeautyParam_t::deblemish,
    &FaceBeautyParam_t::depouch,    &FaceBeautyParam_t::eyeWhiten,     &FaceBeautyParam_t::softenSharpen,
    &FaceBeautyParam_t::eyeSharpenOwn, &FaceBeautyParam_t::defolds,    &FaceBeautyParam_t::pupilBright,
    &FaceBeautyParam_t::protectTilak, &FaceBeautyParam_t::beardSharp,  &FaceBeautyParam_t::unifyColor,
};

// These are words 2 to 13, which makes the value 0x3FFC.
constexpr uint32_t kShape = bit(kHigherNose) | bit(kNarrowNose) | bit(kEnlargeEyes) | bit(kSlimFace) |
                            bit(kSmallFace) | bit(kCheekBone) | bit(kDragChin) | bit(kShadow) | bit(kMakeup) |
                            bit(kEyeBrown) | bit(kLipsPink) | bit(kTeethWhite);
constexpr uint32_t kSoftWhite = bit(kSkinSoften) | bit(kSkinWhiten);
constexpr uint32_t kEyes = bit(kEyeBright) | bit(kSoftenSharp) | bit(kEyeSharpen) | bit(kPupilBright);

// Ties feature mask bits to the levels they need. One matching bit of mask is enough to select all
// of words.
struct Group {
    uint32_t mask;
    uint32_t words;
};
// kTeethWhite is in no group; reducedWordsOfMask adds it whenever there are faces.
constexpr Group kGroups[] = {
    {0x6, bit(kDeblemish) | bit(kProtectTilak)},
    {0x18, bit(kSkinSoften) | bit(kSoftenSharp)},
    {0x60, bit(kSkinWhiten)},
    {0x80, bit(kHigherNose) | bit(kNarrowNose) | bit(kEnlargeEyes) | bit(kSlimFace) | bit(kSmallFace) |
               bit(kCheekBone) | bit(kDragChin)},
    {0x300, bit(kShadow)},
    {0x400, bit(kEyeBrown)},
    {0x800, bit(kMakeup)},
    {0x1000, bit(kLipsPink)},
    {0x2000, bit(kEyeBright) | bit(kEyeSharpen) | bit(kPupilBright)},
    {0x4000, bit(kDepouch)},
    {0x8000, bit(kDefolds)},
    {0x10000, bit(kBeardSharp)},
    {0x20000, bit(kUnifyColor)},
};

// The accessors below pick rows by index, so a row that is moved or inserted changes which variant
// they return.
constexpr ReducedStageRow kRows[] = {
    {"DIZBeautyWithoutSoftenV1", 0x3BA0, 0x20, kShape | bit(kSkinWhiten), bit(kSkinWhiten), true, 1, false},
    {"DIZBeautyWithoutSoftenWhitenV1", 0x3B80, 0, kShape, 0, true, 1, false},
    {"DIZBeautyWithoutDeblemishDepouchEyeEnhanceV1", 0x3BA8, 0x3BA8, kShape | kSoftWhite, kSoftWhite, false, 0, false},
    {"DIZBeautyWithoutDeblemishDepouchV1", 0x3BA8, 0x28, kShape | kSoftWhite | kEyes, kSoftWhite, true, 0, false},
    {"DIZBeautySoftenWhitenV1", 0x50, 0x50, 0, 0, true, 0, true},
};

// Feeds only the elapsed-time debug lines, whose values no test can predict.
uint64_t monotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds are widened before the multiplication so it cannot overflow a narrower time_t. For
    // example, 2 s and 500000 ns give 2000500.
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

}  // namespace reducedv1

namespace rv = reducedv1;

// The rows are constants with static storage, so the references handed out stay valid for the
// whole program.
const ReducedStageRow& withoutSoftenRow() { return rv::kRows[0]; }
const ReducedStageRow& withoutSoftenWhitenRow() { return rv::kRows[1]; }
const ReducedStageRow& withoutDeblemishDepouchEyeEnhanceRow() { return rv::kRows[2]; }
const ReducedStageRow& withoutDeblemishDepouchRow() { return rv::kRows[3]; }
const ReducedStageRow& softenWhitenRow() { return rv::kRows[4]; }

// Collects the words of each group that the mask touches. Without faces only the 0x18 and 0x60
// groups count. Mask 0x50 touches both, through 0x10 and 0x40, and gives 0x20003 without faces
// (soften, whiten, soften-sharpen) or 0x22003 with faces, where teeth whitening joins in.
uint32_t reducedWordsOfMask(uint32_t mask, bool faces) {
    uint32_t words = faces ? rv::bit(rv::kTeethWhite) : 0;
    for (const rv::Group& g : rv::kGroups)
        if ((mask & g.mask) != 0 && (faces || g.mask == 0x18 || g.mask == 0x60)) words |= g.words;
    return words;
}

DIZBeautyReducedV1::DIZBeautyReducedV1(const ReducedStageRow& row, const configParam_t* config)
    : ProcessDecratorV1(config), mRow(row) {
    DIZ_LOGD(ALGO_FACEBEAUTY, "construct %s", mRow.name);
}

DIZBeautyReducedV1::~DIZBeautyReducedV1() {
    uninit();
    mLastWidth = mLastHeight = mLastStride = mLastScanline = 0;
    // Only cleared, not freed: process releases the array itself before it returns.
    mDIZFbParams = nullptr;
    DIZ_LOGD(ALGO_FACEBEAUTY, "destroy %s", mRow.name);
}

void DIZBeautyReducedV1::uninit() { releaseStageLibrary(mDIZHandle); }

void DIZBeautyReducedV1::init(snapshotInitParam_t* p) {
    if (p == nullptr) {
        mDIZHandle = nullptr;
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s", mRow.softenWhiten ? "snapshotInitParam is NULL!!!" : "snapshot_init_param is NULL!!!");
        return;
    }
    // Stride and scanline count as well, so a buffer with the same picture size but different
    // padding is new geometry.
    const bool newGeometry = p->width != mLastWidth || p->height != mLastHeight || p->stride != mLastStride ||
                             p->scanline != mLastScanline;
    // With fbinitversion 0 a change of geometry triggers the rebuild; with 1 only fbInitDone
    // decides. Other values never rebuild. A repeated 4000x3000 request with version 0 thus keeps
    // the existing handle.
    if ((newGeometry && p->fbinitversion == 0) || (p->fbInitDone == 0 && p->fbinitversion == 1)) {
        // The old handle is released first, because mDIZHandle is overwritten below and would
        // otherwise be lost.
        uninit();
        const uint64_t startUs = rv::monotonicUs();
        const int64_t startMs = android::getPresentTime();
        char model[256];
        std::snprintf(model, sizeof(model), "%s%s", "/odm", "/etc/camera/fb_model/");
        const bool front = p->frontCameraFlag != 0;
        // Fixed settings of the softenWhiten row. The overrides in the request are logged for it
        // but not applied.
        int soften = 2, whiten = 1;
        uint32_t mask = 0x50;
        if (!mRow.softenWhiten) {
            // Front still photos get 2 on platform 0 and 1 on others; rear or video gets 0. The
            // request's own value, when enabled, replaces this.
            soften = front && p->videoFlag == 0 ? (p->platFormId == 0 ? 2 : 1) : 0;
            if (p->softenType_flag.enable != 0) soften = p->softenType_flag.value;
            // Version 5 gives 0, version 8 gives 2, and version 12 gives 1 for the front camera
            // but 2 for the rear.
            whiten = p->versionId < 6 ? 0 : p->versionId > 11 && front ? 1 : 2;
            if (p->whitenType_flag.enable != 0) whiten = p->whitenType_flag.value;
            mask = front ? mRow.frontMask : mRow.rearMask;
            if (p->featureFlag.enable != 0) mask = static_cast<uint32_t>(p->featureFlag.value);
            // Applied last, so it limits a mask from the request too. 0x78 is exactly the soften
            // group 0x18 plus the whiten group 0x60: 0x3BA0 becomes 0x20 and 0x3B80 becomes 0.
            if (p->videoFlag != 0 && p->video_allfeature_flag == 0) mask &= 0x78;
        }
        mVersionId = p->versionId;
        // Kept because getParameters derives its words from it in the softenWhiten row.
        mFeatureFlag = mask;
        DIZ_LOGI(ALGO_FACEBEAUTY, "softenType_flag: {%d, %d}, whitenType_flag: {%d, %d}, featureFlag: {%d, %d}",
                 p->softenType_flag.enable, p->softenType_flag.value, p->whitenType_flag.enable,
                 p->whitenType_flag.value, p->featureFlag.enable, p->featureFlag.value);
        tz_init_data_t init = stageInitRecord(*p, model, mask, soften, whiten);
        // Declared outside the branch because init.shaderPath points into it until fbAlgoInit has
        // returned.
        char shader[256];
        if (mRow.softenWhiten) {
            std::snprintf(shader, sizeof(shader), "%s%s", "/odm", "/etc/camera/pfb_bin/");
            // The directory under /mnt is preferred only if it exists and the count reaches 3;
            // otherwise the /odm path stays. The access check comes first, so nothing is counted
            // when the directory is absent.
            if (dizfs::access(rv::kShaderBinaries, F_OK) == 0 && numOfFileInDir() >= 3)
                std::snprintf(shader, sizeof(shader), "%s/", rv::kShaderBinaries);
            init.shaderPath = shader;
            DIZ_LOGI(ALGO_FACEBEAUTY,
                     "width: %d, height: %d, stride: %d, scanline: %d, versionId: %d, region: %d, path: %s, "
                     "shaderPath: %s, skinsoftenType: %d, skinwhitenType: %d, featureFlag: 0x%X\n",
                     init.width, init.height, init.stride, init.scanline, init.versionId, init.region, init.path,
                     init.shaderPath, soften, whiten, mask);
        } else {
            DIZ_LOGI(ALGO_FACEBEAUTY,
                     "width: %d, height: %d, stride: %d, scanline: %d, versionId: %d, region: %d, path: %s, "
                     "skinsoftenType: %d, skinwhitenType: %d, featureFlag: 0x%X\n",
                     init.width, init.height, init.stride, init.scanline, init.versionId, init.region, init.path,
                     soften, whiten, mask);
        }
        mDIZHandle = fbAlgoInit(&init);
        if (mDIZHandle == nullptr) DIZ_LOGE(ALGO_FACEBEAUTY, "3dFB init Slender3D_init failed!!!\n");
        if (mRow.softenWhiten)
            DIZ_LOGD(ALGO_FACEBEAUTY, "DIZ face beauty init time = %lld ms",
                     static_cast<long long>(android::getPresentTime() - startMs));
        else
            DIZ_LOGD(ALGO_FACEBEAUTY, "DIZ face beauty init time = %llu",
                     static_cast<unsigned long long>(rv::monotonicUs() - startUs));
    }
    // Recorded on every call with a request, whether or not the handle was rebuilt, so the next
    // comparison is with the latest request.
    mLastWidth = p->width;
    mLastHeight = p->height;
    mLastStride = p->stride;
    mLastScanline = p->scanline;
}

// Leaves the result in mDIZFbParam, which process copies into the array slot of the face. mFaceNum
// must already hold the current request's count.
void DIZBeautyReducedV1::getParameters(FaceBeautyParam_t* p) {
    // Starting from zeros means that a level not selected below is 0 and nothing of the previous
    // face carries over.
    mDIZFbParam = FbFaceParams{};
    if (p == nullptr) return;
    const bool faces = mFaceNum != 0;
    const uint32_t words = mRow.softenWhiten ? reducedWordsOfMask(mFeatureFlag, faces)
                           : faces            ? mRow.faceWords
                                              : mRow.noFaceWords;
    // Walks the record as a run of int32 values, which holds only while the first kCopiedWords
    // fields are consecutive int32 in the order of Word. The cast drops the fraction, so 55.9
    // becomes 55.
    int32_t* out = &mDIZFbParam.SkinSoften;
    for (uint32_t w = 0; w < rv::kCopiedWords; ++w)
        if ((words & (1u << w)) != 0) out[w] = static_cast<int32_t>(p->*rv::kEntry[w]);
}

void DIZBeautyReducedV1::process(snapshotProcessParam_t* p) {
    if (!stageRequestUsable(mDIZHandle, p)) return;
    const FaceBeautyConfigParam_t& cfg = *p->fbConfigParam;
    if (!stageFaceCount(*p, &mFaceNum)) return;
    // At least one slot, because a run without faces still passes one set of levels.
    const size_t n = mFaceNum > 0 ? static_cast<size_t>(mFaceNum) : 1;
    mDIZFbParams = zeroed<FbFaceParams>(n);
    TzFacePoint* points = zeroed<TzFacePoint>(n * kTzFacePoints);
    int32_t* gender = zeroed<int32_t>(n);
    int32_t* race = zeroed<int32_t>(n);
    // Frees all four arrays in one place for both the failure path and the normal end. On failure
    // some of the pointers may be null.
    auto releaseAll = [&] {
        release(points);
        release(gender);
        release(race);
        release(mDIZFbParams);
    };
    // Without the levels, landmarks or race the run cannot be described: nothing runs.
    const char* failed = points == nullptr ? (mRow.softenWhiten ? "ffdPoints" : "ffd_points")
                         : mDIZFbParams == nullptr ? "mDIZFbParams"
                         : race == nullptr         ? "race"
                                                   : nullptr;
    // gender is not among the checks: when its allocation fails, the run continues and the library
    // gets a null gender pointer.
    if (failed != nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s DIZ_MEM_MALLOC failed!!!", failed);
        releaseAll();
        return;
    }
    for (int i = 0; i < mFaceNum; ++i) {
        const FfdFace& face = p->ffdResult->faces[i];
        // Each face owns a block of kTzFacePoints points, so face 2 starts at 2 * kTzFacePoints.
        stageLandmarks(face, points + i * kTzFacePoints);
        if (gender != nullptr) gender[i] = p->faceInfoAnalyse[i].getGender();
        race[i] = p->faceInfoAnalyse[i].getRaceInfo();
        this->getParameters(&p->beautyParams[i]);
        mDIZFbParams[i] = mDIZFbParam;
        if (gender == nullptr && !mRow.softenWhiten) DIZ_LOGE(ALGO_FACEBEAUTY, "gender is null");
        const FbFaceParams& f = mDIZFbParams[i];
        DIZ_LOGI(ALGO_FACEBEAUTY,
                 "face %d gender: %d, SkinSoften: %d, SkinWhiten: %d, HigherNose: %d, NarrowNose: %d, EnlargeEyes: %d, "
                 "SlimFace: %d, SmallFace: %d, CheekBone: %d, DragChin: %d, Shadow: %d, Makeup: %d, EyeBrown: %d, "
                 "LipsPink: %d, TeethWhite: %d, EyeBright: %d, SoftenSharp: %d, eyeSharpen: %d, PupilBright: %d",
                 i, gender != nullptr ? gender[i] : 0, f.SkinSoften, f.SkinWhiten, f.HigherNose, f.NarrowNose,
                 f.EnlargeEyes, f.SlimFace, f.SmallFace, f.CheekBone, f.DragChin, f.Shadow, f.Makeup, f.EyeBrown,
                 f.LipsPink, f.TeethWhite, f.EyeBright, f.SoftenSharp, f.eyeSharpen, f.PupilBright);
    }
    // Here getParameters uses the no-face word set, and beautyParams[0] must exist although there
    // is no face.
    if (mFaceNum == 0) {
        this->getParameters(&p->beautyParams[0]);
        mDIZFbParams[0] = mDIZFbParam;
    }
    FbImageData* img = p->pImgOut;
    const int yuvType = img->format == 3 ? 1 : 0;
    const uint64_t startUs = rv::monotonicUs();
    const int64_t startMs = android::getPresentTime();
    char pattern[256];
    std::snprintf(pattern, sizeof(pattern), "%sfbdump/%%s%%s_%%dx%%d_%%dx%%d_270_%%s-snap-in.yuv",
                  android::DIZDump::getDumpPath().c_str());
    if (p->fbCommand->dumpEnable >= 1) fbdumpV1(img, p->fbCommand, "DIZ", pattern);
    // The record borrows the planes of pImgOut, so the library works in that image and the later
    // dump of img shows the result.
    tz_image_data_t image{img->planes[0], img->planes[1], yuvType, img->width, img->height, img->stride, img->scanline, 0};
    char model[256];
    std::snprintf(model, sizeof(model), "%s%s", "/odm", "/etc/camera/fb_model/");
    tz_param_data_t param{};
    // Read even with no faces, so faceInfoAnalyse needs at least one entry.
    param.countryRegion = p->faceInfoAnalyse[0].getCountryRegionV1();
    const bool videoLimited = cfg.isVideoMode != 0 && cfg.videoAllFeatureFlag == 0;
    // Can be 0 although the arrays are filled: a row that needs selfie mode reports no faces for a
    // rear photo with two faces. Limited video has the same effect in every row.
    param.face_num = (!mRow.faceNumNeedsSelfie || cfg.isSelfieMode != 0) && !videoLimited ? mFaceNum : 0;
    param.gender = gender;
    param.race = race;
    param.modelPath = model;
    param.ffd_points = points;
    // param only points at the arrays, so releaseAll must not run before fbAlgoProcess has
    // returned.
    param.param = mDIZFbParams;
    param.hdr_flag = cfg.isHDRSceneState;
    param.cct_value = cfg.colorTemperature;
    param.iso_value = cfg.iso;
    param.video_flag = cfg.isVideoMode;
    param.withoutSoftenFlag = mRow.withoutSoftenFlag;
    param.contourOptiFlag = mRow.softenWhiten && p->contourOptiFlag != 0 ? 1 : 0;
    param.hwBuffer = img->bufferHandle;
    if (mRow.softenWhiten)
        DIZ_LOGD(ALGO_FACEBEAUTY,
                 "cct_value: %d, iso_value: %d, hdr_flag: %d, paramData.face_num: %d, video_flag: %d, skinLutType: %d, "
                 "contourOptiFlag: %d, hwBuffer:%p",
                 param.cct_value, param.iso_value, param.hdr_flag, param.face_num, param.video_flag, 0,
                 param.contourOptiFlag, param.hwBuffer);
    else
        DIZ_LOGD(ALGO_FACEBEAUTY, "cct_value: %d, iso_value: %d, hdr_flag: %d, paramData.face_num: %d, video_flag: %d, hwBuffer:%p",
                 param.cct_value, param.iso_value, param.hdr_flag, param.face_num, param.video_flag, param.hwBuffer);
    const int ret = fbAlgoProcess(mDIZHandle, &image, &param);
    // The buffer is reused; from here on it names the output dump, not the input one.
    std::snprintf(pattern, sizeof(pattern), "%sfbdump/%%s%%s_%%dx%%d_%%dx%%d_270_%%s-snap-out.yuv",
                  android::DIZDump::getDumpPath().c_str());
    if (p->fbCommand->dumpEnable >= 1) fbdumpV1(img, p->fbCommand, "DIZ", pattern);
    if (ret != 0)
        DIZ_LOGE(ALGO_FACEBEAUTY, "Slender3D_process failed!!! result = %d", ret);
    else
        DIZ_LOGD(ALGO_FACEBEAUTY, "Slender3D_process success");
    if (mRow.softenWhiten)
        DIZ_LOGD(ALGO_FACEBEAUTY, "Slender3D_process process time = %lld ms",
                 static_cast<long long>(android::getPresentTime() - startMs));
    else
        DIZ_LOGD(ALGO_FACEBEAUTY, "Slender3D_process process time = %llu",
                 static_cast<unsigned long long>(rv::monotonicUs() - startUs));
    releaseAll();
}

}  // namespace fbv1
