// The preview metadata parse: the frame's camera metadata into the digest, in 76 steps held as
// data. A step reads its entry by the tag id init resolved; a step that needs more than one
// value into one field has a handler. Every read is bounded by the entry's own size: what an
// entry lacks keeps its reset value.
#include <cmath>
#include <cstddef>
#include <cstring>

#include <system/camera_metadata_tags.h>

#include "DizPreviewAccess.h"
#include "DizPreviewDecision.h"
#include "DizPreviewLog.h"
#include "DizPreviewTags.h"

namespace {

using PM = DizMetadataDecision::ParserMetadata;

// The state of one parse run, handed to each step. captureIntent begins as 1 and is set by step 44
// for steps 45 and 70, so those must come later in the table.
struct Ctx {
    DizPreviewDecision& d;
    DizMetadataDecision& md;
    PM& pm;
    camera_metadata* meta;
    int captureIntent;
};

// None marks rows that a handler serves. The others tell plainStep how many bytes to copy into the
// field.
enum class SType : uint8_t { None, Int, Float, Int64, Byte, Ints, Floats };
// An entry as the metadata holds it: first byte, size in bytes, bytes per element.
struct Entry {
    // Null data means the entry is absent. elem is kept because an integer may arrive as a
    // one-byte enumeration or as a four-byte value, and the reader has to tell them apart.
    const uint8_t* data = nullptr;
    size_t bytes = 0;
    size_t elem = 0;
};
using Handler = void (*)(Ctx& c, const Entry& e);

// One row of the parse. The source is the vendor name if set, else the Android tag. With neither,
// the row gets an empty entry and its handler works on what earlier rows stored.
struct Step {
    int step;
    const char* vendor;     // vendor entry name, or null
    uint32_t androidTag;    // Android tag when vendor is null
    SType type;             // plain steps: what is read into field
    size_t field;           // offset in ParserMetadata
    int n;                  // elements for Ints / Floats
    const char* presentFmt;  // logged with the value(s)
    const char* absentFmt;   // logged with the metadata pointer
    unsigned absentLevel;
    Handler handler;        // the whole step (data null when absent)
};

constexpr uint32_t kNone = 0;
constexpr const char* kParseFunc = "dizPreviewMetadataParse";

// The compiler checks that the member exists, not that its type fits the row. A VINT, AINT or VFLT
// row writes four bytes at the offset, so its member must be a four-byte field of the same kind.
#define F(member) offsetof(PM, member)
#define VINT(step, name, member, present, absent) {step, name, kNone, SType::Int, F(member), 1, present, absent, DIZ_LOG_DEBUG, nullptr}
#define VFLT(step, name, member, present, absent) {step, name, kNone, SType::Float, F(member), 1, present, absent, DIZ_LOG_DEBUG, nullptr}
#define AINT(step, tag, member, present, absent) {step, nullptr, tag, SType::Int, F(member), 1, present, absent, DIZ_LOG_DEBUG, nullptr}
#define VHDL(step, name, handler) {step, name, kNone, SType::None, 0, 0, nullptr, nullptr, DIZ_LOG_DEBUG, handler}
#define AHDL(step, tag, handler) {step, nullptr, tag, SType::None, 0, 0, nullptr, nullptr, DIZ_LOG_DEBUG, handler}
#define CALC(step, handler) {step, nullptr, kNone, SType::None, 0, 0, nullptr, nullptr, DIZ_LOG_DEBUG, handler}

// The first element of an entry. An integer entry of one-byte elements (the enumerations of
// the Android tags) gives its byte; other reads need the whole value.
bool first(const Entry& e, int32_t& out) {
    if (e.data == nullptr) return false;
    // A one-byte entry holding 18 gives 18. Copying four bytes instead would read past its end.
    if (e.elem == 1 && e.bytes >= 1) {
        out = e.data[0];
        return true;
    }
    // A value cut short counts as absent, and out is not written.
    if (e.bytes < 4) return false;
    std::memcpy(&out, e.data, 4);
    return true;
}

// Serves the other types, here float and int64_t, since an int32_t argument picks the plain
// overload above. It has no one-byte case: an int64_t read from a four-byte entry fails and leaves
// out untouched.
template <typename T>
bool first(const Entry& e, T& out) {
    if (e.data == nullptr || e.bytes < sizeof(T)) return false;
    std::memcpy(&out, e.data, sizeof(T));
    return true;
}

int32_t truncToInt(float v) { return dizpd::toInt(v); }

// Step 2: the scene-detection text.
void resultData(Ctx& c, const Entry& e) {
    if (e.data == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "com.tavro.diz.result.data is null");
        return;
    }
    // The text may lack a terminator, so the scan also stops at the end of the entry. The view
    // points into the metadata itself and has no terminator of its own, hence the explicit length
    // in the log format.
    size_t n = 0;
    while (n < e.bytes && e.data[n] != '\0') ++n;
    const std::string_view text(reinterpret_cast<const char*>(e.data), n);
    DIZ_LOGD(ALGO_PREVIEWDECISION, "com.tavro.diz.result.data is %.*s", static_cast<int>(text.size()), text.data());
    c.d.dizResultDataParseView(text);
}

// Step 15: the AEC's HDR decision, 8 ints (what the entry holds of them).
void aecHdrDecision(Ctx& c, const Entry& e) {
    if (e.data == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.aecHdrDecision is null");
        return;
    }
    // Starts from the current values, so a short entry replaces just the front. Twelve bytes set
    // the valid, enable and decision fields and leave the five EV values as they were.
    int32_t w[8] = {c.pm.aecHdrDecisionValid, c.pm.aecHdrEnable, c.pm.aecHdrDecision};
    for (int i = 0; i < 5; ++i) w[3 + i] = c.pm.aecHdrEvList[i];
    // Whole ints only, eight at most: an entry of 30 bytes gives seven, and the last two bytes are
    // dropped.
    const size_t n = e.bytes / 4 < 8 ? e.bytes / 4 : 8;
    std::memcpy(w, e.data, n * 4);
    c.pm.aecHdrDecisionValid = w[0];
    c.pm.aecHdrEnable = w[1];
    c.pm.aecHdrDecision = w[2];
    for (int i = 0; i < 5; ++i) c.pm.aecHdrEvList[i] = w[3 + i];
    // For camera 1 this can raise isHdrDetected before step 21 runs. Step 21 leaves it alone for
    // that camera unless sSupportedFrontHDR is set; then a present hdr_detected entry overwrites
    // it.
    if (gDizPd.tuning.sIsSupportAecHdrDecision && c.md.inputParam.cameraId == 1 && c.pm.aecHdrDecisionValid != 0 &&
        c.pm.aecHdrEnable != 0) {
        c.pm.isHdrDetected = 1;
    }
}

// Step 21.
void hdrDetected(Ctx& c, const Entry& e) {
    int32_t v = 0;
    if (!first(e, v)) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.isHdrDetected is null");
        return;
    }
    const DizPreviewTuning& t = gDizPd.tuning;
    // The raw value goes to isHALHdrDetect, while isHdrDetected also needs multi-camera mode 1 or
    // a scope strictly above the threshold. With v = 1, mode 0 and a threshold of 40, a scope of
    // 41 gives 1 and a scope of 40 gives 0.
    if (c.md.inputParam.cameraId != 1 || t.sSupportedFrontHDR) {
        c.pm.isHALHdrDetect = v;
        c.pm.isHdrDetected = (v > 0 && (c.md.inputParam.multiCameraMode == 1 || c.pm.hdrScope > t.sHdrScopeDefTh)) ? 1 : 0;
    }
    DIZ_LOGV(ALGO_PREVIEWDECISION, "isHdrDetected: %d, hdrScope:%d, hdrScopeDefault:%d, isHALHdrDetect:%d",
             c.pm.isHdrDetected, c.pm.hdrScope, t.sHdrScopeDefTh, c.pm.isHALHdrDetect);
}

// Step 24.
void coupleHdrDetected(Ctx& c, const Entry& e) {
    const DizPreviewTuning& t = gDizPd.tuning;
    // In this case the entry is ignored and the result of step 21 is copied, so this step has to
    // stay behind it.
    if (t.sHdrVersion == 7 && t.sHdrDetectedUsed) {
        c.pm.isCoupleHDRDetected = c.pm.isHdrDetected;
    } else {
        int32_t v = 0;
        if (!first(e, v)) {
            DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.isCoupleHDRDetected is null");
            return;
        }
        c.pm.isCoupleHDRDetected = v;
    }
    DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.isCoupleHDRDetected: %d", c.pm.isCoupleHDRDetected);
}

// Steps 27 and 28: the professional night mode.
void nightExposureTime(Ctx& c, const Entry& e) {
    int64_t v = 0;
    if (!first(e, v)) {
        // A missing exposure time clears the mode but not the stored time. Step 28 follows and can
        // only switch the mode on.
        c.pm.isNightProMode = 0;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "sensor.night.exposureTime is null");
        return;
    }
    c.pm.nightExposureTime = v;
    c.pm.isNightProMode = v > 0 ? 1 : 0;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.isNightProMode %d", c.pm.isNightProMode);
}

void nightSensitivity(Ctx& c, const Entry& e) {
    int32_t v = 0;
    if (!first(e, v)) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "sensor.night.sensitivity is null");
        return;
    }
    c.pm.nightSensitivity = v;
    // An exposure time of 0 with a sensitivity of 800 therefore still ends in mode 1. A
    // sensitivity of 0 keeps whatever step 27 decided.
    if (v >= 1) c.pm.isNightProMode = 1;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.isNightProMode %d", c.pm.isNightProMode);
}

// Steps 32 and 33: the count-down estimates, nanoseconds to milliseconds.
void countDown(Ctx& c, const Entry& e) {
    DizPreviewParseState& p = gDizPd.parse;
    int64_t ns = 0;
    if (!first(e, ns)) {
        // Without the entry the shared estimate becomes 1000 ms, while
        // superNight.nightTotalExpTime keeps the value it had.
        p.sNightTripodModeTotalExpTime = 1000;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.superNight.nightTotalExpTime  is null");
        return;
    }
    const int32_t t = static_cast<int32_t>(ns / 1000000);
    c.md.superNight.nightTotalExpTime = t;
    p.sNightTripodModeTotalExpTime = t;
    // Raises short non-zero estimates to 2000 ms for versions other than 7. An entry of 1500000000
    // ns gives 1500: nightTotalExpTime becomes 2000, but sNightTripodModeTotalExpTime stays 1500.
    // An estimate of 0 is not raised.
    if (gDizPd.settings.sSuperNightVersion != 7 && t >= 1 && t <= 1999) c.md.superNight.nightTotalExpTime = 2000;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.superNight.nightTotalExpTime : %d, sNightTripodModeTotalExpTime: %d",
             c.md.superNight.nightTotalExpTime, p.sNightTripodModeTotalExpTime);
}

void countDownNight(Ctx&, const Entry& e) {
    DizPreviewParseState& p = gDizPd.parse;
    int64_t ns = 0;
    if (!first(e, ns)) {
        // Falls back to the estimate step 32 has just stored for this frame, which fixes the order
        // of the two steps.
        p.sNightModeTotalExpTime = p.sNightTripodModeTotalExpTime;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "com.tavro.count.down.estimator.nightmode  is null");
        return;
    }
    p.sNightModeTotalExpTime = static_cast<int32_t>(ns / 1000000);
    DIZ_LOGD(ALGO_PREVIEWDECISION, "sNightModeTotalExpTime : %d", p.sNightModeTotalExpTime);
}

// Step 36.
void sceneMode(Ctx& c, const Entry& e) {
    int32_t v = 0;
    if (first(e, v)) {
        c.pm.controlSceneMode = v;
    } else {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "mControlSceneMode is null");
    }
    // Runs even when the entry is missing, then with the scene mode already held. Mode 18 gives 2
    // whatever autoHdr says. Otherwise autoHdr, read in step 3, decides between 1 and 0.
    c.pm.isHDRmode = c.pm.controlSceneMode == 18 ? 2 : (c.pm.autoHdr == 1 ? 1 : 0);
    DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.isHDRmode is %d", c.pm.isHDRmode);
}

// Step 37.
void flashMode(Ctx& c, const Entry& e) {
    int32_t v = 0;
    if (!first(e, v)) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.appFlashMode is null");
        return;
    }
    c.pm.appFlashMode = v;
    gDizPd.parse.sIsTorchMode = v == 2;
    // Merges the flash mode with the isFlashSnapshot read in step 13: either one is enough for 1.
    // A snapshot value other than 1 becomes 0 unless the flash mode is 2. Other cameras keep the
    // entry of step 13 unchanged.
    if (c.md.inputParam.cameraId == 1) c.pm.isFlashSnapshot = (v == 2 || c.pm.isFlashSnapshot == 1) ? 1 : 0;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.appFlashMode:%d", v);
}

// Step 42.
void rawBoost(Ctx& c, const Entry& e) {
    int32_t b = 0;
    if (!first(e, b)) {
        // Without a boost the sensor ISO from step 41 is the current ISO. currentIspGain is not
        // touched.
        c.pm.currentIso = c.pm.sensorIso;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.currentIspGain is null");
        return;
    }
    // The boost is in hundredths: 250 is a gain of 2.5, which turns a sensor ISO of 400 into 1000.
    c.pm.currentIspGain = static_cast<float>(b) / 100.0f;
    c.pm.currentIso = truncToInt(c.pm.currentIspGain * static_cast<float>(c.pm.sensorIso));
}

// Step 43.
void exposureTime(Ctx& c, const Entry& e) {
    int64_t ns = 0;
    if (!first(e, ns)) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.currentexposuretime is null");
        return;
    }
    // Nanoseconds to seconds: 20000000 becomes 0.02.
    c.pm.currentexposuretime = static_cast<float>(ns) / 1000000000.0f;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.currentexposuretime:%f",
             static_cast<double>(c.pm.currentexposuretime));
}

// Steps 44 and 45: preview frames carry the exposure compensation over.
void captureIntent(Ctx& c, const Entry& e) {
    int32_t v = 1;
    // A missing intent counts as 1, the value for which steps 45 and 70 update their shared state.
    c.captureIntent = first(e, v) ? v : 1;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "captureIntent is %d", c.captureIntent);
}

void exposureCompensation(Ctx& c, const Entry& e) {
    int32_t v = 0;
    if (!first(e, v)) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "mExposureCompenstation is null");
        return;
    }
    // Frames with another intent get the stored value and not their own. If an intent 1 frame
    // brought 3, a following frame with intent 2 and an entry of 0 still reports 3. Without an
    // entry neither the stored value nor the field changes.
    if (c.captureIntent == 1) gDizPd.parse.sExposureCompensation = v;
    c.pm.exposureCompensation = gDizPd.parse.sExposureCompensation;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "mExposureCompenstation is %d", c.pm.exposureCompensation);
}

// Step 48: the face block, from the first of its two entries that is present.
void faceBlock(Ctx& c, const Entry& first) {
    // Emptied first, so faces from an earlier frame do not remain when both entries are missing.
    // The parameter named first hides the first() helpers inside this function.
    c.pm.faceInfo.assign(nullptr, 0);
    const char* source = "OEMFDResults";
    Entry e = first;
    if (e.data == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "org.quic.camera2.oemfdresults.OEMFDResults is null");
        // A row has room for one source only, so the second entry's id comes from an extra slot
        // that resolveTagIds fills.
        e.data = dizpdtags::entryBytes(c.meta, c.d.mTagIds[dizpdtags::kFaceAltSlot], &e.bytes, &e.elem);
        source = "PlatformFaceROIInfoDIZ";
        if (e.data == nullptr) {
            DIZ_LOGD(ALGO_PREVIEWDECISION, "com.tavro.PlatformFaceROIInfoDIZ is null");
            return;
        }
    }
    c.pm.faceInfo.assign(e.data, e.bytes);
    DIZPD_LOG_TABLE(DIZ_LOG_DEBUG, ALGO_PREVIEWDECISION, kParseFunc, "face_num from %s:%d", source, c.pm.faceInfo.rawFaceNum());
}

// Step 49.
void chromatix(Ctx& c, const Entry& e) {
    if (e.data == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "chromatixName is null metadataPtr:%p", static_cast<void*>(c.meta));
        return;
    }
    // One byte is held back for the terminator, and a longer name is cut. An entry that is present
    // but empty gives an empty name, whereas a missing one keeps the old name.
    const size_t cap = sizeof c.pm.chromatixName - 1;
    size_t n = 0;
    while (n < cap && n < e.bytes && e.data[n] != '\0') ++n;
    std::memcpy(c.pm.chromatixName, e.data, n);
    c.pm.chromatixName[n] = '\0';
    DIZ_LOGD(ALGO_PREVIEWDECISION, "chromatixName %s", c.pm.chromatixName);
}

// Step 52: the master pipeline and its index.
void masterPipeline(Ctx& c, const Entry& e) {
    // Three sources in order: the entry, then in capture mode 2 the operation mode, then the last
    // pipeline read from an entry. Only a value from the entry is remembered in
    // sLastMasterPipeline; one derived from the operation mode is not.
    DizPreviewParseState& p = gDizPd.parse;
    int32_t v = 0;
    if (first(e, v)) {
        c.pm.pipeline = v;
        p.sLastMasterPipeline = v;
    } else if (c.md.inputParam.captureMode == 2) {
        const int op = c.md.inputParam.operationMode;
        c.pm.pipeline = op == 32785 ? 1 : (op == 32784 ? 2 : p.sLastMasterPipeline);
    } else {
        c.pm.pipeline = p.sLastMasterPipeline;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.pipeline is null");
    }
    static constexpr int kIndex[3] = {2, 0, 3};
    // Pipelines 0, 1 and 2 map to the indexes 2, 0 and 3. Any other pipeline reuses the last
    // index, which also keeps the array access in range.
    c.pm.pipelineIndex = (c.pm.pipeline >= 0 && c.pm.pipeline <= 2) ? kIndex[c.pm.pipeline] : p.sLastPipelineIndex;
    p.sLastPipelineIndex = c.pm.pipelineIndex;
}

// Step 53: the sensors of the preview.
void sensorMask(Ctx& c, const Entry& e) {
    DizPreviewParseState& p = gDizPd.parse;
    if (e.data == nullptr) {
        // Starts from the last non-zero mask and adds the master pipeline found in step 52, which
        // must therefore run first. With a last mask of [1 0 0] and pipeline 1 the result is [1 1
        // 0]. This mix is not saved as the last mask.
        std::memcpy(c.pm.sensorMask, p.sLastSensorMask, sizeof c.pm.sensorMask);
        if (c.pm.pipeline >= 0 && c.pm.pipeline <= 2) c.pm.sensorMask[c.pm.pipeline] = 1;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.sensorMask is null");
        return;
    }
    const size_t n = e.bytes / 4 < 3 ? e.bytes / 4 : 3;
    // At most three whole ints are copied. A shorter entry leaves the remaining elements at their
    // current values.
    std::memcpy(c.pm.sensorMask, e.data, n * 4);
    // A mask of zeros names no sensor, so it is replaced by the last mask and is not saved over
    // it.
    if (c.pm.sensorMask[0] == 0 && c.pm.sensorMask[1] == 0 && c.pm.sensorMask[2] == 0) {
        std::memcpy(c.pm.sensorMask, p.sLastSensorMask, sizeof c.pm.sensorMask);
    } else {
        std::memcpy(p.sLastSensorMask, c.pm.sensorMask, sizeof c.pm.sensorMask);
    }
    DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.sensorMask is [%d %d %d]", c.pm.sensorMask[0],
             c.pm.sensorMask[1], c.pm.sensorMask[2]);
}

// Step 65: the gyro window.
void gyro(Ctx& c, const Entry& e) {
    DizPreviewParseState& p = gDizPd.parse;
    // The index only grows here, and the remainder picks one of 20 slots. The second step keeps a
    // negative index in range: -1 gives slot 19.
    const int slot = ((p.sGyroValuesIndex % 20) + 20) % 20;
    if (e.data != nullptr && e.bytes >= 12) {
        float xyz[3];
        std::memcpy(xyz, e.data, sizeof xyz);
        // The strongest axis regardless of sign: (0.1, -0.8, 0.3) gives 0.8.
        const float g = std::fmax(std::fabs(xyz[0]), std::fmax(std::fabs(xyz[1]), std::fabs(xyz[2])));
        c.pm.maxGyro = g;
        p.sGyroValues[slot] = g;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "maxGyro: %f", static_cast<double>(g));
    } else {
        // A missing or short sample still takes up a slot, with 1.0, so the window advances by one
        // on every parse. maxGyro is left unchanged.
        p.sGyroValues[slot] = 1.0f;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "com.tavro.gyro.data is null");
    }
    p.sGyroValuesIndex += 1;
}

// Step 66.
void focusDistance(Ctx& c, const Entry& e) {
    float d = 0;
    if (!first(e, d)) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "ANDROID_LENS_FOCUS_DISTANCE is null");
        return;
    }
    // Android gives the distance in dioptres, so 100 / d is centimetres: 2.0 means 50 cm. Values
    // near 0 stand for infinity and are stored as 0, which also avoids the division by zero.
    c.pm.focusDistCM = d < 0.000001f ? 0 : truncToInt(100.0f / d);
    DIZ_LOGD(ALGO_PREVIEWDECISION, "focusDistCM: %d", c.pm.focusDistCM);
}

// Step 68.
void testPattern(Ctx&, const Entry& e) {
    int32_t v = 0;
    // Set on every parse, because the state is global and would otherwise keep the value of an
    // earlier frame.
    gDizPd.parse.g_isSensorPrivacyEnabled = first(e, v) ? v : 0;
    if (e.data != nullptr) DIZ_LOGD(ALGO_PREVIEWDECISION, "ANDROID_SENSOR_TEST_PATTERN_MODE = %d", v);
}

// Step 70.
void dolStagger(Ctx& c, const Entry& e) {
    int32_t v = 0;
    if (!first(e, v)) {
        // A missing entry clears the state for any capture intent, whereas a present one is stored
        // only when the intent is 1.
        gDizPd.parse.g_DolIsStaggerState = 0;
        DIZ_LOGI(ALGO_PREVIEWDECISION, "com.tavro.DolIsStaggerState is null");
        return;
    }
    if (c.captureIntent == 1) gDizPd.parse.g_DolIsStaggerState = v;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "com.tavro.DolIsStaggerState = %d, captureIntent: %d", v, c.captureIntent);
}

// Step 72: the sensing method (logged) and the 35 mm focal length.
void sensorProperties(Ctx&, const Entry& e) {
    // The entry is read as an int followed by a float, four bytes each. Anything shorter counts as
    // missing and resets the focal length to 0.
    if (e.data == nullptr || e.bytes < 8) {
        gDizPd.parse.g_focusLenth35mm = 0.0f;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "com.tavro.sensor.properties.info not exist !!!");
        return;
    }
    int32_t method;
    float focal;
    std::memcpy(&method, e.data, 4);
    std::memcpy(&focal, e.data + 4, 4);
    gDizPd.parse.g_focusLenth35mm = focal;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "exifData->exif_sensing_method : %d,exifData->exif_focal_length_35mm : %f", method,
             static_cast<double>(focal));
}

// Step 73: the framework values, in single precision, truncated.
void frameworkValues(Ctx& c, const Entry&) {
    // Works on fields that steps 4, 5, 12 and 42 filled, and steps 74 and 76 use the results.
    // Adding 0.5 before the truncation rounds positive values to the nearest integer. A DRC gain
    // of 1.5 with an ISO of 400 gives a fwkDrcIso of 600, and a lux of 312.6 gives 313.
    DizMetadataDecision::TempResult& t = c.md.tempResult;
    t.fwkShortIso = c.pm.currentIso;
    t.fwkDrc = truncToInt(c.pm.currentdrcGain * c.pm.darkBoostGain * 100.0f + 0.5f);
    t.fwkDrcIso = truncToInt(c.pm.currentdrcGain * static_cast<float>(c.pm.currentIso) + 0.5f);
    t.fwkLuxIdx = truncToInt(c.pm.aecLux + 0.5f);
}

// Step 74: each trigger from its own previous value.
void hysteresis(Ctx& c, const Entry&) {
    DizPreviewParseState& p = gDizPd.parse;
    const DizPreviewTuning& tu = gDizPd.tuning;
    const DizMetadataDecision::TempResult& t = c.md.tempResult;
    // The threshold depends on the present state, so values between the two limits do not make the
    // trigger flip. With a start of 300 and an end of 320, for instance, it turns on at 300 or
    // below and stays on up to 320; 310 keeps either state. This works as long as the end is not
    // below the start.
    p.sTurboRawNightLimiter =
        t.fwkLuxIdx <= (p.sTurboRawNightLimiter ? tu.sNormalNightLuxIndexEnd : tu.sNormalNightLuxIndexStart);
    // Elements 0 and 1 are the limits while a trigger is on, 2 and 3 those while it is off. Each
    // trigger must survive from frame to frame, so they live in the global parse state.
    p.sIsIZoomDrcISOTrigger =
        t.fwkDrcIso <= (p.sIsIZoomDrcISOTrigger ? tu.InsensorZoomTrigger[0] : tu.InsensorZoomTrigger[2]);
    p.sIsIZoomLuxIdxTrigger =
        t.fwkLuxIdx <= (p.sIsIZoomLuxIdxTrigger ? tu.InsensorZoomTrigger[1] : tu.InsensorZoomTrigger[3]);
}

// Comes after the triggers and before publish, so a change the hook makes to tempResult reaches
// the shared copies but not this frame's triggers.
void parseHook(Ctx& c, const Entry&) { c.d.dizPreviewMetadataParseExt(c.meta); }

// Copies the four framework values to the global parse state, where they outlast the frame's own
// digest.
void publish(Ctx& c, const Entry&) {
    DizPreviewParseState& p = gDizPd.parse;
    const DizMetadataDecision::TempResult& t = c.md.tempResult;
    p.sFwkDrcIso = t.fwkDrcIso;
    p.sFwkLuxIdx = t.fwkLuxIdx;
    p.sFwkDrc = t.fwkDrc;
    p.sFwkShortIso = t.fwkShortIso;
}

void faceLumaRatio(Ctx& c, const Entry& e) {
    float v = 0;
    if (!first(e, v)) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "mDizDecision.parserMetadata.faceLumaRatio is null");
        return;
    }
    // Negative ratios are stored as 0. A missing entry keeps the old value.
    c.pm.faceLumaRatio = v < 0 ? 0.0f : v;
}

void sodInfo(Ctx& c, const Entry& e) {
    int32_t v = 0;
    if (!first(e, v)) {
        // Absence is written down as -1 here, whereas a plain row would leave the field as it was.
        c.pm.sodInfo = -1;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "sodInfo is null");
        return;
    }
    c.pm.sodInfo = v;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "sodInfo: %d", v);
}

// Rows run from top to bottom, and some need results of earlier ones: 36 needs 3, 37 needs 13, 24
// needs 21, 33 needs 32, 42 needs 41, 45 and 70 need 44, and 53 needs 52. Rows 73 to 76 build on
// the values read before them. Moving a row means checking these links as well as its number.
constexpr Step kSteps[] = {
    VINT(1, "com.tavro.facebeauty.level", fbLevel, "fbLevel: %d", "mDizDecision.parserMetadata.fbLevel is null"),
    VHDL(2, "com.tavro.diz.result.data", &resultData),
    VINT(3, "com.tavro.auto.hdr.enable", autoHdr, nullptr, "mAutoHdr is null"),
    VFLT(4, "com.qti.stats_control.drc_gain", currentdrcGain, nullptr, "mCurrentdrcGain is null"),
    VFLT(5, "com.qti.stats_control.dark_boost_gain", darkBoostGain, nullptr, nullptr),
    VFLT(6, "com.qti.stats_control.aec_long_gain", longGain3HDR, nullptr, "mLongGain3HDR is null"),
    VFLT(7, "com.qti.stats_control.aec_short_gain", currentAecShortGain, nullptr,
         "mDizDecision.parserMetadata.currentAecShortGain is null"),
    VFLT(8, "com.tavro.rawhdr.isp.luxindex", lumaIndex, nullptr, "mDizDecision.parserMetadata.lumaIndex is null"),
    VFLT(9, "com.tavro.rawhdr.aperture.fNumber", currentFNumber, nullptr,
         "mDizDecision.parserMetadata.currentFNumber is null"),
    VHDL(10, "com.tavro.aec.faceLumaRatio", &faceLumaRatio),
    VFLT(11, "com.qti.stats_control.aec_3hdr_ratio", aec3HDRRatio, nullptr,
         "mDizDecision.parserMetadata.aec3HDRRatio is null"),
    VFLT(12, "com.qti.chi.statsaec.AecLux", aecLux, nullptr, "mDizDecision.parserMetadata.aecLux is null"),
    VINT(13, "com.qti.stats_control.is_flash_snapshot", isFlashSnapshot, nullptr,
         "mDizDecision.parserMetadata.isFlashSnapshot is null"),
    VINT(14, "com.qti.stats_control.motion_detected", isMotionDetected, nullptr, "mIsMotionDetected is null"),
    VHDL(15, "com.qti.stats_control.aec_hdr_decision", &aecHdrDecision),
    VINT(16, "com.tavro.night.shake.state", shakeState, nullptr, "mShakeState is null"),
    VINT(17, "com.qti.stats_control.exLowLightShot", exLowLightShot, nullptr,
         "mDizDecision.parserMetadata.exLowLightShot is null"),
    VINT(18, "com.tavro.faceblur.enable", faceBlurEnable, nullptr, "mDizDecision.parserMetadata.faceBlurEnable is null"),
    VINT(19, "com.tavro.filter.mode", filterMode, nullptr, "mDizDecision.parserMetadata.filterMode is null"),
    VINT(20, "com.tavro.diz.sat.snapshot.multicamera.number", multiCameraCount, nullptr, "mMultiCameraCount is null"),
    VHDL(21, "com.qti.stats_control.hdr_detected", &hdrDetected),
    VFLT(22, "com.qti.stats_control.hdr_EV_Plus", hdrEVPlus, "mDizDecision.parserMetadata.hdrEVPlus: %f",
         "mDizDecision.parserMetadata.hdrEVPlus is null"),
    VFLT(23, "com.qti.stats_control.hdr_EV_Minus", hdrEVMinus, "mDizDecision.parserMetadata.hdrEVMinus: %f",
         "mDizDecision.parserMetadata.hdrEVMinus is null"),
    VHDL(24, "com.qti.stats_control.couple_hdr_detected", &coupleHdrDetected),
    VFLT(25, "com.qti.stats_control.couple_hdr_EV_Minus", couple_hdr_EV_Minus,
         "mDizDecision.parserMetadata.couple_hdr_EV_Minus: %f", "mDizDecision.parserMetadata.couple_hdr_EV_Minus is null"),
    VINT(26, "com.qti.stats_control.night_detected", isNightDetected, "mDizDecision.parserMetadata.isNightDetected: %d",
         "mDizDecision.parserMetadata.isNightDetected is null"),
    VHDL(27, "com.tavro.sensor.night.exposureTime", &nightExposureTime),
    VHDL(28, "com.tavro.sensor.night.sensitivity", &nightSensitivity),
    VFLT(29, "com.qti.stats_control.night_EV_Zero", nightEVZero, "mDizDecision.parserMetadata.nightEVZero: %f",
         "mDizDecision.parserMetadata.nightEVZero is null"),
    VFLT(30, "com.qti.stats_control.night_EV_Plus_Hand", nightEVPlusHand,
         "mDizDecision.parserMetadata.nightEVPlusHand: %f", "mDizDecision.parserMetadata.nightEVPlusHand is null"),
    VFLT(31, "com.qti.stats_control.night_EV_Plus_Tripod", nightEVPlusTripod,
         "mDizDecision.parserMetadata.nightEVPlusTripod: %f", "mDizDecision.parserMetadata.nightEVPlusTripod is null"),
    VHDL(32, "com.tavro.count.down.estimator", &countDown),
    VHDL(33, "com.tavro.count.down.estimator.nightmode", &countDownNight),
    VFLT(34, "com.qti.stats_control.night_EV_Minus", nightEVMinus, "mDizDecision.parserMetadata.nightEVMinus : %f",
         "mDizDecision.parserMetadata.nightEVMinus  is null"),
    VINT(35, "com.qti.stats_control.is_BackLit_Face", isBackLitFace, "mDizDecision.parserMetadata.isBackLitFace:%d",
         "mDizDecision.parserMetadata.isBackLitFace is null"),
    AHDL(36, ANDROID_CONTROL_SCENE_MODE, &sceneMode),
    AHDL(37, ANDROID_FLASH_MODE, &flashMode),
    VFLT(38, "com.marvoss.camera.AverageGyroscopeValue", averageGyroscopeValue, "AverageGyroscopeValue: %f",
         "AverageGyroscopeValue is null"),
    VFLT(39, "com.tavro.gyroSqrCutom", gyroSqrCustom, "com.tavro.gyroSqrCutom: %f", "com.tavro.gyroSqrCutom is null"),
    AINT(40, ANDROID_JPEG_ORIENTATION, jpegOrientation, nullptr, "mJpegOrientation is null"),
    AINT(41, ANDROID_SENSOR_SENSITIVITY, sensorIso, nullptr, "mDizDecision.parserMetadata.sensorIso is null"),
    AHDL(42, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &rawBoost),
    AHDL(43, ANDROID_SENSOR_EXPOSURE_TIME, &exposureTime),
    AHDL(44, ANDROID_CONTROL_CAPTURE_INTENT, &captureIntent),
    AHDL(45, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, &exposureCompensation),
    VINT(46, "com.qti.stats_control.aec_face_num", faceCnt, nullptr, "mDizDecision.parserMetadata.faceCnt is null"),
    VFLT(47, "com.qti.stats_control.aec_face_max_size", faceMaxSize, nullptr,
         "mDizDecision.parserMetadata.faceMaxSize is null"),
    VHDL(48, "org.quic.camera2.oemfdresults.OEMFDResults", &faceBlock),
    VHDL(49, "com.tavro.ChromatixName", &chromatix),
    AINT(50, ANDROID_CONTROL_AE_MODE, flashMode, "flashMode: %d", "ANDROID_CONTROL_AE_MODE is null"),
    AINT(51, ANDROID_CONTROL_AE_STATE, autoFlashTrigger, "autoFlashTrrigger: %d", "ANDROID_CONTROL_AE_STATE is null"),
    VHDL(52, "com.tavro.diz.sat.snapshot.master.pipeline", &masterPipeline),
    VHDL(53, "com.tavro.diz.sat.preview.sensors.mask", &sensorMask),
    VINT(54, "com.qti.stats_control.qbc_hdr_detected", isQBCHDRDetected,
         "mDizDecision.parserMetadata.isQBCHDRDetected %d",
         "mDizDecision.parserMetadata.isQBCHDRDetected is null metadataPtr:%p"),
    VINT(55, "com.qti.stats_control.adrcBracket_detected", isADRCBracketDetected,
         "mDizDecision.parserMetadata.isADRCBracketDetected %d",
         "mDizDecision.parserMetadata.isADRCBracketDetected is null metadataPtr:%p"),
    VINT(56, "com.qti.stats_control.isSIDNeeded", isSIDNeeded, "mDizDecision.parserMetadata.isSIDNeeded %d",
         "mDizDecision.parserMetadata.isSIDNeeded is null metadataPtr:%p"),
    {57, "com.tavro.sceneClassifyLabelID", kNone, SType::Ints, F(aiSceneID), 3,
     "mDizDecision.parserMetadata.aiSceneID %d %d %d", "mDizDecision.parserMetadata.aiSceneID is null metadataPtr:%p",
     DIZ_LOG_DEBUG, nullptr},
    {58, "com.tavro.sceneClassifyConfidenceLevel", kNone, SType::Floats, F(aiSceneConfidenceLevel), 3,
     "mDizDecision.parserMetadata.aiSceneConfidenceLevel %f %f %f",
     "mDizDecision.parserMetadata.aiSceneConfidenceLevel is null metadataPtr:%p", DIZ_LOG_DEBUG, nullptr},
    VINT(59, "com.tavro.IsMacroMode", IsMacro, "mDizDecision.parserMetadata.IsMacro = %d",
         "mDizDecision.parserMetadata.IsMacro is null metadataPtr:%p"),
    VINT(60, "com.tavro.video.rectify.flag", videoRectifyFlag, "video.rectify.flag is %d", "video.rectify.flag is null"),
    VFLT(61, "com.tavro.underExpRatio", underExpRatio, "underExpRatio is %f", "underExpRatio is null"),
    VHDL(62, "com.tavro.af.mw.info", &sodInfo),
    VINT(63, "com.tavro.aec.dol.state", aecDolState, "get com.tavro.aec.dol.state, aecDolState: %d",
         "com.tavro.aec.dol.state is null"),
    VINT(64, "com.tavro.zoom.state", zoomState, "get zoomState: %d", "com.tavro.zoom.state is null"),
    VHDL(65, "com.tavro.gyro.data", &gyro),
    AHDL(66, ANDROID_LENS_FOCUS_DISTANCE, &focusDistance),
    {67, "com.tavro.sensor.exposureTime", kNone, SType::Int64, F(exposureTime), 1,
     "mDizDecision.parserMetadata.exposureTime= %ld", "mDizDecision.parserMetadata.exposureTime is null", DIZ_LOG_DEBUG,
     nullptr},
    AHDL(68, ANDROID_SENSOR_TEST_PATTERN_MODE, &testPattern),
    {69, "com.tavro.is.low.memory", kNone, SType::Byte, F(isLowMemory), 1, "com.tavro.is.low.memory = %d",
     "com.tavro.is.low.memory is null", DIZ_LOG_DEBUG, nullptr},
    VHDL(70, "com.tavro.DolIsStaggerState", &dolStagger),
    VFLT(71, "com.tavro.awb.colorsensor.dataIR", IRdata, "IRdata is %f", "IRdata is null"),
    VHDL(72, "com.tavro.sensor.properties.info", &sensorProperties),
    CALC(73, &frameworkValues),
    CALC(74, &hysteresis),
    CALC(75, &parseHook),
    CALC(76, &publish),
};

constexpr int kStepCount = static_cast<int>(sizeof(kSteps) / sizeof(kSteps[0]));
// A new row must also raise this count, so the table cannot grow or shrink unnoticed.
static_assert(kStepCount == 76, "the parse has 76 steps");

// Each row carries its step number: row i is step i + 1.
constexpr bool stepsInOrder() {
    // Evaluated at compile time: a row inserted without renumbering those behind it stops the
    // build.
    for (int i = 0; i < kStepCount; ++i)
        if (kSteps[i].step != i + 1) return false;
    return true;
}
static_assert(stepsInOrder(), "the rows are the steps in order");
// The row index is also the index into mTagIds. If the rows reached the extra slots, resolveTagIds
// would overwrite a step's id with that of the sensor name or the second face entry.
static_assert(kStepCount <= dizpdtags::kSensorNameSlot, "step slots come before the extra slots");

// A plain step: the entry's first element(s) into the field.
void plainStep(Ctx& c, const Step& s, const Entry& e) {
    const uint8_t* data = e.data;
    const size_t bytes = e.bytes;
    // The row knows the field only as a byte offset, so the value is copied bytewise to that
    // address.
    auto* field = reinterpret_cast<uint8_t*>(&c.pm) + s.field;
    if (data == nullptr) {
        // Every absent message gets the metadata pointer, even if its format has no place for it;
        // printf ignores surplus arguments. A null format, as in step 5, logs nothing.
        if (s.absentFmt != nullptr) DIZPD_LOG_TABLE(s.absentLevel, ALGO_PREVIEWDECISION, kParseFunc, s.absentFmt, static_cast<void*>(c.meta));
        return;
    }
    switch (s.type) {
        case SType::Int:
        case SType::Float: {
            int32_t i = 0;
            float f = 0;
            if (s.type == SType::Int) {
                // An entry too short for its type is skipped without a log line and the field
                // keeps its value. The float and 64-bit cases do the same.
                if (!first(e, i)) return;
                std::memcpy(field, &i, 4);
            } else {
                if (!first(e, f)) return;
                std::memcpy(field, &f, 4);
            }
            if (s.presentFmt == nullptr) break;
            if (s.type == SType::Int) {
                DIZPD_LOG_TABLE(DIZ_LOG_DEBUG, ALGO_PREVIEWDECISION, kParseFunc, s.presentFmt, i);
            } else {
                DIZPD_LOG_TABLE(DIZ_LOG_DEBUG, ALGO_PREVIEWDECISION, kParseFunc, s.presentFmt, static_cast<double>(f));
            }
            break;
        }
        case SType::Int64: {
            int64_t v;
            if (!first(e, v)) return;
            std::memcpy(field, &v, 8);
            // The cast matches the %ld in the row's format.
            if (s.presentFmt != nullptr) DIZPD_LOG_TABLE(DIZ_LOG_DEBUG, ALGO_PREVIEWDECISION, kParseFunc, s.presentFmt, static_cast<long>(v));
            break;
        }
        case SType::Byte: {
            if (bytes < 1) return;
            *field = data[0];
            if (s.presentFmt != nullptr) DIZPD_LOG_TABLE(DIZ_LOG_DEBUG, ALGO_PREVIEWDECISION, kParseFunc, s.presentFmt, data[0]);
            break;
        }
        case SType::Ints:
        case SType::Floats: {
            // Copies whole elements only, up to the row's n. With n = 3 an entry of 8 bytes sets
            // two elements and keeps the third.
            const size_t n = bytes / 4 < static_cast<size_t>(s.n) ? bytes / 4 : static_cast<size_t>(s.n);
            std::memcpy(field, data, n * 4);
            if (s.presentFmt == nullptr) break;
            if (s.type == SType::Ints) {
                // Logged from the field and not from the entry, so elements the entry lacks appear
                // with their kept values. Three are read whatever n is, so the field needs at
                // least three elements.
                int32_t v[3];
                std::memcpy(v, field, sizeof v);
                DIZPD_LOG_TABLE(DIZ_LOG_DEBUG, ALGO_PREVIEWDECISION, kParseFunc, s.presentFmt, v[0], v[1], v[2]);
            } else {
                float v[3];
                std::memcpy(v, field, sizeof v);
                DIZPD_LOG_TABLE(DIZ_LOG_DEBUG, ALGO_PREVIEWDECISION, kParseFunc, s.presentFmt, static_cast<double>(v[0]),
                                static_cast<double>(v[1]), static_cast<double>(v[2]));
            }
            break;
        }
        case SType::None: break;
    }
}

}  // namespace

int dizPreviewParseStepCount() { return kStepCount; }

// Looks the names up once, so that a parse needs no string search per frame. It must run after the
// vendor map is filled and before the first parse. A name missing from the map gets kNoTag.
void DizPreviewDecision::resolveTagIds() {
    auto idOf = [this](const char* name) {
        auto it = mVendorTagMap.find(name);
        return it != mVendorTagMap.end() ? static_cast<uint32_t>(it->second) : kNoTag;
    };
    // Clears ids from an earlier call. Rows without a source, 73 to 76, keep kNoTag.
    for (uint32_t& id : mTagIds) id = kNoTag;
    for (int i = 0; i < kStepCount; ++i) {
        const Step& s = kSteps[i];
        if (s.vendor != nullptr) {
            mTagIds[i] = idOf(s.vendor);
        } else if (s.androidTag != kNone) {
            mTagIds[i] = s.androidTag;
        }
    }
    mTagIds[dizpdtags::kSensorNameSlot] = idOf("com.tavro.SensorName");
    mTagIds[dizpdtags::kFaceAltSlot] = idOf("com.tavro.PlatformFaceROIInfoDIZ");
}

// Runs all steps on one frame's metadata. It resets nothing in parserMetadata itself: a field
// whose entry is missing mostly keeps what it held, so the caller has to reset the digest between
// frames if old values must not show through.
void DizPreviewDecision::dizPreviewMetadataParse(const void* metadata) {
    auto* meta = const_cast<camera_metadata*>(static_cast<const camera_metadata*>(metadata));
    Ctx c{*this, mDizDecision, mDizDecision.parserMetadata, meta, 1};
    for (int i = 0; i < kStepCount; ++i) {
        const Step& s = kSteps[i];
        Entry e;
        // Calculation rows skip the lookup and get an empty entry.
        if (s.vendor != nullptr || s.androidTag != kNone) e.data = dizpdtags::entryBytes(meta, mTagIds[i], &e.bytes, &e.elem);
        if (s.handler != nullptr) {
            // Handlers run for missing entries too, because several of them then set a fallback or
            // clear a state.
            s.handler(c, e);
        } else {
            plainStep(c, s, e);
        }
    }
}
