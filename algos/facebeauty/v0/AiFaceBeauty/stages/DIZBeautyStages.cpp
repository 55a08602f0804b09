/*
 * Runs the 3D beauty engine for a family of stages that differ by a constant traits record, not by
 * code. init derives the feature flag and the soften and whiten types and makes the engine;
 * process gathers landmarks, gender, race and levels for up to four faces, hands over the masks
 * and runs the engine on the output picture in place. The flag kept by init later decides which
 * strengths getParameters reads and whether masks are sent, so init must come before process.
 * Virtual steps let the parallel stage add its own masks, pass flag and depth run.
 */
#include "DIZBeautyStages.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "facebeauty/v0/FaceBeautyLib.h"

namespace {

// The bit of a level in a level set; the sets are 32 bits wide, so a level index must stay below
// 32.
constexpr uint32_t L(int level) { return 1u << level; }

// Source slot of each level (-1: the reserved level).
constexpr int kLevelSlot[k3dLevels] = {
    kFbSkinSoften, kFbSkinWhiten, kFbHigherNose, kFbNarrowNose, kFbEnlargeEyes, kFbSlimFace,
    kFbSmallFace,  kFbCheekBone,  kFbDragChin,   kFbShadow,     kFbMakeUp,      kFbEyeBrown,
    kFbLipsPink,   kFbTeethWhite, kFbDeblemish,  kFbDepouch,    kFbEyeWhiten,   kFbSoftenSharp,
    kFbEyeSharpenOwn, kFbDefolds, kFbPupilBright, kFbProtectTilak, kFbBeardSharp, kFbUnifyColor,
    kFbAiMakeUp,   -1,            kFbNeckSoften};

// One set bit out of bits is enough to switch on the whole level set.
struct FlagGroup {
    uint32_t bits;
    uint32_t levels;
};

// The level sets for the stages that list their levels in the traits instead of deriving them from
// the flag.
constexpr uint32_t kShape = L(k3dHigherNose) | L(k3dNarrowNose) | L(k3dEnlargeEyes) | L(k3dSlimFace) |
                            L(k3dSmallFace) | L(k3dCheekBone) | L(k3dDragChin);
constexpr uint32_t kTail = L(k3dShadow) | L(k3dMakeup) | L(k3dEyeBrown) | L(k3dLipsPink) | L(k3dTeethWhite);
constexpr uint32_t kSoftenWhiten = L(k3dSkinSoften) | L(k3dSkinWhiten);
constexpr uint32_t kEyeExtras = L(k3dEyeBright) | L(k3dSoftenSharp) | L(k3dEyeSharpen) | L(k3dPupilBright);

// Maps feature flag bits to the strengths they need. TeethWhite and AIMakeupLevel have no row, so
// getParameters adds them by hand.
constexpr FlagGroup kGroups[] = {
    {0x6, L(k3dDeblemish) | L(k3dProtectTilak)},
    {0x18, L(k3dSkinSoften) | L(k3dNeckSoften) | L(k3dSoftenSharp)},
    {0x60, L(k3dSkinWhiten)},
    {0x80, kShape},
    {0x300, L(k3dShadow)},
    {0x400, L(k3dEyeBrown)},
    {0x800, L(k3dMakeup)},
    {0x1000, L(k3dLipsPink)},
    {0x2000, L(k3dEyeBright) | L(k3dEyeSharpen) | L(k3dPupilBright)},
    {0x4000, L(k3dDepouch)},
    {0x8000, L(k3dDefolds)},
    {0x10000, L(k3dBeardSharp)},
    {0x20000, L(k3dUnifyColor)},
};

// The BeardSharp and UnifyColor bits of the table above; the skin mask is handed over only when
// one of them is set.
constexpr uint32_t kMaskBits = 0x30000;

// Writes into the caller's array and returns it, so the path lives as long as that array.
const char* modelFolder(char* out, size_t size) {
    std::snprintf(out, size, "%s%s", "/odm", "/etc/camera/fb_model/");
    return out;
}

// Asks for the four entries together, so that an engine that can be made can also be run and
// destroyed. The mask entry is optional, and handMasks tests it itself.
bool engineBound(bool needMask = false) {
    const FaceBeautyLib* lib = g_ai_face_beauty_lib;
    return lib != nullptr && lib->Slender3D_init != nullptr && lib->Slender3D_process != nullptr &&
           lib->Slender3D_destory != nullptr && lib->Slender3D_printVersion != nullptr &&
           (!needMask || lib->Slender3D_setMask != nullptr);
}

}  // namespace

namespace facebeauty {

// Example: 0x50 hits the 0x18 row by 0x10 and the 0x60 row by 0x40, which gives SkinSoften,
// NeckSoften, SoftenSharp and SkinWhiten.
uint32_t levelsOfFlag(uint32_t flag) {
    uint32_t levels = 0;
    for (const FlagGroup& g : kGroups)
        if ((flag & g.bits) != 0) levels |= g.levels;
    return levels;
}

// Builds the flag from a whiten bit, one of two soften bits and a front camera block. A front
// still on platform 0 gets 0x20 | 0x8 | 0xFB84 = 0xFBAC; a rear still with version 11 on another
// platform gets just 0x10. The mask bits 0x30000 are never set here, so they have to come from the
// override in the init record.
uint32_t ruleFeatureFlag(const snapshotInitParam_t& p) {
    const bool front = p.frontCameraFlag != 0;
    uint32_t flag = p.versionId == 11 && !front ? 0 : 0x20;
    flag |= p.videoModeFlag != 0 ? 0x8 : p.platFormId == 0 ? 0x8 : 0x10;
    if (front) flag |= 0xFB84;
    return flag;
}

}  // namespace facebeauty

DIZBeauty3DStage::DIZBeauty3DStage(const configParam_t* config, const Beauty3DTraits& traits)
    : ProcessDecrator(config), mTraits(traits) {
    // The parallel stage announces itself at info level, the others at verbose level.
    STAGE_LOG(mTraits.levelMode == 3 ? 2 : 4, "construct %s", mTraits.name);
}

DIZBeauty3DStage::~DIZBeauty3DStage() {
    uninit();
    mWidth = mHeight = mStride = mScanline = 0;
    mDIZFbParams = nullptr;
    STAGE_LOG(4, "destroy %s", mTraits.name);
}

// Leaves the handle null on every path, so a repeated call does nothing. Without the library there
// is no way to destroy the engine, and the handle is dropped with an error line.
void DIZBeauty3DStage::uninit() {
    STAGE_LOG(4, "%s::uninit E", mTraits.name);
    if (g_ai_face_beauty_lib == nullptr || g_ai_face_beauty_lib->Slender3D_destory == nullptr) {
        if (mDIZHandle != nullptr) STAGE_LOG(1, "g_ai_face_beauty_lib is NULL!!!");
        mDIZHandle = nullptr;
    } else if (mDIZHandle != nullptr) {
        const int r = g_ai_face_beauty_lib->Slender3D_destory(mDIZHandle);
        mDIZHandle = nullptr;
        if (r != 0)
            STAGE_LOG(1, "3dFB uninit Slender3D_destory failed!!!\n");
        else
            STAGE_LOG(3, "3dFB uninit Slender3D_destory success");
    }
    STAGE_LOG(4, "%s::uninit X", mTraits.name);
}

// Rebuilds the engine only when the picture's geometry or, for stages that use it, the makeup
// state has changed.
void DIZBeauty3DStage::init(snapshotInitParam_t* p) {
    if (p == nullptr) {
        mDIZHandle = nullptr;
        // The soften-whiten stage (the only one with fixed types) names the record its own way.
        STAGE_LOG(1, "%s is NULL!!!", mTraits.fixedTypes ? "snapshotInitParam" : "snapshot_init_param");
        return;
    }
    STAGE_LOG(4, "%s::init E", mTraits.name);
    // With the entries gone, the handle is cleared here, so a later process stops at its first
    // test.
    if (!engineBound()) {
        uninit();
        STAGE_LOG(1, "g_ai_face_beauty_lib is NULL!!!");
        return;
    }
    // Stages without makeup use 0 here, so a change of that state does not cost them a new engine.
    const int32_t makeup = mTraits.makeupState ? p->aimakeupState : 0;
    if (p->width == mWidth && p->height == mHeight && p->stride == mStride && p->scanline == mScanline &&
        makeup == mMakeupState) {
        STAGE_LOG(4, "%s::init X", mTraits.name);
        return;
    }
    // The old engine has to be destroyed before the new handle overwrites its only reference.
    uninit();
    const int64_t startMs = android::getPresentTime();
    const facebeauty::MonoStamp start = facebeauty::monoNow();
    g_ai_face_beauty_lib->Slender3D_printVersion();
    mVersionId = p->versionId;
    char model[256] = {};
    char shader[256] = {};
    modelFolder(model, sizeof(model));
    std::snprintf(shader, sizeof(shader), "%s%s", "/odm", "/etc/camera/pfb_bin/");
    const bool front = p->frontCameraFlag != 0;
    // Nonzero for front stills alone: 2 on platform 0, 1 on the others. Video and rear pictures
    // get 0.
    int32_t softenType = front && p->videoModeFlag == 0 ? (p->platFormId == 0 ? 2 : 1) : 0;
    // Versions below 6 give 0, 6 to 11 give 2, and from 12 on the front camera gives 1 and the
    // rear 2.
    int32_t whitenType = p->versionId < 6 ? 0 : p->versionId <= 11 ? 2 : (front ? 1 : 2);
    uint32_t flag = mTraits.flagRule ? facebeauty::ruleFeatureFlag(*p) : (front ? mTraits.frontFlag : mTraits.rearFlag);
    // Fixed types shut out the record's overrides, which are read in the other branch.
    if (mTraits.fixedTypes) {
        softenType = 2;
        whitenType = 1;
    } else if (mTraits.overrides) {
        if (p->softenType_flag_enable != 0) softenType = p->softenType_flag_value;
        if (p->whitenType_flag_enable != 0) whitenType = p->whitenType_flag_value;
        if (p->featureFlag_enable != 0) flag = static_cast<uint32_t>(p->featureFlag_value);
        // Comes after the override on purpose, so that it limits an overridden flag too: video
        // without all features keeps just the soften and whiten bits, and 0xFBAC becomes 0x28.
        if (p->videoModeFlag != 0 && p->video_allfeature_flag == 0) flag &= 0x78;
    }
    // Applied last, so even an override cannot keep the AI makeup bit unless the makeup state is 1
    // or 3.
    if (mTraits.makeupState && p->aimakeupState != 1 && p->aimakeupState != 3) flag &= ~0x400000u;
    // Read again for each picture by getParameters and handMasks.
    mFeatureFlag = flag;
    STAGE_LOG(2, "softenType_flag: {%d, %d}, whitenType_flag: {%d, %d}, featureFlag: {%d, %d}",
              p->softenType_flag_enable, p->softenType_flag_value, p->whitenType_flag_enable, p->whitenType_flag_value,
              p->featureFlag_enable, p->featureFlag_value);
    // Zeroed first. Its path fields point at the local arrays above, so they are valid during the
    // init call only.
    Slender3DInitParam record{};
    record.width = p->width;
    record.height = p->height;
    record.stride = p->stride;
    record.scanline = p->scanline;
    record.versionId = p->versionId;
    record.region = p->region;
    record.path = model;
    record.featureFlag = flag;
    record.skinsoftenType = softenType;
    record.skinwhitenType = whitenType;
    record.shaderPath = mTraits.shader ? shader : nullptr;
    record.format = p->format;
    STAGE_LOG(2,
              "width: %d, height: %d, stride: %d, scanline: %d, versionId: %d, region: %d, path: %s, shaderPath: %s, "
              "skinsoftenType: %d, skinwhitenType: %d, featureFlag: 0x%X\n",
              record.width, record.height, record.stride, record.scanline, record.versionId, record.region, model,
              record.shaderPath != nullptr ? shader : "null", softenType, whitenType, flag);
    {
        // Every 3D stage brackets its engine calls in the parallel stage's sections: they only mark the trace.
        DIZTraceScope trace("Slender3D_init");
        mDIZHandle = g_ai_face_beauty_lib->Slender3D_init(&record);
    }
    std::optional<android::AutoTimeCalculater> timing;
    if (mTraits.initScope != nullptr) timing.emplace(mTraits.initScope, 20, 0);
    if (mDIZHandle == nullptr) STAGE_LOG(1, "3dFB init Slender3D_init failed!!!\n");
    if (mTraits.msTiming)
        STAGE_LOG(3, "DIZ face beauty init time = %lld ms", static_cast<long long>(android::getPresentTime() - startMs));
    else
        STAGE_LOG(3, "DIZ face beauty init time = %llu",
                  static_cast<unsigned long long>(facebeauty::elapsedUs(start, facebeauty::monoNow())));
    mWidth = p->width;
    mHeight = p->height;
    mStride = p->stride;
    mScanline = p->scanline;
    mMakeupState = makeup;
    STAGE_LOG(4, "%s::init X", mTraits.name);
}

// Fills mDIZFbParam for one face; process copies it out before the next call overwrites it.
// mFaceNum must already be set, since it chooses the level set. Levels outside the set stay 0 from
// the memset.
void DIZBeauty3DStage::getParameters(FaceBeautyParam_t* f) {
    std::memset(&mDIZFbParam, 0, sizeof(mDIZFbParam));
    uint32_t levels = 0;
    if (mFaceNum != 0) {
        // Mode 0 takes the set from the traits, the others start from the flag and add TeethWhite.
        // Modes 1 and 3 also add AIMakeupLevel, and modes 2 and 3 take out NeckSoften.
        switch (mTraits.levelMode) {
            case 0: levels = mTraits.facesLevels; break;
            case 1: levels = facebeauty::levelsOfFlag(mFeatureFlag) | L(k3dTeethWhite) | L(k3dAIMakeupLevel); break;
            case 2: levels = (facebeauty::levelsOfFlag(mFeatureFlag) | L(k3dTeethWhite)) & ~L(k3dNeckSoften); break;
            default:
                levels = (facebeauty::levelsOfFlag(mFeatureFlag) | L(k3dTeethWhite) | L(k3dAIMakeupLevel)) &
                         ~L(k3dNeckSoften);
                break;
        }
    } else if (mTraits.levelMode == 0) {
        levels = mTraits.noFaceLevels;
    } else {
        // Without a face just skin soften, its sharpening and whiten are left; shape, eye, lip and
        // neck levels are not read even if the flag names them.
        if ((mFeatureFlag & 0x18) != 0) levels |= L(k3dSkinSoften) | L(k3dSoftenSharp);
        if ((mFeatureFlag & 0x60) != 0) levels |= L(k3dSkinWhiten);
    }
    // The reserved level has slot -1 and must be skipped, as it would index before the strength
    // array.
    for (int k = 0; k < k3dLevels; ++k)
        if ((levels & L(k)) != 0 && kLevelSlot[k] >= 0) mDIZFbParam.level[k] = fbTruncate(f->value[kLevelSlot[k]]);
}

// Works on a copy because the engine entry takes a pointer to a non-const mask. A failure is
// logged, and the run goes on without stopping.
void DIZBeauty3DStage::setMask(const Slender3DMask& mask, bool hostLines) {
    Slender3DMask copy = mask;
    const int r = g_ai_face_beauty_lib->Slender3D_setMask(mDIZHandle, &copy);
    if (r != 0)
        STAGE_LOG(1, "Slender3D_setMask failed!!! result = %d", r);
    else if (hostLines)
        DIZ_LOGI(ALGO_FACEBEAUTY, "Slender3D_setMask success");
    else
        STAGE_LOG(3, "Slender3D_setMask success");
}

// The default mask step, for stages whose traits ask for it; the parallel stage replaces it with
// its own.
void DIZBeauty3DStage::handMasks(snapshotProcessParam_t* p) {
    if (!mTraits.skinMask || (mFeatureFlag & kMaskBits) == 0 || p->skinMaskData == nullptr ||
        g_ai_face_beauty_lib->Slender3D_setMask == nullptr)
        return;
    const SkinMaskData* m = p->skinMaskData;
    Slender3DMask mask{m->Y, 1, m->width, m->height, m->stride, m->scanline, 0};
    STAGE_LOG(3, "skinMaskData: %p, pBuffer: %p, maskWidth: %d, maskHeight: %d, maskStride: %d, maskScanline: %d",
              static_cast<const void*>(m), static_cast<void*>(mask.pBuffer), mask.maskWidth, mask.maskHeight,
              mask.maskStride, mask.maskScanline);
    setMask(mask, false);
}

// One run over one picture: checks, face arrays, levels, masks, engine call, then the arrays are
// freed. The picture in pImgOut is input and output at once.
void DIZBeauty3DStage::process(snapshotProcessParam_t* p) {
    if (mDIZHandle == nullptr) {
        STAGE_LOG(1, "mDIZHandle is NULL!!!");
        return;
    }
    // If the library went away since init, the handle can be neither used nor destroyed, so it is
    // forgotten.
    if (!engineBound()) {
        mDIZHandle = nullptr;
        STAGE_LOG(1, "g_ai_face_beauty_lib is NULL!!!");
        return;
    }
    if (p == nullptr) {
        STAGE_LOG(1, "snapshotProcessParam is NULL!!!");
        return;
    }
    if (p->fbCommand == nullptr || p->fbCommand->aiDIZFbEnable == 0) {
        STAGE_LOG(3, "DIZFbEnable is 0, return!");
        return;
    }
    if (!facebeauty::recordsPresent(p, logTag, logLevel, true)) return;
    const FaceBeautyConfigParam_t* cfg = p->fbConfigParam;
    // Rear portrait mode at ParamLevel 0 may run without a face result; in other cases its absence
    // ends the run.
    if (p->ffdResult == nullptr && !(cfg->isPortraitMode && !cfg->isFrontCamera && cfg->ParamLevel == 0)) {
        STAGE_LOG(1, "ffdResult is NULL!!!");
        return;
    }

    // The engine takes at most four faces; a count without face records counts none.
    int count = fbFaceCount(p->ffdResult);
    if (count > kFbMaxFaces) count = kFbMaxFaces;
    if (count < 0 || (count > 0 && p->ffdResult->faces == nullptr)) count = 0;
    mFaceNum = count;
    // At least one slot: without a face, slot 0 carries the strengths for the whole picture.
    const size_t n = mFaceNum >= 1 ? static_cast<size_t>(mFaceNum) : 1;
    mDIZFbParams = static_cast<Slender3DFaceParam*>(
        DIZMemTrace::Native::calloc(n, sizeof(Slender3DFaceParam), __FILE__, __LINE__));
    auto* points = static_cast<Slender3DFacePoint*>(
        DIZMemTrace::Native::calloc(n * kFaceLandmarkSlots, sizeof(Slender3DFacePoint), __FILE__, __LINE__));
    auto* gender = static_cast<int32_t*>(DIZMemTrace::Native::calloc(n, sizeof(int32_t), __FILE__, __LINE__));
    auto* race = static_cast<int32_t*>(DIZMemTrace::Native::calloc(n, sizeof(int32_t), __FILE__, __LINE__));
    // Sized for the largest count, so the clamp above must come before any write by face index.
    float cover[kFbMaxFaces][8] = {};
    // Used by each way out after the allocations. It also nulls mDIZFbParams, which is a member
    // and would otherwise keep pointing at freed memory between runs.
    auto release = [&]() {
        DIZMemTrace::Native::free(points, __FILE__, __LINE__);
        DIZMemTrace::Native::free(gender, __FILE__, __LINE__);
        DIZMemTrace::Native::free(race, __FILE__, __LINE__);
        DIZMemTrace::Native::free(mDIZFbParams, __FILE__, __LINE__);
        mDIZFbParams = nullptr;
    };
    if (points == nullptr) {
        STAGE_LOG(1, "%s DIZ_MEM_MALLOC failed!!!", mTraits.pointsName);
        return release();
    }
    // With no face the parallel stage can do without the gender and race arrays, as the engine is
    // then told of zero faces; other stages give up when either is missing.
    const bool noFaceTolerant = mTraits.levelMode == 3 && mFaceNum == 0;
    if (noFaceTolerant && gender == nullptr) STAGE_LOG(1, "gender malloc fail!");
    if (noFaceTolerant && race == nullptr) STAGE_LOG(1, "race malloc fail!");
    if (mDIZFbParams == nullptr || (!noFaceTolerant && (gender == nullptr || race == nullptr))) {
        STAGE_LOG(1, "DIZ_MEM_MALLOC failed!!!");
        return release();
    }
    for (int i = 0; i < mFaceNum; ++i) {
        const FfdFace& face = p->ffdResult->faces[i];
        for (int k = 0; k < kFaceLandmarkSlots; ++k) {
            // All faces share one flat array: the landmarks of face i start at i *
            // kFaceLandmarkSlots.
            Slender3DFacePoint& pt = points[static_cast<size_t>(i) * kFaceLandmarkSlots + k];
            pt.x = face.points[k].x;
            pt.y = face.points[k].y;
            // Any nonzero flag is reduced to 1.
            pt.occluded = face.points[k].flag != 0 ? 1 : 0;
        }
        const FaceInfoAnalyse& a = p->faceInfoAnalyse[i];
        gender[i] = a.getGender();
        race[i] = a.getRaceInfo();
        const RegionRatioInfo r = a.getRegionRatioInfo();
        // The order is fixed by position, since stages with extras hand these on as a plain float
        // array of eight per face; a changed order would silently swap the regions.
        const float ratios[8] = {r.fullFaceRatio,  r.leftEyebrownRatio, r.rightEyebrownRatio, r.leftEyeRatio,
                                 r.rightEyeRatio, r.leftPupilRatio,    r.rightPupilRatio,    r.mouthRatio};
        std::memcpy(cover[i], ratios, sizeof(ratios));
        // Goes through the member mDIZFbParam, which is then copied to the face's slot.
        getParameters(&p->beautyParams[i]);
        mDIZFbParams[i] = mDIZFbParam;
        Slender3DFaceParam& lv = mDIZFbParams[i];
        if (mTraits.extras) {
            STAGE_LOG(2, "CurrentMakeupStyle:%d", p->aiMakeUpStyle);
            // For a gender value of 50 or more, styles 11 and 12 get nine times the makeup level,
            // so 10 becomes 90. The product is formed in 64 bits to avoid a signed overflow before
            // it is narrowed again.
            if (gender[i] >= 50 && (p->aiMakeUpStyle == 11 || p->aiMakeUpStyle == 12))
                lv.level[k3dAIMakeupLevel] = static_cast<int32_t>(9LL * lv.level[k3dAIMakeupLevel]);
        } else if (mTraits.levelMode == 0) {  // the four stages without a feature flag of their own
            STAGE_LOG(2, "gender[%d]:%d", i, gender[i]);
        }
        STAGE_LOG(2,
                  "mDIZFbParams[%d]: HigherNose:%d, NarrowNose:%d, EnlargeEyes:%d, SlimFace:%d, SmallFace:%d, "
                  "CheekBone:%d, DragChin:%d, Shadow:%d, Makeup:%d, SkinSoften: %d, SkinWhiten:%d, NeckSoften:%d, "
                  "LipsPink:%d, EyeBrown:%d, eyeSharpen:%d, SoftenSharp:%d, EyeBright:%d, Deblemish:%d, Depouch:%d, "
                  "Defolds:%d, PupilBright:%d, ProtectTilak:%d, BeardSharp:%d, UnifyColor:%d, AIMakeupLevel:%d, "
                  "gender:%d\n",
                  i, lv.level[k3dHigherNose], lv.level[k3dNarrowNose], lv.level[k3dEnlargeEyes], lv.level[k3dSlimFace],
                  lv.level[k3dSmallFace], lv.level[k3dCheekBone], lv.level[k3dDragChin], lv.level[k3dShadow],
                  lv.level[k3dMakeup], lv.level[k3dSkinSoften], lv.level[k3dSkinWhiten], lv.level[k3dNeckSoften],
                  lv.level[k3dLipsPink], lv.level[k3dEyeBrown], lv.level[k3dEyeSharpen], lv.level[k3dSoftenSharp],
                  lv.level[k3dEyeBright], lv.level[k3dDeblemish], lv.level[k3dDepouch], lv.level[k3dDefolds],
                  lv.level[k3dPupilBright], lv.level[k3dProtectTilak], lv.level[k3dBeardSharp],
                  lv.level[k3dUnifyColor], lv.level[k3dAIMakeupLevel], gender[i]);
    }
    if (mFaceNum == 0) {
        // Entry 0 of the strengths is used even though there is no face, so it has to exist.
        getParameters(&p->beautyParams[0]);
        mDIZFbParams[0] = mDIZFbParam;
        const Slender3DFaceParam& lv = mDIZFbParams[0];
        STAGE_LOG(2, "mDIZFbParam: SkinSoften:%d, SkinWhiten:%d, SoftenSharp:%d, UnifyColor:%d",
                  lv.level[k3dSkinSoften], lv.level[k3dSkinWhiten], lv.level[k3dSoftenSharp], lv.level[k3dUnifyColor]);
        if (mTraits.levelMode == 0) STAGE_LOG(2, "gender:%d", gender != nullptr ? gender[0] : 0);
    }

    FaceBeautyImage* img = p->pImgOut;
    // Format 3, which ArcStage::init maps to NV21, gives 1; any other format gives 0.
    const int32_t yuvType = img->format == 3 ? 1 : 0;
    const int64_t startMs = android::getPresentTime();
    const facebeauty::MonoStamp start = facebeauty::monoNow();
    facebeauty::stageDump(img, p->fbCommand, p->fbCommand->aiDumpLevel, "DIZ", "in");
    // Taken from entry 0 for the whole picture, with or without faces.
    const int region = p->faceInfoAnalyse[0].getCountryRegion();
    STAGE_LOG(4,
              "mDIZHandle: %p, pBufferY: %p, pBufferUV: %p, yuvType: %d, ffd_points: %p, mFaceNum: %d, gender: %p, "
              "mDIZFbParams: %p, countryRegion:%d",
              mDIZHandle, static_cast<void*>(img->planes[0]), static_cast<void*>(img->planes[1]), yuvType,
              static_cast<void*>(points), mFaceNum, static_cast<void*>(gender), static_cast<void*>(mDIZFbParams),
              region);
    // Comes before the engine run so that the masks are in place for this picture.
    handMasks(p);

    Slender3DImage image{img->planes[0], img->planes[1], yuvType, img->width, img->height, img->stride, img->scanline, 0};
    char model[256] = {};
    // Zeroed, so fields guarded by a trait below stay 0 or null for stages without it.
    Slender3DProcessParam param{};
    param.countryRegion = region;
    const bool video = cfg->isVideoMode;
    const bool allFeatures = cfg->video_allfeature_flag != 0;
    // With allFaceRule the count is hidden only for video without all features; the other stages
    // also hide it for the rear camera. For a rear still with two faces DIZBeautyAllProcess passes
    // 2 and DIZBeautyWithoutSoften passes 0, though the levels are filled either way.
    if (mTraits.allFaceRule)
        param.face_num = video && !allFeatures ? 0 : mFaceNum;
    else
        param.face_num = cfg->isFrontCamera && (!video || allFeatures) ? mFaceNum : 0;
    param.gender = gender;
    param.race = race;
    param.path = modelFolder(model, sizeof(model));
    param.ffd_points = points;
    param.mDIZFbParams = mDIZFbParams;
    param.hdr_flag = cfg->isHDRSceneState;
    param.cct_value = cfg->colorTemperature;
    param.iso_value = cfg->iso;
    param.video_flag = video ? 1 : 0;
    param.withoutSoftenFlag = mTraits.withoutSoften;
    if (mTraits.lutContour) {
        param.skinLutType = p->beautyParams[0].skinLutType;
        param.contourOptiFlag = p->contourOptiFlag != 0 ? 1 : 0;
    }
    if (mTraits.extras) {
        param.AIMakeUpType = p->aiMakeUpStyle;
        param.faceCoverRatios = &cover[0][0];
        // The parallel stage passes 0 instead of the measured ratio.
        param.faceLumaRatio = mTraits.levelMode == 3 ? 0.0f : cfg->faceLumaRatio;
    }
    param.hwBuffer = img->bufferHandle;
    // A flag for this pass alone, beside the one the engine was made with; the parallel stage
    // picks it by strategy.
    param.featureFlag = passFeatureFlag(p);
    // Each kind of stage has its own record line.
    if (mTraits.levelMode == 0)
        STAGE_LOG(4, "cct_value: %d, iso_value: %d, hdr_flag: %d, paramData.face_num: %d, video_flag: %d, hwBuffer:%p",
                  param.cct_value, param.iso_value, param.hdr_flag, param.face_num, param.video_flag, param.hwBuffer);
    else if (mTraits.levelMode == 2)
        STAGE_LOG(3,
                  "cct_value: %d, iso_value: %d, hdr_flag: %d, paramData.face_num: %d, video_flag: %d, skinLutType: %d, "
                  "contourOptiFlag: %d, hwBuffer:%p",
                  param.cct_value, param.iso_value, param.hdr_flag, param.face_num, param.video_flag, param.skinLutType,
                  param.contourOptiFlag, param.hwBuffer);
    else if (mTraits.levelMode == 3)
        STAGE_LOG(3,
                  "cct_value: %d, iso_value: %d, hdr_flag: %d, paramData.face_num: %d, video_flag: %d, skinLutType: %d, "
                  "contourOptiFlag: %d, AIMakeUpType: %d, featureFlag: %d, hwBuffer:%p",
                  param.cct_value, param.iso_value, param.hdr_flag, param.face_num, param.video_flag, param.skinLutType,
                  param.contourOptiFlag, param.AIMakeUpType, static_cast<int>(param.featureFlag), param.hwBuffer);
    else
        STAGE_LOG(3,
                  "cct_value: %d, iso_value: %d, hdr_flag: %d, paramData.face_num: %d, video_flag: %d,faceLumaRatio:%f "
                  "skinLutType: %d, contourOptiFlag: %d, AIMakeUpType:%d, hwBuffer:%p",
                  param.cct_value, param.iso_value, param.hdr_flag, param.face_num, param.video_flag,
                  static_cast<double>(param.faceLumaRatio), param.skinLutType, param.contourOptiFlag,
                  param.AIMakeUpType, param.hwBuffer);
    int result = 0;
    {
        DIZTraceScope trace("Slender3D_process");
        // The null is the depth argument; the parallel stage's second run fills it.
        result = g_ai_face_beauty_lib->Slender3D_process(mDIZHandle, &image, nullptr, &param);
        if (result != 0)
            STAGE_LOG(1, "Slender3D_process failed!!! result = %d", result);
        else
            STAGE_LOG(3, "Slender3D_process success");
        // Must stay ahead of release, because the depth run reuses the arrays that param points
        // at. It is called after a failure too and gets the result to decide by.
        afterProcess(result, p, &param);
    }
    facebeauty::stageDump(img, p->fbCommand, p->fbCommand->aiDumpLevel, "DIZ", "out");
    if (mTraits.msTiming)
        STAGE_LOG(3, "Slender3D_process process time = %lld ms",
                  static_cast<long long>(android::getPresentTime() - startMs));
    else
        STAGE_LOG(3, "Slender3D_process process time = %llu",
                  static_cast<unsigned long long>(facebeauty::elapsedUs(start, facebeauty::monoNow())));
    // Last, once no engine call can read the arrays any more.
    release();
}

// ---- The classes ----

namespace {

//                 name  flagRule front rear overrides makeup shader fixedTypes allFaceRule extras lut noSoften mask ms mode faces noFace
constexpr Beauty3DTraits kAll{"DIZBeautyAllProcess", true, 0, 0, true, true, true, false, true, true, true, 0,
                              true, true, 1, 0, 0};
// Soften is left out three times over: the front flag lacks the 0x8 bit, the level sets lack
// SkinSoften, and withoutSoften is 1.
constexpr Beauty3DTraits kWithoutSoften{"DIZBeautyWithoutSoften", false, 0x3BA0, 0x20, true, false, false, false, false,
                                        false, false, 1, false, false, 0, L(k3dSkinWhiten) | kShape | kTail,
                                        L(k3dSkinWhiten)};
// Also drops the whiten bit 0x20. The rear flag and the no-face set are empty, so without a face
// every level is 0.
constexpr Beauty3DTraits kWithoutSoftenWhiten{"DIZBeautyWithoutSoftenWhiten", false, 0x3B80, 0, true, false, false,
                                              false, false, false, false, 1, false, false, 0, kShape | kTail, 0};
// Both cameras share one flag, and allFaceRule keeps the face count for rear pictures.
constexpr Beauty3DTraits kWithoutDDEE{"DIZBeautyWithoutDeblemishDepouchEyeEnhance", false, 0x3BA8, 0x3BA8, true, false,
                                      false, false, true, false, false, 0, false, false, 0,
                                      kSoftenWhiten | kShape | kTail, kSoftenWhiten};
// Adds the eye and sharpening levels to the set of the row above; the rear flag is cut down to
// soften and whiten.
constexpr Beauty3DTraits kWithoutDD{"DIZBeautyWithoutDeblemishDepouch", false, 0x3BA8, 0x28, true, false, false, false,
                                    false, false, false, 0, false, false, 0, kSoftenWhiten | kShape | kTail | kEyeExtras,
                                    kSoftenWhiten};
// 0x50 holds one soften and one whiten bit. Overrides are off, so the init record can change
// neither the flag nor the types.
constexpr Beauty3DTraits kSoftenWhitenTraits{"DIZBeautySoftenWhiten", false, 0x50, 0x50, false, false, true, true, false,
                                             false, true, 0, false, true, 2, 0, 0, "ffdPoints"};
// The skin mask trait is off because this class overrides handMasks and does not consult it. Mode
// 3 also selects the tolerance for missing gender and race arrays.
constexpr Beauty3DTraits kParallel{"DIZBeautyParallelProcess", true, 0, 0, true, true, true, false, false, true, true, 0,
                                   false, true, 3, 0, 0, "ffd_points", "doFacebeautyInit"};

}  // namespace

DIZBeautyAllProcess::DIZBeautyAllProcess(const configParam_t* c) : DIZBeauty3DStage(c, kAll) {}
DIZBeautyWithoutSoften::DIZBeautyWithoutSoften(const configParam_t* c) : DIZBeauty3DStage(c, kWithoutSoften) {}
DIZBeautyWithoutSoftenWhiten::DIZBeautyWithoutSoftenWhiten(const configParam_t* c)
    : DIZBeauty3DStage(c, kWithoutSoftenWhiten) {}
DIZBeautyWithoutDeblemishDepouchEyeEnhance::DIZBeautyWithoutDeblemishDepouchEyeEnhance(const configParam_t* c)
    : DIZBeauty3DStage(c, kWithoutDDEE) {}
DIZBeautyWithoutDeblemishDepouch::DIZBeautyWithoutDeblemishDepouch(const configParam_t* c)
    : DIZBeauty3DStage(c, kWithoutDD) {}
DIZBeautySoftenWhiten::DIZBeautySoftenWhiten(const configParam_t* c) : DIZBeauty3DStage(c, kSoftenWhitenTraits) {}
DIZBeautyParallelProcess::DIZBeautyParallelProcess(const configParam_t* c) : DIZBeauty3DStage(c, kParallel) {}
