/*
 * Turns two records that a capture names in its parameters into JSON for the report. Each
 * parameter holds a block address as decimal text, which is checked against the host's memory
 * trace before the block is read. The block is then copied into a local buffer and decoded from
 * that copy by fixed byte offsets. A record that is not named or not live adds no key to the
 * report.
 */
#include "HybridRawStaged.h"

#include <json-c/json.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"

namespace sim {

namespace {

// memcpy lets a value be read at any offset without an alignment or aliasing problem. The caller
// must have checked that offset + sizeof(T) fits in the block.
template <class T>
T at(const uint8_t* b, size_t offset) {
    T v{};
    std::memcpy(&v, b + offset, sizeof(v));
    return v;
}

// The block a key names, when the host's memory trace holds it live with the kind.
const void* addressOf(android::AlgoProcessData* r, const char* key, DIZMemTrace::Kind kind) {
    if (r->pParamsHolder == nullptr || !r->pParamsHolder->hasValue(key)) return nullptr;
    const std::string text = r->pParamsHolder->getValue(key);
    // Text without leading digits gives 0, which becomes null and is turned down by the next test.
    void* block = reinterpret_cast<void*>(static_cast<uintptr_t>(std::strtoull(text.c_str(), nullptr, 10)));
    return block != nullptr && DIZMemTrace::isAllocated(block, kind) ? block : nullptr;
}

}  // namespace

json_object* decodeHybridRawSummary(const uint8_t* b, size_t size) {
    // This one check covers the fixed offsets below: the last read, faceNum, takes bytes 72 to 75.
    if (b == nullptr || size < kHybridRawSummaryBytes) return nullptr;
    json_object* o = json_object_new_object();
    const char* ints[] = {"FrameIdx", "EV", "LuxIndex", "ExpIndex", "HRCameraMode", "SceneMode", "IsZoomMode"};
    // The order of the names is the record's layout, so index 6, IsZoomMode, is read at byte 24.
    for (size_t i = 0; i < 7; ++i) json_object_object_add(o, ints[i], json_object_new_int(at<int32_t>(b, 4 * i)));
    const char* floats[] = {"TotoalGain", "SensorGain", "ISPGain",       "ISO",            "Shutter", "AdrcGain",
                            "DarkBoostGain", "ZoomFactor", "FaceLightRatio", "IRRatio", "CCT"};
    // The floats follow the seven integers: ZoomFactor, index 7, sits at 28 + 28 = 56, and the
    // last one ends at byte 71.
    for (size_t i = 0; i < 11; ++i)
        json_object_object_add(o, floats[i], json_object_new_double(static_cast<double>(at<float>(b, 28 + 4 * i))));
    json_object_object_add(o, "faceNum", json_object_new_int(at<int32_t>(b, 72)));
    return o;
}

json_object* decodeHybridRawHandOff(const uint8_t* b, size_t size) {
    if (b == nullptr || size < kHybridRawHandOffBytes) return nullptr;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "fusionFrameNum", json_object_new_int(at<int32_t>(b, 0)));
    json_object_object_add(o, "fusionFrameStatus", json_object_new_int(at<int32_t>(b, 4)));
    json_object_object_add(o, "result", json_object_new_int(at<uint8_t>(b, 8)));
    json_object* named = json_object_new_array();
    const char* fields[] = {"depth",     "motion_mask", "base_tag",  "ev0_info",  "ev12_info", "ev24_info",
                            "ev12_image", "ev24_image", "ev12_flow_x", "ev12_flow_y", "ev24_flow_x", "ev24_flow_y"};
    // Twelve 8-byte slots fill bytes 16 to 111. Just their being non-zero is reported, never the
    // address itself.
    for (size_t i = 0; i < 12; ++i)
        if (at<uint64_t>(b, 16 + 8 * i) != 0) json_object_array_add(named, json_object_new_string(fields[i]));
    json_object_object_add(o, "names", named);
    json_object* crop = json_object_new_array();
    for (size_t i = 0; i < 4; ++i) json_object_array_add(crop, json_object_new_int(at<int32_t>(b, 112 + 4 * i)));
    json_object_object_add(o, "crop", crop);
    json_object_object_add(o, "stage_one_p010", json_object_new_boolean(at<uint64_t>(b, 128) != 0));
    json_object_object_add(o, "final_width", json_object_new_int(at<int32_t>(b, 136)));
    json_object_object_add(o, "final_height", json_object_new_int(at<int32_t>(b, 140)));
    return o;
}

void addStagedRecords(json_object* report, android::AlgoProcessData* r) {
    if (report == nullptr || r == nullptr) return;
    // The records are the library's while the request lives: copied before they are decoded.
    uint8_t copy[kHybridRawHandOffBytes];
    // The buffer has the larger record's size and serves both in turn, since the decoded JSON
    // keeps values and no pointers into it.
    if (const void* summary = addressOf(r, "hybridRawMetadata", DIZMemTrace::Kind::Native)) {
        std::memcpy(copy, summary, kHybridRawSummaryBytes);
        json_object_object_add(report, "summary", decodeHybridRawSummary(copy, kHybridRawSummaryBytes));
    }
    if (const void* handOff = addressOf(r, "hr_to_bokeh_buffer_ptr", DIZMemTrace::Kind::Object)) {
        std::memcpy(copy, handOff, kHybridRawHandOffBytes);
        json_object_object_add(report, "hand_off", decodeHybridRawHandOff(copy, kHybridRawHandOffBytes));
    }
}

}  // namespace sim
