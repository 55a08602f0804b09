// The automatic correction's readers of host data: the tuning and sensor-name values of any length
// (the tuning taken only at its 2908 words, the names never read past their value), the request's
// tags of any length (face block, HDR scope, lux, AE compensation, colour temperature, sensor
// name), the faces scaled to a capture of any size (at most ten, a preset of 0 to 12), and the
// statistics and face border over a small image of any content.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DIZMetadata.h"
#include "FuzzSupport.h"
#include "FuzzTags.h"
#include "pf/VimoPf.h"
#include "system/camera_metadata.h"

using namespace android;

namespace {

const char* const kTags[] = {"com.tavro.PlatformFaceROIInfoDIZ", "com.tavro.rawhdr.hdr.scope",
                             "com.tavro.rawhdr.isp.luxindex",    "com.tavro.pf.AECompensation",
                             "com.tavro.pf.colortemperature",    "com.tavro.SensorName"};

DIZVendorTagMap& tags() {
    static DIZVendorTagMap map = fuzz::byteTagMap({kTags[0], kTags[1], kTags[2], kTags[3], kTags[4], kTags[5]});
    return map;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    pf::reset();
    std::vector<int32_t> tuning(size_t(in.flag() ? 2908 : in.range(0, 3000)));
    for (int32_t& v : tuning) v = in.flag() ? in.range(0, 40) : in.take<int32_t>();
    std::vector<uint8_t> names(size_t(in.range(0, 4200)));
    for (uint8_t& b : names) b = in.flag() ? 0 : in.byte();
    pf::readTuning(tuning.empty() ? nullptr : tuning.data(), tuning.size(), names.empty() ? nullptr : names.data(),
                   names.size());

    camera_metadata* meta = allocate_camera_metadata(8, 16 * 1024);
    DIZVendorTagMap& map = tags();
    for (const char* name : kTags) {
        if (!in.flag()) continue;
        std::vector<uint8_t> bytes(size_t(in.range(0, name == kTags[0] ? 12100 : 40)));
        for (uint8_t& b : bytes) b = in.flag() ? 0 : in.byte();
        if (!bytes.empty()) add_camera_metadata_entry(meta, map[name], bytes.data(), bytes.size());
    }
    AlgoProcessData pd;
    pd.logicMeta[0] = meta;
    pd.vendorTagMap = &map;
    pd.processDataResult.asdPipelineResult.sceneOut.outScene = in.take<int32_t>();
    static scenetype_param_t record;
    record = scenetype_param_t{};
    record.width = in.range(0, 9000);
    record.height = in.range(0, 9000);
    getAlgoMetaData(&record, &pd);
    pf_param_t params{};
    getAlgoParamsLocal(&params, &record);
    if (params.m_faceData.iNumFaces < 0 || params.m_faceData.iNumFaces > kPfMaxFaces) std::abort();
    if (params.scenetype < 0 || params.scenetype > 12) std::abort();

    const int w = in.range(0, 40), h = in.range(0, 40);
    std::vector<uint8_t> luma(size_t(w) * h), chroma(size_t(w) * (h / 2));
    for (uint8_t& b : luma) b = in.byte();
    for (uint8_t& b : chroma) b = in.byte();
    PFCIMAGE image;
    image.width = image.stride = w;
    image.height = h;
    image.luma = luma.empty() ? nullptr : luma.data();
    image.chroma = chroma.empty() ? nullptr : chroma.data();
    pf::Stats s;
    pf::lumaSpread(image, &s.delta, &s.dark);
    if (s.delta < 0 || s.delta > 255 || s.dark < 0 || s.dark > 255) std::abort();
    s.percentu = pf::neutralChroma(image);
    if (!std::isnan(s.percentu) && (s.percentu < 0.0f || s.percentu > 1.0f)) std::abort();
    pf::avoid(params.scenetype, record.luxIndex, s);
    const PFCRECT r{in.take<int32_t>() % 64, in.take<int32_t>() % 64, in.take<int32_t>() % 64, in.take<int32_t>() % 64};
    int color = 255;
    drawRect(image.luma, w, h, r, in.range(0, 12), &color);

    pd.logicMeta[0] = nullptr;
    pd.vendorTagMap = nullptr;
    free_camera_metadata(meta);
    return 0;
}
