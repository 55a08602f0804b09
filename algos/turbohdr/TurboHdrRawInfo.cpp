// The SDK's per-frame metadata record: EV0 values, one frame's values with its black level and
// two-exposure split, and the lens-shading tables.
#include "turbohdr/TurboHdrRawInfo.h"

#include <system/camera_metadata.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZErrorCode.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/TurboHdrShared.h"

namespace android {
namespace turbohdr {

namespace {

// Threshold and level pairs, so the buffer in staticBlackLevel takes 256 integers and the count
// read is cut to that.
constexpr int kObPairs = 128;

// 2^(ev / 6) in double, 1.0 when it does not give a finite positive number.
float evGain(double ev) {
    // EV counts in sixths of a stop: 6 gives 2.0 and -12 gives 0.25. A result that underflows to
    // zero or overflows becomes the neutral 1.0, since callers multiply by it.
    const double g = std::exp2(ev / 6.0);
    return std::isfinite(g) && g > 0.0 ? static_cast<float>(g) : 1.0f;
}

// Metadata handed in by the caller wins; without it the frame's own is looked up.
camera_metadata* logicOf(AlgoProcessData* data, int i, camera_metadata* given) {
    return given != nullptr ? given : frameMeta(data, i);
}

camera_metadata* physicOf(AlgoProcessData* data, int i, camera_metadata* given) {
    if (given != nullptr) return given;
    // The index has to be inside both the array and the burst. The null returned otherwise is read
    // by tagWithCount as an absent tag.
    if (data == nullptr || i < 0 || i >= AlgoProcessData::kMaxBuffers || i >= data->frameNum) return nullptr;
    return data->physicMeta[i];
}

// Values of a standard tag with their count; null when absent.
template <typename T>
const T* tagWithCount(camera_metadata* meta, int tag, size_t* count) {
    void* value = nullptr;
    size_t size = 0;
    *count = 0;
    // A value whose reported size is below that of T is refused like a missing one, and the count
    // goes back to 0 so that a null result never comes with a count.
    if (meta == nullptr || DIZMetadata::getMetadata(meta, tag, &value, count, &size) != 0 || value == nullptr ||
        size < sizeof(T)) {
        *count = 0;
        return nullptr;
    }
    return static_cast<const T*>(value);
}

// Laid directly over the tag's bytes, so order and widths must stay: six floats take 24 bytes and
// three 64-bit times another 24, with no padding, which the assertion below checks.
struct DolEntry {
    float sensorGain, middleSensorGain, shortSensorGain;
    float ispGain, middleIspGain, shortIspGain;
    uint64_t exposureTime, middleExposureTime, shortExposureTime;
};
static_assert(sizeof(DolEntry) == 48, "two-exposure entry");

// The division is the one fillFrame uses for the sensor's exposure time: 10000000 ns becomes a
// shutter of 10.0 ms.
void takeShort(TRMetaInfo& r, const DolEntry& d) {
    r.fSensorGain = d.shortSensorGain;
    r.fISPGain = d.shortIspGain;
    r.fShutter = static_cast<float>(d.shortExposureTime) / 1000000.0f;
}

void takeLong(TRMetaInfo& r, const DolEntry& d) {
    r.fSensorGain = d.sensorGain;
    r.fISPGain = d.ispGain;
    r.fShutter = static_cast<float>(d.exposureTime) / 1000000.0f;
}

// The long exposure with the DRC gain divided by the long-to-short exposure ratio; a ratio that is
// zero or not finite leaves the gain at 1.0.
void takeLongDivided(TRMetaInfo& r, const DolEntry& d) {
    // The DRC gain must already be in the record. A long exposure of gain 2 and 20 ms against a
    // short one of gain 1 and 5 ms has ratio 8, so a DRC gain of 4 becomes 0.5. A short exposure
    // time of zero makes the ratio infinite and gives 1.0.
    takeLong(r, d);
    const float ratio = (d.sensorGain * d.ispGain * static_cast<float>(d.exposureTime)) /
                        (d.shortSensorGain * d.shortIspGain * static_cast<float>(d.shortExposureTime));
    r.fAdrcGain = std::isfinite(ratio) && ratio != 0.0f ? r.fAdrcGain / ratio : 1.0f;
}

// Replaces the gains and shutter just read by fillFrame with those of the long or the short
// exposure, then adapts the DRC gain and the frame's EV. Without the tag, without two-exposure
// mode or with an index outside the EV list the record stays as read.
void twoExposureSplit(RawInfoSource& s, AlgoProcessData* data, TRMetaInfo& r, int i, camera_metadata* meta) {
    const DolEntry* d = metaValues<DolEntry>(data, meta, "com.tavro.DolExposureInfo");
    if (d == nullptr || !s.is2Dol || i < 0 || i >= kEvEntries) return;
    if (s.generation == 2 && data->dizInputBuff[i].qbcMode == 6) return;
    DIZ_LOGI(ALGO_TURBO_HDR, "EV %d sensorGain: %f, middleSensorGain: %f, shortSensorGain: %f, ispGain: %f, "
             "middleIspGain: %f, shortIspGain: %f", s.evList != nullptr ? s.evList[i] : 0, d->sensorGain,
             d->middleSensorGain, d->shortSensorGain, d->ispGain, d->middleIspGain, d->shortIspGain);
    // Here the buffer's hdrType picks the exposure, not the EV or the index: 2 takes the short
    // one, 0 the long one, and other types keep what was read. The EV entry is not touched.
    if (s.generation == 2 &&
        (param<int>(data, "burst_capture_type", -1) == 2 || param<int>(data, "motion_capture_enable", 0) != 0)) {
        const int kind = data->dizInputBuff[i].hdrType;
        if (kind == 2) takeShort(r, *d);
        if (kind == 0) takeLongDivided(r, *d);
        return;
    }
    const int32_t ev = s.evList != nullptr ? s.evList[i] : 0;
    if (ev > 0) return;
    if (ev < 0) {
        // For a negative EV, odd frames are the short exposure and keep their EV, and even ones
        // the long exposure with EV 0, unless ais_state is 7, which makes every such frame short.
        // An EV of -12 at index 3 stays -12; at index 2 it becomes 0.
        if (param<int>(data, "ais_state", -1) == 7 || (i & 1) != 0) {
            takeShort(r, *d);
            r.i32EV[i] = ev;
        } else {
            takeLong(r, *d);
            r.i32EV[i] = 0;
        }
        r.fAdrcGain = 1.0f;
        return;
    }
    if ((i & 1) == 0) {
        takeLongDivided(r, *d);
        r.i32EV[i] = 0;
        return;
    }
    takeShort(r, *d);
    // An odd frame at EV 0 has its EV derived from the DRC gain, as -6 times its base-2 logarithm:
    // a gain of 4 gives -12.
    const double evValue = -6.0 * static_cast<double>(std::log(r.fAdrcGain)) / std::log(2.0);
    r.i32EV[i] = saturateToInt(std::trunc(evValue));
    DIZ_LOGI(ALGO_TURBO_HDR, "fAdrcGain %f, EVValue %f, rawInfo->i32EV[frameIndex] %d", r.fAdrcGain, evValue,
             r.i32EV[i]);
    // Takes out of the gain what the whole-number EV now expresses, leaving the remainder. A gain
    // of 4 ends at 1.0; a gain of 3 gives -9.51, cut to -9, and leaves about 1.06. This uses the
    // EV before the limit of -42 is applied below.
    r.fAdrcGain = r.fAdrcGain * evGain(r.i32EV[i]);
    if (s.generation == 2) {
        // NaN is tested first because std::max would pass it through when it is the first
        // argument.
        const int32_t limited = std::isnan(evValue) ? -42 : saturateToInt(std::trunc(std::max(evValue, -42.0)));
        r.i32EV[i] = limited;
        // The shared list changes too, so a later fillShading with this source sees the new EV. If
        // it is below zero, another fillFrame for the same frame would take the negative branch
        // above.
        if (s.evList != nullptr) s.evList[i] = limited;
    } else if (s.largestEv != nullptr && std::isfinite(evValue)) {
        // Keeps the highest value seen, before truncation, so the result also depends on what the
        // caller put in the list at the start.
        s.largestEv[i] = std::max(s.largestEv[i], static_cast<float>(evValue));
    }
}

void blackLevel(RawInfoSource& s, AlgoProcessData* data, TRMetaInfo& r, int i, camera_metadata* meta) {
    // dynamicOff latches: once a frame lacks the four-value tag, this and later frames filled from
    // the same source use the static level.
    if (s.dynamicOb && !s.dynamicOff) {
        size_t count = 0;
        const float* v = tagWithCount<float>(meta, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, &count);
        if (v != nullptr && count == 4) {
            DIZ_LOGI(ALGO_TURBO_HDR, "dynamicBlackLevel is %f, %f, %f, %f, count is %zu, gDynamicObEnable is %d", v[0],
                     v[1], v[2], v[3], count, 1);
            for (int k = 0; k < 4; ++k) {
                // A level of 64.0 becomes 1024, the same scale as the static default below.
                r.i32BlackLevel[k] = saturateToInt(std::trunc(static_cast<double>(v[k]) * 16.0));
                DIZ_LOGI(ALGO_TURBO_HDR, "DynamicOb get blacklevel[%d]: %d", k, r.i32BlackLevel[k]);
            }
            const bool negative = s.metaEv != nullptr && i >= 0 && i < kEvEntries && s.metaEv[i] < 0;
            // The sign comes from the entry fillFrame stored just before this call. When no static
            // pair fits, the dynamic levels set above remain.
            if (s.evBlackLevelSupport && negative) staticBlackLevel(s, data, r, meta);
            return;
        }
        s.dynamicOff = true;
        DIZ_LOGE(ALGO_TURBO_HDR, "get android.sensor.dynamicBlackLevel error");
    }
    // Set first because staticBlackLevel leaves the record alone when no pair fits.
    for (int k = 0; k < 4; ++k) r.i32BlackLevel[k] = 1024;
    staticBlackLevel(s, data, r, meta);
}

}  // namespace

// The input is red, even green, odd green, blue, as the Android gains tag has it. For code 3339
// the result is odd green, blue, red, even green. Codes not listed are taken as BGGR. The two
// arrays must not overlap, as entries are swapped while being copied.
void wbInPixelOrder(int32_t rawType, const float g[4], float out[4]) {
    static const int kOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};
    int o = 3;
    switch (rawType) {
        case 3337: case 3345: case 4373: case 4389: o = 0; break;
        case 3338: case 3346: case 4374: case 4390: o = 1; break;
        case 3339: case 3347: case 4375: case 4391: o = 2; break;
        default: break;
    }
    for (int k = 0; k < 4; ++k) out[k] = g[kOrder[o][k]];
}

int shadingSourceFrame(const TRShadingFixNum& fix, int generation, int i, int32_t ev, int baseIndex,
                       int zslLastFrameIndex, int frames) {
    // The values 17, 16, 15 and -1 are places, not indices: the frame after the last ZSL frame,
    // the last of the burst, the last ZSL frame and the frame itself. With the fix on, EV -6,
    // evMinusFixNum 17 and a last ZSL frame of 3, the result is 4; a second-generation burst of 4
    // frames holds it to 3. The result can still lie outside the burst, so the caller has to check
    // it.
    int n = fix.fixNumEnable != 0 ? (ev != 0 ? fix.evMinusFixNum : fix.ev0FixNum) : baseIndex;
    if (n == 17) n = zslLastFrameIndex + 1;
    else if (n == 16) n = frames - 1;
    else if (n == 15) n = zslLastFrameIndex;
    else if (n == -1) n = i;
    if (generation == 2 && n >= frames) n = frames - 1;
    return n;
}

// Needs the sensor and ISP gains in the record, since the ISO used for the lookup comes from them.
// Returns false, with the black levels unchanged, when no pair fits.
bool staticBlackLevel(const RawInfoSource& s, AlgoProcessData* data, TRMetaInfo& r, camera_metadata* meta) {
    const int32_t iso = saturateToInt(std::trunc(static_cast<double>(r.fSensorGain * r.fISPGain * 100.0f)));
    char name[128] = {};
    const char* sensor = s.sensorName;
    if (s.generation == 1) {
        if (!sensorNameOf(data, meta, name, sizeof(name))) {
            std::strcpy(name, "s5kjn1luna");
            DIZ_LOGI(ALGO_TURBO_HDR, "sensor name absent, use %s", name);
        }
        sensor = name;
    }
    int32_t izoom = 0;
    const bool izoomOn = jsonInts("TURBO_EV_OB_BINING_IZOOM_ENABLE", &izoom, 1, sensor) > 0 && izoom != 0;
    if (izoomOn) DIZ_LOGI(ALGO_TURBO_HDR, "sensor %s : TURBO_EV_OB_BINING_IZOOM_ENABLE is %d", sensor, izoom);
    const int feature = param<int>(data, "capture_feature_type", 0);
    const bool izoomFeature = s.generation == 2 ? (feature == 49 || feature == 65 || feature == 66 || feature == 74)
                                                : (feature == 49 || feature == 65 || feature == 76);
    int32_t pairs[2 * kObPairs] = {};
    size_t n = 0;
    if (izoomOn && izoomFeature) {
        n = jsonInts("SUPER_NIGHT_OB_OFFSET_IZOOM", pairs, 2 * kObPairs, sensor);
    } else {
        if (s.generation == 1) n = jsonInts("TUBORHDR_OB_OFFSET", pairs, 2 * kObPairs, sensor);
        // The general list serves the second generation, and the first one when its own list has
        // not even one full pair.
        if (n < 2) n = jsonInts("SUPER_NIGHT_OB_OFFSET", pairs, 2 * kObPairs, sensor);
    }
    n = std::min<size_t>(n, 2 * kObPairs);
    // The first pair whose threshold is strictly below the ISO wins, so the order of the list
    // matters. With 800, 1030, 100, 1026 an ISO of 400 skips 800 and takes 1026, while an ISO of
    // 100 fits neither. An odd value at the end is ignored.
    for (size_t p = 0; p + 1 < n; p += 2) {
        if (pairs[p] < iso) {
            for (int k = 0; k < 4; ++k) {
                r.i32BlackLevel[k] = pairs[p + 1];
                DIZ_LOGI(ALGO_TURBO_HDR, "ev0iso: %d, staticOb get blacklevel[%d]: %d", iso, k, r.i32BlackLevel[k]);
            }
            return true;
        }
    }
    return false;
}

// Fills the values that do not depend on the frame's exposure. It also stores the raw code that
// fillShading later reads from the record, so it has to run before that.
void fillEv0(const RawInfoSource& s, AlgoProcessData* data, TRMetaInfo& r, int i, camera_metadata* logic,
             camera_metadata* physic) {
    camera_metadata* lm = logicOf(data, i, logic);
    r.i32RawType = s.rawType;
    if (s.generation == 1) {
        r.fCCT = static_cast<float>(s.cct);
    } else if (const int32_t* cct = metaValues<int32_t>(data, lm, "com.tavro.pf.colortemperature")) {
        r.fCCT = static_cast<float>(*cct);
    } else {
        DIZ_LOGE(ALGO_TURBO_HDR, "get com.tavro.pf.colortemperature is null");
    }
    for (int k = 0; k < 4; ++k) {
        r.i32BrightLevel[k] = 4095;
        DIZ_LOGD(ALGO_TURBO_HDR, "get i32BrightLevel[%d]: %d", k, r.i32BrightLevel[k]);
    }
    // The physical camera's metadata is consulted only when the logical one lacks the gains; with
    // neither, the record's white balance stays as it was.
    const float* g = tagValues<float>(lm, ANDROID_COLOR_CORRECTION_GAINS, 4);
    if (g == nullptr) {
        camera_metadata* pm = physicOf(data, i, physic);
        g = tagValues<float>(pm, ANDROID_COLOR_CORRECTION_GAINS, 4);
        if (g != nullptr) DIZ_LOGI(ALGO_TURBO_HDR, "logicMeta lack the tags, use physicMeta");
    }
    if (g != nullptr) {
        wbInPixelOrder(s.rawType, g, r.fWBGain);
        DIZ_LOGI(ALGO_TURBO_HDR, "get EV 0 WBGain: [%f %f %f %f]", r.fWBGain[0], r.fWBGain[1], r.fWBGain[2],
                 r.fWBGain[3]);
    } else {
        DIZ_LOGW(ALGO_TURBO_HDR, "meta 'ANDROID_COLOR_CORRECTION_GAINS' is null");
    }
    r.i32ExpIndex = 100;
    if (const float* plus = metaValues<float>(data, lm, "com.qti.stats_control.hdr_EV_Plus")) {
        // The EV is first adjusted and then turned into a factor, so an adjusted 6 boosts by 2.0;
        // a missing tag gives the neutral 1.0.
        r.fDarkBoostGain = evGain(adjustEvValue(*plus));
        DIZ_LOGI(ALGO_TURBO_HDR, "get HDR EV_Plus: %f, darkBoostGain: %f", *plus, r.fDarkBoostGain);
    } else {
        r.fDarkBoostGain = 1.0f;
        DIZ_LOGI(ALGO_TURBO_HDR, "get 'com.qti.stats_control.hdr_EV_Plus' is null !");
    }
}

// The order matters: the static black level needs the two gains and the sign of metaEv, and the
// two-exposure split comes last because it overwrites gains and shutter and starts from the DRC
// gain. Black levels therefore follow the gains as first read. Several fields keep their former
// value when their tag is absent.
void fillFrame(RawInfoSource& s, AlgoProcessData* data, TRMetaInfo& r, int i, camera_metadata* meta) {
    camera_metadata* m = logicOf(data, i, meta);
    if (const float* v = metaValues<float>(data, m, "com.tavro.rawhdr.sensor.gain")) {
        r.fSensorGain = *v;
    } else if (const int32_t* iso = tagValues<int32_t>(m, ANDROID_SENSOR_SENSITIVITY)) {
        r.fSensorGain = static_cast<float>(*iso) / 100.0f;
    } else {
        DIZ_LOGE(ALGO_TURBO_HDR, "getRawInfoMetaData  ANDROID_SENSOR_SENSITIVITY null");
    }
    if (const float* v = metaValues<float>(data, m, "com.tavro.rawhdr.isp.digital.gain")) {
        r.fISPGain = *v;
    } else if (const int32_t* boost = tagValues<int32_t>(m, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST)) {
        r.fISPGain = static_cast<float>(*boost) / 100.0f;
        // Handed out for the base frame only, and only when the vendor's ISP gain tag is absent,
        // as this branch is not reached otherwise.
        if (s.postRawBoost != nullptr && data != nullptr && i == data->baseFrameIndex) *s.postRawBoost = *boost;
    } else {
        DIZ_LOGE(ALGO_TURBO_HDR, "prepareInputInfo ISP digital gain is null, use default value");
        r.fISPGain = 1.0f;
    }
    if (const float* lux = metaValues<float>(data, m, "com.tavro.rawhdr.isp.luxindex")) {
        r.i32LuxIndex = saturateToInt(std::trunc(static_cast<double>(*lux)));
    } else {
        DIZ_LOGI(ALGO_TURBO_HDR, "com.tavro.rawhdr.isp.luxindex is NULL");
        if (const float* aec = metaValues<float>(data, m, "com.qti.chi.statsaec.AecLux")) {
            // This fallback rounds where the first source cuts: 250.7 gives 251 here and 250
            // above.
            r.i32LuxIndex = saturateToInt(std::trunc(static_cast<double>(*aec) + 0.5));
        } else {
            DIZ_LOGI(ALGO_TURBO_HDR, "com.qti.chi.statsaec.AecLux is NULL");
        }
    }
    if (const int64_t* t = tagValues<int64_t>(m, ANDROID_SENSOR_EXPOSURE_TIME)) {
        r.fShutter = static_cast<float>(*t) / 1000000.0f;
    } else {
        DIZ_LOGI(ALGO_TURBO_HDR, "rawhdr.sensor.exposure.time is null");
    }
    if (const int32_t* comp = tagValues<int32_t>(m, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION)) {
        if (s.metaEv != nullptr && i >= 0 && i < kEvEntries)
            s.metaEv[i] = saturateToInt(std::round(static_cast<double>(adjustEvValue(static_cast<float>(*comp)))));
    } else {
        DIZ_LOGI(ALGO_TURBO_HDR, "'ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION' is null");
    }
    blackLevel(s, data, r, i, m);
    // The first generation takes the EV zero value from the base frame, unless the caller passed
    // metadata for this frame.
    camera_metadata* zeroMeta = s.generation == 1 && meta == nullptr && data != nullptr
                                    ? frameMeta(data, data->baseFrameIndex)
                                    : m;
    float zslRatio = 1.0f;
    if (const float* zero = metaValues<float>(data, zeroMeta, "com.qti.stats_control.hdr_EV_Zero")) {
        const float adjusted = adjustEvValue(*zero);
        zslRatio = evGain(adjusted);
        DIZ_LOGI(ALGO_TURBO_HDR, "get HDR EV_Zero: %f, zslEvZeroAdjRatio: %f", adjusted, zslRatio);
    }
    if (const float* drc = metaValues<float>(data, m, "com.qti.stats_control.drc_gain")) {
        r.fAdrcGain = *drc;
        // The EV zero factor applies only with a face present and a DRC gain that differs from
        // 1.0. An adjusted EV of 6 doubles a gain of 1.5 to 3.0; without a face it stays 1.5.
        if (std::fabs(*drc - 1.0f) > 1e-6f && s.faceCount >= 1) r.fAdrcGain = zslRatio * *drc;
        DIZ_LOGI(ALGO_TURBO_HDR, "get aDrcGain: %f", r.fAdrcGain);
    } else {
        DIZ_LOGW(ALGO_TURBO_HDR, "get 'com.qti.stats_control.drc_gain' is null !");
        DIZErrorCode::getInstance()->setErrorCode(0, 65, 303, true);
        r.fAdrcGain = 1.0f;
    }
    twoExposureSplit(s, data, r, i, m);
    const int ev = i >= 0 && i < kEvEntries ? r.i32EV[i] : 0;
    DIZ_LOGI(ALGO_TURBO_HDR, "index %d fSensorGain %f fISPGain: %f, fShutter: %f, fAdrcGain: %f, i32EV[%d]: %d", i,
             r.fSensorGain, r.fISPGain, r.fShutter, r.fAdrcGain, i, ev);
}

void fillShading(RawInfoSource& s, AlgoProcessData* data, TRMetaInfo& r, int i, camera_metadata* logic,
                 camera_metadata* physic) {
    if (s.lsc == 0 || data == nullptr) return;
    TRShadingFixNum fix = s.fixNum;
    if (s.generation == 2) {
        int32_t v[3] = {};
        if (jsonInts("SHADING_TABLE_FIX_NUM_PARAM", v, 3, s.sensorName) > 0) {
            fix = TRShadingFixNum{v[0], v[1], v[2]};
            DIZ_LOGI(ALGO_TURBO_HDR, "shadingTableFixNumParam fixNumEnable:%d, ev0FixNum:%d, evMinusFixNum:%d", v[0], v[1],
                     v[2]);
        } else {
            // The second generation never uses the source's own setting: a missing entry means the
            // defaults of the struct. For input modes below 2 the SN entry, when present, replaces
            // either result.
            fix = TRShadingFixNum{};
            DIZ_LOGW(ALGO_TURBO_HDR, "SHADING_TABLE_FIX_NUM_PARAM is null");
        }
        int32_t sn[3] = {};
        if (s.inputMode < 2 && jsonInts("SN_SHADING_TABLE_FIX_NUM_PARAM", sn, 3, s.sensorName) > 0) {
            fix = TRShadingFixNum{sn[0], sn[1], sn[2]};
            DIZ_LOGI(ALGO_TURBO_HDR, "SN shadingTableFixNumParam fixNumEnable:%d, ev0FixNum:%d, evMinusFixNum:%d", sn[0],
                     sn[1], sn[2]);
        }
    }
    const int32_t ev = s.evList != nullptr && i >= 0 && i < kEvEntries ? s.evList[i] : 0;
    const int n = shadingSourceFrame(fix, s.generation, i, ev, data->baseFrameIndex, s.zslLastFrameIndex, data->frameNum);
    r.bEnableLSC = s.generation == 2 ? 1 : s.lsc;
    DIZ_LOGI(ALGO_TURBO_HDR, "bEnableLSC:%ld, shadingTableFixNum: %d", static_cast<long>(r.bEnableLSC), n);
    // A source frame past the burst (the first generation does not bound it) has no map, as when the tag is missing.
    const bool inBurst = n >= 0 && n < data->frameNum && n < AlgoProcessData::kMaxBuffers;
    size_t count = 0;
    const float* map = nullptr;
    if (inBurst) {
        // The metadata passed in belongs to frame i, so it serves only when the map comes from
        // that same frame; otherwise the source frame's own is looked up.
        map = tagWithCount<float>(n == i && logic != nullptr ? logic : frameMeta(data, n),
                                  ANDROID_STATISTICS_LENS_SHADING_MAP, &count);
        if (map == nullptr) {
            map = tagWithCount<float>(n == i && physic != nullptr ? physic : physicOf(data, n, nullptr),
                                      ANDROID_STATISTICS_LENS_SHADING_MAP, &count);
            if (map != nullptr) DIZ_LOGI(ALGO_TURBO_HDR, "shading map: logicMeta lack the tags, use physicMeta");
        }
    }
    if (map == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "ANDROID_STATISTICS_LENS_SHADING_MAP get error");
        DIZErrorCode::getInstance()->setErrorCode(0, 65, 302, true);
        return;
    }
    // The count covers four channels, so a map of 884 values gives 221 per channel, 13 rows of 17.
    // The limit keeps the copy inside the tables.
    const int length = static_cast<int>(std::min<size_t>(count / 4, 1024));
    if (count / 4 > 1024) DIZ_LOGW(ALGO_TURBO_HDR, "shading map of %zu values held to 1024 per channel", count);
    for (int c = 0; c < 4; ++c) r.i32LSChannelLength[c] = length;
    if (length % 17 != 0) DIZ_LOGE(ALGO_TURBO_HDR, "the length of each row is not integral multiple of column!");
    // The map is interleaved, four values to a point, and is split into one table per channel:
    // value 5 is point 1 of channel 1.
    for (int k = 0; k < length; ++k)
        for (int c = 0; c < 4; ++c) r.fLSCTable[c][k] = map[4 * k + c];
    if (s.generation == 2) {
        int32_t grgb = 0;
        const int32_t code = r.i32RawType;
        const bool bggr = code == 3340 || code == 3348 || code == 4376 || code == 4392;
        // Exchanges the two green tables over the copied length when the switch is 1, except for
        // BGGR codes.
        if (jsonInts("com.tavro.diz.GrGb.switch", &grgb, 1) > 0 && grgb == 1 && !bggr) {
            for (int k = 0; k < length; ++k) std::swap(r.fLSCTable[1][k], r.fLSCTable[2][k]);
        }
    }
}

}  // namespace turbohdr
}  // namespace android
