#include "blurless/common/BlurlessEarlyRun.h"

#include <cstdio>

#include "blurless/common/BlurlessLibrary.h"
#include "blurless/common/BlurlessTuning.h"

namespace android {
namespace blurless {

EarlyRun::EarlyRun(AlgoProcessData* request, int n)
    : mRequest(request), mRecord(newRequestRecord()), mFrames(request) {
    std::vector<int> slots;
    for (int i = 0; i < n; ++i) slots.push_back(i);
    mFrames.lock(slots);
    blurlessFrameInfo& f = mRecord->frameInfo;
    if (n > 0) {
        const DizBufferPlanes& v = mFrames.view(0);
        f.inputWidth = f.outWidth = static_cast<int32_t>(v.width);
        f.inputHeight = f.outHeight = static_cast<int32_t>(v.height);
        f.stride = static_cast<int32_t>(v.planes[0].rowStride);
        f.scanline = static_cast<int32_t>(v.planes[0].scanline);
    }
}

void EarlyRun::logGeometry() {
    const blurlessFrameInfo& f = mRecord->frameInfo;
    DIZ_LOGI(ALGO_BLURLESS, "wxh_{%dx%d}_DovuvScan_{%dx%d}_outwxouth_{%dx%d}", f.inputWidth, f.inputHeight, f.stride,
             f.scanline, f.outWidth, f.outHeight);
    DIZ_LOGI(ALGO_BLURLESS, "the total frameNum is %d", count());
}

bool EarlyRun::allocateOutput(uint32_t format) {
    if (count() > 0) {
        const DizBufferPlanes& v = mFrames.view(0);
        if (mOutput.allocate(v.width, v.height, format != 0 ? format : v.format)) return true;
    }
    DIZ_LOGE(ALGO_BLURLESS, "outputBuffer error, camDizBufferAllocate failed");
    return false;
}

void EarlyRun::gather(int i) {
    mGathered.push_back(i);
    const int j = gathered() - 1;
    DIZ_LOGI(ALGO_BLURLESS, "[%d %d] inputYBuffers:%p_inputUVBuffers_%p", j, j + 1, static_cast<void*>(luma(j)),
             static_cast<void*>(chroma(j)));
}

int EarlyRun::nullPlane() {
    for (int j = 0; j < gathered(); ++j) {
        if (luma(j) == nullptr || chroma(j) == nullptr) {
            DIZ_LOGE(ALGO_BLURLESS, "input buff is null_%d", j);
            return j;
        }
    }
    return -1;
}

bool EarlyRun::lockOutput() {
    if (mOutput.lock() && outputLuma() != nullptr && outputChroma() != nullptr) return true;
    DIZ_LOGE(ALGO_BLURLESS, "outputBuffer error, lock failed");
    return false;
}

void EarlyRun::dumpInputs(DumpFn dump, bool on) {
    if (!on) return;
    const blurlessFrameInfo& f = mRecord->frameInfo;
    for (int j = 0; j < gathered(); ++j) {
        char name[32];
        std::snprintf(name, sizeof(name), "blurless_in%d", j);
        dump(luma(j), chroma(j), j, f.stride, f.scanline, name);
    }
}

void EarlyRun::startClock(const char* (*version)()) {
    if (infoLogging() && version != nullptr) {
        const char* text = version();
        DIZ_LOGI(ALGO_BLURLESS, "VDBlurless_GetVersion:%s", text != nullptr ? text : "");
    }
    mStartUs = monotonicUs();
}

std::vector<blurless_image_t> EarlyRun::images() {
    const blurlessFrameInfo& f = mRecord->frameInfo;
    int32_t steps[3];
    fixedSteps(false, steps);
    const int32_t strides[3] = {f.stride, f.stride, f.stride};
    std::vector<blurless_image_t> out;
    for (int j = 0; j < gathered(); ++j)
        out.push_back(imageRecord(kBlurlessFormat8Bit, f.inputWidth, f.inputHeight, steps, strides, luma(j), chroma(j),
                                  chroma(j) + 1));
    return out;
}

// The output's own row strides: its buffer (format 35) can be laid out apart from the frames'.
blurless_image_t EarlyRun::outputImage() {
    const blurlessFrameInfo& f = mRecord->frameInfo;
    int32_t steps[3];
    fixedSteps(false, steps);
    const DizBufferPlanes& v = mOutput.view();
    const int32_t strides[3] = {static_cast<int32_t>(v.planes[0].rowStride), static_cast<int32_t>(v.planes[1].rowStride),
                                static_cast<int32_t>(v.planes[1].rowStride)};
    return imageRecord(kBlurlessFormat8Bit, f.inputWidth, f.inputHeight, steps, strides, outputLuma(), outputChroma(),
                       outputChroma() + 1);
}

void EarlyRun::chooseSettings(RearFn rear, FrontFn front, const blurless_params_framecnt* table, int frames) {
    vd_blurless_param_t& p = *mRecord;
    blurlessFrameInfo& f = p.frameInfo;
    mIso = f.iso_value;
    const int overrideIso = propertyInt("vendor.diz.override.preview.iso", 0);
    if (overrideIso > 0) mIso = overrideIso;
    const int flash = propertyInt("vendor.diz.override.flashmode", -1);
    if (flash != -1) f.flash_mode = static_cast<uint8_t>(flash);
    if (f.openId == 0) {
        rear(&p, mSettings, table, mIso, kBlurlessBuiltinRows_v1, frames, &mIndex);
    } else if (f.openId == 1) {
        front(f.sensorName, f.flash_mode, mSettings, mIso, 0.0f, 0.0f, &mIndex);
    }
    const engine_cfg_t& c = mSettings;
    DIZ_LOGI(ALGO_BLURLESS,
             "m_SensorName = %s, preview_iso = %d, frameNum:%d, blurless_param_index:%d, raito_3hdr= %f, "
             "roi_adjust_3hdr= %f,blurless_process_param = %p, bRuntimeParameters.sharpen = %f, "
             "bRuntimeParameters.brightening = %d",
             f.sensorName, mIso, frames, mIndex, static_cast<double>(f.aec_3hdr_ratio),
             static_cast<double>(f.roiAdjustRatio), static_cast<const void*>(&c), static_cast<double>(c.sharpen[0]),
             c.brightening);
    DIZ_LOGI(ALGO_BLURLESS,
             "final framecntParams lnr[0]: %.1f, cnr[0]: %.1f, sharpen[0]: %.1f, {%d, %d, %d, %d, %.2f, %d, %d, %d, "
             "%.2f, %.2f, %d, %d, %d}",
             static_cast<double>(c.lnr[0]), static_cast<double>(c.cnr[0]), static_cast<double>(c.sharpen[0]),
             c.brightening, c.colorBoost, c.movingObjectNoiseRemoval, c.inputSharpnessThreshold,
             static_cast<double>(c.inputBrightnessThreshold), c.allocate, c.runtimeField144, c.baseFrame,
             static_cast<double>(c.faceNoiseReductionStrength), static_cast<double>(c.skinNoiseReductionStrength),
             c.runtimeField160, c.runtimeField164, c.runtimeField176);
    DIZ_LOGI(ALGO_BLURLESS,
             "noiseReduction:%.2f %.2f %.2f %.2f %.2f %.2f, colorFilter:%.2f %.2f %.2f %.2f %.2f %.2f,sharpen:%.2f "
             "%.2f %.2f %.2f %.2f %.2f, movingObject=%d, openId:%d previewiso:%d",
             static_cast<double>(c.lnr[0]), static_cast<double>(c.lnr[1]), static_cast<double>(c.lnr[2]),
             static_cast<double>(c.lnr[3]), static_cast<double>(c.lnr[4]), static_cast<double>(c.lnr[5]),
             static_cast<double>(c.cnr[0]), static_cast<double>(c.cnr[1]), static_cast<double>(c.cnr[2]),
             static_cast<double>(c.cnr[3]), static_cast<double>(c.cnr[4]), static_cast<double>(c.cnr[5]),
             static_cast<double>(c.sharpen[0]), static_cast<double>(c.sharpen[1]), static_cast<double>(c.sharpen[2]),
             static_cast<double>(c.sharpen[3]), static_cast<double>(c.sharpen[4]), static_cast<double>(c.sharpen[5]),
             c.movingObjectNoiseRemoval, f.openId, mIso);
}

void EarlyRun::stopClock(DumpFn dump, bool on) {
    DIZ_LOGI(ALGO_BLURLESS, "process_time = %llu", static_cast<unsigned long long>(monotonicUs() - mStartUs));
    const blurlessFrameInfo& f = mRecord->frameInfo;
    if (on) dump(outputLuma(), outputChroma(), 15, f.stride, f.scanline, "output");
}

void EarlyRun::finish(int target) {
    mOutput.unlock();
    mFrames.unlock();
    if (target >= 0 && mOutput.allocated()) {
        mOutput.replace(mRequest, target);
    } else {
        mOutput.release();
    }
}

}  // namespace blurless
}  // namespace android
