// Hybrid raw's sensor readers of host data: the sensor name tag of any length (with or without a
// terminator), every per-sensor tuning key with any count of values, the colour filter
// arrangement, the IPE gamma tag of any count, the request's feature and tone texts; both
// versions' tuning, the 10X QBC size and the capture-mode codes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "hybridraw/HybridRawTuning.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

using namespace android;

namespace {

// The keys draw from the fuzz input in list order, so adding, removing or moving one shifts each
// later draw and changes what a saved corpus input means.
const char* const kIntKeys[] = {"NIGHT_AI_PURERAW_ENABLE_LSC", "HR_SUPPROT_CAMERA_MODE", "HR_SUPPROT_SENSOR_ID_MODE",
                                "HR_SUPPROT_MODEL_ID_MODE",    "SENSOR_BLACK_LEVEL_ISDYNAMIC", "SENSOR_ROLE_TYPE",
                                "OCR_TEXT_AREA_RATIO",         "SENSOR_BAYER_PATTERN_TYPE",
                                "NIGHT_SCENE_SENSOR_BAYER_PATTERN", "USE_ANDROID_SENSOR_COLOR_FILTER",
                                "TURBO_RAW_TMC_PARAMETERS",    "HYBRID_RAW_10X_QBC_DEFAULT_ASPECT_SIZE"};
const char* const kFloatKeys[] = {"HYBRID_RAW_BASE_RATIO", "TURBO_RAW_IPE_GAMMAX", "TURBO_RAW_IPE_GAMMAY",
                                  "TURBO_RAW_IPE_GAMMAY_PORTRAIT"};

// The static map is built once, on the first call, and registration comes before the fill so that
// the gamma tag is known by then. The request stores the map's address, which is why a reference
// to a static is returned.
DIZVendorTagMap& tags() {
    static DIZVendorTagMap map = [] {
        DIZVendorTags::registerTag("com.tavro.ipe.gamma.info", TYPE_FLOAT);
        DIZVendorTagMap m;
        DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

}  // namespace

// The sensor name is drawn first because it is used twice: as the key the tuning values are stored
// under and as the metadata tag the readers start from. Only with both in agreement can a reader
// find the tuning set here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const std::string sensor = in.text(40);
    // Tuning values are held process-wide, so those of the previous input would otherwise still
    // answer here.
    DIZJsonParser::clearJsonValues();
    for (const char* key : kIntKeys) {
        std::vector<int32_t> v(static_cast<size_t>(in.range(0, 4)));
        // Small values from -3 to 40 reach the branches for plausible settings, and full-width
        // ones test the range handling.
        for (int32_t& x : v) x = in.flag() ? in.range(-3, 40) : in.take<int32_t>();
        // A count of zero leaves the key unset, which runs the reader's missing-key path.
        if (!v.empty()) DIZJsonParser::setJsonInts(key, v, sensor.c_str());
    }
    for (const char* key : kFloatKeys) {
        std::vector<float> v(static_cast<size_t>(in.range(0, 300)));
        for (float& x : v) x = in.take<float>();
        if (!v.empty()) DIZJsonParser::setJsonFloats(key, v, sensor.c_str());
    }

    AlgoProcessData request;
    request.vendorTagMap = &tags();
    request.frameNum = in.range(-1, 30);
    request.capMode = static_cast<DIZCapMode>(in.range(-1, 40));
    request.pParamsHolder = new DIZParamsHolder();
    request.pParamsHolder->setValue("capture_feature_type", in.text(6));
    request.pParamsHolder->setValue("exposure_composition_from_app", in.text(6));
    request.pParamsHolder->setValue("turbo_raw_sence", in.text(4));
    request.pParamsHolder->setValue("livephoto_enable", in.text(3));
    // The name goes to slot 0 and the gamma tag to slot last. When last is 0 both share one
    // metadata block, and the second allocation is skipped so the first pointer isn't overwritten
    // and leaked.
    const int last = in.range(0, AlgoProcessData::kMaxBuffers - 1);
    request.logicMeta[0] = allocate_camera_metadata(4, 2048);
    if (last != 0) request.logicMeta[last] = allocate_camera_metadata(4, 2048);
    // The tag gets exactly size() bytes with no terminator added. An empty name is either written
    // with a count of zero or left out, as the flag decides.
    if (!sensor.empty() || in.flag())
        DIZMetadata::setMetadata(request.logicMeta[0], tags(), "com.tavro.SensorName", sensor.data(),
                                 static_cast<int>(sensor.size()));
    // At most 300 floats take 1200 bytes, which fits the 2048 data bytes allocated above.
    std::vector<float> gamma(static_cast<size_t>(in.range(0, 300)));
    for (float& g : gamma) g = in.take<float>();
    if (!gamma.empty())
        DIZMetadata::setMetadata(request.logicMeta[last], tags(), "com.tavro.ipe.gamma.info", gamma.data(),
                                 static_cast<int>(gamma.size()));
    // This gives three cases: no static metadata, static metadata without the colour filter entry,
    // and an entry holding any byte value.
    if (in.flag()) {
        request.staticMetadata = allocate_camera_metadata(2, 16);
        const uint8_t a = in.byte();
        if (in.flag())
            add_camera_metadata_entry(request.staticMetadata, ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, &a, 1);
    }
    hybridraw2::gFaceBlock.faceNum = in.byte() & 1;

    getSensorName(&request);
    if (hybridraw::currentSensorName().size() > 40) std::abort();
    // Byte 31 has to stay zero, so a 40-character name must be cut to 31 characters or fewer in
    // this record.
    if (hybridraw2::gSensorInfo.sensorName[31] != '\0') std::abort();
    const int v2 = hybridRawGetSensorJsonDataV2(&request);
    hybridRawGetSensorJsonData(&request);
    const HybridRawSensorInfo& s = hybridraw2::gSensorInfo;
    // Without static metadata the version-2 reader stops before writing the sensor record.
    if (v2 == 0) {
        if (s.ocrTextAreaRatio < 0 || s.ocrTextAreaRatio > 100 || s.sensorInfo < 0 || s.sensorInfo > 4) std::abort();
        if (s.rawType < 11 || s.rawType > 38) std::abort();
    }
    int w = 0, h = 0;
    hybridrawGet10XQBCConfig(&request, w, h);
    hybridrawGetCaptureMode(&request);

    delete request.pParamsHolder;
    request.pParamsHolder = nullptr;
    // Walking all slots frees slot 0 and slot last alike, without a double free when they are the
    // same.
    for (camera_metadata*& m : request.logicMeta) {
        if (m != nullptr) free_camera_metadata(m);
        m = nullptr;
    }
    if (request.staticMetadata != nullptr) free_camera_metadata(request.staticMetadata);
    request.staticMetadata = nullptr;
    return 0;
}
