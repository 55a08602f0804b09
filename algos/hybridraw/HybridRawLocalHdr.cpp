/*
 * Fills the request's local-HDR record from frame metadata, request parameters, JSON keys and the
 * linear mask. Two entry points share one routine, fill, and differ in a staged flag that changes
 * the order of reads and the gain calculation. The helpers all write into the same record, and a
 * missing tag leaves its field as it was, so values already in the record act as defaults. The
 * staged flow needs the face count and EV zero before it works out the gain, which fixes where
 * those reads happen. When the debug property is 1 or more, the mask is also dumped as a PNG and
 * as raw rows.
 */
#include "hybridraw/HybridRawLocalHdr.h"

#include <system/camera_metadata.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace android {

namespace hybridraw3 {
// Goes into the mask dump's file names in the staged flow; the other flow takes the string of the
// same name from hybridraw2.
std::string gDumpName;
}

namespace {

using hybridraw::TagValue;

// Selects how readSlot decodes a tag: Float is stored as it is, Int is converted to float, Ev
// passes through adjustEvValue, and Detected is reduced to 0 or 1.
enum class Source { Float, Int, Ev, Detected };

// One table row. The member pointer is both where readSlot stores the value and how fill
// recognises the EV-plus and EV-zero rows, so another float field needs only a row here.
struct Slot {
    float LocalHDRData::*field;
    const char* tag;
    Source source;
    const char* absent;  // debug line of a missing tag
};

// Metadata slots in their order (the EV-zero slot is the fifth).
const Slot kSlots[] = {
    {&LocalHDRData::drcGain, "com.qti.stats_control.drc_gain", Source::Float, "drcGain is null"},
    {&LocalHDRData::hdrDetected, "com.qti.stats_control.hdr_detected", Source::Detected, "hdrDetected is null"},
    {&LocalHDRData::hdrEVMinus, "com.qti.stats_control.hdr_EV_Minus", Source::Ev, "hdrEVMinus is null"},
    {&LocalHDRData::hdrEVPlus, "com.qti.stats_control.hdr_EV_Plus", Source::Ev, "hdrEVPlus is null"},
    {&LocalHDRData::hdrEVZero, "com.qti.stats_control.hdr_EV_Zero", Source::Ev, "hdrEVZero is null"},
    {&LocalHDRData::featureType, "com.tavro.diz.feature.type", Source::Int, "featureType is null"},
    {&LocalHDRData::bracketMode, "com.tavro.BracketMode", Source::Int, "bracketMode is null"},
    {&LocalHDRData::gyroSqrt, "com.tavro.gyroSqrCutom", Source::Float, "gyroSqrt is null"},
};

// A slot's value from its tag; false (field kept, debug line) when the tag is absent.
bool readSlot(AlgoProcessData* data, camera_metadata* meta, const Slot& s, LocalHDRData& h) {
    const TagValue v = hybridraw::vendorTag(data, meta, s.tag);
    float value = 0.0f;
    switch (s.source) {
        case Source::Float:
        case Source::Ev:
            // An empty tag breaks out of the switch to the debug line below, so the field is
            // written only when a value exists.
            if (v.countOf<float>() == 0) break;
            value = v.at<float>(0);
            if (s.source == Source::Ev) value = adjustEvValue(value);
            h.*s.field = value;
            return true;
        case Source::Int:
        case Source::Detected: {
            if (v.countOf<int32_t>() == 0) break;
            const int32_t n = v.at<int32_t>(0);
            // A tag value of 3 becomes 1.0 for Detected but 3.0 for Int; zero and negative values
            // become 0.0 for Detected.
            h.*s.field = s.source == Source::Detected ? (n < 1 ? 0.0f : 1.0f) : static_cast<float>(n);
            return true;
        }
    }
    DIZ_LOGD(ALGO_HYBRIDRAW, "%s", s.absent);
    return false;
}

void orientationAndMirror(AlgoProcessData* data, camera_metadata* meta, LocalHDRData& h) {
    // With a DngFd of 0 or more the metadata is not consulted and jpegOrientation keeps the value
    // it already had.
    if (hybridraw::paramInt(data, hybridraw::sharedKey(hybridraw::SharedKey::DngFd)) < 0) {
        int32_t orientation = 0;
        if (hybridraw::firstValue(hybridraw::standardTag(meta, ANDROID_JPEG_ORIENTATION), &orientation)) {
            h.jpegOrientation = orientation;
        } else {
            DIZ_LOGE(ALGO_HYBRIDRAW, "get ANDROID_JPEG_ORIENTATION is null!");
        }
    }
    const int rearSelf = hybridraw::paramInt(data, hybridraw::sharedKey(hybridraw::SharedKey::RearSelfMode));
    int32_t selfMirror = 0;
    // The JSON key is looked up only in a rear-self mode other than 0; in mode 0, or when the key
    // is absent, selfMirror stays 0 and cannot cause mirroring.
    if (rearSelf != 0 && hybridraw::readJsonInts("com.tavro.rear.self.mirror", &selfMirror, 1) == 0)
        DIZ_LOGE(ALGO_HYBRIDRAW, "get com.tavro.rear.self.mirror fail");
    const bool mirror = hybridraw::paramInt(data, hybridraw::sharedKey(hybridraw::SharedKey::MirrorEnable)) != 0;
    // MirrorEnable is enough by itself; otherwise the mode and the JSON value must both be exactly
    // 1. Mode 2 with a JSON value of 1 therefore reads the key but does not mirror. Unlike the
    // orientation, this field is rewritten on every call.
    h.mirror = mirror || (rearSelf == 1 && selfMirror == 1) ? 1 : 0;
    h.skipRotate = hybridraw::paramInt(data, hybridraw::sharedKey(hybridraw::SharedKey::SkipRotate));
}

void gyroAndExposure(AlgoProcessData* data, camera_metadata* meta, LocalHDRData& h) {
    // Three values or none: a shorter tag leaves the slots alone.
    const TagValue gyro = hybridraw::exactTag(data, meta, "com.tavro.gyro.data", 3, sizeof(float));
    if (gyro) {
        h.gyroDataX = gyro.at<float>(0);
        h.gyroDataY = gyro.at<float>(1);
        h.gyroDataZ = gyro.at<float>(2);
    } else {
        DIZ_LOGD(ALGO_HYBRIDRAW, "gyroData is null");
    }
    int64_t exposure = 0;
    if (hybridraw::firstValue(hybridraw::standardTag(meta, ANDROID_SENSOR_EXPOSURE_TIME), &exposure)) {
        // The tag is in nanoseconds, and a float holds whole numbers exactly only up to 16777216,
        // about 16.8 ms. Longer exposures are rounded: 33333333 is stored as 33333332.
        h.exposureTime = static_cast<float>(exposure);
    } else {
        DIZ_LOGD(ALGO_HYBRIDRAW, "exposureTime is null");
    }
    float asd[3] = {};
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.asd.libv2.params", &value, &count, "");
    // The count must be exactly 3 because the copy takes the size of the whole array from the JSON
    // value. Any other count keeps both intervals as they were.
    if (value != nullptr && count == 3) {
        std::memcpy(asd, value, sizeof(asd));
        h.motionInterval = asd[0];
        h.hdrInterval = asd[1];
        DIZ_LOGI(ALGO_HYBRIDRAW, "get json data, motionInterval = %f, hdrInterval = %f", static_cast<double>(asd[0]),
                 static_cast<double>(asd[1]));
    } else {
        DIZ_LOGI(ALGO_HYBRIDRAW, "get asd motion param failed json count %d, use default param",
                 static_cast<int>(count));
    }
}

// In the staged flow this must run before the gain is worked out, because faceNum decides whether
// the gain is scaled.
void faceAndLight(AlgoProcessData* data, camera_metadata* meta, LocalHDRData& h) {
    int32_t faces = 0;
    if (hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.qti.stats_control.aec_face_num"), &faces)) {
        h.faceNum = static_cast<float>(faces);
    } else {
        DIZ_LOGD(ALGO_HYBRIDRAW, "faceNum is null");
    }
    float v = 0.0f;
    if (hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.aec.faceLumaRatio"), &v)) {
        // A negative ratio is stored as 0. The variable is shared with the lux read below, but
        // each store follows a successful read, so a missing lux tag cannot pick up the face
        // ratio.
        h.faceLumaRatio = v < 0.0f ? 0.0f : v;
    } else {
        DIZ_LOGD(ALGO_HYBRIDRAW, "faceLumaRatio is null");
    }
    if (hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.qti.chi.statsaec.AecLux"), &v)) {
        h.luxindex = v;
    } else {
        DIZ_LOGD(ALGO_HYBRIDRAW, "LuxIndex is null");
    }
    int32_t cct = 0;
    if (hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.pf.colortemperature"), &cct)) {
        h.CCT = cct;
    } else {
        DIZ_LOGD(ALGO_HYBRIDRAW, "CCT is null");
    }
}

void dumpMask(const DizBufferPlanes& mask, const std::string& name) {
    if (hybridraw::debugProperty(hybridraw::Prop::LocalHdrDebug) < 1 || mask.planes[0].data == nullptr) return;
    const std::string dir = DIZDump::getDumpPath();
    char path[512];
    buffer_info_t info;
    info.data = mask.planes[0].data;
    info.format = 0x20;
    info.width = mask.width;
    info.height = mask.height;
    info.stride = mask.planes[0].rowStride;
    DIZBuffer png;
    std::snprintf(path, sizeof(path), "%sLocalHDR_%s_linearmask_%ux%u.png", dir.c_str(), name.c_str(), mask.width,
                  mask.height);
    // The PNG depends on a successful conversion that produced bytes; the raw dump below is
    // written either way, reusing the path buffer.
    if (DIZFormatConverter::rgba2png(info, 16, 0, &png) == 0 && !png.bytes.empty())
        DIZDump::dumpImage(path, png.bytes.data(), png.bytes.size());
    std::snprintf(path, sizeof(path), "%sLocalHDR_%s_linearmask_%ux%u.data", dir.c_str(), name.c_str(), mask.width,
                  mask.height);
    // Row by row: the plane's stride may pass the mask's width.
    const size_t row = static_cast<size_t>(mask.width) * 2;
    // Two bytes a pixel, packed without padding: a mask 100 pixels wide with a stride of 256 gives
    // rows of 200 bytes and drops the other 56. The vector starts zeroed, and a stride shorter
    // than a row stops the loop at once, so the file is then all zeros.
    std::vector<uint8_t> bytes(row * mask.height);
    for (uint32_t y = 0; y < mask.height && row <= mask.planes[0].rowStride; ++y)
        std::memcpy(bytes.data() + y * row, static_cast<const uint8_t*>(mask.planes[0].data) + y * mask.planes[0].rowStride, row);
    DIZDump::dumpImage(path, bytes.data(), bytes.size());
}

// Returns before writing anything when the request, its record or the mask is missing, so the
// record's valid mark also stays as it was.
void fill(AlgoProcessData* data, DizBufferPlanes* mask, bool staged) {
    if (data == nullptr || data->pLocalHDRMeta == nullptr || mask == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "fillHrLocalHDRData: no local-HDR record");
        return;
    }
    LocalHDRData& h = *data->pLocalHDRMeta;
    h.maskcrop.left = data->cropRect.left;
    h.maskcrop.top = data->cropRect.top;
    h.maskcrop.right = data->cropRect.right;
    h.maskcrop.bottom = data->cropRect.bottom;
    h.cropList = data->cropRect.params;
    DIZ_LOGI(ALGO_HYBRIDRAW, "localhdr cropRect, left: %d, top: %d, right: %d, bottom: %d", h.maskcrop.left,
             h.maskcrop.top, h.maskcrop.right, h.maskcrop.bottom);
    camera_metadata* meta = hybridraw::frameMeta(data, data->metaIndex);
    orientationAndMirror(data, meta, h);
    h.scene = static_cast<float>(hybridraw::paramInt(data, hybridraw::sharedKey(hybridraw::SharedKey::AsdSceneValue)));
    h.overExposureRatio = static_cast<float>(
        hybridraw::paramDouble(data, hybridraw::sharedKey(hybridraw::SharedKey::AsdOverExposureRatio)));
    // Tells an EV-zero value read from this frame from one left in the record; the staged ratio
    // may use only the former.
    bool evZero = false;
    for (const Slot& s : kSlots) {
        const bool found = readSlot(data, meta, s, h);
        if (s.field == &LocalHDRData::hdrEVZero) evZero = found;
        // The staged version reads the face count before EV zero.
        if (staged && s.field == &LocalHDRData::hdrEVPlus) faceAndLight(data, meta, h);
    }
    if (staged) {
        // Six units of hdrEVZero double the ratio: 6 gives 2.0, 3 gives about 1.41 and -6 gives
        // 0.5. Without the tag the ratio is 1.0, so an older hdrEVZero cannot change the gain.
        const double ratio = evZero ? std::pow(2.0, static_cast<double>(h.hdrEVZero) / 6.0) : 1.0;
        DIZ_LOGI(ALGO_HYBRIDRAW, "localHDRMeta.hdrEVZero: %f, zslEvZeroAdjRatio:%f", static_cast<double>(h.hdrEVZero),
                 ratio);
        float drc = 0.0f;
        // The gain is taken from the tag again, not from the record, so a missing tag leaves the
        // existing drcGain unscaled.
        if (hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.qti.stats_control.drc_gain"), &drc)) {
            // Scaling needs a face and a gain that differs from 1.0 by more than a millionth. With
            // one face and a ratio of 2.0, a gain of 1.5 is stored as 3.0, while 1.0 stays 1.0.
            if (std::fabs(drc - 1.0f) > 0.000001f && h.faceNum > 0.0f) drc = static_cast<float>(drc * ratio);
            h.drcGain = drc;
        }
        DIZ_LOGI(ALGO_HYBRIDRAW, "localHDRMeta.drcGain: %f", static_cast<double>(h.drcGain));
    } else {
        DIZ_LOGI(ALGO_HYBRIDRAW, "localHDRMeta.hdrEVZero: %f", static_cast<double>(h.hdrEVZero));
    }
    gyroAndExposure(data, meta, h);
    h.linearMaskWidth = static_cast<int32_t>(mask->width);
    h.linearMaskHeight = static_cast<int32_t>(mask->height);
    h.linearMaskBitDepth = 16;
    // Without staging nothing above depends on the face count, so the faces can be read this late.
    if (!staged) faceAndLight(data, meta, h);
    h.AIID = data->processDataResult.asdPipelineResult.sceneIcon;
    h.maxRatio = 0.0f;
    h.imForceScale = 0.0f;
    // Set once the fields above are filled, so a reader that checks it finds a complete record.
    h.valid = 1;
    dumpMask(*mask, staged ? hybridraw3::gDumpName : hybridraw2::gDumpName);
}

}  // namespace

// Stores the DRC gain as the tag gives it; EV zero goes into the record and the log but does not
// scale the gain.
void fillHrLocalHDRData(AlgoProcessData* data, void* /*unused*/, DizBufferPlanes* mask) { fill(data, mask, false); }

// Same record and same sources, but the DRC gain is scaled by EV zero when faces are present.
void fillHrLocalHDRDataV3(AlgoProcessData* data, void* /*unused*/, DizBufferPlanes* mask) { fill(data, mask, true); }

}  // namespace android
