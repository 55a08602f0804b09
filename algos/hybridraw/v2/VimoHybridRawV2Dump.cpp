// Second version's parameter text file and image dump writers.
#include "DIZAlgoBase_V2.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawParamText.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace android {

using namespace hybridraw;
using namespace hybridraw2;

namespace hybridraw2 {
int32_t gOutputCropRegion[4] = {};
std::string gDumpName;
}  // namespace hybridraw2

void hybridRawSaveParametes(AlgoProcessData* data, int frameIndex, HybridRawProcess_OutputParams* out) {
    if (data == nullptr || frameIndex < 0 || frameIndex >= kHybridRawMaxFrames ||
        gProcessParams.metaDatas[frameIndex] == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "saveParametes: no record of frame %d", frameIndex);
        return;
    }
    const HybridRawMetadata& m = *gProcessParams.metaDatas[frameIndex];
    const uint8_t switches[3] = {out != nullptr ? out->fusiomImageEnable : uint8_t(0),
                                 out != nullptr ? out->rgbRawToBayerRawEnable : uint8_t(0),
                                 out != nullptr ? out->grayImageEnable : uint8_t(0)};
    TextSource source;
    source.frame = &m;
    source.presetAiScene = gProcessParams.presetAiScene;
    source.colorLux = gProcessParams.colorLux;
    source.sensorInfo = gSensorInfo.sensorInfo;
    source.baseFrameIndex = gProcessParams.baseFrameIndex;
    source.switches = out != nullptr ? switches : nullptr;
    source.motionCrop = gOutputCropRegion;
    source.sharpness = gProcessParams.sharpness;
    source.lscPointInfo = gProcessParams.lscPointInfo;
    if (gDumpName.empty()) gDumpName = dumpName(data);
    TextDump f(gDumpName, gProcessParams.width, gProcessParams.height, true);
    if (!f.open()) return;
    if (frameIndex == 0) {
        const char* version = DIZAlgoBase_V2::getVersion(kLibraryPath);
        f.put("Hybrid Raw RAW Algorithm\nVersion: %s\n", version != nullptr ? version : "");
    }
    writeFrameBlock(f, frameIndex, source);
    if (frameIndex == gProcessParams.frameNum - 1) writeCaptureBlock(f, data, source);
}

void hybridRawDumpRawV2(const char* data, const char* path, int width, int height) {
    dumpRaw(data, path, width, height);
}

void hybridRawDumpOutImageV2(const char* plane0, const void* plane1, const char* path, int width, int height) {
    dumpTwoPlanes(plane0, plane1, path, width, height);
}

}  // namespace android
