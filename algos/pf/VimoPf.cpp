// Automatic correction, generation 0: the engine binding, the tuning and sensor-name records, the
// get-info report, the request's metadata, the faces scaled to the capture and the parameters.
#include "pf/VimoPf.h"

#include <dlfcn.h>

#include <cutils/properties.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZLogTag.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZSaturate.h"
#include "facewhiten/TzFaceLibrary.h"
#include "hybridraw/HybridRawMeta.h"
#include "dizcommon/DIZFaceCount.h"

namespace android {

// pfRegister sets these three together once all the symbols are found, and reset() clears them.
// pfUnregister leaves them set.
void* set = nullptr;
void* preset = nullptr;
int (*corr)(PFCIMAGE*, void*, pf_param_t*) = nullptr;

namespace pf {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libPerfectlyClearCrux.so";
void* gHandle = nullptr;

// The word order is the one applyRow reads, and word 12 is the sharpening scale in hundredths, so
// 10 means 0.1. Changing the order here means changing applyRow and the built-in rows as well.
constexpr int32_t kDefaultSet[kPfRowWords] = {1, 0, 0, 50, 1, 1, 0, 12, 1, 93, 1, 1, 10, 0, 1, 1, 0, 0, 0, 12, 0, 0};
// The row number is the preset index that tuningRow receives as the scene type, so rows cannot be
// reordered on their own.
constexpr int32_t kBuiltInRows[kPfPresets][kPfRowWords] = {
    {1, 1, 1, 100, 1, 1, 8, 12, 1, 93, 1, 1, 10, 100, 1, 1, 6, 0, 0, 12, 0, 0},
    {1, 1, 1, 100, 1, 1, 12, 12, 1, 93, 0, 1, 10, 100, 1, 1, 10, 0, 0, 12, 0, 0},
    {1, 1, 1, 100, 1, 1, 15, 12, 1, 85, 0, 1, 10, 100, 1, 1, 6, 0, 0, 12, 0, 0},
    {1, 1, 1, 80, 1, 1, 3, 12, 1, 93, 0, 1, 10, 80, 1, 0, 2, 0, 0, 12, 0, 0},
    {1, 1, 1, 100, 1, 1, 5, 20, 1, 93, 1, 1, 10, 100, 1, 1, 20, 0, 0, 12, 0, 0},
    {1, 1, 0, 60, 1, 1, 8, 12, 1, 70, 0, 1, 10, 60, 1, 1, 10, 0, 0, 12, 0, 0},
    {1, 1, 2, 100, 1, 1, 6, 12, 1, 93, 0, 1, 10, 100, 1, 0, 2, 0, 0, 12, 0, 0},
    {1, 1, 2, 80, 1, 1, 3, 12, 1, 93, 0, 1, 10, 100, 1, 0, 1, 0, 0, 12, 0, 0},
    {1, 1, 0, 50, 1, 1, 30, 12, 1, 90, 1, 1, 10, 50, 1, 1, 12, 0, 0, 12, 0, 0},
    {1, 1, 0, 50, 1, 1, 30, 12, 1, 93, 1, 1, 10, 50, 1, 1, 12, 0, 0, 12, 0, 0},
    {1, 1, 1, 100, 1, 1, 6, 12, 1, 90, 1, 1, 10, 100, 1, 1, 15, 0, 0, 12, 0, 0},
    {1, 1, 1, 100, 1, 1, 5, 12, 1, 90, 1, 1, 10, 100, 1, 1, 5, 1, 0, 12, 0, 1},
    {1, 1, 1, 100, 1, 1, 5, 12, 1, 90, 1, 1, 10, 100, 1, 1, 8, 1, 0, 12, 0, 1},
};

// Clearing the whole state leaves the sensor list with a count of 0. No name can match then, so
// tuningRow returns the default set until a sensor-name record is read.
void builtIn(State& s) {
    std::memset(&s, 0, sizeof(s));
    s.tuning.ParamCfgNum = 1;
    std::memcpy(s.tuning.autoSet, kDefaultSet, sizeof(kDefaultSet));
    std::memcpy(s.tuning.defaultSet, kDefaultSet, sizeof(kDefaultSet));
    std::memcpy(s.tuning.PFParams[0], kBuiltInRows, sizeof(kBuiltInRows));
    s.tuning.inputStrideMax = 4096;
    s.tuning.inputScanlineMax = 4096;
    s.tuning.EstimateTime = 500;
    s.estimate = 500;
    s.lastTimeUs = 500;
}

// Index of the first of the record's names equal to text, -1 when none.
int nameIndex(const JsonParamsPFSensorName& names, const char* text) {
    // The count comes from the record, so it is also capped at the array's 32 entries. With
    // duplicate names the lowest index wins.
    for (int i = 0; i < names.count && i < 32; ++i)
        if (std::strncmp(names.names[i], text, sizeof(names.names[i])) == 0) return i;
    return -1;
}

// Reads exactly 22 words, so the row passed in must be at least that long and the format must
// follow any change of the row length.
void logRow(const char* what, const int32_t* r) {
    DIZ_LOGI(ALGO_PF, "%s: %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", what, r[0], r[1], r[2],
             r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12], r[13], r[14], r[15], r[16], r[17], r[18],
             r[19], r[20], r[21]);
}

// Clearing the handle makes the next pfRegister start again from dlopen. The engine entries are
// untouched, because pfRegister assigns them after its last possible failure.
int failRegister(const char* line) {
    DIZ_LOGE(ALGO_PF, "%s", line);
    if (gHandle != nullptr) dizfs::dlclose(gHandle);
    gHandle = nullptr;
    return -1;
}

}  // namespace

// Built on the first call, so the built-in records are in place whichever function needs them
// first, even before pfRegister.
State& state() {
    static State s = [] {
        State v;
        builtIn(v);
        return v;
    }();
    return s;
}

// Goes further than pfUnregister, which closes the library but keeps the engine entries, the
// tuning and the time estimate.
void reset() {
    if (gHandle != nullptr) dizfs::dlclose(gHandle);
    gHandle = nullptr;
    set = preset = nullptr;
    corr = nullptr;
    builtIn(state());
}

void readTuning(const void* tuning, size_t words, const void* names, size_t nameBytes) {
    State& s = state();
    // The record is copied straight over the struct, so a different word count is refused as a
    // whole. The tuning then stays as it was, which is the built-in one or that of an earlier
    // register.
    if (tuning != nullptr && words == sizeof(JsonParamsPF) / sizeof(int32_t)) {
        std::memcpy(&s.tuning, tuning, sizeof(s.tuning));
        // New tuning restarts the running average that pfGetInfoFunc keeps; refused tuning leaves
        // it running.
        s.estimate = s.tuning.EstimateTime;
        s.lastTimeUs = s.tuning.EstimateTime;
    } else {
        DIZ_LOGI(ALGO_PF, "pf json params not found, use default params");
    }
    if (names != nullptr && nameBytes != 0) {
        // Clearing first means a shorter record leaves empty names behind it instead of remains of
        // the previous one; a longer record is cut to the struct.
        std::memset(&s.sensors, 0, sizeof(s.sensors));
        std::memcpy(&s.sensors, names, std::min(nameBytes, sizeof(s.sensors)));
        // The names are printed with %s later, so each one needs a terminator even if the record
        // filled all its bytes.
        for (auto& n : s.sensors.names) n[sizeof(n) - 1] = '\0';
    } else {
        DIZ_LOGI(ALGO_PF, "pf json sensor names not found, use default sensor names");
    }
}

const int32_t* tuningRow(const char* sensorName, int width, int height, int32_t presetIndex) {
    const State& s = state();
    // The sensor name is tried first, then the capture size written as text. For a 4096x3072
    // capture from an unlisted sensor, an entry "4096x3072" at index 2 selects configuration 2.
    int idx = nameIndex(s.sensors, sensorName);
    if (idx < 0) {
        char dim[64];
        std::snprintf(dim, sizeof(dim), "%dx%d", width, height);
        DIZ_LOGI(ALGO_PF, "strDimension: %s", dim);
        idx = nameIndex(s.sensors, dim);
    }
    const bool found = idx >= 0;
    DIZ_LOGI(ALGO_PF, "algoParam->sensorName: %s, curParamIdx: %d, found: %d", sensorName, found ? idx : 0,
             found ? 1 : 0);
    // Only the configurations the record holds; a preset outside the table takes the default set.
    if (found && idx < s.tuning.ParamCfgNum && idx < kPfConfigs && presetIndex >= 0 && presetIndex < kPfPresets)
        return s.tuning.PFParams[idx][presetIndex];
    // Points into the process-wide state, so the row changes if readTuning or reset() runs while
    // the caller still holds it.
    return s.tuning.defaultSet;
}

// Copies words by position, without range checks. The scene type and the face list are not part of
// a row and keep their values.
void applyRow(pf_param_t& p, const int32_t* r) {
    p.bEnable = r[0];
    p.bUseAutomaticStrengthSelection = r[1];
    p.eAggressiveness = r[2];
    p.iMaxStrength = r[3];
    p.bUseFAE = r[4];
    p.bVibrancy = r[5];
    p.iVibrancy = r[6];
    p.iBlackEnhancement = r[7];
    p.bContrast = r[8];
    p.iContrast = r[9];
    p.eContrastMode = r[10];
    p.bSharpen = r[11];
    // Dividing by a double keeps the fraction that integer division would drop: 10 becomes 0.1,
    // not 0.
    p.fSharpenScale = float(r[12] / 100.0);
    p.iStrength = r[13];
    p.bDynamicRange = r[14];
    p.bColorVibrancy = r[15];
    p.iColorVibrancy = r[16];
    p.bSCurve = r[17];
    p.bDenoise = r[18];
    p.iDenoise = r[19];
    p.eDenoiseMode = r[20];
    p.bSkin = r[21];
    logRow("tuning row", r);
}

}  // namespace pf

using pf::state;

void pfJsonParamsDebugPrint() {
    const pf::State& s = state();
    for (int i = 0; i < s.sensors.count && i < 32; ++i) DIZ_LOGI(ALGO_PF, "sensorName[%d]: %s", i, s.sensors.names[i]);
    DIZ_LOGI(ALGO_PF, "ParamCfgNum: %d", s.tuning.ParamCfgNum);
    pf::logRow("default cfg delta", s.tuning.autoSet);
    pf::logRow("default cfg", s.tuning.defaultSet);
    // ParamCfgNum comes from the tuning record, so the array's own size bounds the loop too.
    for (int c = 0; c < s.tuning.ParamCfgNum && c < kPfConfigs; ++c)
        for (int p = 0; p < kPfPresets; ++p) pf::logRow(pf::presetName(p), s.tuning.PFParams[c][p]);
    DIZ_LOGI(ALGO_PF, "inputStrideMax: %d, inputScanlineMax: %d, EstimateTime: %d", s.tuning.inputStrideMax,
             s.tuning.inputScanlineMax, s.tuning.EstimateTime);
}

// Safe to repeat after a success: the open handle is reused, while the symbols are looked up and
// the tuning is read again. Missing tuning or names do not fail the call; a missing library or
// symbol does.
int pfRegister(AlgoProcessData* data) {
    DIZTraceScope trace("pfRegister");
    DIZ_LOGI(ALGO_PF, "pfRegister E param:%p", static_cast<void*>(data));
    AutoMemCalculator meter("pf");
    if (pf::gHandle == nullptr) {
        // RTLD_NODELETE keeps the library mapped after dlclose, so the addresses left in set,
        // preset and corr by pfUnregister still point at loaded code.
        pf::gHandle = dizfs::dlopen(pf::kLibrary, RTLD_LAZY | RTLD_NODELETE);
        if (pf::gHandle == nullptr) return pf::failRegister("load libPerfectlyClearCrux failed!");
    }
    void* s = dizfs::dlsym(pf::gHandle, "PFC_SetParam");
    if (s == nullptr) return pf::failRegister("PFC_SetParam not found!");
    void* p = dizfs::dlsym(pf::gHandle, "PFC_AutoCorrectPreset");
    if (p == nullptr) return pf::failRegister("PFC_AutoCorrectPreset not found!");
    void* c = dizfs::dlsym(pf::gHandle, "PFC_AutoCorrect");
    if (c == nullptr) return pf::failRegister("PFC_AutoCorrect not found!");
    // Assigned after all three lookups, so a failed register never leaves a mix of old and new
    // entries.
    set = s;
    preset = p;
    // The bytes are copied because C++ does not guarantee a cast from an object pointer to a
    // function pointer.
    std::memcpy(&corr, &c, sizeof(c));

    const void* tuning = nullptr;
    size_t words = 0;
    // The word count starts at 0, so if the lookup leaves it alone, readTuning refuses the record
    // and keeps the current tuning.
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.pf", &tuning, &words, "");
    DIZ_LOGI(ALGO_PF, "PF count: %lu, (sizeof(JsonParamsPF) / sizeof(int32)): %lu", static_cast<unsigned long>(words),
             static_cast<unsigned long>(sizeof(JsonParamsPF) / sizeof(int32_t)));
    const void* names = nullptr;
    size_t count = 0, bytes = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.pf.sensorname", &names, &count, &bytes, "");
    // A count of 0 is passed on as null names, which makes readTuning keep the sensor list it has.
    pf::readTuning(tuning, words, count != 0 ? names : nullptr, bytes);
    pfJsonParamsDebugPrint();
    DIZ_LOGI(ALGO_PF, "  pfRegister end!");
    return 0;
}

// Does nothing to the handle when no library is open, so a second call is harmless. The next
// pfRegister opens the library again.
int pfUnregister(AlgoProcessData* data) {
    DIZTraceScope trace("pfUnregister");
    if (pf::gHandle != nullptr) dizfs::dlclose(pf::gHandle);
    pf::gHandle = nullptr;
    DIZ_LOGI(ALGO_PF, "  pfUnregister end! param:%p", static_cast<void*>(data));
    return 0;
}

int pfGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    pf::State& s = state();
    // Averages the previous estimate with the last run's time, converted from microseconds: an
    // estimate of 500 and a run of 120000 us give (500 + 120) / 2 = 310. Older runs lose half
    // their weight at each query, so asking repeatedly also moves the estimate.
    s.estimate = int32_t((int64_t(s.estimate) + s.lastTimeUs / 1000) / 2);
    info->processTimeEstimate = s.estimate;
    const int64_t pixels = int64_t(info->width) * info->height;
    // Below the tuned limit the memory figure grows with the pixel count: 4000x3000 gives
    // 156000000 >> 20 = 148, plus 40 = 188. At or above the limit, 4096 * 4096 pixels by default,
    // runTimeMemSize keeps the caller's value.
    if (pixels < int64_t(s.tuning.inputStrideMax) * s.tuning.inputScanlineMax)
        info->runTimeMemSize = int32_t(((pixels * 13) >> 20) + 40);
    return 0;
}

void getAlgoMetaData(scenetype_param_t* record, AlgoProcessData* data) {
    pf::readMeta(record, data, diztag::ALGO_PF, diztag::ALGO_LAO);
}

// Fills the record as far as the request allows. Without metadata it returns before touching the
// record, and a missing tag is logged without ending the run, so the caller's initial values serve
// as defaults.
void pf::readMeta(scenetype_param_t* record, AlgoProcessData* data, const DIZLogModule& tag, const DIZLogModule& lao) {
    camera_metadata* meta = tzface::requestMeta(data);
    if (record == nullptr || meta == nullptr) {
        DIZ_LOGE_TAG(tag, "meta is NULL, return");
        return;
    }
    const ASDPipelineResult& asd = data->processDataResult.asdPipelineResult;
    record->sceneOut = asd.sceneOut;
    // A first value from the preview result; the metadata tag read below takes precedence when it
    // is present.
    record->hdrScope = asd.hdrScope;
    DIZ_LOGI_TAG(lao, "hdr.scope from previewResultData: %d", record->hdrScope);
    using hybridraw::firstValue;
    using hybridraw::vendorTag;
    if (!firstValue(vendorTag(data, meta, "com.tavro.rawhdr.hdr.scope"), &record->hdrScope))
        DIZ_LOGE_TAG(tag, "m_hdrScope is null");
    if (!firstValue(vendorTag(data, meta, "com.tavro.rawhdr.isp.luxindex"), &record->luxIndex))
        DIZ_LOGE_TAG(tag, "m_luxindex is null");
    const hybridraw::TagValue faces = vendorTag(data, meta, "com.tavro.PlatformFaceROIInfoDIZ");
    // The copy is bounded by both sizes, so a shorter tag leaves the tail of the face record as it
    // was.
    if (faces)
        std::memcpy(&record->faces, faces.data, std::min(faces.bytes, sizeof(record->faces)));
    else
        DIZ_LOGE_TAG(tag, "mFDFaceOriSize is null");
    if (!firstValue(vendorTag(data, meta, "com.tavro.pf.AECompensation"), &record->aeCompensation))
        DIZ_LOGE_TAG(tag, "m_AECompensation is null");
    if (!firstValue(vendorTag(data, meta, "com.tavro.pf.colortemperature"), &record->colorTemperature))
        DIZ_LOGE_TAG(tag, "m_colortemperature is null");
    const hybridraw::TagValue name = vendorTag(data, meta, "com.tavro.SensorName");
    if (name) {
        // Clearing the array and copying at most 31 of its 32 bytes guarantees the terminator that
        // the name lookup and the logs rely on.
        std::memset(record->sensorName, 0, sizeof(record->sensorName));
        std::memcpy(record->sensorName, name.data, std::min(name.bytes, sizeof(record->sensorName) - 1));
    } else {
        DIZ_LOGE_TAG(tag, "sensorName is null ");
    }
}

int scaleFaceData2SnapshotSize(int width, int height, const PlatformFaceROIInfo* src, PlatformFaceROIInfo* dst) {
    return pf::scaleFaces(width, height, src, dst, diztag::ALGO_PF);
}

// Failures return before dst is written, so a caller that needs defined contents must initialize
// it first, as faceList does.
int pf::scaleFaces(int width, int height, const PlatformFaceROIInfo* src, PlatformFaceROIInfo* dst,
                   const DIZLogModule& tag) {
    if (src == nullptr || dst == nullptr) return -1;
    if (src->fdDimensionW == 0 || src->fdDimensionH == 0) {
        DIZ_LOGE_TAG(tag, "fdDimension is 0!");
        return -1;
    }
    // Copies everything first, so the face count and the fields not scaled below carry over
    // unchanged.
    std::memcpy(dst, src, sizeof(*dst));
    // One factor serves both axes, the larger ratio: faces found in 1000x750 and a 4000x2250
    // capture give ratios 4 and 3, so both x and y are multiplied by 4.
    const float scale = std::max(float(width) / float(src->fdDimensionW), float(height) / float(src->fdDimensionH));
    const int count = dizcommon::heldFaceCount(src->ROICount, kPfMaxFaces);
    for (int i = 0; i < count; ++i) {
        const FaceROIData& a = src->faces[i];
        FaceROIData& b = dst->faces[i];
        // Clamps before converting, because turning a floating value outside the target's range
        // into an integer is undefined.
        auto scaled = [scale](uint32_t v) {
            const double s = double(scale) * double(v);
            return s <= 0.0 ? 0u : s >= 4294967295.0 ? 4294967295u : uint32_t(s);
        };
        b.left = scaled(a.left);
        b.top = scaled(a.top);
        b.width = scaled(a.width);
        b.height = scaled(a.height);
        // The landmarks are handled as a flat run of integers, so x and y get the same factor.
        // This needs each landmark record to hold at least 2 * kLandmarks such words.
        int32_t points[2 * PlatformFaceROIInfo::kLandmarks];
        std::memcpy(points, &src->landmarks[i], sizeof(points));
        for (int32_t& v : points) v = dizcommon::saturatedInt32(double(scale * float(v)));
        std::memcpy(&dst->landmarks[i], points, sizeof(points));
        DIZ_LOGI_TAG(tag, "faceNO:%d : before:%d %d %d %d after:%d %d %d %d !", i, int(a.left), int(a.top),
                 int(a.width), int(a.height), int(b.left), int(b.top), int(b.width), int(b.height));
    }
    return 0;
}

namespace {

int32_t debugInt(const char* suffix, int32_t def) {
    char name[PROPERTY_KEY_MAX + 32];
    std::snprintf(name, sizeof(name), "vendor.tavro.camera.debug.pi.%s", suffix);
    char value[PROPERTY_VALUE_MAX] = {0};
    // The default covers an unset or empty property; text that is not a number gives 0 instead.
    if (property_get(name, value, "") <= 0) return def;
    return int32_t(std::strtol(value, nullptr, 10));
}

}  // namespace

bool pf::debugOn() {
    char value[PROPERTY_VALUE_MAX] = {0};
    // Both the host switch and the property are needed; with the switch off the property is not
    // even read.
    return g_PropEnableFlag && property_get("vendor.tavro.camera.debug.pi.debug_on", value, "") > 0 &&
           std::strtol(value, nullptr, 10) != 0;
}

// Sets the fields up to iColorVibrancy. The S-curve, denoise and skin fields that applyRow would
// fill are not written here and keep what the caller's block held.
void pf::debugParams(pf_param_t& p, const scenetype_param_t& r) {
    const int32_t enabled = debugInt("bEnabled", 1);
    // The request's pi_enable counts only when the property is explicitly 0: unset gives 1, while
    // 0 together with pi_enable 1 still enables the correction.
    p.bEnable = enabled == 0 ? (r.pi_enable != 0 ? 1 : 0) : 1;
    p.bUseAutomaticStrengthSelection = debugInt("bUseAutomaticStrengthSelection", 1);
    p.eAggressiveness = debugInt("eAggressiveness", 1);
    p.iMaxStrength = debugInt("iMaxStrength", 100);
    p.bUseFAE = debugInt("bUseFAE", 1);
    p.bVibrancy = debugInt("bVibrancy", 1);
    p.iVibrancy = debugInt("iVibrancy", 39);
    p.iBlackEnhancement = debugInt("iBlackEnhancement", 12);
    p.bContrast = debugInt("bContrast", 1);
    p.iContrast = debugInt("iContrast", 93);
    p.eContrastMode = debugInt("eContrastMode", 0);
    p.bSharpen = debugInt("bSharpen", 1);
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("vendor.tavro.camera.debug.pi.fSharpenScale", value, "0.1");
    // This property holds the scale itself, "0.1", unlike a tuning row, which holds it in
    // hundredths.
    p.fSharpenScale = std::strtof(value, nullptr);
    p.iStrength = debugInt("iStrength", 100);
    p.bDynamicRange = debugInt("bDynamicRange", 1);
    p.bColorVibrancy = debugInt("bColorVibrancy", 0);
    p.iColorVibrancy = debugInt("iColorVibrancy", 1);
}

int32_t pf::faceList(pf_param_t& params, const scenetype_param_t& record, const DIZLogModule& tag,
                     const DIZLogModule& lao) {
    DIZ_LOGI_TAG(lao, "inputwidth: %d, inputHeight: %d", record.width, record.height);
    auto* scaled = static_cast<PlatformFaceROIInfo*>(
        DIZMemTrace::Native::malloc(sizeof(PlatformFaceROIInfo), dizBaseName(__FILE__), __LINE__));
    if (scaled == nullptr) {
        DIZ_LOGE_TAG(tag, "faceData_fullsize_pf malloc fail!");
        return -1;
    }
    // The result of scaleFaces is not checked, so the zeros matter: when it refuses a zero
    // detection size, the face count read below is 0 and the run continues without faces.
    std::memset(static_cast<void*>(scaled), 0, sizeof(*scaled));
    scaleFaces(record.width, record.height, &record.faces, scaled, tag);
    const int count = dizcommon::heldFaceCount(scaled->ROICount, kPfMaxFaces);
    params.m_faceData.iNumFaces = count;
    int32_t largest = 0;
    for (int i = 0; i < count; ++i) {
        const FaceROIData& f = scaled->faces[i];
        PFCRECT& r = params.m_faceData.pfcrFaces[i];
        r = PFCRECT{int32_t(f.left), int32_t(f.top), int32_t(f.width), int32_t(f.height)};
        DIZ_LOGI_TAG(tag, "PF NumFaces:%d, WXH : %dX%d TXL::%dX%d", i, r.left, r.top, r.width, r.height);
        // The product is taken unsigned because signed overflow is undefined. Starting from 0, the
        // maximum cannot turn negative, which keeps -1 free to mean a failed allocation.
        largest = std::max(largest, int32_t(uint32_t(r.width) * uint32_t(r.height)));
    }
    DIZMemTrace::Native::free(scaled, dizBaseName(__FILE__), __LINE__);
    return largest;
}

// Faces come first because the scene choice needs the largest face area, and the scene in turn
// picks the tuning row.
int getAlgoParamsLocal(pf_param_t* params, scenetype_param_t* record) {
    if (params == nullptr || record == nullptr) return -1;
    DIZ_LOGI(ALGO_PF, "getAlgoParamsLocal E ");
    const int32_t largest = pf::faceList(*params, *record, diztag::ALGO_PF, diztag::ALGO_LAO);
    if (largest < 0) return -1;
    params->scenetype = pf_scene_detect(record->sceneOut.outScene, largest, record->hdrScope, record->luxIndex,
                                        record->colorTemperature);
    DIZ_LOGI(ALGO_PF, "paramslocal paramslocal->scenetype=%d", params->scenetype);
    // The debug values replace the tuning row rather than adjust it; the scene type is already set
    // by then and stays valid for later preset decisions.
    if (pf::debugOn()) {
        pf::debugParams(*params, *record);
        return 0;
    }
    pf::applyRow(*params, pf::tuningRow(record->sensorName, record->width, record->height, params->scenetype));
    return 0;
}

}  // namespace android
