// The blurless readers of host data: a JSON tuning table of any length and content, and a frame's
// metadata (face record, lens shading map, gains and sensitivities) read by versions 5 and 6.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "FuzzSupport.h"
#include "blurless/common/BlurlessMeta.h"
#include "blurless/common/BlurlessTuning.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

using namespace android;

namespace {

// Only the two vendor tags need registering by name; the ANDROID_ tags used below have fixed ids.
// The map is built on the first call and shared by all later inputs.
DIZVendorTagMap& tags() {
    static DIZVendorTagMap map = [] {
        DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        DIZVendorTags::registerTag("com.qti.stats_control.aec_long_gain", TYPE_FLOAT);
        DIZVendorTagMap m;
        DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

// Stores the input's floats under the tuning key, has the version 4 and 6 parsers read them back,
// then runs the version 5 row choice on the built-in table.
void table(fuzz::Input& in) {
    std::vector<float> values(static_cast<size_t>(in.range(0, 900)));
    for (float& v : values) v = in.take<float>();
    // Without a stored table there is nothing to parse, so an empty or refused one ends the input
    // here.
    if (values.empty() || DIZJsonParser::setJsonFloats(kBlurlessTuningKey, values) != 0) return;
    blurless_params_framecnt_v4 rows[kBlurlessMaxZones];
    blurless_params_framecnt_v6 zones[kBlurlessMaxZones];
    // Starting at -1 catches a parser that reports success without writing a count, since a
    // negative count aborts.
    int count = -1;
    if (parseJsonParams_v4(kBlurlessTuningKey, "", rows, count) == 0 && (count < 0 || count > kBlurlessMaxZones)) std::abort();
    // Reset so that version 6 cannot pass on the count version 4 left behind.
    count = -1;
    if (parseJsonParams_v6(kBlurlessTuningKey, "", zones, &count) == 0 && (count < 0 || count > kBlurlessMaxZones)) std::abort();
    vd_blurless_param_t p{};
    engine_cfg_v5_t cfg{};
    int index = 0;
    dizBlurlessProcessRear_v5(&p, cfg, blurlessBuiltinTable_v5(), in.take<int32_t>(), kBlurlessBuiltinRows_v4, 4, &index, 0);
    // The index is used as a zone position, so it must stay below the maximum, whereas a count may
    // equal it.
    if (index < 0 || index >= kBlurlessMaxZones) std::abort();
}

void metadata(fuzz::Input& in) {
    // Sized for the largest input: a record of 12100 bytes and 5000 floats of 4 bytes make 32100
    // of the 65536 data bytes. The single values fit in their entries, and five of the eight
    // entries are used.
    camera_metadata* meta = allocate_camera_metadata(8, 64 * 1024);
    camera_metadata* statics = allocate_camera_metadata(2, 16);
    uint32_t face = 0, gain = 0;
    DIZVendorTags::findTag("com.tavro.PlatformFaceROIInfoDIZ", &face);
    DIZVendorTags::findTag("com.qti.stats_control.aec_long_gain", &gain);
    std::vector<uint8_t> record(static_cast<size_t>(in.range(0, 12100)));
    for (uint8_t& b : record) b = in.byte();
    if (!record.empty()) add_camera_metadata_entry(meta, face, record.data(), record.size());
    const float g = in.take<float>();
    add_camera_metadata_entry(meta, gain, &g, 1);
    // The length need not be a multiple of the four channels a shading map has, so uneven splits
    // are covered too.
    std::vector<float> lsc(static_cast<size_t>(in.range(0, 5000)));
    for (float& v : lsc) v = static_cast<float>(in.byte());
    if (!lsc.empty()) add_camera_metadata_entry(meta, ANDROID_STATISTICS_LENS_SHADING_MAP, lsc.data(), lsc.size());
    const int32_t s = in.take<int32_t>(), boost = in.take<int32_t>();
    add_camera_metadata_entry(meta, ANDROID_SENSOR_SENSITIVITY, &s, 1);
    add_camera_metadata_entry(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
    // The mask keeps the facing to 0 or 1, front or back.
    const uint8_t facing = in.byte() & 1;
    add_camera_metadata_entry(statics, ANDROID_LENS_FACING, &facing, 1);

    AlgoProcessData pd;
    pd.capMode = static_cast<DIZCapMode>(in.range(0, 40));
    // pd only borrows both blocks; this function frees them itself at the end.
    pd.logicMeta[0] = meta;
    pd.staticMetadata = statics;
    pd.vendorTagMap = &tags();
    const int w = in.range(1, 8000), h = in.range(1, 8000);
    vd_blurless_param_t p{};
    p.frameInfo.inputWidth = w;
    p.frameInfo.inputHeight = h;
    BlurlessFaces faces{};
    getAlgoMetaData_v5(&p, &pd, 1, faces, 0);
    if (faces.faceCount < 0 || faces.faceCount > BlurlessFaces::kMaxFaces) std::abort();
    // Version 5 rectangles are left, top, width and height. In a frame 100 wide, left 90 with
    // width 10 ends at 100 and passes, while width 11 aborts.
    for (int i = 0; i < faces.faceCount; ++i) {
        const int32_t* r = faces.faceRects[i];
        if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || r[0] + r[2] > w || r[1] + r[3] > h) std::abort();
    }
    for (int32_t n : p.i32LSChannelLength)
        if (n < 0 || n > vd_blurless_param_t::kLensShadingValues) std::abort();
    BlurlessFrameFaces blocks[kBlurlessFaceFrames];
    // A fresh parameter block, so version 6 starts from the frame size alone and not from what
    // version 5 filled in.
    vd_blurless_param_t q{};
    q.frameInfo.inputWidth = w;
    q.frameInfo.inputHeight = h;
    getAlgoMetaData_v6(&q, &pd, in.range(0, 24), blocks);
    for (const BlurlessFrameFaces& b : blocks) {
        if (b.count < 0 || b.count > BlurlessFaces::kMaxFaces) std::abort();
        // Here entries 2 and 3 are inclusive edges, not sizes: with w at 100, a right edge of 99
        // passes and 100 aborts.
        for (int i = 0; i < b.count; ++i)
            if (b.rects[i][0] < 0 || b.rects[i][2] >= w || b.rects[i][3] >= h) std::abort();
    }
    // pd lives until the function returns, after the blocks are freed. Clearing its pointers first
    // leaves it nothing stale to read or release.
    pd.logicMeta[0] = nullptr;
    pd.staticMetadata = nullptr;
    free_camera_metadata(meta);
    free_camera_metadata(statics);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    if (in.flag()) {
        table(in);
    } else {
        metadata(in);
    }
    // The JSON values outlive a single call, so they are cleared to keep one input's table from
    // changing the result of the next.
    DIZJsonParser::clearJsonValues();
    return 0;
}
