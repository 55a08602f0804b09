// The preview nodes' input metadata readers on tags of any size and content: input metadata,
// faces, focus regions, orientation, crop, bracket mode and bokeh level, and for generation 2
// (chosen by a flag after the tags) the skip-slave and multi-object tags, or generation 1's
// reduced reader (the flag after that), or the colour-retention nodes' readers (the next two
// flags). The record filled
// keeps at most ten faces on each camera and master and slave positions inside the frame.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "RtbFuzzFrame.h"
#include "aicolor/APSAIColorNode.h"
#include "rtb/v1/APSRTBNodeV1.h"
#include "videoaicolor/DIZVideoAIColorNode.h"
#include "rtb/v2/APSRTBNodeV2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    android::APSRTBNode& node = fuzz::rtbNode();
    fuzz::RtbFuzzFrame frame;
    frame.data.cameraId = in.range(0, 1);
    frame.data.reserved4 = in.range(0, 3);
    if (in.flag()) {
        auto meta = std::make_unique<android::InputMetadataBokehDIZ>();
        std::memset(meta.get(), 0, sizeof(*meta));
        auto* bytes = reinterpret_cast<uint8_t*>(meta.get());
        // The fields read: the heads of entries 0 and 1 and their face tables.
        for (size_t e = 0; e < 2; ++e) {
            const size_t at = 16 + 13896 * e;
            for (size_t i = 0; i < 420 && !in.empty(); ++i) bytes[at + i] = in.byte();
            for (size_t i = 0; i < 240 && !in.empty(); ++i) bytes[at + 11868 + i] = in.byte();
        }
        const size_t cut = in.flag() ? size_t(in.range(1, 64)) : 0;
        frame.setTagBytes(0, "com.tavro.InputMetadataBokehDIZ", meta.get(), sizeof(*meta) - cut);
    }
    if (in.flag()) {
        std::vector<uint8_t> faces(in.flag() ? 12072 : size_t(in.range(0, 200)));
        for (size_t i = 0; i < faces.size(); ++i) faces[i] = (i >= 8 && i < 12) || i >= 11460 ? in.byte() : 0;
        if (!faces.empty()) frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", faces.data(), faces.size());
    }
    for (const char* name : {"com.tavro.af.focus.roi", "com.tavro.bokeh.crop.size", "com.tavro.preview.orientation",
                             "com.tavro.BracketMode", "com.mediatek.3afeature.afroi"}) {
        std::vector<int32_t> v(size_t(in.range(0, 10)));
        for (int32_t& x : v) x = in.take<int32_t>();
        if (!v.empty()) frame.setTag(0, name, v);
    }
    if (in.flag()) frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{in.take<float>()});
    auto record = std::make_unique<android::BokehMetaData>();
    std::memset(record.get(), 0, sizeof(*record));
    static android::APSRTBNodeV2* v2 = [] {
        android::DIZVendorTags::registerTag("com.tavro.rtb.skip.slave.enable", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.tavro.multiobjects.objectinfo", TYPE_BYTE);
        return new android::APSRTBNodeV2();
    }();
    if (in.flag()) {
        for (const char* name : {"com.tavro.rtb.skip.slave.enable", "com.tavro.multiobjects.objectinfo"}) {
            std::vector<uint8_t> v(size_t(in.range(0, 400)));
            for (uint8_t& x : v) x = in.byte();
            if (!v.empty()) frame.setTagBytes(0, name, v.data(), v.size());
        }
        if (v2->getInputMetaData(&frame.data, record.get()) != 0) std::abort();
        const android::rtb::rtb_process_params_v2_t& p = v2->m_paramsV2;
        if (p.master.face_num > 10 || p.slave.face_num > 10) std::abort();
        if (v2->m_masterIndex >= 2 || v2->m_slaveIndex >= 2) std::abort();
        return 0;
    }
    if (in.flag()) {
        static android::APSRTBNodeV1* v1 = new android::APSRTBNodeV1();
        if (v1->getInputMetaData(&frame.data, record.get()) != 0) std::abort();
        const android::rtb::rtb_process_params_t_v1& p = v1->m_paramsV1;
        if (p.master.face_num > 10 || p.slave.face_num > 10) std::abort();
        if (v1->m_masterIndex >= 2 || v1->m_slaveIndex >= 2) std::abort();
        return 0;
    }
    if (in.flag()) {
        static android::APSAIColorNode* aic = new android::APSAIColorNode();
        if (aic->getInputMetaData(&frame.data, record.get()) != 0) std::abort();
        if (aic->m_faceCount > 10 ||
            aic->m_params.master.face_num > 10 || aic->m_params.slave.face_num > 10)
            std::abort();
        if (aic->m_masterIndex >= 2 || aic->m_slaveIndex >= 2) std::abort();
        return 0;
    }
    if (in.flag()) {
        static android::DIZVideoAIColorNode* video = new android::DIZVideoAIColorNode();
        video->getInputMetaData(&frame.data);
        if (video->m_facenumber > 10 || video->m_param.faceCount < 0 || video->m_param.faceCount > 10) std::abort();
        return 0;
    }
    if (node.getInputMetaData(&frame.data, record.get()) != 0) std::abort();
    // The readers keep a negative face count as it came (no face); never more than 10.
    if (node.m_params.master.face_num > 10) std::abort();
    if (node.m_params.slave.face_num > 10) std::abort();
    if (node.m_masterIndex >= 2 || node.m_slaveIndex >= 2) std::abort();
    return 0;
}
