// The second platform's reads: its vendor tags in a frame (short, long, empty, of any type the
// input gives) and its per-sensor tuning keys (any length, any values), decided by a warm
// second-platform decision of a capture mode from the input.
#include <system/camera_metadata.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "FuzzSupport.h"
#include "preview_frames.h"
#include "preview_rig.h"

namespace {

// Filled once by LLVMFuzzerInitialize and reused by each input, so a rig enters a run with the
// state earlier frames left in it.
std::vector<PreviewRig*>* gRigs = nullptr;

// The type is given to registerTag and read back through the tag's id, where it sets the element
// size of the entries built for it.
struct Tag {
    const char* name;
    int type;
};
constexpr Tag kTags[] = {
    {"com.qti.stats_control.couple_hdr_detected", TYPE_INT32}, {"com.tavro.control.dr.b2d", TYPE_INT32},
    {"com.tavro.control.bv", TYPE_INT32}, {"com.tavro.aishutter.enable", TYPE_INT32},
    {"com.qti.stats_control.is_flash_snapshot", TYPE_INT32}, {"com.mediatek.3afeature.aishutISO", TYPE_INT32},
    {"com.mediatek.3afeature.aeCaptureSelectionShutter", TYPE_INT32},
    {"com.mediatek.3afeature.aishutExistMotion", TYPE_INT32}, {"com.tavro.control.dr.oeratio", TYPE_INT32},
    {"com.qti.stats_control.aec_short_gain", TYPE_FLOAT}, {"com.qti.stats_control.drc_gain", TYPE_FLOAT},
    {"com.qti.chi.statsaec.AecLux", TYPE_FLOAT},
};
std::vector<uint32_t> gTags;  // the ids of kTags, then ANDROID_FLASH_MODE and ANDROID_CONTROL_AE_MODE

// Only the last name contains a dot, so it alone is stored as a global key. The spelling of a name
// added here decides its scope.
constexpr const char* kKeys[] = {
    "TRIGGER_QUADCFA_ISO", "FACE_QUADCFA_ISO_TRRIGGER", "NORMAL_QUADCFA_ISO_TRRIGGER", "TRIGGER_QUADCFA_DRC",
    "HDR_TRIGGER_REGION", "AISHUTTER_SCENE_ISO_AINR_TRRIGGER", "NORMAL_AINR_AIS_ISO", "FRONT_FIVE_HDR_ENABLE",
    "CUSTOM_AE_ALGO_ENABLE", "USE_OE_TRIGGER_HDR", "REAR_BOKEH_ISO_AINR_TRRIGGER",
    "FRONT_FIVE_AUTO_HDR_OUTDOOR_LUX_HIGH_EV", "FRONT_FIVE_AUTO_HDR_OUTDOOR_LUX_LOW_EV",
    "FRONT_FIVE_OPEN_HDR_OUTDOOR_LUX_LOW_EV", "FRONT_AUTO_HDR_OUTDOOR_LUX_OTHER_EV", "FRONT_OPEN_HDR_OUTDOOR_LUX_LOW_EV",
    "COUPLEHDR_TRIGGER_REGION", "com.tavro.quick.snap.ainr.threshold",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    gRigs = new std::vector<PreviewRig*>();
    // Four rigs, chosen by the first input byte modulo 4: byte 6 picks the third, built from scene
    // index 4.
    for (int i : {0, 2, 4, 6}) gRigs->push_back(new PreviewRig(kPreviewRigScenes[i], "", 0, true));
    // Registration gives each name its id and type. It has to happen before the first input, whose
    // entries look the type up by id and abort when there is none.
    for (const Tag& t : kTags) gTags.push_back(android::DIZVendorTags::registerTag(t.name, t.type));
    gTags.push_back(ANDROID_FLASH_MODE);
    gTags.push_back(ANDROID_CONTROL_AE_MODE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    PreviewRig& rig = *(*gRigs)[in.byte() % gRigs->size()];
    // Tuning keys of the frame's sensor: present with 0 to 20 values, or absent.
    for (const char* key : kKeys) {
        // From 0 to 23: 1 to 20 store up to that many values, fewer if the input ends; 21 removes
        // the global key and 22 or 23 the sensor's. With 0 nothing is called, so the key stays as
        // an earlier input left it.
        const int n = in.byte() % 24;
        if (n > 20) {
            DIZJsonParser::removeJsonValue(key, n == 21 ? "" : "IMX766");
            continue;
        }
        std::vector<int32_t> values;
        for (int i = 0; i < n && !in.empty(); ++i) values.push_back(in.take<int32_t>());
        // Global keys have dots in their names; the others are the sensor's.
        const bool global = std::string(key).find('.') != std::string::npos;
        if (!values.empty()) DIZJsonParser::setJsonInts(key, values, global ? "" : "IMX766");
    }
    // The default frame is copied into a buffer with spare entries and data space, since the
    // buffer built for it may have no room for additions. The copy is independent, so the original
    // is freed at once.
    camera_metadata* meta = allocate_camera_metadata(96, 64 * 1024);
    camera_metadata* base = defaultScene().build();
    if (meta == nullptr || base == nullptr || append_camera_metadata(meta, base) != 0) std::abort();
    free_camera_metadata(base);
    std::vector<uint8_t> bytes;
    const int entries = in.byte() % 16;
    for (int k = 0; k < entries && !in.empty(); ++k) {
        const uint32_t tag = gTags[in.byte() % gTags.size()];
        const int type = get_camera_metadata_tag_type(tag);
        if (type < 0) std::abort();
        const size_t count = in.byte() % 6;
        // The byte length follows from the count and the tag's type: 3 floats make 12 bytes, 3
        // values of a byte tag make 3. A count of 0 makes an empty entry.
        bytes.assign(count * camera_metadata_type_size[type], 0);
        for (uint8_t& b : bytes) b = in.empty() ? 0 : in.byte();
        camera_metadata_entry_t found;
        // Adding does not look for an existing entry, so a tag the default frame or an earlier
        // round already holds is updated in place; otherwise the frame would carry it twice.
        if (find_camera_metadata_entry(meta, tag, &found) == 0) {
            update_camera_metadata_entry(meta, found.index, bytes.data(), count, nullptr);
        } else {
            add_camera_metadata_entry(meta, tag, bytes.data(), count);
        }
    }
    // Whatever the entries hold, the decision has to return 0. The metadata is freed only after it
    // has finished.
    if (rig.frame(meta) != 0) std::abort();
    free_camera_metadata(meta);
    return 0;
}
