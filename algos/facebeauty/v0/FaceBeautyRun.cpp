/*
 * Runs first-generation face beauty in place on the request's image, one request at a time under
 * the entry mutex. faceBeautyProcessV0 gathers the metadata, settles the face count, decides
 * whether the run can be skipped and fills one parameter record. The shared driver checks that
 * record, gets a matching handle, locks the buffer, adjusts the strengths and runs the stages on
 * the locked planes. Another application's request takes the same driver, which then replaces two
 * strengths of face 0 and reads a different camera node of the parameter file. The records handed
 * down borrow pointers to locals of the callers, so they hold only for the duration of the call.
 */
#include <cutils/properties.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "AiFaceBeauty/FbDebugCommand.h"
#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "FaceBeautyDriver.h"
#include "FaceBeautyEntries.h"
#include "FaceBeautyFaces.h"
#include "FaceBeautyMeta.h"
#include "FaceBeautyRequest.h"
#include "Utils/FbDebugHelpers.h"
#include "Utils/FbTrace.h"
#include "faceinfo/FaceShared.h"
#include "AiFaceBeauty/stages/ProcessDecrator.h"

namespace {

using facebeauty::entryState;

constexpr uint32_t kRaw10 = 37;
constexpr uint32_t kRaw16 = 32;
constexpr uint64_t kCpuUsage = 51;

configParam_t logConfig() { return configParam_t{kFaceBeautyLogTag, facebeauty::debugLevel(), 0}; }

// A debug property as an integer: 0 (present false) while the debug switch is off or it is unset.
long debugProperty(const char* key, bool* present = nullptr) {
    if (present != nullptr) *present = false;
    if (!g_PropEnableFlag) return 0;
    char value[PROPERTY_VALUE_MAX] = {};
    // property_get returns the length of the value, so an unset property with the empty default
    // gives 0 and counts as absent.
    if (property_get(key, value, "") <= 0) return 0;
    if (present != nullptr) *present = true;
    // Base 0 accepts prefixes: "0x10" is 16 and "010" is 8. Text without a number gives 0.
    return std::strtol(value, nullptr, 0);
}

int imageCode(uint32_t bufferFormat) { return bufferFormat == 17 ? 3 : bufferFormat == 35 ? 2 : 0; }

// A numbering separate from imageCode, and the two must not be mixed: buffer format 17 is 3 there
// and 5 here. The init record carries both, as imageFormat and format.
int initFormat(uint32_t bufferFormat) {
    switch (bufferFormat) {
        case 17: return 5;
        case 35: return 6;
        case 54:
        case 0x7FA30C0A: return 9;
        default: return 0;
    }
}

void* requestBuffer(android::AlgoProcessData* data) { return data->dizInputBuff[0].imageBuffer; }

// The locked request image as the stages take it.
FaceBeautyImage imageOf(const DizBufferPlanes& planes, void* buffer) {
    FaceBeautyImage img{};
    img.format = static_cast<uint32_t>(imageCode(planes.format));
    img.planes[0] = static_cast<uint8_t*>(planes.planes[0].data);
    img.planes[1] = static_cast<uint8_t*>(planes.planes[1].data);
    // Both pitches come from plane 0, so the chroma plane has to share the row stride of the luma
    // plane.
    img.pitches[0] = img.pitches[1] = static_cast<int32_t>(planes.planes[0].rowStride);
    img.width = static_cast<int32_t>(planes.width);
    img.height = static_cast<int32_t>(planes.height);
    img.stride = static_cast<int32_t>(planes.planes[0].rowStride);
    img.scanline = static_cast<int32_t>(planes.planes[0].scanline);
    img.bufferHandle = buffer;
    return img;
}

// Negative strengths (the colour-temperature step can make them) reach no stage.
void clampStrengths(FaceBeautyParam* param) {
    // Covers the records of all kFbMaxFaces faces, not just those found in this request.
    for (int i = 0; i < kFbMaxFaces; ++i)
        for (float& v : param->faceParams[i].value)
            if (v < 0.0f) v = 0.0f;
}

// Face-beauty metadata of the request as the configuration reads it.
face_beauty_meta_t metaOf(const faceBeauty_processParam_t& p) {
    // Starts at zero and copies only what fillConfig and fillApp read; orientation, sensor name
    // and locale texts stay empty. supportMakeup is added later by runDriver.
    face_beauty_meta_t m{};
    m.faceBeautyLevel = p.faceBeautyLevel;
    m.iso = p.iso;
    m.colorTemperature = p.colorTemperature;
    m.hdrSceneState = p.hdrSceneState;
    m.faceLumaRatio = p.faceLumaRatio;
    std::memcpy(m.faceLuma, p.faceLuma, sizeof(m.faceLuma));
    std::memcpy(m.lipHSV, p.lipHSV, sizeof(m.lipHSV));
    m.makeupType = p.makeupType;
    m.makeupValue = p.makeupValue;
    m.faceBeautyEnable = p.faceBeautyEnable;
    m.aiMakeupState = p.aiMakeupState;
    // Copies eight integers without consulting appBeautyParamCount, so the caller's array must
    // hold at least eight.
    if (p.appBeautyParam != nullptr) std::memcpy(m.customBeautyParam, p.appBeautyParam, sizeof(m.customBeautyParam));
    if (p.portraitParam != nullptr && p.portraitParamCount >= 5) {
        std::memcpy(m.portraitBeautyParam, p.portraitParam, sizeof(m.portraitBeautyParam));
        m.portraitParamEnable = 1;
    }
    return m;
}

struct DriverTexts {
    const char* disabled;
    const char* prefix;
};

// The shared body of both drivers.
int runDriver(android::AlgoProcessData* data, faceBeauty_processParam_t* param, bool otherApp) {
    using namespace android;
    const DriverTexts t = otherApp ? DriverTexts{"tets no to faceBeauty_process3rd", "faceBeautyParamPtr"}
                                   : DriverTexts{"tets no to faceBeauty_process", "faceBeauty_param_ptr"};
    bool present = false;
    const long open = debugProperty("vendor.tavro.facebeatuty.open", &present);
    // debugProperty returns 0 for an unset property too, so present is what tells an explicit 0,
    // which turns beauty off, from no setting at all.
    if (present && open == 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s", t.disabled);
        return -1;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "AlgoProcessData is null, return");
        return -4;
    }
    if (param == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s is null, return", t.prefix);
        return -4;
    }
    // Each missing input has its own code, -8 to -12, which faceBeautyProcessV0 later reduces to
    // -1. language, version and region are needed by faceBeauty_init for the country region;
    // sensorName is not checked because init accepts null for it.
    if (param->modelPath == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s->modelPath is null, return", t.prefix);
        return -8;
    }
    if (param->appBeautyParam == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "appBeautyParam is null, return");
        return -9;
    }
    if (param->language == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s->language, return", t.prefix);
        return -10;
    }
    if (param->version == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s->version, return", t.prefix);
        return -11;
    }
    if (param->region == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s->region, return", t.prefix);
        return -12;
    }
    const int status = faceBeauty_init(data, param);
    if (status != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeauty_init fail, return");
        return status;
    }
    // Fetched only after faceBeauty_init, which may have freed the previous handle and built
    // another.
    FaceBeautyHandle* h = facebeauty::beautyHandle();
    FaceBeautyParam* fp = h->faceBeautyParam;
    const FaceBeautyParamSet_t& set = *fp->paramSet;

    void* buffer = requestBuffer(data);
    const params_list_t attrs(1);
    DizBufferPlanes planes;
    // From here the buffer stays locked until the end of the function, so a return added in
    // between would have to unlock it first.
    if (camDizBufferLockPlanes(buffer, &planes, kCpuUsage, -1, attrs) != 0 || planes.planes[0].data == nullptr ||
        planes.planes[1].data == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "lock request buffer %p failed, return", buffer);
        return -1;
    }
    FaceBeautyImage image = imageOf(planes, buffer);
    const bool dumpInput = otherApp && debugProperty("vendor.tavro.diz.singlejpeg.dump") != 0;
    char dumpName[128] = {};
    // Luma plus half as much chroma: 4096 x 3072 gives 12582912 x 3 / 2 = 18874368 bytes. The dump
    // reads this many bytes from plane 0 onward, so it expects the chroma directly after the luma.
    const size_t frameBytes = static_cast<size_t>(image.stride) * static_cast<size_t>(image.scanline) * 3 / 2;
    if (dumpInput) {
        std::snprintf(dumpName, sizeof(dumpName), "/data/misc/cameraserver/fb_before_%ux%u.nv21", planes.width,
                      planes.height);
        DIZDump::dumpImage(dumpName, image.planes[0], frameBytes);
    }
    // Without landmark records the count becomes 0, so that the steps below are not asked to read
    // faces through a null pointer.
    const int faceNum = param->faceLandmarks != nullptr ? param->faceNum : 0;
    // Must come before metaOf, which copies param->lipHSV into the metadata that fillConfig reads.
    // The count is capped because lipHSV has one row per face for kFbMaxFaces faces.
    if (set.versionId >= 12 && param->isFrontCamera != 0)
        calcuLipColor(planes, param->faceLandmarks, faceNum < kFbMaxFaces ? faceNum : kFbMaxFaces, &param->lipHSV[0][0]);

    configParam_t config = logConfig();
    // app will point into this record's arrays, so it has to live as long as app is used, down to
    // the region choice below.
    face_beauty_meta_t meta = metaOf(*param);
    facebeauty::RequestFacts facts{param->isFrontCamera != 0, static_cast<int>(data->capMode), image.width,
                                   image.height, image.stride, image.scanline, static_cast<int>(image.format),
                                   param->flashStatus != 0};
    FaceBeautyConfigParam_t cfg;
    facebeauty::fillConfig(meta, facts, set, fp->countryRegion, config, &cfg);
    DIZ_LOGI(ALGO_FACEBEAUTY, "colorTemperature: %d, faceLumaRatio: %.2f, faceLuma[0]: %d, lip_HSV[0]: [%d, %d, %d], iso: %d",
             cfg.colorTemperature, static_cast<double>(cfg.faceLumaRatio), cfg.faceLuma[0], cfg.lip_HSV[0][0],
             cfg.lip_HSV[0][1], cfg.lip_HSV[0][2], cfg.iso);
    FaceInfoAnalyse analyses[kFbMaxFaces];
    facebeauty::analyseFaces(analyses, faceNum, param->faceLandmarks, param->faceAttributes, image.width,
                             image.height, param->iso, static_cast<CountryRegion_t>(fp->countryRegion), &config);
    AppFaceBeautyParam_t app;
    // Presence is tracked apart from the value, so fillApp passes 0 when the parameter is absent.
    // It is not looked up for another application's request.
    const bool hasSupportMakeup = !otherApp && data->pParamsHolder != nullptr && data->pParamsHolder->hasValue("support_makeup");
    if (hasSupportMakeup) meta.supportMakeup = data->pParamsHolder->get<bool>("support_makeup", false) ? 1 : 0;
    facebeauty::fillApp(meta, hasSupportMakeup, &app);
    if (!otherApp) fp->faceBeautyEnable = param->faceBeautyEnable;
    h->paramAdjustFactory->updateOriginParam(fp, &app, analyses, &cfg);
    h->paramAdjustFactory->adjustParameters(fp, analyses, &cfg);
    // Has to follow both adjustment steps and precede process, which receives faceParams by
    // pointer.
    clampStrengths(fp);
    h->fbCommand.processStarted = 1;
    h->fbCommand.dump_time = static_cast<uint64_t>(facebeauty::elapsedUs(facebeauty::MonoStamp{}, facebeauty::monoNow()));

    faceBeautyParam_init_t init{};
    snapshotInitParam_t& si = init.snapshot;
    si.width = image.width;
    si.height = image.height;
    si.stride = image.stride;
    si.scanline = image.scanline;
    si.versionId = set.versionId;
    si.platFormId = set.platFormId;
    si.region = fp->countryRegion;
    // A fifth portrait value of 0 or more replaces the country region for the stages: 2 there
    // selects region 2, -1 keeps the country's. Only the init record changes; cfg was filled
    // before and keeps the country region.
    if (!otherApp && app.portraitParam != nullptr && app.portraitParamCount >= 5 && app.portraitParam[4] >= 0) {
        si.region = app.portraitParam[4];
        DIZ_LOGI(ALGO_FACEBEAUTY, "use region %d beauty lut", si.region);
    }
    si.frontCameraFlag = param->isFrontCamera;
    si.videoModeFlag = param->videoModeFlag;
    si.video_allfeature_flag = set.video_allfeature_flag;
    si.featureFlag_enable = set.featureFlag.enable;
    si.featureFlag_value = set.featureFlag.value;
    si.softenType_flag_enable = set.softenType_flag.enable;
    si.softenType_flag_value = set.softenType_flag.value;
    si.whitenType_flag_enable = set.whitenType_flag.enable;
    si.whitenType_flag_value = set.whitenType_flag.value;
    si.skinwhiten_colortemperature_flag_enable = set.skinwhiten_colortemperature_flag.enable;
    si.skinwhiten_colortemperature_flag_value = set.skinwhiten_colortemperature_flag.value;
    si.aiDeblemishRatioFlag_enable = set.aiDeblemishRatio_flag.enable;
    si.aiDeblemishRatioFlag_value = set.aiDeblemishRatio_flag.value;
    si.aiDeblemishFunctionFlag_enable = set.aiDeblemishFunction_flag.enable;
    si.aiDeblemishFunctionFlag_value = set.aiDeblemishFunction_flag.value;
    si.imageFormat = static_cast<int32_t>(image.format);
    si.fbCommand = &h->fbCommand;
    si.format = initFormat(planes.format);
    si.aimakeupState = param->aiMakeupState;
    if (otherApp)
        DIZ_LOGI(ALGO_FACEBEAUTY, "skinLutType: %d", fp->faceParams[0].skinLutType);
    else
        DIZ_LOGI(ALGO_FACEBEAUTY, "platFormId: %d, frontCameraFlag: %d, video_allfeature_flag: %d", si.platFormId,
                 si.frontCameraFlag, si.video_allfeature_flag);
    // The init record carries no strengths, so another application's values can still be put into
    // faceParams below, as long as that happens before process.
    h->processFactory->init(&init);

    if (otherApp) {
        FaceBeautyParam_t& face0 = fp->faceParams[0];
        // The first and ninth integers of the request's "fbParam" are used: "40,0,0,0,0,0,0,0,25"
        // gives soften 40 and whiten 25, for face 0 only.
        face0.value[kFbSkinSoften] = static_cast<float>(param->param3rd[0]);
        face0.value[kFbSkinWhiten] = static_cast<float>(param->param3rd[8]);
        const int region = getCountryRegion(param->version, param->region, param->language);
        fileParseInfo_t info;
        facebeauty::RequestFacts front{true, 0, 0, 0, 0, 0, 0, false};
        facebeauty::fillFileInfo(param->sensorName, front, region, &info);
        // Camera 3 ("wechat"), where the other-application file keeps its nodes; front's 0 finds none there.
        info.camera_type = 3;
        info.capmode_type = 0;
        // The nodes have to be read before updateParameters3rd works on face 0 with them.
        h->paramAdjustFactory->getParamFromFile3rd(fp, &info);
        updateParameters3rd(fp, &face0);
        DIZ_LOGI(ALGO_FACEBEAUTY, "after adjust, skinSoften: %f, skinWhiten: %f",
                 static_cast<double>(face0.value[kFbSkinSoften]), static_cast<double>(face0.value[kFbSkinWhiten]));
    }

    facebeauty::EntryState& s = entryState();
    vimo_trace_begin(s.traceFd, "aifacebeauty", s.traceEnable);
    FfdResultWithFaceNum faces{faceNum, 0, param->faceLandmarks};
    faceBeautyParam_process_t proc{};
    // What this record points to is borrowed: the image, faces, analyses and configuration are
    // locals of this function, so the stages must be finished with them when process returns.
    snapshotProcessParam_t& sp = proc.snapshot;
    sp.pImgOut = &image;
    sp.beautyParams = fp->faceParams;
    sp.ffdResult = &faces;
    sp.faceInfoAnalyse = analyses;
    sp.fbCommand = &h->fbCommand;
    sp.fbConfigParam = &cfg;
    // The face block is optional; without it the stages get a null skin mask.
    sp.skinMaskData = data->pSnapFaceInfo != nullptr ? data->pSnapFaceInfo->skinMaskData : nullptr;
    sp.dofMaskData = data->dofMaskData;
    sp.dofMaskDataEnable = data->dofMaskDataEnable;
    sp.contourOptiFlag = set.contourOptiFlag;
    sp.aiMakeUpStyle = param->makeupType;
    // The same word that makes selectBeautyMode choose mode 17 when it is not 0.
    sp.parallelStrategy = data->fbStageMode;
    sp.frontDepthInfo = data->frontDepthInfo;
    sp.srcImg = data->portraitBlock.srcImg;
    sp.rearDepthInfo = data->portraitBlock.rearDepthInfo;
    if (otherApp)
        DIZ_LOGI(ALGO_FACEBEAUTY, "skinMaskData: %p, dofMaskData: %p", static_cast<void*>(sp.skinMaskData),
                 static_cast<void*>(sp.dofMaskData));
    else
        DIZ_LOGI(ALGO_FACEBEAUTY, "skinMaskData: %p, dofMaskData: %p, aiMakeUpStyle: %d,param->frontDepthInfo:%p",
                 static_cast<void*>(sp.skinMaskData), static_cast<void*>(sp.dofMaskData), sp.aiMakeUpStyle,
                 static_cast<void*>(sp.frontDepthInfo));
    h->processFactory->process(&proc);
    vimo_trace_end(s.traceFd, "aifacebeauty", s.traceEnable);

    // Only bit 0 of the property counts: 1 and 3 switch the dump on, 2 does not.
    if (!otherApp && (debugProperty("persist.camera.facebeauty.debug") & 1) != 0)
        dumpfaceBeautyProcessParameters(&init, &proc);
    if (debugProperty("vendor.tavro.diz.enviro.param.debug") != 0) printDebugInfo(planes, &cfg);
    if (dumpInput) {
        std::snprintf(dumpName, sizeof(dumpName), "/data/misc/cameraserver/fb_after_%ux%u.nv21", planes.width,
                      planes.height);
        DIZDump::dumpImage(dumpName, image.planes[0], frameBytes);
    }
    // Comes last because the debug output and the second dump still use the mapped planes.
    camDizBufferUnlock(buffer, 0, attrs);
    return 0;
}

}  // namespace

namespace android {

int faceBeauty_process(AlgoProcessData* data, faceBeauty_processParam_t* param) {
    AutoTimeCalculater timing("faceBeauty_process", 20, 0);
    return runDriver(data, param, false);
}

int faceBeauty_process3rd(AlgoProcessData* data, faceBeauty_processParam_t* param) {
    AutoTimeCalculater timing("faceBeauty_process", 20, 0);
    return runDriver(data, param, true);
}

int faceBeautyProcessV0(AlgoProcessData* data) {
    // Held for the whole request, since the handle and the entry state are shared.
    // faceBeauty_uninit locks it again further down on the same thread.
    std::lock_guard<std::recursive_mutex> lock(facebeauty::entryMutex());
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "AlgoProcessData is null, return");
        return -1;
    }
    if (data->faceBeautyDoneBySinglePortrait != 0) {
        // The mark is good for one request: clearing it lets the next run on this record be
        // processed.
        data->faceBeautyDoneBySinglePortrait = 0;
        DIZ_LOGI(ALGO_FACEBEAUTY, "facebeauty is done in singleportrait");
        return 0;
    }
    DizBufferDesc desc;
    desc.reset();
    camDizBufferDesc(requestBuffer(data), &desc);
    // The stages work on a luma and a chroma plane, so raw images are left untouched; this returns
    // 0 and does not count as a failed run.
    if (desc.format == kRaw10 || desc.format == kRaw16) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "current format is raw and return");
        return 0;
    }
    const facebeauty::MonoStamp start = facebeauty::monoNow();
    face_beauty_meta_t meta;
    std::memset(&meta, 0, sizeof(meta));
    getAlgoMetaData(&meta, data);
    DIZParamsHolder* holder = data->pParamsHolder;
    // Drops any count that "face_data" supplied, so for gallery images the face block alone
    // decides how many faces are treated.
    if (holder != nullptr && holder->get<int>("input_is_gallery", faceinfo::defaultInt("default_isGallry")) == 1)
        meta.previewFaceNum = -1;
    const SnapFaceInfo* block = data->pSnapFaceInfo;
    const int count = block != nullptr ? block->snapFaceFFdData.faceNum : 0;
    // This is the handle of an earlier request and null before the first one. It must not be used
    // after the driver call, which may replace it.
    FaceBeautyHandle* h = facebeauty::beautyHandle();
    const bool simulated = h != nullptr && h->fbCommand.mode != 0;
    // With a debug command mode set, -1 is passed so that the preview count does not limit the
    // faces.
    const int faceNum = facebeauty::beautyFaceNum(count, simulated ? -1 : meta.previewFaceNum);
    if (holder != nullptr && holder->get<bool>("is_single_jpeg_from_3rd_app", false))
        meta.deviceOrientation = holder->get<int>("jpeg_real_orientation", 270);
    DIZ_LOGI(ALGO_FACEBEAUTY, "previewFaceNum = %d, faceNum = %d, orientation = %d", meta.previewFaceNum, faceNum,
             meta.deviceOrientation);
    const bool front = data->cameraId == 1;
    // Needs a preview that reported exactly 0 faces; an unknown count (-1) never skips. A rear
    // camera with a non-zero level then returns early, while a front camera does so only with one
    // of the two named sensors. Level 0 goes on to the driver.
    if (meta.previewFaceNum == 0 && faceNum == 0 && meta.faceBeautyLevel != 0 &&
        (!front || std::strcmp(meta.sensorName, "hi1634q") == 0 || std::strcmp(meta.sensorName, "s5k3p9sp") == 0)) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "no need do process, return");
        return 0;
    }

    faceBeauty_processParam_t p;
    // Fields not set below rely on this: is3rdApp stays false unless the request text sets it, and
    // lipHSV stays 0 unless the driver measures the lips.
    std::memset(&p, 0, sizeof(p));
    p.isFrontCamera = front ? 1 : 0;
    p.deviceOrientation = meta.deviceOrientation;
    p.faceBeautyLevel = meta.faceBeautyLevel;
    p.iso = meta.iso;
    p.flashStatus = holder != nullptr ? holder->get<int>("flash_status", 0) : 0;
    p.snapshotFlag = 1;
    const int capMode = static_cast<int>(data->capMode);
    p.videoModeFlag = capMode == 9;
    p.stickerModeFlag = capMode == 8;
    p.portraitModeFlag = capMode == 2 || capMode == 3;
    p.nightModeFlag = capMode == 4 || capMode == 5;
    p.appBeautyParamCount = 8;
    // This and the text pointers below refer to arrays inside meta, which therefore has to stay in
    // place until the driver has returned.
    p.appBeautyParam = meta.customBeautyParam;
    p.modelPath = "/odm/etc/camera/";
    p.sensorName = meta.sensorName;
    p.language = meta.locale;
    p.version = meta.systemVersion;
    p.region = meta.region;
    p.reservedText[0] = p.reservedText[1] = "";
    auto* landmarks = static_cast<FaceFfdResult*>(
        DIZMemTrace::Native::calloc(kFbMaxFaces, sizeof(FaceFfdResult), __FILE__, __LINE__));
    if (landmarks == nullptr) DIZ_LOGE(ALGO_FACEBEAUTY, "ffdResult malloc fail!");
    FaceAttrResult attributes[kFbMaxFaces];
    std::memset(attributes, 0, sizeof(attributes));
    // Without landmark records no face is handed on.
    p.faceNum = landmarks != nullptr ? facebeauty::facesFromBlock(block, faceNum, landmarks, attributes) : 0;
    p.faceLandmarks = landmarks;
    p.faceAttributes = attributes;
    p.colorTemperature = meta.colorTemperature;
    p.hdrSceneState = meta.hdrSceneState;
    p.faceLumaRatio = meta.faceLumaRatio;
    std::memcpy(p.faceLuma, meta.faceLuma, sizeof(p.faceLuma));
    if (holder != nullptr) {
        const std::string text = holder->getValue("diz_facebeauty_params");
        // Text that is not JSON, or "isOpen": 0, leaves is3rdApp false, so the request runs
        // through the ordinary driver.
        if (!text.empty()) parseFbParam(text.c_str(), p.is3rdApp, p.param3rd);
    }
    p.makeupType = meta.makeupType;
    p.makeupValue = meta.makeupValue;
    p.faceBeautyEnable = meta.faceBeautyEnable;
    p.aiMakeupState = meta.aiMakeupState;
    // Count and pointer are set together, because metaOf accepts the portrait values only with a
    // non-null pointer and a count of at least 5.
    p.portraitParamCount = meta.portraitParamEnable != 0 ? 5 : 0;
    p.portraitParam = meta.portraitParamEnable != 0 ? meta.portraitBeautyParam : nullptr;

    facebeauty::EntryState& s = entryState();
    // The thread is rebound only when the two masks differ, and the answer is kept so that the
    // restore below matches what was done here.
    const bool bind = s.bindCpuMask != s.lastCpuMask;
    if (bind) {
        DIZCmdThread::bindCpuCores(s.bindCpuMask);
        DIZ_LOGI(ALGO_FACEBEAUTY, "faceBeauty DIZ thread set cpu cores mask 0x%x", DIZCmdThread::getCpuCores());
    }
    const int result = p.is3rdApp ? faceBeauty_process3rd(data, &p) : faceBeauty_process(data, &p);
    // Restored before the result is examined, so a failed run does not leave the thread on the
    // temporary cores.
    if (bind) {
        DIZCmdThread::bindCpuCores(s.lastCpuMask);
        DIZ_LOGI(ALGO_FACEBEAUTY, "faceBeauty DIZ thread restore cpu cores mask 0x%x", DIZCmdThread::getCpuCores());
    }
    // Released ahead of the error return, so that both outcomes free the records.
    DIZMemTrace::Native::free(landmarks, __FILE__, __LINE__);
    if (result != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeauty_process fail");
        return -1;
    }
    // Updated only after a successful run. The span starts before the metadata was gathered, so it
    // covers more than the driver itself.
    s.lastProcessTimeUs = static_cast<uint64_t>(facebeauty::elapsedUs(start, facebeauty::monoNow()));
    DIZ_LOGI(ALGO_FACEBEAUTY, "process_time:%lld", static_cast<long long>(s.lastProcessTimeUs));
    return 0;
}

}  // namespace android
