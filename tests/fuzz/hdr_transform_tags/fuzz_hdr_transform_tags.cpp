// The HDR transform's readers of frame 0's tags: the frame summary (gains, lux, faces, the
// frame-control block, colour temperature) and the gamma sources (ISP gamma, tone curve) with any
// counts and values, in normal and master capture modes (requests as the night targets build them).
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzNightRequest.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"
#include "hdrtransform/HdrTransformGamma.h"
#include "hdrtransform/VimoHdrTransform.h"

using namespace android;

namespace {

struct Tag {
    const char* name;
    int type;
    // Upper limit on the elements stored for the tag. frameMeta draws the count modulo maxCount +
    // 1, so a limit of 3 gives 0, 1, 2 or 3 elements, and 0 leaves the tag out.
    size_t maxCount;
};
constexpr Tag kTags[] = {
    {"com.tavro.rawhdr.sensor.gain", TYPE_FLOAT, 3},      {"com.tavro.rawhdr.isp.digital.gain", TYPE_FLOAT, 3},
    {"com.qti.stats_control.hdr_EV_Zero", TYPE_FLOAT, 3}, {"com.qti.stats_control.aec_face_num", TYPE_INT32, 3},
    {"com.qti.stats_control.drc_gain", TYPE_FLOAT, 3},    {"com.tavro.rawhdr.isp.luxindex", TYPE_FLOAT, 3},
    {"com.qti.chi.statsaec.AecLux", TYPE_FLOAT, 3},       {"com.qti.stats_control.aec_frame_control", TYPE_BYTE, 80},
    {"com.qti.stats_control.hdr_EV_Plus", TYPE_FLOAT, 3}, {"com.tavro.aec.faceLumaRatio", TYPE_FLOAT, 3},
    {"com.tavro.rawhdr.isp.irratio", TYPE_FLOAT, 3},      {"com.tavro.pf.colortemperature", TYPE_INT32, 3},
    {"com.tavro.ipe.gamma.info", TYPE_FLOAT, 300},        {"com.tavro.SensorName", TYPE_BYTE, 40},
};
constexpr size_t kFaceBlock = 12072;

// One map serves the whole process. Each request holds only a pointer to it, so it has to outlive
// the request.
DIZVendorTagMap& vendorMap() {
    static DIZVendorTagMap map;
    return map;
}

camera_metadata* frameMeta(fuzz::Input& in) {
    camera_metadata* meta = allocate_camera_metadata(40, 64 * 1024);
    for (const Tag& t : kTags) {
        const size_t count = in.byte() % (t.maxCount + 1);
        const size_t size = t.type == TYPE_BYTE ? 1 : 4;
        // One spare byte keeps data() pointing at real storage when count is 0. Three floats need
        // 3 * 4 = 12 bytes, so 13 are allocated and the last is never stored.
        std::vector<uint8_t> bytes(count * size + 1);
        for (size_t i = 0; i < count * size; ++i) bytes[i] = in.byte();
        const uint32_t tag = DIZVendorTags::registerTag(t.name, t.type);
        // Tag 0 is treated as a failed registration and skipped, so the readers then find that tag
        // absent.
        if (tag != 0 && count > 0) add_camera_metadata_entry(meta, tag, bytes.data(), count);
    }
    if (in.flag()) {
        // The face block at its size or short, with its count word from the input.
        std::vector<uint8_t> block(in.flag() ? kFaceBlock : in.byte(), 0);
        // The count word fills bytes 8 to 11, so a block needs at least 12 bytes to take it.
        // Shorter blocks stay all zero, and an empty one is not added.
        if (block.size() >= 12) {
            const uint32_t n = in.take<uint32_t>();
            std::memcpy(&block[8], &n, 4);
        }
        const uint32_t tag = DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        if (!block.empty()) add_camera_metadata_entry(meta, tag, block.data(), block.size());
    }
    if (in.flag()) {
        // Between 0 and 599 floats, odd counts included, although the standard tag holds (in, out)
        // pairs. Each value is a byte over 255, so the points stay within 0 to 1.
        std::vector<float> curve(in.take<uint16_t>() % 600);
        for (float& v : curve) v = static_cast<float>(in.byte()) / 255.0f;
        if (!curve.empty()) add_camera_metadata_entry(meta, ANDROID_TONEMAP_CURVE_GREEN, curve.data(), curve.size());
    }
    fuzz::addIntsAndExposure(in, meta, {ANDROID_SENSOR_SENSITIVITY, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST,
                                        ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION});
    return fuzz::slotBlock(meta);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    auto pd = fuzz::nightRequest(in);
    // One frame is enough, because only slot 0 gets its metadata here and both readers are asked
    // about frame 0.
    pd->frameNum = 1;
    pd->capMode = in.flag() ? DIZ_CAPMODE_MASTER : DIZ_CAPMODE_REAR_NORMAL;
    pd->physicCameraId = in.range(0, 5);
    pd->pParamsHolder->setValue("capture_feature_type", in.text(4));
    pd->pParamsHolder->setValue("zoom_ratio", in.text(8));
    pd->logicMeta[0] = frameMeta(in);
    // Has to come after frameMeta, which registers the tags by name. Filled earlier, the map would
    // lack them on the first input.
    DIZVendorTags::fillVendorTagMap(vendorMap());
    pd->vendorTagMap = &vendorMap();

    HdrTransformMetadataHDR m{};
    // Whatever the tags hold, the summary must succeed. Missing or odd tags may change its values
    // but not its status.
    if (getHDRMetadata(pd.get(), 0, &m) != 0) std::abort();
    if (m.FrameIdx != 0 || m.ExpIndex != 100 || m.IsZoomMode < 0 || m.IsZoomMode > 1) std::abort();
    if (m.HRCameraMode != 1 && m.HRCameraMode != 2 && m.HRCameraMode != 4 && m.HRCameraMode != 8 &&
        m.HRCameraMode != 16)
        std::abort();
    std::vector<int32_t> hlg(257, 0), srgb(257, 0);
    hdrtrans::GammaRules rules;
    const hdrtrans::GammaSource source = hdrtrans::fillGammaTables(pd.get(), pd->logicMeta[0], m, rules, hlg.data(),
                                                                   srgb.data());
    // Index 256 is the last of the 257 entries. The ten-bit ceiling of 1023 is required only when
    // the table came from the tone curve; the other sources are not held to it here.
    if (source == hdrtrans::GammaSource::ToneCurve && hlg[256] > 1023) std::abort();
    return 0;
}
