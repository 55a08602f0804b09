// Hybrid raw, staged version: gathering of one frame into its 53,504-byte record, the per-frame
// lens shading and the local gain-to-LSC correction, faces and detected objects, the IPE gamma
// tables, the PNC calibration copy and the sensor name.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZKeyValue.h"
#include "dizcommon/DIZRecordRelease.h"
#include "hybridraw/HybridRawGather.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawParams.h"
#include "hybridraw/HybridRawTuning.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/HybridRawV3StageKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace android {

using hybridraw3::StageKey;
using hybridraw3::stageKey;

using namespace hybridraw;

namespace hybridraw3 {
// Built on the first call and then shared by the whole process: each staged step reads and writes
// this one instance. The crop, black level, shading map, face block and IPE gamma in it are
// therefore those of the frame handled last, and a step that needs the current frame's value has
// to run after the step that stores it.
StagedCapture& staged() {
    static StagedCapture values;
    return values;
}

// Made at load with the pool: the tone-mapping values read zero before any request.
StagedCapture* const gStagedAtLoad = &staged();
}  // namespace hybridraw3

using hybridraw3::staged;

namespace {

// The request's process record (raw align's), or null outside a staged pass.
HybridRawProcess_InputParamsV3* processRecord(AlgoProcessData* data) {
    // Null is an ordinary result here, so callers test the pointer and go on without the
    // request-wide fields instead of failing the frame.
    HybridRawRequestState* state = requestStateOf(data);
    return state != nullptr ? state->params.get() : nullptr;
}

// A total gain of 1.0 counts as ISO 100 and the fraction is dropped: sensorGain 1.5 with ispGain
// 1.125 is 168.75, kept as 168. The result is stored, not recomputed on read, so it has to be
// called again whenever either gain changes.
float isoOf(const HybridRawMetadata& m) { return std::trunc(m.sensorGain * m.ispGain * 100.0f); }

// The bound is the capacity of the slot array, not the request's frame count. A slot past the last
// frame still gives a pointer, so a caller that looks ahead must test frameNum itself.
const DIZBufferInfo* slotOf(AlgoProcessData* data, int i) {
    return i >= 0 && i < AlgoProcessData::kMaxBuffers ? &data->dizInputBuff[i] : nullptr;
}

// Exposure goes from nanoseconds to milliseconds, 20,000,000 becoming 20.0. The division is done
// in double because a float has 24 bits of precision and would round a long exposure before it was
// scaled. ISO is left alone; twoDolExposure works it out once after its branches.
void take(HybridRawMetadata& m, float sensorGain, float ispGain, uint64_t exposureNs) {
    m.sensorGain = sensorGain;
    m.ispGain = ispGain;
    m.shutter = static_cast<float>(static_cast<double>(exposureNs) / 1e6);
}

void twoDolExposure(AlgoProcessData* data, camera_metadata* meta, int frameIndex, HybridRawMetadata& m) {
    const hybridraw3::StagedCapture& c = staged();
    if (c.isHR2Dol != 1) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "is not 2dol: %d", c.isHR2Dol);
        return;
    }
    const DIZBufferInfo* slot = slotOf(data, frameIndex);
    const TagValue v = exactTag(data, meta, "com.tavro.DolExposureInfo", 1, sizeof(HybridRawDolExposureInfo));
    // Without the exposure blob, or with qbcMode 6, there is nothing to choose between: the gains
    // already in the record stand, and so do EV and adrc_gain.
    if (!v || slot == nullptr || slot->qbcMode == 6) {
        m.ISO = isoOf(m);
        return;
    }
    // Copied out because tag data is plain bytes with no promise of alignment for the 64-bit times
    // in the struct.
    HybridRawDolExposureInfo d;
    std::memcpy(&d, v.data, sizeof(d));
    DIZ_LOGI(ALGO_HYBRIDRAW,
             " DolExposureInfo EV %d sensorGain: %f, middleSensorGain: %f, shortSensorGain: %f, ispGain: %f, "
             "middleIspGain: %f, shortIspGain: %f, exposureTime: %llu, middleExposureTime: %llu, shortExposureTime: %llu",
             m.EV, static_cast<double>(d.sensorGain), static_cast<double>(d.middleSensorGain),
             static_cast<double>(d.shortSensorGain), static_cast<double>(d.ispGain),
             static_cast<double>(d.middleIspGain), static_cast<double>(d.shortIspGain),
             static_cast<unsigned long long>(d.exposureTime), static_cast<unsigned long long>(d.middleExposureTime),
             static_cast<unsigned long long>(d.shortExposureTime));
    const double longer = static_cast<double>(d.sensorGain) * d.ispGain * static_cast<double>(d.exposureTime);
    const double shorter =
        static_cast<double>(d.shortSensorGain) * d.shortIspGain * static_cast<double>(d.shortExposureTime);
    // Ratio of total light, gain times ISP gain times time. A long exposure of 2.0 x 1.0 x 20 ms
    // against a short one of 1.0 x 1.0 x 5 ms gives 8, and an adrc_gain of 4 then becomes 0.5. A
    // short product of zero gives infinity or NaN here, which divideByRatio ignores, leaving
    // adrc_gain as it was.
    const double ratio = longer / shorter;
    // Only a ratio that is a number: the short exposure may be empty.
    auto divideByRatio = [&m, ratio] {
        if (std::isfinite(ratio) && ratio > 0.0) m.adrc_gain = static_cast<float>(m.adrc_gain / ratio);
    };
    // In these two capture kinds the slot itself says which exposure it holds: hdrType 2 is the
    // short one and 0 the long one. Other values keep the plain gains. adrc_gain is divided for
    // the long exposure alone, and EV keeps its planned value.
    if (paramInt(data, stageKey(StageKey::BurstCaptureType)) == 2 ||
        paramInt(data, stageKey(StageKey::MotionCaptureEnable)) == 1) {
        if (slot->hdrType == 2) {
            take(m, d.shortSensorGain, d.shortIspGain, d.shortExposureTime);
        } else if (slot->hdrType == 0) {
            take(m, d.sensorGain, d.ispGain, d.exposureTime);
            divideByRatio();
        }
    } else if (m.EV == 0) {
        // Both exposures of one shot carry the same frameId. If the following slot shares it, this
        // is the first of the pair and so the long exposure; otherwise it is treated as the short
        // one. The frameNum test keeps a leftover slot behind the last frame from passing as a
        // partner.
        const DIZBufferInfo* next = slotOf(data, frameIndex + 1);
        if (frameIndex + 1 < data->frameNum && next != nullptr && next->frameId == slot->frameId) {
            take(m, d.sensorGain, d.ispGain, d.exposureTime);
            m.EV = 0;
            divideByRatio();
            DIZ_LOGI(ALGO_HYBRIDRAW, "2dol case long frame");
        } else {
            take(m, d.shortSensorGain, d.shortIspGain, d.shortExposureTime);
            // EV counts in sixths of a stop, so the gain is turned into -6 * log2(gain): an
            // adrc_gain of 4 gives EV -12. The gain is then multiplied by 2^(EV/6), here 4 * 2^-2
            // = 1. Brightness is thus moved from the gain into EV, and what a whole EV can't
            // express remains in adrc_gain. The EV must be stored before that multiplication,
            // which uses the converted integer and not ev.
            const double ev = -6.0 * std::log(static_cast<double>(m.adrc_gain)) / std::log(2.0);
            m.EV = toInt32(ev);
            DIZ_LOGI(ALGO_HYBRIDRAW, "2dol case short frame, fAdrcGain %f, EVValue %f, rawInfo->i32EV[frameIndex] %d",
                     static_cast<double>(m.adrc_gain), ev, m.EV);
            m.adrc_gain = std::exp2(static_cast<float>(m.EV) / 6.0f) * m.adrc_gain;
        }
    } else if (m.EV < 0) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "2dol case psl ev-- frame");
        const int ais = paramInt(data, stageKey(StageKey::AisState));
        DIZ_LOGE(ALGO_HYBRIDRAW, "aisState:%d", ais);
        // For negative EV frames the position decides: odd indexes hold the short exposure and
        // keep the planned EV from evList, even ones hold the long exposure and count as EV 0. An
        // AIS state of 7 makes each of them short, whatever its index.
        if ((frameIndex % 2 != 0 && frameIndex > 0) || ais == 7) {
            take(m, d.shortSensorGain, d.shortIspGain, d.shortExposureTime);
            m.EV = frameIndex < kHybridRawMaxFrames ? c.evList[frameIndex] : 0;
        } else {
            take(m, d.sensorGain, d.ispGain, d.exposureTime);
            m.EV = 0;
        }
        // Both kinds of negative EV frame end with a neutral gain, so the value derived from
        // drc_gain has no effect on them.
        m.adrc_gain = 1.0f;
    }
    // The gains may have been replaced above, so the ISO stored earlier by the caller is no longer
    // valid. A positive EV outside the burst and motion case matches no branch and arrives here
    // with its plain gains.
    m.ISO = isoOf(m);
}

// The first value of a float tag after adjustEvValue; false when absent.
bool evTag(AlgoProcessData* data, camera_metadata* meta, const char* name, float* out) {
    // On a missing tag *out is not written, so whatever the caller put there beforehand serves as
    // the default.
    float v = 0.0f;
    if (!firstValue(vendorTag(data, meta, name), &v)) return false;
    *out = adjustEvValue(v);
    return true;
}

// Fills the EV corrections in an order that matters: the portrait face EV first, then hdr_EV_Plus,
// which absorbs it, and last the portrait dark boost, which may override the darkBoostGain just
// set. The tags count in sixths of a stop, so ev / 6 is in stops and 2^(ev / 6) is a linear gain.
void readExposureExtras(AlgoProcessData* data, camera_metadata* meta, int32_t aecFaces, HybridRawMetadataV3& r) {
    HybridRawMetadata& m = r.head;
    float portrait = 0.0f;
    if (evTag(data, meta, "com.qti.stats_control.capture_portrait_face_ev", &portrait) && aecFaces >= 1) {
        r.portraitFaceEv = portrait >= 0.0f ? portrait / 6.0f : 0.0f;
        DIZ_LOGI(ALGO_HYBRIDRAW, "get capture portrait face ev: %f", static_cast<double>(r.portraitFaceEv));
    }
    size_t n = 0;
    const void* bg = sensorJson("Hybrid_RAW_BG_FROM_AE_Enable", &n);
    if (bg != nullptr && n > 0 && aecFaces >= 1) {
        // Taken over only when a face was metered. Without one the field keeps the zero from the
        // clearing of the record, and the portrait dark boost at the end is skipped.
        std::memcpy(&m.bEnableBackgroundEV, bg, sizeof(int32_t));
        DIZ_LOGI(ALGO_HYBRIDRAW, "get metaData->backgroundEVEnable: %d", m.bEnableBackgroundEV);
    }
    float plus = 0.0f;
    if (evTag(data, meta, "com.qti.stats_control.hdr_EV_Plus", &plus)) {
        m.darkBoostGain = std::exp2(plus / 6.0f);
        // The portrait correction is folded in here and then zeroed so that it isn't applied
        // twice. With plus 6, one face and a portraitFaceEv of 0.5, darkBoostGain is 2 and
        // fBackgroundFixAE is 1.0 - 0.5 = 0.5. A negative plus lowers darkBoostGain but adds
        // nothing to the background fix. When hdr_EV_Plus is absent, portraitFaceEv stays in the
        // record as its own value.
        m.fBackgroundFixAE = (plus >= 0.0f && aecFaces > 0 ? plus / 6.0f : 0.0f) - r.portraitFaceEv;
        r.portraitFaceEv = 0.0f;
        DIZ_LOGI(ALGO_HYBRIDRAW, "get HDR EV_Plus: %f, darkBoostGain: %f, backgroundFixAE: %f", static_cast<double>(plus),
                 static_cast<double>(m.darkBoostGain), static_cast<double>(m.fBackgroundFixAE));
    } else {
        m.fBackgroundFixAE = 0.0f;
        m.darkBoostGain = 1.0f;
        DIZ_LOGI(ALGO_HYBRIDRAW, "get 'com.qti.stats_control.hdr_EV_Plus' is null !");
    }
    if (aecFaces >= 1 && m.bEnableBackgroundEV == 1) {
        float boost = 0.0f;
        if (evTag(data, meta, "com.qti.stats_control.capture_portrait_darkboost_ev", &boost)) {
            // A negative boost is ignored and the gain derived from hdr_EV_Plus, or its default of
            // 1, stays in force.
            if (boost >= 0.0f) m.darkBoostGain = std::exp2(boost / 6.0f);
            DIZ_LOGI(ALGO_HYBRIDRAW, "portrait darkBoostGain: %f", static_cast<double>(m.darkBoostGain));
        } else {
            DIZ_LOGI(ALGO_HYBRIDRAW, "get 'com.qti.stats_control.capture_portrait_darkboost_ev' is null !");
        }
    }
}

// BPS gamma with the offline gamma output as fallback (at least 257 values).
void readBpsGammaV3(AlgoProcessData* data, camera_metadata* meta, HybridRawMetadata& m) {
    if (readBpsGamma(data, meta, m)) return;
    const TagValue off = vendorTag(data, meta, "org.quic.camera.GammaData.OfflineGammaOutput");
    if (off.countOf<uint32_t>() < 257) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "get 'org.quic.camera.GammaData.OfflineGammaOutput' is null");
        return;
    }
    // Entry 0 of the offline output is skipped: values 1 to 256 become gamma points 0 to 255. This
    // is why at least 257 values are required above.
    for (size_t i = 0; i < 256; ++i) m.bpsGamma[i] = off.at<uint32_t>(i + 1);
    const int mode = static_cast<int>(data->capMode);
    const int64_t limit = mode == 7 || mode == 29 || mode == 33 || mode == 34 ? 3178 : 4095;
    // The gamma needs one more point than the tag supplies, so the last step is continued in a
    // straight line: twice the last value minus the one before. 3000 after 2980 gives 3020, while
    // 4090 after 4070 gives 4110 and is held at 4095, or at 3178 in the four capture modes listed.
    // The 64-bit type keeps the doubling from overflowing.
    const int64_t next = 2 * static_cast<int64_t>(static_cast<int32_t>(off.at<uint32_t>(256))) -
                         static_cast<int32_t>(off.at<uint32_t>(255));
    m.bpsGamma[256] = static_cast<uint32_t>(next < limit ? next : limit);
}

// The sample count a record keeps: the blob's when below the record's room (compared signed, so a
// negative count stays as the host gave it and copies no sample), else the room; and the samples.
template <class Sample, size_t N>
int32_t takeSamples(int32_t count, const uint8_t* from, Sample (&to)[N]) {
    const int32_t kept = count < static_cast<int32_t>(N) ? count : static_cast<int32_t>(N);
    // The maximum with zero comes before the cast: a count of -1 turned straight into size_t would
    // be an enormous length. The source length isn't tested here, so the caller must pass a blob
    // that has room for N samples; both callers ask for an exact blob size first.
    std::memcpy(to, from, sizeof(Sample) * static_cast<size_t>(std::max(kept, 0)));
    return kept;
}

// Reads the fields that the staged record adds behind its head. Each tag stands alone: a missing
// one is logged and leaves zero or a marker, and the function reports no failure. Two steps reach
// beyond the record, the IPE gamma into the shared state and the touch-down time into the process
// record.
void readStagedTail(AlgoProcessData* data, camera_metadata* meta, int frameIndex, HybridRawMetadataV3& r) {
    const TagValue ccm = exactTag(data, meta, "com.tavro.custom.awb.local.ccm", 18, sizeof(float));
    if (ccm) {
        // One tag carries both 3x3 matrices, the face matrix in floats 0 to 8 and the sky matrix
        // in 9 to 17. If it is absent both keep the zeros from the clearing of the record.
        for (size_t i = 0; i < 9; ++i) {
            r.faceCCM[i] = ccm.at<float>(i);
            r.skyCCM[i] = ccm.at<float>(i + 9);
        }
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.custom.awb.local.ccm is null so faceCCM and skyCCM is null");
    }
    // Gyro: count, 4 reserved bytes, start of frame, then the samples.
    std::memset(&r.gyroActiveNum, 0, offsetof(HybridRawMetadataV3, ImageTimestamp) - offsetof(HybridRawMetadataV3, gyroActiveNum));
    const TagValue gyro = exactTag(data, meta, "com.tavro.camera.gyro.base.startOfExposure", kGyroBlobBytes, 1);
    if (gyro) {
        const auto count = static_cast<int32_t>(gyro.atByte<uint32_t>(0));
        r.frame_sof = gyro.atByte<uint64_t>(8);
        DIZ_LOGI(ALGO_HYBRIDRAW, "activeNum: %d, frame_sof: %lld", count, static_cast<long long>(r.frame_sof));
        r.gyroActiveNum = takeSamples(count, gyro.data + 16, r.gyro);
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.camera.gyro.base.startOfExposure");
    }
    int64_t timestamp = 0;
    if (firstValue(standardTag(meta, ANDROID_SENSOR_TIMESTAMP), &timestamp)) {
        r.ImageTimestamp = timestamp;
        DIZ_LOGI(ALGO_HYBRIDRAW, "estoc time: %lld", static_cast<long long>(timestamp));
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "get estoc time failed");
    }
    // Chooses by the face count in the shared face block, so hybridrawGetFaceInfo must already
    // have run for this same frame. The tables land in the shared state, where the next gathered
    // frame works on the same storage.
    hybridrawGetIPEGamma(data);
    uint64_t touchDown = 0;
    if (firstValue(vendorTag(data, meta, "com.tavro.camera.touchDown.timestamp"), &touchDown)) {
        // This field belongs to the request, not to the frame: among the gathered frames that
        // carry the tag, the last one sets it.
        if (HybridRawProcess_InputParamsV3* params = processRecord(data)) params->shutterTimestamp = static_cast<int64_t>(touchDown);
        DIZ_LOGI(ALGO_HYBRIDRAW, "get shutterTimestamp: %llu", static_cast<unsigned long long>(touchDown));
    } else {
        DIZ_LOGI(ALGO_HYBRIDRAW, "get shutterTimestamp null");
    }
    float lux = 0.0f;
    if (firstValue(vendorTag(data, meta, "com.tavro.color.sensor.lux"), &lux)) {
        r.colorSensorLux = lux;
        DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.color.sensor.lux is : %f", static_cast<double>(lux));
    } else {
        // Zero is a possible reading of a light sensor in the dark, so a missing one is marked
        // with -1 and not left at the cleared value.
        r.colorSensorLux = -1.0f;
        DIZ_LOGE(ALGO_HYBRIDRAW, "get 'com.tavro.color.sensor.lux' is null");
    }
    // Cleared by position: all that lies from oisActiveNum up to, but not including, flickermode
    // goes to zero, as the gyro clearing does up to ImageTimestamp. Moving or inserting members in
    // the struct changes what is wiped, and a field inside the span has to be written after this
    // line.
    std::memset(&r.oisActiveNum, 0, offsetof(HybridRawMetadataV3, flickermode) - offsetof(HybridRawMetadataV3, oisActiveNum));
    const TagValue ois = exactTag(data, meta, "com.tavro.camera.ois.value.oistoeis", kOisBlobBytes, 1);
    if (ois) {
        // Layout of this blob: the count at byte 0 and the samples from byte 8. Unlike the gyro
        // blob it has no start of frame at byte 8; that time comes from a tag of its own below.
        const auto count = static_cast<int32_t>(ois.atByte<uint32_t>(0));
        DIZ_LOGI(ALGO_HYBRIDRAW, "activeNum: %d", count);
        r.oisActiveNum = takeSamples(count, ois.data + 8, r.ois);
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "get ois.value.oistoeis failed");
    }
    uint64_t sof = 0;
    if (firstValue(vendorTag(data, meta, "com.tavro.capture.shdr.sof"), &sof)) {
        r.oisDataSof = sof;
        DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.capture.shdr.sof index %d capture.shdr.sof %llu", frameIndex,
                 static_cast<unsigned long long>(sof));
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "get com.tavro.capture.shdr.sof failed");
    }
    if (firstValue(vendorTag(data, meta, "com.tavro.aec.flickermode"), &r.flickermode))
        DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.aec.flickermode is : %d", r.flickermode);
    else
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.aec.flickermode is nullptr");
    if (!firstValue(vendorTag(data, meta, "com.tavro.flickersensor.mag.max"), &r.flickerMagMax))
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.flickersensor.mag.max is nullptr");
}

}  // namespace

// Gathers one frame into its record and refreshes the shared state on the way. Missing tags are
// mostly logged and replaced by defaults; -1 is returned for a null argument, for a frame without
// metadata, and when the tone and orientation step fails. The record passed in must be the head of
// a full staged record, because the whole of it is cleared and filled.
int hybridRawGetMetadataV3(AlgoProcessData* data, int frameIndex, HybridRawMetadata* record) {
    StagedSensorName name;
    if (data == nullptr || record == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam :%p is nullptr, or mataData:%p is nullptr!", static_cast<void*>(data),
                 static_cast<void*>(record));
        return -1;
    }
    camera_metadata* meta = frameMeta(data, frameIndex);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pMetadata:%p is nullptr!", static_cast<void*>(meta));
        return -1;
    }
    const DIZBufferInfo& slot = data->dizInputBuff[frameIndex];
    DIZ_LOGE(ALGO_HYBRIDRAW, "testgyro index:%d image timestamp: %lld", frameIndex,
             static_cast<long long>(slot.timestamp));
    const int ref = refFrameClamped(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridraw ref frame index: %d", ref);
    hybridraw3::StagedCapture& c = staged();
    HybridRawProcess_InputParamsV3* params = processRecord(data);

    // This overload of staged takes a record and gives its staged form, with the plain record as
    // head; the one without an argument gives the shared capture state.
    HybridRawMetadataV3& r = *staged(record);
    HybridRawMetadata& m = r.head;
    // Many reads below write nothing when their tag is missing and rely on this zero. It has to
    // precede them all, getLensShadingTable included, since that one reaches the record through
    // the request's metaDatas and not through the argument.
    std::memset(&r, 0, sizeof(r));
    m.InputFrameIndex = frameIndex;
    // Without a process record the base is -1, which no valid frame index equals, so hdrEVMinus
    // stays zero. It is read for the base frame alone.
    const int base = params != nullptr ? params->baseFrameIndex : -1;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hdrEVMinu :index:%d gHybridRawProcParam.baseFrameIndex:%d", frameIndex, base);
    if (frameIndex == base) {
        if (evTag(data, meta, "com.qti.stats_control.hdr_EV_Minus", &r.hdrEVMinus))
            DIZ_LOGI(ALGO_HYBRIDRAW, "metaData->hdrEVMinus: %f", static_cast<double>(r.hdrEVMinus));
        else
            DIZ_LOGI(ALGO_HYBRIDRAW, "metaData->hdrEVMinus is null");
    }
    int32_t psl = 0;
    if (firstValue(vendorTag(data, meta, "com.tavro.isPslCapture"), &psl))
        DIZ_LOGI(ALGO_HYBRIDRAW, "index: %d  com.tavro.isPslCapture: %d", frameIndex, psl);
    else
        DIZ_LOGI(ALGO_HYBRIDRAW, "index: %d  com.tavro.isPslCapture is NULL", frameIndex);
    if (firstValue(vendorTag(data, meta, "com.qti.stats_control.hdr_detected"), &r.hdrDetected))
        DIZ_LOGE(ALGO_HYBRIDRAW, "index:%d hdrDetected: %d", frameIndex, r.hdrDetected);
    else
        DIZ_LOGI(ALGO_HYBRIDRAW, "com.qti.stats_control.hdr_detected is null");

    float gains[4] = {};
    readColorGains(data, meta, gains);
    // Of the four colour gains the outer two are kept, 0 for red and 3 for blue. The shading
    // tables use the same order, with the red gain on plane 0 and the blue gain on plane 3.
    m.redGain = gains[0];
    m.blueGain = gains[3];
    readSensorGain(data, meta, &m.sensorGain);
    readIspGain(data, meta, &m.ispGain);
    // Counts for sensors without two exposures, where twoDolExposure returns before working out an
    // ISO of its own.
    m.ISO = isoOf(m);
    readShutter(meta, &m.shutter);
    int32_t compensation = 0;
    if (firstValue(standardTag(meta, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION), &compensation))
        m.MetaEV = toInt32(adjustEvValue(static_cast<float>(compensation)));
    else
        DIZ_LOGE(ALGO_HYBRIDRAW, "ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION is null");

    int32_t aecFaces = 0;
    if (firstValue(vendorTag(data, meta, "com.qti.stats_control.aec_face_num"), &aecFaces))
        DIZ_LOGI(ALGO_HYBRIDRAW, "get faceNum: %d", aecFaces);
    else
        DIZ_LOGE(ALGO_HYBRIDRAW, "faceNum is null");
    float zero = 0.0f;
    // 1 is the neutral factor when hdr_EV_Zero is absent. An adjusted value of -6 is one stop down
    // and gives 0.5.
    float zeroRatio = 1.0f;
    if (evTag(data, meta, "com.qti.stats_control.hdr_EV_Zero", &zero)) {
        zeroRatio = std::exp2(zero / 6.0f);
        DIZ_LOGI(ALGO_HYBRIDRAW, "get HDR EV_Zero: %f, zslEvZeroAdjRatio: %f", static_cast<double>(zero),
                 static_cast<double>(zeroRatio));
    }
    float drc = 1.0f;
    if (firstValue(vendorTag(data, meta, "com.qti.stats_control.drc_gain"), &drc)) {
        // The factor applies only with a metered face and a gain that differs from 1 by more than
        // rounding, so a frame without DRC stays exactly neutral. A drc of 2 with a factor of 0.5
        // becomes 1.
        if (aecFaces > 0 && std::fabs(drc - 1.0f) > 1e-6f) drc *= zeroRatio;
        DIZ_LOGI(ALGO_HYBRIDRAW, "get aDrcGain: %f", static_cast<double>(drc));
    }
    m.adrc_gain = drc;
    readLuxIndex(data, meta, &m.luxIndex, "get LuxIndex: ");
    // A frame index beyond the EV list counts as EV 0 and doesn't read past the array. This line
    // and adrc_gain above must be set before twoDolExposure, which picks its branch by EV and
    // rescales the gain.
    m.EV = frameIndex < kHybridRawMaxFrames ? c.evList[frameIndex] : 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, "gIsHR2Dol: %d sensorMode:%d", c.isHR2Dol, slot.qbcMode);
    twoDolExposure(data, meta, frameIndex, m);
    DIZ_LOGE(ALGO_HYBRIDRAW, "gIsHR2Dol:%d index:%d, ev: %d", c.isHR2Dol, frameIndex, m.EV);
    readExposureExtras(data, meta, aecFaces, r);
    if (firstValue(vendorTag(data, meta, "com.qti.stats_control.motion_detected"), &r.motionType)) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "motion_detected: %d", r.motionType);
    } else {
        // The cleared value 0 could be mistaken for a detection result, so a missing tag is marked
        // with -1.
        r.motionType = -1;
        DIZ_LOGI(ALGO_HYBRIDRAW, "get 'com.qti.stats_control.motion_detected' is null !");
    }
    const int motionModel = paramInt(data, stageKey(StageKey::HybridrawRefMotionTypeModel));
    if (params != nullptr) params->motionTypeForModel = motionModel;
    DIZ_LOGE(ALGO_HYBRIDRAW, "motionTypeForModel: %d", motionModel);
    float ratio = 0.0f;
    if (firstValue(vendorTag(data, meta, "com.tavro.aec.faceLumaRatio"), &ratio)) {
        // Negative ratios are raised to 0, which reserves -1 for a missing tag: a reader can tell
        // a reported ratio from none at all.
        m.faceLightRatio = ratio < 0.0f ? 0.0f : ratio;
        DIZ_LOGI(ALGO_HYBRIDRAW, "get faceLumaRatio:%f ", static_cast<double>(m.faceLightRatio));
    } else {
        m.faceLightRatio = -1.0f;
    }
    if (firstValue(vendorTag(data, meta, "com.tavro.rawhdr.isp.irratio"), &m.IRRatio))
        DIZ_LOGI(ALGO_HYBRIDRAW, "get irratio %f", static_cast<double>(m.IRRatio));

    // The frame's crop, held inside the frame's image.
    int32_t* crop = c.sensor.cropRect;
    // Starts from the crop held in the shared state, lets the frame's metadata change it, and
    // writes the clamped result back. The next frame therefore begins with this rectangle.
    APSRECT rect{uint32_t(crop[0]), uint32_t(crop[1]), uint32_t(crop[2]), uint32_t(crop[3])};
    hybridRawGetMetaCropRectDataV3(data, frameIndex, rect);
    uint32_t w = 0;
    uint32_t h = 0;
    // A slot without an image has no size of its own to clamp against, so the reference frame's
    // size stands in for it.
    inputSize(data, slot.imageBuffer != nullptr ? frameIndex : ref, &w, &h);
    hybridrawClampRect(rect, static_cast<int>(w), static_cast<int>(h));
    crop[0] = int32_t(rect.left);
    crop[1] = int32_t(rect.top);
    crop[2] = int32_t(rect.width);
    crop[3] = int32_t(rect.height);

    readDynamicBlackLevel(meta, c.sensor.dynamicBlackLevel);
    getLensShadingTable(data, meta, frameIndex);
    // Has to come before readStagedTail, whose IPE gamma step looks at the face count stored here.
    // The result is ignored: a frame whose faces can't be read is still gathered.
    hybridrawGetFaceInfo(data, record, frameIndex);
    // The one tag step that can fail the frame. On -1 the record is partly filled: the face
    // curves, the BPS gamma and the staged tail haven't been read.
    if (readToneAndOrientation(data, meta, m) != 0) return -1;
    int32_t previewLux = 0;
    readLuxIndex(data, meta, &previewLux, "previewLuxIndex ", "previewLuxIndex: ");
    readFaceCurves(data, meta, c.sensor);
    readBpsGammaV3(data, meta, m);
    readStagedTail(data, meta, frameIndex, r);
    return 0;
}

// Puts the frame's lens shading into its record and keeps the point and row counts in the shared
// state for getLastFrameLSCTableToEach. It needs lscEnable and rawType set beforehand, and it
// returns silently when shading is off, the request has no process record or the index lies
// outside the record list.
void getLensShadingTable(AlgoProcessData* data, camera_metadata* metadata, int frameIndex) {
    StagedSensorName name;
    hybridraw3::StagedCapture& c = staged();
    HybridRawProcess_InputParamsV3* params = processRecord(data);
    if (c.sensor.lscEnable == 0 || params == nullptr || frameIndex < 0 || frameIndex >= kHybridRawMaxFrames) return;
    int32_t points = 0;
    int32_t rows = 0;
    // Cleared first so a short map leaves no values of an earlier frame; only this step reads lscMap.
    std::memset(c.sensor.lscMap, 0, sizeof(c.sensor.lscMap));
    readLensShading(metadata, data->physicMeta[frameIndex], c.sensor.lscMap, &points, &rows, frameIndex);
    // With no map the record's bEnableLSC isn't set, and the shared counts keep the values of the
    // last frame that had one.
    if (points == 0) return;
    c.sensor.lscPointCount = points;
    c.lscRows = rows;
    HybridRawMetadata* m = params->metaDatas[frameIndex];
    if (m == nullptr) return;
    m->bEnableLSC = c.sensor.lscEnable;
    m->lsc_width = kHybridRawLscColumns;
    m->lsc_height = rows;
    const int32_t n = hybridraw::fillShadingTables(m->lscTable, c.sensor.lscMap, points);
    size_t count = 0;
    const void* sw = sensorJson("com.tavro.diz.GrGb.switch", &count);
    int32_t on = 0;
    if (sw != nullptr && count > 0) std::memcpy(&on, sw, sizeof(on));
    const int32_t t = c.sensor.rawType;
    // Planes 1 and 2 are the two green ones. They are exchanged when the sensor's configuration
    // sets the switch to 1, except for the four raw types named here. A missing switch leaves on
    // at 0. The planes were refilled just above, so gathering a frame again doesn't swap them
    // back.
    if (on == 1 && t != 14 && t != 30 && t != 34 && t != 38) {
        for (int32_t i = 0; i < n; ++i) std::swap(m->lscTable[1][i], m->lscTable[2][i]);
    }
}

namespace {

// "com.tavro.localAWB.debug" of a frame under "local_awb_debuginfo": size word, then the bytes.
void keepLocalAwbDebug(AlgoProcessData* data, camera_metadata* meta, int frameIndex, int32_t reqId, uint32_t mode) {
    // Copies the debug bytes out of the metadata and hands them to the request's parameter holder,
    // so that they can outlive this call. Until setValue below, this function owns both
    // allocations, the holder and the byte copy, and has to release them on each early return.
    const TagValue v = vendorTag(data, meta, "com.tavro.localAWB.debug");
    if (!v) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "index %d com.tavro.localAWB.debug is null", frameIndex);
        return;
    }
    const uint32_t size = v.atByte<uint32_t>(0);
    // The size word may claim more than the tag holds: only what follows it is copied.
    const size_t held = v.bytes > 4 ? v.bytes - 4 : 0;
    // With a size word of 100, a tag of 104 bytes holds 100 behind the word and is accepted; a tag
    // of 80 bytes holds 76 and is refused. A tag of four bytes or fewer holds none, so any size it
    // claims is refused too.
    if (size == 0 || v.count == 0 || size > held) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.localAWB.debug is invalid !!! size: %u count %d reqID %d index: %d enabledMode %d",
                 size, static_cast<int>(v.count), reqId, frameIndex, mode);
        return;
    }
    // The rect_info_t serves as plain storage, not as a rectangle: the byte count is written at
    // left, and the address of the copy starts at right. Code that reads or frees the block must
    // use the same layout.
    auto* holder = new (std::nothrow) rect_info_t{};
    if (holder == nullptr) return;
    trackObject(holder, sizeof(rect_info_t), __FILE__, __LINE__);
    std::memcpy(&holder->left, &size, sizeof(size));
    DIZ_LOGI(ALGO_HYBRIDRAW, "pLocalAWBData->size %d", size);
    void* copy = DIZMemTrace::Native::malloc(size, __FILE__, __LINE__);
    if (copy == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pLocalAWBData->pData alloc error! return");
        // Untracked first: a holder kept past here shows only to a leak checker, not to the map.
        untrackObject(holder, __FILE__, __LINE__);
        delete holder;
        return;
    }
    std::memcpy(copy, v.data + 4, size);
    std::memcpy(&holder->right, &copy, sizeof(copy));
    DIZParamsHolder* p = data->pParamsHolder;
    // With no parameter holder there is nobody to pass the block to, so both allocations are
    // released here.
    if (p == nullptr) {
        DIZMemTrace::Native::free(copy, __FILE__, __LINE__);
        untrackObject(holder, __FILE__, __LINE__);
        delete holder;
        return;
    }
    // A second read replaces the first holder.
    if (void* old = dizrec::takeKeyedBlock(p, "local_awb_debuginfo", DIZMemTrace::Kind::Object)) {
        // The old holder has a byte copy of its own. Its address must be read and freed before the
        // holder is deleted, or those bytes would leak.
        auto* info = static_cast<rect_info_t*>(old);
        void* bytes = nullptr;
        std::memcpy(&bytes, &info->right, sizeof(bytes));
        if (bytes != nullptr) DIZMemTrace::Native::free(bytes, __FILE__, __LINE__);
        untrackObject(info, __FILE__, __LINE__);
        delete info;
    }
    // Values are kept as text, so the address is stored in decimal, 0x1000 as "4096". From here on
    // the entry is what leads to both allocations, and whoever takes it out has to free the copy
    // and then the holder.
    p->setValue("local_awb_debuginfo", std::to_string(reinterpret_cast<uintptr_t>(holder)));
    DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.localAWB.debug is valid  pLocalAWBData: %p, count %u", static_cast<void*>(holder),
             static_cast<unsigned>(v.count));
}

}  // namespace

// Takes the local white balance gains of one frame and multiplies them into the shading tables of
// the request's frames. Those tables must be filled beforehand by getLensShadingTable, and since
// they are changed in place, a second run would apply the gains again.
void getLastFrameLSCTableToEach(AlgoProcessData* data, int frameIndex) {
    hybridraw3::StagedCapture& c = staged();
    // Reset before the first return so that no address from an earlier request remains. Further
    // down it is set to the tag's own data, not to a copy, and is usable only while that metadata
    // lives.
    c.localGainToLsc = nullptr;
    if (c.sensor.lscEnable == 0) return;
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam :%p is nullptr!", static_cast<void*>(data));
        return;
    }
    camera_metadata* meta = frameMeta(data, frameIndex);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pMetadata:%p is nullptr!", static_cast<void*>(meta));
        return;
    }
    HybridRawProcess_InputParamsV3* params = processRecord(data);
    const TagValue v = vendorTag(data, meta, "com.tavro.local.gain.to.lsc");
    c.localGainToLsc = v.data;
    if (!v) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.local.gain.to.lsc is null, index: %d", frameIndex);
        if (params != nullptr) params->sceneType = -1;
        return;
    }
    // Layout of the blob: mode at byte 0, scene type at 4, request id at 8, the red gains from 12
    // and the blue gains straight after them. It is accepted only at its exact size and with mode
    // 1 or 2.
    const uint32_t mode = v.atByte<uint32_t>(0);
    const int32_t reqId = v.atByte<int32_t>(8);
    if (v.bytes != kLocalGainBlobBytes || (mode != 1 && mode != 2)) {
        DIZ_LOGI(ALGO_HYBRIDRAW,
                 "lsc is inValid index:%d, reqID%d pData:%p count:%u tavroAWBuLocalGain size %zu enabledMode %d",
                 frameIndex, reqId, static_cast<const void*>(v.data), static_cast<unsigned>(v.bytes),
                 kLocalGainBlobBytes, mode);
        // Marked in place, so later readers see it invalid; a blob too short for the marks keeps them.
        if (v.bytes >= 12) {
            const int32_t invalid = -1;
            auto* bytes = const_cast<uint8_t*>(v.data);
            std::memcpy(bytes + 4, &invalid, sizeof(invalid));
            std::memcpy(bytes + 8, &invalid, sizeof(invalid));
        }
        if (params != nullptr) params->sceneType = -1;
        return;
    }
    // Stored before the sums are tested, so a blob refused below for its gains still sets the
    // scene type while changing no table.
    if (params != nullptr) params->sceneType = v.atByte<int32_t>(4);
    float rGain[kLocalGainPoints];
    float bGain[kLocalGainPoints];
    std::memcpy(rGain, v.data + 12, sizeof(rGain));
    std::memcpy(bGain, v.data + 12 + sizeof(rGain), sizeof(bGain));
    float rSum = 0.0f;
    float bSum = 0.0f;
    for (int i = 0; i < kLocalGainPoints; ++i) {
        rSum += rGain[i];
        bSum += bGain[i];
    }
    // Written as the negation of an in-range test because of NaN: one NaN gain makes its sum NaN,
    // the comparisons turn false and the blob is refused. Testing for out of range instead would
    // let it pass. The sums alone are judged, not the single gains.
    if (!(rSum >= 21.9999f && rSum <= 1105.0001f && bSum >= 21.9999f && bSum <= 1105.0001f)) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "rGainSum: %f, bGainSum: %f is error! return", static_cast<double>(rSum),
                 static_cast<double>(bSum));
        return;
    }
    // Only the points that have a gain and a table entry.
    const int32_t points = std::min({c.sensor.lscPointCount, kLocalGainPoints, kHybridRawLscEntries});
    const int frames = std::min(data->frameNum, kHybridRawMaxFrames);
    // The missing process record is handled in the loop condition, so the debug copy after the
    // loop still takes place. Frames without a record are skipped.
    for (int f = 0; params != nullptr && f < frames; ++f) {
        HybridRawMetadata* m = params->metaDatas[f];
        if (m == nullptr) continue;
        for (int32_t i = 0; i < points; ++i) {
            // Red is plane 0 and blue plane 3. The green planes stay as they are, so the
            // correction shifts colour relative to green: an entry of 2.0 with a gain of 1.1
            // becomes 2.2.
            m->lscTable[0][i] *= rGain[i];
            m->lscTable[3][i] *= bGain[i];
        }
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "local lsc is Valid, reqID %d index: %d enabledMode %d", reqId, frameIndex, mode);
    keepLocalAwbDebug(data, meta, frameIndex, reqId, mode);
}

// Copies one detected face from the object block into slot faceIndex, turning position and size
// into corners. On a bad index it returns -1 and writes nothing, and the caller then doesn't count
// the face.
int fillFaceInfo(HybridRawFaceInfo& faces, PlatformMultiObjectsInfoDIZ& objects, int faceIndex, int objectIndex) {
    // Indexes outside the face rectangles or the block's ten objects would reach past them.
    if (faceIndex < 0 || faceIndex >= kHybridRawMaxFaces || objectIndex < 0 || objectIndex >= kHybridRawMaxObjects) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "faceCount:%d", faceIndex);
        return -1;
    }
    const TagValue block{objects.bytes, kMultiObjectBlockBytes, kMultiObjectBlockBytes};
    // Object entries are 1204 bytes apart, and the offsets below already include the block's
    // header: for object 2, o is 2408 and x is read at byte 2524. The rotation sits in the header,
    // so it is the same for each face of the block.
    const size_t o = 1204 * static_cast<size_t>(objectIndex);
    faces.rotation = block.atByte<int32_t>(20);
    const int32_t x = block.atByte<int32_t>(o + 116);
    const int32_t y = block.atByte<int32_t>(o + 120);
    int32_t* r = faces.faceRect[faceIndex];
    r[0] = x;
    r[1] = y;
    // Right and bottom are sums: x 100 with width 50 gives 150. The addition is done in 64 bits
    // because an overflow of int32 addition would be undefined behaviour.
    r[2] = static_cast<int32_t>(static_cast<int64_t>(x) + block.atByte<int32_t>(o + 124));
    r[3] = static_cast<int32_t>(static_cast<int64_t>(y) + block.atByte<int32_t>(o + 128));
    DIZ_LOGI(ALGO_HYBRIDRAW, "fillFaceInfo_faceCount:%d rect:%d %d %d %d", faceIndex, r[0], r[1], r[2], r[3]);
    return 0;
}

// Copies one object that isn't a face into slot infoIndex. The request id and focus indexes belong
// to the whole block and are simply written again by each call. Unlike a face, the rectangle keeps
// its width and height and isn't turned into corners.
int fillMultiObject(MultiObjectsInfo& info, PlatformMultiObjectsInfoDIZ& objects, int infoIndex, int objectIndex) {
    if (infoIndex < 0 || infoIndex >= kHybridRawMaxObjects || objectIndex < 0 || objectIndex >= kHybridRawMaxObjects) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "objectCount:%d", infoIndex);
        return -1;
    }
    const TagValue block{objects.bytes, kMultiObjectBlockBytes, kMultiObjectBlockBytes};
    const size_t o = 1204 * static_cast<size_t>(objectIndex);
    info.requestId = block.atByte<uint64_t>(0);
    std::memcpy(info.focusIndexArray, objects.bytes + 32, sizeof(info.focusIndexArray));
    HybridRawMultiObject& e = info.objects[infoIndex];
    e.id = block.atByte<uint32_t>(o + 88);
    // Types aren't part of the 1204-byte entries but form a table of their own from byte 44. For
    // object 3 the type is at byte 56, while its id is at 3612 + 88 = 3700.
    e.type = block.atByte<uint32_t>(44 + 4 * static_cast<size_t>(objectIndex));
    e.confidence = block.atByte<uint32_t>(o + 92);
    e.evaluationScore = block.atByte<uint32_t>(o + 84);
    e.left = block.atByte<uint32_t>(o + 96);
    e.top = block.atByte<uint32_t>(o + 100);
    e.width = block.atByte<uint32_t>(o + 104);
    e.height = block.atByte<uint32_t>(o + 108);
    DIZ_LOGI(ALGO_HYBRIDRAW, "fillMultiObject_ObjectCount:%d rect:%d %d %d %d", infoIndex, e.left, e.top, e.width,
             e.height);
    return 0;
}

// Tries three sources in turn and stops at the first that is present: the multi-object block, the
// HAL face block and the platform face block. Finding none still returns 0, as a frame without
// faces is normal. Besides the record it fills the shared face block, whose count
// hybridrawGetIPEGamma uses later.
int hybridrawGetFaceInfo(AlgoProcessData* data, HybridRawMetadata* record, int frameIndex) {
    if (data == nullptr || record == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam:%p, metaData:%p nullptr!", static_cast<void*>(data), static_cast<void*>(record));
        return -1;
    }
    camera_metadata* meta = frameMeta(data, frameIndex);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pMetadata:%p is nullptr!", static_cast<void*>(meta));
        return -1;
    }
    const int ref = refFrameClamped(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridraw ref frame index: %d", ref);
    uint32_t w = 0;
    uint32_t h = 0;
    inputSize(data, data->dizInputBuff[frameIndex].imageBuffer != nullptr ? frameIndex : ref, &w, &h);
    PlatformFaceROIInfo& block = staged().faceBlock;
    // Cleared before the sources are tried, so that a frame without faces doesn't pass on the
    // count of the frame before it.
    std::memset(&block, 0, sizeof(block));
    HybridRawFaceInfo& faces = record->faceInfo;
    const TagValue multi = exactTag(data, meta, "com.tavro.diz.capture.HalInputMultiObjects", kMultiObjectBlockBytes, 1);
    DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.diz.capture.HalInputMultiObjects %p %d ", static_cast<const void*>(multi.data),
             static_cast<int>(kMultiObjectBlockBytes));
    if (multi) {
        // The fill helpers take a typed block while the tag is raw bytes, hence the copy. It is
        // deleted after the loop, so a return added in between must release it as well.
        auto* objects = new (std::nothrow) PlatformMultiObjectsInfoDIZ;
        if (objects == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "HalInputMultiObjects copy not allocated");
            return -1;
        }
        std::memcpy(objects->bytes, multi.data, kMultiObjectBlockBytes);
        const int32_t count = multi.atByte<int32_t>(8);
        DIZ_LOGI(ALGO_HYBRIDRAW, "diz.capture.HalInputMultiObjects count %d ", count);
        MultiObjectsInfo& info = staged(record)->multiObjects;
        int taken = 0;
        int others = 0;
        // Two output indexes run beside k so that both lists stay without gaps. Types 4, 1, 4 put
        // objects 0 and 2 into face slots 0 and 1, and object 1 into object slot 0. Faces beyond
        // the record's room are dropped, not listed as objects. A negative count runs no pass at
        // all.
        for (int k = 0; k < std::min(count, kHybridRawMaxObjects); ++k) {
            if (multi.atByte<int32_t>(44 + 4 * static_cast<size_t>(k)) == 4) {
                if (taken < kHybridRawMaxFaces && fillFaceInfo(faces, *objects, taken, k) == 0) ++taken;
            } else if (fillMultiObject(info, *objects, others, k) == 0) {
                ++others;
            }
        }
        delete objects;
        faces.face_cnt = taken;
        info.count = static_cast<uint8_t>(others);
        // Only the count is passed to the shared block on this path; its face rectangles stay
        // zero.
        block.faceNum = static_cast<uint32_t>(taken);
        DIZ_LOGI(ALGO_HYBRIDRAW, "HalInputMultiObjects faceCount: %d objectCount:%d", taken, others);
        return 0;
    }
    DIZ_LOGE(ALGO_HYBRIDRAW, "get meta 'diz.capture.HalInputMultiObjects' fail");
    const TagValue hal = vendorTag(data, meta, "com.tavro.diz.capture.HalInputFaceROI");
    DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.diz.capture.HalInputFaceROI %p %d ", static_cast<const void*>(hal.data),
             static_cast<int>(kFaceBlockBytes));
    if (readFaceBlock(data, meta, "com.tavro.diz.capture.HalInputFaceROI", &block)) {
        // Compared as unsigned, so a huge count is cut to the record's room and can't turn into a
        // negative face_cnt. The rectangles are taken without scaling.
        faces.face_cnt = block.faceNum < static_cast<uint32_t>(kHybridRawMaxFaces) ? static_cast<int32_t>(block.faceNum)
                                                                                   : kHybridRawMaxFaces;
        faces.rotation = block.orientation;
        for (int32_t i = 0; i < faces.face_cnt; ++i) {
            const PlatformFaceROIInfo::Face& f = block.captureFaces[i];
            int32_t* r = faces.faceRect[i];
            r[0] = static_cast<int32_t>(f.left);
            r[1] = static_cast<int32_t>(f.top);
            r[2] = static_cast<int32_t>(f.left + f.width);
            r[3] = static_cast<int32_t>(f.top + f.height);
            DIZ_LOGI(ALGO_HYBRIDRAW,
                     "faceInfo.resultROI[%d].faceRect.left=%d top=%d right=%d bottom=%d fdDimensionW=%d fdDimensionH=%d "
                     "oritation=%d",
                     i, r[0], r[1], r[2], r[3], block.fdDimensionW, block.fdDimensionH, faces.rotation);
        }
        return 0;
    }
    DIZ_LOGE(ALGO_HYBRIDRAW, "get meta 'capture.HalInputFaceROI' fail");
    const TagValue platform = vendorTag(data, meta, "com.tavro.PlatformFaceROIInfoDIZ");
    DIZ_LOGI(ALGO_HYBRIDRAW, "face info %p %lu ", static_cast<const void*>(platform.data),
             static_cast<unsigned long>(platform.count));
    if (!readFaceBlock(data, meta, "com.tavro.PlatformFaceROIInfoDIZ", &block)) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.PlatformFaceROIInfoDIZ is null");
        return 0;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "face_num _%d", static_cast<int>(block.faceNum));
    // The only source whose rectangles are scaled to the image, which is what w and h were read
    // for. The rotation is filled by the same call.
    faces.face_cnt = scaledFaces(block, w, h, faces.faceRect, &faces.rotation);
    return 0;
}

// Reads the IPE gamma tables into the shared state, telling the reader whether the frame has
// faces. The count comes from the last hybridrawGetFaceInfo call, so running this without that
// call first would use another frame's answer. Apart from a null request it returns 0, whatever
// was found.
int hybridrawGetIPEGamma(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawGetIPEGamma param is nullptr!");
        return -1;
    }
    StagedSensorName name;
    hybridraw3::StagedCapture& c = staged();
    readIpeGamma(data, c.ipeGamma, c.faceBlock.faceNum != 0);
    return 0;
}

// Copies the sensor's PNC calibration from the static metadata into the process record. Enable and
// length are zeroed first, so each path that leaves early also leaves the calibration off. A
// missing blob or one of another size gives 0, since a device may have none; a blob whose flag is
// zero gives -1.
int hybridrawGetPNCCalibInfo(AlgoProcessData* data) {
    HybridRawProcess_InputParamsV3* params = processRecord(data);
    if (params != nullptr) {
        params->PNCCalibData_enable = 0;
        params->PNCCalibData_len = 0;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is NULL, return!");
        return -1;
    }
    if (data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "staticMetadata:%p, meta is NULL, return", static_cast<void*>(data->staticMetadata));
        return -1;
    }
    const TagValue v = vendorTag(data, data->staticMetadata, "com.tavro.pnc.calibration");
    DIZ_LOGI(ALGO_HYBRIDRAW, "pnc.calibration pData:%p, Count:%d", static_cast<const void*>(v.data),
             static_cast<int>(v.bytes));
    if (!v || v.bytes != kPncBlobBytes) return 0;
    // The last byte of the blob is its validity flag; the calibration values stand at the front.
    const uint8_t flag = v.atByte<uint8_t>(kPncBlobBytes - 1);
    DIZ_LOGI(ALGO_HYBRIDRAW, "pnc.calibration flag:%d", flag);
    if (flag == 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pnc.calibration no flag:%d", flag);
        return -1;
    }
    if (params != nullptr) {
        params->PNCCalibData_enable = 1;
        // The length counts elements, not bytes, and must stay equal to the 9 elements copied on
        // the next line.
        params->PNCCalibData_len = 9;
        std::memcpy(params->PNCCalibData, v.data, 9 * sizeof(params->PNCCalibData[0]));
    }
    return 0;
}

// Takes the name from the logical metadata of frame 0 and stores it in the shared sensor info. A
// null request is passed on with null metadata, so nothing is dereferenced here.
int getSensorNameV3(AlgoProcessData* data) {
    StagedSensorName name;
    // takeSensorName writes both lines.
    return takeSensorName(data, data != nullptr ? data->logicMeta[0] : nullptr, staged().sensor.sensorName) ? 0 : -1;
}

namespace {
// The staged version's night features add 78 to the second version's.
constexpr int kStagedNightFeatures[] = {56, 60, 64, 72, 78};
}  // namespace

// Chooses the raw type from the night features and stores it in the shared sensor info, where
// getLensShadingTable uses it to decide about exchanging the green planes. It must therefore run
// before the frames are gathered.
int hybridrawGetRawType(AlgoProcessData* data) {
    StagedSensorName name;
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawGetIPEGamma param is nullptr!");
        return -1;
    }
    if (data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam->staticMetadata:%p, meta is NULL, return", static_cast<void*>(data->staticMetadata));
        return -1;
    }
    HybridRawSensorInfo& s = staged().sensor;
    SensorTuning t;
    // The current pattern is carried in because it is written back afterwards; without this line
    // the default of a fresh SensorTuning would replace it if the choice left it alone.
    t.nightBayerPattern = s.nightBayerPattern;
    // The 5 is the number of entries in kStagedNightFeatures. A feature added to the list needs
    // the same change here and in hybridRawGetSensorJsonDataV3.
    chooseRawType(data, kStagedNightFeatures, 5, t);
    s.rawType = t.rawType;
    s.nightBayerPattern = t.nightBayerPattern;
    return 0;
}

// Loads the settings that belong to the sensor and not to a single frame: tuning, raw type, tone
// mapping and the PNC calibration. Only a failure of the tuning gives -1. The raw type step comes
// after it because it starts from the nightBayerPattern in the same sensor struct that the tuning
// step is given.
int hybridRawGetSensorJsonDataV3(AlgoProcessData* data) {
    StagedSensorName name;
    hybridraw3::StagedCapture& c = staged();
    if (readSensorTuning(data, kStagedNightFeatures, 5, c.sensor, false) != 0) return -1;
    hybridrawGetRawType(data);  // its result is not looked at
    readToneMapping(data, c.turnONTMC, c.turnONTMCEV, c.eVFixAE);
    size_t n = 0;
    const void* pnc = sensorJson("SENSOR_PNC_CALIBRATION_ENABLE", &n);
    // A sensor without this key has its calibration switched off explicitly, and that counts as
    // success.
    if (pnc == nullptr || n == 0) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s : get SENSOR_PNC_CALIBRATION_ENABLE fail!!!", currentSensorName().c_str());
        if (HybridRawProcess_InputParamsV3* params = processRecord(data)) {
            params->PNCCalibData_enable = 0;
            params->PNCCalibData_len = 0;
        }
        return 0;
    }
    int32_t on = 0;
    std::memcpy(&on, pnc, sizeof(on));
    if (on == 1) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s : get SENSOR_PNC_CALIBRATION_ENABLE success, sensorPNCCalibrationEnable  %d ",
                 currentSensorName().c_str(), on);
        // The result is dropped: a failed read leaves the calibration disabled in the process
        // record, and the remaining settings stay usable.
        hybridrawGetPNCCalibInfo(data);
    }
    return 0;
}

}  // namespace android
