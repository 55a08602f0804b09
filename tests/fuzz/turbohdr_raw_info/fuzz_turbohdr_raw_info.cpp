// The per-frame metadata fill of both generations over arbitrary frame metadata (every entry at
// any count), black-level and shading tuning of any length, and request parameters. The record's
// channel lengths stay within its tables.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "FuzzSupport.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"
#include "turbohdr/TurboHdrRawInfo.h"

using namespace android;

namespace {

struct Tag {
    const char* name;
    int type;
};
const Tag kVendor[] = {
    {"com.tavro.rawhdr.sensor.gain", TYPE_FLOAT},    {"com.tavro.rawhdr.isp.digital.gain", TYPE_FLOAT},
    {"com.tavro.rawhdr.isp.luxindex", TYPE_FLOAT},   {"com.qti.chi.statsaec.AecLux", TYPE_FLOAT},
    {"com.qti.stats_control.hdr_EV_Zero", TYPE_FLOAT}, {"com.qti.stats_control.hdr_EV_Plus", TYPE_FLOAT},
    {"com.qti.stats_control.drc_gain", TYPE_FLOAT},  {"com.tavro.DolExposureInfo", TYPE_BYTE},
    {"com.tavro.pf.colortemperature", TYPE_INT32},   {"com.tavro.SensorName", TYPE_BYTE},
};
struct Std {
    uint32_t tag;
    int type;
};
const Std kStd[] = {
    {ANDROID_COLOR_CORRECTION_GAINS, TYPE_FLOAT},          {ANDROID_SENSOR_SENSITIVITY, TYPE_INT32},
    {ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, TYPE_INT32}, {ANDROID_SENSOR_EXPOSURE_TIME, TYPE_INT64},
    {ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, TYPE_INT32},  {ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, TYPE_FLOAT},
    {ANDROID_STATISTICS_LENS_SHADING_MAP, TYPE_FLOAT},
};

DIZVendorTagMap& tags() {
    static DIZVendorTagMap map = [] {
        for (const Tag& t : kVendor) DIZVendorTags::registerTag(t.name, t.type);
        DIZVendorTagMap m;
        DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

size_t unit(int type) { return type == TYPE_BYTE ? 1 : (type == TYPE_INT64 ? 8 : 4); }

std::vector<uint8_t> bytes(fuzz::Input& in, size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n && !in.empty(); ++i) b[i] = in.byte();
    return b;
}

camera_metadata* metadata(fuzz::Input& in) {
    camera_metadata* m = allocate_camera_metadata(24, 96 * 1024);
    for (const Tag& t : kVendor) {
        if (!in.flag()) continue;
        const size_t count = static_cast<size_t>(in.range(1, t.type == TYPE_BYTE ? 64 : 4));
        const std::vector<uint8_t> b = bytes(in, count * unit(t.type));
        DIZMetadata::setMetadata(m, tags(), t.name, b.data(), static_cast<int>(count));
    }
    for (const Std& t : kStd) {
        if (!in.flag()) continue;
        const bool map = t.tag == ANDROID_STATISTICS_LENS_SHADING_MAP;
        const size_t count = static_cast<size_t>(in.range(1, map ? 4400 : 5));
        const std::vector<uint8_t> b = bytes(in, count * unit(t.type));
        add_camera_metadata_entry(m, t.tag, b.data(), count);
    }
    camera_metadata* copy = DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    DIZJsonParser::clearJsonValues();
    for (const char* key : {"SUPER_NIGHT_OB_OFFSET", "SUPER_NIGHT_OB_OFFSET_IZOOM", "TUBORHDR_OB_OFFSET",
                            "TURBO_EV_OB_BINING_IZOOM_ENABLE", "SHADING_TABLE_FIX_NUM_PARAM",
                            "SN_SHADING_TABLE_FIX_NUM_PARAM"}) {
        std::vector<int32_t> v(static_cast<size_t>(in.range(0, 300)));
        for (int32_t& x : v) x = in.flag() ? in.range(-2, 20) : in.take<int32_t>();
        if (!v.empty()) DIZJsonParser::setJsonInts(key, v, in.flag() ? "imx586" : "s5kjn1luna");
    }
    AlgoProcessData request;
    request.vendorTagMap = &tags();
    request.frameNum = in.range(-1, 6);
    request.baseFrameIndex = in.range(-2, 8);
    request.pParamsHolder = new DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request.pParamsHolder, sizeof(DIZParamsHolder)));
    for (const char* key : {"capture_feature_type", "burst_capture_type", "motion_capture_enable", "ais_state"})
        request.pParamsHolder->setValue(key, in.text(12));
    for (int i = 0; i < request.frameNum && i < AlgoProcessData::kMaxBuffers; ++i) {
        request.logicMeta[i] = metadata(in);
        if (in.flag()) request.physicMeta[i] = metadata(in);
        request.dizInputBuff[i].qbcMode = in.range(-1, 7);
        request.dizInputBuff[i].hdrType = in.range(-1, 3);
    }
    int32_t ev[kEvEntries], metaEv[kEvEntries] = {};
    float largest[kEvEntries] = {};
    int32_t boost = 0;
    for (int32_t& e : ev) e = in.range(-60, 30);
    turbohdr::RawInfoSource s;
    s.generation = in.range(1, 2);
    s.rawType = in.range(3336, 3349);
    s.evList = ev;
    s.metaEv = metaEv;
    s.largestEv = largest;
    s.postRawBoost = &boost;
    s.dynamicOb = in.flag();
    s.evBlackLevelSupport = in.flag();
    s.lsc = in.range(0, 2);
    s.is2Dol = in.flag();
    s.fixNum = TRShadingFixNum{in.range(0, 1), in.range(-2, 20), in.range(-2, 20)};
    s.zslLastFrameIndex = in.range(-2, 20);
    s.faceCount = in.range(0, 2);
    s.inputMode = in.range(0, 3);
    auto record = std::make_unique<TRMetaInfo>();
    const int frame = in.range(-2, 22);
    turbohdr::fillEv0(s, &request, *record, frame, nullptr, nullptr);
    turbohdr::fillFrame(s, &request, *record, frame, nullptr);
    turbohdr::fillShading(s, &request, *record, frame, nullptr, nullptr);
    for (int32_t length : record->i32LSChannelLength)
        if (length < 0 || length > 1024) std::abort();
    return 0;
}
