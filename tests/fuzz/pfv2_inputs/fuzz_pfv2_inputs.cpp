// Generation 2 of the automatic correction: the request's tags of any length as its two paths read
// them (face block, orientation, master pipeline, lux index and its platform fallback, colour
// temperature) and the beauty-level array; the face list holds at most ten faces, the slope is one
// of the three or 1.0, the lux rounding saturates.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <system/camera_metadata_tags.h>

#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "FuzzTags.h"
#include "pfv2/PfV2Common.h"
#include "system/camera_metadata.h"

using namespace android;

namespace {

const char* const kTags[] = {"com.tavro.PlatformFaceROIInfoDIZ", "com.tavro.diz.sat.snapshot.master.pipeline",
                             "com.tavro.rawhdr.isp.luxindex", "com.qti.chi.statsaec.AecLux",
                             "com.tavro.pf.colortemperature"};

DIZVendorTagMap& tags() {
    static DIZVendorTagMap map = fuzz::byteTagMap({kTags[0], kTags[1], kTags[2], kTags[3], kTags[4]});
    return map;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    camera_metadata* meta = allocate_camera_metadata(8, 16 * 1024);
    DIZVendorTagMap& map = tags();
    for (const char* name : kTags) {
        if (!in.flag()) continue;
        std::vector<uint8_t> bytes(size_t(in.range(0, name == kTags[0] ? 12100 : 12)));
        for (uint8_t& b : bytes) b = in.flag() ? 0 : in.byte();
        if (!bytes.empty()) add_camera_metadata_entry(meta, map[name], bytes.data(), bytes.size());
    }
    if (in.flag()) {
        const int32_t orientation = in.take<int32_t>();
        add_camera_metadata_entry(meta, ANDROID_JPEG_ORIENTATION, &orientation, 1);
    }
    AlgoProcessData pd;
    pd.logicMeta[0] = meta;
    pd.vendorTagMap = &map;
    DIZParamsHolder holder;
    pd.pParamsHolder = &holder;
    if (in.flag()) {
        std::vector<int> levels(size_t(in.range(1, 12)));
        for (int& v : levels) v = in.take<int32_t>();
        holder.setArray<int>("custom_beauty_param", levels.data(), int(levels.size()));
    }
    pd.processDataResult.asdPipelineResult.sceneOut.clsOut[0].precision = float(in.take<int32_t>());

    static pfv2::PortraitInputs inputs;
    inputs = pfv2::PortraitInputs{};
    pfv2::readPortraitInputs(&pd, inputs);
    int32_t faces[pfv2::kMaxFaces][4];
    const int count = pfv2::faceList(inputs.faces, faces);
    if (count < 0 || count > pfv2::kMaxFaces) std::abort();
    PfV2Context context{};
    context.skinSoftenLevelSlope[0] = 0.5f;
    context.skinSoftenLevelSlope[1] = 1.0f;
    context.skinSoftenLevelSlope[2] = 2.0f;
    const float slope = pfv2::slopeFor(context, inputs.masterPipeline);
    if (slope != 0.5f && slope != 1.0f && slope != 2.0f) std::abort();
    pfv2::lutParams(&pd);

    pd.pParamsHolder = nullptr;
    pd.logicMeta[0] = nullptr;
    pd.vendorTagMap = nullptr;
    free_camera_metadata(meta);
    return 0;
}
