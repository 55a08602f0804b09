// Portrait repair's readers of host data: the per-sensor tuning of any length (ISO tables, fixed
// records, the threshold) and a request's metadata (HAL and platform face blocks of any length,
// the Android face rectangles, the optical zoom record, the scaler crop) mapped into an image of
// any size. The face record keeps at most ten faces and one of the four orientations.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "portraitrepair/PortraitRepair.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

using namespace android;

namespace {

// Each name is registered as TYPE_BYTE, so an entry's count is its length in bytes. The loop in
// LLVMFuzzerTestOneInput draws from the input in this order, so reordering the names changes what
// a stored input builds.
const char* const kBlocks[] = {"com.tavro.diz.capture.HalInputFaceROI", "com.tavro.PlatformFaceROIInfoDIZ",
                               "com.tavro.diz.optical.zoom.param", "com.mediatek.control.capture.scalerCropRegion",
                               "com.tavro.SensorName"};

// Built on the first call and kept for the process. Registration has to come before
// fillVendorTagMap, which can only list tags already registered; callers may keep a pointer to the
// map across inputs.
DIZVendorTagMap& tags() {
    static DIZVendorTagMap map = [] {
        for (const char* name : kBlocks) DIZVendorTags::registerTag(name, TYPE_BYTE);
        DIZVendorTagMap m;
        DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

// The parser's values are process-wide, so they are cleared first; otherwise a key set for one
// input would still be there for the next.
void tuningValues(fuzz::Input& in) {
    const char* const keys[] = {"diz.params.portrait.repair.byiso", "diz.params.portrait.repair.nightbyiso",
                                "diz.params.portrait.repair", "diz.params.portrait.repair.night",
                                "diz.params.portrait.repair.iso"};
    DIZJsonParser::clearJsonValues();
    for (const char* key : keys) {
        if (!in.flag()) continue;
        // Near the shapes' counts as often as anywhere else.
        const int base[] = {9, 14, 100, 150, 160, 1};
        // Never empty: a set flag picks one of the six counts in base, otherwise the count is
        // drawn from 1 to 200.
        std::vector<float> values(size_t(in.flag() ? base[in.range(0, 5)] : in.range(1, 200)));
        for (float& v : values) v = in.flag() ? float(in.range(0, 8000)) : in.take<float>();
        // The sensor name here has to match the text "S" that the com.tavro.SensorName entry
        // carries, or the values belong to a sensor the request does not name.
        DIZJsonParser::setJsonFloats(key, values, "S");
    }
    for (const char* key : {"com.tavro.portraitRepair.usePreviewFaceEnable",
                            "com.tavro.portraitRepair.useAndroidPreviewFaceEnable",
                            "com.tavro.diz.sat.portrait.repair.facecoordinatetype"})
        if (in.flag()) DIZJsonParser::setJsonInts(key, {in.range(0, 2)});
    if (in.flag()) DIZJsonParser::setJsonFloats("com.tavro.zoom.insensorzoombasicratio", {in.take<float>()});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

// One run sets the tuning and platform, builds a request around a single metadata buffer, maps its
// faces into an image and checks the face record. The tuning goes in before prepareProcessParams,
// the call it is meant for.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    tuningValues(in);
    // Set on both outcomes of the flag, so the platform of the previous input never carries over.
    setPlatform(in.flag() ? 2 : 1);
    // Room for the largest request: four blocks of up to 12100 bytes, about 48 KiB, plus 12
    // rectangles of 16 bytes and three small entries, eight entries in all.
    camera_metadata* meta = allocate_camera_metadata(16, 64 * 1024);
    DIZVendorTagMap& map = tags();
    for (const char* name : kBlocks) {
        if (!in.flag()) continue;
        std::vector<uint8_t> bytes(size_t(in.range(0, 12100)));
        // The drawn size is replaced by the two bytes of "S" and its NUL, and the loop below skips
        // this name so that the text stays intact.
        if (std::string(name) == "com.tavro.SensorName") bytes = {'S', 0};
        for (size_t i = 0; i < bytes.size() && std::string(name) != "com.tavro.SensorName"; ++i)
            bytes[i] = in.flag() ? 0 : in.byte();
        // A size of 0 leaves the tag out, the same as a clear flag.
        if (!bytes.empty()) add_camera_metadata_entry(meta, map[name], bytes.data(), bytes.size());
    }
    // Always a multiple of four values, so no rectangle is cut short: 3 rectangles give 12 int32
    // values.
    std::vector<int32_t> rects(size_t(in.range(0, 12)) * 4);
    for (int32_t& v : rects) v = in.flag() ? in.range(-100, 5000) : in.take<int32_t>();
    if (!rects.empty()) add_camera_metadata_entry(meta, ANDROID_STATISTICS_FACE_RECTANGLES, rects.data(), rects.size());
    // Both are taken before their flags are read, so the input is consumed alike whether or not
    // the entries are added.
    const int32_t sensitivity = in.take<int32_t>(), boost = in.take<int32_t>();
    if (in.flag()) add_camera_metadata_entry(meta, ANDROID_SENSOR_SENSITIVITY, &sensitivity, 1);
    if (in.flag()) add_camera_metadata_entry(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);

    AlgoProcessData pd;
    pd.capMode = static_cast<DIZCapMode>(in.range(-2, 40));
    pd.logicCameraId = in.range(0, 5);
    pd.logicMeta[0] = meta;
    pd.vendorTagMap = &map;
    if (in.flag()) {
        pd.pParamsHolder = new DIZParamsHolder();
        // The zoom is stored as text, either in half steps from 0 to 10 (7 becomes "3.500000") or
        // as a float taken from the input.
        pd.pParamsHolder->setValue("zoom_ratio", std::to_string(in.flag() ? double(in.range(0, 20)) / 2.0
                                                                          : double(in.take<float>())));
        pd.pParamsHolder->setValue("capture_feature_type", std::to_string(in.range(48, 65)));
    }
    _yuv_image image{in.range(1, 9000), in.range(1, 9000), 1, 0, 0, 0, nullptr, nullptr};
    PortraitRepairFaceInfo faces{};
    float iso = 200.0f;
    prepareProcessParams(&pd, &image, faces, iso);
    if (faces.faceNum < 0 || faces.faceNum > PortraitRepairFaceInfo::kMaxFaces) std::abort();
    // The remainder alone is not enough: -90 and 360 both leave 0, so the two bounds are tested as
    // well.
    if (faces.faceOrient % 90 != 0 || faces.faceOrient < 0 || faces.faceOrient > 270) std::abort();
    // Goes through the whole array, not just faceNum entries; slots left at their zero initial
    // value pass.
    for (const _stm_rect& r : faces.rects)
        if (r.left < 0 || r.top < 0) std::abort();
    // A rectangle that has not been through prepareProcessParams, so its corners may be negative,
    // inverted or huge. The outcome is not compared; the call only has to return.
    _stm_rect rect{in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>()};
    convertToRealFaceRect(&pd, rect, &image, in.range(-1, 10), in.range(0, 1));

    // The holder is deleted here, while the metadata and the map are only lent to pd. Clearing the
    // pointers before the buffer is freed leaves pd none of them to reach when it is destroyed.
    delete pd.pParamsHolder;
    pd.pParamsHolder = nullptr;
    pd.logicMeta[0] = nullptr;
    pd.vendorTagMap = nullptr;
    free_camera_metadata(meta);
    return 0;
}
