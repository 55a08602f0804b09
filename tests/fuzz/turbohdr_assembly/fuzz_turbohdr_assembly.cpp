// Both turbo HDR assemblies over arbitrary metadata (every entry at any count, the snapshot size
// written into), per-sensor and common JSON of any count, and request parameters; then the
// output-shift list handed back to the HAL. The records must stay within their bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "FuzzSupport.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"
#include "turbohdr/TurboHdrLocalHdr.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using namespace android;

namespace {

struct Tag {
    const char* name;
    int type;
};
const Tag kTags[] = {
    {"com.tavro.SensorName", TYPE_BYTE},
    {"com.tavro.ainight.snapshot.size", TYPE_INT32},
    {"com.tavro.rawhdr.isp.luxindex", TYPE_FLOAT},
    {"com.qti.chi.statsaec.AecLux", TYPE_FLOAT},
    {"com.tavro.gamma.info", TYPE_FLOAT},
    {"com.tavro.ipe.gamma.info", TYPE_FLOAT},
    {"com.tavro.diz.capture.HalInputFaceROI", TYPE_BYTE},
    {"com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE},
    {"com.tavro.custom.ccm.sync.result", TYPE_FLOAT},
    {"com.tavro.custom.awb.face.ccm", TYPE_FLOAT},
    {"com.tavro.face.1D.LUT", TYPE_INT32},
    {"com.tavro.face.RaceLabel", TYPE_INT32},
    {"com.tavro.pf.colortemperature", TYPE_INT32},
    {"com.tavro.aec.faceLumaRatio", TYPE_FLOAT},
    {"com.tavro.snapshot.outputshift.list", TYPE_INT32},
    {"com.tavro.snapshot.outputshift", TYPE_INT32},
    {"com.tavro.capture.ref.index", TYPE_INT32},
    {"com.tavro.snapshot.isSunset", TYPE_BYTE},
};
const char* const kIntKeys[] = {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "USE_ANDROID_SENSOR_COLOR_FILTER",
                                "TURBO_RAW_TMC_PARAMETERS", "SHADING_TABLE_FIX_NUM_PARAM", "TURBO_RAW_FACE_1DLUT_X",
                                "TURBO_HDR_TELE_SIZE_SELECT_ENABLE", "TURBO_HDR_RAW_WIDTH", "TURBO_HDR_RAW_HEIGHT",
                                "com.tavro.diz.daytime.tripod.enable", "com.tavro.diz.localhdr.enable",
                                "com.tavro.scene.AIscenemode"};
const char* const kFloatKeys[] = {"SUPER_NIGHT_GAMMA", "SUPER_NIGHT_GAMMAY", "TURBO_RAW_IPE_GAMMAX",
                                  "TURBO_RAW_IPE_GAMMAY", "TURBO_RAW_IPE_GAMMAY_PORTRAIT", "SUPER_NIGHT_CCM",
                                  "TURBO_HDR_RAW_BACKGROUND_INFO", "TURBO_RAW_SCENE_MODE_PARAMETERS"};

DIZVendorTagMap& tags() {
    static DIZVendorTagMap map = [] {
        for (const Tag& t : kTags) DIZVendorTags::registerTag(t.name, t.type);
        DIZVendorTagMap m;
        DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

camera_metadata* metadata(fuzz::Input& in) {
    camera_metadata* m = allocate_camera_metadata(24, 64 * 1024);
    for (const Tag& t : kTags) {
        if (!in.flag()) continue;
        const size_t unit = t.type == TYPE_BYTE ? 1 : 4;
        const size_t count = static_cast<size_t>(in.range(0, t.type == TYPE_BYTE ? 12100 : 300));
        std::vector<uint8_t> bytes(count * unit);
        for (size_t i = 0; i < bytes.size() && !in.empty(); ++i) bytes[i] = in.byte();
        if (count > 0) DIZMetadata::setMetadata(m, tags(), t.name, bytes.data(), static_cast<int>(count));
    }
    camera_metadata* copy = DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const std::string sensor = "imx586";
    DIZJsonParser::clearJsonValues();
    for (const char* key : kIntKeys) {
        std::vector<int32_t> v(static_cast<size_t>(in.range(0, 70)));
        for (int32_t& x : v) x = in.flag() ? in.range(-3, 80) : in.take<int32_t>();
        if (!v.empty()) DIZJsonParser::setJsonInts(key, v, in.flag() ? sensor : "");
    }
    for (const char* key : kFloatKeys) {
        std::vector<float> v(static_cast<size_t>(in.range(0, 1600)));
        for (float& x : v) x = in.take<float>();
        if (!v.empty()) DIZJsonParser::setJsonFloats(key, v, sensor);
    }
    {
        AlgoProcessData request;
        request.vendorTagMap = &tags();
        request.frameNum = in.range(-1, 6);
        request.baseFrameIndex = in.range(-2, 8);
        request.capMode = static_cast<DIZCapMode>(in.range(-1, 80));
        request.pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request.pParamsHolder, sizeof(DIZParamsHolder)));
        for (const char* key : {"capture_feature_type", "input_ev_list:", "captureStreamNumber", "turbo_raw_sence",
                                "exposure_composition_from_app", "ref_frame_index", "decision_bracket_mode"})
            request.pParamsHolder->setValue(key, in.text(24));
        for (int i = 0; i < request.frameNum && i < AlgoProcessData::kMaxBuffers; ++i) {
            request.logicMeta[i] = metadata(in);
            request.dizInputBuff[i].qbcMode = in.range(-1, 7);
        }
        camera_metadata* statics = allocate_camera_metadata(2, 64);
        if (in.flag()) {
            const uint8_t arrangement = in.byte();
            add_camera_metadata_entry(statics, ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, &arrangement, 1);
        }
        request.staticMetadata = statics;
        gTurboHdrParam = TurboHdrParam{};
        gTurboHdrParam.is2Dol = in.flag();
        parseTurboHdrInfo(&request, nullptr, nullptr);
        if (gTurboHdrFaceParam.faceNum < 0 || gTurboHdrFaceParam.faceNum > kMaxFaces) std::abort();
        if (gTurboHdrProcParam.gammaCount < 0 || gTurboHdrProcParam.gammaCount > 256) std::abort();
        releaseTurboHdrFaces();
        TurboRaw* e = TurboRaw::getInstance();
        e->faceCount = in.range(0, 2);
        e->parseTurboHdrInfo(&request);
        if (e->gammaCount < 0 || e->gammaCount > 256 || std::strlen(e->sensorName) >= sizeof(e->sensorName)) std::abort();
        turbohdr::metaInfoToHal(&request, in.range(-2, 8), in.range(-2, 8), 0, nullptr);
        free_camera_metadata(statics);
    }
    return 0;
}
