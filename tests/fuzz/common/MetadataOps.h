// Camera metadata operations driven by fuzz input, with the block validated after each one: a
// block that passes validation must stay valid through every add, update, delete and append.
#pragma once

#include <system/camera_metadata.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"

namespace fuzz {

// Tags of every type, in and out of the entry.
constexpr uint32_t kMetaTags[] = {
    ANDROID_JPEG_ORIENTATION,       ANDROID_NOISE_REDUCTION_STRENGTH, ANDROID_COLOR_CORRECTION_GAINS,
    ANDROID_SENSOR_EXPOSURE_TIME,   ANDROID_JPEG_GPS_COORDINATES,     ANDROID_COLOR_CORRECTION_TRANSFORM,
    ANDROID_STATISTICS_FACE_RECTANGLES, ANDROID_SENSOR_SENSITIVITY,   ANDROID_SENSOR_TIMESTAMP,
    ANDROID_JPEG_GPS_PROCESSING_METHOD,
};

inline void mustValidate(const camera_metadata_t* m, size_t bufferSize) {
    if (validate_camera_metadata_structure(m, &bufferSize) != OK) std::abort();
}

// Reads every value of every entry (a read past the block is caught by the sanitizer).
inline uint64_t touchAll(const camera_metadata_t* m) {
    uint64_t sum = 0;
    for (size_t i = 0; i < get_camera_metadata_entry_count(m); ++i) {
        camera_metadata_ro_entry_t e;
        if (get_camera_metadata_ro_entry(m, i, &e) != OK) std::abort();
        const size_t bytes = e.count * camera_metadata_type_size[e.type];
        for (size_t b = 0; b < bytes; ++b) sum += e.data.u8[b];
        camera_metadata_ro_entry_t found;
        if (find_camera_metadata_ro_entry(m, e.tag, &found) != OK) std::abort();
    }
    return sum;
}

// Values for an add or update: count items of the type, bytes from the input.
inline std::vector<uint8_t> valuesOfType(Input& in, uint8_t type, size_t count) {
    std::vector<uint8_t> data(count * camera_metadata_type_size[type < NUM_TYPES ? type : 0]);
    for (uint8_t& b : data) b = in.byte();
    return data;
}
inline std::vector<uint8_t> values(Input& in, uint32_t tag, size_t count) {
    const int type = get_camera_metadata_tag_type(tag);
    return valuesOfType(in, static_cast<uint8_t>(type < 0 ? 0 : type), count);
}

// Runs operations from the input on the block (bufferSize bytes of memory), validating after each.
inline void runOps(camera_metadata_t* m, size_t bufferSize, Input& in, int maxOps = 64) {
    mustValidate(m, bufferSize);
    for (int op = 0; op < maxOps && !in.empty(); ++op) {
        const size_t entries = get_camera_metadata_entry_count(m);
        switch (in.byte() % 9) {
            case 0: {  // add
                const uint32_t tag = kMetaTags[in.byte() % (sizeof(kMetaTags) / sizeof(kMetaTags[0]))];
                const size_t count = in.byte() % 24;
                const std::vector<uint8_t> data = values(in, tag, count);
                add_camera_metadata_entry(m, tag, data.empty() ? nullptr : data.data(), count);
                break;
            }
            case 1: {  // update with new values
                if (entries == 0) break;
                const size_t index = in.byte() % entries;
                camera_metadata_ro_entry_t e;
                get_camera_metadata_ro_entry(m, index, &e);
                const size_t count = in.byte() % 24;
                const std::vector<uint8_t> data = valuesOfType(in, e.type, count);  // the entry's own type
                camera_metadata_entry_t updated;
                update_camera_metadata_entry(m, index, data.empty() ? nullptr : data.data(), count, &updated);
                break;
            }
            case 2: {  // update with values of another entry of the same block
                if (entries < 2) break;
                const size_t index = in.byte() % entries;
                const size_t from = in.byte() % entries;
                camera_metadata_ro_entry_t target, source;
                get_camera_metadata_ro_entry(m, index, &target);
                get_camera_metadata_ro_entry(m, from, &source);
                if (target.type != source.type) break;
                update_camera_metadata_entry(m, index, source.data.u8, source.count, nullptr);
                break;
            }
            case 3:  // delete
                if (entries > 0) delete_camera_metadata_entry(m, in.byte() % entries);
                break;
            case 4:  // append to itself
                append_camera_metadata(m, m);
                break;
            case 5:
                sort_camera_metadata(m);
                break;
            case 6: {  // clone and copy
                camera_metadata_t* clone = clone_camera_metadata(m);
                if (clone != nullptr) {
                    mustValidate(clone, get_camera_metadata_size(clone));
                    if (touchAll(clone) != touchAll(m)) std::abort();
                    append_camera_metadata(m, clone);
                    free_camera_metadata(clone);
                }
                break;
            }
            case 7: {  // append into a fresh block of the same capacity
                camera_metadata_t* other =
                    allocate_camera_metadata(get_camera_metadata_entry_capacity(m), get_camera_metadata_data_capacity(m));
                if (other != nullptr) {
                    if (append_camera_metadata(other, m) != OK) std::abort();
                    mustValidate(other, get_camera_metadata_size(other));
                    free_camera_metadata(other);
                }
                break;
            }
            default:
                (void)touchAll(m);
                break;
        }
        mustValidate(m, bufferSize);
    }
    (void)touchAll(m);
}

}  // namespace fuzz
