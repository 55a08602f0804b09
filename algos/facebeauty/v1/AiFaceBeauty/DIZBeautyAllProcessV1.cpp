/*
 * Turns one snapshot request into calls on the fbAlgo library. init decides whether the current
 * handle can stay or has to be rebuilt, and derives from the request the feature mask that later
 * gates every optional step. process reads faces, levels and masks into per-call arrays, points
 * one parameter record at them and lets the library work on pImgOut in place. If blur edit is on
 * and that run succeeded, a second pass rebuilds the handle for the source buffer and processes
 * that too. The handle, mFeatureFlag, mFaceNum and the last init request are shared through
 * members, so init has to come before process and the face count before getParameters.
 */
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "DIZFileSystem.h"
#include "BeautyStageCallV1.h"
#include "facebeauty/v1/Utils/FbDumpV1.h"

namespace fbv1 {

namespace {

constexpr const char* kShaderBinaries = "/mnt/wexa/shader/fb_binary";  // also numOfFileInDir's
void modelFolder(char* out, size_t size) { std::snprintf(out, size, "%s%s", "/odm", "/etc/camera/fb_model/"); }

// The cast cuts towards zero and does not round: 59.9 becomes 59 and 0.8 becomes 0, which is the
// same as the effect being off.
int32_t level(float v) { return static_cast<int32_t>(v); }

}  // namespace

// Defaults are worked out from camera side, video mode, version and platform; an enabled *_flag
// override then replaces its default outright. The last two masking steps run after the override,
// so even a forced feature flag loses the bits they remove.
StageFeatures stageFeatures(const snapshotInitParam_t& p) {
    const bool front = p.frontCameraFlag != 0;
    const bool video = p.videoFlag != 0;
    StageFeatures f{};
    // Only a front photo gets a non-zero default: 2 on platform 0 and 1 on any other. Rear shots
    // and video get 0.
    f.softenType = front && !video ? (p.platFormId == 0 ? 2 : 1) : 0;
    if (p.softenType_flag.enable != 0) f.softenType = p.softenType_flag.value;
    // Version 5 gives 0, versions 6 to 11 give 2, and from 12 on the front camera gives 1 while
    // the rear stays at 2.
    f.whitenType = p.versionId < 6 ? 0 : p.versionId < 12 ? 2 : front ? 1 : 2;
    if (p.whitenType_flag.enable != 0) f.whitenType = p.whitenType_flag.value;
    // Front photo, version 12, platform 0: 0x20, then 0x08, then 0xFB84 make 0xFBAC. That leaves
    // 0x400 and everything from 0x10000 up unset, so the steps gated by those bits run only when
    // featureFlag is overridden.
    uint32_t flag = p.versionId == 11 && !front ? 0 : 0x20;
    flag |= video ? 0x08 : p.platFormId != 0 ? 0x10 : 0x08;
    if (front) flag |= 0xFB84;
    if (p.featureFlag.enable != 0) flag = static_cast<uint32_t>(p.featureFlag.value);
    // Video without the all-features flag keeps just the soften and whiten bits: 0xFBAC becomes
    // 0x28. process sends a face count of 0 under the matching configuration, so the two
    // conditions belong together.
    if (video && p.video_allfeature_flag == 0) flag &= 0x78;
    if (p.initModeKey != 1 && p.initModeKey != 3) flag &= ~0x400000u;
    f.featureFlag = flag;
    return f;
}

// True when the existing handle may serve this request. fbinitversion 0 demands identical
// geometry; 1 ignores geometry but needs fbInitDone; any other value ignores both. In each case
// the mode key must match and blur edit must be off, so a blur-edit request rebuilds the handle
// every time.
bool keepInitialisation(const snapshotInitParam_t& p, int lastWidth, int lastHeight, int lastStride,
                        int lastScanline, int lastModeKey) {
    const bool sameGeometry = p.width == lastWidth && p.height == lastHeight && p.stride == lastStride &&
                              p.scanline == lastScanline;
    return (sameGeometry || p.fbinitversion != 0) && (p.fbInitDone != 0 || p.fbinitversion != 1) &&
           p.initModeKey == lastModeKey && p.blurEditEnable == 0;
}

// Describes the depth map inside the caller's block without copying it, so out->ImgData is valid
// only as long as that block. On false, *out is left as it was.
bool rearDepthMap(const FbRearDepthInfo* info, FbBokehData* out) {
    if (info == nullptr || info->buffer == nullptr) return false;
    // Widened before multiplying, so that large dimensions cannot overflow int and slip past the
    // size check below.
    const int64_t mapBytes = static_cast<int64_t>(info->width) * info->height;
    if (info->width <= 0 || info->height <= 0 || mapBytes > info->size) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "rear depth map %dx%d does not fit the block of %d bytes", info->width, info->height,
                 info->size);
        return false;
    }
    *out = FbBokehData{info->width, info->height, info->width, info->height,
                       info->buffer + (info->size - mapBytes), 5, 0};
    DIZ_LOGI(ALGO_FACEBEAUTY, "bokehDOFData:%p, bokehDOFData.width:%d, bokehDOFData.height:%d, bokehDOFData.ImgData:%p",
             static_cast<void*>(out), out->width, out->height, static_cast<void*>(out->ImgData));
    return true;
}

DIZBeautyAllProcessV1::~DIZBeautyAllProcessV1() { uninit(); }

void DIZBeautyAllProcessV1::uninit() { releaseStageLibrary(mDIZHandle); }

void DIZBeautyAllProcessV1::init(snapshotInitParam_t* p) {
    if (p == nullptr) {
        mDIZHandle = nullptr;
        DIZ_LOGE(ALGO_FACEBEAUTY, "snapshot_init_param is NULL!!!");
        return;
    }
    if (!parallelStage())
        DIZ_LOGI(ALGO_FACEBEAUTY, "init param[%d, %d, %d, %d], last param [%d, %d, %d, %d], blurEditEnable: %d",
                 p->width, p->height, p->stride, p->scanline, mLastWidth, mLastHeight, mLastStride, mLastScanline,
                 p->blurEditEnable);
    // A stage never initialised initialises whatever the key says.
    if (!mInitTried || !keepInitialisation(*p, mLastWidth, mLastHeight, mLastStride, mLastScanline, mLastModeKey)) {
        // Records the attempt, not its success: from here on keepInitialisation alone decides
        // whether a later call rebuilds.
        mInitTried = true;
        uninit();
        // An optional lets the timer exist only for the parallel stage while still living to the
        // end of this block, which covers the whole rebuild.
        std::optional<android::AutoTimeCalculater> timing;
        if (parallelStage()) timing.emplace("doFacebeautyInit", 20, 0);
        const int64_t start = android::getPresentTime();
        mVersionId = p->versionId;
        char model[256];
        modelFolder(model, sizeof(model));
        const StageFeatures f = stageFeatures(*p);
        // Kept in a member because getParameters, handMasks, shapeRun and process gate their work
        // on the same mask that the library is initialised with.
        mFeatureFlag = f.featureFlag;
        if (parallelStage())
            DIZ_LOGI(ALGO_FACEBEAUTY,
                     "softenType_flag: {%d, %d}, whitenType_flag: {%d, %d}, featureFlag: {%d, %d}, morphTypeFlag: {%d, "
                     "%d},morphRefineTypeFlag: {%d, %d}",
                     p->softenType_flag.enable, p->softenType_flag.value, p->whitenType_flag.enable,
                     p->whitenType_flag.value, p->featureFlag.enable, p->featureFlag.value, p->morphTypeFlag.enable,
                     p->morphTypeFlag.value, p->morphRefineTypeFlag.enable, p->morphRefineTypeFlag.value);
        else
            DIZ_LOGI(ALGO_FACEBEAUTY, "softenType_flag: {%d, %d}, whitenType_flag: {%d, %d}, featureFlag: {%d, %d}",
                     p->softenType_flag.enable, p->softenType_flag.value, p->whitenType_flag.enable,
                     p->whitenType_flag.value, p->featureFlag.enable, p->featureFlag.value);
        char shader[256];
        std::snprintf(shader, sizeof(shader), "%s%s", "/odm", "/etc/camera/pfb_bin/");
        // The folder on /mnt/wexa replaces the /odm one only if it exists and the count is at
        // least 3, so a folder with fewer files falls back to the default. The existence test
        // comes first and spares the count when there is no folder.
        if (dizfs::access(kShaderBinaries, F_OK) == 0 && numOfFileInDir() >= 3)
            std::snprintf(shader, sizeof(shader), "%s/", kShaderBinaries);
        tz_init_data_t init = stageInitRecord(*p, model, mFeatureFlag, f.softenType, f.whitenType);
        // init holds a pointer to this stack buffer, not a copy of the text, so shader has to stay
        // in scope until fbAlgoInit has returned.
        init.shaderPath = shader;
        init.aiDeblemishFunctionFlag = p->aiDeblemishFunction_flag.value;
        init.morphType = p->morphTypeFlag.value;
        init.morphRefineType = p->morphRefineTypeFlag.value;
        init.is10BitImage = p->is10BitImage;
        DIZ_LOGI(ALGO_FACEBEAUTY,
                 "width: %d, height: %d, stride: %d, scanline: %d, versionId: %d, region: %d, path: %s, shaderPath: %s, "
                 "skinsoftenType: %d, skinwhitenType: %d, aiDeblemishFunctionFlag: %d, featureFlag: 0x%X\n",
                 init.width, init.height, init.stride, init.scanline, init.versionId, init.region, init.path,
                 init.shaderPath, init.skinsoftenType, init.skinwhitenType, init.aiDeblemishFunctionFlag,
                 init.featureFlag);
        {
            // The inner braces end the trace scope straight after the library call, which keeps
            // the logging below out of the traced span.
            std::optional<DIZTraceScope> trace;
            if (parallelStage()) trace.emplace("Slender3D_init");
            mDIZHandle = fbAlgoInit(&init);
        }
        if (mDIZHandle == nullptr)
            DIZ_LOGE(ALGO_FACEBEAUTY, "3dFB init Slender3D_init failed!!!\n");
        else if (parallelStage())
            DIZ_LOGI(ALGO_FACEBEAUTY, "3dFB init Slender3D_init success\n");
        else
            DIZ_LOGD(ALGO_FACEBEAUTY, "3dFB init Slender3D_init success");
        DIZ_LOGI(ALGO_FACEBEAUTY, "DIZ face beauty init time = %lld ms",
                 static_cast<long long>(android::getPresentTime() - start));
    }
    // Updated whether or not the handle was rebuilt, so the next comparison is with the latest
    // request. mInitParam is the template that reinitFor copies; after a blur-edit pass these
    // fields describe the source buffer, not the output image.
    mLastWidth = p->width;
    mLastHeight = p->height;
    mLastStride = p->stride;
    mLastScanline = p->scanline;
    mLastModeKey = p->initModeKey;
    mInitParam = *p;
}

// Fills the scratch members mFbParam and mShapeParam for one face; process copies them out before
// the next call overwrites them. Both are cleared first, so a level whose feature bit is off, or a
// null p, reads as 0. A mask such as 0x18 counts as on when either of its bits is set.
void DIZBeautyAllProcessV1::getParameters(FaceBeautyParam_t* p) {
    mFbParam = FbFaceParams{};
    mShapeParam = FbFaceShapeParams{};
    if (p == nullptr) return;
    const uint32_t f = mFeatureFlag;
    auto on = [f](uint32_t bits) { return (f & bits) != 0; };
    FbFaceParams& o = mFbParam;
    // Without a face only whole-image effects make sense, so softening, sharpening and whitening
    // are the only levels passed; even NeckSoften, which shares the 0x18 gate, stays 0.
    if (mFaceNum == 0) {
        if (on(0x18)) {
            o.SkinSoften = level(p->skinSoften);
            o.SoftenSharp = level(p->softenSharpen);
        }
        if (on(0x60)) o.SkinWhiten = level(p->skinWhiten);
        return;
    }
    if (on(0x6)) {
        o.Deblemish = level(p->deblemish);
        o.ProtectTilak = level(p->protectTilak);
    }
    if (on(0x18)) {
        o.SkinSoften = level(p->skinSoften);
        o.NeckSoften = level(p->neckSoften);
        o.SoftenSharp = level(p->softenSharpen);
    }
    if (on(0x60)) o.SkinWhiten = level(p->skinWhiten);
    if (on(0x80)) {
        o.CheekBone = level(p->cheekBone);
        o.DragChin = level(p->dragChin);
        o.EnlargeEyes = level(p->enlargeEyes);
        o.NarrowNose = level(p->narrowNose);
        o.HigherNose = level(p->higherNose);
        o.SlimFace = level(p->slimFace);
        o.SmallFace = level(p->smallFace);
        mShapeParam.NarrowFace = level(p->narrowFace);
        mShapeParam.FullTemple = level(p->fullTemple);
        mShapeParam.SqueezeZygoma = level(p->squeezeZygoma);
        mShapeParam.DragHairline = level(p->dragHairline);
        mShapeParam.StretchFace = level(p->stretchFace);
    }
    if (on(0x300)) o.Shadow = level(p->shadow);
    if (on(0x400)) o.EyeBrown = level(p->eyeBrown);
    if (on(0x800)) o.Makeup = level(p->makeUp);
    if (on(0x1000)) o.LipsPink = level(p->lipsPink);
    if (on(0x2000)) {
        o.EyeBright = level(p->eyeWhiten);
        o.eyeSharpen = level(p->eyeSharpenOwn);
        o.PupilBright = level(p->pupilBright);
    }
    if (on(0x4000)) o.Depouch = level(p->depouch);
    if (on(0x8000)) o.Defolds = level(p->defolds);
    if (on(0x10000)) o.BeardSharp = level(p->beardSharp);
    if (on(0x20000)) o.UnifyColor = level(p->unifyColor);
    // These two have no feature bit: once there is a face, they are passed whatever the mask says.
    o.TeethWhite = level(p->teethWhite);
    o.AIMakeupLevel = level(p->aiMakeup);
}

// Runs the library on the output image and reports whether it returned 0; runAndFinish uses that
// answer to allow the blur-edit pass.
bool DIZBeautyAllProcessV1::run(snapshotProcessParam_t* p, tz_image_data_t* image, tz_param_data_t* param) {
    const int ret = fbAlgoProcess(mDIZHandle, image, param);
    char pattern[256];
    // The doubled percent signs survive this call as single ones, so the result is itself a
    // format, with the name, size and tag still to be filled in for the dump.
    std::snprintf(pattern, sizeof(pattern), "%sfbdump/%%s%%s_%%dx%%d_%%dx%%d_270_%%s-snap-out.yuv",
                  android::DIZDump::getDumpPath().c_str());
    // Placed before the result is examined, so the output image is dumped for a failed run as
    // well.
    if (p->fbCommand->dumpEnable >= 1) fbdumpV1(p->pImgOut, p->fbCommand, dumpTag(*p), pattern);
    if (ret != 0)
        DIZ_LOGD(ALGO_FACEBEAUTY, "3dFB Slender3D_process failed!!! result = %d", ret);
    else
        DIZ_LOGD(ALGO_FACEBEAUTY, "3dFB Slender3D_process success");
    return ret == 0;
}

// Locks the source buffer and describes its two planes. The addresses point into the locked
// buffer, so after true the caller must finish with the image before unlocking, as blurEditPass
// does at its end. On false *image is not written.
bool DIZBeautyAllProcessV1::lockSource(snapshotProcessParam_t* p, tz_image_data_t* image) {
    DizBufferPlanes planes;
    const params_list_t attrs(1);
    if (camDizBufferLockPlanes(p->srcImg, &planes, 0x30, -1, attrs) != 0 || planes.planes[0].data == nullptr ||
        planes.planes[1].data == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "lock srcImg %p failed, no blur-edit pass", p->srcImg);
        return false;
    }
    *image = tz_image_data_t{static_cast<uint8_t*>(planes.planes[0].data), static_cast<uint8_t*>(planes.planes[1].data),
                             planes.format == 35 ? 0 : 1, static_cast<int32_t>(planes.width),
                             static_cast<int32_t>(planes.height), static_cast<int32_t>(planes.planes[0].rowStride),
                             static_cast<int32_t>(planes.planes[0].scanline), 0};
    return true;
}

// Rebuilds the handle for another image size by replaying the last request with only geometry and
// blur edit changed. The work is done on a local copy because init overwrites mInitParam.
// runAndFinish comes here only with blur edit on, and that makes keepInitialisation refuse, so
// init does not stop at the old handle.
void DIZBeautyAllProcessV1::reinitFor(const tz_image_data_t& image, uint8_t blurEditEnable) {
    uninit();
    snapshotInitParam_t again = mInitParam;
    again.width = image.width;
    again.height = image.height;
    again.stride = image.stride;
    again.scanline = image.scanline;
    again.blurEditEnable = blurEditEnable;
    this->init(&again);
}

// Processes srcImg after the output image is done. The buffer is locked first because its real
// size is what the handle is rebuilt for. Rear depth wins over front depth; with neither, the
// handle is rebuilt but no library call follows.
void DIZBeautyAllProcessV1::blurEditPass(snapshotProcessParam_t* p, tz_param_data_t* param) {
    tz_image_data_t image{};
    if (!lockSource(p, &image)) return;
    const params_list_t attrs(1);
    param->hwBuffer = p->srcImg;
    reinitFor(image, p->blurEditEnable);
    FbBokehData dof{}, seg{};
    if (p->rearDepthInfo != nullptr) {
        // A map that does not fit its block is passed as null and the pass still runs, just
        // without depth.
        param->bokehDOFData = rearDepthMap(p->rearDepthInfo, &dof) ? &dof : nullptr;
        stageBlurEditDump(*p, image, dumpTag(*p), "all_withoutbokeh_in");
        const int ret = fbAlgoProcess(mDIZHandle, &image, param);
        DIZ_LOGI(ALGO_FACEBEAUTY, "3dFB process Slender3D_process for blurEdit\n");
        stageBlurEditDump(*p, image, dumpTag(*p), "all_withoutbokeh_output");
        if (ret != 0)
            DIZ_LOGE(ALGO_FACEBEAUTY, "Slender3D_process rear depth failed!!! result = %d", ret);
        else
            DIZ_LOGD(ALGO_FACEBEAUTY, "Slender3D_process rear depth success");
    } else if (p->frontDepthInfo != nullptr) {
        const FbFrontDepthMaps& f = *p->frontDepthInfo;
        // Depth and segmentation are independent here: either may be missing, and the missing one
        // goes in as null.
        if (f.dof != nullptr) dof = FbBokehData{f.dofWidth, f.dofHeight, f.dofWidth, f.dofHeight, f.dof, 5, 0};
        if (f.seg != nullptr) seg = FbBokehData{f.segWidth, f.segHeight, f.segWidth, f.segHeight, f.seg, 5, 0};
        param->bokehDOFData = f.dof != nullptr ? &dof : nullptr;
        param->bokehSEGData = f.seg != nullptr ? &seg : nullptr;
        const int ret = fbAlgoProcess(mDIZHandle, &image, param);
        if (ret != 0)
            DIZ_LOGE(ALGO_FACEBEAUTY, "Slender3D_process front depth failed!!! result = %d", ret);
        else
            DIZ_LOGD(ALGO_FACEBEAUTY, "Slender3D_process front depth success");
    }
    // dof and seg are locals of this method while param belongs to process, so their addresses
    // must not remain in it after the return.
    param->bokehDOFData = nullptr;
    param->bokehSEGData = nullptr;
    camDizBufferUnlock(p->srcImg, 0, attrs);
}

// Hands over the skin mask only when bit 0x10000 or 0x20000 is set, the same bits that let
// getParameters pass BeardSharp and UnifyColor. It has to run before the library call that uses
// the mask.
void DIZBeautyAllProcessV1::handMasks(snapshotProcessParam_t* p) {
    if ((mFeatureFlag & 0x30000) == 0 || p->skinMaskData == nullptr) return;
    tz_AIMask_data_t mask{p->skinMaskData->Y,      1, p->skinMaskData->width, p->skinMaskData->height,
                          p->skinMaskData->stride, p->skinMaskData->scanline, 0};
    const int r = fbAlgoSetMask(mDIZHandle, &mask);
    if (r != 0)
        DIZ_LOGE(ALGO_FACEBEAUTY, "Slender3D_setMask failed!!! result = %d", r);
    else
        DIZ_LOGD(ALGO_FACEBEAUTY, "Slender3D_setMask success");
}

// Writes through call.softenMask, which process has already stored in the parameter record, so
// nothing needs to be assigned there again. The mask carries no size of its own: it is described
// with the output image's width, height, stride and scanline and must be laid out that way.
void DIZBeautyAllProcessV1::fillSoftenMask(snapshotProcessParam_t* p, PerCall& call) {
    FbImageData* img = p->pImgOut;
    *call.softenMask = tz_AIMask_data_t{p->AIsoftenMaskData, 1, img->width, img->height, img->stride, img->scanline, 1};
    DIZ_LOGI(ALGO_FACEBEAUTY, "%s: %p,maskWidth: %d, maskHeight: %d, maskStride: %d, maskScanline: %d",
             parallelStage() ? "softenMaskData" : "AIsoftenMaskData", static_cast<void*>(p->AIsoftenMaskData),
             img->width, img->height, img->stride, img->scanline);
    if (p->fbCommand->dumpEnable < 1) return;
    char maskPattern[256], path[512];
    std::snprintf(maskPattern, sizeof(maskPattern), "%sfbdump/%%s%%s_%%dx%%d_%%dx%%d_270_AIsoftenmask.gray",
                  android::DIZDump::getDumpPath().c_str());
    // From fbdump 2 on the file is named after simName with no prefix; below that it is IMG
    // followed by currentTime.
    const bool sim = p->fbCommand->fbdump >= 2;
    std::snprintf(path, sizeof(path), maskPattern, sim ? "" : "IMG", sim ? p->fbCommand->simName : p->fbCommand->currentTime,
                  img->width, img->height, img->stride, img->scanline);
    DumpMask(reinterpret_cast<const char*>(p->AIsoftenMaskData), img->stride, img->scanline, path);
}

// Adds the group-photo and beauty-type switches and, if bit 0x20000000 is set and the caller
// supplied one, the soften mask. beautyType is reduced to a yes or no: 2 becomes 1, all other
// values 0.
void DIZBeautyAllProcessV1::shapeRun(snapshotProcessParam_t* p, tz_param_data_t& param, PerCall& call) {
    param.isGroupPhoto = p->fbConfigParam->isGroupPhoto != 0 ? 1 : 0;
    param.beautyType = p->beautyType == 2 ? 1 : 0;
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZBeautyAllProcessV1 process isGroupPhoto: %d", param.isGroupPhoto);
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZBeautyAllProcessV1 process beautyType: %d", param.beautyType);
    if ((mFeatureFlag & 0x20000000u) != 0 && p->AIsoftenMaskData != nullptr) fillSoftenMask(p, call);
}

// The output image goes first because blurEditPass rebuilds the handle for the source's size and
// redirects hwBuffer to srcImg. A failed first run also cancels the second pass.
void DIZBeautyAllProcessV1::runAndFinish(snapshotProcessParam_t* p, tz_image_data_t* image, tz_param_data_t* param) {
    const bool ok = run(p, image, param);
    if (p->blurEditEnable != 0 && ok && p->srcImg != nullptr) blurEditPass(p, param);
}

// Gathers the inputs, runs the library and releases the two member arrays. beautyParams and
// faceInfoAnalyse must hold at least one entry even when no face was found, because entry 0 is
// read in that case too.
void DIZBeautyAllProcessV1::process(snapshotProcessParam_t* p) {
    if (!stageRequestUsable(mDIZHandle, p)) return;
    if (p->AIsoftenMaskData == nullptr) DIZ_LOGI(ALGO_FACEBEAUTY, "AIsoftenMaskData is NULL!!!");
    if (p->AIfaceWarpData == nullptr) DIZ_LOGI(ALGO_FACEBEAUTY, "AIfaceWarpData is NULL!!!");
    const FaceBeautyConfigParam_t& cfg = *p->fbConfigParam;
    if (!stageFaceCount(*p, &mFaceNum)) return;
    // At least one slot is allocated, so entry 0 exists for the no-face levels and for rgbaInfo
    // further down.
    const int n = mFaceNum > 0 ? mFaceNum : 1;
    PerCall call;
    mFbParams = zeroed<FbFaceParams>(n);
    mShapeParams = zeroed<FbFaceShapeParams>(n);
    if (!call.allocate(n) || mFbParams == nullptr || mShapeParams == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s", call.points == nullptr ? "ffd_points DIZ_MEM_MALLOC failed!!!"
                                                               : "per-call arrays DIZ_MEM_MALLOC failed!!!");
        release(mFbParams);
        release(mShapeParams);
        return;
    }
    for (int i = 0; i < mFaceNum; ++i) {
        const FfdFace& face = p->ffdResult->faces[i];
        // Landmarks of all faces share one flat array with kTzFacePoints slots per face, so face 2
        // starts at 2 * kTzFacePoints.
        stageLandmarks(face, call.points + i * kTzFacePoints);
        const FaceInfoAnalyseV1& a = p->faceInfoAnalyse[i];
        call.gender[i] = a.getGender();
        call.age[i] = a.getAge();
        call.yaw[i] = a.getYaw();
        call.pitch[i] = a.getPitch();
        call.race[i] = a.getRaceInfo();
        const RegionRatioInfo ratios = a.getRegionRatioInfo();
        static_assert(sizeof(ratios) == sizeof(call.regionRatio[i].bytes), "eight ratios");
        // The parallel stage's table holds 4 faces.
        if (!parallelStage() || i < kTzParallelRegionFaces)
            std::memcpy(call.regionRatio[i].bytes, &ratios, sizeof(ratios));
        this->getParameters(&p->beautyParams[i]);
        mFbParams[i] = mFbParam;
        mShapeParams[i] = mShapeParam;
        DIZ_LOGD(ALGO_FACEBEAUTY, "CurrentMakeupStyle:%d", p->aiMakeUpStyle);
        // Applied to the array entry after truncation, so a level of 7.9 becomes 7 and then 63. It
        // takes both a gender value of 50 or more and style 11 or 12.
        if (call.gender[i] >= 50 && (p->aiMakeUpStyle == 11 || p->aiMakeUpStyle == 12)) mFbParams[i].AIMakeupLevel *= 9;
        const FbFaceParams& f = mFbParams[i];
        const FbFaceShapeParams& sh = mShapeParams[i];
        // The parallel stage's line has no blank before NarrowFace.
        DIZ_LOGD(ALGO_FACEBEAUTY,
                 "mDIZFbParams[%d]: HigherNose:%d, NarrowNose:%d, EnlargeEyes:%d, SlimFace:%d, SmallFace:%d, "
                 "CheekBone:%d, DragChin:%d, Shadow:%d, Makeup:%d, SkinSoften: %d, SkinWhiten:%d, NeckSoften:%d, "
                 "LipsPink:%d, EyeBrown:%d, eyeSharpen:%d, SoftenSharp:%d, EyeBright:%d, Deblemish:%d, Depouch:%d, "
                 "Defolds:%d, PupilBright:%d, ProtectTilak:%d, BeardSharp:%d, UnifyColor:%d, AIMakeupLevel:%d,"
                 "%sNarrowFace:%d, FullTemple:%d, SqueezeZygoma:%d, DragHairline:%d, StretchFace:%d, gender:%d, "
                 "age:%d, yaw:%f, pitch:%f\n",
                 i, f.HigherNose, f.NarrowNose, f.EnlargeEyes, f.SlimFace, f.SmallFace, f.CheekBone, f.DragChin,
                 f.Shadow, f.Makeup, f.SkinSoften, f.SkinWhiten, f.NeckSoften, f.LipsPink, f.EyeBrown, f.eyeSharpen,
                 f.SoftenSharp, f.EyeBright, f.Deblemish, f.Depouch, f.Defolds, f.PupilBright, f.ProtectTilak,
                 f.BeardSharp, f.UnifyColor, f.AIMakeupLevel, parallelStage() ? "" : " ", sh.NarrowFace, sh.FullTemple,
                 sh.SqueezeZygoma, sh.DragHairline, sh.StretchFace, call.gender[i], call.age[i],
                 static_cast<double>(call.yaw[i]), static_cast<double>(call.pitch[i]));
    }
    // The loop above did not run, so entry 0 is filled here; getParameters sees mFaceNum 0 and
    // returns only the whole-image levels.
    if (mFaceNum == 0) {
        this->getParameters(&p->beautyParams[0]);
        mFbParams[0] = mFbParam;
        mShapeParams[0] = mShapeParam;
        DIZ_LOGD(ALGO_FACEBEAUTY, "mDIZFbParam: SkinSoften:%d, SkinWhiten:%d, SoftenSharp:%d, UnifyColor:%d",
                 mFbParam.SkinSoften, mFbParam.SkinWhiten, mFbParam.SoftenSharp, mFbParam.UnifyColor);
    }
    FbImageData* img = p->pImgOut;
    const int yuvType = img->format == 3 ? 1 : 0;
    const int64_t start = android::getPresentTime();
    char pattern[256];
    std::snprintf(pattern, sizeof(pattern), "%sfbdump/%%s%%s_%%dx%%d_%%dx%%d_270_%%s-snap-in.yuv",
                  android::DIZDump::getDumpPath().c_str());
    // Must precede the library call: the image is processed in place, and run later dumps the same
    // planes as the output.
    if (p->fbCommand->dumpEnable >= 1) fbdumpV1(img, p->fbCommand, dumpTag(*p), pattern);
    handMasks(p);
    tz_image_data_t image{img->planes[0], img->planes[1], yuvType, img->width, img->height, img->stride, img->scanline, 0};
    char model[256];
    modelFolder(model, sizeof(model));
    tz_param_data_t param{};
    param.countryRegion = p->faceInfoAnalyse[0].getCountryRegionV1();
    // In video without the all-features flag the library is told there are no faces, even if three
    // were found and their entries are filled.
    param.face_num = cfg.isVideoMode != 0 && cfg.videoAllFeatureFlag == 0 ? 0 : mFaceNum;
    param.gender = call.gender;
    param.race = call.race;
    param.modelPath = model;
    param.ffd_points = call.points;
    // The record borrows these arrays and the per-call ones, and the blur-edit pass reuses the
    // same record, so nothing may be released before runAndFinish returns.
    param.param = mFbParams;
    param.shapeParams = mShapeParams;
    param.hdr_flag = cfg.isHDRSceneState;
    param.cct_value = cfg.colorTemperature;
    param.iso_value = cfg.iso;
    param.video_flag = cfg.isVideoMode;
    param.faceLumaRatio = cfg.faceLumaRatio;
    param.contourOptiFlag = p->contourOptiFlag != 0 ? 1 : 0;
    param.AIMakeUpType = p->aiMakeUpStyle;
    param.regionRatio = call.regionRatio;
    param.hwBuffer = img->bufferHandle;
    param.triangles = p->triangles;
    *call.attr = FbFaceAttr{call.age, call.yaw, call.pitch};
    param.faceAttr = call.attr;
    param.AIsoftenMask = call.softenMask;
    shapeRun(p, param, call);
    // Needs the same bit as the soften mask. Otherwise the field keeps the null it got when param
    // was value-initialised.
    if (p->AIfaceWarpData != nullptr && (mFeatureFlag & 0x20000000u) != 0) {
        param.AIfaceWarpData = p->AIfaceWarpData;
        DIZ_LOGD(ALGO_FACEBEAUTY, "paramData.AIfaceWarpData:%p", p->AIfaceWarpData);
    } else {
        DIZ_LOGD(ALGO_FACEBEAUTY, "send nullptr to snapshot");
        DIZ_LOGD(ALGO_FACEBEAUTY, "AIfaceWarpData:%p", static_cast<void*>(param.AIfaceWarpData));
    }
    // Copies the pointer itself, not the pixels behind it: sizeof(void*) bytes.
    std::memcpy(call.rgba, &p->bufferData_rgba, sizeof(void*));
    // Set after the face entries are filled, since copying mShapeParam into entry 0 would
    // overwrite it. Only entry 0 carries it.
    mShapeParams[0].rgbaInfo = call.rgba;
    DIZ_LOGI(ALGO_FACEBEAUTY, "FB_RGBA: fb %s process bufferData_rgba: %p", parallelStage() ? "portrait" : "common",
             p->bufferData_rgba);
    // With a srcImg present the map is not attached to this run; blurEditPass reads it instead
    // when that pass takes place. The descriptor sits in call because it must outlive this
    // statement and last through the library run.
    if (!parallelStage() && p->rearDepthInfo != nullptr && p->srcImg == nullptr && p->rearDepthInfo->buffer != nullptr)
        param.bokehDOFData = rearDepthMap(p->rearDepthInfo, &call.dofMap) ? &call.dofMap : nullptr;
    runAndFinish(p, &image, &param);
    DIZ_LOGI(ALGO_FACEBEAUTY, "Slender3D_process process time = %lld ms",
             static_cast<long long>(android::getPresentTime() - start));
    release(mFbParams);
    release(mShapeParams);
}

}  // namespace fbv1
