// Hybrid raw's readers of frame metadata and request parameters: every tag the gathering, crop
// and shift read with any count and size (blocks near and at their own sizes), standard tags of
// any count, static metadata with or without the active array, per-sensor JSON of any length,
// the request's crop, zoom, text and frame parameters; both gatherings, both fills, the crop
// rectangles, the write-back, the 10X QBC correction and the text-scene test.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "hybridraw/HybridRawCrop.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

using namespace android;

namespace {

// Vendor tags under the byte type: any size reaches the readers.
const char* const kTags[] = {
    "com.tavro.rawhdr.sensor.gain", "com.tavro.rawhdr.isp.digital.gain", "com.qti.stats_control.drc_gain",
    "com.tavro.rawhdr.isp.luxindex", "com.qti.chi.statsaec.AecLux", "com.qti.stats_control.hdr_EV_Plus",
    "com.tavro.aec.faceLumaRatio", "com.tavro.rawhdr.isp.irratio", "com.tavro.gamma.info",
    "com.tavro.custom.ccm.sync.result", "com.tavro.color.sensor.lux", "com.tavro.pf.colortemperature",
    "com.tavro.face.1D.LUT", "com.tavro.bps.gamma.info", "com.tavro.gtmcurve.info", "com.tavro.display.eis.shift",
    "com.tavro.diz.sat.snapshot.frameDimension", "com.tavro.snapshot.outputshift.list",
    "com.tavro.snapshot.outputshift", "com.tavro.asd.ui.value", "com.tavro.PlatformFaceROIInfoDIZ",
    "com.tavro.diz.capture.HalInputFaceROI", "com.tavro.DolExposureInfo", "com.tavro.diz.optical.zoom.param",
    "com.tavro.InputMetadataOpticalZoomDIZ", "com.tavro.SensorName", "com.tavro.capture.ref.index"};
// The sizes the readers expect, so that the fuzzer reaches the whole blocks too.
const size_t kSizes[] = {4, 8, 16, 36, 48, 1024, 1028, 1032, 12072, 12 + 136 * 2, 13896, 13896 * 2 + 5};

// A standard tag with the byte size of one element. add_camera_metadata_entry takes a count of
// elements and reads that many of the tag's own type, so elementBytes must match that type: 4 for
// int32 and float, 8 for int64 and rational. Too small a value would make it read past the blob.
struct Standard {
    uint32_t tag;
    size_t elementBytes;
    int maxCount;
};
// Several limits exceed the tag's regular length, so readers meet both short and overlong entries:
// gains have 4 values but may get 6, the crop region has 4 but may get 5, and the transform has 9
// but may get 10.
const Standard kStandard[] = {
    {ANDROID_COLOR_CORRECTION_GAINS, 4, 6},        {ANDROID_SENSOR_SENSITIVITY, 4, 2},
    {ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 4, 2}, {ANDROID_SENSOR_EXPOSURE_TIME, 8, 2},
    {ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, 4, 2}, {ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, 4, 6},
    {ANDROID_STATISTICS_LENS_SHADING_MAP, 4, 4200},  {ANDROID_COLOR_CORRECTION_TRANSFORM, 8, 10},
    {ANDROID_JPEG_ORIENTATION, 4, 2},               {ANDROID_SCALER_CROP_REGION, 4, 5},
};

const char* const kJsonFloats[] = {"HYBRIDRAW_SR_GAMMA_X", "SUPER_NIGHT_GAMMAY", "TURBO_HDR_RAW_BACKGROUND_INFO",
                                   "HYBRID_RAW_BASE_RATIO"};
const char* const kJsonInts[] = {"TURBO_RAW_FACE_1DLUT_X", "com.tavro.ccm.main.diagonal.flip",
                                 "com.tavro.diz.GrGb.switch", "NIGHT_SCENE_SENSOR_BAYER_PATTERN",
                                 "SENSOR_BAYER_PATTERN_TYPE", "NIGHT_AI_PURERAW_ENABLE_LSC",
                                 "SENSOR_BLACK_LEVEL_ISDYNAMIC"};
const char* const kParams[] = {"ref_frame_index", "input_ev_list:", "capture_feature_type", "crop_width", "crop_height",
                               "zoom_ratio", "ocr_text_detected", "ocr_text_rect", "previewdecision_sensor_mode",
                               "livephoto_enable", DIZCropUtils::kCropRegionHRKey, DIZCropUtils::kInputCropRegionKey};

// Registration and filling run once, on first use, and in that order, because the map must be
// filled after the names are known. With each tag typed as bytes, the count given to setMetadata
// is a plain byte size, so float and struct tags can also get sizes that are no multiple of their
// element.
DIZVendorTagMap& tags() {
    static DIZVendorTagMap map = [] {
        for (const char* t : kTags) DIZVendorTags::registerTag(t, TYPE_BYTE);
        DIZVendorTagMap m;
        DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

// A blob of n bytes from a short pattern of the input.
std::vector<uint8_t> blob(fuzz::Input& in, size_t n) {
    // Sixteen input bytes are enough for a blob of any size, so even the largest block, 13896 * 2
    // + 5 = 27797 bytes, uses up little of the input.
    uint8_t pattern[16];
    for (uint8_t& b : pattern) b = in.byte();
    std::vector<uint8_t> v(n);
    // Each further group of 16 repeats the pattern raised by pattern[0], modulo 256. With
    // pattern[0] = 3, bytes 0, 16 and 32 become 3, 6 and 9; with pattern[0] = 0 the groups are
    // identical.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(pattern[i % 16] + (i / 16) * pattern[0]);
    return v;
}

// Adds a random choice of vendor and standard tags to one metadata block. Results of the add calls
// are ignored: an entry that no longer fits is simply missing, which is one more case for the
// readers.
void fillFrame(fuzz::Input& in, camera_metadata* meta) {
    for (const char* t : kTags) {
        if (!in.flag()) continue;
        // The upper bound 11 is the last index of the twelve entries in kSizes, so a size added
        // there is reached only if this bound grows too. The other branch gives 0 to 64 bytes.
        const size_t n = in.flag() ? kSizes[static_cast<size_t>(in.range(0, 11))] : static_cast<size_t>(in.range(0, 64));
        const std::vector<uint8_t> v = blob(in, n);
        DIZMetadata::setMetadata(meta, tags(), t, v.data(), static_cast<int>(v.size()));
    }
    for (const Standard& s : kStandard) {
        if (!in.flag()) continue;
        const int count = in.range(0, s.maxCount);
        const std::vector<uint8_t> v = blob(in, static_cast<size_t>(count) * s.elementBytes);
        add_camera_metadata_entry(meta, s.tag, v.data(), static_cast<size_t>(count));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    setPlatform(in.flag() ? 2 : 1);
    const std::string sensor = "fuzz_sensor";
    // The JSON store outlives a run. Without this, values from an earlier input would remain and a
    // failure could not be repeated from its input alone.
    DIZJsonParser::clearJsonValues();
    for (const char* key : kJsonFloats) {
        if (!in.flag()) continue;
        std::vector<float> v(static_cast<size_t>(in.range(0, 1600)));
        // Only the first eight values come from the input. The rest form a ramp that falls back to
        // 0 every 700 entries: index 699 gives 699 and index 700 gives 0, so long tables are not
        // monotonic.
        for (size_t i = 0; i < v.size(); ++i) v[i] = i < 8 ? in.take<float>() : static_cast<float>(i % 700);
        if (!v.empty()) DIZJsonParser::setJsonFloats(key, v, sensor.c_str());
    }
    for (const char* key : kJsonInts) {
        if (!in.flag()) continue;
        std::vector<int32_t> v(static_cast<size_t>(in.range(1, in.flag() ? 1100 : 3)));
        // The first four values stay in -2 to 9, near what switches and pattern numbers would use,
        // while later ones can be any int32. The count starts at 1, so no check for an empty list
        // is needed.
        for (size_t i = 0; i < v.size(); ++i) v[i] = i < 4 ? in.range(-2, 9) : in.take<int32_t>();
        DIZJsonParser::setJsonInts(key, v, sensor.c_str());
    }

    AlgoProcessData request;
    request.vendorTagMap = &tags();
    request.frameNum = in.range(-1, 24);
    request.metaIndex = in.range(-2, 24);
    request.capMode = static_cast<DIZCapMode>(in.range(0, 40));
    request.processDataResult.asdPipelineResult.sceneIcon = in.range(0, 32);
    request.pParamsHolder = new DIZParamsHolder();
    for (const char* key : kParams)
        if (in.flag()) request.pParamsHolder->setValue(key, in.text(48));
    // Chosen independently of frameNum, so a request may claim 24 frames while at most the first
    // four have metadata, or claim -1 while some slots are filled.
    const int metaFrames = in.range(0, 4);
    for (int i = 0; i < metaFrames; ++i) {
        request.logicMeta[i] = allocate_camera_metadata(48, 100 * 1024);
        // The name matches the one the JSON values are stored under, which lets per-sensor lookups
        // succeed. The size of 12 covers its 11 characters and the terminator. fillFrame runs
        // afterwards and may set this tag again with other bytes.
        if (i == 0) DIZMetadata::setMetadata(request.logicMeta[0], tags(), "com.tavro.SensorName", sensor.c_str(),
                                             static_cast<int>(sensor.size() + 1));
        fillFrame(in, request.logicMeta[i]);
        if (in.byte() % 4 == 0) {
            void* buffer = nullptr;
            DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(in.range(0, 64)),
                                                static_cast<uint32_t>(in.range(0, 64)), DIZ_FMT_RAW16, &buffer, 0);
            request.dizInputBuff[i].imageBuffer = buffer;
        }
    }
    if (in.flag()) {
        request.physicMeta[0] = allocate_camera_metadata(4, 20 * 1024);
        fillFrame(in, request.physicMeta[0]);
    }
    // Gives three cases: no static metadata, a block without the active array, and a block whose
    // array starts at 0, 0 with any width and height, negative ones included.
    if (in.flag()) {
        request.staticMetadata = allocate_camera_metadata(2, 64);
        if (in.flag()) {
            const int32_t active[4] = {0, 0, in.take<int32_t>(), in.take<int32_t>()};
            add_camera_metadata_entry(request.staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active, 4);
        }
    }

    // Static because the global process parameters point at them. They are not cleared between
    // inputs, so the checks below also see what an earlier run left in a record.
    static HybridRawMetadata records[4];
    static float colorLux[kHybridRawMaxFrames];
    HybridRawProcess_InputParamsV2& p2 = hybridraw2::gProcessParams;
    // These parameters and the sensor info are globals that the calls below work on, so they are
    // reset first and then given this input's values.
    p2 = {};
    hybridraw2::gSensorInfo = {};
    hybridraw2::gIsHR2Dol = in.flag() ? 1 : 0;
    p2.frameNum = in.range(-2, 21);
    p2.width = in.range(-1, 128);
    p2.height = in.range(-1, 128);
    // Some record pointers stay null, so filling has to cope with a frame count that promises more
    // records than there are.
    for (int i = 0; i < 4; ++i) p2.metaDatas[i] = in.flag() ? &records[i] : nullptr;
    p2.colorLux = in.flag() ? colorLux : nullptr;
    hybridraw2::gP010Width = in.range(-1, 64);
    hybridraw2::gP010Height = in.range(-1, 64);
    hybridraw1::gProcessParams = {};
    hybridraw1::gSensorInfo = {};

    const int v2 = hybridRawSetProcessParamV2(&request);
    // The same frame index goes to both versions. It can be negative or reach 25, one past the
    // largest frameNum.
    const int frame = in.range(-2, 25);
    const int g2 = hybridRawGetMetadataV2(&request, frame, &records[0]);
    const int v1 = hybridRawSetProcessParam(&request);
    const int g1 = hybridRawGetMetadata(&request, frame, in.range(-2, 25));
    // Braces evaluate their elements from left to right, so the same input bytes always land in
    // the same fields.
    APSRECT rect{in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>()};
    hybridRawGetMetaCropRectData(&request, frame, rect);
    hybridRawGetMetaCropRectDataV2(&request, frame, rect);
    hybridRawUpdatMetaInfo2HAL(&request, frame);
    PictureSize sizes[4];
    for (PictureSize& s : sizes) s = {in.take<int32_t>(), in.take<int32_t>()};
    // Must report success for any rectangle and sizes, zero and negative ones included.
    if (updateCropRegionWithShift(rect, sizes[0], sizes[1], sizes[2], sizes[3]) != 0) std::abort();
    isOcrTextScene(&request);

    for (int r : {v2, g2, v1, g1})
        if (r != 0 && r != -1) std::abort();
    for (const HybridRawMetadata& m : records) {
        // These counts tell a consumer how many entries to read, so each must stay within its
        // array even when the tag it came from holds arbitrary bytes.
        if (m.faceInfo.face_cnt < 0 || m.faceInfo.face_cnt > kHybridRawMaxFaces) std::abort();
        if (m.gamma_table_len < 0 || m.gamma_table_len > 256) std::abort();
    }
    const HybridRawSensorInfo& s2 = hybridraw2::gSensorInfo;
    if (s2.faceCurveXLength < 0 || s2.faceCurveXLength > kHybridRawCurveEntries || s2.lscPointCount < 0) std::abort();
    const HybridRawSensorInfoV1& s1 = hybridraw1::gSensorInfo;
    if (s1.faceCount < 0 || s1.faceCount > kHybridRawMaxFaces || s1.gammaXLength > kHybridRawGammaEntries) std::abort();
    const HybridRawProcess_InputParams& p1 = hybridraw1::gProcessParams;
    if (p1.frameNum < 0 || p1.frameNum > kHybridRawMaxFrames || p1.nLscChannelLength[0] > kHybridRawLscEntries)
        std::abort();

    // Drops the pointers to the records and the colour lux array, so the global refers to nothing
    // from this run.
    p2 = {};
    delete request.pParamsHolder;
    request.pParamsHolder = nullptr;
    // Walks all slots rather than frameNum of them, because frameNum is arbitrary and says nothing
    // about which slots were filled.
    for (int i = 0; i < AlgoProcessData::kMaxBuffers; ++i) {
        if (request.logicMeta[i] != nullptr) free_camera_metadata(request.logicMeta[i]);
        if (request.physicMeta[i] != nullptr) free_camera_metadata(request.physicMeta[i]);
        if (request.dizInputBuff[i].imageBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(request.dizInputBuff[i].imageBuffer);
        // Cleared pointers leave nothing that could be freed a second time when the request goes
        // out of scope.
        request.logicMeta[i] = request.physicMeta[i] = nullptr;
        request.dizInputBuff[i].imageBuffer = nullptr;
    }
    if (request.staticMetadata != nullptr) free_camera_metadata(request.staticMetadata);
    request.staticMetadata = nullptr;
    return 0;
}
