/*
 * Retouches one capture in place with a library that init loads. Control runs in two phases: init
 * reads the model files, passes them to the library and frees the buffers again; process then
 * turns a capture's beauty values and landmarks into levels and boxes, packs them into one of two
 * record layouts and calls the library on the capture's own planes. Levels and boxes pass between
 * the steps through members, while a group photo's values travel in a heap summary that process
 * releases at its end. While mDIZHandle is null, process and preProcess log and return.
 */
#include "AiDeblemishProcessV1.h"

#include <algorithm>
#include <cstdio>

#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "facebeauty/v0/AiFaceBeauty/stages/AiDeblemishStages.h"
#include "SceneDump.h"
#include "facebeauty/v0/AiFaceBeauty/stages/ProcessDecrator.h"
#include "facebeauty/v1/Utils/FbDrawV1.h"

// Expands logTag() at the place of use, so it fits the stage's member functions and not the free
// helpers below. The format is joined to a literal prefix and therefore has to be a string literal
// itself.
#define DEB_ERR(fmt, ...)                                                                                          \
    DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  " fmt, logTag(), \
             "AiDeblemishProcessV1.cpp", __LINE__, __func__, ##__VA_ARGS__)
#define DEB_DBG(fmt, ...)                                                                                          \
    DIZ_LOGD(ALGO_FACEBEAUTY, "[DEBUG][ %s ] %s: %d  %s()  " fmt, logTag(), \
             "AiDeblemishProcessV1.cpp", __LINE__, __func__, ##__VA_ARGS__)

namespace fbv1 {

namespace {

constexpr const char* kDeblemishLibrary = "/odm/lib64/libTZAlgoCamAiBeautyFaceRetouchCn.so";

// One model file: its path and the texts of its failed reads.
struct ModelRow {
    // The lambda in readModels stores this pointer in the model entry without copying the text, so
    // the path needs static storage, which the literals below give it.
    const char* path;
    // printf formats that open with the same four conversions as DEB_ERR (tag, file, line,
    // function). The number, type and order of the conversions must stay in step with the
    // arguments that readRetouchModel supplies.
    ModelReadTexts texts;
};
// The one model that each run of readModels asks for; the three rows after it depend on the soften
// type and on the bits of aiDeblemishFunction.
constexpr ModelRow kDeblemish{
    "/odm/etc/camera/fb_model/face_retouch_chinese.bin",
    {"[ERROR][ %s ] %s: %d  %s()  read file failed! modelPath_deblemish: %s, fileSize_deblemish: %d",
     "[ERROR][ %s ] %s: %d  %s()  DIZ_MEM_MALLOC failed! fileSize1: %d",
     "[ERROR][ %s ] %s: %d  %s()  fread failed! length : %d"}};
constexpr ModelRow kSoften{"/odm/etc/camera/fb_model/face_retouch_chinese_aisoften.bin",
                           {"[ERROR][ %s ] %s: %d  %s()  read file failed! modelPath_soften: %s, fileSize_soften: %d",
                            "[ERROR][ %s ] %s: %d  %s()  DIZ_MEM_MALLOC failed! fileSize: %d",
                            "[ERROR][ %s ] %s: %d  %s()  fread failed! length : %d"}};
constexpr ModelRow kShadow{"/odm/etc/camera/fb_model/face_faceshadow_chinese.bin",
                           {"[ERROR][ %s ] %s: %d  %s()  read file failed! modelPathShadow: %s, fileSizeShadow: %d",
                            "[ERROR][ %s ] %s: %d  %s()  DIZ_MEM_MALLOC failed! fileSize: %d",
                            "[ERROR][ %s ] %s: %d  %s()  fread failed! lengthShadow : %d"}};
constexpr ModelRow kWarp{"/odm/etc/camera/fb_model/face_facewarp_chinese.bin",
                         {"[ERROR][ %s ] %s: %d  %s()  read file failed! modelPathFW: %s, fileSizeFW: %d",
                          "[ERROR][ %s ] %s: %d  %s()  DIZ_MEM_MALLOC failed! fileSizeFW: %d",
                          "[ERROR][ %s ] %s: %d  %s()  fread failed! lengthFW : %d"}};

// Three 32-bit fields, twelve bytes without padding. The library gets an array of these through an
// untyped pointer, so the order and width of the fields are part of the interface; visible holds
// just 0 or 1.
struct FfdPoint12 {
    int32_t x, y, visible;
};

// Bounds a percentage to 0..100: 130 gives 100, -5 gives 0. A NaN fails both comparisons and also
// ends as 0, so it can't spread into the levels.
float clamp100(float v) { return v >= 100.0f ? 100.0f : v > 0.0f ? v : 0.0f; }

// A face box drawn into the capture (debug property).
void drawBox(const FbImageData& img, const RetouchBox_t& b) {
    // The view borrows the capture's planes, so the rectangle lands in the pixels themselves.
    // getParameters runs before the library call, hence a drawn box is part of what the library
    // then retouches.
    FbDrawImage view{img.width, img.height, img.stride, img.scanline, {}, img.planes[0], img.planes[1]};
    const int32_t colour[3] = {255, 255, 0};
    drawRectV1(&view, DebugRect{b.left, b.top, b.right, b.bottom}, 8, colour);
}

// Visits the four entries whether or not they were read. One that was skipped or failed holds null
// data, because init value-initialises the config and a failed read resets its entry, so
// releaseRetouchModel has to accept null.
void releaseModels(RetouchModelConfig_t& c) {
    for (RetouchModel_t* m : {&c.model, &c.aiSoften, &c.faceShadow, &c.faceWarp}) releaseRetouchModel(m->data);
}


}  // namespace

DIZAiDeblemishProcessCnV1::DIZAiDeblemishProcessCnV1(const configParam_t* config) : ProcessDecratorV1(config) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1::DIZAiDeblemishProcessCnV1() E");
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1::DIZAiDeblemishProcessCnV1() X");
}

// The summary is released here too, since getParameters is public and can build one without
// process running afterwards to free it.
DIZAiDeblemishProcessCnV1::~DIZAiDeblemishProcessCnV1() {
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1::~DIZAiDeblemishProcessCnV1() E");
    releaseRetouchSummary(mInfoSummary);
    uninit();
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1::~DIZAiDeblemishProcessCnV1() X");
}

void DIZAiDeblemishProcessCnV1::uninit() {
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1::uninit() E");
    // init does nothing while mDIZHandle is set, and the destructor calls uninit once more after
    // an explicit call. Both depend on releaseRetouchAdapter leaving the handle null.
    releaseRetouchAdapter(mDIZHandle);
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1::uninit() X");
}

// Needs aiDeblemishFunction, which init sets beforehand. The first failed read ends the work with
// false, and models read up to then stay in *c, so the caller must release them in both outcomes.
// A function value of 1 loads no warp or shadow model, 3 adds warp, 5 adds shadow and 7 adds both.
bool DIZAiDeblemishProcessCnV1::readModels(snapshotInitParam_t* p, RetouchModelConfig_t* c) {
    const char* tag = logTag();
    auto read = [tag](const ModelRow& row, RetouchModel_t* m) {
        m->data = readRetouchModel(row.path, row.texts, &m->size, tag, true);
        m->path = row.path;
        // Clears the path and size as well, so that no entry names a file or a length without
        // having data.
        if (m->data == nullptr) *m = RetouchModel_t{};
        return m->data != nullptr;
    };
    if (!read(kDeblemish, &c->model)) return false;
    // The value alone decides; the enable member plays no part. For a type other than 4 the &&
    // stops before the read, and the missing model does not count as a failure.
    if (p->softenType_flag.value == 4 && !read(kSoften, &c->aiSoften)) return false;
    // Both bits of the mask must be set: 5 and 7 pass, while 4 & 5 gives 4 and leaves the shadow
    // model out.
    if ((aiDeblemishFunction & 5) == 5) {
        if (!read(kShadow, &c->faceShadow)) return false;
        c->DoFaceShadowInit = 1;
    } else {
        DIZ_LOGD(ALGO_FACEBEAUTY, "aiDeblemishFunction : %d, so don't use face shadow!", aiDeblemishFunction);
    }
    // The same kind of test with bits 0 and 1: 3 and 7 pass, whereas 2 & 3 gives 2 and loads
    // nothing.
    if ((aiDeblemishFunction & 3) == 3) {
        if (!read(kWarp, &c->faceWarp)) return false;
        c->DoFaceWarpInit = 1;
    } else {
        DIZ_LOGD(ALGO_FACEBEAUTY, "aiDeblemishFunction : %d, so don't use face warp!", aiDeblemishFunction);
    }
    return true;
}

void DIZAiDeblemishProcessCnV1::init(snapshotInitParam_t* p) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1::init() E");
    if (p == nullptr) {
        mDIZHandle = nullptr;
        DEB_ERR("snapshot_init_param is NULL!!!");
        return;
    }
    // A repeated call changes nothing: the ratio and function values of the first successful start
    // remain, even if the new parameters differ. New values need uninit first.
    if (mDIZHandle != nullptr) {
        DEB_DBG("mDIZHandle not NULL");
        return;
    }
    const int64_t start = android::getPresentTime();
    // The two fallbacks repeat the member defaults in the header. They have to be settled before
    // readModels, which picks the models from aiDeblemishFunction.
    aiDeblemishRatio = p->aiDeblemishRatio_flag.enable != 0 ? p->aiDeblemishRatio_flag.value : 4;
    aiDeblemishFunction = p->aiDeblemishFunction_flag.enable != 0 ? p->aiDeblemishFunction_flag.value : 1;
    DIZ_LOGD(ALGO_FACEBEAUTY, "aiDeblemishRatio_flag enable: %d, value: %d", p->aiDeblemishRatio_flag.enable,
             p->aiDeblemishRatio_flag.value);
    DIZ_LOGD(ALGO_FACEBEAUTY, "aiDeblemishFunction_flag enable: %d, value: %d", p->aiDeblemishFunction_flag.enable,
             p->aiDeblemishFunction_flag.value);
    copyRetouchModelCache();
    RetouchModelConfig_t config{};
    // The handle is still null at this return, so process refuses captures and a later init can
    // try again. The release covers models read before the failing one.
    if (!readModels(p, &config)) {
        releaseModels(config);
        return;
    }
    config.cachePath = kRetouchCachePath;
    config.softenType = p->softenType_flag.value;
    RetouchInitParam_t init{};
    // Points at a local of this function, which in turn points at the model buffers. Neither
    // outlives init, so the library must have taken what it needs by the time startRetouchLibrary
    // returns.
    init.config = &config;
    init.four = 4;
    init.jsonPath = kRetouchJsonPath;
    init.versionId = p->versionId;
    mDIZHandle = newRetouchAdapter();
    if (mDIZHandle != nullptr &&
        startRetouchLibrary(mDIZHandle, kDeblemishLibrary, "AiDeblemish", &init, "vendor.tavro.aideblemish.loglevel",
                            logTag(), "AiDeblemish"))
        DIZ_LOGD(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1 init time = %lld ms",
                 static_cast<long long>(android::getPresentTime() - start));
    // Runs after a good start as well as after a failed one, since the buffers belong to init in
    // either case.
    releaseModels(config);
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1::init() X");
}

void DIZAiDeblemishProcessCnV1::preProcess() {
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1::preProcess() E");
    if (mDIZHandle == nullptr) {
        DEB_ERR("mDIZHandle is NULL!!!");
        return;
    }
    // Passes no parameters, and a nonzero result is logged without being reported to the caller,
    // as the method returns nothing.
    const int ret = mDIZHandle->setParameters(nullptr);
    if (ret != 0) DIZ_LOGD(ALGO_FACEBEAUTY, "preProcess failed! ret = %d", ret);
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1::preProcess() X");
}

// Takes the bounding box of the landmarks, widens it by a sixteenth of its size on each side and
// clamps it to the image. Landmarks spanning x 400 to 720 have a width of 320 and a margin of 20,
// so the box runs from 380 to 740.
void DIZAiDeblemishProcessCnV1::faceBox(const FfdFace& f, const FbImageData& img, RetouchBox_t* box) const {
    // 64-bit values keep maxX - minX from overflowing even for extreme 32-bit coordinates. The
    // maxima start at 0, so a face lying wholly at negative coordinates gets 0 as its right and
    // lower edge before the margin.
    int64_t minX = INT32_MAX, minY = INT32_MAX, maxX = 0, maxY = 0;
    for (int k = 0; k < kFaceLandmarkSlots; ++k) {
        // Eleven landmark slots are left out, so their coordinates can't stretch the box. They are
        // still copied to the library with the others in process.
        if ((k >= 68 && k <= 70) || (k >= 173 && k <= 175) || (k >= 177 && k <= 179) || k == 254 || k == 255) continue;
        minX = std::min<int64_t>(minX, f.points[k].x);
        minY = std::min<int64_t>(minY, f.points[k].y);
        maxX = std::max<int64_t>(maxX, f.points[k].x);
        maxY = std::max<int64_t>(maxY, f.points[k].y);
    }
    const double w = static_cast<double>(maxX - minX), h = static_cast<double>(maxY - minY);
    FbFaceBox b{retouchClamp(minX - w / 16, img.width), retouchClamp(minY - h / 16, img.height),
                retouchClamp(maxX + w / 16, img.width), retouchClamp(maxY + h / 16, img.height)};
    // Values of 2 and above ask for the neck, with landmark 18 as the reference point. When the
    // extension fails, an error is logged and the box is still handed on.
    if (aiDeblemishFunction >= 2) {
        if (!facebeauty::extendToNeck(&b, f.points[18].x, f.points[18].y, img.width, img.height))
            DEB_ERR("fail to contain neck");
        DIZ_LOGD(ALGO_FACEBEAUTY, "face rect scale (down): %f", 1.25);
    }
    *box = RetouchBox_t{b.left, b.top, b.right, b.bottom};
}

// Fills the levels first and the boxes after them. The caller must have checked ffdResult and
// pImgOut, as process does, because both are used here without a test. A group photo branches off
// after the overall level and keeps its per-face values in the summary instead of the members.
void DIZAiDeblemishProcessCnV1::getParameters(snapshotProcessParam_t* p) {
    if (p->beautyParams == nullptr) {
        DEB_ERR("beautyParams is NULL!!!");
        return;
    }
    if (p->faceInfoAnalyse == nullptr) {
        DEB_ERR("faceInfoAnalyse is NULL!!!");
        return;
    }
    const int n = std::max(p->ffdResult->faceNum, 0);
    float m = 0.0f;
    // Runs over all detected faces, also those beyond the per-face slots, so beautyParams needs an
    // entry for each of them. Starting at 0 means that negative values don't count.
    for (int i = 0; i < n; ++i) m = std::max(m, p->beautyParams[i].skinSoften);
    // With the default ratio of 4, a strongest soften value of 20 gives 80 and a level of 0.8,
    // while 30 gives 120, is cut to 100 and becomes 1.0. From 25 upwards the level is therefore at
    // its limit.
    mLevel = clamp100(m * static_cast<float>(aiDeblemishRatio)) / 100.0f;
    const bool draw = retouchDrawing("vendor.tavro.aideblemish.drawRect");
    // A group photo gets its summary; the stage's arrays and face record keep the last capture's.
    if (p->fbConfigParam != nullptr && p->fbConfigParam->isGroupPhoto != 0) {
        groupParameters(p, std::min(n, kMaxFaces), draw);
        return;
    }
    // The maxima are stored with the per-face levels, so they run over the four faces that have slots.
    const int faces = std::min(n, kMaxNormalFaces);
    // Slot 4 of these arrays is a running maximum. Without the reset, a weaker capture would keep
    // the strongest level of an earlier one.
    for (float* maxima : {&mLevelFW[4], &mLevelShadow[4], &mDualModeLevelDeblemish[4], &mDualModeLevelShadow[4],
                          &mDualModeLevelDeFacialShine[4]})
        *maxima = 0.0f;
    const FbImageData& img = *p->pImgOut;
    for (int i = 0; i < faces; ++i) {
        const FaceBeautyParam_t& l = p->beautyParams[i];
        // A warp level needs a gender score of at most 50 together with a slimFace above 0;
        // otherwise it is 0 whatever aiFaceWarp says. groupParameters repeats the test, so the two
        // must change together.
        const bool warp = p->faceInfoAnalyse[i].getGender() <= 50 && l.slimFace > 0.0f;
        mLevelFW[i] = warp ? clamp100(l.aiFaceWarp) / 100.0f : 0.0f;
        mLevelShadow[i] = clamp100(l.aiFaceShadow) / 100.0f;
        // This value already comes on a scale of 0 to 1, so it is clamped without the division by
        // 100 and has no maximum slot.
        mLevelProtectTilak[i] = std::clamp(l.protectTilak, 0.0f, 1.0f);
        // The dual-mode levels are scaled but not clamped: an aiFaceShadow of 120 becomes 1.2 here
        // and 1.0 in mLevelShadow.
        mDualModeLevelDeblemish[i] = l.aiFaceRetouch / 100.0f;
        mDualModeLevelShadow[i] = l.aiFaceShadow / 100.0f;
        mDualModeLevelDeFacialShine[i] = l.aiDeFacialShine / 100.0f;
        DIZ_LOGI(ALGO_FACEBEAUTY, "face: %d, mLevelFW: %.2f, mLevelShadow: %.2f, mLevelProtectTilak: %.2f", i,
                 static_cast<double>(mLevelFW[i]), static_cast<double>(mLevelShadow[i]),
                 static_cast<double>(mLevelProtectTilak[i]));
        mLevelFW[4] = std::max(mLevelFW[4], mLevelFW[i]);
        mLevelShadow[4] = std::max(mLevelShadow[4], mLevelShadow[i]);
        mDualModeLevelDeblemish[4] = std::max(mDualModeLevelDeblemish[4], mDualModeLevelDeblemish[i]);
        mDualModeLevelShadow[4] = std::max(mDualModeLevelShadow[4], mDualModeLevelShadow[i]);
        mDualModeLevelDeFacialShine[4] = std::max(mDualModeLevelDeFacialShine[4], mDualModeLevelDeFacialShine[i]);
    }
    mFaceInfo.faceNum = std::min(n, 5);
    for (int i = 0; i < faces; ++i) {
        RetouchBox_t& b = mFaceInfo.boxes[i];
        faceBox(p->ffdResult->faces[i], img, &b);
        DIZ_LOGD(ALGO_FACEBEAUTY, "mFaceInfo[%d]: [left, top, right, bottom] = [%d, %d, %d, %d]", i, b.left, b.top,
                 b.right, b.bottom);
        if (draw) drawBox(img, b);
    }
}

// Builds the summary of a group photo and publishes it in mInfoSummary once it is complete. The
// previous summary goes first, so a capture without faces or a failed allocation can't pass on an
// older photo's values.
void DIZAiDeblemishProcessCnV1::groupParameters(snapshotProcessParam_t* p, int n, bool draw) {
    releaseRetouchSummary(mInfoSummary);
    if (n < 1) return;
    RetouchInfoSummary_t* s = newRetouchSummary(n, logTag());
    if (s == nullptr) return;
    RetouchRatioSet_t& r = *s->ratioSet;
    RetouchDualModeRatioSet_t& d = *s->dualModeRatioSet;
    const FbImageData& img = *p->pImgOut;
    for (int i = 0; i < n; ++i) {
        const FaceBeautyParam_t& l = p->beautyParams[i];
        const bool warp = p->faceInfoAnalyse[i].getGender() <= 50 && l.slimFace > 0.0f;
        // This array is laid out unlike the others: slot 0 is the overall level and face i sits at
        // 1 + i. With three faces, deblemish uses slots 1 to 3 for them, while faceWarp uses 0 to
        // 2 and keeps its maximum in slot 3.
        r.deblemish[1 + i] = clamp100(l.skinSoften * static_cast<float>(aiDeblemishRatio)) / 100.0f;
        r.faceWarp[i] = warp ? clamp100(l.aiFaceWarp) / 100.0f : 0.0f;
        r.faceShadow[i] = clamp100(l.aiFaceShadow) / 100.0f;
        r.protectTilak[i] = std::clamp(l.protectTilak, 0.0f, 1.0f);
        d.deblemish[i] = l.aiFaceRetouch / 100.0f;
        d.shadow[i] = l.aiFaceShadow / 100.0f;
        d.facialShine[i] = l.aiDeFacialShine / 100.0f;
        DIZ_LOGI(ALGO_FACEBEAUTY, "face: %d, level: %.2f levelFW: %.2f, levelShadow: %.2f, levelProtectTilak: %.2f", i,
                 static_cast<double>(r.deblemish[1 + i]), static_cast<double>(r.faceWarp[i]),
                 static_cast<double>(r.faceShadow[i]), static_cast<double>(r.protectTilak[i]));
        // Slot n gathers the maximum over the faces, so newRetouchSummary has to deliver it as
        // zero and with room for n + 1 values.
        for (float* a : {r.faceWarp, r.faceShadow, d.deblemish, d.shadow, d.facialShine}) a[n] = std::max(a[n], a[i]);
    }
    // Taken from getParameters, which looked at every detected face, so it can exceed all the
    // per-face levels here when there are more faces than the summary holds.
    r.deblemish[0] = mLevel;
    DIZ_LOGD(ALGO_FACEBEAUTY, "faceNum: %d, deblemishLevel: %.2f, aiDeblemishRatio: %d, aiDeblemishFunction: %d", n,
             static_cast<double>(mLevel), aiDeblemishRatio, aiDeblemishFunction);
    for (int i = 0; i < n; ++i) {
        RetouchBox_t& b = s->faceInfoSet->boxes[i];
        faceBox(p->ffdResult->faces[i], img, &b);
        DIZ_LOGD(ALGO_FACEBEAUTY, "faceInfo[%d]: [left, top, right, bottom] = [%d, %d, %d, %d]", i, b.left, b.top,
                 b.right, b.bottom);
        if (draw) drawBox(img, b);
    }
    mInfoSummary = s;
}

// Builds the record for SDK version 2 from the members that getParameters has filled. The caller
// frees it with trackedDelete, which covers the two level blocks as well; null means that an
// allocation failed.
chineseRetouch::TZ_ProcessInputParamNew* DIZAiDeblemishProcessCnV1::secondRecord(snapshotProcessParam_t* p,
                                                                               void* points, int n, bool group) {
    using chineseRetouch::TZ_ProcessInputParamNew;
    auto* r = facebeauty::trackedNew<TZ_ProcessInputParamNew>(__LINE__);
    if (r == nullptr) return nullptr;
    r->levelSet = facebeauty::trackedNew<RetouchLevels_t>(__LINE__);
    r->dualModeLevelSet = facebeauty::trackedNew<RetouchDualModeLevels_t>(__LINE__);
    // Both blocks are attached before this single check, so deleting the record also disposes of
    // the one that did succeed.
    if (r->levelSet == nullptr || r->dualModeLevelSet == nullptr) {
        DEB_ERR("levelSet DIZ_MEM_MALLOC failed!!!");
        facebeauty::trackedDelete(r, __LINE__);
        return nullptr;
    }
    RetouchLevels_t& l = *r->levelSet;
    // Resets the block so that what isn't written below keeps its default, such as faceDeblemish
    // for faces that are absent.
    l = RetouchLevels_t{};
    l.level = mLevel;
    // The member arrays hold four faces and a maximum in slot 4; the record keeps that maximum in
    // a field of its own, so four values are copied and the fifth is assigned.
    std::copy(mLevelFW, mLevelFW + 4, l.levelFW);
    l.levelFWMax = mLevelFW[4];
    std::copy(mLevelShadow, mLevelShadow + 4, l.levelShadow);
    l.levelShadowMax = mLevelShadow[4];
    std::copy(mLevelProtectTilak, mLevelProtectTilak + 4, l.levelProtectTilak);
    RetouchDualModeLevels_t& d = *r->dualModeLevelSet;
    d = RetouchDualModeLevels_t{};
    std::copy(mDualModeLevelDeblemish, mDualModeLevelDeblemish + 4, d.deblemish);
    d.deblemishMax = mDualModeLevelDeblemish[4];
    std::copy(mDualModeLevelShadow, mDualModeLevelShadow + 4, d.shadow);
    d.shadowMax = mDualModeLevelShadow[4];
    std::copy(mDualModeLevelDeFacialShine, mDualModeLevelDeFacialShine + 4, d.facialShine);
    d.facialShineMax = mDualModeLevelDeFacialShine[4];
    r->modeType = p->beautyType == 2 ? 1 : 0;
    if (p->beautyParams == nullptr) {
        DEB_ERR("pBeautyParams is NULL!!!");
    } else if (!group) {
        for (int i = 0; i < std::min(n, 4); ++i) {
            // Each face gets its own level here, whereas l.level is the strongest one. With ratio
            // 4, soften values of 10 and 20 give 0.4 and 0.8, and l.level is 0.8.
            l.faceDeblemish[i] = clamp100(p->beautyParams[i].skinSoften * static_cast<float>(aiDeblemishRatio)) / 100.0f;
            DIZ_LOGI(ALGO_FACEBEAUTY, "AiDeblemish level: %.2f, AiDeblemish modeType: %d",
                     static_cast<double>(l.faceDeblemish[i]), r->modeType);
        }
    }
    // The record borrows this member, the landmark array, the image buffers and the summary. They
    // must outlive the last library call that uses the record.
    r->faceInfo = &mFaceInfo;
    r->one = 1.0f;
    r->ffdPoints = points;
    r->hwBuffer = p->pImgOut->bufferHandle;
    r->summary = group ? mInfoSummary : nullptr;
    r->sdrHwBuf = p->bufferData_rgba;
    DIZ_LOGI(ALGO_FACEBEAUTY, "FB_RGBA: deblemish process sdrHwBuf: %p", p->bufferData_rgba);
    return r;
}

// Checks its input, prepares levels, image and record, calls the library, optionally runs the
// blur-edit pass and then frees what it made. The checks stand before the first allocation and the
// first dump, so a skipped capture leaves nothing behind.
void DIZAiDeblemishProcessCnV1::process(snapshotProcessParam_t* p) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1::process() E");
    if (mDIZHandle == nullptr) {
        DEB_ERR("mDIZHandle is NULL!!!");
        return;
    }
    if (p == nullptr) {
        DEB_ERR("snapshotProcessParam is NULL!!!");
        return;
    }
    if (p->fbCommand == nullptr || p->pImgOut == nullptr) {
        DEB_ERR("fbCommand is NULL, return");
        return;
    }
    if (p->fbCommand->DIZFbEnable == 0) {
        DIZ_LOGD(ALGO_FACEBEAUTY, "DIZFbEnable is 0, return!");
        return;
    }
    if (p->ffdResult == nullptr) {
        DEB_ERR("ffdResult is NULL, return");
        return;
    }
    if (p->ffdResult->faceNum <= 0 || p->ffdResult->faces == nullptr) {
        DIZ_LOGD(ALGO_FACEBEAUTY, "faceNum is 0, return");
        return;
    }
    DIZTraceScope trace("DIZAiDeblemishProcessCnV1::process");
    // Comes before getParameters, which may draw debug boxes into the capture, so this dump
    // precedes any such change.
    retouchDump(p, "AI", "in");
    const int64_t start = android::getPresentTime();
    const bool group = p->fbConfigParam != nullptr && p->fbConfigParam->isGroupPhoto != 0;
    DIZ_LOGI(ALGO_FACEBEAUTY, "isGroupPhoto: %d", group ? 1 : 0);
    getParameters(p);
    const FbImageData& img = *p->pImgOut;
    ::Image image = retouchImage(img);
    // Plane 1 takes over the luma plane's geometry and then gets its own data: the soften mask
    // when there is one, otherwise the chroma plane. A mask therefore has to match the luma stride
    // and scanline.
    image.planes[1] = image.planes[0];
    image.planes[1].data = p->AIsoftenMaskData != nullptr ? p->AIsoftenMaskData : img.planes[1];
    if (p->AIfaceWarpData != nullptr) {
        // The dimensions are read from the first element of the warp data. The plane then points
        // at that same start and not behind it, so the library sees the leading fields too.
        const auto* warp = static_cast<const tz_AIfaceWarp_data_t*>(p->AIfaceWarpData);
        image.planes[2].stride = warp->width;
        image.planes[2].scanline = warp->height;
        image.planes[2].data = static_cast<uint8_t*>(p->AIfaceWarpData);
    }
    // Wraps the same image that is passed as the output below, so the result overwrites the
    // capture.
    InputImage input{&image, 1, 0};
    DIZ_LOGI(ALGO_FACEBEAUTY, "faceRetouch inImageData->pixel_format %d, inputImage.format: %d",
             static_cast<int>(img.format), image.format);
    // Must follow the limits in getParameters, because the landmark array and the levels are
    // indexed by the same face number.
    const int n = std::min(std::max(p->ffdResult->faceNum, 0), group ? kMaxFaces : kMaxNormalFaces);
    auto* points = static_cast<FfdPoint12*>(DIZMemTrace::Native::calloc(
        static_cast<size_t>(n) * kFaceLandmarkSlots, sizeof(FfdPoint12), __FILE__, __LINE__));
    // Not fatal: the copy loop is skipped and the record carries a null landmark pointer.
    if (points == nullptr) DEB_ERR("ffd_points DIZ_MEM_MALLOC failed!!!");
    for (int i = 0; i < n && points != nullptr; ++i)
        for (int k = 0; k < kFaceLandmarkSlots; ++k) {
            const FfdPoint& s = p->ffdResult->faces[i].points[k];
            // One flat array, with each face's landmarks in a row: landmark 5 of the third face is
            // at 2 * kFaceLandmarkSlots + 5. Any nonzero flag becomes 1.
            points[i * kFaceLandmarkSlots + k] = FfdPoint12{s.x, s.y, s.flag != 0 ? 1 : 0};
        }
    // At most one of v1 and v2 gets set. The typed pointers serve the dump size and the release,
    // while record is the untyped view for the library and stays null for an unknown SDK version.
    RetouchProcessParam_t* v1 = nullptr;
    chineseRetouch::TZ_ProcessInputParamNew* v2 = nullptr;
    void* record = nullptr;
    if (p->aiDeblemishSDKVersion == 1) {
        // Entered in the memory map like the second version's record; without one the library gets null.
        v1 = facebeauty::trackedNew<RetouchProcessParam_t>(__LINE__);
        if (v1 != nullptr) {
            v1->level = mLevel;
            v1->faceInfo = &mFaceInfo;
            v1->one = 1.0f;
            v1->ffdPoints = points;
            std::copy(mLevelFW, mLevelFW + 5, v1->levelFW);
            record = v1;
        } else {
            DEB_ERR("pInputParam new failed!!!");
        }
        DIZ_LOGI(ALGO_FACEBEAUTY, "AiDeblemish level: %.2f", static_cast<double>(mLevel));
    } else if (p->aiDeblemishSDKVersion == 2) {
        v2 = secondRecord(p, points, n, group);
        record = v2;
    } else {
        DIZ_LOGD(ALGO_FACEBEAUTY, "AiDeblemish sdk version %d, no parameter record", p->aiDeblemishSDKVersion);
    }
    SceneDump& dump = stageSceneDump();
    // The inputs are dumped before the call, because the library writes into the same planes.
    // After the call a success erases the dump and a failure renames it, so the inputs of failed
    // captures are what remains.
    if (dump.mDumpLevel != 0) {
        if (record != nullptr)
            dump.dumpData(record, v2 != nullptr ? sizeof(*v2) : sizeof(*v1), "AiDeblemish__processImage__pInputParam");
        dump.dumpData(&mFaceInfo, sizeof(mFaceInfo), "AiDeblemish__processImage__pInputParam_faceInfo");
        dump.dumpData(&input, sizeof(input), "AiDeblemish__processImage__pInputImage");
        dump.dumpData(&image, sizeof(image), "AiDeblemish__processImage__pInputImage_image");
        // Each plane at its own size: luma stride x scanline, chroma (or the mask) half of it. Not the
        // whole frame from the luma and a full plane from the chroma: planes need not follow each
        // other, and a full plane past the chroma reads beyond the frame.
        const size_t luma = static_cast<size_t>(img.stride) * static_cast<size_t>(img.scanline);
        dump.dumpData(image.planes[0].data, luma, "AiDeblemish__processImage__pInputImage_image_planes0_data");
        dump.dumpData(image.planes[1].data, p->AIsoftenMaskData != nullptr ? luma : luma / 2,
                      "AiDeblemish__processImage__pInputImage_image_planes1_data");
        if (image.planes[2].data != nullptr)
            dump.dumpData(image.planes[2].data, sizeof(tz_AIfaceWarp_data_t) * kFaceWarpElements,
                          "AiDeblemish__processImage__pInputImage_image_planes2_data");
    }
    const int ret = mDIZHandle->processImage(&input, &image, record, nullptr, nullptr);
    if (ret != 0) {
        DIZ_LOGD(ALGO_FACEBEAUTY, "processImagef failed! ret = %d", ret);
        dump.renameDumpSuffix("processFailed");
    } else {
        dump.eraseDump();
    }
    DIZ_LOGD(ALGO_FACEBEAUTY, "blurEditEnable: %d, srcImg: %p", p->blurEditEnable, p->srcImg);
    // A second pass over srcImg with the same levels, tried after the first pass has succeeded.
    // The second record layout names its image buffer, so it is pointed at srcImg first; the first
    // layout has no such field.
    if (p->blurEditEnable != 0 && ret == 0 && p->srcImg != nullptr) {
        if (v2 != nullptr) v2->hwBuffer = p->srcImg;
        retouchBlurEditPass(mDIZHandle, p->srcImg, record, image.format, logTag());
    }
    DIZ_LOGD(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1 process time = %lld ms",
             static_cast<long long>(android::getPresentTime() - start));
    // Freed after the blur-edit pass, since the record still refers to the landmarks until then.
    // The pointer comes from DIZMemTrace's calloc and has to go back through its free.
    DIZMemTrace::Native::free(points, __FILE__, __LINE__);
    facebeauty::trackedDelete(v1, __LINE__);
    facebeauty::trackedDelete(v2, __LINE__);
    // Comes after the record that points at the summary is gone, and ends the summary's life with
    // its capture.
    releaseRetouchSummary(mInfoSummary);
    retouchDump(p, "AI", "out");
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZAiDeblemishProcessCnV1::process() X");
}

}  // namespace fbv1
