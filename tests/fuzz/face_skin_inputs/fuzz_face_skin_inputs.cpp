// The face whitening and skin uniformity readers of host data: the platform face block of any
// length (at most ten faces, none without a detection-frame size), its faces scaled to an image of
// any size, the whitening look-up-table type and the skin-colour target from tags of any length,
// a skin tuning entry of any length (taken only at its 199 values), and the eye step's faces from a
// capture face block of any face count (at most four).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DIZMetadata.h"
#include "FuzzSupport.h"
#include "DIZJsonParser.h"
#include "facewhiten/VimoFaceWhiten.h"
#include "eyeenhance/VimoEyeEnhance.h"
#include "skinuniformity/VimoSkinUniformity.h"
#include "system/camera_metadata.h"

using namespace android;

namespace {

const char* const kTags[] = {"com.tavro.PlatformFaceROIInfoDIZ", "com.tavro.aec.faceLumaRatio",
                             "com.tavro.pf.colortemperature", "com.qti.chi.statsaec.AecLux",
                             "com.tavro.preview.orientation"};

DIZVendorTagMap& tags() {
    static DIZVendorTagMap map = [] {
        for (const char* name : kTags) DIZVendorTags::registerTag(name, TYPE_BYTE);
        DIZVendorTagMap m;
        DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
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
        std::vector<uint8_t> bytes(size_t(in.range(0, name == kTags[0] ? 12100 : 8)));
        for (uint8_t& b : bytes) b = in.flag() ? 0 : in.byte();
        if (!bytes.empty()) add_camera_metadata_entry(meta, map[name], bytes.data(), bytes.size());
    }
    AlgoProcessData pd;
    pd.logicMeta[0] = meta;
    pd.vendorTagMap = &map;
    const tzface::FaceSet set = tzface::readFaces(&pd, meta, diztag::ALGO_FACE_WHITEN);
    if (set.count < 0 || set.count > tzface::kMaxFaces) std::abort();
    if (set.count > 0 && (set.fdWidth <= 0 || set.fdHeight <= 0)) std::abort();
    int32_t rects[tzface::kMaxFaces * 4] = {};
    tzface::scaleFaces(set, in.range(0, 20000), in.range(0, 20000), rects);
    facewhiten::state().type = in.flag() ? 1 : 2;
    facewhiten::state().tuning = facewhiten::Tuning{30.0f, in.take<float>(), in.take<float>(), in.take<float>()};
    const int32_t lut = facewhiten::getSkinLutType(&pd, meta);
    if (lut < 0 || lut > 3 || (facewhiten::state().type == 2 && lut != 0)) std::abort();
    std::vector<int32_t> tuning(size_t(in.flag() ? 199 : in.range(1, 400)));
    for (int32_t& v : tuning) v = in.flag() ? in.range(0, 6000) : in.take<int32_t>();
    DIZJsonParser::setJsonInts("com.tavro.diz.params.skincoloruniformity", tuning);
    getJsonParams(&pd);
    const SkinColorTarget target = getSkinColorTarget(&pd, in.take<int32_t>());
    if (target.colorTemperature == 0 || target.luxIndex == 0) std::abort();
    static SnapFaceInfo block;
    block.snapFaceFFdData.faceNum = in.take<int32_t>();
    static EyeFacePoints eyes[eyeenhance::kMaxFaces];
    const int eyeFaces = eyeenhance::fillFaces(in.flag() ? &block : nullptr, eyes);
    if (eyeFaces < 0 || eyeFaces > eyeenhance::kMaxFaces) std::abort();
    pd.logicMeta[0] = nullptr;
    pd.vendorTagMap = nullptr;
    free_camera_metadata(meta);
    return 0;
}
