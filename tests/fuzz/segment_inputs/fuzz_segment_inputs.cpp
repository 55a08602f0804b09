// The portrait segmentation's input records read from a frame's metadata: bokeh input metadata
// of the exact or any size, a platform face record and a HAL object list of any bytes and
// lengths, with or without quad-to-binning, in rear bokeh or not. Faces stay within ten and
// within the frame, objects within ten (ASan for the reads).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZCropUtils.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "segment/VimoTavroSegment.h"
#include "system/camera_metadata.h"

using namespace android;

namespace {

constexpr int kWidth = 16, kHeight = 8;
const char* const kTags[3] = {"com.tavro.InputMetadataBokehDIZ", "com.tavro.PlatformFaceROIInfoDIZ",
                              "com.tavro.diz.capture.HalInputMultiObjects"};
DIZVendorTagMap gTagMap;
void* gBuffer = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    for (const char* name : kTags) DIZVendorTags::registerTag(name, TYPE_BYTE);
    DIZVendorTags::fillVendorTagMap(gTagMap);
    DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, 17, &gBuffer, 0x20003, "fuzz_segment_inputs.cpp", __LINE__);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const bool binning = in.flag();
    const bool rearBokeh = in.flag();
    const bool exactBokeh = in.flag();
    const size_t lengths[3] = {static_cast<size_t>(in.range(0, 512)), static_cast<size_t>(in.range(0, 12200)),
                               static_cast<size_t>(in.range(0, 12200))};
    const std::string body = in.rest();
    size_t used = 0;
    camera_metadata* meta = allocate_camera_metadata(4, 160 * 1024);
    for (int t = 0; t < 3; ++t) {
        const size_t n = std::min(lengths[t], body.size() - used);
        std::vector<uint8_t> bytes(body.begin() + static_cast<long>(used), body.begin() + static_cast<long>(used + n));
        used += n;
        if (t == 0 && exactBokeh) bytes.resize(111192);
        if (bytes.empty()) continue;
        add_camera_metadata_entry(meta, DIZVendorTags::registerTag(kTags[t], TYPE_BYTE), bytes.data(), bytes.size());
    }
    AlgoProcessData pd;
    DIZParamsHolder holder;
    pd.pParamsHolder = &holder;
    if (binning) holder.setValue(DIZCropUtils::kQuadToBinningKey, "1");
    pd.capMode = rearBokeh ? DIZ_CAPMODE_REAR_BOKEH : DIZ_CAPMODE_REAR_NORMAL;
    pd.vendorTagMap = &gTagMap;
    pd.logicMeta[0] = meta;
    pd.dizInputBuff[0].imageBuffer = gBuffer;

    static VimoTavroSegment node;
    RearPortraitParams params;
    node.tavroSegPrepareInputParam(&pd, params, 0);
    const _FaceInfoParam& f = params.faces;
    if (f.faceNum < 0 || f.faceNum > 10) std::abort();
    for (int i = 0; i < f.faceNum; ++i)
        if (f.left[i] < 0 || f.top[i] < 0 || f.width[i] < 0 || f.height[i] < 0 || f.left[i] + f.width[i] > kWidth ||
            f.top[i] + f.height[i] > kHeight)
            std::abort();
    if (params.objects.count > 10) std::abort();

    pd.logicMeta[0] = nullptr;
    pd.dizInputBuff[0].imageBuffer = nullptr;
    pd.pParamsHolder = nullptr;
    free_camera_metadata(meta);
    return 0;
}
