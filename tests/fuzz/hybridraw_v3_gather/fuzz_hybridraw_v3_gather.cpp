// The staged hybrid raw's readers of frame metadata and request parameters: the gyro, OIS,
// multi-object, face, local gain-to-LSC, local AWB debug and PNC blobs at any size (near and at
// their own), the optical-zoom record and the crop parameters (composition ratios, reference-
// library rectangle, size mode, crop size), through the process parameter step of raw align and
// the crop operations on their own.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/VimoHybridRawV3.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

using namespace android;

namespace {

// One metadata tag the readers look up, with the blob size around which sizeFor picks its lengths.
struct Tag {
    const char* name;
    int type;
    size_t size;  // the reader's own size, 0 for small values
};
// Each frame's metadata is filled by walking this table, so a new entry here is registered and
// fuzzed without further code. The sensor name is the exception: the loop gives it a fixed string
// instead of a blob.
const Tag kTags[] = {
    {"com.tavro.camera.gyro.base.startOfExposure", TYPE_BYTE, kGyroBlobBytes},
    {"com.tavro.camera.ois.value.oistoeis", TYPE_BYTE, kOisBlobBytes},
    {"com.tavro.diz.capture.HalInputMultiObjects", TYPE_BYTE, kMultiObjectBlockBytes},
    {"com.tavro.diz.capture.HalInputFaceROI", TYPE_BYTE, sizeof(PlatformFaceROIInfo)},
    {"com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE, sizeof(PlatformFaceROIInfo)},
    {"com.tavro.local.gain.to.lsc", TYPE_BYTE, kLocalGainBlobBytes},
    {"com.tavro.localAWB.debug", TYPE_BYTE, 64},
    {"com.tavro.DolExposureInfo", TYPE_BYTE, sizeof(HybridRawDolExposureInfo)},
    {"com.tavro.InputMetadataOpticalZoomDIZ", TYPE_BYTE, 13896},
    {"com.tavro.custom.awb.local.ccm", TYPE_BYTE, 72},
    {"com.qti.stats_control.hdr_EV_Minus", TYPE_BYTE, 4},
    {"com.qti.stats_control.hdr_EV_Zero", TYPE_BYTE, 4},
    {"com.qti.stats_control.hdr_EV_Plus", TYPE_BYTE, 4},
    {"com.qti.stats_control.drc_gain", TYPE_BYTE, 4},
    {"com.qti.stats_control.aec_face_num", TYPE_BYTE, 4},
    {"com.qti.stats_control.capture_portrait_face_ev", TYPE_BYTE, 4},
    {"com.qti.stats_control.motion_detected", TYPE_BYTE, 4},
    {"com.tavro.camera.touchDown.timestamp", TYPE_BYTE, 8},
    {"com.tavro.capture.shdr.sof", TYPE_BYTE, 8},
    {"org.quic.camera.GammaData.OfflineGammaOutput", TYPE_BYTE, 257 * 4},
    {"com.tavro.MicroDistance", TYPE_BYTE, 4},
    {"com.tavro.asd.ui.value", TYPE_BYTE, 4},
    {"com.tavro.SensorName", TYPE_BYTE, 0},
};
const char* const kParams[] = {"ref_frame_index", "input_ev_list:", "capture_feature_type", "crop_width",
                               "crop_height", "size_mode", "zoom_ratio", "ref_frame_crop_info",
                               "composition_crop_left_ratio", "composition_crop_top_ratio",
                               "composition_crop_right_ratio", "composition_crop_bottom_ratio",
                               "burst_capture_type", "motion_capture_enable", "ais_state", "full_bining_qbc_open",
                               "hybridraw_ref_motion_type_model"};

// The PNC tag is registered apart from kTags because it belongs to the static metadata, and the
// per-frame loop must not write it.
DIZVendorTagMap& tags() {
    static DIZVendorTagMap map = [] {
        for (const Tag& t : kTags) DIZVendorTags::registerTag(t.name, t.type);
        DIZVendorTags::registerTag("com.tavro.pnc.calibration", TYPE_BYTE);
        DIZVendorTagMap m;
        DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

// Stretches 16 input bytes to any length, so a 13896-byte blob costs no more input than a small
// one. Each further block of 16 is raised by pattern[1], modulo 256: with pattern[1] at 3, byte 32
// is pattern[0] + 6. Blocks therefore differ unless pattern[1] is zero.
std::vector<uint8_t> blob(fuzz::Input& in, size_t n) {
    uint8_t pattern[16];
    for (uint8_t& b : pattern) b = in.byte();
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(pattern[i % 16] + (i / 16) * pattern[1]);
    return v;
}

// Picks the reader's own size, one byte less, 1 to 16 bytes more, or an unrelated 0 to 48. For a
// tag of 72 bytes that means 72, 71, 73 to 88, or 0 to 48, which covers both sides of an exact
// size check.
size_t sizeFor(fuzz::Input& in, const Tag& t) {
    switch (in.range(0, 3)) {
        case 0: return t.size;
        // A size of 0 becomes 1 here, since subtracting from an unsigned zero would wrap to a huge
        // length.
        case 1: return t.size > 0 ? t.size - 1 : 1;
        case 2: return t.size + static_cast<size_t>(in.range(1, 16));
        default: return static_cast<size_t>(in.range(0, 48));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    // The platform is process-wide, so it is set for each input and never carried over from the
    // last one.
    setPlatform(in.flag() ? 2 : 1);
    const std::string sensor = "fuzz_v3";
    DIZJsonParser::clearJsonValues();
    // An undrawn flag leaves the key unset, which differs from setting it to 0: the reader then
    // takes its own default path.
    if (in.flag()) DIZJsonParser::setJsonInts("NIGHT_AI_PURERAW_ENABLE_LSC", {in.range(0, 1)}, sensor.c_str());
    if (in.flag()) DIZJsonParser::setJsonInts("SENSOR_PNC_CALIBRATION_ENABLE", {in.range(0, 2)}, sensor.c_str());
    if (in.flag()) DIZJsonParser::setJsonInts("com.tavro.diz.GrGb.switch", {in.range(0, 1)}, sensor.c_str());

    auto request = std::make_unique<AlgoProcessData>();
    request->vendorTagMap = &tags();
    const int frames = in.range(1, 4);
    request->frameNum = frames;
    request->capMode = static_cast<DIZCapMode>(in.range(0, 40));
    request->pParamsHolder = new DIZParamsHolder();
    DIZParamsHolder& p = *request->pParamsHolder;
    for (const char* key : kParams)
        if (in.flag()) p.setValue(key, in.text(40));
    for (int i = 0; i < frames; ++i) {
        // 64 entries leave room for the 23 tags of the table and the lens shading map.
        camera_metadata* meta = allocate_camera_metadata(64, 96 * 1024);
        request->logicMeta[i] = meta;
        for (const Tag& t : kTags) {
            if (std::strcmp(t.name, "com.tavro.SensorName") == 0) {
                // Only frame 0 can carry the name, with its terminator counted: 7 characters plus
                // one. Without it the readers have no sensor to match the tuning values to.
                if (i == 0 && !in.flag())
                    DIZMetadata::setMetadata(meta, tags(), t.name, sensor.c_str(), int(sensor.size() + 1));
                continue;
            }
            if (!in.flag()) continue;
            const std::vector<uint8_t> v = blob(in, sizeFor(in, t));
            DIZMetadata::setMetadata(meta, tags(), t.name, v.data(), static_cast<int>(v.size()));
        }
        if (in.flag()) {
            const int count = in.range(0, 4200);
            // The map is flat, one gain from 1 to 256 repeated, because the count is what is being
            // varied.
            std::vector<float> map(static_cast<size_t>(count), 1.0f + static_cast<float>(in.byte()));
            add_camera_metadata_entry(meta, ANDROID_STATISTICS_LENS_SHADING_MAP, map.data(), map.size());
        }
        request->dizInputBuff[i].frameId = in.range(0, 2);
        request->dizInputBuff[i].qbcMode = in.range(5, 6);
        request->dizInputBuff[i].hdrType = in.range(0, 2);
        // A frame may have no buffer at all, and a requested buffer may have a zero width or
        // height.
        if (in.flag()) {
            void* buffer = nullptr;
            DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(in.range(0, 96)),
                                                static_cast<uint32_t>(in.range(0, 96)), DIZ_FMT_RAW16, &buffer, 0);
            request->dizInputBuff[i].imageBuffer = buffer;
        }
    }
    if (in.flag()) {
        request->staticMetadata = allocate_camera_metadata(4, 4096);
        if (in.flag()) {
            // Half of the draws use the exact PNC size so that the parsing behind the size check
            // is reached.
            const std::vector<uint8_t> v = blob(in, in.flag() ? kPncBlobBytes : static_cast<size_t>(in.range(0, 3000)));
            DIZMetadata::setMetadata(request->staticMetadata, tags(), "com.tavro.pnc.calibration", v.data(),
                                     static_cast<int>(v.size()));
        }
    }

    // The staged capture state outlives a single input, so it is reset before the Dol flag is
    // chosen.
    hybridraw3::staged() = hybridraw3::StagedCapture{};
    hybridraw3::staged().isHR2Dol = in.flag() ? 1 : 0;
    HybridRawGlobalObject* record = hybridraw3::bindRecord(request.get());
    HybridRawRequestState& state = hybridraw3::stateOf(record);
    // The process step works on this record, so it must exist, zeroed and with its frame records
    // attached, before the call. Slots past the frame count stay null.
    state.params = std::make_unique<HybridRawProcess_InputParamsV3>();
    std::memset(state.params.get(), 0, sizeof(HybridRawProcess_InputParamsV3));
    HybridRawProcess_InputParamsV3& params = *state.params;
    params.frameNum = frames;
    params.width = in.range(0, 96);
    params.height = in.range(0, 96);
    // The range reaches one below the first frame and one past the last, so the index checks are
    // exercised too.
    params.baseFrameIndex = in.range(-1, frames);
    // The field has the base record type, but the memory is sized for the V3 record, because the
    // checks below read V3 fields from it through staged().
    for (int i = 0; i < frames; ++i)
        params.metaDatas[i] = static_cast<HybridRawMetadata*>(DIZMemTrace::Native::calloc(1, sizeof(HybridRawMetadataV3)));

    const int result = hybridRawSetProcessParamV3(request.get());
    if (result != 0 && result != -1) std::abort();
    // The limits are checked whether the step returned 0 or -1. Records the step never reached are
    // still zeroed and pass.
    for (int i = 0; i < frames; ++i) {
        const HybridRawMetadataV3& m = *staged(params.metaDatas[i]);
        if (m.head.faceInfo.face_cnt < 0 || m.head.faceInfo.face_cnt > kHybridRawMaxFaces) std::abort();
        if (m.multiObjects.count > kHybridRawMaxObjects) std::abort();
        // The sample counts are kept signed as the blob gives them (a huge count reads negative).
        if (m.gyroActiveNum > kHybridRawGyroSamples) std::abort();
        if (m.oisActiveNum > kHybridRawOisSamples) std::abort();
        if (m.head.lsc_height < 0) std::abort();
    }
    // Calibration data that is marked enabled must come with a length of exactly 9.
    if (params.PNCCalibData_enable == 1 && params.PNCCalibData_len != 9) std::abort();

    // The crop operations on their own.
    APSRECT rect{in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>()};
    hybridRawGetMetaCropRectDataV3(request.get(), in.range(-1, frames), rect);
    const int w = in.range(-4, 5000);
    const int h = in.range(-4, 5000);
    hybridrawClampRect(rect, w, h);
    // The rectangle's fields are unsigned, so they are compared as signed values: 0xFFFFFFFF reads
    // as -1 rather than as a large edge. Negative image sizes have no meaningful bound and skip
    // the check.
    if (w >= 0 && h >= 0 && (int32_t(rect.width) > w || int32_t(rect.height) > h || int32_t(rect.left) < 0))
        std::abort();
    PictureSize sizes[4];
    // Zero and negative sizes are included so that the ratio calculations meet them as divisors as
    // well as operands.
    for (PictureSize& s : sizes) s = {in.range(-2, 5000), in.range(-2, 5000)};
    // The float is taken from raw bytes, so it may be negative, infinite or not a number.
    float scale = in.take<float>();
    hybridrawUpdateCropRegionByOutRatio(rect, sizes[0], sizes[1], sizes[2], scale);
    hybridrawUpdateCropRegionBySizeMode(rect, sizes[0], sizes[1], sizes[2], sizes[3], scale);
    Rect border{in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>()};
    updateCropRegionWithCropBorder(rect, border, sizes[0], sizes[1], sizes[2], sizes[3]);
    updateFrontCropRegionWithCropBorder(rect, border, sizes[0], sizes[1], sizes[2]);
    // The update must return 0 for any reference index from -1 to the frame count, also when the
    // process step above returned -1. The first two crop values have to end up non-negative.
    for (int i = 0; i < frames; ++i) {
        if (hybridrawUpdateCropRegion(request.get(), i, in.range(-1, frames)) != 0) std::abort();
        const int32_t* g = params.metaDatas[i]->cropRegion;
        if (g[0] < 0 || g[1] < 0) std::abort();
    }

    // What the request owns goes with it; the record back to the pool.
    if (void* summary = reinterpret_cast<void*>(static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0))))
        DIZMemTrace::Native::free(summary);
    // The holder keeps the summary only as an address in a number, so the memory is freed by hand
    // above and the key is then dropped to leave no stale address behind.
    p.removeValue("hybridRawMetadata");
    // This has to follow the last use of params, which is a reference into the state being
    // cleared.
    state.clear();
    for (int i = 0; i < frames; ++i) {
        free_camera_metadata(request->logicMeta[i]);
        request->logicMeta[i] = nullptr;
        // Image buffers are allocated outside the request, so they are released one by one before
        // the request itself is destroyed.
        if (request->dizInputBuff[i].imageBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(request->dizInputBuff[i].imageBuffer);
        request->dizInputBuff[i].imageBuffer = nullptr;
    }
    if (request->staticMetadata != nullptr) free_camera_metadata(request->staticMetadata);
    request->staticMetadata = nullptr;
    request.reset();
    return 0;
}
