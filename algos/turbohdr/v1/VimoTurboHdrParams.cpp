/*
 * Turns one request's metadata, app parameters and per-sensor configuration into the global
 * parameter blocks that the SDK calls and the parameter dump read. parseTurboHdrInfo checks the
 * request, then runs the helpers in a fixed order, because later ones use results of earlier ones:
 * the image size feeds the face rectangles, the face count feeds the IPE gamma, and the SDK
 * switches decide on the face colour matrix. Metadata comes first for some values and
 * configuration for others, with a default when neither has an entry. The blocks are shared by the
 * whole process and unlocked here, so two parses must not overlap.
 */
#include "turbohdr/v1/VimoTurboHdrParams.h"

#include <system/camera_metadata.h>

#include <algorithm>
#include <cstring>

#include "DIZErrorCode.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/TurboHdrRawInfo.h"
#include "turbohdr/TurboHdrFaces.h"
#include "turbohdr/TurboHdrShared.h"
#include "turbohdr/v1/VimoTurboHdr.h"

namespace android {

TurboHdrParam gTurboHdrParam;
TRTmcParam gTmcParam;
// Its gamma and colour-matrix pointers aim at arrays inside gTurboHdrParam, so a change to those
// arrays is seen through this block as well.
TRProcParam gTurboHdrProcParam;
TRFaceParam gTurboHdrFaceParam;
TRIpeGammaTable gIPEGammaTable;
TRFace1DLut gFace1DLut;
TRBackGroundParam arcBackGroundParam;
int32_t gTeleSizeSelectEnable = 0;
int32_t gPureRawEnableLsc = 0;
int32_t gDynamicObEnable = 0;
// Set by every assembly that gets past its metadata check; read before one only after a failed one.
int32_t gEvBlackLevelSupport = 0;
bool gSupportTFFModifyInputMode = false;
// The burst's EV list is the record's own: the per-frame fills read and write it there.
int32_t (&gTurboHdrEvList)[kEvEntries] = g_SNRAWInfo.i32EV;

using namespace turbohdr;

namespace {

// What the helpers of one parse share. meta is the caller's metadata or else the base frame's, and
// sensor is the name used to look up configuration. lux is set by sceneFromLux and read again when
// the background row is chosen.
struct Ctx {
    AlgoProcessData* data;
    camera_metadata* meta;
    camera_metadata* staticMeta;
    char sensor[128];
    int featureType;
    int32_t lux;
};

void logSix(const float* t) {
    DIZ_LOGI(ALGO_TURBO_HDR, "prepareParaInfo gamma value: %.2f, %.2f, %.2f, %.2f, %.2f, %.2f", t[64], t[63], t[62],
             t[0], t[1], t[2]);
}

// Logs both ends of the first 65 entries, so the table passed in must have at least that many.
void logSixIpe(const uint16_t* t) {
    for (int k : {64, 63, 62, 0, 1, 2}) DIZ_LOGD(ALGO_TURBO_HDR, "prepareParaInfo gIPEGammaTable: %d", t[k]);
}

// Chooses the source size: the metadata tag if it fits inside the input image, else the geometry
// of the image itself. Only a 0x0 tag is filled from configuration, and only when
// gTeleSizeSelectEnable is 1.
void snapshotSize(Ctx& c, const Geometry& b) {
    auto* tag = const_cast<int32_t*>(metaValues<int32_t>(c.data, c.meta, "com.tavro.ainight.snapshot.size", 2));
    if (tag == nullptr) {
        gTurboHdrParam.src_w = b.width;
        gTurboHdrParam.src_h = b.height;
        gTurboHdrParam.src_stride = b.stride;
        DIZ_LOGI(ALGO_TURBO_HDR, "getHDRAlgoMetaData ainight.snapshot.size is null, use the size of input image");
        return;
    }
    if (tag[0] == 0 && tag[1] == 0 && gTeleSizeSelectEnable == 1) {
        const char* registered = sensorNameAt(turbohdr1::state().settings.sensorNames, c.data->cameraId);
        int32_t v = 0;
        if (jsonInts("TURBO_HDR_RAW_WIDTH", &v, 1, registered) > 0) {
            tag[0] = v;
            DIZ_LOGI(ALGO_TURBO_HDR, "enter for choose size WIDTH!");
        } else {
            DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : TURBO_HDR_RAW_WIDTH not config,use default !!!", registered);
        }
        // Width and height are looked up separately. If just one is configured the other stays 0,
        // fails the range check below, and the input image's size is used for both.
        if (jsonInts("TURBO_HDR_RAW_HEIGHT", &v, 1, registered) > 0) {
            tag[1] = v;
            DIZ_LOGI(ALGO_TURBO_HDR, "enter for choose size HEIGHT");
        } else {
            DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : TURBO_HDR_RAW_HEIGHT not config,use default !!!", registered);
        }
    }
    if (tag[0] >= 1 && tag[0] <= b.width && tag[1] >= 1 && tag[1] <= b.height) {
        gTurboHdrParam.src_w = tag[0];
        gTurboHdrParam.src_h = tag[1];
        // The row is taken as two bytes per pixel without padding: a 4000x3000 tag in a 4096x3072
        // image gives a stride of 8000. Multiplying in double keeps the product from overflowing
        // int before it is saturated.
        gTurboHdrParam.src_stride = saturateToInt(2.0 * tag[0]);
        DIZ_LOGI(ALGO_TURBO_HDR, "iWidth = %d iHeight = %d", tag[0], tag[1]);
    } else {
        gTurboHdrParam.src_w = b.width;
        gTurboHdrParam.src_h = b.height;
        gTurboHdrParam.src_stride = b.stride;
        DIZ_LOGE(ALGO_TURBO_HDR, "do not get right size, use the size of input image");
    }
}

// Reads the sensor's switches. The camera mode is settled in two steps: the night-scene value
// first, then an izoom value on top for certain feature types.
void sensorSwitches(Ctx& c) {
    const char* s = c.sensor;
    int32_t v = 0;
    if (jsonInts("TURBO_HDR_CROP_STATUS", &v, 1, s) > 0) {
        gTurboHdrParam.cropStatus = v;
    } else {
        DIZ_LOGI(ALGO_TURBO_HDR, "sensor %s : TURBO_HDR_ENABLE use defalt.", s);
    }
    if (jsonInts("NIGHT_SCENE_CAMERA_MODE_V7", &v, 1, s) > 0) {
        gTurboHdrParam.cameraMode = v;
    } else {
        DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : camera mode not config !!!", s);
    }
    int32_t binning = 0;
    jsonInts("com.tavro.diz.support.bokeh2x.binning", &binning, 1);
    // 32785 and 32816 are the 0x8011 and 0x8030 operation modes that spotlightCrop tests. Here
    // feature type 48 counts as izoom when binning is 0, the opposite of the crop test, which
    // wants 1.
    const bool izoomBinning = getPlatform() == 1 && c.featureType == 48 &&
                              param<int>(c.data, "operation_mode", 32785) == 32816 && binning == 0;
    // Has to follow the night-scene lookup, since it overwrites cameraMode. When the izoom key is
    // missing, the night-scene value stays in force.
    if (c.featureType == 49 || c.featureType == 66 || izoomBinning) {
        if (jsonInts("IZOOM_CAMERA_MODE_V7", &v, 1, s) > 0) {
            gTurboHdrParam.cameraMode = v;
        } else {
            DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : izoom camera mode not config !!!", s);
        }
    } else if (c.featureType == 65 || c.featureType == 74 || c.featureType == 76) {
        if (jsonInts("IZOOM_QBC_CAMERA_MODE_V7", &v, 1, s) > 0) {
            gTurboHdrParam.cameraMode = v;
        } else {
            DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : izoom qbc camera mode not config !!!", s);
        }
    }
    if (jsonInts("NIGHT_AI_PURERAW_ENABLE_LSC", &v, 1, s) > 0) {
        gPureRawEnableLsc = v;
        DIZ_LOGI(ALGO_TURBO_HDR, "sensor %s : use pure raw", s);
    } else {
        // An explicit 0 is needed because the global would otherwise keep the value of the last
        // sensor parsed.
        gPureRawEnableLsc = 0;
        DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : use idle raw", s);
    }
    if (jsonInts("SENSOR_BLACK_LEVEL_ISDYNAMIC", &v, 1, s) > 0) {
        gDynamicObEnable = v;
    } else {
        // Without a configured value the black level counts as dynamic, so this default is 1 where
        // the neighbouring switches fall back to 0.
        gDynamicObEnable = 1;
        DIZ_LOGI(ALGO_TURBO_HDR, "sensor %s : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!", s);
    }
    if (jsonInts("SENSOR_EV_BLACK_LEVEL_SUPPORT", &v, 1, s) > 0) {
        gEvBlackLevelSupport = v;
        DIZ_LOGI(ALGO_TURBO_HDR, "sensor %s : SENSOR_EV_BLACK_LEVEL_SUPPORT is %d", s, v);
    } else {
        gEvBlackLevelSupport = 0;
    }
}

// Loads the burst's EVs straight into g_SNRAWInfo through the gTurboHdrEvList reference and
// derives the last ZSL frame from them.
void evList(Ctx& c) {
    gTurboHdrParam.frameNum = c.data->frameNum;
    c.data->pParamsHolder->getArray<int>("input_ev_list:", gTurboHdrEvList, kEvEntries);
    const int streams = param<int>(c.data, "captureStreamNumber", 1);
    const int n = gTurboHdrParam.frameNum;
    // Must come before the search below, which has to see the list in its final per-frame layout.
    if (streams > 1 && gTurboHdrParam.is2Dol && n >= 1) spreadEvList(gTurboHdrEvList, n, streams);
    const int first = firstNegativeEv(gTurboHdrEvList, n);
    // The last ZSL frame is the one before the first negative EV: for 0, 0, 0, -12, -24 that is
    // index 2, and a negative EV at index 0 gives -1. With no negative EV, 6 frames give 4, or 3
    // when is2Dol is set.
    gTurboHdrParam.zslLastFrameIndex = first >= 0 ? first - 1 : (gTurboHdrParam.is2Dol ? n - 3 : n - 2);
    DIZ_LOGI(ALGO_TURBO_HDR, "capture decision evlist zslLastFrameIndex: %d", gTurboHdrParam.zslLastFrameIndex);
}

// Sets the scene mode from the light index, then lets an AI scene or the face label override it.
void sceneFromLux(Ctx& c, const float* thresholds) {
    if (!luxIndex(c.data, c.meta, &c.lux)) c.lux = 0;
    const float l = static_cast<float>(c.lux);
    // With the defaults 200 and 300, a light index of 150 gives mode 2, 250 gives 1 and 350 gives
    // 3. The comparisons are strict, so exactly 200 still gives 2 and exactly 300 gives 1. An
    // index that could not be read counts as 0 and gives 2.
    gTurboHdrParam.scene_mode = thresholds[0] < l ? (thresholds[1] < l ? 3 : 1) : 2;
    int32_t race = 0;
    if (const int32_t* r = metaValues<int32_t>(c.data, c.meta, "com.tavro.face.RaceLabel")) {
        race = *r;
        DIZ_LOGD(ALGO_TURBO_HDR, "facelabel:%d", race);
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "face.RaceLabel is null");
    }
    const int32_t icon = c.data->processDataResult.asdPipelineResult.sceneIcon;
    // Icons from 35 upwards are treated as 0, which matches none of the overrides.
    const int32_t aiScene = icon < 35 ? icon : 0;
    DIZ_LOGI(ALGO_TURBO_HDR, "aiSceneValue:%d", aiScene);
    int32_t t[3] = {};
    if (jsonInts("com.tavro.scene.AIscenemode", t, 3) > 0) {
        int32_t scene = -1;
        // The first match wins, and each override has its own switch in t. Icon 6 with t[0] at 0
        // does not stop the chain: with label 4 and t[2] set, the mode still becomes 104.
        if (aiScene == 6 && t[0] != 0) {
            scene = 9;
        } else if (aiScene == 15 && t[1] != 0) {
            scene = 10;
        } else if (t[2] != 0 && race == 4) {
            scene = 104;
        }
        if (scene >= 0) {
            gTurboHdrParam.scene_mode = scene;
            DIZ_LOGI(ALGO_TURBO_HDR, "gTurboHdrParam.scene_mode:%d", scene);
        }
    }
}

// Tries the HAL face record, then the platform's record, which has another layout. The rectangles
// are computed against src_w and src_h, so snapshotSize must have run before.
void faces(Ctx& c) {
    const uint8_t* rec = metaValues<uint8_t>(c.data, c.meta, "com.tavro.diz.capture.HalInputFaceROI", kFaceRoiBytes);
    DIZ_LOGI(ALGO_TURBO_HDR, "super night %p %d ", static_cast<const void*>(rec), static_cast<int>(kFaceRoiBytes));
    if (rec != nullptr) {
        facesFromRoiRecord(rec, kFaceRoiBytes, FaceLayout::Hal, gTurboHdrParam.src_w, gTurboHdrParam.src_h,
                           gTurboHdrFaceParam);
        return;
    }
    DIZ_LOGE(ALGO_TURBO_HDR, "get new face tag com.tavro.diz.capture.HalInputFaceROI fail");
    rec = metaValues<uint8_t>(c.data, c.meta, "com.tavro.PlatformFaceROIInfoDIZ", kFaceRoiBytes);
    DIZ_LOGI(ALGO_TURBO_HDR, "super night %p %d ", static_cast<const void*>(rec), static_cast<int>(kFaceRoiBytes));
    if (rec != nullptr) {
        int32_t count = 0;
        // Copied bytewise because the record is a plain byte array with no promised alignment for
        // an int32. The count is used for the log; facesFromRoiRecord reads the record itself.
        std::memcpy(&count, rec + 8, sizeof(count));
        DIZ_LOGI(ALGO_TURBO_HDR, "super night face_num _%d", count);
        facesFromRoiRecord(rec, kFaceRoiBytes, FaceLayout::Platform, gTurboHdrParam.src_w, gTurboHdrParam.src_h,
                           gTurboHdrFaceParam);
        return;
    }
    DIZ_LOGE(ALGO_TURBO_HDR, "com.tavro.PlatformFaceROIInfoDIZ is null");
    // With neither record present the list is emptied, so faces from an earlier capture cannot
    // leak into this one.
    clearFaces(gTurboHdrFaceParam);
}


void sdkSwitches(Ctx& c) {
    int32_t v = 0;
    // A switch is on when the lookup succeeds and the value is not 0. The && reads v after a
    // successful lookup only, so a value left by the previous switch does no harm.
    gTurboHdrParam.supportSetIpeGamma = sdkSwitch("TR_SUPPORT_SET_IPEGAMMA_PARAMS", c.sensor, &v) && v != 0;
    gTurboHdrParam.supportSetFaceCcm = sdkSwitch("TR_SUPPORT_SET_FACECCM_PARAMS", c.sensor, &v) && v != 0;
    gTurboHdrParam.supportInputMotionGlobal = sdkSwitch("TR_SUPPORT_INPUT_MOTION_GLOBAL", c.sensor, &v) && v != 0;
    // -1 stands for not configured, which keeps a configured 0 distinguishable.
    gTurboHdrParam.forceDaytimeMotionInputModeNumber =
        sdkSwitch("TR_FORCE_DATTIME_MOTTON_INPUT_MODE_NUMBER", c.sensor, &v) ? v : -1;
}

// Builds the IPE curve: x from configuration, y from the last input frame's metadata and then from
// configuration, which may replace the metadata's y. The y lookup depends on whether a face was
// found, so faces must run first.
void ipeGamma(Ctx& c) {
    gIPEGammaTable = TRIpeGammaTable{};
    if (ipeGammaX(c.sensor, gIPEGammaTable.x) >= 0) logSixIpe(gIPEGammaTable.x);
    // The last input frame's metadata; absent without frames or metadata there.
    camera_metadata* last = frameMeta(c.data, c.data->frameNum - 1);
    if (metaIpeGamma(c.data, last, gIPEGammaTable.y)) {
        DIZ_LOGI(ALGO_TURBO_HDR, "prepareParaInfo get gamma: %f", 50.0);
        logSixIpe(gIPEGammaTable.y);
    }
    if (ipeGammaY(c.sensor, gTurboHdrFaceParam.faceNum >= 1, gIPEGammaTable.y) >= 0) logSixIpe(gIPEGammaTable.y);
}

// Takes the global matrix from metadata, else from configuration, else none. pCcm tells the SDK
// which case applies: it points at gTurboHdrParam.ccm or is null.
void colourMatrices(Ctx& c) {
    if (const float* m = metaValues<float>(c.data, c.meta, "com.tavro.custom.ccm.sync.result", 9)) {
        std::memcpy(gTurboHdrParam.ccm, m, sizeof(gTurboHdrParam.ccm));
        const float* k = gTurboHdrParam.ccm;
        DIZ_LOGI(ALGO_TURBO_HDR, "get CCM: [%f %f %f] [%f %f %f] [%f %f %f]", k[0], k[1], k[2], k[3], k[4], k[5], k[6],
                 k[7], k[8]);
        gTurboHdrProcParam.pCcm = gTurboHdrParam.ccm;
    } else {
        float m2[9] = {};
        const size_t n = jsonFloats("SUPER_NIGHT_CCM", m2, 9, c.sensor);
        if (n > 0) {
            const size_t taken = n < 9 ? n : 9;
            for (size_t i = 0; i < taken; ++i) {
                gTurboHdrParam.ccm[i] = m2[i];
                DIZ_LOGI(ALGO_TURBO_HDR, "get CCM[%d]: %f from json config", static_cast<int>(i),
                         static_cast<double>(m2[i]));
            }
            gTurboHdrProcParam.pCcm = gTurboHdrParam.ccm;
        } else {
            DIZ_LOGW(ALGO_TURBO_HDR, "getRawSRAlgoMetaData ccm is null");
            // A missing matrix is recorded as an error code, but the parse carries on and still
            // returns 0.
            DIZErrorCode::getInstance()->setErrorCode(0, 65, 301, true);
            gTurboHdrProcParam.pCcm = nullptr;
        }
    }
    // Relies on sdkSwitches having run for this sensor; with the switch off, faceCcm is left
    // untouched.
    if (!gTurboHdrParam.supportSetFaceCcm) return;
    if (const float* f = metaValues<float>(c.data, c.meta, "com.tavro.custom.awb.face.ccm", 9)) {
        std::memcpy(gTurboHdrParam.faceCcm, f, sizeof(gTurboHdrParam.faceCcm));
        const float* k = gTurboHdrParam.faceCcm;
        DIZ_LOGI(ALGO_TURBO_HDR, "get Face CCM: [%f %f %f] [%f %f %f] [%f %f %f]", k[0], k[1], k[2], k[3], k[4], k[5],
                 k[6], k[7], k[8]);
    } else {
        // Uses the global matrix for faces when they have none of their own, so it has to come
        // after the global one is loaded.
        std::memcpy(gTurboHdrParam.faceCcm, gTurboHdrParam.ccm, sizeof(gTurboHdrParam.faceCcm));
        DIZ_LOGI(ALGO_TURBO_HDR, "fill Face CCM: with global CCM");
    }
}

void cctAndOrientation(Ctx& c) {
    if (const int32_t* v = metaValues<int32_t>(c.data, c.meta, "com.tavro.pf.colortemperature")) {
        gTurboHdrParam.cct = *v;
        DIZ_LOGI(ALGO_TURBO_HDR, "get cct: %d", *v);
    } else {
        DIZ_LOGE(ALGO_TURBO_HDR, "get com.tavro.pf.colortemperature is null");
    }
    if (const int32_t* v = tagValues<int32_t>(c.meta, ANDROID_JPEG_ORIENTATION)) {
        gTurboHdrParam.deviceOrientation = *v;
        DIZ_LOGI(ALGO_TURBO_HDR, "get device  orientation:%d ", *v);
    } else {
        gTurboHdrParam.deviceOrientation = 0;
        DIZ_LOGE(ALGO_TURBO_HDR, "get device  orientation is null!");
    }
}

// Takes the curve's x values from configuration and its y values and enable flag from metadata.
// Each half can be missing without affecting the other.
void faceLut(Ctx& c) {
    gFace1DLut = TRFace1DLut{};
    // The bound is the size of xs; a larger one would overrun it and show in no output.
    static thread_local int32_t xs[1024];
    const size_t nx = jsonInts("TURBO_RAW_FACE_1DLUT_X", xs, 1024, c.sensor);
    if (nx > 0) {
        // The count is held to the curve's 1024 entries: the SDK reads xCount of them.
        gFace1DLut.xCount = static_cast<int32_t>(std::min<size_t>(nx, 1024));
        for (int32_t k = 0; k < gFace1DLut.xCount; ++k) gFace1DLut.x[k] = static_cast<uint16_t>(xs[k]);
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "get 'TURBO_RAW_FACE_1DLUT_X' is null");
    }
    // The tag holds 258 integers: the enable flag first, then the curve, so curve entry k is at
    // lut[k + 1] and kGammaEntries may be at most 257.
    if (const int32_t* lut = metaValues<int32_t>(c.data, c.meta, "com.tavro.face.1D.LUT", 258)) {
        gFace1DLut.enable = lut[0];
        gFace1DLut.yCount = kGammaEntries;
        for (int k = 0; k < kGammaEntries; ++k) gFace1DLut.y[k] = static_cast<uint16_t>(lut[k + 1]);
    } else {
        gFace1DLut.enable = 0;
        DIZ_LOGD(ALGO_TURBO_HDR, "get 'com.tavro.face.1D.LUT' is null");
    }
}

void ratios(Ctx& c) {
    if (const float* v = metaValues<float>(c.data, c.meta, "com.tavro.aec.faceLumaRatio")) {
        // Negative ratios are raised to 0, so that the -1 set below can mean that the tag was
        // missing: -0.3 is stored as 0, no tag as -1.
        gTurboHdrParam.faceLumaRatio = *v < 0.0f ? 0.0f : *v;
        DIZ_LOGI(ALGO_TURBO_HDR, "get faceLumaRatio:%f ", static_cast<double>(gTurboHdrParam.faceLumaRatio));
    } else {
        gTurboHdrParam.faceLumaRatio = -1.0f;
        DIZ_LOGI(ALGO_TURBO_HDR, "get 'com.tavro.aec.faceLumaRatio' is null");
    }
    if (const float* v = metaValues<float>(c.data, c.meta, "com.tavro.rawhdr.isp.irratio")) {
        gTurboHdrParam.irratio = *v;
        DIZ_LOGI(ALGO_TURBO_HDR, "get irratio %f", static_cast<double>(*v));
    } else {
        gTurboHdrParam.irratio = 0.0f;
        DIZ_LOGW(ALGO_TURBO_HDR, "get 'com.tavro.rawhdr.isp.irratio' is null");
    }
    if (const int32_t* v = metaValues<int32_t>(c.data, c.meta, "com.qti.stats_control.is_flash_snapshot")) {
        gTurboHdrParam.isFlashSnapshot = *v;
        DIZ_LOGD(ALGO_TURBO_HDR, "isFlashSnapshot:%d", *v);
    } else {
        gTurboHdrParam.isFlashSnapshot = 0;
        DIZ_LOGD(ALGO_TURBO_HDR, "com.qti.stats_control.is_flash_snapshot is null");
    }
}

}  // namespace

// Called by completeRun once the metadata has gone to the HAL; the face rectangles must not be
// read after it.
void releaseTurboHdrFaces() { clearFaces(gTurboHdrFaceParam); }

// Returns -1 without changing a global when the request, its params holder, the metadata or the
// static metadata is missing. Past those checks it returns 0, and values that cannot be found are
// logged and defaulted instead of failing the parse.
int parseTurboHdrInfo(AlgoProcessData* data, void* buffer, void* metadata) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "parseTurboHdrInfo: no request");
        return -1;
    }
    Ctx c{data, nullptr, data->staticMetadata, {}, 0, 0};
    // Metadata passed by the caller takes precedence over the base frame's, as the buffer does
    // over input 0 a few lines below.
    c.meta = metadata != nullptr ? static_cast<camera_metadata*>(metadata) : frameMeta(data, data->baseFrameIndex);
    if (c.meta == nullptr || c.staticMeta == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "metaAddr _%p staticMetadata:%p, meta is NULL, return", static_cast<void*>(c.meta),
                 static_cast<void*>(c.staticMeta));
        return -1;
    }
    const Geometry b = bufferGeometry(buffer != nullptr ? buffer : data->dizInputBuff[0].imageBuffer);
    char first[128];
    if (sensorNameOf(data, c.meta, first, sizeof(first))) {
        DIZ_LOGI(ALGO_TURBO_HDR, "sensorname:%s", first);
    } else {
        DIZ_LOGI(ALGO_TURBO_HDR, "getAiNightAlgoMetaData SensorName is null");
    }
    // Reset before the lookup so that a sensor without this key does not inherit the last sensor's
    // setting, which snapshotSize is about to test.
    gTeleSizeSelectEnable = 0;
    jsonInts("TURBO_HDR_TELE_SIZE_SELECT_ENABLE", &gTeleSizeSelectEnable, 1, first);
    DIZ_LOGI(ALGO_TURBO_HDR, "sensor %s", first);
    snapshotSize(c, b);
    if (!sensorNameOf(data, c.meta, c.sensor, sizeof(c.sensor))) {
        DIZ_LOGI(ALGO_TURBO_HDR, "getAiNightAlgoMetaData SensorName is null");
    }
    c.featureType = param<int>(data, "capture_feature_type", 0);
    sensorSwitches(c);
    // Needs the sensor name and the feature type, both filled in just above.
    gTurboHdrParam.src_format = rawFormat(c.sensor, c.staticMeta, c.featureType, {false, false, 76, 65});
    int32_t v = 0;
    if (jsonInts("SENSOR_PHYSICAL_ID", &v, 1, c.sensor) > 0) {
        gTurboHdrParam.cameraId = v;
    } else {
        gTurboHdrParam.cameraId = 0;
        DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s :   physical id not config !!!", c.sensor);
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "camera id : %d, camera mode : %d, src format : %d", gTurboHdrParam.cameraId,
             gTurboHdrParam.cameraMode, gTurboHdrParam.src_format);
    evList(c);
    // These defaults remain in use when the sensor has no entry; sceneFromLux gets the array
    // further down.
    float thresholds[3] = {200.0f, 300.0f, 280.0f};
    if (jsonFloats("TURBO_RAW_SCENE_MODE_PARAMETERS", thresholds, 3, c.sensor) > 0) {
        DIZ_LOGI(ALGO_TURBO_HDR, "outdoorLux:%f, indoorLux:%f, nightLux:%f", static_cast<double>(thresholds[0]),
                 static_cast<double>(thresholds[1]), static_cast<double>(thresholds[2]));
    } else {
        DIZ_LOGW(ALGO_TURBO_HDR, "TURBO_RAW_SCENE_MODE_PARAMETERS is null");
    }
    gTmcParam = tmcParam(c.sensor, param<int>(data, "exposure_composition_from_app", 0),
                         param<int>(data, "turbo_raw_sence", 0));
    int32_t fix[3] = {};
    if (jsonInts("SHADING_TABLE_FIX_NUM_PARAM", fix, 3, c.sensor) > 0) {
        gTurboHdrParam.shadingTableFixNumParam = {fix[0], fix[1], fix[2]};
        DIZ_LOGI(ALGO_TURBO_HDR, "shadingTableFixNumParam fixNumEnable:%d, ev0FixNum:%d, evMinusFixNum:%d", fix[0],
                 fix[1], fix[2]);
    } else {
        gTurboHdrParam.shadingTableFixNumParam = {};
        DIZ_LOGW(ALGO_TURBO_HDR, "SHADING_TABLE_FIX_NUM_PARAM is null");
    }
    // Drops the pointers and the gamma count of the last capture, so a curve or matrix that is not
    // found now reads as absent. It must stay ahead of the gamma code and colourMatrices, which
    // fill the block again.
    gTurboHdrProcParam = TRProcParam{};
    if (metaGamma(data, c.meta, gTurboHdrParam.gammaX, gTurboHdrParam.gammaY)) {
        DIZ_LOGI(ALGO_TURBO_HDR, "prepareParaInfo get gamma: %f", 50.0);
        logSix(gTurboHdrParam.gammaX);
        gTurboHdrProcParam.gammaCount = 256;
        gTurboHdrProcParam.pGammaX = gTurboHdrParam.gammaX;
        gTurboHdrProcParam.pGammaY = gTurboHdrParam.gammaY;
    }
    sceneFromLux(c, thresholds);
    faces(c);
    sdkSwitches(c);
    ipeGamma(c);
    // Starts from the metadata's count, 256 or 0, and lets tuningGamma adjust a local copy. The
    // block takes the copy over only when a gamma key is configured.
    int32_t count = gTurboHdrProcParam.gammaCount;
    tuningGamma(c.sensor, gTurboHdrParam.gammaX, gTurboHdrParam.gammaY, &count);
    if (jsonPresent("SUPER_NIGHT_GAMMA", c.sensor) || jsonPresent("SUPER_NIGHT_GAMMAY", c.sensor)) {
        // Sets the pointers as well as the count, because without gamma in the metadata they are
        // still empty at this point.
        gTurboHdrProcParam.gammaCount = count;
        gTurboHdrProcParam.pGammaX = gTurboHdrParam.gammaX;
        gTurboHdrProcParam.pGammaY = gTurboHdrParam.gammaY;
    }
    // Placed after the block was reset, which would wipe pCcm, and after sdkSwitches, whose
    // face-matrix switch it reads.
    colourMatrices(c);
    cctAndOrientation(c);
    faceLut(c);
    ratios(c);
    if (jsonInts("TURBOFUSIONFAST_SUPORT_MODIFY_INPUTMODE", &v, 1, c.sensor) > 0) {
        gSupportTFFModifyInputMode = v != 0;
        DIZ_LOGI(ALGO_TURBO_HDR, "get gSupportTFFModifyInputMode is %d", gSupportTFFModifyInputMode ? 1 : 0);
    } else {
        gSupportTFFModifyInputMode = false;
        DIZ_LOGW(ALGO_TURBO_HDR, "get 'TURBOFUSIONFAST_SUPORT_MODIFY_INPUTMODE' is null");
    }
    arcBackGroundParam = TRBackGroundParam{};
    // The background row is looked up just for rear bokeh with at least one face; other captures
    // keep the cleared block. It depends on faces for the count and on sceneFromLux for c.lux.
    if (data->capMode == DIZ_CAPMODE_REAR_BOKEH && gTurboHdrFaceParam.faceNum >= 1) {
        backgroundRow(c.sensor, c.lux, &arcBackGroundParam);
    }
    return 0;
}

}  // namespace android
