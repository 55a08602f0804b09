// Second version's parameter text file and image dump writers.
#include <algorithm>

#include "DIZAlgoBase_V2.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace android {

using namespace hybridraw;
using namespace hybridraw2;

namespace hybridraw2 {
int32_t gOutputCropRegion[4] = {};
std::string gDumpName;
}  // namespace hybridraw2

namespace {

constexpr int kMaxShadingRows = 60;   // 60 rows of 17 fill a 1024-entry table
constexpr int kMaxUselessFrames = 24;

int bounded(int32_t v, int most) { return std::max(0, std::min<int>(v, most)); }

void frameBlock(TextDump& f, int frameIndex, const HybridRawMetadata& m) {
    f.put("\n[InputFrameIndex:%d]\n", frameIndex);
    f.put("redGain:%f\nblueGain:%f\n", double(m.redGain), double(m.blueGain));
    f.put("totalGain:%f\nsensorGain:%f\nispGain:%f\n", double(m.totalGain), double(m.sensorGain), double(m.ispGain));
    f.put("EV[%d]:%d\n", frameIndex, m.EV);
    f.put("MetaEV[%d]:%d\n", frameIndex, m.MetaEV);
    f.put("ISO:%f\n", double(m.ISO));
    f.put("presetAiScene:%d\n", gProcessParams.presetAiScene);
    f.put("bFlashUsed:%d\n", m.bFlashUsed);
    f.put("CCM:");
    f.floats(m.CCM, 9);
    f.put("shutter:%f\nluxIndex:%d\nexpIndex:%d\nadrc_gain:%f\n", double(m.shutter), m.luxIndex, m.expIndex,
          double(m.adrc_gain));
    f.put("imageBitDepth:%d\n", m.imageBitDepth);
    f.put("blackLevel[0]:%f\nblackLevel[1]:%f\nblackLevel[2]:%f\nblackLevel[3]:%f\n", double(m.blackLevel[0]),
          double(m.blackLevel[1]), double(m.blackLevel[2]), double(m.blackLevel[3]));
    f.put("scene_mode:%d\ninputMode:%d\ndata_zoom_mode:%d\nzoomFactor:%f\n", m.scene_mode, m.inputMode,
          m.data_zoom_mode, double(m.zoomFactor));
    f.put("darkBoostGain:%f\nfaceLightRatio:%f\nturboRawMode:%d\nisIZoomMode:%d\n", double(m.darkBoostGain),
          double(m.faceLightRatio), 0, m.isIZoomMode);
    f.put("raw_format:%d\npattern_type:%d\n", m.raw_format, m.pattern_type);
    f.put("camera_state:%d\ncamera_mode:%d\n", m.camera_state, m.camera_mode);
    f.put("sensorID:%d\nmodelID:%d\ncaptureMode:%d\n", m.sensorID, m.modelID, m.captureMode);
    f.put("device_orientation:%d\n", m.device_orientation);
    f.put("cls[0]:%d, precision[0]:%f\ncls[1]:%d, precision[1]:%f\n", m.cls[0], double(m.precision[0]), m.cls[1],
          double(m.precision[1]));
    f.put("hdrScope:%f\nIRRatio:%f\n", double(m.hdrScope), double(m.IRRatio));
    f.put("CCT:%f\n", double(m.CCT));
    if (gProcessParams.colorLux != nullptr && frameIndex < kHybridRawMaxFrames)
        f.put("colorLux:%f\n", double(gProcessParams.colorLux[frameIndex]));
    f.put("face_cnt:%d\n", m.faceInfo.face_cnt);
    for (int i = 0; i < bounded(m.faceInfo.face_cnt, kHybridRawMaxFaces); ++i) {
        const int32_t* r = m.faceInfo.faceRect[i];
        f.put("left:%d\ntop:%d\nright:%d\nbottom:%d\nrotation:%d\n", r[0], r[1], r[2], r[3], m.faceInfo.rotation);
    }
    f.put("cropRegion: left:%d, top:%d, right:%d, bottom:%d\n", m.cropRegion[0], m.cropRegion[1], m.cropRegion[2],
          m.cropRegion[3]);
    f.put("bEnableLSC:%d\nnLscChannelLength:%d\nlsc_width:%d\nlsc_height:%d\n\n", m.bEnableLSC,
          m.lsc_width * m.lsc_width, m.lsc_width, m.lsc_height);
    const char* names[4] = {"R", "Gr", "Gb", "B"};
    const int rows = bounded(m.lsc_height, kMaxShadingRows);
    for (int c = 0; c < 4; ++c) {
        f.put(" =======LSC Table %s=======\n", names[c]);
        f.rows(m.lscTable[c], rows);
    }
    f.put(" =======bps gamma=======\n");
    f.blankInts(m.bpsGamma, kHybridRawGammaEntries);
}

void uselessFrames(TextDump& f, AlgoProcessData* data) {
    if (data->pParamsHolder == nullptr) return;
    const int number = data->pParamsHolder->get<int>("hybridraw_remove_frames_num", -1);
    int32_t list[kMaxUselessFrames] = {};
    data->pParamsHolder->getArray<int>("hybridraw_remove_frames_list", list, kMaxUselessFrames);
    const int count = number < 0 ? 0 : std::min({number, std::max(data->frameNum, 0), kMaxUselessFrames});
    f.put("uselessFrameNum:%d\n", count);
    if (count < 1) return;
    f.put("uselessFrameList:");
    f.ints(list, static_cast<size_t>(count));
}

void captureBlock(TextDump& f, AlgoProcessData* data, const HybridRawMetadata& m, const HybridRawProcess_OutputParams* out) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "faceHighlightThreshold:%f", double(m.nFaceHighlightThres));
    f.put("bEnableBackgroundEV:%d\nfBackgroundFixAE:%f\nbEnableBodyEV:%d\nfBodyFixAE:%f\nbEnableSkyEV:%d\nfSkyFixAE:%f\n",
          m.bEnableBackgroundEV, double(m.fBackgroundFixAE), m.bEnableBodyEV, double(m.fBodyFixAE), m.bEnableSkyEV,
          double(m.fSkyFixAE));
    f.put("bTurnONTCM:%d\nEVFixAE:%f\nbTurnONTCMEV:%f\nnFaceHighlightThres:%f\nbEnableFaceCurve:%d\nnFaceCurveLength:%d\n",
          m.bTurnONTCM, double(m.EVFixAE), double(m.bTurnONTCMEV), double(m.nFaceHighlightThres), m.bEnableFaceCurve,
          m.nFaceCurveLength);
    const size_t curve = static_cast<size_t>(bounded(m.nFaceCurveLength, kHybridRawCurveEntries));
    f.put("face_curve_x=");
    f.floats(m.face_curve_x, curve);
    f.put("face_curve_y=");
    f.floats(m.face_curve_y, curve);
    f.put("gamma_table_len:%d\n", m.gamma_table_len);
    f.put("gamma_table_x=");
    f.floats(m.gamma_table_x, 256);
    f.put("gamma_table_y=");
    f.floats(m.gamma_table_y, 256);
    f.put("ipe_gamma_table_x=");
    f.floats(m.ipe_gamma_table_x, kHybridRawGammaEntries);
    f.put("ipe_gamma_table_y=");
    f.floats(m.ipe_gamma_table_y, kHybridRawGammaEntries);
    f.put("sensorInfo:%d\n", gSensorInfo.sensorInfo);
    f.put("baseFrameIndex:%d\n", gProcessParams.baseFrameIndex);
    if (out != nullptr)
        f.put("fusiomImageEnable:%d\nrgbRawToBayerRawEnable:%d\ngrayImageEnable:%d\n", out->fusiomImageEnable,
              out->rgbRawToBayerRawEnable, out->grayImageEnable);
    uselessFrames(f, data);
    f.put("motionCropRegion:%d, %d, %d, %d\n", gOutputCropRegion[0], gOutputCropRegion[1], gOutputCropRegion[2],
          gOutputCropRegion[3]);
    const size_t sharp = static_cast<size_t>(bounded(data->frameNum, kHybridRawMaxFrames));
    f.put("sharpness:");
    f.floats(gProcessParams.sharpness, sharp, false);
    const int32_t* p = gProcessParams.lscPointInfo;
    f.put("lscPointInfo\nstartx: %d\nstartY: %d\nfullWidth: %d\nfullHeight: %d\n\n", p[0], p[1], p[2], p[3]);
}

}  // namespace

void hybridRawSaveParametes(AlgoProcessData* data, int frameIndex, HybridRawProcess_OutputParams* out) {
    if (data == nullptr || frameIndex < 0 || frameIndex >= kHybridRawMaxFrames ||
        gProcessParams.metaDatas[frameIndex] == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "saveParametes: no record of frame %d", frameIndex);
        return;
    }
    const HybridRawMetadata& m = *gProcessParams.metaDatas[frameIndex];
    if (gDumpName.empty()) gDumpName = dumpName(data);
    TextDump f(gDumpName, gProcessParams.width, gProcessParams.height, true);
    if (!f.open()) return;
    if (frameIndex == 0) {
        const char* version = DIZAlgoBase_V2::getVersion(kLibraryPath);
        f.put("Hybrid Raw RAW Algorithm\nVersion: %s\n", version != nullptr ? version : "");
    }
    frameBlock(f, frameIndex, m);
    if (frameIndex == gProcessParams.frameNum - 1) captureBlock(f, data, m, out);
}

void hybridRawDumpRawV2(const char* data, const char* path, int width, int height) {
    dumpRaw(data, path, width, height);
}

void hybridRawDumpOutImageV2(const char* plane0, const void* plane1, const char* path, int width, int height) {
    dumpTwoPlanes(plane0, plane1, path, width, height);
}

}  // namespace android
