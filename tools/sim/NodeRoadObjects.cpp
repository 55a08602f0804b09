/*
 * Checks the scenario's object lists and packs one list into a fixed-size binary record.
 * checkRoadObjects must accept a list before objectRecord sees it, since the packing does no
 * checks of its own and relies on the limit of 20 objects to stay inside the buffer.
 */
#include "NodeRoadObjects.h"

#include <json-c/json.h>

#include <cstring>

#include "ScenarioJson.h"

namespace sim {

namespace {

// A 16-byte header and 20 entries of 32 bytes: 16 + 20 * 32 = 656. The three constants have to
// change together.
constexpr size_t kObjectRecordBytes = 656;
constexpr size_t kMaxRoadObjects = 20;
constexpr size_t kObjectEntryWords = 8;  // id, type, confidence, score, left, top, width, height

void checkRoadObjectList(json_object* list, const std::string& where) {
    sj::expectType(list, json_type_array, where);
    const size_t n = json_object_array_length(list);
    if (n > kMaxRoadObjects) sj::fail(where, "at most 20 objects");
    for (size_t i = 0; i < n; ++i) {
        json_object* e = json_object_array_get_idx(list, i);
        const std::string at = sj::idx(where, i);
        // The length is tested only once the entry is known to be an array; a JSON null fails the
        // type test and is reported too.
        if (!json_object_is_type(e, json_type_array) || json_object_array_length(e) != 6)
            sj::fail(at, "each object is [id, type, left, top, width, height]");
        for (size_t k = 0; k < 6; ++k) sj::getInt(json_object_array_get_idx(e, k), at, 0, 65535);
    }
}

void putObjectWord(std::vector<uint8_t>& out, size_t offset, uint32_t v) {
    // Shifting fixes the byte order whatever the host uses: 0x1234 is stored as 34 12 00 00. The
    // caller must leave four bytes free at offset.
    for (size_t b = 0; b < 4; ++b) out[offset + b] = uint8_t(v >> (8 * b));
}

}  // namespace

void checkRoadObjects(json_object* road) {
    if (json_object* o = sj::field(road, "objects")) checkRoadObjectList(o, "node_road.objects");
    json_object* per = sj::field(road, "per_frame");
    if (per == nullptr || !json_object_is_type(per, json_type_array)) return;  // its own check names it
    for (size_t i = 0; i < json_object_array_length(per); ++i) {
        json_object* e = json_object_array_get_idx(per, i);
        if (!json_object_is_type(e, json_type_object)) continue;
        if (json_object* o = sj::field(e, "objects"))
            checkRoadObjectList(o, "node_road.per_frame[" + std::to_string(i) + "].objects");
    }
}

std::vector<uint8_t> objectRecord(json_object* objects, uint64_t requestId) {
    std::vector<uint8_t> out(kObjectRecordBytes, 0);
    for (size_t b = 0; b < 8; ++b) out[b] = uint8_t(requestId >> (8 * b));
    const size_t n = json_object_array_length(objects);
    // The count fits one byte, and bytes 9 to 15 of the header stay zero.
    out[8] = uint8_t(n);
    for (size_t i = 0; i < n; ++i) {
        json_object* e = json_object_array_get_idx(objects, i);
        // Object 0 starts at byte 16 and object 19 at 624, whose last word ends exactly at 656.
        const size_t base = 16 + 4 * kObjectEntryWords * i;
        uint32_t v[6];
        for (size_t k = 0; k < 6; ++k) v[k] = uint32_t(json_object_get_int64(json_object_array_get_idx(e, k)));
        putObjectWord(out, base, v[0]);
        putObjectWord(out, base + 4, v[1]);
        // The four box values go to base + 16 up to base + 28. The confidence and score words at
        // base + 8 and base + 12 are skipped and stay zero.
        for (size_t k = 2; k < 6; ++k) putObjectWord(out, base + 16 + 4 * (k - 2), v[k]);
    }
    return out;
}

}  // namespace sim
