// Hybrid raw, second version: the professional capture run. One library pass fuses the RAW burst
// into the P010 image and the linear mask and, when the capture wants RAW output, a crop-size
// Bayer RAW16 image that the request keeps in its RAW image slot with the DNG baseline exposure
// the library reports. The P010 then takes slot 0 for the IPE pass and the second pass; a failed
// pass converts the base frame instead.
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawFallback.h"
#include "hybridraw/HybridRawRun.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v2/VimoHybridRawV2Run.h"

namespace android {

using hybridraw2::CaptureRun;
using hybridraw2::gHybridRawObj;
using hybridraw2::gProcessParams;

namespace {

// The Bayer output while the run owns it (tracked); deleted unless it went to the request.
struct BayerOutput {
    RawImage* raw = nullptr;
    Image* image = nullptr;  // the library's record of it, tracked
    ~BayerOutput() { drop(); }
    void drop() {
        if (raw != nullptr) {
            DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(raw, __FILE__, __LINE__));
            delete raw;
            raw = nullptr;
        }
        if (image != nullptr) {
            DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(image, __FILE__, __LINE__));
            delete image;
            image = nullptr;
        }
    }
    // The image record of the Bayer output, filled by hand; false when the buffer or its
    // address is missing.
    bool describe(AlgoProcessData* data, int w, int h) {
        image = hybridraw::describeBayer(*gHybridRawObj, data, raw, w, h);
        return image != nullptr;
    }
};

bool wantsBayer(AlgoProcessData* data, DIZParamsHolder& p) {
    if (static_cast<int>(data->capMode) == 29) return false;
    return hybridraw::rawValueWantsBayer(p);
}

}  // namespace

int hybridRawProcessProfV2(AlgoProcessData* data) {
    DIZTraceScope trace("hybridRawProcessProf");
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess prof E");
    if (!hybridraw::readyToRun(data, gHybridRawObj, gHybridRawObj != nullptr && gHybridRawObj->config.isInited, true))
        return -1;
    DIZParamsHolder& p = *data->pParamsHolder;
    const hybridraw::BasicTone tone = hybridraw::basicTone(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "captureFeatureType:%d, prof basicToneEnable:%dy, use8bitBasicTone: %d",
             p.get<int>("capture_feature_type", 0), tone.enabled ? 1 : 0, tone.use8bit);
    CaptureRun run(data);
    hybridraw2::startCapture(run);
    run.out = {};
    const bool bayer = wantsBayer(data, p);
    run.out.fusiomImageEnable = bayer ? 1 : 0;
    run.out.rgbRawToBayerRawEnable = bayer ? 1 : 0;
    run.out.grayImageEnable = 1;
    DIZ_LOGI(ALGO_HYBRIDRAW, "fusiomImageEnable:%d rgbRawToBayerRawEnable:%d", run.out.fusiomImageEnable,
             run.out.rgbRawToBayerRawEnable);
    if (hybridraw2::fillRecord(run, true) != 0) return -1;
    hybridraw2::copyZslExif(data);
    const int cropW = p.get<int>("crop_width", gProcessParams.width);
    const int cropH = p.get<int>("crop_height", gProcessParams.height);
    DIZ_LOGE(ALGO_HYBRIDRAW, " prof process cropWidth %d, cropHeight: %d", cropW, cropH);
    if (hybridraw2::allocateOutputs(run, cropW, cropH, true) != 0) return -1;
    BayerOutput output;
    if (bayer) {
        output.raw = new RawImage(cropW, cropH, run.out.rgbRawToBayerRawEnable);
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(output.raw, sizeof(RawImage), __FILE__, __LINE__));
    }
    int result = hybridraw2::prepareImages(run, false);
    if (result == 0 && bayer) {
        if (output.describe(data, cropW, cropH)) {
            run.out.fusionImage = output.image;
        } else {
            DIZ_LOGE(ALGO_HYBRIDRAW, "inputImages.imageNum malloc failed!");
            result = -1;
        }
    }
    bool passFailed = false;
    if (result == 0) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "outputParams gray img:%p,  fusion img:%p!", static_cast<void*>(run.out.grayImage),
                 static_cast<void*>(run.out.fusionImage));
        result = hybridraw2::runPass(run, TIME_PROCESS_PROF);
        passFailed = result != 0;
    }
    // The fallback and the second pass release or replace the inputs: none stays locked.
    run.inputs.unlock();
    if (passFailed) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "process img failed, raw to yuv!");
        output.drop();
        run.p010.release();
        run.gray.release();
        hybridRawFailProcessV2(data);
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess X");
        return -1;
    }
    if (result == 0) {
        if (output.raw != nullptr && run.out.fusiomImageEnable != 0 && output.image != nullptr) {
            // A RAW image the slot already holds goes first.
            if (data->pOutputRawImage != nullptr) dizrec::deleteTracked(data->pOutputRawImage, __LINE__);
            data->pOutputRawImage = output.raw;
            output.raw = nullptr;
        }
        if (run.dumps && run.out.fusiomImageEnable != 0 && data->pOutputRawImage != nullptr &&
            data->pOutputRawImage->kind == 1)
            hybridraw::dumpBayer(*data->pOutputRawImage, hybridraw2::gDumpName);
        hybridraw2::finishPass(run);
        if (gHybridRawObj->getParameters(&hybridraw2::gLibParameters) == 0) {
            p.set<float>("dng_baseline_exposure", hybridraw2::gLibParameters.dngBaselineExposure);
            DIZ_LOGI(ALGO_HYBRIDRAW, "getParameters dngBaselineExposure: %f",
                     static_cast<double>(hybridraw2::gLibParameters.dngBaselineExposure));
        }
        hybridraw2::fusedIntoSlotZero(run);
        hybridraw::ipeWithCropCleared(data, gProcessParams.width, gProcessParams.height);
        hybridraw2::maskToLocalHdr(run);
    } else {
        run.p010.release();
        run.gray.release();
        DIZ_LOGI(ALGO_HYBRIDRAW, "release linearMaskBuffer, ret = %d", result);
        output.drop();
    }
    hybridRawPostProcessV2(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "all steps process_time: %d", static_cast<int>(getPresentTime() - run.start));
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess X");
    return result;
}

}  // namespace android
