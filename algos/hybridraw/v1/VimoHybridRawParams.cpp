// First version's process record filled before a run.
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawParams.h"
#include "hybridraw/v1/VimoHybridRaw.h"

namespace android {

using namespace hybridraw;
using hybridraw1::gProcessParams;
using hybridraw1::gSensorInfo;

namespace {

// Turns the capture values into frame i's block. They must hold frame i at this moment, so each
// call directly follows that frame's gathering.
void fillFrame(int i) {
    HybridRawProcess_InputParams& p = gProcessParams;
    const HybridRawSensorInfoV1& s = gSensorInfo;
    HybridRawFrameBlock& b = p.frames[i];
    std::memcpy(b.wbGains, s.colorGains, sizeof(b.wbGains));
    DIZ_LOGI(ALGO_HYBRIDRAW, "rgain:%f,bgain:%f", static_cast<double>(b.wbGains[0]), static_cast<double>(b.wbGains[3]));
    const HybridRawFrameBlock& first = p.frames[0];
    FrameExposure e{static_cast<float>(s.totalGain), s.shutter, s.sensorGain, s.ispGain, s.drcGain};
    // Later frames are compared with block 0, so frame 0 has to be filled first. Its ISO serves as
    // the total gain, both counting in hundredths.
    if (i > 0) {
        const FrameExposure f{static_cast<float>(first.ISO), first.shutter, first.sensorGain, first.ispGain,
                              first.adrc_gain};
        applyFirstFrameOverrides(e, f);
    }
    b.shutter = e.shutter;
    b.sensorGain = e.sensorGain;
    b.ISO = toInt32(e.iso);
    b.ispGain = e.ispGain;
    b.luxIndex = static_cast<float>(s.luxIndex);
    b.adrc_gain = e.drcGain;
}

void fillTables() {
    HybridRawProcess_InputParams& p = gProcessParams;
    const HybridRawSensorInfoV1& s = gSensorInfo;
    std::memcpy(p.faceRect, s.faceRect, sizeof(p.faceRect));
    p.rotation = s.rotation;
    p.face_cnt = s.faceCount;
    p.expIndex = 100;
    p.gamma_table_len = s.gammaXLength;
    // Frame 0's gain, because this runs before the frame loop gathers the later frames over it.
    p.adrc_gain = s.drcGain;
    std::memcpy(p.gamma_table_x, s.gammaX, 256 * sizeof(float));
    std::memcpy(p.gamma_table_y, s.gammaY, 256 * sizeof(float));
    // The closing point at index 256 is written only if the length reaches it: a length of 257
    // sets it to 1023, a length of 256 leaves it alone.
    if (p.gamma_table_len >= kHybridRawGammaEntries) p.gamma_table_x[256] = p.gamma_table_y[256] = 1023.0f;
    p.gtm_enable = debugProperty(hybridraw::Prop::GtmDebug);
    // Comes after the debug property so that platform 2 turns the tone curve off whatever the
    // property says.
    if (getPlatform() == 2) p.gtm_enable = 0;
    p.gtm_table_len = kHybridRawGammaEntries;
    // Both axes get the same value, scaled so that 2048 becomes 0.5; the 257th point below repeats
    // entry 255.
    for (int i = 0; i < 256; ++i) p.gtm_table_x[i] = p.gtm_table_y[i] = static_cast<float>(s.gtmCurve[i]) / 4096.0f;
    p.gtm_table_x[256] = p.gtm_table_y[256] = static_cast<float>(s.gtmCurve[255]) / 4096.0f;
    std::memcpy(p.CCM, s.CCM, sizeof(p.CCM));
}

}  // namespace

int hybridRawSetProcessParam(AlgoProcessData* data) {
    if (data == nullptr) return -1;
    HybridRawProcess_InputParams& p = gProcessParams;
    const HybridRawSensorInfoV1& s = gSensorInfo;
    uint32_t w = 0;
    uint32_t h = 0;
    inputSize(data, 0, &w, &h);
    p.width = int32_t(w);
    p.height = int32_t(h);
    const int base = baseFrameOrZero(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, " crop rect baseIdx:%d", base);
    // Frame 0 goes first: it sets the sensor name under which the next call reads its JSON
    // switches, and it supplies the black level, shading and tables used further down.
    hybridRawGetMetadata(data, 0, base);
    hybridRawGetSensorJsonData(data);
    // Clamped at both ends because the frame loop indexes the record's fixed array of blocks; a
    // negative count becomes 0 and skips the loop.
    p.frameNum = data->frameNum < 0 ? 0 : (data->frameNum > kHybridRawMaxFrames ? kHybridRawMaxFrames : data->frameNum);
    paramInts(data, "input_ev_list:", p.EV, kHybridRawMaxFrames);

    fillBlackLevels(p.blackLevel, p.raw_format, s.blackLevelIsDynamic != 0, s.dynamicBlackLevel, false);
    p.imageBitDepth = rawFormatInfo(p.raw_format).bitDepth;
    if (s.lscEnable != 0) {
        p.bEnableLSC = s.lscEnable;
        const int32_t n = fillShadingTables(p.lscTable, s.lscMap, s.lscPointCount);
        for (int c = 0; c < 4; ++c) {
            p.nLscChannelLength[c] = n;
            p.lsc_width[c] = kHybridRawLscColumns;
            p.lsc_height[c] = hybridraw1::gLscRows;
        }
    }
    const int32_t asd = asdSceneOf(data);
    p.scene_mode = sceneCode(asd, isOcrTextScene(data));
    DIZ_LOGI(ALGO_HYBRIDRAW, "asd_scene: %d, hr_scene: %d", asd, p.scene_mode);
    // Has to stay ahead of the loop, which replaces frame 0's gain in the capture values.
    fillTables();

    for (int i = 0; i < p.frameNum; ++i) {
        // Frame 0 was gathered above and its values are still in place, so only later frames are
        // read here.
        if (i > 0) hybridRawGetMetadata(data, i, base);
        fillFrame(i);
    }
    const int feature = paramInt(data, "capture_feature_type", 0);
    if (feature == 56 && s.nightBayerPattern == 1) p.data_zoom_mode = 3;
    // Modes 2 and 3 divide by the second base ratio. With the default ratios, a zoom_ratio of 5.4
    // gives a factor of 2.0 through 2.7 and 1.0 through 5.4.
    const float baseRatio = p.data_zoom_mode == 2 || p.data_zoom_mode == 3 ? s.baseRatio[1] : s.baseRatio[0];
    p.zoomFactor = static_cast<float>(paramDouble(data, "zoom_ratio", 1.0) / baseRatio);

    // Taken after the loop, since the base frame may be any of the frames gathered there.
    uint32_t rect[4] = {uint32_t(s.cropRect[0]), uint32_t(s.cropRect[1]), uint32_t(s.cropRect[2]),
                        uint32_t(s.cropRect[3])};
    // Without crop parameters in the request, the full input size is the wanted crop.
    correctCropV1(rect, p.width, p.height, paramInt(data, "crop_width", p.width), paramInt(data, "crop_height", p.height),
                  p.cropRegion);
    // What the correction leaves in rect goes back into the capture values, so later readers see
    // that rectangle and not the one from the metadata.
    for (int k = 0; k < 4; ++k) gSensorInfo.cropRect[k] = int32_t(rect[k]);

    p.bypassEnable = debugProperty(hybridraw::Prop::Bypass);
    p.baseFrameFusionEnable = 0;
    p.highlightLSCEnable = 0;
    p.isSecondPass = 0;
    return 0;
}

}  // namespace android
