// The turbo raw engine's per-process preparation: reference frame, camera state, zoom mode and
// gamma; the face sets; the face curve, luma, orientation, IR ratio, colour matrices and scene
// codes; the bokeh crop and homography records.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "DIZCodecs.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/TurboHdrFaces.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace android {

using namespace turbohdr;

namespace {

constexpr const char* kHalFaces = "com.tavro.diz.capture.HalInputFaceROI";
constexpr const char* kPlatformFaces = "com.tavro.PlatformFaceROIInfoDIZ";

// Must agree with the binning test used by prepareInitParam. If the two differed, the engine would
// be initialised for one zoom mode and run with another.
bool binningZoom(AlgoProcessData* data, int feature) {
    int32_t binning = 0;
    jsonInts("com.tavro.diz.support.bokeh2x.binning", &binning, 1);
    return getPlatform() == 1 && feature == 48 && param<int>(data, "operation_mode", 32785) == 32816 && binning == 0;
}

// A copy of a frame's face-ROI entry (the metadata may move once written), empty when absent.
std::vector<uint8_t> faceEntry(AlgoProcessData* data, camera_metadata* meta, const char* tag) {
    const auto* v = metaValues<uint8_t>(data, meta, tag, kFaceRoiBytes);
    return v != nullptr ? std::vector<uint8_t>(v, v + kFaceRoiBytes) : std::vector<uint8_t>();
}

void logCcm(const char* text, const float* m) {
    DIZ_LOGI(ALGO_TURBO_HDR, "%s: [%f %f %f] [%f %f %f] [%f %f %f]", text, m[0], m[1], m[2], m[3], m[4], m[5], m[6],
             m[7], m[8]);
}

}  // namespace

// Turns nine numerator and denominator pairs into a 3x3 float matrix. On a wrong count or a zero
// denominator it returns false with out untouched, so the caller can keep the matrix it already
// chose.
bool turbohdr2::colourTransform(const int32_t* rationals, size_t count, bool flip, float out[9]) {
    if (rationals == nullptr || count != 9) return false;
    float m[9] = {};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // With flip the source is read transposed: for row 0, column 1 the pair is number 3
            // instead of 1, so integers 6 and 7 are divided.
            const int k = flip ? 3 * j + i : 3 * i + j;
            const int32_t num = rationals[2 * k], den = rationals[2 * k + 1];
            if (den == 0) return false;
            m[3 * i + j] = static_cast<float>(num) / static_cast<float>(den);
            if (!std::isfinite(m[3 * i + j])) return false;
        }
    }
    std::memcpy(out, m, sizeof(m));
    return true;
}

// Clears the main set and the given number of per-frame sets, held to kEvEntries so that a longer
// burst cannot run past the array.
void TurboRaw::releaseFaceRects(int frames) {
    clearFaces(mArea.faces.main);
    for (int i = 0; i < frames && i < kEvEntries; ++i) clearFaces(mArea.faces.frames[i]);
}

// The base frame is settled first, because the later steps read their metadata through it. Faces
// come before the other parameters: the fogging code needs faceCount, and the face step may
// rewrite metadata that the colour step afterwards points into.
void TurboRaw::preparedProcessParam(AlgoProcessData* data) {
    if (data == nullptr) return;
    const int scene = param<int>(data, "turbo_raw_sence", 0);
    const int ref = param<int>(data, "ref_frame_index", -1);
    const int feature = param<int>(data, "capture_feature_type", 0);
    const bool binning = binningZoom(data, feature);
    const int frames = std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    if (ref != -1) {
        // A reference outside the burst would index past the frames: the base is kept.
        if (ref >= 0 && ref < frames) {
            data->baseFrameIndex = ref;
        } else {
            DIZ_LOGE(ALGO_TURBO_HDR, "ref_frame_index %d outside the %d frames: base frame %d kept", ref, frames,
                     data->baseFrameIndex);
        }
    }
    // -2 goes to the SDK only when no reference was given and the capture is not a quick JPEG. A
    // reference that was given but refused still sends the base: 9 in a burst of 6 with base 0
    // sends 0.
    mArea.i32RefIndex = (ref == -1 && !param<bool>(data, "quick_jpeg", false)) ? -2 : data->baseFrameIndex;
    // Kept in a member because describeOutput copies it into the output record.
    cameraState = (scene == 3 || (scene == 4 && daytimeTripodEnable)) ? 1 : 2;
    // The same features that make prepareInitParam choose in-sensor zoom, so the run's mode
    // matches the engine's. Features 48 without binning and 75 get 1.
    if (feature == 49 || feature == 65 || feature == 66 || feature == 74 || binning) {
        mArea.zoomModeData = 2;
    } else {
        mArea.zoomModeData = (feature == 48 || feature == 75) ? 1 : 0;
    }
    mArea.colour.pGammaX = gammaX;
    mArea.colour.pGammaY = gammaY;
    mArea.colour.gammaCount = gammaCount;
    setProcessInputMode(data);
    setProcessFaceInfo(data);
    setProcessOtherParams(data);
}

// Reads the faces from frame f, turns them into the SDK's main set and copies the raw entry into
// the metadata of frame m. That is the frame releBufAndCallback looks for to move into slot 0, so
// the result carries the faces that were used.
void TurboRaw::setProcessFaceInfo(AlgoProcessData* data) {
    const int ipe = getIpeMetaIdx(data);
    const int b = data->baseFrameIndex;
    const int m = ipe >= 0 ? ipe : b;
    const int n = std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    int f = b;
    // On platform 1 the entry is read from a later frame: two on for feature 50, otherwise one. In
    // a burst of 6 with base 0 that is frame 2 or frame 1. Near the end of the burst, where that
    // frame does not exist, the base is kept.
    if (getPlatform() == 1) {
        const bool dol = param<int>(data, "capture_feature_type", 0) == 50;
        if (dol && b < n - 2) f = b + 2;
        else if (!dol && b < n - 1) f = b + 1;
    }
    camera_metadata* faceMeta = frameMeta(data, f);
    // Only its presence is checked, for the log; the value does not affect the faces.
    if (metaValues<int32_t>(data, faceMeta, "com.tavro.diz.sat.snapshot.master.pipeline") == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "get com.tavro.diz.sat.snapshot.master.pipeline fail");
    }
    for (int i = 0; i < n && i < kEvEntries; ++i) {
        TRFaceParam& set = mArea.faces.frames[i];
        // Cleared before the entry is looked up, so a frame without one ends with an empty set and
        // not with the previous capture's faces. Below dump level 1 the sets all stay empty.
        clearFaces(set);
        const std::vector<uint8_t> e = dumpLevel == 1 ? faceEntry(data, frameMeta(data, i), kHalFaces) : std::vector<uint8_t>();
        if (e.empty()) {
            DIZ_LOGI(ALGO_TURBO_HDR, "MutipleFrameInfo get meta 'capture.HalInputFaceROI' fail");
            continue;
        }
        facesFromRoiRecord(e.data(), e.size(), FaceLayout::Hal, snapshotWidth, snapshotHeight, set, i);
    }
    TRFaceParam& main = mArea.faces.main;
    clearFaces(main);
    camera_metadata* target = frameMeta(data, m);
    // Taken as a copy because the setMetadata call below may move the storage it came from, and
    // facesFromRoiRecord reads the bytes after that call.
    std::vector<uint8_t> e = faceEntry(data, faceMeta, kHalFaces);
    DIZ_LOGI(ALGO_TURBO_HDR, "Meta 'capture.HalInputFaceROI' %p %d ",
             static_cast<const void*>(metaValues<uint8_t>(data, faceMeta, kHalFaces, kFaceRoiBytes)),
             static_cast<int>(kFaceRoiBytes));
    if (!e.empty()) {
        if (target != nullptr && f >= b && data->vendorTagMap != nullptr) {
            DIZMetadata::setMetadata(target, data->vendorTagMap, kHalFaces, e.data(), static_cast<int>(e.size()));
        }
        facesFromRoiRecord(e.data(), e.size(), FaceLayout::Hal, snapshotWidth, snapshotHeight, main);
    } else {
        DIZ_LOGE(ALGO_TURBO_HDR, "get meta 'capture.HalInputFaceROI' fail");
        // Tried only when the HAL entry is absent. The layouts differ, so the matching FaceLayout
        // has to be passed along with it.
        e = faceEntry(data, faceMeta, kPlatformFaces);
        DIZ_LOGI(ALGO_TURBO_HDR, "Meta 'PlatformFaceROIInfoDIZ' %p %d ",
                 static_cast<const void*>(metaValues<uint8_t>(data, faceMeta, kPlatformFaces, kFaceRoiBytes)),
                 static_cast<int>(kFaceRoiBytes));
        if (!e.empty()) {
            if (target != nullptr && data->vendorTagMap != nullptr) {
                DIZMetadata::setMetadata(target, data->vendorTagMap, kPlatformFaces, e.data(), static_cast<int>(e.size()));
            }
            uint32_t count = 0;
            // The count is read with memcpy from byte 8, since a byte buffer promises no alignment
            // for a 32-bit read. It is used only for the log.
            std::memcpy(&count, e.data() + 8, sizeof(count));
            DIZ_LOGI(ALGO_TURBO_HDR, "super night face_num _%d", static_cast<int>(count));
            facesFromRoiRecord(e.data(), e.size(), FaceLayout::Platform, snapshotWidth, snapshotHeight, main);
        } else {
            DIZ_LOGE(ALGO_TURBO_HDR, "com.tavro.PlatformFaceROIInfoDIZ is null");
        }
    }
    // setProcessOtherParams reads this for the fogging code, so it must be current before that
    // call.
    faceCount = main.faceNum;
}

// Fills the rest of the SDK record from the base frame's metadata and the sensor's configuration.
// mArea outlives a run, so a missing tag mostly writes an explicit default instead of leaving the
// last capture's value.
void TurboRaw::setProcessOtherParams(AlgoProcessData* data) {
    camera_metadata* meta = frameMeta(data, data->baseFrameIndex);
    TRFace1DLut& curve = mArea.faceCurve;
    // Zeroed, so a curve position the configuration does not supply reads as 0.
    int32_t lut[1024] = {};
    size_t count = 0;
    if (jsonPresent("TURBO_RAW_FACE_1DLUT_X", sensorName, &count)) {
        jsonInts("TURBO_RAW_FACE_1DLUT_X", lut, 1024, sensorName);
        // The count is held to the curve's 1024 entries: the SDK reads xCount of them.
        curve.xCount = static_cast<int32_t>(std::min<size_t>(count, 1024));
        for (int32_t k = 0; k < curve.xCount; ++k) curve.x[k] = static_cast<uint16_t>(lut[k]);
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "TAG 'TURBO_RAW_FACE_1DLUT_X' is null");
    }
    // The tag holds 258 values: the enable flag, then 257 curve points, which is why y[k + 1]
    // feeds point k. Without the tag only the flag is reset.
    if (const int32_t* y = metaValues<int32_t>(data, meta, "com.tavro.face.1D.LUT", 258)) {
        curve.enable = y[0];
        curve.yCount = 257;
        for (int k = 0; k < 257; ++k) curve.y[k] = static_cast<uint16_t>(y[k + 1]);
    } else {
        curve.enable = 0;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "Meta 'com.tavro.face.1D.LUT' is null");
    }
    if (const float* v = metaValues<float>(data, meta, "com.tavro.aec.faceLumaRatio")) {
        // Negative ratios become 0 because -1 is the mark for a missing tag: -0.2 is sent as 0, no
        // tag as -1.
        mArea.faceLumaRatio = *v < 0.0f ? 0.0f : *v;
        DIZ_LOGI(ALGO_TURBO_HDR, "get faceLumaRatio:%f ", static_cast<double>(mArea.faceLumaRatio));
    } else {
        mArea.faceLumaRatio = -1.0f;
        DIZ_LOGI(ALGO_PREVIEWDECISION, "Meta 'com.tavro.aec.faceLumaRatio' is null");
    }
    if (const int32_t* v = tagValues<int32_t>(meta, ANDROID_JPEG_ORIENTATION)) {
        mArea.deviceOrientation = *v;
        DIZ_LOGI(ALGO_TURBO_HDR, "get device  orientation:%d ", *v);
    } else {
        mArea.deviceOrientation = 0;
        DIZ_LOGE(ALGO_TURBO_HDR, "get device  orientation is null!");
    }
    if (const float* v = metaValues<float>(data, meta, "com.tavro.rawhdr.isp.irratio")) {
        mArea.irratio = *v;
        DIZ_LOGI(ALGO_TURBO_HDR, "get irratio %f", static_cast<double>(*v));
    } else {
        mArea.irratio = 0.0f;
        DIZ_LOGI(ALGO_TURBO_HDR, "get 'com.tavro.rawhdr.isp.irratio' is null");
    }
    // The tuning matrix is the starting choice. The synchronised matrix replaces it if present,
    // otherwise the frame's colour transform does if it converts cleanly; a failed conversion
    // leaves the tuning matrix.
    mArea.colour.pCcm = ccm;
    if (const float* v = metaValues<float>(data, meta, "com.tavro.custom.ccm.sync.result", 9)) {
        // Points into the metadata itself, with no copy made, so the base frame's metadata must
        // not be rewritten or freed while the SDK still uses the record.
        mArea.colour.pCcm = const_cast<float*>(v);
        logCcm("get CCM", v);
    } else {
        void* value = nullptr;
        size_t n = 0;
        if (meta != nullptr && DIZMetadata::getMetadata(meta, ANDROID_COLOR_CORRECTION_TRANSFORM, &value, &n) == 0 &&
            value != nullptr && n == 9) {
            int32_t flip = 0;
            const bool flipped = jsonInts("com.tavro.ccm.main.diagonal.flip", &flip, 1) > 0 && flip != 0;
            if (turbohdr2::colourTransform(static_cast<const int32_t*>(value), n, flipped, transformCcm)) {
                mArea.colour.pCcm = transformCcm;
                logCcm("get CCM", transformCcm);
            } else {
                DIZ_LOGE(ALGO_TURBO_HDR, "colour transform with a zero denominator: the tuning matrix is used");
            }
        }
    }
    if (supportSetFaceCcm) {
        if (const float* v = metaValues<float>(data, meta, "com.tavro.custom.awb.face.ccm", 9)) {
            std::memcpy(faceCcm, v, sizeof(faceCcm));
            DIZ_LOGD(ALGO_TURBO_HDR, "get Face CCM: [%f %f %f] [%f %f %f] [%f %f %f]", v[0], v[1], v[2], v[3], v[4], v[5],
                     v[6], v[7], v[8]);
        } else {
            // Must follow the choice above, since the face matrix falls back to whichever global
            // matrix was picked. The values are copied, so faceCcm does not depend on the
            // metadata.
            std::memmove(faceCcm, mArea.colour.pCcm, sizeof(faceCcm));
            DIZ_LOGI(ALGO_TURBO_HDR, "fill Face CCM with global CCM");
        }
    }
    float lux[3] = {200.0f, 300.0f, 280.0f};
    if (jsonFloats("TURBO_RAW_SCENE_MODE_PARAMETERS", lux, 3, sensorName) > 0) {
        DIZ_LOGI(ALGO_TURBO_HDR, "outdoorLux:%f, indoorLux:%f, nightLux:%f", lux[0], lux[1], lux[2]);
    } else {
        DIZ_LOGW(ALGO_TURBO_HDR, "TURBO_RAW_SCENE_MODE_PARAMETERS is null");
    }
    const float L = static_cast<float>(previewLuxIndex);
    // With the defaults 200 and 300, a lux index of 150 gives 2, 250 gives 1 and 350 gives 3. Both
    // bounds themselves are excluded from 3, and the third number is only logged.
    mArea.scene_mode = L <= lux[0] ? 2 : (L > lux[1] ? 3 : 1);
    int32_t race = 0;
    if (const int32_t* v = metaValues<int32_t>(data, meta, "com.tavro.face.RaceLabel")) {
        race = *v;
        DIZ_LOGI(ALGO_TURBO_HDR, "facelabel:%d", race);
    } else {
        DIZ_LOGW(ALGO_TURBO_HDR, "face.RaceLabel is null");
    }
    const int32_t* asd = metaValues<int32_t>(data, meta, "com.tavro.asd.scene.value");
    const int32_t ai = asd != nullptr ? *asd : 0;
    DIZ_LOGI(ALGO_TURBO_HDR, "aiSceneValue:%d", ai);
    int32_t flags[3] = {};
    if (jsonInts("com.tavro.scene.AIscenemode", flags, 3) > 0) {
        // The first match wins, and each one needs its own configuration flag. 0 means no match,
        // which keeps the lux-based mode.
        int32_t code = 0;
        if (flags[0] == 1 && ai == 6) code = 9;
        else if (flags[1] == 1 && ai == 15) code = 10;
        else if (flags[2] == 1 && race == 4) code = 104;
        if (code != 0) {
            mArea.scene_mode = code;
            DIZ_LOGI(ALGO_TURBO_HDR, "gTurboHdrParam.scene_mode:%d", code);
        }
    }
    // Applied last, so the user interface's value outranks the detected scene: mode 9 from AI
    // value 6 becomes 13 when this tag is 2. Values other than 1, 2 and 3 change nothing.
    if (const int32_t* v = metaValues<int32_t>(data, meta, "com.tavro.asd.ui.value")) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "get presetAiScene: %d", *v);
        if (*v == 1) mArea.scene_mode = 16;
        else if (*v == 2) mArea.scene_mode = 13;
        else if (*v == 3) mArea.scene_mode = 9;
    }
    prepareBokehCrop(data);
    // -1 says the tag is missing. Value 10 is passed on only when no face was found and value 1
    // only when there is one; the remaining combinations give 0.
    mArea.isFoggingScene = -1;
    if (const int32_t* v = metaValues<int32_t>(data, meta, "com.tavro.aec.isbigbacklightcase")) {
        if (*v == 10) mArea.isFoggingScene = faceCount == 0 ? 10 : 0;
        else if (*v == 1) mArea.isFoggingScene = faceCount > 0 ? 1 : 0;
        else mArea.isFoggingScene = 0;
    }
}

// Clears both crop records first, so a capture that needs no crop does not inherit the last one's
// rectangle. The zoom ratio is refreshed even then, but parameters 57, 65 and 38 are sent only
// when a crop is prepared.
void TurboRaw::prepareBokehCrop(AlgoProcessData* data) {
    mArea.cropInfo = _tag_ARC_TRB_DCIR_CROPHOMOINFO{};
    mArea.cropInfoV2 = _tag_ARC_TRB_DCIR_CROPHOMOINFO_V2{};
    const int operation = param<int>(data, "operation_mode", 32785);
    const bool zoomCrop = param<bool>(data, "portrait_support_zoom_crop", false) && data->capMode == DIZ_CAPMODE_REAR_BOKEH;
    const double zoom = param<double>(data, "zoom_ratio", 1.0);
    // Cut to one decimal, not rounded: 2.57 becomes 25 and then 2.5.
    mArea.zoomRatio = static_cast<float>(saturateToInt(std::trunc(zoom * 10.0))) / 10.0f;
    const int b = data->baseFrameIndex;
    const bool prepare = DIZUtils::isRearBokeh_1_5X(data) || DIZUtils::isRearBokeh_3_7X(data) ||
                         (operation == 32816 && !turbohdr2::state().lastIZoomMode) || zoomCrop ||
                         DIZUtils::isBokehNeedCrop(data, b) || isPortrait3xFallback(data->pParamsHolder);
    if (!prepare) return;
    APSRECT& r = mArea.zoomCropRect;
    r = APSRECT{};
    DIZCropUtils::getCropRegion(data, r, b, true);
    // The rectangle is both input and output here; the return value is only logged.
    const int inputCrop = DIZCropUtils::getInputCropRegion(data, r, r, b);
    const int sizeMode = param<int>(data, "size_mode", 0);
    const uint32_t sw = static_cast<uint32_t>(std::max(snapshotWidth, 0));
    const uint32_t sh = static_cast<uint32_t>(std::max(snapshotHeight, 0));
    int32_t needCrop = 0;
    // Three cases follow: a size mode with zoom crop reshapes and centres the rectangle, a size
    // mode alone keeps it but still asks for a crop, and no size mode asks only if its size
    // differs from the snapshot's.
    if (sizeMode != 0 && zoomCrop) {
        DIZCropUtils::adjustFrameRatio(data, r);
        // Sizes rounded up to 4, held to the snapshot (the rectangle is unsigned: a size past it
        // would centre at a wrapped offset), and centred in it.
        r.width = std::min((r.width + 3u) & ~3u, sw & ~3u);
        r.height = std::min((r.height + 3u) & ~3u, sh & ~3u);
        // For a snapshot 4096 wide, a crop of 1001 is rounded to 1004 and starts at 1546. The
        // clamp above guarantees the subtraction cannot go below zero.
        r.left = (sw - r.width) / 2;
        r.top = (sh - r.height) / 2;
        needCrop = 1;
    } else if (sizeMode != 0) {
        needCrop = 1;
    } else {
        needCrop = (r.width == sw && r.height == sh) ? 0 : 1;
    }
    _tag_ARC_TRB_DCIR_CROPHOMOINFO& c = mArea.cropInfo;
    c.i32NeedCrop = needCrop;
    c.cropRect[0] = saturateToInt(r.left);
    c.cropRect[1] = saturateToInt(r.top);
    // The record wants right and bottom, not width and height. The sum is made in double because
    // unsigned addition could wrap before saturateToInt sees it.
    c.cropRect[2] = saturateToInt(static_cast<double>(r.left) + r.width);
    c.cropRect[3] = saturateToInt(static_cast<double>(r.top) + r.height);
    setTRBCropHomoInfoV2(data, &mArea.cropInfoV2, &c);
    const _tag_ARC_TRB_DCIR_CROPHOMOINFO_V2& v2 = mArea.cropInfoV2;
    DIZ_LOGI(ALGO_BOKEH,
             "trbokeh i32NeedCrop:%d, cropRect: %d, %d, %d, %d, MainInputSize: [%d, %d], SubInputSize:[%d, %d], "
             "InputCropRet: %d",
             c.i32NeedCrop, c.cropRect[0], c.cropRect[1], c.cropRect[2], c.cropRect[3], v2.MainInputSize[0],
             v2.MainInputSize[1], v2.SubInputSize[0], v2.SubInputSize[1], inputCrop);
    setTRParam(65, &mArea.zoomRatio);
    setTRParam(38, &mArea.cropInfo);
}

// Builds the V2 record from the plain one and sends it as parameter 57. The rectangle comes from
// info as floats; input sizes, fallback flag and calibration crops come from a struct supplied
// through the parameters.
void TurboRaw::setTRBCropHomoInfoV2(AlgoProcessData* data, _tag_ARC_TRB_DCIR_CROPHOMOINFO_V2* v2,
                                    _tag_ARC_TRB_DCIR_CROPHOMOINFO* info) {
    if (data == nullptr || v2 == nullptr || info == nullptr) return;
    v2->i32NeedCrop = info->i32NeedCrop;
    for (int k = 0; k < 4; ++k) v2->cropRect[k] = static_cast<float>(info->cropRect[k]);
    // The parameter carries the struct's address as a number, so whoever set it must keep the
    // struct alive until this call. 0 means none was given, and those fields keep the zeros from
    // prepareBokehCrop.
    const long long address = param<long long>(data, "turbo_bokeh_crop_info_struct", 0LL);
    if (address != 0) {
        const auto* src = reinterpret_cast<const _tag_ARC_TRB_DCIR_CROPHOMOINFO_V2*>(static_cast<intptr_t>(address));
        // Copied field by field, so the crop flag and rectangle just written for this capture are
        // not overwritten by the struct's own.
        std::memcpy(v2->MainInputSize, src->MainInputSize, sizeof(v2->MainInputSize));
        std::memcpy(v2->SubInputSize, src->SubInputSize, sizeof(v2->SubInputSize));
        v2->i32NeedFallback = src->i32NeedFallback;
        std::memcpy(v2->recMainCaliCrop, src->recMainCaliCrop, sizeof(v2->recMainCaliCrop));
        std::memcpy(v2->recSubCaliCrop, src->recSubCaliCrop, sizeof(v2->recSubCaliCrop));
    }
    DIZ_LOGI(ALGO_BOKEH,
             "i32NeedCrop:%d, i32NeedFallback:%d, cropRect: [%f, %f, %f, %f], recMainCaliCrop: [%f, %f, %f, %f], "
             "recSubCaliCrop:[%f, %f, %f, %f], MainInputSize: [%d, %d], SubInputSize:[%d, %d]",
             v2->i32NeedCrop, v2->i32NeedFallback, v2->cropRect[0], v2->cropRect[1], v2->cropRect[2], v2->cropRect[3],
             v2->recMainCaliCrop[0], v2->recMainCaliCrop[1], v2->recMainCaliCrop[2], v2->recMainCaliCrop[3],
             v2->recSubCaliCrop[0], v2->recSubCaliCrop[1], v2->recSubCaliCrop[2], v2->recSubCaliCrop[3],
             v2->MainInputSize[0], v2->MainInputSize[1], v2->SubInputSize[0], v2->SubInputSize[1]);
    setTRParam(57, v2);
}

}  // namespace android
