// Couple HDR metadata record, face regions and tuning rows (both generations).
#include <cutils/properties.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "couplehdr/CoupleHdrRecords.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZSaturate.h"

namespace android::chdr {

namespace {

// Builds what a merge run needs to know about its shot: the per-request record, read from vendor
// metadata, and the tuning table, read from JSON or built in. gatherMetadata comes first, since
// readTuning searches by the record's sensor name and face count, and isoRow and luxRow are then
// given its ISO and lux. The generations share the record, but their own values lie in one union,
// so each path must touch its own member alone. A source that is absent is mostly logged and
// passed over, which leaves the field as the caller handed it in. With debug bit 1 set, simulate
// overwrites parts of the record before the tuning is chosen.
constexpr int kSensitivityTag = 0xE0002;
constexpr int kBoostTag = 0x10028;
constexpr int kJpegOrientationTag = 0x70003;

template <typename T>
bool tagValue(camera_metadata* meta, int tag, T& out) {
    void* v = nullptr;
    size_t n = 0;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, tag, &v, &n) != 0 || v == nullptr || n == 0) return false;
    std::memcpy(&out, v, sizeof(T));
    return true;
}

// Success means a non-null pointer and a non-zero count, so callers can copy from v straight away.
// Both outputs are cleared first and hold nothing from an earlier lookup if this one fails. The
// frame number indexes logicMeta unchecked: callers must keep it inside the array, as
// bypassDecision does by clamping its loop.
bool namedValue(AlgoProcessData* data, const char* name, void** v, size_t* n, int frame = 0) {
    camera_metadata* meta = data->logicMeta[frame];
    *v = nullptr;
    *n = 0;
    return meta != nullptr && data->vendorTagMap != nullptr &&
           DIZMetadata::getMetadata(meta, data->vendorTagMap, name, v, n) == 0 && *v != nullptr && *n != 0;
}

bool tagNamed(AlgoProcessData* data, int frame, const char* name, int32_t& out) {
    void* v = nullptr;
    size_t n = 0;
    if (!namedValue(data, name, &v, &n, frame)) return false;
    std::memcpy(&out, v, sizeof(out));
    return true;
}

// A face record only counts when the whole record is there.
bool readFaces(AlgoProcessData* data, const char* name, PlatformFaceROIInfo& out) {
    void* v = nullptr;
    size_t n = 0;
    if (!namedValue(data, name, &v, &n) || n < sizeof(PlatformFaceROIInfo)) return false;
    std::memcpy(static_cast<void*>(&out), v, sizeof(out));
    return true;
}

// The flat array holds three leading values and then ten per row, so row k starts at 3 + 10 * k:
// row 0 at 3, row 1 at 13. Value 1 is the row count, which readKey has already taken out. The
// caller must keep rows at 15 or less; row 14 ends at index 152, the last of the 153 values.
SensorTuning populate(const float* values, int rows) {
    SensorTuning t{};
    t.needNcf = values[0] != 0.0f;
    t.denoiseEnable = values[2] != 0.0f;
    for (int k = 0; k < rows; ++k) {
        const float* r = values + 3 + 10 * k;
        TuningRow& row = t.rows[k];
        // The initialiser follows the member order of TuningRow, so reordering that struct would
        // silently shift values. The scene is unsigned and gets its own clamp: negative numbers
        // and NaN (the r[9] != r[9] test) give 0, and too large ones give UINT32_MAX, because
        // converting an out-of-range float to an integer is undefined in C++.
        row = {dizcommon::saturatedInt32(r[0]), dizcommon::saturatedInt32(r[1]), dizcommon::saturatedInt32(r[2]),
               dizcommon::saturatedInt32(r[3]), dizcommon::saturatedInt32(r[4]), r[5],
               dizcommon::saturatedInt32(r[6]), dizcommon::saturatedInt32(r[7]), dizcommon::saturatedInt32(r[8]),
               r[9] <= 0.0f || r[9] != r[9] ? 0u : (r[9] >= 4294967295.0f ? UINT32_MAX : static_cast<uint32_t>(r[9]))};
        DIZ_LOGI(ALGO_COUPLEHDR,
                 "final HDRParams[%d/%d]: needNcf: %d, denoiseEnable:%d,iso: %-5d, LuminDenoiseLevel: %-3d, "
                 "ColorDenoiseLevel: %-3d, SharpLevel: %-3d, RingNoiseLevel: %-3d, lux: %.2f, ToneLength: %-3d, "
                 "Brightness: %-3d, Saturation: %-3d, SceneType: %d",
                 k, rows, t.needNcf, t.denoiseEnable, row.iso, row.lumin, row.color, row.sharp, row.ring,
                 static_cast<double>(row.lux), row.tone, row.bright, row.sat, static_cast<int>(row.scene));
    }
    return t;
}

// On failure out and rows stay untouched, which lets readTuning try a second key with the same
// variables.
bool readKey(const std::string& key, const char* sensor, SensorTuning& out, int& rows) {
    const void* v = nullptr;
    size_t n = 0;
    DIZJsonParser::getJsonMetadata(key.c_str(), &v, &n, sensor);
    DIZ_LOGI(ALGO_COUPLEHDR, "get json param %s , pData: %p, count: %d, sensorName: %s", key.c_str(), v,
             static_cast<int>(n), sensor);
    if (v == nullptr || n == 0) return false;
    // Starting from zeros makes a short record harmless to read: with 13 values and a stated count
    // of 2, row 0 is filled and row 1 is all zeros. Values beyond the 153rd are dropped.
    float values[kTuningValues] = {};
    std::memcpy(values, v, sizeof(float) * (n < kTuningValues ? n : kTuningValues));
    DIZ_LOGI(ALGO_COUPLEHDR, "getJsonMetadata, pData: %p, count: %d, isoZoneNumber: %f", v, static_cast<int>(n),
             static_cast<double>(values[1]));
    const int32_t zones = dizcommon::saturatedInt32(values[1]);
    // The stated count is held to 0..15, so 20 becomes 15 and -1 becomes 0. A count of 0 still
    // succeeds; both row searches then answer 0, and that row is all zeros.
    rows = zones < 0 ? 0 : (zones > kTuningRows ? kTuningRows : zones);
    out = populate(values, rows);
    return true;
}

}  // namespace

// Built once on the first call and shared from then on, so the reference stays valid for the life
// of the program. Ten rows are set, ordered from high to low ISO and lux as the row searches
// expect; row 4, for example, is ISO 1600, lux 350, scene 2. The remaining five stay zero.
const SensorTuning& builtinTuning() {
    static const SensorTuning table = [] {
        SensorTuning t{};
        const int32_t isos[10] = {6400, 4000, 3200, 2000, 1600, 1000, 640, 320, 160, 0};
        const float luxes[10] = {550, 550, 550, 550, 350, 300, 250, 200, 150, 0};
        const uint32_t scenes[10] = {2, 2, 2, 2, 2, 2, 1, 1, 0, 0};
        for (int k = 0; k < 10; ++k) t.rows[k] = {isos[k], 50, 20, 50, 0, luxes[k], 25, 0, 0, scenes[k]};
        t.needNcf = 1;
        t.denoiseEnable = 0;
        return t;
    }();
    return table;
}

// The key with ".face" is tried first when the record counts faces, so ROICount must be final
// before this call. If that key has no values, the suffix is cut off and the plain key is read;
// without faces there is a single attempt. The built-in table reports 15 rows although ten are
// set, but its row 9 has ISO 0 and stops the search for any ISO of 0 or more.
SensorTuning readTuning(const CoupleHdrParam& p, int& rows) {
    std::string key = "diz.params.snapshot.couplehdr";
    if (p.faceRoi.ROICount != 0) key += ".face";
    SensorTuning t{};
    if (readKey(key, p.sensorName, t, rows)) return t;
    const size_t face = key.find(".face");
    std::string tried = key;
    if (face != std::string::npos) {
        DIZ_LOGI(ALGO_COUPLEHDR, "get json param %s failed, try to get no face params", key.c_str());
        tried = key.substr(0, face);
        if (readKey(tried, p.sensorName, t, rows)) return t;
    }
    // Names the key read last: the one without ".face" after the retry.
    DIZ_LOGI(ALGO_COUPLEHDR, "get json param %s failed, use default params", tried.c_str());
    DIZ_LOGI(ALGO_COUPLEHDR, "get %s failed, use default param, paramArraySize: %d", key.c_str(), kTuningRows);
    rows = kTuningRows;
    return builtinTuning();
}

// Rows must run from high to low ISO, because the first match wins. In the built-in table ISO 800
// fails against 6400 down to 1000 and stops at 640, which is row 6.
int isoRow(const SensorTuning& t, int rows, int32_t iso) {
    for (int k = 0; k < rows; ++k)
        if (iso >= t.rows[k].iso) return k;
    return 0;
}

// Unlike the ISO search, a value equal to a row's limit does not match that row. In the built-in
// table lux 320 passes 300 and gives row 5, while lux 300 goes on to 250 and gives row 6.
int luxRow(const SensorTuning& t, int rows, float lux) {
    for (int k = 0; k < rows; ++k)
        if (lux > t.rows[k].lux) return k;
    return 0;
}

// Scales face boxes from detector coordinates to image coordinates and turns left, top, width,
// height into left, top, right, bottom. Both output arrays must have room for kMaxFaces entries:
// they are cleared in full before any early return, so slots past count read as zero.
void convertFaces(const PlatformFaceROIInfo& roi, int32_t width, int32_t height, int32_t& count,
                  int32_t (*rects)[4], int32_t* orient) {
    std::memset(rects, 0, sizeof(int32_t) * 4 * PlatformFaceROIInfo::kMaxFaces);
    std::memset(orient, 0, sizeof(int32_t) * PlatformFaceROIInfo::kMaxFaces);
    count = 0;
    // A zero detection size would scale by infinity: no faces then.
    if (roi.fdDimensionW == 0 || roi.fdDimensionH == 0) return;
    const float sx = static_cast<float>(width) / static_cast<float>(roi.fdDimensionW);
    const float sy = static_cast<float>(height) / static_cast<float>(roi.fdDimensionH);
    count = static_cast<int32_t>(roi.ROICount > 10u ? 10u : roi.ROICount);
    for (int i = 0; i < count; ++i) {
        const FaceROIData& f = roi.faces[i];
        const int32_t l = dizcommon::saturatedInt32(static_cast<float>(f.left) * sx);
        const int32_t t = dizcommon::saturatedInt32(static_cast<float>(f.top) * sy);
        rects[i][0] = l;
        rects[i][1] = t;
        // The right and bottom edges add the scaled size to the already rounded left and top. With
        // an image width of 4000 and a detection width of 1000 the scale is 4, so left 100 and
        // width 50 give 400 and 600.
        rects[i][2] = dizcommon::saturatedInt32(static_cast<float>(l) + static_cast<float>(f.width) * sx);
        rects[i][3] = dizcommon::saturatedInt32(static_cast<float>(t) + static_cast<float>(f.height) * sy);
        DIZ_LOGD(ALGO_COUPLEHDR, "faceInfo.resultROI[%d].faceRect.left _%d ,top %d right %d bottom %d", i, rects[i][0],
                 rects[i][1], rects[i][2], rects[i][3]);
        const float r = roi.roll[i];
        // The roll angle is sorted into quarter turns centred on 0, 90, 180 and 270 degrees, and
        // upper limits belong to the lower quarter: 45 gives 1, 46 gives 2, 180 gives 4, 270 gives
        // 3 and 316 is back at 1. The codes are not in angle order.
        orient[i] = (r <= 45.0f || r > 315.0f) ? 1 : (r <= 135.0f ? 2 : (r <= 225.0f ? 4 : 3));
    }
}

// Two tests can ask for a bypass: the sharpness variance is checked first, and the largest gyro
// value only if that did not already decide. The decision is stored apart from bypassEnable, and
// the run skips the merge when both are set.
int bypassDecision(AlgoProcessData* data, CoupleHdrParam& p) {
    p.scene.bypassEnable = 1;
    const void* v = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata("COUPLEHDR_BYPASS_ENABLE", &v, &n, p.sensorName) == 0 && v != nullptr && n != 0) {
        int32_t on = 0;
        std::memcpy(&on, v, sizeof(on));
        p.scene.bypassEnable = on != 0;
    }
    float control[3] = {0.35f, 0.0f, 0.2f};
    // Exactly three values are required; with any other count the defaults 0.35, 0 and 0.2 stay in
    // force.
    if (DIZJsonParser::getJsonMetadata("COUPLEHDR_BYPASS_CONTROL", &v, &n, p.sensorName) == 0 && v != nullptr && n == 3) {
        std::memcpy(control, v, sizeof(control));
        DIZ_LOGI(ALGO_COUPLEHDR, "COUPLEHDR_BYPASS_CONTROL, maxValidVirance: %f, mfnrBaseFrameBias: %f, gyroMotionThd: %f",
                 static_cast<double>(control[0]), static_cast<double>(control[1]), static_cast<double>(control[2]));
    }
    p.scene.bypassDecision = 0;
    void* sv = nullptr;
    size_t sn = 0;
    if (namedValue(data, "com.tavro.mfnr.sharpnessVal", &sv, &sn) && sn >= 4) {
        // One copy fills avgSharpness, varSharpness, selectFrameIndex and totalFrameNumber, so
        // these four floats must stay neighbours in this order in SceneV4.
        std::memcpy(&p.scene.avgSharpness, sv, 4 * sizeof(float));
        // The bias is taken off the chosen frame's index, which cannot drop below 0: index 3 with
        // bias 1 becomes 2. An average sharpness under 0.001 forces index 0.
        p.scene.selectFrameIndex = p.scene.avgSharpness < 0.001f ? 0.0f : std::max(0.0f, p.scene.selectFrameIndex - control[1]);
        p.scene.totalFrameNumber = std::max(p.scene.totalFrameNumber, control[1]);
        p.scene.bypassDecision = p.scene.varSharpness > control[0];
        DIZ_LOGI(ALGO_COUPLEHDR,
                 "getHDRAlgoMetaData mfnrInfo sharpnessVal avgSharpness:%f varSharpness:%f seletcFrmIdx:%d totalFrmno:%d",
                 static_cast<double>(p.scene.avgSharpness), static_cast<double>(p.scene.varSharpness),
                 dizcommon::saturatedInt32(p.scene.selectFrameIndex), dizcommon::saturatedInt32(p.scene.totalFrameNumber));
    } else {
        // A negative index marks that no sharpness result came; setupParams then hands the library
        // an MFNRIndex of -1.
        p.scene.selectFrameIndex = -1.0f;
        DIZ_LOGE(ALGO_COUPLEHDR, "getHDRAlgoMetaData mfnrInfo sharpnessVal is null");
    }
    if (p.scene.bypassDecision) return 0;
    p.scene.maxGyro = 0.0f;
    const int frames = std::min(std::max(data->frameNum, 0), AlgoProcessData::kMaxBuffers);
    for (int i = 0; i < frames; ++i) {
        void* g = nullptr;
        size_t gn = 0;
        if (namedValue(data, "com.tavro.gyroSqrCutom", &g, &gn, i)) {
            float gyro = 0.0f;
            std::memcpy(&gyro, g, sizeof(gyro));
            DIZ_LOGI(ALGO_COUPLEHDR, "com.tavro.gyroSqrCutom: %f", static_cast<double>(gyro));
            p.scene.maxGyro = std::max(p.scene.maxGyro, gyro);
        } else {
            DIZ_LOGE(ALGO_COUPLEHDR, "com.tavro.gyroSqrCutom is null");
        }
    }
    p.scene.bypassDecision = p.scene.maxGyro > control[2];
    // With five frames the loop reads 0 to 4 and the answer is 4, even if frame 4 had no gyro
    // value.
    return frames > 0 ? frames - 1 : 0;
}

void readAiSceneKeys(CoupleHdrParam& p) {
    const void* v = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata("COUPLEHDR_AISCENE_DETECTION", &v, &n, p.sensorName) != 0 || v == nullptr ||
        n < 3)
        return;
    int32_t values[3];
    std::memcpy(values, v, sizeof(values));
    p.scene.enableAIScene = values[0];
    p.scene.indoorLuxForAI = values[1];
    p.scene.lowlightLuxForAI = values[2];
    DIZ_LOGI(ALGO_COUPLEHDR, "getJsonMetadata, pData: %p, count: %d, enableAIScene:%d, indoorLuxForAI:%d, lowlightLuxForAI:%d",
             v, static_cast<int>(n), p.scene.enableAIScene, p.scene.indoorLuxForAI, p.scene.lowlightLuxForAI);
}

// Later rules override earlier ones. AI scene 9 at lux 120 with an indoor limit of 200 gives 1,
// but a detected red board turns that into 2. When the switch is below 1 the given type comes back
// unchanged, whatever the red-board flag says. readAiSceneKeys must have run before, as it
// supplies the switch and both limits.
int32_t aiSceneType(const CoupleHdrParam& p, int32_t sceneType) {
    if (p.scene.enableAIScene < 1) return sceneType;
    if (p.scene.aiScene == 9 && p.lux < static_cast<float>(p.scene.indoorLuxForAI)) sceneType = 1;
    if (p.scene.aiScene == 12 && p.lux > static_cast<float>(p.scene.lowlightLuxForAI)) sceneType = 2;
    if (p.scene.redboardDetected >= 1) sceneType = 2;
    return sceneType;
}

namespace {

// Generation 2's exposure-control values of frame 0, each kept at zero when absent.
void exposureValues(AlgoProcessData* data, CoupleHdrParam& p) {
    // Floats and 32-bit integers share this table because both are four bytes wide, the fixed
    // length copied below. A field of another width could not simply be added here.
    const struct {
        const char* name;
        void* field;
    } values[] = {
        {"com.tavro.aec.faceLumaRatio", &p.exposure.faceLumaRatio},
        {"com.qti.stats_control.aec_short_gain", &p.exposure.aecShortGain},
        {"com.qti.stats_control.drc_gain", &p.exposure.drcGain},
        {"com.qti.stats_control.dark_boost_gain", &p.exposure.darkBoostGain},
        {"com.tavro.control.bv", &p.exposure.curBv},
        {"com.tavro.control.dr.oeratio", &p.exposure.currentOeRatio},
        {"com.tavro.control.dr.b2d", &p.exposure.b2d},
        {"com.tavro.control.dr.oeltm", &p.exposure.currentOeLtm},
        {"com.mediatek.3afeature.aishutExistMotion", &p.exposure.aishutExistMotion},
    };
    for (const auto& e : values) {
        void* v = nullptr;
        size_t n = 0;
        if (namedValue(data, e.name, &v, &n))
            std::memcpy(e.field, v, 4);
        else
            DIZ_LOGI(ALGO_COUPLEHDR, "%s is null", e.name);
    }
}

}  // namespace

void gatherMetadata(AlgoProcessData* data, CoupleHdrParam& p, bool v4) {
    camera_metadata* meta = data->logicMeta[0];
    // Clearing first keeps the faces of an earlier request from surviving in a reused record.
    std::memset(static_cast<void*>(&p.faceRoi), 0, sizeof(p.faceRoi));
    if (v4) {
        if (!readFaces(data, "com.tavro.PlatformFaceROIInfoDIZ", p.faceRoi)) {
            DIZ_LOGE(ALGO_COUPLEHDR, "com.tavro.PlatformFaceROIInfoDIZ is null");
            std::memset(static_cast<void*>(&p.faceRoi), 0, sizeof(p.faceRoi));
        }
    } else if (!readFaces(data, "org.quic.camera2.oemfdresults.OEMFDResults", p.faceRoi)) {
        DIZ_LOGE(ALGO_COUPLEHDR, "org.quic.camera2.oemfdresults.OEMFDResults is null");
        std::memset(static_cast<void*>(&p.faceRoi), 0, sizeof(p.faceRoi));
        if (!readFaces(data, "com.tavro.PlatformFaceROIInfoDIZ", p.faceRoi)) {
            DIZ_LOGI(ALGO_COUPLEHDR, "com.tavro.PlatformFaceROIInfoDIZ is NULL!");
            std::memset(static_cast<void*>(&p.faceRoi), 0, sizeof(p.faceRoi));
        }
    }
    void* v = nullptr;
    size_t n = 0;
    if (namedValue(data, "com.qti.chi.statsaec.AecLux", &v, &n))
        std::memcpy(&p.lux, v, sizeof(float));
    else
        DIZ_LOGE(ALGO_COUPLEHDR, "getHDRAlgoMetaData luxindex is null");
    // These values share their storage with generation 4's scene values, so reading them there
    // would overwrite the scene fields.
    if (!v4) exposureValues(data, p);
    p.hdrScope = data->processDataResult.asdPipelineResult.hdrScope;
    if (!tagValue(meta, kSensitivityTag, p.iso)) DIZ_LOGE(ALGO_COUPLEHDR, "getHDRAlgoMetaData iso is null");
    int32_t boost = 0;
    // The boost is a percentage: ISO 400 with a boost of 150 becomes 600. Without it the plain
    // sensitivity stands.
    if (tagValue(meta, kBoostTag, boost))
        p.iso = dizcommon::saturatedInt32(static_cast<float>(p.iso) * static_cast<float>(boost) / 100.0f);
    else
        DIZ_LOGE(ALGO_COUPLEHDR, "getHDRAlgoMetaData preview_isp_dgain is null");
    const bool named = namedValue(data, "com.tavro.SensorName", &v, &n);
    // The search for the terminator is bounded by the entry's own size, because the text need not
    // end in a zero byte.
    const size_t len = named ? strnlen(static_cast<const char*>(v), n) : 0;
    // A name over 31 characters is cut to 31 by generation 2 but refused by generation 4, which
    // then keeps the name the record already had. The name selects the JSON tuning, so this
    // decides which table is found.
    if (named && (!v4 || len <= 31)) {
        const size_t keep = len < 31 ? len : 31;
        std::memcpy(p.sensorName, v, keep);
        p.sensorName[keep] = '\0';
    } else {
        DIZ_LOGE(ALGO_COUPLEHDR, "getHDRAlgoMetaData SensorName is null");
    }
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>("input_ev_list:", p.evList, 24);
    const int frames = data->frameNum < 1 ? 1 : (data->frameNum > 24 ? 24 : data->frameNum);
    // The last frame's EV moves to position 1, the second of the two positions that are merged:
    // {0, -12, -24} becomes {0, -24, -12}. With two frames the swap changes nothing.
    if (frames > 1) std::swap(p.evList[1], p.evList[frames - 1]);
    for (int i = 0; i < frames; ++i) DIZ_LOGI(ALGO_COUPLEHDR, "pMetaData->evList[%d]: %d", i, p.evList[i]);
    if (v4) {
        p.scene.aiScene = data->aiSceneId;
        int32_t o = 0;
        if (tagValue(meta, kJpegOrientationTag, o))
            p.scene.orientation = (o == 0 || o == 90 || o == 180 || o == 270) ? o : 90;
        else
            DIZ_LOGE(ALGO_COUPLEHDR, "getHDRAlgoMetaData ANDROID_JPEG_ORIENTATION is null");
        const int last = bypassDecision(data, p);
        // The red-board flag comes from the metadata the gyro loop read last.
        p.scene.redboardDetected = 0;
        if (!tagNamed(data, last, "com.tavro.control.ae.redboard.detected", p.scene.redboardDetected))
            DIZ_LOGE(ALGO_COUPLEHDR, "getHDRAlgoMetaData redboard.detected is null");
    }
}

// An unset property and an empty one both answer false, since the default is the empty text and a
// length above 0 is required.
bool propertyText(const char* name, char (&value)[PROPERTY_VALUE_MAX]) {
    value[0] = '\0';
    return g_PropEnableFlag && property_get(name, value, "") > 0;
}

// Text that does not start with a number converts to 0 and still counts as set; fractions go
// through the same saturating conversion as the other values.
bool propertyInt(const char* name, int32_t& out) {
    char value[PROPERTY_VALUE_MAX];
    if (!propertyText(name, value)) return false;
    out = dizcommon::saturatedInt32(std::strtod(value, nullptr));
    return true;
}

// Some numbers mean "not set": 1000 for the EVs, 10000 for the face values, and an ISO below 101
// or a lux of 0 or less is ignored.
void simulate(CoupleHdrParam& p, int32_t& count, int32_t (*rects)[4], int32_t* orient) {
    int32_t v = 0;
    if (propertyInt("persist.camera.chdr.iso", v) && v >= 101) p.iso = v;
    if (propertyInt("persist.camera.chdr.ev0", v) && v != 1000) p.evList[0] = v;
    if (propertyInt("persist.camera.chdr.ev1", v) && v != 1000) p.evList[1] = v;
    char text[PROPERTY_VALUE_MAX];
    const float lux = propertyText("persist.camera.chdr.lux", text) ? std::strtof(text, nullptr) : 0.0f;
    if (lux > 0.0f) p.lux = lux;
    // Detected faces are dropped here, and one face returns only if an orientation is given. Edges
    // without a property keep the converted rectangle of face 0.
    count = 0;
    if (propertyInt("persist.camera.chdr.faceorient", v) && v != 10000) {
        orient[0] = v;
        count = 1;
    }
    const char* edges[4] = {"persist.camera.chdr.faceleft", "persist.camera.chdr.facetop",
                            "persist.camera.chdr.faceright", "persist.camera.chdr.facebottom"};
    for (int k = 0; k < 4; ++k)
        if (propertyInt(edges[k], v) && v != 10000) rects[0][k] = v;
    // readTuning picks its key by this count, so it has to follow the simulated face.
    p.faceRoi.ROICount = static_cast<uint32_t>(count);
    DIZ_LOGI(ALGO_HDR, "chdr simulation input, ISO:%d, ev:[%d,%d], fLux:%f", p.iso, p.evList[0], p.evList[1],
             static_cast<double>(p.lux));
}

}  // namespace android::chdr
