/*
 * Holds the parts of the late blurless run that need no template: the callbacks that keep the base
 * frame reported by the library, the helpers lateProcess calls along its way, and the entry points
 * that hand a request to lateProcess<4>, <5> or <6>. Order matters for two helpers: the best-frame
 * prelude can shorten the request, so it runs before the frames are counted, and the output format
 * is chosen before the output buffer is allocated. The callbacks and lateProcess share no
 * arguments, only the per-version state.
 */
#include "blurless/common/BlurlessLateProcess.h"

#include "DIZMemTrace.h"
#include "blurless/VimoBlurlessInterface.h"

namespace android {

// Given to VDBlurlessEngine_Process as Late<4>::kCallback. Its signature carries neither engine
// nor request, so the value goes into version 4's state, where a new report replaces the one
// before.
void blurlessCallback_v4(int baseFrame) {
    DIZ_LOGI(ALGO_BLURLESS, "baseframe = %d", baseFrame);
    blurless::state_v4().callbackBaseFrame = baseFrame;
}

void blurlessCallback_v5(int baseFrame) {
    DIZ_LOGI(ALGO_BLURLESS, "baseframe = %d", baseFrame);
    blurless::state_v5().callbackBaseFrame = baseFrame;
}

void blurlessCallback_v6(int baseFrame) {
    DIZ_LOGI(ALGO_BLURLESS, "baseframe = %d", baseFrame);
    blurless::state_v6().callbackBaseFrame = baseFrame;
}

namespace blurless {

// The static is built on the first call and then shared. lateProcess relies on that: one call
// writes a dump and a later call renames or erases it on the same object.
SceneDump& sceneDump_v5() {
    static SceneDump dump(SceneDump::kDefaultDumpPath);
    return dump;
}

LateRun::DumpFn imageDump(int version) {
    if (version == 4) return diz_dump_v4;
    if (version == 5) return diz_dump_v5;
    // diz_dump_v6 takes its chroma pointer without const, so it does not fit DumpFn directly. A
    // lambda without captures converts to a plain function pointer and casts the const away.
    return [](const void* y, const void* uv, int id, int w, int h, const char* name) {
        return diz_dump_v6(y, const_cast<void*>(uv), id, w, h, name);
    };
}

void bestFramePrelude_v4(AlgoProcessData* request, const PicBestProcResult& selection) {
    const int ref = paramInt(request, "ref_frame_index", -1);
    // A missing index reads as -1 and leaves here too, so only a base beyond slots 0 to 3 is
    // changed.
    if (ref < 4) return;
    if (selection.picBestProcessFlag == 1) {
        // The index is written back to the request as text, so the paramInt read in lateProcess
        // that sets the base frame sees 0.
        setParamText(request, "ref_frame_index", "0");
        DIZ_LOGI(ALGO_BLURLESS, "picbest ok! set fusionBaseIndex to baseframe");
        return;
    }
    const long address = paramLong(request, "reference_frame_selector_ptr", 0);
    if (address != 0) {
        DIZRefFrameSelector* selector = DIZRefFrameSelector::fromAddress(static_cast<intptr_t>(address));
        if (selector == nullptr) {
            DIZ_LOGE(ALGO_BLURLESS, "reference_frame_selector_ptr %ld names no selector, the base index stays", address);
        } else {
            // The frames from slot 4 on leave the request with the count.
            for (int slot = 4; slot < request->frameNum && slot < AlgoProcessData::kMaxBuffers; ++slot)
                releaseFrame(request, slot);
            // The count drops before getReference runs, so the selector is given a request with at
            // most four frames. With 6 frames, slots 4 and 5 are released and frameNum becomes 4.
            if (request->frameNum > 4) request->frameNum = 4;
            setParamText(request, "ref_frame_index", std::to_string(selector->getReference(request)));
        }
    }
    DIZ_LOGI(ALGO_BLURLESS, "picbest failled! reset baseIdx: %d, picBestProcessFlag: %d",
             paramInt(request, "ref_frame_index", -1), selection.picBestProcessFlag);
}

uint32_t outputFormat_v4(AlgoProcessData* request, uint32_t format, int32_t scanline) {
    if (getPlatform() != 1 || format != 17) return format;
    int32_t force = 0;
    // Forcing 35 needs the value 1 and a scanline divisible by 64: 3072 is 48 * 64 and passes,
    // 3000 does not. Camera 0 gets 35 either way, so the switch matters for the other cameras.
    if (jsonFirst("com.tavro.diz.params.blurless.forceNV12", nullptr, &force) && force == 1 && scanline % 64 == 0) return 35;
    return request->cameraId == 0 ? 35 : 17;
}

void logSummary(int version, const vd_blurless_param_t& p, int iso, int frames, int index, double brightening,
                int ispPreProcessingUsed, int keepFov, int baseFrame, int processMode, int picBestFlag,
                const float* lnr, const float* cnr, const float* sharpen, const float* lowFrequency, int movingObject) {
    const blurlessFrameInfo& f = p.frameInfo;
    const double ratio = static_cast<double>(f.aec_3hdr_ratio);
    const double roi = static_cast<double>(f.roiAdjustRatio);
    // Version 4 prints brightening cut to an integer, so 1.8 shows as 1; versions 5 and 6 print
    // the fraction.
    if (version == 4) {
        DIZ_LOGI(ALGO_BLURLESS,
                 "m_SensorName: %s,preview_iso: %d, frameNum: %d blurless_param_index: %d,raito_3hdr: %f, "
                 "roi_adjust_3hdr: %.2f,bRuntimeParameters.brightening: %d bracktMode: %d ispPreProcessingUsed: "
                 "%d,keepFOV: %d, baseFrame: %d, processMode: %d, picBestProcessFlag:%d",
                 f.sensorName, iso, frames, index, ratio, roi, static_cast<int>(brightening), p.bracketMode,
                 ispPreProcessingUsed, keepFov, baseFrame, processMode, picBestFlag);
    } else if (version == 5) {
        DIZ_LOGI(ALGO_BLURLESS,
                 "m_SensorName: %s,preview_iso: %d, frameNum: %d blurless_param_index: %d,raito_3hdr: %f, "
                 "roi_adjust_3hdr: %.2f,bRuntimeParameters.brightening: %f bracktMode: %d ispPreProcessingUsed: "
                 "%d,keepFOV: %d, baseFrame: %d, processMode: %d, picBestProcessFlag:%d",
                 f.sensorName, iso, frames, index, ratio, roi, brightening, p.bracketMode, ispPreProcessingUsed, keepFov,
                 baseFrame, processMode, picBestFlag);
    } else {
        DIZ_LOGI(ALGO_BLURLESS,
                 "m_SensorName: %s,preview_iso: %d, frameNum: %d blurless_param_index: %d,raito_3hdr: %f, "
                 "roi_adjust_3hdr: %.2f,bRuntimeParameters.brightening: %f bracktMode: %d ispPreProcessingUsed: "
                 "%d,keepFOV: %d, baseFrame: %d, processMode: %d,picBestProcessFlag:%d",
                 f.sensorName, iso, frames, index, ratio, roi, brightening, p.bracketMode, ispPreProcessingUsed, keepFov,
                 baseFrame, processMode, picBestFlag);
    }
    // The curves hold ten entries each, but the lines below log the first six.
    auto d = [](const float* v, int i) { return static_cast<double>(v[i]); };
    if (lowFrequency != nullptr) {
        DIZ_LOGI(ALGO_BLURLESS,
                 "noiseReduction:%.2f %.2f %.2f %.2f %.2f %.2f, colorFilter:%.2f %.2f %.2f %.2f %.2f "
                 "%.2f,lowFrequencyNoiseReduction:%.2f %.2f %.2f %.2f %.2f %.2f,sharpen:%.2f %.2f %.2f %.2f %.2f %.2f, "
                 "movingObject=%d, openId:%d previewiso:%d",
                 d(lnr, 0), d(lnr, 1), d(lnr, 2), d(lnr, 3), d(lnr, 4), d(lnr, 5), d(cnr, 0), d(cnr, 1), d(cnr, 2),
                 d(cnr, 3), d(cnr, 4), d(cnr, 5), d(lowFrequency, 0), d(lowFrequency, 1), d(lowFrequency, 2),
                 d(lowFrequency, 3), d(lowFrequency, 4), d(lowFrequency, 5), d(sharpen, 0), d(sharpen, 1),
                 d(sharpen, 2), d(sharpen, 3), d(sharpen, 4), d(sharpen, 5), movingObject, f.openId, iso);
    } else {
        DIZ_LOGI(ALGO_BLURLESS,
                 "noiseReduction:%.2f %.2f %.2f %.2f %.2f %.2f, colorFilter:%.2f %.2f %.2f %.2f %.2f %.2f,sharpen:%.2f "
                 "%.2f %.2f %.2f %.2f %.2f, movingObject=%d, openId:%d previewiso:%d",
                 d(lnr, 0), d(lnr, 1), d(lnr, 2), d(lnr, 3), d(lnr, 4), d(lnr, 5), d(cnr, 0), d(cnr, 1), d(cnr, 2),
                 d(cnr, 3), d(cnr, 4), d(cnr, 5), d(sharpen, 0), d(sharpen, 1), d(sharpen, 2), d(sharpen, 3),
                 d(sharpen, 4), d(sharpen, 5), movingObject, f.openId, iso);
    }
}

}  // namespace blurless

// The version is fixed at compile time here, so each entry keeps just its own if constexpr
// branches of lateProcess.
int doBlurlessProcess_v4(AlgoProcessData* request) { return blurless::lateProcess<4>(request); }
int doBlurlessProcess_v5(AlgoProcessData* request) { return blurless::lateProcess<5>(request); }
int doBlurlessProcess_v6(AlgoProcessData* request) { return blurless::lateProcess<6>(request); }

}  // namespace android
