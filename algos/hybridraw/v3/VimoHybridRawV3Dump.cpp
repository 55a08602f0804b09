// Staged hybrid raw's dumps (with "vendor.camera.hybrid.raw.debug"): the writers, raw align's
// input frames with the parameter text of their records, stage one's outputs, each under
// "hybridRawDump/" of the dump folder.
#include <algorithm>
#include <cstdio>
#include <string>

#include "DIZAlgoBase_V2.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawLocalHdr.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawParamText.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/HybridRawV3StageKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

using hybridraw3::StageKey;
using hybridraw3::stageKey;

void hybridRawDumpRawV3(const char* data, const char* path, int width, int height) {
    hybridraw::dumpRaw(data, path, width, height);
}

void hybridRawDumpOutImageV3(const char* plane0, const void* plane1, const char* path, int width, int height) {
    hybridraw::dumpTwoPlanes(plane0, plane1, path, width, height);
}

namespace hybridraw3 {

namespace {

std::string dumpDir() { return DIZDump::getDumpPath() + "hybridRawDump/"; }

// "<dir><name>_rawdump_<w>x<h><suffix>" (suffix a format taking nothing or one unsigned).
std::string dumpPath(unsigned w, unsigned h, const char* suffix, unsigned index = 0) {
    char tail[64];
    std::snprintf(tail, sizeof(tail), suffix, index);
    char path[512];
    std::snprintf(path, sizeof(path), "%s%s_rawdump_%ux%u%s", dumpDir().c_str(), gDumpName.c_str(), w, h, tail);
    return path;
}

}  // namespace

bool dumpsOn() {
    if (!hybridraw::textDumpOn()) return false;
    createDumpDirectory(dumpDir());
    return true;
}

void dumpImage(const ::Image& image, const char* suffix, unsigned index) {
    const std::string path =
        dumpPath(static_cast<unsigned>(image.imageWidth), static_cast<unsigned>(image.imageHeight), suffix, index);
    hybridRawDumpRawV3(reinterpret_cast<const char*>(image.planes[0].data), path.c_str(), image.planes[0].stride,
                       image.planes[0].scanline);
}

void dumpP010(const DizBufferPlanes& planes, const char* suffix, bool lumaHeight) {
    const DizBufferPlane& y = planes.planes[0];
    const uint32_t rows = lumaHeight ? planes.height : y.scanline;
    const std::string path = dumpPath(y.rowStride, rows, suffix);
    hybridRawDumpOutImageV3(static_cast<const char*>(y.data), planes.planes[1].data, path.c_str(),
                            static_cast<int>(y.rowStride), static_cast<int>(rows));
}

void dumpInputs(AlgoProcessData* data, const VimoHybridRaw3& object) {
    for (uint32_t i = 0; i < object.inputImageNum; ++i) {
        dumpImage(object.inputImages[i], "_%02u.raw", i);
        hybridRawSaveParametesV3(data, static_cast<int>(i));
    }
}

void dumpStageOneOutputs(const VimoHybridRaw3& object, const HybridRawProcess_OutputParamsV3& out, bool lumaHeight) {
    dumpP010(object.outputPlanes, "_out.p010", lumaHeight);
    if (out.grayImage != nullptr) dumpImage(*out.grayImage, "_out_gray.gray");
    if (out.linearImage != nullptr) dumpImage(*out.linearImage, "_out_linear.gray");
    if (out.spotLightImage != nullptr) dumpImage(*out.spotLightImage, "_out_spotlight.gray");
}

}  // namespace hybridraw3

void hybridRawSaveParametesV3(AlgoProcessData* data, int frameIndex) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "param->pParamsHolder is nullptr");
        return;
    }
    HybridRawRequestState* state = requestStateOf(data);
    HybridRawProcess_InputParamsV3* params = state != nullptr ? state->params.get() : nullptr;
    if (params == nullptr || state->out == nullptr || frameIndex < 0 || frameIndex >= kHybridRawMaxLibFrames ||
        params->metaDatas[frameIndex] == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "saveParametes: no record of frame %d", frameIndex);
        return;
    }
    const int feature = hybridraw::paramOf<int>(*data->pParamsHolder, stageKey(StageKey::CaptureFeatureType));
    DIZ_LOGI(ALGO_HYBRIDRAW, "captureFeatureType: %d", feature);
    hybridraw::TextDump f(hybridraw3::gDumpName, params->width, params->height, true);
    if (!f.open()) return;
    if (frameIndex == 0) {
        const char* version = DIZAlgoBase_V2::getVersion(hybridraw::kLibraryPath);
        char time[128] = {};
        getFormatTime(time, sizeof(time));
        f.put("Hybrid Raw RAW Algorithm\nVersion: %s\nfeatureType:%d\ntime:%s\n", version != nullptr ? version : "",
              feature, time);
    }
    const HybridRawProcess_OutputParamsV3& out = *state->out;
    const uint8_t switches[3] = {out.fusiomImageEnable, out.rgbRawToBayerRawEnable, out.grayImageEnable};
    // The library takes at most 19 frames: the capture block closes the last of them.
    const int last = std::min(params->frameNum, kHybridRawMaxLibFrames) - 1;
    hybridraw3::StagedCapture& capture = hybridraw3::staged();
    hybridraw::StagedText text;
    text.frame = staged(params->metaDatas[frameIndex]);
    text.record = params;
    text.localLsc = capture.localGainToLsc;
    text.lastFrame = frameIndex == last;
    hybridraw::TextSource source;
    source.frame = params->metaDatas[frameIndex];
    source.presetAiScene = params->presetAiScene;
    source.sensorInfo = capture.sensor.sensorInfo;
    source.baseFrameIndex = params->baseFrameIndex;
    source.switches = switches;
    source.motionCrop = state->outputRect;
    source.sharpness = params->sharpness;
    source.lscPointInfo = params->lscPointInfo;
    source.staged = &text;
    hybridraw::writeFrameBlock(f, frameIndex, source);
    if (frameIndex == last) hybridraw::writeCaptureBlock(f, data, source);
}

}  // namespace android
