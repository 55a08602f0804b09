// Basic tone's readers of the frame metadata: the face records and the two-exposure record of any
// length, the scalar tags present or not, and the reference frame index and EV list parameters,
// through the LMT fill of the capture path. The face count stays within 0 to 10.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <system/camera_metadata.h>

#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "basictone/v0/VimoBasicTone.h"
#include "dizcommon/AlgoProcessData.h"

namespace {

const char* const kRecords[] = {"com.tavro.diz.capture.HalInputFaceROI", "com.tavro.PlatformFaceROIInfoDIZ",
                                "com.tavro.DolExposureInfo"};
const char* const kFloats[] = {"com.tavro.rawhdr.isp.luxindex", "com.qti.chi.statsaec.AecLux",
                               "com.qti.stats_control.hdr_EV_Zero", "com.qti.stats_control.drc_gain",
                               "com.tavro.aec.faceLumaRatio"};

// The static initialiser runs once per process, so the registrations and the map fill are paid for
// by the first input and each later one reuses the same map. Callers get a reference to that
// shared map.
android::DIZVendorTagMap& toneTags() {
    static android::DIZVendorTagMap tags = [] {
        for (const char* t : kRecords) android::DIZVendorTags::registerTag(t, TYPE_BYTE);
        for (const char* t : kFloats) android::DIZVendorTags::registerTag(t, TYPE_FLOAT);
        // No value is set for this tag below, so the reader meets it as a known tag without an
        // entry.
        android::DIZVendorTags::registerTag("com.tavro.pf.colortemperature", TYPE_INT32);
        android::DIZVendorTagMap m;
        android::DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return tags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    android::DIZVendorTagMap& tags = toneTags();
    // Room for the worst case: three records of 13000 bytes need 39000 of the 40000 data bytes,
    // and the five single floats sit inside their entries. At most 8 of the 12 entries are used.
    camera_metadata_t* meta = allocate_camera_metadata(12, 40000);
    for (const char* t : kRecords) {
        std::vector<uint8_t> block(size_t(in.range(0, 13000)), in.byte());
        // The rest of the block repeats one byte; byte 8 gets its own value. The guard leaves
        // blocks shorter than 12 bytes uniform.
        if (block.size() > 11) block[8] = in.byte();
        // An empty block sets nothing, so length 0 stands for an absent tag.
        if (!block.empty()) android::DIZMetadata::setMetadata(meta, tags, t, block.data(), int(block.size()));
    }
    for (const char* t : kFloats)
        if (in.flag()) {
            const float v = in.take<float>();
            android::DIZMetadata::setMetadata(meta, tags, t, &v, 1);
        }
    android::AlgoProcessData request;
    request.vendorTagMap = &tags;
    // The request reads this copy, which is why the original can be freed before the parameters
    // are filled.
    request.logicMeta[0] = android::DIZMetadata::copyMetadata(meta);
    request.frameNum = 1;
    free_camera_metadata(meta);
    request.pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request.pParamsHolder, sizeof(android::DIZParamsHolder)));
    request.pParamsHolder->setValue("capture_feature_type", in.flag() ? "50" : "0");
    // The index spans the whole int32 range, so negative and far too large values reach the parser
    // as text.
    request.pParamsHolder->setValue("ref_frame_index", std::to_string(in.take<int32_t>()));
    request.pParamsHolder->setValue("input_ev_list:", in.text(64));
    android::basictone::ProcessParamV0 param{};
    android::basictone::lmtParamsV0(param, &request);
    // param starts zeroed, so a flag of 1 can only come from the call, and it is expected whatever
    // the metadata held.
    if (param.lmtFlag != 1) std::abort();
    return 0;
}
