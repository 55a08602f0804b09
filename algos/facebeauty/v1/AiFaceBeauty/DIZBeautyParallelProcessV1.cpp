/*
 * Runs the beauty library for one share of the work, chosen by parallelStrategy, so that the
 * features can be split over several runs. The kRuns table ties each strategy to a feature mask, a
 * log line and a dump tag. shapeRun narrows the parameters to that share, runAndFinish makes the
 * library call on the output image, and for strategies 2 and 3 it can go on to frontDepthPass,
 * which repeats the call on the source image. Both passes use the handle in mDIZHandle, and masks
 * given through setMask belong to that handle, so they are set again after a reinit.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "BeautyStageCallV1.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZStepInputs.h"
#include "facebeauty/v1/Utils/FbDumpV1.h"

namespace fbv1 {

namespace {

struct ParallelRun {
    int strategy;
    uint32_t mask;
    const char* line;
    const char* tag;
};

// Runs 4 and 5 are complementary around bit 0x80: run 4 leaves it out and run 5 has nothing else.
// In the low 16 bits run 1 (0xE01E) and run 2 or 3 (0x1FE0) do not overlap. Keep such splits
// intact when editing a mask, or two runs apply the same feature.
constexpr ParallelRun kRuns[] = {
    {1, 0x707FE01E, "do aideblemish and facebeauty", "DIZ-fb"},
    {2, 0x5C1FE0, "do makeup", "DIZ-makeup"},
    {3, 0x1C1FE0, "do touchup", "DIZ-retouch"},
    {4, 0x707FFF7E, "do without morph", "DIZ-withoutmorph"},
    {5, 0x80, "do morph", "DIZ-morph"},
};

// Linear search by strategy. The result points into the constant table, so it stays valid and is
// not freed; null means an unknown strategy, which both callers handle.
const ParallelRun* runOf(int strategy) {
    for (const ParallelRun& r : kRuns)
        if (r.strategy == strategy) return &r;
    return nullptr;
}

// A request mask as the library's record (maskFlag 1); empty buffer and sizes when not enabled.
tz_AIMask_data_t maskRecord(const SkinMaskData& m, int type, bool enabled) {
    // The disabled record still carries the type, so the library learns which mask is empty.
    if (!enabled) return tz_AIMask_data_t{nullptr, 1, 0, 0, 0, 0, type};
    return tz_AIMask_data_t{m.Y, 1, m.width, m.height, m.stride, m.scanline, type};
}

// A nonzero result is only logged, so processing goes on without that mask. infoOnSuccess changes
// the log level and nothing else.
void handOver(android::DIZAlgoBase_V2* handle, tz_AIMask_data_t* mask, bool infoOnSuccess) {
    const int r = fbAlgoSetMask(handle, mask);
    if (r != 0)
        DIZ_LOGE(ALGO_FACEBEAUTY, "Slender3D_setMask failed!!! result = %d", r);
    else if (infoOnSuccess)
        DIZ_LOGI(ALGO_FACEBEAUTY, "Slender3D_setMask success");
    else
        DIZ_LOGD(ALGO_FACEBEAUTY, "Slender3D_setMask success");
}

}  // namespace

const char* DIZBeautyParallelProcessV1::dumpTag(const snapshotProcessParam_t& p) const {
    const ParallelRun* r = runOf(p.parallelStrategy);
    return r != nullptr ? r->tag : "DIZ";
}

void DIZBeautyParallelProcessV1::getParameters(FaceBeautyParam_t* p) {
    DIZBeautyAllProcessV1::getParameters(p);
    // Written after the base call, so a value the base puts into NeckSoften does not survive.
    mFbParam.NeckSoften = 0;
}

void DIZBeautyParallelProcessV1::setMask(snapshotProcessParam_t* p) {
    if (p == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "nullptr setMask failed!");
        return;
    }
    // Either of the two bits is enough: 0x10000 alone passes. The test uses the full mFeatureFlag,
    // not the flag narrowed by shapeRun.
    if ((mFeatureFlag & 0x30000) == 0) return;
    DIZ_LOGD(ALGO_FACEBEAUTY, "DIZBeautyParallelProcessV1::setMask() E");
    if (p->skinMaskData != nullptr) {
        tz_AIMask_data_t mask = maskRecord(*p->skinMaskData, 1, true);
        DIZ_LOGD(ALGO_FACEBEAUTY,
                 "skinMaskData: %p, pBuffer: %p, maskWidth: %d, maskHeight: %d, maskStride: %d, maskScanline: %d",
                 static_cast<void*>(p->skinMaskData), static_cast<void*>(mask.pBuffer), mask.maskWidth, mask.maskHeight,
                 mask.maskStride, mask.maskScanline);
        handOver(mDIZHandle, &mask, false);
    }
    if (p->dofMaskData != nullptr) {
        // With dofMaskDataEnable at 0 an empty record of type 2 is still handed over, rather than
        // the call being skipped.
        tz_AIMask_data_t mask = maskRecord(*p->dofMaskData, 2, p->dofMaskDataEnable != 0);
        DIZ_LOGI(ALGO_FACEBEAUTY,
                 "dofMaskData: %p, pBuffer: %p, maskWidth: %d, maskHeight: %d, maskStride: %d, maskScanline: %d, "
                 "dofMaskDataEnable %d",
                 static_cast<void*>(p->dofMaskData), static_cast<void*>(mask.pBuffer), mask.maskWidth, mask.maskHeight,
                 mask.maskStride, mask.maskScanline, p->dofMaskDataEnable);
        handOver(mDIZHandle, &mask, true);
    }
    DIZ_LOGD(ALGO_FACEBEAUTY, "DIZBeautyParallelProcessV1::setMask() X");
}

// Needs p and p->fbConfigParam to be non-null. It adjusts a param that is already filled, so
// fields it does not touch keep the caller's values.
void DIZBeautyParallelProcessV1::shapeRun(snapshotProcessParam_t* p, tz_param_data_t& param, PerCall& call) {
    const FaceBeautyConfigParam_t& cfg = *p->fbConfigParam;
    const int run = p->parallelStrategy;
    const bool videoLimited = cfg.isVideoMode != 0 && cfg.videoAllFeatureFlag == 0;
    // Faces are reported for selfies and for runs 4 and 5, unless video is limited. With mFaceNum
    // 3, run 2 on a non-selfie photo gets 0, while run 4 on the same photo gets 3.
    param.face_num = (cfg.isSelfieMode != 0 || run == 4 || run == 5) && !videoLimited ? mFaceNum : 0;
    if (const ParallelRun* r = runOf(run)) {
        // The mask can only remove features. For mFeatureFlag 0x3BA0, run 1 keeps 0x2000, run 3
        // keeps 0x1BA0 and run 5 keeps 0x80. An unknown strategy leaves featureFlag as it came in.
        param.featureFlag = mFeatureFlag & r->mask;
        DIZ_LOGI(ALGO_FACEBEAUTY, "%s, featureFlag: 0x%X", r->line, param.featureFlag);
    } else {
        DIZ_LOGI(ALGO_FACEBEAUTY, "parallel process featureflag do not match!");
    }
    if (p->fdcNeedFbDiff != 0 && p->fbDiffBuf != nullptr) {
        // Only the first entry of mShapeParams carries the diff buffer, whatever the number of
        // faces.
        mShapeParams[0].fbDiffFlag = 1;
        mShapeParams[0].fbDiffBuf = p->fbDiffBuf;
        DIZ_LOGI(ALGO_FACEBEAUTY, "FbDiff: %p", p->fbDiffBuf);
    }
    if (run == 1 && p->AIsoftenMaskData != nullptr) fillSoftenMask(p, call);
}

void DIZBeautyParallelProcessV1::runAndFinish(snapshotProcessParam_t* p, tz_image_data_t* image,
                                              tz_param_data_t* param) {
    DIZ_LOGD(ALGO_FACEBEAUTY,
             "cct_value: %d, iso_value: %d, hdr_flag: %d, paramData.face_num: %d, video_flag: %d, faceLumaRatio: %f, "
             "skinLutType: %d, contourOptiFlag: %d, AIMakeUpType: %d, featureFlag: %d, hwBuffer:%p, triangles: %p, "
             "AIsoftenMask: %p",
             param->cct_value, param->iso_value, param->hdr_flag, param->face_num, param->video_flag,
             static_cast<double>(param->faceLumaRatio), param->skinLutType, param->contourOptiFlag, param->AIMakeUpType,
             param->featureFlag, param->hwBuffer, param->triangles, static_cast<void*>(param->AIsoftenMask));
    {
        DIZTraceScope trace("Slender3D_process");
        const int ret = fbAlgoProcess(mDIZHandle, image, param);
        DIZ_LOGI(ALGO_FACEBEAUTY, "3dFB process Slender3D_process\n");
        if (ret != 0)
            DIZ_LOGE(ALGO_FACEBEAUTY, "Slender3D_process failed!!! result = %d", ret);
        else
            DIZ_LOGD(ALGO_FACEBEAUTY, "Slender3D_process success");
        DIZ_LOGI(ALGO_FACEBEAUTY,
                 "snapshotProcessParam->frontDepthInfo is %p, snapshotProcessParam->srcImg is %p, "
                 "snapshotProcessParam->parallelStrategy is %d",
                 static_cast<void*>(p->frontDepthInfo), p->srcImg, p->parallelStrategy);
        // The second pass needs a successful first pass, since ret must be 0, as well as a source
        // image and depth info.
        if (p->blurEditEnable != 0 && p->frontDepthInfo != nullptr && p->srcImg != nullptr && ret == 0 &&
            (p->parallelStrategy == 2 || p->parallelStrategy == 3))
            frontDepthPass(p, param);
    }
    char pattern[256];
    // The doubled percent signs survive this snprintf as single ones, so only the dump path is
    // filled in here and the remaining fields are left for fbdumpV1.
    std::snprintf(pattern, sizeof(pattern), "%sfbdump/%%s%%s_%%dx%%d_%%dx%%d_270_%%s-snap-out.yuv",
                  android::DIZDump::getDumpPath().c_str());
    if (p->fbCommand->dumpEnable >= 1) fbdumpV1(p->pImgOut, p->fbCommand, dumpTag(*p), pattern);
}

// Runs the library a second time, in the source image, with the param of the first pass. Needs
// p->srcImg and p->frontDepthInfo, which runAndFinish has checked.
void DIZBeautyParallelProcessV1::frontDepthPass(snapshotProcessParam_t* p, tz_param_data_t* param) {
    tz_image_data_t image{};
    if (!lockSource(p, &image)) return;
    param->hwBuffer = p->srcImg;
    // The reinit comes before setMask so that the masks reach the handle that the following call
    // uses.
    reinitFor(image, p->blurEditEnable);
    setMask(p);
    const FbFrontDepthMaps& f = *p->frontDepthInfo;
    // Both records live on this stack frame and param only borrows them, so they must be declared
    // outside the branches that fill them.
    FbBokehData dof{}, seg{};
    if (f.dof != nullptr) {
        dof = FbBokehData{f.dofWidth, f.dofHeight, f.dofWidth, f.dofHeight, f.dof, 5, 0};
        param->bokehDOFData = &dof;
        DIZ_LOGI(ALGO_FACEBEAUTY, "bokehDOFData:%p, bokehDOFData.width:%d, bokehDOFData.height:%d, bokehDOFData.ImgData:%p",
                 static_cast<void*>(&dof), dof.width, dof.height, static_cast<void*>(dof.ImgData));
    }
    if (f.seg != nullptr) {
        seg = FbBokehData{f.segWidth, f.segHeight, f.segWidth, f.segHeight, f.seg, 5, 0};
        param->bokehSEGData = &seg;
        DIZ_LOGI(ALGO_FACEBEAUTY, "bokehSEGData:%p, bokehSEGData.width:%d, bokehSEGData.height:%d, bokehSEGData.ImgData:%p",
                 static_cast<void*>(&seg), seg.width, seg.height, static_cast<void*>(seg.ImgData));
    }
    const char* tag = dumpTag(*p);
    stageBlurEditDump(*p, image, tag, "paralle_withoutbokeh_in");
    const int ret = fbAlgoProcess(mDIZHandle, &image, param);
    DIZ_LOGI(ALGO_FACEBEAUTY, "3dFB process Slender3D_process for blurEdit\n");
    stageBlurEditDump(*p, image, tag, "paralle_withoutbokeh_output");
    if (ret != 0)
        DIZ_LOGE(ALGO_FACEBEAUTY, "Slender3D_process front depth failed!!! result = %d", ret);
    else
        DIZ_LOGD(ALGO_FACEBEAUTY, "Slender3D_process front depth success");
    // param outlives this function while dof and seg do not, so the pointers are cleared before
    // returning.
    param->bokehDOFData = nullptr;
    param->bokehSEGData = nullptr;
    // Pairs with lockSource. The only earlier return is the one where the lock failed, so a new
    // early return has to unlock first.
    camDizBufferUnlock(p->srcImg, 0, params_list_t(1));
}

void DIZBeautyParallelProcessV1::dump(const uint8_t* maskImage, const tz_AIMask_data_t& mask, int width, int height) {
    if (!g_PropEnableFlag || android::stepinput::propertyInt("tavro.diz.debug.dofmask", 0) == 0 || maskImage == nullptr) return;
    char name[64], path[512];
    std::snprintf(name, sizeof(name), "dofmask_out_%dx%d_idx", mask.maskWidth, mask.maskHeight);
    // A 512x384 mask and a 4000x3000 image give the name dofmask_out_512x384_idx_4000x3000.yuv.
    std::snprintf(path, sizeof(path), "%s%s_%dx%d.yuv", android::DIZDump::getDumpPath().c_str(), name, width, height);
    DIZ_LOGI(ALGO_FACEBEAUTY, "dump path %s \n", path);
    // Widened before multiplying so that large sizes do not overflow int. A zero or negative side
    // gives length 0 rather than a huge value after the cast to size_t.
    const long long length = width > 0 && height > 0 ? static_cast<long long>(width) * height : 0;
    const int fd = dizfs::open(path, O_RDWR | O_CREAT, 0777);
    if (fd < 0) {
        DIZ_LOGE(ALGO_HDR, "failed to write dump, length:%d ", static_cast<int>(length));
        return;
    }
    const ssize_t n = ::write(fd, maskImage, static_cast<size_t>(length));
    (void)n;
    DIZ_LOGE(ALGO_HDR, "write dump buf:%s,length:%d ", path, static_cast<int>(length));
    ::close(fd);
}

}  // namespace fbv1
