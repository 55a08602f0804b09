// The process entry of the second generation, its two image paths (own captures, streams of
// other applications) and the request preparation they share with the pre-initialisation.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "FbMeshV1.h"
#include "VimoFaceBeautyV1.h"
#include "facebeauty/VimoFaceBeautyInterface.h"
#include "facebeauty/v0/FaceBeautyOverlay.h"
#include "facebeauty/v1/Utils/FbDumpV1.h"
#include "facebeauty/v1/Utils/FbOfflineV1.h"

namespace fbv1 {

namespace {

constexpr uint64_t kCpuUsage = 51;

// The monotonic clock does not jump when the wall clock is set, so differences between two
// readings are valid durations. 2 s and 5000000 ns give 2005000.
int64_t monotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Maps the buffer's own format number to the code the init record carries. Two buffer formats
// share code 9, and a format without an entry gives 0.
int initFormat(uint32_t hostFormat) {
    switch (hostFormat) {
        case 17: return 5;
        case 35: return 6;
        case 54:
        case 0x7FA30C0A: return 9;
        default: return 0;
    }
}

void stampCommand(FbCommand* c) {
    c->dump_time = monotonicUs();
    android::getFormatTime(c->currentTime, sizeof(c->currentTime));
}

// The locked input frame of a path.
struct LockedInput {
    // No destructor ends the lock, so every return after a successful lock() must call unlock()
    // first. The plane pointers are meant for use only while the lock is held.
    void* buffer = nullptr;
    DizBufferPlanes planes;
    bool locked = false;
    const params_list_t attrs{1};
    // The frame of "face_beauty_index": 0, -4 outside the inputs or without a buffer, -1 when it
    // cannot be locked.
    int lock(android::AlgoProcessData* r) {
        const int index = r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>("face_beauty_index", 0) : 0;
        DIZ_LOGI(ALGO_FACEBEAUTY, "usingIndex :%d", index);
        // A request that reports no frames is treated as having one input. The index is checked
        // against kMaxBuffers too, because frameNum by itself does not prove that the array has
        // such an entry.
        const int inputs = r->frameNum > 0 ? r->frameNum : 1;
        if (index < 0 || index >= inputs || index >= android::AlgoProcessData::kMaxBuffers ||
            r->dizInputBuff[index].imageBuffer == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "face_beauty_index %d names no input buffer, return", index);
            return -4;
        }
        // Remembered so that takeSwapped can later put a replacement into the same request slot.
        slot = index;
        buffer = r->dizInputBuff[index].imageBuffer;
        const bool lockDone = camDizBufferLockPlanes(buffer, &planes, kCpuUsage, -1, attrs) == 0;
        // Both planes are required, since the later steps read luma and chroma; a lock that lacks
        // either counts as a failure.
        if (!lockDone || planes.planes[0].data == nullptr || planes.planes[1].data == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "lock input buffer %p failed, return", buffer);
            // A lock that went through is ended even when it gave no luma plane.
            if (lockDone) camDizBufferUnlock(buffer, 0, attrs);
            return -1;
        }
        locked = true;
        return 0;
    }
    // After an offline swap: the locked frame unlocked once and released, the new one in its slot
    // (it stays locked until unlock()).
    void takeSwapped(android::AlgoProcessData* r, void* replacement) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "old hardwareBuffer: %p, new hardwareBuffer: %p", buffer, replacement);
        // The old frame is unlocked before it is released. The locked flag stays true on purpose:
        // from here it stands for the replacement, which must already be locked when it arrives.
        camDizBufferUnlock(buffer, 0, attrs);
        DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
        r->dizInputBuff[slot].imageBuffer = replacement;
        buffer = replacement;
    }
    void unlock() {
        // The flag makes a second call harmless and lets unlock() run on an input that was never
        // locked.
        if (locked) camDizBufferUnlock(buffer, 0, attrs);
        locked = false;
    }
    int slot = 0;
};

// Describes the locked frame without copying pixels. Both pitches come from plane 0, so the chroma
// rows are taken to have the same stride as the luma rows.
FbImageData imageOf(const LockedInput& in) {
    FbImageData img{};
    bool tenBit = false;
    int32_t code = 0;  // an unmapped format keeps 0: no starting code is given for it
    imageFormatTransferDIZToVERID(static_cast<int32_t>(in.planes.format), &code, &tenBit);
    img.format = static_cast<uint32_t>(code);
    img.tenBit = tenBit ? 1 : 0;
    img.planes[0] = static_cast<uint8_t*>(in.planes.planes[0].data);
    img.planes[1] = static_cast<uint8_t*>(in.planes.planes[1].data);
    img.pitches[0] = img.pitches[1] = static_cast<int32_t>(in.planes.planes[0].rowStride);
    img.width = static_cast<int32_t>(in.planes.width);
    img.height = static_cast<int32_t>(in.planes.height);
    img.stride = static_cast<int32_t>(in.planes.planes[0].rowStride);
    img.scanline = static_cast<int32_t>(in.planes.planes[0].scanline);
    img.bufferHandle = in.buffer;
    return img;
}

// Takes the geometry by value, so later changes to the image record do not reach the facts.
ImageFacts factsOf(const FbImageData& img, uint32_t hostFormat) {
    return ImageFacts{img.width, img.height, img.stride, img.scanline, static_cast<int32_t>(img.format),
                      hostFormat, img.tenBit != 0};
}

// The process-record fields both paths fill.
void fillProcessCommon(android::AlgoProcessData* r, FbImageData* image, FfdResultWithFaceNum* faces, Prepared* prep,
                       snapshotProcessParam_t* sp) {
    // The process record only borrows: image, faces and prep have to stay alive, and prep's
    // analyses unreleased, until the library pass has returned.
    FaceBeautyHandle* h = beautyHandle();
    sp->pImgOut = image;
    sp->beautyParams = h->faceBeautyParam->getFaceBeautyPapram();
    sp->ffdResult = faces;
    sp->faceInfoAnalyse = prep->analyses;
    sp->fbCommand = &h->fbCommand;
    sp->fbConfigParam = &prep->cfg;
    sp->skinMaskData = r->pSnapFaceInfo != nullptr ? r->pSnapFaceInfo->skinMaskData : nullptr;
    sp->dofMaskData = r->dofMaskData;
    sp->dofMaskDataEnable = r->dofMaskDataEnable;
    sp->contourOptiFlag = h->faceBeautyParam->mClassicSet->contourOptiFlag;
}

}  // namespace

// Resetting the pointer and the count makes repeated calls harmless. prepareRest relies on this
// when it calls release() before allocating.
void Prepared::release() {
    delete[] analyses;
    analyses = nullptr;
    analysisCount = 0;
}

// First half of the preparation. It is kept apart from prepareRest so that the own-capture path
// can overwrite configuration values with offline data before any level is adjusted from them.
void prepareConfig(PrepPath path, android::AlgoProcessData* r, faceBeauty_processParam_t* p, const ImageFacts& img,
                   Prepared* out) {
    FaceBeautyHandle* h = beautyHandle();
    const FaceBeautyParamSet_t& set = *h->faceBeautyParam->mClassicSet;
    FaceBeautyConfigParam_t& c = out->cfg;
    // The whole record is reset first, so the fields a path skips below keep their default values
    // and nothing from an earlier request.
    c = FaceBeautyConfigParam_t{};
    const int capMode = static_cast<int>(r->capMode);
    c.isFrontCamera = p->frontCameraFlag != 0;
    c.isVideoMode = p->videoMode != 0;
    c.isPortraitMode = p->portraitMode != 0;
    c.isBokehMode = capMode == 2 || capMode == 3;
    c.isFlashOn = p->flashState != 0;
    c.isNightMode = p->nightMode != 0;
    c.isStickerMode = p->stickerMode != 0;
    // The ID photo mode is ignored for streams of other applications, as are the makeup, group
    // photo and beauty type fields further down.
    c.isIdPhotoMode = path != PrepPath::OtherApp && p->idPhotoMode != 0;
    c.isFrontLogic = p->isFrontLogic;
    c.isSelfieMode = p->isFrontLogic;
    c.faceBeautyLevel = p->faceBeautyLevel;
    c.width = img.width;
    c.height = img.height;
    c.stride = img.stride;
    c.scanline = img.scanline;
    c.iso = p->iso;
    c.snapshotFlag = p->snapshotFlag;
    c.fbVersionID = set.versionId;
    c.imageFormat = img.formatCode;
    c.colorTemperature = p->colorTemperature;
    c.isHDRSceneState = p->hdrSceneState;
    c.one = 1;
    c.faceLumaRatio = p->faceLumaRatio;
    std::memcpy(c.faceLuma, p->faceLuma, sizeof(c.faceLuma));
    std::memcpy(c.lip_HSV, p->lipHSV, sizeof(c.lip_HSV));
    c.countryRegion = h->faceBeautyParam->countryRegion;
    c.videoAllFeatureFlag = set.video_allfeature_flag;
    c.whitenType_flag = set.whitenType_flag;
    if (path != PrepPath::OtherApp) {
        c.makeupType = p->makeupType;
        c.aiMakeUpMode = p->aiMakeupState;
        c.isGroupPhoto = p->groupPhoto != 0;
        c.snapParamMode = p->faceBeautyType;
    }
    // These two set flags reach the configuration only for own captures; the pre-initialisation
    // and other applications leave them at their defaults.
    if (path == PrepPath::Own) {
        c.skinwhiten_colortemperature_flag = set.skinwhiten_colortemperature_flag;
        c.support_back_camera_allfeature_flag = set.support_back_camera_allfeature_flag;
    }
    // Has to be set before prepareRest, which gives each face analysis the address of this log
    // record.
    out->log = configParam_t{"facebeauty_debug", entryState().debugLevel, 0};
    c.logConfig = out->log;
}

// Second half, run once the configuration is final: it analyses the faces, gathers the requested
// levels, adjusts the parameters and initialises the stages. The order matters, because the
// adjustment reads the analyses and the stage init comes last. Returns 0, or -3 when the analyses
// cannot be allocated, in which case no stage has been initialised.
int prepareRest(PrepPath path, android::AlgoProcessData* r, faceBeauty_processParam_t* p, const ImageFacts& img,
                Prepared* out) {
    FaceBeautyHandle* h = beautyHandle();
    FaceBeautyParamV1* fp = h->faceBeautyParam;
    const FaceBeautyParamSet_t& set = *fp->mClassicSet;
    EntryState& s = entryState();
    // Without landmarks the request counts as having no faces, whatever faceNum says.
    const int faceNum = p->landmarks != nullptr ? p->faceNum : 0;
    out->release();
    // There is one analysis even without faces, so the adjustment always gets a valid record; it
    // then carries just the log, a face count of 0, the iso and the country region.
    out->analysisCount = faceNum > 0 ? faceNum : 1;
    out->analyses = new (std::nothrow) FaceInfoAnalyseV1[out->analysisCount];
    if (out->analyses == nullptr) return -3;
    for (int i = 0; i < out->analysisCount; ++i) {
        FaceInfoAnalyseV1& a = out->analyses[i];
        // The analyses keep no log of their own but are given this address, so out must outlive
        // them.
        a.setLogTraceInfo(&out->log);
        a.setFaceNum(faceNum);
        a.setIso(p->iso);
        if (faceNum == 0)
            a.setCountryRegion(static_cast<CountryRegion_t>(fp->countryRegion));
        else
            a.process(&p->landmarks[i], reinterpret_cast<int*>(&p->attributes[i]), img.width, img.height,
                      static_cast<CountryRegion_t>(fp->countryRegion), kStreamCapture, kFaceLandmarkSlots);
    }
    AppFaceBeautyParam_t& app = out->app;
    app = AppFaceBeautyParam_t{};
    app.customParams = p->appBeautyParam;
    app.customParamNum = 8;
    app.proSelfieParams = p->portraitParam;
    app.proSelfieParamNum = p->portraitParamNum;
    if (path != PrepPath::OtherApp) {
        android::DIZParamsHolder* holder = r->pParamsHolder;
        // Another application's request leaves these entries at their defaults, and beautyEnabled
        // keeps its former value.
        app.aiMakeUp = p->makeupValue;
        app.aimakeup_support_ui = holder != nullptr && holder->hasValue("support_makeup") &&
                                          holder->get<bool>("support_makeup", false)
                                      ? 1
                                      : 0;
        app.narrowFace = p->narrowFace;
        app.fullTemple = p->fullTemple;
        app.squeezeZygoma = p->squeezeZygoma;
        app.dragHairline = p->dragHairline;
        app.stretchFace = p->stretchFace;
        app.skinWhiten = p->skinWhiten;
        if (path == PrepPath::PreInit)
            DIZ_LOGI(ALGO_FACEBEAUTY,
                     "facebeauty input app get additional paramsstretchFace %d narrowFace %d dragHairline %d "
                     "fullTemple %d squeezeZygoma %d skinWhiten %d",
                     app.stretchFace, app.narrowFace, app.dragHairline, app.fullTemple, app.squeezeZygoma,
                     app.skinWhiten);
        else
            DIZ_LOGI(ALGO_FACEBEAUTY,
                     "facebeauty input app process get additional paramsstretchFace %d narrowFace %d dragHairline "
                     "%d fullTemple %d squeezeZygoma %d skinWhiten %d",
                     app.stretchFace, app.narrowFace, app.dragHairline, app.fullTemple, app.squeezeZygoma,
                     app.skinWhiten);
        fp->beautyEnabled = p->faceBeautyEnable;
    }
    // Only updateOriginParam receives the requested levels in app, so it has to run before
    // adjustParameters works on the parameters.
    h->paramAdjustFactory->updateOriginParam(fp, &app, out->analyses, &out->cfg);
    h->paramAdjustFactory->adjustParameters(fp, out->analyses, &out->cfg);
    if (path != PrepPath::OtherApp && out->cfg.snapshotFlag != 0) h->fbCommand.processStarted = 1;
    if (path != PrepPath::PreInit) stampCommand(&h->fbCommand);
    snapshotInitParam_t& si = out->init.snapshot_init_param;
    // Reset in place. The reference si still names the same member afterwards, but the reset must
    // come before the first field is written through it.
    out->init = faceBeautyParam_init_t{};
    si.width = img.width;
    si.height = img.height;
    si.stride = img.stride;
    si.scanline = img.scanline;
    si.versionId = set.versionId;
    si.platFormId = set.platFormId;
    si.video_allfeature_flag = set.video_allfeature_flag;
    si.region = fp->countryRegion;
    // The fifth portrait level doubles as a region choice. With a value of 2 there the stages are
    // initialised for region 2, while a negative one keeps the country region. Only the init
    // record changes; fp->countryRegion does not.
    if (path != PrepPath::OtherApp && p->portraitParamNum >= 1 && p->portraitParam != nullptr &&
        p->portraitParam[4] >= 0) {
        si.region = p->portraitParam[4];
        DIZ_LOGI(ALGO_FACEBEAUTY, "use region %d beauty lut", si.region);
    }
    si.frontCameraFlag = out->cfg.isFrontCamera;
    si.videoFlag = out->cfg.isVideoMode;
    si.featureFlag = set.featureFlag;
    si.softenType_flag = set.softenType_flag;
    si.whitenType_flag = set.whitenType_flag;
    if (path != PrepPath::PreInit) si.skinwhiten_colortemperature_flag = set.skinwhiten_colortemperature_flag;
    si.aiDeblemishRatio_flag = set.aiDeblemishRatio_flag;
    si.aiDeblemishFunction_flag = set.aiDeblemishFunction_flag;
    if (path != PrepPath::OtherApp) {
        si.morphTypeFlag = set.morphType_flag;
        si.morphRefineTypeFlag = set.morphRefineType_flag;
        si.initModeKey = p->aiMakeupState;
        si.beautyType = p->faceBeautyType;
    }
    si.fbCommand = &h->fbCommand;
    si.imageFormat = initFormat(img.hostFormat);
    si.isFrontLogic = p->isFrontLogic ? 1 : 0;
    si.is10BitImage = img.tenBit ? 1 : 0;
    si.fbinitversion = s.fbinitversion;
    // Read before the flag is raised below, so the stages see 0 on the first initialisation and 1
    // on later ones, until the flag is cleared.
    si.fbInitDone = s.algoInitDone ? 1 : 0;
    DIZ_LOGI(ALGO_FACEBEAUTY, "platFormId: %d, frontCameraFlag: %d, video_allfeature_flag: %d", si.platFormId,
             si.frontCameraFlag, si.video_allfeature_flag);
    h->processFactory->init(&out->init);
    s.algoInitDone = true;
    return 0;
}

// Handles one own capture in place: lock the frame, bring the library state in line with its
// geometry, prepare the configuration and levels, run the stages, then publish the mesh and clean
// up. The frame stays locked for the whole middle part. Returns 0, -1 when beauty is switched off,
// -3 when the soften mask cannot be allocated, -4 for bad input, or the code of a failed check,
// lock or init.
int faceBeauty_process_V1(android::AlgoProcessData* r, faceBeauty_processParam_t* p) {
    android::AutoTimeCalculater timing("faceBeauty_process_V1", 20, 0);
    if (beautySwitchedOff()) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "tets no to faceBeauty_process_V1");
        return -1;
    }
    if (r == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "AlgoProcessData is null, return");
        return -4;
    }
    if (p == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeauty_param_ptr is null, return");
        return -4;
    }
    int ret = checkParamPointers(p, "faceBeauty_param_ptr");
    if (ret != 0) return ret;
    LockedInput in;
    // The frame is locked before the library is initialised, because its geometry and bit depth
    // decide whether a new initialisation is needed.
    if ((ret = in.lock(r)) != 0) return ret;
    FbImageData image = imageOf(in);
    DIZ_LOGI(ALGO_FACEBEAUTY, "fb process bufferPlanes.format: %d, inImageData.pixel_format %d", in.planes.format,
             image.format);
    // Must be known before the comparison with the last initialisation below.
    p->is10BitImage = image.tenBit != 0;
    EntryState& s = entryState();
    if (!s.algoInitDone) facebeauty_algo_init_V1(r);
    DIZ_LOGI(ALGO_FACEBEAUTY, "input [%d, %d, %d, %d], last input[%d, %d, %d, %d]", image.width, image.height,
             image.stride, image.scanline, s.lastInitWidth, s.lastInitHeight, s.lastInitStride, s.lastInitScanline);
    const bool geometryChanged = image.width != s.lastInitWidth || image.height != s.lastInitHeight ||
                                 image.stride != s.lastInitStride || image.scanline != s.lastInitScanline;
    // A new size matters only while fbInitVersion is 0, but a change between 8 and 10 bit forces a
    // new start either way. If the last frame was 4000 x 3000 and this one is 4000 x 2250, a
    // request with fbInitVersion 0 tears the library down and starts it again.
    if ((geometryChanged && p->fbInitVersion == 0) || p->is10BitImage != s.lastTenBit) {
        faceBeauty_uninit_V1();
        facebeauty_algo_init_V1(r);
    }
    if ((ret = faceBeauty_init_V1(r, p)) != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeauty_init_V1 fail, return");
        in.unlock();
        return ret;
    }
    // Fetched only now, since the steps above may have torn the library down and started it again;
    // a handle read earlier could be stale.
    FaceBeautyHandle* h = beautyHandle();
    FaceBeautyParamV1* fp = h->faceBeautyParam;
    const FaceBeautyParamSet_t& set = *fp->mClassicSet;
    const int faceNum = p->landmarks != nullptr ? p->faceNum : 0;
    // Measures the lip colours on the real pixels and puts them over the values from the metadata.
    // It has to happen before prepareConfig, which copies lipHSV into the configuration. The cap
    // keeps the face count within the kMaxFaces rows of that array.
    if (set.versionId >= 12 && p->frontCameraFlag != 0) {
        const int cap = p->groupPhoto != 0 ? kMaxFaces : kMaxNormalFaces;
        android::calcuLipColor_V1(in.planes, p->landmarks, faceNum < cap ? faceNum : cap, &p->lipHSV[0][0]);
    }
    ImageFacts facts = factsOf(image, in.planes.format);
    Prepared prep;
    prepareConfig(PrepPath::Own, r, p, facts, &prep);
    FaceBeautyConfigParam_t& cfg = prep.cfg;
    DIZ_LOGI(ALGO_FACEBEAUTY, "colorTemperature: %d, faceLumaRatio: %.2f, faceLuma[0]: %d, lip_HSV[0]: [%d, %d, %d], iso: %d",
             cfg.colorTemperature, static_cast<double>(cfg.faceLumaRatio), cfg.faceLuma[0], cfg.lip_HSV[0][0],
             cfg.lip_HSV[0][1], cfg.lip_HSV[0][2], cfg.iso);
    FbCommand& cmd = h->fbCommand;
    // The command record carries the request's values into the offline replacement, which may
    // change them. They are copied back below, before prepareRest adjusts the levels from them.
    cmd.iso = cfg.iso;
    cmd.colorTemperature = cfg.colorTemperature;
    cmd.faceLumaRatio = cfg.faceLumaRatio;
    if (cmd.fbdump >= 2) {
        replaceOfflineDataV1(&image, &cmd, nullptr, true);
        cfg.iso = cmd.iso;
        cfg.colorTemperature = cmd.colorTemperature;
        cfg.faceLumaRatio = cmd.faceLumaRatio;
        cfg.width = cmd.simWidth;
        cfg.height = cmd.simHeight;
    }
    prepareRest(PrepPath::Own, r, p, facts, &prep);
    FfdResultWithFaceNum faces{faceNum, 0, p->landmarks};
    // Zero-initialised, so the optional inputs that are not set below, such as the front depth
    // maps or the soften mask, stay null.
    faceBeautyParam_process_t proc{};
    snapshotProcessParam_t& sp = proc.snapshotProcessParam;
    fillProcessCommon(r, &image, &faces, &prep, &sp);
    sp.aiMakeUpStyle = p->makeupType;
    sp.parallelStrategy = r->fbStageMode;
    sp.srcImg = r->fbBeautyOutput.srcImage != nullptr ? *r->fbBeautyOutput.srcImage : nullptr;
    sp.rearDepthInfo = r->portraitBlock.rearDepthInfo;
    // Declared outside the condition because sp.frontDepthInfo points to it until the stages have
    // run.
    FbFrontDepthMaps front{};
    if (r->frontDepthInfo != nullptr) {
        front = FbFrontDepthMaps{r->frontDepthInfo->depthMap(), nullptr, r->frontDepthInfo->depthWidth(),
                                 r->frontDepthInfo->depthHeight(), 0, 0};
        sp.frontDepthInfo = &front;
    }
    android::DIZParamsHolder* holder = r->pParamsHolder;
    // Parallel strategy 1 never gets a blur-edit pass, even if the request asks for one.
    sp.blurEditEnable = sp.parallelStrategy != 1 && holder != nullptr && holder->get<bool>("blur_edit_enable", false);
    sp.aiDeblemishSDKVersion = set.aiDeblemishSDKVersion;
    sp.beautyType = p->faceBeautyType;
    sp.bufferData_rgba = r->fbBeautyOutput.sdrHwBuf;
    DIZ_LOGI(ALGO_FACEBEAUTY, "FB_RGBA: process sdr hardWareBuffer: %p", sp.bufferData_rgba);
    const snapshotInitParam_t& si = prep.init.snapshot_init_param;
    const bool fusion = holder != nullptr && holder->get<bool>("fb_fdc_fusion_process", false);
    // Comes after prepareRest because the morph type is read from the init record filled there.
    prepareMeshBuffers(r, MeshRequest{faceNum, sp.parallelStrategy, fusion, si.morphTypeFlag.value, p->groupPhoto != 0},
                       &sp);
    DIZ_LOGI(ALGO_FACEBEAUTY,
             "param->spParam.facebeautyStrategy: %d, faceBeautyParam_init.snapshot_init_param.softenType_flag.value: "
             "%d, faceNum: %d",
             sp.parallelStrategy, si.softenType_flag.value, faceNum);
    // Soften type 4 works with a mask of one byte per luma position, padding included. It is
    // allocated only when there is a face to soften.
    if (faceNum >= 1 && si.softenType_flag.value == 4) {
        // Multiplied in 64 bits, so that a very large stride and scanline cannot overflow: 4032 *
        // 3024 gives 12192768 bytes.
        const int64_t bytes = static_cast<int64_t>(cfg.stride) * cfg.scanline;
        if (bytes < 1) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "fbConfigParam.stride * fbConfigParam.scanline size is not correct,return");
            in.unlock();
            return -4;
        }
        sp.AIsoftenMaskData = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(1, static_cast<size_t>(bytes), __FILE__, __LINE__));
        if (sp.AIsoftenMaskData == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "snapshotProcessParam.AIsoftenMaskData is null,memory alloc failed,return");
            in.unlock();
            return -3;
        }
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "skinMaskData: %p, dofMaskData: %p,", static_cast<void*>(sp.skinMaskData),
             static_cast<void*>(sp.dofMaskData));
    h->processFactory->process(&proc);
    // At dump level 2 the image may by now refer to another buffer. Comparing the handles detects
    // this, and the request then takes the new frame in place of the old one.
    if (cmd.fbdump == 2 && image.bufferHandle != in.buffer) in.takeSwapped(r, image.bufferHandle);
    copyMeshToOutput(r, sp.parallelStrategy, sp);
    // Only allowed after the stages have run, since sp.faceInfoAnalyse points at these analyses.
    prep.release();
    checkMesh(r);
    // Still null when no soften mask was needed.
    DIZMemTrace::Native::free(sp.AIsoftenMaskData, __FILE__, __LINE__);
    if (debugProperty("vendor.tavro.diz.enviro.param.debug") != 0) android::printDebugInfo_V1(in.planes, &cfg);
    in.unlock();
    return 0;
}

// Handles a frame from another application's stream. Unlike the own path it does not compare
// geometry with the last initialisation and passes no depth, mesh or makeup data. The first face's
// softening and whitening come from the request's third-party levels, combined with parameters
// read from a file.
int faceBeauty_process3rd_V1(android::AlgoProcessData* r, faceBeauty_processParam_t* p) {
    android::AutoTimeCalculater timing("faceBeauty_process3rd_V1", 20, 0);
    if (beautySwitchedOff()) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "tets no to faceBeauty_process3rd_V1");
        return -1;
    }
    if (r == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "AlgoProcessData is null, return");
        return -4;
    }
    if (p == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeautyParamPtr is null, return");
        return -4;
    }
    int ret = checkParamPointers(p, "faceBeautyParamPtr");
    if (ret != 0) return ret;
    EntryState& s = entryState();
    if (!s.algoInitDone) facebeauty_algo_init_V1(r);
    // Runs before the frame is locked, so a failure here can return without an unlock.
    if ((ret = faceBeauty_init_V1(r, p)) != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeauty_init_V1 fail, return");
        return ret;
    }
    LockedInput in;
    if ((ret = in.lock(r)) != 0) return ret;
    FbImageData image = imageOf(in);
    // Luma plus half as much interleaved chroma, padding included: stride 640 and scanline 480
    // give 460800 bytes.
    const size_t frameBytes = static_cast<size_t>(image.stride) * static_cast<size_t>(image.scanline) * 3 / 2;
    const bool dump = debugProperty("vendor.tavro.diz.singlejpeg.dump") != 0;
    char dumpName[128];
    if (dump) {
        std::snprintf(dumpName, sizeof(dumpName), "/data/misc/cameraserver/fb_before_%ux%u.nv21",
                      static_cast<unsigned>(image.stride), static_cast<unsigned>(image.scanline));
        android::DIZDump::dumpImage(dumpName, image.planes[0], frameBytes);
    }
    FaceBeautyHandle* h = beautyHandle();
    FaceBeautyParamV1* fp = h->faceBeautyParam;
    const FaceBeautyParamSet_t& set = *fp->mClassicSet;
    const int faceNum = p->landmarks != nullptr ? p->faceNum : 0;
    // The cap is the normal one even for a group photo, unlike in the own path.
    if (set.versionId >= 12 && p->frontCameraFlag != 0)
        android::calcuLipColor_V1(in.planes, p->landmarks, faceNum < kMaxNormalFaces ? faceNum : kMaxNormalFaces,
                                  &p->lipHSV[0][0]);
    ImageFacts facts = factsOf(image, in.planes.format);
    Prepared prep;
    prepareConfig(PrepPath::OtherApp, r, p, facts, &prep);
    const FaceBeautyConfigParam_t& cfg = prep.cfg;
    DIZ_LOGI(ALGO_FACEBEAUTY, "colorTemperature: %d, faceLumaRatio: %.2f, faceLuma[0]: %d, lip_HSV[0]: [%d, %d, %d], iso: %d",
             cfg.colorTemperature, static_cast<double>(cfg.faceLumaRatio), cfg.faceLuma[0], cfg.lip_HSV[0][0],
             cfg.lip_HSV[0][1], cfg.lip_HSV[0][2], cfg.iso);
    prepareRest(PrepPath::OtherApp, r, p, facts, &prep);
    FfdResultWithFaceNum faces{faceNum, 0, p->landmarks};
    faceBeautyParam_process_t proc{};
    snapshotProcessParam_t& sp = proc.snapshotProcessParam;
    fillProcessCommon(r, &image, &faces, &prep, &sp);
    DIZ_LOGI(ALGO_FACEBEAUTY, "skinMaskData: %p, dofMaskData: %p", static_cast<void*>(sp.skinMaskData),
             static_cast<void*>(sp.dofMaskData));
    // Written after prepareRest, so these two replace whatever levels its adjustment left for the
    // first face. Entry 0 of the third-party levels is softening and entry 8, the last of the
    // nine, is whitening.
    FaceBeautyParam_t& face0 = sp.beautyParams[0];
    face0.skinSoften = static_cast<float>(p->thirdPartyParam[0]);
    face0.skinWhiten = static_cast<float>(p->thirdPartyParam[8]);
    // Derived again from the request's texts, because the file lookup below selects its parameters
    // by region.
    fp->countryRegion = getCountryRegionV1(p->version, p->region, p->language);
    fileParseInfo_t info{};
    std::snprintf(info.fb_param_xml_path, sizeof(info.fb_param_xml_path), "%s%s", "/odm", "/etc/camera/");
    std::snprintf(info.sensor_name, sizeof(info.sensor_name), "%s", p->sensorName);
    info.camera_type = 3;
    info.stream_type = 1;
    info.region_type = fp->countryRegion;
    // The file's values have to be in fp before updateParameters3rd applies them to the first
    // face's levels.
    h->paramAdjustFactory->getParamFromFile3rd(fp, &info);
    updateParameters3rd(fp, &face0);
    DIZ_LOGI(ALGO_FACEBEAUTY, "after adjust, skinSoften: %f, skinWhiten: %f", static_cast<double>(face0.skinSoften),
             static_cast<double>(face0.skinWhiten));
    h->processFactory->process(&proc);
    if (h->fbCommand.fbdump == 2 && image.bufferHandle != in.buffer) in.takeSwapped(r, image.bufferHandle);
    prep.release();
    if (debugProperty("vendor.tavro.diz.enviro.param.debug") != 0) android::printDebugInfo_V1(in.planes, &prep.cfg);
    // Taken after the stages but before the unlock, because the dump reads the pixels through the
    // mapped pointer.
    if (dump) {
        std::snprintf(dumpName, sizeof(dumpName), "/data/misc/cameraserver/fb_after_%ux%u.nv21",
                      static_cast<unsigned>(image.stride), static_cast<unsigned>(image.scanline));
        android::DIZDump::dumpImage(dumpName, image.planes[0], frameBytes);
    }
    in.unlock();
    return 0;
}

}  // namespace fbv1

namespace android {

// Entry for one request. The mutex is held to the end, so requests run one after another and the
// shared handle and entry state cannot change under a running pass; being recursive, it can be
// taken again by the same thread. Returns 0 on success or when there is nothing to do, -2 for a
// null request, the code of a failed face lookup, and -1 for any failure inside a process path.
int faceBeautyProcessV1(AlgoProcessData* r) {
    std::lock_guard<std::recursive_mutex> lock(fbv1::entryMutex());
    if (r == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "AlgoProcessData is null, return");
        return -2;
    }
    DizBufferDesc desc;
    desc.reset();
    camDizBufferDesc(r->dizInputBuff[0].imageBuffer, &desc);
    // Raw frames are left untouched and reported as success, so the caller carries on with the
    // unchanged image.
    if (desc.format == 37 || desc.format == 32) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "current format is raw and return");
        return 0;
    }
    DIZTraceScope trace("faceBeautyProcessV1");
    const int64_t start = fbv1::monotonicUs();
    fbv1::face_beauty_meta_t meta{};
    fbv1::getAlgoMetaData_V1(&meta, r);
    fbv1::faceBeauty_processParam_t p{};
    int faceNum = 0;
    // May still be null before the first initialisation; getFaceData then gets no command, and the
    // debug lift of the face cap does not apply.
    fbv1::FaceBeautyHandle* h = fbv1::beautyHandle();
    const int faces = fbv1::getFaceData(r, meta, &p, faceNum, h != nullptr ? &h->fbCommand : nullptr);
    if (faces != 0) return faces;
    p.faceNum = faceNum;
    p.fbInitVersion = fbv1::entryState().fbinitversion;
    DIZParamsHolder* holder = r->pParamsHolder;
    // The frame's real orientation replaces the one from the metadata. This has to precede
    // fillProcessParam, which copies the value.
    if (holder != nullptr && holder->get<bool>("is_single_jpeg_from_3rd_app", false))
        meta.deviceOrientation = holder->get<int>("jpeg_real_orientation", 270);
    DIZ_LOGI(ALGO_FACEBEAUTY, "previewFaceNum = %d, faceNum = %d, orientation = %d", meta.previewFaceNum, faceNum,
             meta.deviceOrientation);
    const bool front = fbv1::isFrontLogic(r);
    DIZ_LOGI(ALGO_FACEBEAUTY, "isFrontLogic = %d", front ? 1 : 0);
    // Skips rear captures in which neither the preview nor the capture found a face, provided a
    // beauty level is set. The preview count must be exactly 0: with -1, the value for a missing
    // tag, processing goes on.
    if (!front && meta.previewFaceNum == 0 && faceNum == 0 && meta.faceBeautyLevel != 0) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "no need do process, return");
        fbv1::freeFaceData(&p);
        return 0;
    }
    fbv1::fillProcessParam(r, meta, &p);
    // thirdParty is settled by fillProcessParam just above, so the path can be chosen only now.
    const int result = p.thirdParty != 0 ? fbv1::faceBeauty_process3rd_V1(r, &p) : fbv1::faceBeauty_process_V1(r, &p);
    // Released before the result is examined, so success and failure both give the face blocks
    // back.
    fbv1::freeFaceData(&p);
    if (result != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeauty_process_V1 fail");
        return -1;
    }
    // Only successful passes update this. Time spent waiting for the mutex is not included, since
    // the start was taken after it.
    fbv1::entryState().lastProcessTimeUs = fbv1::monotonicUs() - start;
    DIZ_LOGI(ALGO_FACEBEAUTY, "process_time:%lld", static_cast<long long>(fbv1::entryState().lastProcessTimeUs));
    return 0;
}

// A request without faces has null landmarks and gets -22. The callers in the two paths ignore the
// result, so lipHSV then keeps the values from the metadata.
int calcuLipColor_V1(DizBufferPlanes& planes, void* landmarks, int count, int* hsv) {
    if (landmarks == nullptr || hsv == nullptr) return -22;
    return facebeauty::lipColours(planes, landmarks, count, hsv);
}

// config is cast without a check, so it must point to a FaceBeautyConfigParam_t.
int printDebugInfo_V1(DizBufferPlanes& planes, void* config) {
    return facebeauty::sceneOverlay(planes, static_cast<const fbv1::FaceBeautyConfigParam_t*>(config));
}

}  // namespace android
