// Merge HDR library set-up: the tuning key, the tuning rows chosen by ISO and lux, the tone,
// denoise and face records, the input mode, the image orientation and the scene type.
#include <system/camera_metadata_tags.h>

#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "dizcommon/DIZSaturate.h"
#include "hdr/VimoHdrMeta.h"
#include "hdr/VimoHdrSupport.h"
#include "mergehdr/HybridHDR.h"

namespace android {

namespace {

// Turns the measurements of one request into the records the merge library reads. setupArcParam
// builds a key from mode, feature and faces, looks up the sensor's rows with it, and picks one row
// by ISO and one by lux. Tone, denoise, face and orientation records are then filled in that
// order, with the debug override applied on top. The scene type comes last, because its rules
// start from the value the tone row supplied. The block must already be linked to its records.
constexpr int kZoomHdrFeature = 57;

// Modes listed together share one set of tuning tables. An unknown mode adds nothing, so its key
// starts from the bare "diz.params.snapshot".
const char* modeSuffix(int mode) {
    switch (mode) {
        case 0:
        case 1: return ".hdr";
        case 2:
        case 4: return ".couplehdr";
        case 3:
        case 6: return ".thr.bokehhdr";
        case 5: return ".llhdr";
        case 7:
        case 8: return ".hdrultra";
        default: return "";
    }
}

// Only mode 7 looks at the burst and the platform: 5 frames give 11 on platform 2 and 21
// elsewhere, any other count gives 16 or 19.
int inputModeFor(int mode, int frameNum) {
    if (mode == 4 || mode == 8) return 4;
    if (mode == 7) {
        const bool mtk = getPlatform() == 2;
        if (frameNum == 5) return mtk ? 11 : 21;
        return mtk ? 16 : 19;
    }
    return 3;
}

// The scene type of the lux and infrared rules (steps after the tone row's value).
int sceneTypeFor(const MergeHdrParam& p, int mode, int current, int aiScene) {
    // The two groups use the values 1 and 2 with opposite meaning, so each rule that sets one of
    // them has to ask for the group.
    const bool groupA = mode == 0 || mode == 2;
    int scene = current;
    // The first matching rule wins. With lux above outdoorLux but not above indoorLux, and no
    // earlier match, mode 0 gets 1 and mode 3 gets 2. Mode 5 skips only this chain; the two rules
    // after it still apply.
    if (mode == 5) {
        // keeps the tone row's value
    } else if (mode == 0 && p.face_num >= 1 && p.ev[0] < 0 && p.ev[0] == p.ev[2]) {
        scene = 5;
    } else if (p.lux <= p.outdoorLux) {
        scene = 0;
    } else if (p.dataIR > p.irRatio && p.effectValue5 != 0.0f) {
        // Strong infrared gives the same value as outdoor light, but an effectValue5 of 0 switches
        // this rule off.
        scene = 0;
    } else if (p.lux <= p.indoorLux) {
        scene = groupA ? 1 : 2;
    } else {
        scene = groupA ? 2 : 1;
    }
    // Replaces whatever the chain chose, including the 5 of the face rule.
    if (aiScene == 9) scene = groupA ? 1 : 2;
    // Runs last and can turn the previous rule round: in mode 0 with aiScene 9 the scene becomes
    // 1, then 2 when lux lies strictly between nightLux and indoorLux and the preview infrared
    // ratio is high.
    if (p.nightLux < p.lux && p.lux < p.indoorLux && p.previewIrRatio > p.irRatio) {
        if (groupA && scene == 1) scene = 2;
        else if (!groupA && scene == 2) scene = 1;
    }
    return scene;
}

}  // namespace

// The parts are appended in a fixed order, mode, zoom, then faces, and the lookup uses the whole
// string. Mode 0 with 8 frames and no face gives "diz.params.snapshot.hdr.fiveframe" at position 1
// or 4, and ".hdr.face" at other positions even though there is no face.
std::string HybridHDR::tuningKey(const MergeHdrParam& param, const AlgoProcessData& request, int mode) {
    std::string key = std::string("diz.params.snapshot") + modeSuffix(mode);
    DIZParamsHolder* holder = request.pParamsHolder;
    if (holder != nullptr && holder->get<int>("capture_feature_type", 0) == kZoomHdrFeature) key += ".zoomhdr";
    if (mode == 0 && (request.frameNum == 8 || request.frameNum == 5)) {
        if (param.face_num >= 1) {
            key += ".face";
        } else {
            key += param.position == 1 || param.position == 4 ? ".fiveframe" : ".face";
        }
    } else if (param.face_num >= 1) {
        key += ".face";
    }
    return key;
}

void HybridHDR::setupArcParam(MergeHdrEngine* engine, MergeHdrParam* param, AlgoProcessData* request, int mode) {
    if (engine == nullptr || param == nullptr || request == nullptr || engine->hdrDenoiseParam == nullptr) return;
    MergeHdrParamBlock& block = *engine->hdrDenoiseParam;
    if (block.hdrParam == nullptr || block.otherInfo == nullptr || block.denoiseParam == nullptr ||
        block.otherInfo->faces == nullptr)
        return;
    MergeHdrToneParam& tone = *block.hdrParam;
    MergeHdrOtherInfo& other = *block.otherInfo;
    MergeHdrDenoiseParam& denoise = *block.denoiseParam;
    MergeHdrFaceRecord& faces = *other.faces;

    const std::string key = tuningKey(*param, *request, mode);
    tone.zero = 0;
    denoise.DenoiserType = 0;
    other.inputMode = inputModeFor(mode, request->frameNum);
    other.i32SceneRatio = 0;
    other.i32EnableFD = param->cameraMode == 512 ? 1 : 0;

    ArcsoftMergeHdrSensorParam record{};
    int rows = 0;
    if (parseJsonParams(key, param->SensorName, &record, rows) != 0) {
        DIZ_LOGI(ALGO_HDR, "get %s failed, use default param, paramArraySize: %d", key.c_str(),
                 ArcsoftMergeHdrSensorParam::kRows);
        record = defaultSensorParam();
        rows = ArcsoftMergeHdrSensorParam::kRows;
    }
    // The count comes straight from the JSON value, so it is limited before it bounds the loops
    // over record.rows.
    rows = rows < 0 ? 0 : (rows > ArcsoftMergeHdrSensorParam::kRows ? ArcsoftMergeHdrSensorParam::kRows : rows);
    // Index 0 is also the answer when no row matches. The search takes the first row whose iso is
    // not above the measured one, which works for rows sorted downwards: with the default table
    // ISO 500 passes over 640 and stops at 320, index 7.
    int isoRow = 0, luxRow = 0;
    for (int r = 0; r < rows; ++r) {
        if (record.rows[r].iso <= param->iso) {
            isoRow = r;
            break;
        }
    }
    for (int r = 0; r < rows; ++r) {
        if (static_cast<float>(record.rows[r].lux) < param->lux) {
            luxRow = r;
            break;
        }
    }
    const MergeHdrTuningRow& iso = record.rows[isoRow];
    // Denoise levels follow the ISO row in every mode; only modes 2 and 4 take their tone values
    // from the lux row.
    const MergeHdrTuningRow& toneRow = record.rows[mode == 2 || mode == 4 ? luxRow : isoRow];
    param->bEnableDenoise = record.denoiseEnable ? 1 : 0;
    denoise.i32RingNoiseLevel = iso.RingNoiseLevel;
    denoise.i32SharpLevel = iso.SharpLevel;
    denoise.i32ColorDenoiseLevel = iso.ColorDenoiseLevel;
    denoise.i32LuminDenoiseLevel = iso.LuminDenoiseLevel;
    denoise.needNcf = record.needNcf ? 1 : 0;
    // This is the iso of the chosen row, not the measured one: 320 in the example of ISO 500.
    other.i32TuningIso = iso.iso;
    tone.i32ToneLength = toneRow.ToneLength;
    tone.i32Brightness = toneRow.Brightness;
    tone.i32Saturation = toneRow.Saturation;
    tone.i32Contrast = toneRow.Contrast;
    other.i32SceneType = static_cast<int32_t>(toneRow.SceneType);
    DIZ_LOGI(ALGO_LAO, "sensorName:%s, iso:%d, iso index:%d, lux: %.2f, lux index: %d, nfc:%ld", param->SensorName,
             param->iso, isoRow, static_cast<double>(param->lux), luxRow, static_cast<long>(denoise.needNcf));
    // Runs after needNcf is set, because the loader reads that flag and may write it back. It
    // takes sensor and size from mParamPtr, not from param.
    if (denoise.needNcf == 1) loadNcfFile(engine);

    const int n = param->face_num < 0 ? 0 : (param->face_num > MERGE_HDR_MAX_FACES ? MERGE_HDR_MAX_FACES : param->face_num);
    // All entries are cleared, not just the first n, so that no rectangle of an earlier fill
    // remains beyond nFace.
    std::memset(faces.rcFace, 0, sizeof(MergeHdrFaceRect) * MERGE_HDR_MAX_FACES);
    std::memset(faces.lFaceOrient, 0, sizeof(int32_t) * MERGE_HDR_MAX_FACES);
    for (int i = 0; i < n; ++i) {
        const int32_t* f = param->faceRect[i];
        MergeHdrFaceRect& r = faces.rcFace[i];
        r.left = f[0];
        r.top = f[1];
        // The source is left, top, width, height. The sum is made in double so that it cannot
        // overflow an int, then held inside the image: left 3900 plus width 400 in a 4000-wide
        // frame gives 4300, stored as 3999.
        r.right = dizcommon::saturatedInt32(static_cast<double>(f[0]) + f[2]);
        r.bottom = dizcommon::saturatedInt32(static_cast<double>(f[1]) + f[3]);
        if (r.right >= param->Width) r.right = param->Width - 1;
        if (r.bottom >= param->Height) r.bottom = param->Height - 1;
        faces.lFaceOrient[i] = hdrFaceOrientation(param->faceAngle[i]);
    }
    faces.nFace = n;

    other.iImgOri = 0;
    // The base frame is the record's baseFrameIndex (the base-frame step's choice), not the host's metaIndex.
    const HdrMetaSource base(request, request->baseFrameIndex);
    if (const void* angle = base.standard(ANDROID_JPEG_ORIENTATION)) {
        std::memcpy(&other.iImgOri, angle, 4);
    } else {
        DIZ_LOGE(ALGO_HDR, "get angle is null!");
    }
    // Has to follow the face and orientation steps, whose values it replaces.
    overrideMergeHdrParam(engine, getDebugType());

    if (mode == 5) {
        other.fDrcGain = param->drcGain;
        other.fIspDgain = param->previewIspDgain;
        other.i32LowLightType = 6;
        other.fEvValue = static_cast<float>(param->ev[2]);
    }
    other.i32SceneType = sceneTypeFor(*param, mode, other.i32SceneType, request->processDataResult.asdPipelineResult.sceneIcon);
    DIZ_LOGI(ALGO_HDR, "i32SceneType = %d, aiScene = %d.", other.i32SceneType,
             request->processDataResult.asdPipelineResult.sceneIcon);
}

}  // namespace android
