/*
 * Runs the 2D beauty engine on preview textures, one engine instance per object. init works out
 * the engine's options from the request and creates the instance, process turns the frame's faces
 * and levels into flat arrays and makes one engine call with them, and uninit gives the instance
 * back. The m_pfb_handle field ties these together: while it is null, process and reset log a line
 * and return. The variant chosen at construction decides the default feature bits, which levels
 * are passed on and which record fields are filled. Engine entries are reached through a global
 * library record that is checked before each use.
 */
#include "DIZPreviewProcess.h"

#include <cstdio>
#include <cstring>

#include "facebeauty/v0/FaceBeautyLib.h"
#include "ProcessDecrator.h"

namespace {

// Both paths are handed to the engine as raw pointers; they point to string literals, so they stay
// valid for the whole run.
constexpr const char* kModelFolder = "/odm/etc/camera/fb_model/";
constexpr const char* kShaderFolder = "/odm/etc/camera/pfb_bin/";

// The enumerator's numeric value is the index and there is no range check, so the names must stay
// in the order of Variant's values.
const char* variantName(int v) {
    static const char* const names[] = {"DIZPreviewProcess", "DIZPreviewProcessWithoutSoften",
                                        "DIZPreviewProcessWithoutSoftenWhiten"};
    return names[v];
}

// The library record, or null with a line when the entry the caller needs is not bound.
FaceBeautyLib* boundLib(bool (*has)(const FaceBeautyLib&)) {
    // The global is read again on each call, and the predicate tests just the entry the caller is
    // about to use, so a partly bound library still serves the entries it has. The null test has
    // to come first because the predicate dereferences the record.
    FaceBeautyLib* lib = g_ai_face_beauty_lib;
    return lib != nullptr && has(*lib) ? lib : nullptr;
}

}  // namespace

DIZPreviewProcess::DIZPreviewProcess(const configParam_t* config, Variant variant)
    : mVariant(variant), mName(variantName(static_cast<int>(variant))) {
    if (config != nullptr) {
        logTag = config->logTag;
        logLevel = config->logLevel;
        // Only the low byte of the option word is kept: 0x1FF becomes 0xFF.
        option = static_cast<uint8_t>(config->option & 0xFF);
    }
    STAGE_LOG(3, "construct %s", mName);
}

// uninit does nothing to a null handle, so destroying an object that was already uninitialised, or
// never initialised, makes no engine call.
DIZPreviewProcess::~DIZPreviewProcess() {
    uninit();
    STAGE_LOG(3, "destroy %s", mVariant == Variant::kWithoutSoftenWhiten ? variantName(0) : mName);
}

// Works in three steps whose order matters: the variant's default, then the request's override,
// then the video mask. For example, kAll on the front camera in photo mode with platFormId 0 gives
// 32 + 8 + 0x1B80 = 0x1BA8.
int DIZPreviewProcess::featureBits(const pfbInitParam_t* p) const {
    const bool front = p->front_camera_flag != 0;
    const bool video = p->isVideoMode != 0;
    int bits = 0;
    switch (mVariant) {
        case Variant::kAll:
            // The values added in this case share no bits, so adding them equals or-ing them. Only
            // the rear camera with version 11 starts without 32.
            bits = !front && p->versionID == 11 ? 0 : 32;
            if (video)
                bits += 8;
            else
                bits += p->platFormId == 0 ? 8 : 16;
            if (front && !video) bits += 0x1B80;
            break;
        case Variant::kWithoutSoften: bits = front ? 0x1BA0 : 32; break;
        case Variant::kWithoutSoftenWhiten: bits = front ? 0x1B80 : 0; break;
    }
    // An enabled override replaces the computed bits entirely, even when its value is 0.
    if (p->featureFlag.enable != 0) bits = p->featureFlag.value;
    // The mask comes last so that it cuts the override too. It keeps bits 3 to 6: 0x1BA8 becomes
    // 0x28, and the front default 0x1BA0 becomes 0x20.
    if (video && p->videoFeatureKeep == 0) bits &= 0x78;
    return bits;
}

// A null request returns before anything is released, so an earlier instance stays in use. Past
// that point the old instance is gone, and each later early exit or failure leaves the handle
// null.
void DIZPreviewProcess::init(pfbInitParam_t* p) {
    STAGE_LOG(2, "%s::init E", mName);
    if (p == nullptr) {
        STAGE_LOG(1, "input param is NULL!!!");
        return;
    }
    // A second init releases the earlier instance (left to itself it would be lost).
    if (m_pfb_handle != nullptr) uninit();
    // The size comes from the member array, so the request's switches must hold at least that many
    // bytes. The copy is kept because process repeats the same test on each frame.
    std::memcpy(m_switches, p->switches, sizeof(m_switches));
    // Only the pair 1 and 0 stops the setup; with any other value in m_switches[1] the stage goes
    // ahead whatever m_switches[2] holds.
    if (m_switches[1] == 1 && m_switches[2] == 0) {
        STAGE_LOG(1, "fbenable is 0!");
        return;
    }
    m_versionID = p->versionID;
    // Besides being logged, this flag picks the number of landmarks per face in setParameters.
    m_isNewVersion = p->versionID > 5 ? 1 : 0;
    m_front_camera_flag = p->front_camera_flag;
    m_isEnableAI = p->isEnableAI;
    m_isVideoMode = p->isVideoMode;
    m_isStickerMode = p->isStickerMode;
    m_width = p->width;
    m_height = p->height;
    if (mVariant == Variant::kAll)
        STAGE_LOG(2,
                  "m_versionID: %d, m_isNewVersion: %d, m_front_camera_flag: %d, m_isEnableAI: %d, m_isVideoMode: %d, "
                  "m_isStickerMode: %d, platFormId:%d",
                  m_versionID, m_isNewVersion, m_front_camera_flag, m_isEnableAI, m_isVideoMode, m_isStickerMode,
                  p->platFormId);
    else
        STAGE_LOG(2,
                  "m_versionID: %d, m_isNewVersion: %d, m_front_camera_flag: %d, m_isEnableAI: %d, m_isVideoMode: %d, "
                  "m_isStickerMode: %d",
                  m_versionID, m_isNewVersion, m_front_camera_flag, m_isEnableAI, m_isVideoMode, m_isStickerMode);
    const bool front = m_front_camera_flag != 0;
    const bool video = m_isVideoMode != 0;
    // The default is nonzero only for front camera photos: 2 when platFormId is 0, otherwise 1. An
    // enabled override wins, also with 0.
    int soften = front && !video ? (p->platFormId == 0 ? 2 : 1) : 0;
    if (p->softenType_flag.enable != 0) soften = p->softenType_flag.value;
    // Versions below 6 give 0 and versions 6 to 11 give 2. From 12 on the camera decides: version
    // 12 gives 1 at the front and 2 at the rear.
    int whiten = m_versionID < 6 ? 0 : m_versionID < 12 ? 2 : (front ? 1 : 2);
    if (p->whitenType_flag.enable != 0) whiten = p->whitenType_flag.value;
    const int bits = featureBits(p);
    STAGE_LOG(2, "softenType_flag: {%d, %d}, whitenType_flag: {%d, %d}, featureFlag: {%d, %d}",
              p->softenType_flag.enable, p->softenType_flag.value, p->whitenType_flag.enable,
              p->whitenType_flag.value, p->featureFlag.enable, p->featureFlag.value);
    // Value initialisation zeroes the fields that are not set below.
    Slender2DInitRecord record{};
    record.width = record.width2 = p->width;
    record.height = record.height2 = p->height;
    record.versionID = p->versionID;
    record.region = p->region;
    record.modelPath = kModelFolder;
    record.featureBits = bits;
    record.skinSoftenType = soften;
    record.skinWhitenType = whiten;
    record.shaderPath = kShaderFolder;
    STAGE_LOG(2,
              "pfb_init width: %d, height: %d, region: %d, path: %s, shaderPath: %s, skinSoftenType: %d, "
              "skinwhitenType: %d, featureFlag: 0x%X",
              record.width, record.height, record.region, record.modelPath, record.shaderPath, soften, whiten,
              static_cast<unsigned>(bits));
    FaceBeautyLib* lib = boundLib([](const FaceBeautyLib& l) { return l.Slender2D_init != nullptr; });
    // Neither failure is reported to the caller; the handle stays null and process then skips its
    // frames.
    if (lib == nullptr) {
        STAGE_LOG(1, "the 2D slender library is not bound, no instance");
    } else {
        m_pfb_handle = lib->Slender2D_init(&record);
        if (m_pfb_handle == nullptr) STAGE_LOG(1, "Slender2D_init failed!!!");
    }
    STAGE_LOG(2, "%s::init X", mName);
}

// Refills the member arrays that process hands to the engine. The caller must have checked p,
// beautyParams and faceInfoAnalyse for null, and both arrays need at least one element, because
// element 0 may be read even when there is no face.
void DIZPreviewProcess::setParameters(previewProcessParam_t* p) {
    // Clearing on each frame keeps levels of faces that have left from lingering, and makes the
    // slots a variant doesn't fill read as 0.
    std::memset(m_beauty_param, 0, sizeof(m_beauty_param));
    int n = p->faceInfoAnalyse[0].getFaceNum();
    // A negative count is no face: the library is never handed a negative face count.
    m_faceNum = n < 0 ? 0 : n > kFbMaxFaces ? kFbMaxFaces : n;
    STAGE_LOG(3, "m_faceNum = %d", m_faceNum);
    const bool all = mVariant == Variant::kAll;
    const bool keepSoften = all;
    const bool keepWhiten = mVariant != Variant::kWithoutSoftenWhiten;
    for (int i = 0; i < m_faceNum; ++i) {
        const float* v = p->beautyParams[i].value;
        int32_t* row = m_beauty_param[i];
        row[0] = keepSoften ? fbTruncate(v[kFbSkinSoften]) : 0;
        row[1] = keepWhiten ? fbTruncate(v[kFbSkinWhiten]) : 0;
        // Each pair is the engine row's slot followed by the index in the caller's value array,
        // since the two use different orders. Slots 0 and 1 are set above because they depend on
        // the variant.
        static constexpr int kSlots[][2] = {{2, kFbHigherNose}, {3, kFbNarrowNose},  {4, kFbEnlargeEyes},
                                            {5, kFbSlimFace},   {6, kFbSmallFace},   {7, kFbCheekBone},
                                            {8, kFbDragChin},   {9, kFbShadow},      {10, kFbMakeUp},
                                            {11, kFbEyeBrown},  {12, kFbLipsPink},   {13, kFbTeethWhite}};
        for (const auto& s : kSlots) row[s[0]] = fbTruncate(v[s[1]]);
        if (all) {
            // These slots are filled for kAll alone; in the other variants they keep the 0 from
            // the clearing.
            row[15] = fbTruncate(v[kFbDepouch]);
            row[19] = fbTruncate(v[kFbDefolds]);
            row[24] = fbTruncate(v[kFbAiMakeUp]);
            STAGE_LOG(3,
                      "m_beauty_param[%d], SkinSoften:%d, SkinWhiten:%d, HigherNose:%d, NarrowNose:%d, "
                      "EnlargeEyes:%d, SlimFace:%d, SmallFace:%d, CheekBone:%d, DragChin:%d, Shadow:%d, Makeup:%d, "
                      "EyeBrown:%d, LipsPink:%d, TeethWhite:%d, Depouch:%d, Defolds:%d, AIMakeupLevel:%d",
                      i, row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8], row[9], row[10],
                      row[11], row[12], row[13], row[15], row[19], row[24]);
        } else {
            STAGE_LOG(3,
                      "m_beauty_param[%d], SkinSoften:%d, SkinWhiten:%d, HigherNose:%d, NarrowNose:%d, "
                      "EnlargeEyes:%d, SlimFace:%d, SmallFace:%d, CheekBone:%d, DragChin:%d, Shadow:%d, Makeup:%d, "
                      "EyeBrown:%d, LipsPink:%d, TeethWhite:%d",
                      i, row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8], row[9], row[10],
                      row[11], row[12], row[13]);
        }
        m_gender[i] = p->faceInfoAnalyse[i].getGender();
        // The threshold is exclusive: 50 gives 0 and 51 gives 1.
        m_gender_male[i] = m_gender[i] > 50 ? 1 : 0;
        if (all) {
            const RegionRatioInfo r = p->faceInfoAnalyse[i].getRegionRatioInfo();
            // The destination's size sets the length, so RegionRatioInfo must be at least as large
            // as one row and laid out in the same order.
            std::memcpy(m_regionRatios[i], &r, sizeof(m_regionRatios[i]));
        }
    }
    // Without a face, row 0 can still carry soften and whiten levels, taken from the first
    // parameter set. The other slots stay 0, as they did after the clearing.
    if (m_faceNum == 0) {
        int32_t* row = m_beauty_param[0];
        if (p->faceBeautyApply != 0) {
            row[0] = keepSoften ? fbTruncate(p->beautyParams[0].value[kFbSkinSoften]) : 0;
            row[1] = keepWhiten ? fbTruncate(p->beautyParams[0].value[kFbSkinWhiten]) : 0;
        }
        if (all)
            STAGE_LOG(3,
                      "m_beauty_param, SkinSoften:%d, SkinWhiten:%d, HigherNose:%d, NarrowNose:%d, EnlargeEyes:%d, "
                      "SlimFace:%d, SmallFace:%d, CheekBone:%d, DragChin:%d, Shadow:%d, Makeup:%d, EyeBrown:%d, "
                      "LipsPink:%d, TeethWhite:%d, AIMakeupLevel:%d",
                      row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8], row[9], row[10],
                      row[11], row[12], row[13], row[24]);
        else
            STAGE_LOG(3,
                      "m_beauty_param, SkinSoften:%d, SkinWhiten:%d, HigherNose:%d, NarrowNose:%d, EnlargeEyes:%d, "
                      "SlimFace:%d, SmallFace:%d, CheekBone:%d, DragChin:%d, Shadow:%d, Makeup:%d, EyeBrown:%d, "
                      "LipsPink:%d, TeethWhite:%d",
                      row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8], row[9], row[10],
                      row[11], row[12], row[13]);
    }
    // The request's point count matters only when it equals kPreviewMaxPoints; otherwise the
    // version decides, 137 points above version 5 and 106 up to it.
    const int perFace = p->pointCount == kPreviewMaxPoints ? kPreviewMaxPoints : m_isNewVersion ? 137 : 106;
    m_pointCount = p->pointCount;
    if (p->ffdResult != nullptr && p->ffdResult->faces != nullptr) {
        // Only faces the result holds are read.
        const int held = p->ffdResult->faceNum < m_faceNum ? p->ffdResult->faceNum : m_faceNum;
        // A negative face count in the result makes the bound negative, and the loop then runs
        // zero times.
        for (int i = 0; i < held; ++i) {
            const FfdFace& face = p->ffdResult->faces[i];
            // Faces are packed without gaps, three integers per point, so the offset depends on
            // perFace: face 1 starts at 411 with 137 points and at 318 with 106.
            int32_t* out = m_landmarks + static_cast<size_t>(i) * perFace * 3;
            for (int j = 0; j < perFace; ++j) {
                out[3 * j] = face.points[j].x;
                out[3 * j + 1] = face.points[j].y;
                // The source points supply x and y here; the third coordinate is always written as
                // 0.
                out[3 * j + 2] = 0;
            }
        }
    } else {
        STAGE_LOG(3, "ffdResult is NULL!");
    }
    STAGE_LOG(3, "m_gender:[%d, %d, %d, %d], m_gender_male:[%d, %d, %d, %d]", m_gender[0], m_gender[1], m_gender[2],
              m_gender[3], m_gender_male[0], m_gender_male[1], m_gender_male[2], m_gender_male[3]);
    STAGE_LOG(4, "m_frame_count:%llu, m_faceNum:%d, pointCount:%d, FFD[0]:[%d, %d]",
              static_cast<unsigned long long>(m_frame_count), m_faceNum, m_pointCount, m_landmarks[0],
              m_landmarks[1]);
}

void DIZPreviewProcess::process(previewProcessParam_t* p) {
    STAGE_LOG(3, "%s::process E", mName);
    // Counted before the checks, so the number includes calls that return without drawing.
    ++m_frame_count;
    if (p == nullptr) {
        STAGE_LOG(1, "input param param_ptr is NULL!!!");
        return;
    }
    if (p->textureOut == nullptr) {
        STAGE_LOG(1, "input param textureOut is NULL!!!");
        return;
    }
    // Tested before the handle because a switched-off init leaves it null; in the other order each
    // frame would log the missing handle at level 1.
    if (m_switches[1] == 1 && m_switches[2] == 0) {
        STAGE_LOG(3, "fbenable is 0!");
        return;
    }
    if (m_pfb_handle == nullptr) {
        STAGE_LOG(1, "m_pfb_handle is NULL!!!");
        return;
    }
    // setParameters dereferences both without a check of its own. A null ffdResult is not refused
    // here, as setParameters handles that case itself.
    if (p->beautyParams == nullptr || p->faceInfoAnalyse == nullptr) {
        STAGE_LOG(1, "input param beautyParams or faceInfoAnalyse is NULL!!!");
        return;
    }
    FaceBeautyLib* lib = boundLib([](const FaceBeautyLib& l) { return l.Slender2D_process != nullptr; });
    if (lib == nullptr) {
        STAGE_LOG(1, "the 2D slender library is not bound, frame skipped");
        return;
    }
    const facebeauty::MonoStamp start = facebeauty::monoNow();
    setParameters(p);
    const bool all = mVariant == Variant::kAll;
    // This buffer and the record live on the stack, so the pointers to them are valid only until
    // process returns.
    uint8_t scratch[16] = {};
    Slender2DProcessRecord record{};
    // With faceBeautyApply at 0 the engine is told there are no faces, although setParameters has
    // still collected them.
    record.faceNum = p->faceBeautyApply != 0 ? m_faceNum : 0;
    record.genderMale = m_gender_male;
    record.scratch = scratch;
    record.modelPath = kModelFolder;
    record.landmarks = m_landmarks;
    // The level table is passed as a flat pointer with the rows one after another, so the row
    // length is part of the contract with the engine.
    record.beautyParam = &m_beauty_param[0][0];
    record.videoFlag = m_isVideoMode;
    record.stickerFlag = m_isStickerMode;
    record.noWhiten = mVariant == Variant::kWithoutSoftenWhiten ? 1 : 0;
    // In the other variants these fields keep the zero or null they got from the value
    // initialisation.
    if (all) {
        record.skinLutType = p->beautyParams[0].skinLutType;
        record.contourFlag = p->contourOptiFlag != 0 ? 1 : 0;
        record.AIMakeUpType = p->AIMakeUpType;
        record.regionRatios = &m_regionRatios[0][0];
        STAGE_LOG(4,
                  "process pfb_handle: %p, textureIn: %d, textureOut: %p--%d, ffd_points: %p, faceNum: %d, gender: %p, "
                  "beauty_param: %p, video_flag: %d, sticker_flag: %d, skinLutType: %d, contourOptiFlag: %d, "
                  "AIMakeUpType: %d",
                  m_pfb_handle, p->textureIn, static_cast<void*>(p->textureOut), *p->textureOut,
                  static_cast<void*>(m_landmarks), record.faceNum, static_cast<void*>(m_gender_male),
                  static_cast<void*>(m_beauty_param), record.videoFlag, record.stickerFlag, record.skinLutType,
                  record.contourFlag, record.AIMakeUpType);
    } else {
        STAGE_LOG(4,
                  "process pfb_handle: %p, textureIn: %d, textureOut: %p--%d, ffd_points: %p, faceNum: %d, gender: %p, "
                  "beauty_param: %p, video_flag: %d, sticker_flag: %d",
                  m_pfb_handle, p->textureIn, static_cast<void*>(p->textureOut), *p->textureOut,
                  static_cast<void*>(m_landmarks), record.faceNum, static_cast<void*>(m_gender_male),
                  static_cast<void*>(m_beauty_param), record.videoFlag, record.stickerFlag);
    }
    const int ret = lib->Slender2D_process(m_pfb_handle, p->textureIn, p->textureOut, &record);
    // The engine reports success as 1, not 0. A failure is only logged, and the zoom scale is
    // still fetched afterwards.
    if (ret != 1) {
        if (all)
            STAGE_LOG(1, "Slender2D_process faild!!! ret = %d", ret);
        else
            STAGE_LOG(1, "Slender2D_process faild!!!");
    }
    // This entry is optional and needs its own test, since boundLib checked only
    // Slender2D_process. When it is absent, mZoomScale keeps its last value and the caller's
    // zoomScale is not written.
    if (lib->Slender2D_zoomScale != nullptr) {
        mZoomScale = lib->Slender2D_zoomScale();
        if (p->zoomScale != nullptr) *p->zoomScale = mZoomScale;
    }
    STAGE_LOG(4, "mZoomScale: %f", static_cast<double>(mZoomScale));
    STAGE_LOG(3, "preview face beauty process_time = %llu",
              static_cast<unsigned long long>(facebeauty::elapsedUs(start, facebeauty::monoNow())));
    STAGE_LOG(4, "%s::process X", mName);
}

// Resets the existing instance and keeps the handle; the members gathered by init and
// setParameters are left as they are.
void DIZPreviewProcess::reset() {
    STAGE_LOG(2, "E");
    if (m_pfb_handle == nullptr) {
        STAGE_LOG(1, "m_pfb_handle is NULL!!!");
        return;
    }
    FaceBeautyLib* lib = boundLib([](const FaceBeautyLib& l) { return l.Slender2D_Reset != nullptr; });
    if (lib == nullptr) {
        STAGE_LOG(1, "the 2D slender library is not bound, reset skipped");
        return;
    }
    const int ret = lib->Slender2D_Reset(m_pfb_handle);
    if (ret != 1) STAGE_LOG(1, "Slender2D_Reset faild!!! ret = %d", ret);
    STAGE_LOG(2, "X");
}

// Can be called repeatedly; init and the destructor both rely on it.
void DIZPreviewProcess::uninit() {
    STAGE_LOG(2, "%s::uninit E", mName);
    if (m_pfb_handle != nullptr) {
        FaceBeautyLib* lib = boundLib([](const FaceBeautyLib& l) { return l.Slender2D_destory != nullptr; });
        if (lib == nullptr) {
            STAGE_LOG(1, "the 2D slender library is not bound, instance dropped");
        } else {
            const int ret = lib->Slender2D_destory(m_pfb_handle);
            if (ret != 1) STAGE_LOG(1, "Slender2D_destory faild!!! ret = %d", ret);
        }
        // Cleared even when the destroy call fails or the library is not bound, so the same handle
        // is never passed to the engine again.
        m_pfb_handle = nullptr;
    }
    STAGE_LOG(2, "%s::uninit X", mName);
}
