/*
 * Writes one frame's values, and then the values of the whole capture, as labelled text lines.
 * Each block takes its input from a TextSource; a staged record in it switches on extra lines at
 * fixed places between the common ones, so both versions share one sequence. Counts taken from the
 * records are mostly printed as stored, while the loops over the matching arrays run to a bounded
 * count. The local shading, motion, removed-frame and calibration parts are helpers called from
 * the two blocks.
 */
#include "hybridraw/HybridRawParamText.h"

#include <algorithm>

#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v3/HybridRawV3Meta.h"

namespace android {
namespace hybridraw {

namespace {

constexpr int kMaxShadingRows = 60;  // 60 rows of 17 fill a 1024-entry table
constexpr int kMaxUselessFrames = 24;
// The local gain-to-LSC blob: enabledMode, sceneType, reqID, then 221 R and 221 B gains, rows of 17.
constexpr int kLocalGainRows = kLocalGainPoints / 17;

// Stored counts serve as loop bounds, so they are held to the array size: with most at 24, -3
// gives 0 and 40 gives 24.
int bounded(int32_t v, int most) { return std::max(0, std::min<int>(v, most)); }

// Mirrors the blob byte for byte: three 4-byte fields and 442 floats make 12 + 1768 = 1780 bytes.
// Order and types must stay, since localShading copies the blob straight over them.
struct LocalGainView {
    uint32_t enabledMode;
    int32_t sceneType;
    int32_t reqID;
    float rGain[kLocalGainPoints];
    float bGain[kLocalGainPoints];
};
// That copy reads sizeof(LocalGainView) bytes, so a struct that grew would read past the blob; the
// build stops instead.
static_assert(sizeof(LocalGainView) == kLocalGainBlobBytes, "local gain blob");

void localShading(TextDump& f, const void* blob, int rows) {
    // Without a blob the same three lines are written with -1, 0 and -1, and no tables follow.
    if (blob == nullptr) {
        f.put("local color LSC sceneType:%d\n", -1);
        f.put("local color LSC enabledMode:%d\n", 0);
        f.put("local color LSC reqID:%d\n", -1);
        return;
    }
    // Copied to a local because a void pointer promises no alignment for the fields.
    LocalGainView v;
    __builtin_memcpy(&v, blob, sizeof(v));
    f.put("local color LSC sceneType:%d\n", v.sceneType);
    f.put("local color LSC enabledMode:%d\n", static_cast<int>(v.enabledMode));
    f.put("local color LSC reqID:%d\n", v.reqID);
    if (v.enabledMode == 0) return;
    // The blob holds 13 rows of each table, whatever the frame's shading height.
    const int n = std::min(rows, kLocalGainRows);
    // A frame height of 10 gives 10 rows here, one of 17 gives 13.
    f.put(" =======Local color LSC Table rGain coefficient=======\n");
    f.rows(v.rGain, n);
    f.put(" =======Local color LSC Table bGain coefficient=======\n");
    f.rows(v.bGain, n);
}

void motionLines(TextDump& f, const HybridRawMetadataV3& r) {
    f.put(" =======gyro data=======\n");
    // The stored count is printed, but the loops use this bounded one, so activeNum can exceed the
    // number of samples listed.
    const int gyro = bounded(r.gyroActiveNum, kHybridRawGyroSamples);
    f.put("activeNum:%u\n", static_cast<unsigned>(r.gyroActiveNum));
    f.put("frame_sof:%lu\n", static_cast<unsigned long>(r.frame_sof));
    const char* axes[3] = {"x:", "y:", "z:"};
    // One pass per axis over the same samples: a line of x values, then y, then z. Value i on each
    // line, and on the timestamp line after them, belongs to sample i.
    for (int a = 0; a < 3; ++a) {
        f.put("%s", axes[a]);
        for (int i = 0; i < gyro; ++i) {
            const HybridRawGyroSample& g = r.gyro[i];
            f.put("%f ", static_cast<double>(a == 0 ? g.x : a == 1 ? g.y : g.z));
        }
        f.put("\n");
    }
    f.put("timestamp:");
    for (int i = 0; i < gyro; ++i) f.put("%lu ", static_cast<unsigned long>(r.gyro[i].timestamp));
    f.put("\n");
    const MultiObjectsInfo& o = r.multiObjects;
    f.put(" =======multi object=======\n");
    f.put("requestId:%lu\n", static_cast<unsigned long>(o.requestId));
    f.put("count:%u\n", static_cast<unsigned>(o.count));
    for (int i = 0; i < bounded(o.count, kHybridRawMaxObjects); ++i) {
        const HybridRawMultiObject& b = o.objects[i];
        // The index array is read for the first 7 objects; later ones print 0 in its place.
        f.put("focusIndexArray:%u,id:%u,type:%u,confidence:%u,evaluationScore:%u\nrect left:%u, top:%u, width:%u, "
              "height:%d\n",
              i < 7 ? static_cast<unsigned>(o.focusIndexArray[i]) : 0u, b.id, b.type, b.confidence, b.evaluationScore,
              b.left, b.top, b.width, static_cast<int>(b.height));
    }
    f.put(" =======ois data=======\n");
    const int ois = bounded(r.oisActiveNum, kHybridRawOisSamples);
    f.put("activeNum:%d\noisDataSof:%lu\n", r.oisActiveNum, static_cast<unsigned long>(r.oisDataSof));
    f.put("x:");
    for (int i = 0; i < ois; ++i) f.put("%d ", r.ois[i].x);
    f.put("\n");
    f.put("y:");
    for (int i = 0; i < ois; ++i) f.put("%d ", r.ois[i].y);
    f.put("\n");
    f.put("timestamp:");
    for (int i = 0; i < ois; ++i) f.put("%lu ", static_cast<unsigned long>(r.ois[i].timestamp));
    f.put("\n");
}

void uselessFrames(TextDump& f, AlgoProcessData* data, const HybridRawProcess_InputParamsV3* staged) {
    // Without a parameter holder no line is written, not even a count of 0.
    if (data->pParamsHolder == nullptr) return;
    const int number = paramOf<int>(*data->pParamsHolder, sharedKey(SharedKey::HybridrawRemoveFramesNum));
    // Starts at zero because the result of getArray is not looked at: entries it leaves unwritten
    // are printed as 0.
    int32_t list[kMaxUselessFrames] = {};
    data->pParamsHolder->getArray<int>("hybridraw_remove_frames_list", list, kMaxUselessFrames);
    // The smallest of the requested number, the frame count and the buffer size wins: 5 requested
    // with 3 frames gives 3. A negative number gives 0, and then the list line is left out.
    const int count = number < 0 ? 0 : std::min({number, std::max(data->frameNum, 0), kMaxUselessFrames});
    if (staged != nullptr)
        f.put("gyroDropEv0:%d\nuselessFrameNum:%d\n", staged->gyroDropEv0, count);
    else
        f.put("uselessFrameNum:%d\n", count);
    if (count < 1) return;
    f.put("uselessFrameList:");
    f.ints(list, static_cast<size_t>(count));
}

void pncEntries(TextDump& f, const HybridRawProcess_InputParamsV3& r) {
    f.put("\nPNCCalibData_enable:%d\n", r.PNCCalibData_enable);
    f.put("PNCCalibData_len:%d\n", r.PNCCalibData_len);
    f.put("PNCCalibData: \n");
    for (int e = 0; e < bounded(r.PNCCalibData_len, kHybridRawMaxFrames); ++e) {
        const int16_t* v = r.PNCCalibData[e];
        f.put("%hd \n", v[0]);
        // An entry has 130 values: the first has its own line, the other 129 are separated by
        // commas. At i = 129 the test 130 < 130 fails, so the last one gets no comma.
        for (int i = 1; i < 130; ++i) f.put(i + 1 < 130 ? "%hd, " : "%hd", v[i]);
        f.put("\n");
    }
}

}  // namespace

// s.frame must be set, as it is read without a check. With s.staged null, or set with a null
// frame, r is null and the staged lines are left out.
void writeFrameBlock(TextDump& f, int frameIndex, const TextSource& s) {
    const HybridRawMetadata& m = *s.frame;
    const HybridRawMetadataV3* r = s.staged != nullptr ? s.staged->frame : nullptr;
    f.put("\n[InputFrameIndex:%d]\n", frameIndex);
    if (r != nullptr) {
        f.put("shutterLag:%d\nburstCaptureType:%d\nflickerMagMax:%d\n", r->shutterLag, r->burstCaptureType,
              r->flickerMagMax);
        f.put("uiZoomFactor:%f\nlivephotoMode:%d\n", double(r->uiZoomFactor), r->livephotoMode);
    }
    f.put("redGain:%f\nblueGain:%f\n", double(m.redGain), double(m.blueGain));
    f.put("totalGain:%f\nsensorGain:%f\nispGain:%f\n", double(m.totalGain), double(m.sensorGain), double(m.ispGain));
    f.put("EV[%d]:%d\n", frameIndex, m.EV);
    if (r != nullptr) f.put("ImageTimestamp:%ld\n", static_cast<long>(r->ImageTimestamp));
    f.put("MetaEV[%d]:%d\n", frameIndex, m.MetaEV);
    f.put("ISO:%f\n", double(m.ISO));
    f.put("presetAiScene:%d\n", s.presetAiScene);
    f.put("bFlashUsed:%d\n", m.bFlashUsed);
    f.put("CCM:");
    f.floats(m.CCM, 9);
    if (r != nullptr) {
        f.put("faceCCM:");
        f.floats(r->faceCCM, 9);
        f.put("skyCCM:");
        f.floats(r->skyCCM, 9);
    }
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
    if (r != nullptr) f.put("hdrDetected:%d\n", r->hdrDetected);
    f.put("cls[0]:%d, precision[0]:%f\ncls[1]:%d, precision[1]:%f\n", m.cls[0], double(m.precision[0]), m.cls[1],
          double(m.precision[1]));
    f.put("hdrScope:%f\nIRRatio:%f\n", double(m.hdrScope), double(m.IRRatio));
    f.put("CCT:%f\n", double(m.CCT));
    if (r != nullptr) {
        f.put("colorSensorLux:%f\n", double(r->colorSensorLux));
        f.put("motionType:%d\nflickermode:%d\n", r->motionType, r->flickermode);
    } else if (s.colorLux != nullptr && frameIndex < kHybridRawMaxFrames) {
        // Reached without a staged record; an index at or above kHybridRawMaxFrames writes no
        // line.
        f.put("colorLux:%f\n", double(s.colorLux[frameIndex]));
    }
    f.put("face_cnt:%d\n", m.faceInfo.face_cnt);
    // The rectangles stop at kHybridRawMaxFaces whatever the count printed above; rotation is a
    // single value repeated for each face.
    for (int i = 0; i < bounded(m.faceInfo.face_cnt, kHybridRawMaxFaces); ++i) {
        const int32_t* rect = m.faceInfo.faceRect[i];
        f.put("left:%d\ntop:%d\nright:%d\nbottom:%d\nrotation:%d\n", rect[0], rect[1], rect[2], rect[3],
              m.faceInfo.rotation);
    }
    f.put("cropRegion: left:%d, top:%d, right:%d, bottom:%d\n", m.cropRegion[0], m.cropRegion[1], m.cropRegion[2],
          m.cropRegion[3]);
    f.put("bEnableLSC:%d\nnLscChannelLength:%d\nlsc_width:%d\nlsc_height:%d\n\n", m.bEnableLSC,
          m.lsc_width * m.lsc_width, m.lsc_width, m.lsc_height);
    const char* names[4] = {"R", "Gr", "Gb", "B"};
    // lsc_height was printed as stored; the tables use the bounded height, so 13 gives 13 rows per
    // channel and 70 gives 60.
    const int rows = bounded(m.lsc_height, kMaxShadingRows);
    for (int c = 0; c < 4; ++c) {
        f.put(" =======LSC Table %s=======\n", names[c]);
        f.rows(m.lscTable[c], rows);
    }
    // A non-null r implies a non-null s.staged, so the dereference holds. The local table goes
    // with the frame marked last and is not repeated for the others.
    if (r != nullptr && s.staged->lastFrame) localShading(f, s.staged->localLsc, rows);
    f.put(" =======bps gamma=======\n");
    f.blankInts(m.bpsGamma, kHybridRawGammaEntries);
    if (r != nullptr) motionLines(f, *r);
}

// data, s.frame, s.motionCrop, s.sharpness and s.lscPointInfo must be set, since they are used
// without a check. s.switches and s.staged may be null; their lines are then left out.
void writeCaptureBlock(TextDump& f, AlgoProcessData* data, const TextSource& s) {
    const HybridRawMetadata& m = *s.frame;
    const HybridRawProcess_InputParamsV3* staged = s.staged != nullptr ? s.staged->record : nullptr;
    DIZ_LOGI(ALGO_HYBRIDRAW, "faceHighlightThreshold:%f", double(m.nFaceHighlightThres));
    f.put("bEnableBackgroundEV:%d\nfBackgroundFixAE:%f\nbEnableBodyEV:%d\nfBodyFixAE:%f\nbEnableSkyEV:%d\nfSkyFixAE:%f\n",
          m.bEnableBackgroundEV, double(m.fBackgroundFixAE), m.bEnableBodyEV, double(m.fBodyFixAE), m.bEnableSkyEV,
          double(m.fSkyFixAE));
    f.put("bTurnONTCM:%d\nEVFixAE:%f\nbTurnONTCMEV:%f\nnFaceHighlightThres:%f\nbEnableFaceCurve:%d\nnFaceCurveLength:%d\n",
          m.bTurnONTCM, double(m.EVFixAE), double(m.bTurnONTCMEV), double(m.nFaceHighlightThres), m.bEnableFaceCurve,
          m.nFaceCurveLength);
    // fillTuningFields stores this length as it came, so it is held to the table size here. The
    // one length sets how many x and how many y values are written.
    const size_t curve = static_cast<size_t>(bounded(m.nFaceCurveLength, kHybridRawCurveEntries));
    auto list = [&f](const char* label, const float* values, size_t n) {
        f.put("%s", label);
        f.floats(values, n);
    };
    list("face_curve_x=", m.face_curve_x, curve);
    list("face_curve_y=", m.face_curve_y, curve);
    f.put("gamma_table_len:%d\n", m.gamma_table_len);
    // 256 of the 257 gamma entries; all of the IPE gamma.
    list("gamma_table_x=", m.gamma_table_x, 256);
    list("gamma_table_y=", m.gamma_table_y, 256);
    list("ipe_gamma_table_x=", m.ipe_gamma_table_x, kHybridRawGammaEntries);
    list("ipe_gamma_table_y=", m.ipe_gamma_table_y, kHybridRawGammaEntries);
    f.put("sensorInfo:%d\n", s.sensorInfo);
    f.put("baseFrameIndex:%d\n", s.baseFrameIndex);
    if (s.switches != nullptr)
        f.put("fusiomImageEnable:%d\nrgbRawToBayerRawEnable:%d\ngrayImageEnable:%d\n", s.switches[0], s.switches[1],
              s.switches[2]);
    uselessFrames(f, data, staged);
    const int32_t* c = s.motionCrop;
    f.put("motionCropRegion:%d, %d, %d, %d\n", c[0], c[1], c[2], c[3]);
    // One sharpness value belongs to each input frame, so frameNum decides how many are written,
    // up to kHybridRawMaxFrames.
    const size_t sharp = static_cast<size_t>(bounded(data->frameNum, kHybridRawMaxFrames));
    f.put("sharpness:");
    f.floats(s.sharpness, sharp, false);
    if (staged != nullptr) {
        f.put("macroCloseUpEnable:%d\n", staged->macroCloseUpEnable);
        f.put("fallbackEnable:%d\n", staged->fallbackEnable);
        // No newline here: the next format string opens with it, so the two calls belong together.
        f.put("shutterTimestamp:%ld", static_cast<long>(staged->shutterTimestamp));
        f.put("\nIsOpenSD:%d\nev0SBaseId:%d\nbrustFlickerMotionType:%d\ncaptureFeatureRemaped:%d\nevMinusGamma:%d\n",
              staged->IsOpenSD, staged->ev0SBaseId, staged->brustFlickerMotionType, staged->captureFeatureRemaped,
              staged->evMinusGamma);
    }
    const int32_t* p = s.lscPointInfo;
    f.put("lscPointInfo\nstartx: %d\nstartY: %d\nfullWidth: %d\nfullHeight: %d\n\n", p[0], p[1], p[2], p[3]);
    if (staged != nullptr) pncEntries(f, *staged);
}

}  // namespace hybridraw
}  // namespace android
