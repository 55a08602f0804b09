// The node road: per stream doInit, per frame getEnable, tryProcess and doProcess on each
// node's command thread, then doUninit; generated NV21 or P010 frames with per-frame metadata
// and parameters; a small face beauty consumer; a report of every frame's fate and results.
#include "NodeRoad.h"

#include <json-c/json.h>
#include <sys/stat.h>
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <array>
#include <set>

#include "DIZAlgoNode.h"
#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeDriver.h"
#include "DIZParamsHolder.h"
#include "DIZPreviewTags.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "HostRequest.h"
#include "DIZStabilisationTags.h"
#include "NodeRoadDual.h"
#include "NodeRoadMotion.h"
#include "NodeRoadObjects.h"
#include "NodeRoadVideo.h"

namespace sim {

namespace {

using CreateNodeFn = android::DIZAlgoNode* (*)(const std::string&, android::DIZAlgoPipeline*,
                                                android::AlgoPreviewProcessData*);
using FillFaceDataFn = int (*)(android::AlgoPreviewProcessData*);

// An empty where gives "node_road: ...", and "picture.faces" gives "node_road.picture.faces: ...".
// Being noreturn, it can end a branch of a function that has to return a value, as in metaList.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ScenarioError("node_road" + (where.empty() ? "" : "." + where) + ": " + what);
}

// The result is borrowed from o and must not be released. json-c stores a JSON null as a null
// pointer, so a field set to null counts as absent.
json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// The bounds are inclusive: a width of 8 against 16..8192 throws. The default is returned without
// a range check, which lets makeFrame use -1 as "no index". The error carries the bare key, not
// the path of the enclosing block.
int intOf(json_object* o, const char* key, int def, int lo, int hi) {
    json_object* v = member(o, key);
    if (v == nullptr) return def;
    if (!json_object_is_type(v, json_type_int)) fail(key, "must be an integer");
    const int64_t n = json_object_get_int64(v);
    if (n < lo || n > hi) fail(key, "out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    return int(n);
}

std::string textOf(json_object* o, const char* key, const std::string& def) {
    json_object* v = member(o, key);
    if (v == nullptr) return def;
    if (!json_object_is_type(v, json_type_string)) fail(key, "must be a text");
    return json_object_get_string(v);
}

// A list of integer tuples of n values each (0..8192), flattened.
std::vector<int> points(json_object* o, const char* key, size_t n) {
    // Two faces [10,20,64] and [200,40,32] come out as six integers in a row. Because an entry of
    // another length throws, the size is a multiple of n and the caller can step through it by n.
    std::vector<int> out;
    json_object* v = member(o, key);
    if (v == nullptr) return out;
    const std::string where = std::string("picture.") + key;
    if (!json_object_is_type(v, json_type_array)) fail(where, "must be a list");
    for (size_t i = 0; i < json_object_array_length(v); ++i) {
        json_object* e = json_object_array_get_idx(v, i);
        if (!json_object_is_type(e, json_type_array) || json_object_array_length(e) != n)
            fail(where, "each entry has " + std::to_string(n) + " integers");
        for (size_t k = 0; k < n; ++k) {
            json_object* x = json_object_array_get_idx(e, k);
            if (!json_object_is_type(x, json_type_int) || json_object_get_int64(x) < 0 || json_object_get_int64(x) > 8192)
                fail(where, "integers 0..8192");
            out.push_back(json_object_get_int(x));
        }
    }
    return out;
}

// Parameters: an object of texts.
void checkParams(json_object* p, const std::string& where) {
    // No parameters at all is valid. The text check matters because makeFrame passes the values on
    // as strings without looking at their type again.
    if (p == nullptr) return;
    if (!json_object_is_type(p, json_type_object)) fail(where, "must be an object of texts");
    json_object_object_foreach(p, k, v) {
        if (!json_object_is_type(v, json_type_string)) fail(where + "." + k, "must be a text");
    }
}

// One frame's picture: luma by pattern, chroma 128.
struct Picture {
    std::string pattern = "grey";
    int square = 64;                           // moving square side
    // Coordinates are pixels of the image being painted and are not scaled to its size.
    std::vector<std::array<int, 3>> faces;    // x, y, side
    std::vector<std::array<int, 2>> hands;    // centre
    // Borrowed from the caller's frame list, which has to outlive the picture. When set, it
    // overrides the pattern.
    const Frame* frame = nullptr;              // "scenario_frame": its luma
};

// Gives one pixel's luma from the frame index and the position alone, so the same frame looks the
// same in each stream.
uint8_t lumaAt(const Picture& p, int index, int x, int y, int w, int h) {
    // No bounds check here: runNodeRoad has compared the sizes. A half-size sub view passes
    // smaller x and y and so gets the top left quarter, not a scaled picture.
    if (p.frame != nullptr) return p.frame->data[size_t(y) * size_t(p.frame->stride) + size_t(x)];
    if (p.pattern == "bright_over_dark") return y < h / 2 ? 250 : 10;
    if (p.pattern == "moving_square") {
        // With width 640 and square 64 the span is 576: frame 1 starts at x 64, frame 8 at 512,
        // and frame 9 wraps to 0. The lower limit of 1 keeps the modulo from dividing by zero when
        // the square is as wide as the picture.
        const int span = std::max(w - p.square, 1);
        const int x0 = (index * p.square) % span;
        const int y0 = (h - p.square) / 2;
        return x >= x0 && x < x0 + p.square && y >= y0 && y < y0 + p.square ? 230 : 40;
    }
    // The far edges are exclusive: a face [10,20,64] covers x 10..73 and y 20..83. Overlapping
    // faces merge, since they share one value.
    if (p.pattern == "faces") {
        for (const auto& f : p.faces)
            if (x >= f[0] && x < f[0] + f[2] && y >= f[1] && y < f[1] + f[2]) return 220;
        return 30;
    }
    // Each hand is a disc of radius 8 around its centre, 64 being the radius squared; a pixel
    // exactly 8 away still belongs to it.
    if (p.pattern == "hands") {
        for (const auto& c : p.hands)
            if ((x - c[0]) * (x - c[0]) + (y - c[1]) * (y - c[1]) <= 64) return 230;
        return 20;
    }
    return 128;
}

// The luma rows of the frame that leaves the nodes, packed, as <out>/node_road_<stream>_<frame>.y.
void dumpFrameLuma(void* buffer, const std::string& outDir, int stream, int index) {
    DizHostBufferLayout l;
    // A buffer without a layout produces no file and no error.
    if (!DizHostBuffers::layout(buffer, &l)) return;
    char name[64];
    std::snprintf(name, sizeof name, "/node_road_%d_%02d.y", stream, index);
    std::ofstream out(outDir + name, std::ios::binary);
    // Stride padding is left out. A 640x480 P010 frame has 1,280 bytes a row and makes a file of
    // 614,400 bytes; there is no header, so a reader has to know size and format.
    const size_t rowBytes = size_t(l.width) * (l.format == DIZ_FMT_P010 ? 2u : 1u);
    for (uint32_t y = 0; y < l.height; ++y)
        out.write(reinterpret_cast<const char*>(DizHostBuffers::planeRow(buffer, 0, y)), std::streamsize(rowBytes));
}

void paint(void* buffer, const Picture& p, int index) {
    DizHostBufferLayout l;
    if (!DizHostBuffers::layout(buffer, &l)) return;
    const bool p010 = l.format == DIZ_FMT_P010;
    for (uint32_t y = 0; y < l.height; ++y) {
        uint8_t* row = DizHostBuffers::planeRow(buffer, 0, y);
        for (uint32_t x = 0; x < l.width; ++x) {
            const uint8_t v = lumaAt(p, index, int(x), int(y), int(l.width), int(l.height));
            if (p010) {
                // P010 keeps its ten bits at the top of a 16-bit sample. Luma 230 becomes 0xE600,
                // which is 920 in ten bits, four times the 8-bit value.
                const uint16_t s = uint16_t(v) << 8;
                std::memcpy(row + 2 * x, &s, 2);
            } else {
                row[x] = v;
            }
        }
    }
    // x counts bytes here, not pixels. For P010 the byte pair 0, 128 is 0x8000 in little endian,
    // the ten-bit neutral 512; for NV21 the neutral is 128 in each byte.
    for (uint32_t y = 0; y < l.planes[1].rows; ++y) {
        uint8_t* row = DizHostBuffers::planeRow(buffer, 1, y);
        for (uint32_t x = 0; x < l.planes[1].rowBytes; ++x) row[x] = p010 ? (x % 2 ? 128 : 0) : 128;
    }
}

// Writes a scenario metadata entry into a block.
void putEntry(camera_metadata* meta, const MetaEntry& e) {
    const std::vector<uint8_t> bytes = packValues(e);
    // Metadata counts are in values of the tag's type, not bytes: two int32 values are eight bytes
    // with a count of 2.
    android::DIZMetadata::setMetadata(meta, e.tag, bytes.data(), int(e.count()));
}

std::vector<MetaEntry> metaList(json_object* v, const std::string& where) {
    // The scenario reader's own metadata form, through a scenario holding only a list.
    const std::string text = std::string("{\"metadata\": ") + json_object_to_json_string(v) +
                             ", \"frames\": [{\"generate\": {\"format\": \"NV21\", \"width\": 2, \"height\": 2}}]}";
    try {
        // The 2x2 frame in the text just accompanies the list, and nothing but probe.metadata is
        // used. Tags are resolved before the list is returned because putEntry writes by e.tag, so
        // vendor tags have to be registered before this is called.
        Scenario probe = parseScenario(text, "");
        resolveMetadataTags(&probe);
        return probe.metadata;
    } catch (const ScenarioError& e) {
        // Throws again with the road's own field name, so the message points at the list the user
        // wrote and not at the wrapped scenario.
        fail(where, e.what());
    }
}

// The platform face record: {"fd": [w, h], "faces": [[id, left, top, width, height], ...],
// "age": years}; at most ten faces.
std::vector<uint8_t> faceRecord(json_object* v, const std::string& where) {
    // Also serves as a plain check: parseNodeRoad and the checks in runNodeRoad call it for its
    // exceptions and drop the result.
    if (!json_object_is_type(v, json_type_object)) fail(where, "must be an object");
    // make_unique value-initialises the record, so the bytes copied out at the end do not carry
    // leftover heap contents for faces or fields the scenario leaves out.
    auto record = std::make_unique<android::PlatformFaceROIInfo>();
    if (json_object* fd = member(v, "fd")) {
        if (!json_object_is_type(fd, json_type_array) || json_object_array_length(fd) != 2)
            fail(where + ".fd", "needs [width, height]");
        record->fdDimensionW = uint32_t(json_object_get_int(json_object_array_get_idx(fd, 0)));
        record->fdDimensionH = uint32_t(json_object_get_int(json_object_array_get_idx(fd, 1)));
    }
    const int age = intOf(v, "age", 30, 0, 120);
    if (json_object* faces = member(v, "faces")) {
        if (!json_object_is_type(faces, json_type_array) || json_object_array_length(faces) > 10)
            fail(where + ".faces", "needs a list of at most 10 faces");
        // The limit of ten was checked just above, so this count is a safe bound for the indexes
        // into faces, age and yaw.
        record->ROICount = uint32_t(json_object_array_length(faces));
        for (size_t i = 0; i < record->ROICount; ++i) {
            json_object* e = json_object_array_get_idx(faces, i);
            // The type is tested first because json_object_array_length needs an array; anything
            // else counts as 0 values and falls into the error below.
            const size_t values = json_object_is_type(e, json_type_array) ? json_object_array_length(e) : 0;
            if (values != 5 && values != 6)
                fail(where + ".faces", "each face is [id, left, top, width, height] or with a yaw after them");
            uint32_t w[5];
            for (size_t k = 0; k < 5; ++k) {
                json_object* x = json_object_array_get_idx(e, k);
                // Read as 64 bits and range-checked before narrowing, so a large number cannot
                // wrap into the permitted range.
                const int64_t n = json_object_get_int64(x);
                if (!json_object_is_type(x, json_type_int) || n < 0 || n > 65535) fail(where + ".faces", "values 0..65535");
                w[k] = uint32_t(n);
            }
            // The second member has no scenario value and is set to 0: [7, 100, 50, 200, 180] is
            // stored as {7, 0, 100, 50, 200, 180}.
            record->faces[i] = {w[0], 0, w[1], w[2], w[3], w[4]};
            // A single age applies to each listed face; the yaw below is per face and optional.
            record->age[i] = age;
            if (values == 6) {
                json_object* y = json_object_array_get_idx(e, 5);
                const int64_t yaw = json_object_get_int64(y);
                if (!json_object_is_type(y, json_type_int) || yaw < -90 || yaw > 90)
                    fail(where + ".faces", "a yaw is -90..90 degrees");
                record->yaw[i] = float(yaw);
            }
        }
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.get());
    // The whole structure is copied whatever the number of faces, so the payload size is constant.
    return std::vector<uint8_t>(bytes, bytes + sizeof(*record));
}

// One generated frame with its buffers and metadata, released with it.
struct RoadFrame {
    // Holds raw pointers into the buffers and metadata blocks listed below; the lists own them,
    // not this record.
    android::AlgoPreviewProcessData data;
    // Release goes by this list and not by image slot, so it does not matter which of input and
    // output points at a buffer after nodes have exchanged them. Several images may share one
    // metadata block, which is likewise freed once through metas.
    std::vector<void*> buffers;
    std::vector<camera_metadata_t*> metas;
    // Used to tell what the scenario wrote from what the nodes added when the blocks are
    // described.
    std::set<uint32_t> given;  // the scenario's tags
    camera_metadata_t* givenImage = nullptr;  // the image block as the scenario wrote it
    ~RoadFrame() {
        for (void* b : buffers) DIZMemTrace::HardwareBuff::release(b);
        for (camera_metadata_t* m : metas) free_camera_metadata(m);
        if (givenImage != nullptr) free_camera_metadata(givenImage);
    }
};

// The scenario's entries of a block that the nodes rewrote in place (other data than given).
json_object* rewrittenEntries(const camera_metadata_t* now, const camera_metadata_t* before,
                              const std::set<uint32_t>& given) {
    // describeMetadata takes the tags to leave out, so this collects the opposite of what is
    // wanted: tags the scenario did not give, and given ones whose data is unchanged.
    std::set<uint32_t> skip;
    for (size_t i = 0; now != nullptr && i < get_camera_metadata_entry_count(now); ++i) {
        camera_metadata_ro_entry_t e{}, b{};
        if (get_camera_metadata_ro_entry(now, i, &e) != OK) continue;
        // Count and type are compared before the bytes, so memcmp never reads past the shorter
        // payload. A given tag that was 1 and is now 2 stays in the report; one that is still 1 is
        // skipped.
        const bool same = before != nullptr && find_camera_metadata_ro_entry(before, e.tag, &b) == OK &&
                          b.count == e.count && b.type == e.type &&
                          std::memcmp(b.data.u8, e.data.u8, e.count * size_t(camera_metadata_type_size[e.type])) == 0;
        if (given.count(e.tag) == 0 || same) skip.insert(e.tag);
    }
    return describeMetadata(now, &skip);
}

json_object* keysOf(const params_list_t& list) {
    json_object* o = json_object_new_object();
    // Adding an existing key replaces its value, so of two parameters with the same key the later
    // one is shown.
    for (const auto& p : list) json_object_object_add(o, p.key.c_str(), json_object_new_string(p.value.c_str()));
    return o;
}

json_object* resultOf(const android::AlgoPreviewProcessData& d) {
    const ASDPipelineResult& a = d.processDataResult.asdPipelineResult;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "icon", json_object_new_int(a.sceneIcon));
    json_object_object_add(o, "scene_changed", json_object_new_int(a.flag));
    json_object_object_add(o, "hdr_scope", json_object_new_int(a.hdrScope));
    json_object_object_add(o, "hdr_scene", json_object_new_int(a.hdrScopeAux));
    json_object_object_add(o, "out_scene", json_object_new_int(a.sceneOut.outScene));
    json_object_object_add(o, "class0", json_object_new_int(a.sceneOut.clsOut[0].cls));
    json_object_object_add(o, "lens_stain", json_object_new_int(d.processDataResult.previewResult.state));
    // The debug text and the second key list are left out when empty, so a missing field here
    // means an empty one.
    if (!a.text.empty()) json_object_object_add(o, "debug_text", json_object_new_string(a.text.c_str()));
    if (!a.extraParams.empty()) json_object_object_add(o, "keys2", keysOf(a.extraParams));
    return o;
}

}  // namespace

// Checks what it can at read time and keeps the section as text. runNodeRoad parses that text
// afresh, so the scenario holds no reference into root. An absent section leaves the text alone,
// and an empty text makes runNodeRoad return null.
void parseNodeRoad(json_object* root, Scenario& s) {
    json_object* v = member(root, "node_road");
    if (v == nullptr) return;
    if (!json_object_is_type(v, json_type_object)) fail("", "must be an object");
    // Control files are written into the device root: only into the scenario's own.
    if (member(v, "controls") != nullptr && s.deviceRoot.empty())
        fail("controls", "needs the scenario's own device_root");
    checkRoadObjects(v);
    if (json_object* fr = member(v, "face_record")) faceRecord(fr, "face_record");
    // A per_frame that is not a list is passed over at this point; runNodeRoad rejects it with its
    // own message.
    if (json_object* per = member(v, "per_frame"); per != nullptr && json_object_is_type(per, json_type_array)) {
        for (size_t i = 0; i < json_object_array_length(per); ++i) {
            json_object* e = json_object_array_get_idx(per, i);
            json_object* fr = json_object_is_type(e, json_type_object) ? member(e, "face_record") : nullptr;
            if (fr != nullptr) faceRecord(fr, "per_frame[" + std::to_string(i) + "].face_record");
        }
    }
    s.nodeRoadJson = json_object_to_json_string_ext(v, JSON_C_TO_STRING_PLAIN);
}

// Works in a fixed order: check the section, write control files, register and map tags, build a
// first frame, create the nodes, run the streams, release the nodes. Wrong input throws
// ScenarioError. The returned report belongs to the caller, and lines gets one text per stream.
json_object* runNodeRoad(const Library& lib, const Scenario& s, const std::vector<Frame>& scenarioFrames,
                         const std::string& outDir, std::vector<std::string>* lines) {
    if (s.nodeRoadJson.empty()) return nullptr;
    json_object* road = json_tokener_parse(s.nodeRoadJson.c_str());
    // Frees the parsed section on each way out, exceptions included. The pointers that member
    // returns, and which makeFrame keeps using, are valid only as long as this lives.
    std::unique_ptr<json_object, int (*)(json_object*)> keep(road, json_object_put);
    static const std::set<std::string> kKeys = {"nodes", "frames", "format", "width", "height", "picture",
                                                "camera_id", "physic_camera_id", "logic_camera_id", "capture_mode", "streams",
                                                "consumer", "metadata", "params", "per_frame", "controls", "stride_align", "debug_properties", "face_record", "dump_luma",
                                                "dual", "video", "motion", "objects"};
    // A misspelt field stops the run instead of being silently ignored.
    json_object_object_foreach(road, key, val) {
        (void)val;
        if (!kKeys.count(key)) fail(key, "unknown field");
    }
    json_object* nodes = member(road, "nodes");
    if (nodes == nullptr || !json_object_is_type(nodes, json_type_array) || json_object_array_length(nodes) == 0)
        fail("nodes", "needs a list of node names");
    const int frames = intOf(road, "frames", 10, 1, 2000);
    const std::string formatText = textOf(road, "format", "NV21");
    if (formatText != "NV21" && formatText != "P010") fail("format", "NV21 or P010");
    const uint32_t format = formatText == "P010" ? DIZ_FMT_P010 : DIZ_FMT_NV21;
    const int width = intOf(road, "width", 640, 16, 8192);
    const int height = intOf(road, "height", 480, 16, 8192);
    const int align = intOf(road, "stride_align", 64, 1, 256);
    const int streams = intOf(road, "streams", 1, 1, 4);
    Picture picture;
    if (json_object* p = member(road, "picture")) {
        picture.pattern = textOf(p, "pattern", "grey");
        static const std::set<std::string> kPatterns = {"grey",  "bright_over_dark", "moving_square",
                                                        "faces", "hands",            "scenario_frame"};
        if (!kPatterns.count(picture.pattern)) fail("picture.pattern", "unknown pattern \"" + picture.pattern + "\"");
        picture.square = intOf(p, "square", 64, 4, 4096);
        const std::vector<int> f = points(p, "faces", 3), h = points(p, "hands", 2);
        // Regroups the flat list by three: six integers give faces at i = 0 and i = 3. Hands below
        // go by two.
        for (size_t i = 0; i + 2 < f.size(); i += 3) picture.faces.push_back({f[i], f[i + 1], f[i + 2]});
        for (size_t i = 0; i + 1 < h.size(); i += 2) picture.hands.push_back({h[i], h[i + 1]});
        if (picture.pattern == "scenario_frame") {
            // The size has to match exactly because lumaAt indexes the frame without bounds. NV12
            // serves as well as NV21, since the two differ in chroma order and luma alone is read.
            if (scenarioFrames.empty() || scenarioFrames[0].width != width || scenarioFrames[0].height != height ||
                (scenarioFrames[0].format != PixelFormat::NV21 && scenarioFrames[0].format != PixelFormat::NV12))
                fail("picture.pattern", "scenario_frame needs the scenario's frame 0 in NV21 or NV12 at the road's size");
            picture.frame = &scenarioFrames[0];
        }
    }
    // json_object_get_boolean would turn other types into a truth value, so a text such as "false"
    // would count as true without this check.
    if (json_object* d = member(road, "dump_luma"); d != nullptr && !json_object_is_type(d, json_type_boolean))
        fail("dump_luma", "must be true or false");
    const bool dumpLuma = member(road, "dump_luma") != nullptr && json_object_get_boolean(member(road, "dump_luma"));
    // Stand-in control files, written into the device root before the nodes load anything.
    if (json_object* c = member(road, "controls")) {
        if (!json_object_is_type(c, json_type_object)) fail("controls", "must be an object of library controls");
        // A pass of its own over the names and types, so that a bad entry is found before the
        // first file is written.
        json_object_object_foreach(c, name, control) {
            const std::string lib2 = name;
            // The name becomes a file name in the standin folder, so separators and a leading dot
            // are refused; "../x" would otherwise land outside it.
            if (lib2.empty() || lib2.find_first_of("/\\") != std::string::npos || lib2[0] == '.')
                fail("controls", "\"" + lib2 + "\" is not a library name");
            if (!json_object_is_type(control, json_type_object)) fail("controls." + lib2, "must be an object");
        }
        const std::string folder = s.deviceRoot + "/standin";
        ::mkdir(folder.c_str(), 0755);
        json_object_object_foreach(c, lib2, text) {
            const std::string file = folder + "/" + lib2 + ".json";
            std::ofstream out(file, std::ios::trunc);
            out << json_object_to_json_string(text);
            // A file that could not be opened fails here as well, because writing to it leaves the
            // stream in its failed state.
            if (!out) fail("controls." + std::string(lib2), "cannot write " + file);
        }
    }
    // debug_properties is a boolean.
    if (json_object* d = member(road, "debug_properties"); d != nullptr && !json_object_is_type(d, json_type_boolean))
        fail("debug_properties", "must be true or false");
    if (json_object* d = member(road, "consumer"); d != nullptr && !json_object_is_type(d, json_type_boolean))
        fail("consumer", "must be true or false");
    // The host's switch for debug properties (bypass, dumps, copy types): off unless asked.
    if (json_object* d = member(road, "debug_properties")) g_PropEnableFlag = json_object_get_boolean(d) != 0;
    // Has to come before metaList, which resolves tags, and before the tag map is filled further
    // down.
    android::registerStabilisationVendorTags();  // the preview tags and the motion samples
    const std::vector<MetaEntry> common = member(road, "metadata") ? metaList(member(road, "metadata"), "metadata")
                                                                 : std::vector<MetaEntry>();
    // createNode is required. The face data function is optional: without it the consumer block of
    // the report is left out.
    auto create = reinterpret_cast<CreateNodeFn>(lib.symbol("createNode"));
    // A C++ function, so it is looked up by its mangled name, which includes the parameter type; a
    // change of namespace, class or parameter makes the lookup give null.
    auto fillFaceData = reinterpret_cast<FillFaceDataFn>(lib.symbol("_ZN7android10APSFADNode12fillFaceDataEPNS_22AlgoPreviewProcessDataE"));
    if (create == nullptr) fail("nodes", "the library has no createNode");

    json_object* dual = member(road, "dual");
    if (dual != nullptr) checkDual(dual);  // registers the dual-camera tags before the map is filled
    json_object* video = member(road, "video");
    if (video != nullptr) checkVideo(video);
    json_object* motion = member(road, "motion");
    if (motion != nullptr) checkMotion(motion);
    // Filled after the checks above so that tags they register are in it. Each frame stores a
    // pointer to this map, so it has to outlive the frames.
    android::DIZVendorTagMap tags;
    android::DIZVendorTags::fillVendorTagMap(tags);
    // Declared before running, and so destroyed after it: drivers are built on this pipeline and
    // must not outlive it.
    android::DIZAlgoPipeline pipeline;
    json_object* report = json_object_new_object();
    json_object* nodeList = json_object_new_array();
    // The node is a raw pointer given back through releaseAlgoNode at the end; the driver refers
    // to it and has to go first.
    struct Running {
        std::string name;
        android::DIZAlgoNode* node;
        std::unique_ptr<android::DIZNodeDriver> driver;
    };
    std::vector<Running> running;
    // Builds a complete new frame from the section and an index. Shared values go in first and
    // those of per_frame after them. The frame owns what it allocates, so an exception halfway
    // releases the buffers and blocks already listed.
    auto makeFrame = [&](int index) {
        auto f = std::make_unique<RoadFrame>();
        android::AlgoPreviewProcessData& d = f->data;
        d.frameNumber = index;
        d.streamKind = intOf(road, "capture_mode", 0, 0, 64);
        d.cameraId = intOf(road, "camera_id", 0, 0, 16);
        // Without a value of its own the physical id follows camera_id, so a single-camera
        // scenario needs to name just one.
        d.physicCameraId = intOf(road, "physic_camera_id", d.cameraId, 0, 16);
        d.logicCameraId = intOf(road, "logic_camera_id", 0, 0, 16);
        d.streamGeometry[0] = width;
        d.streamGeometry[1] = height;
        d.vendorTagMap = &tags;
        d.pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(d.pParamsHolder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
        if (json_object* p = member(road, "params")) {
            json_object_object_foreach(p, k, v) d.pParamsHolder->setValue(k, json_object_get_string(v));
        }
        camera_metadata_t* frameMeta = allocate_camera_metadata(64, 32768);
        // allocate_camera_metadata fixes the capacity: 64 entries and 32,768 data bytes, or eight
        // times the data when a dual section is present.
        camera_metadata_t* imageMeta = allocate_camera_metadata(64, dual != nullptr ? 262144 : 32768);
        // Listed at once, before anything below can throw, so that the destructor frees both.
        f->metas = {frameMeta, imageMeta};
        d.metadata = frameMeta;
        int32_t imageType = 19;
        std::vector<MetaEntry> own = common;
        json_object* faces = member(road, "face_record");
        json_object* objects = member(road, "objects");
        bool subView = false;
        if (json_object* per = member(road, "per_frame")) {
            for (size_t i = 0; i < json_object_array_length(per); ++i) {
                json_object* e = json_object_array_get_idx(per, i);
                // More than one entry may carry this index, and they apply in list order: a later
                // image_type or face record replaces the earlier, metadata adds up, and sub_view
                // stays on once set. The default of -1 matches no frame.
                if (intOf(e, "index", -1, -1, 1 << 30) != index) continue;
                imageType = intOf(e, "image_type", imageType, 0, 64);
                if (json_object* r = member(e, "face_record")) faces = r;
                if (json_object* o = member(e, "objects")) objects = o;
                subView = subView || (member(e, "sub_view") != nullptr && json_object_get_boolean(member(e, "sub_view")));
                if (json_object* m = member(e, "metadata")) {
                    auto extra = metaList(m, "per_frame.metadata");
                    own.insert(own.end(), extra.begin(), extra.end());
                }
                if (json_object* p = member(e, "params")) {
                    json_object_object_foreach(p, k, v) d.pParamsHolder->setValue(k, json_object_get_string(v));
                }
            }
        }
        // Written to both blocks, so a node finds an entry on the frame as well as on the image.
        // Shared entries come before the frame's own in this order.
        for (const MetaEntry& e : own) {
            putEntry(imageMeta, e);
            putEntry(frameMeta, e);
            f->given.insert(e.tag);
        }
        uint32_t faceTag = 0;
        // The record goes into the image block alone. If no tag of this name is registered, it is
        // left out without an error.
        if (faces != nullptr && android::DIZVendorTags::findTag("com.tavro.PlatformFaceROIInfoDIZ", &faceTag) == 0) {
            const std::vector<uint8_t> record = faceRecord(faces, "face_record");
            android::DIZMetadata::setMetadata(imageMeta, faceTag, record.data(), int(record.size()));
            f->given.insert(faceTag);
        }
        uint32_t objectTag = 0;
        if (objects != nullptr && android::DIZVendorTags::findTag("com.tavro.multiobjects.objectinfo", &objectTag) == 0) {
            // The second argument is the frame index plus one, so frame 0 passes 1.
            const std::vector<uint8_t> record = objectRecord(objects, uint64_t(index) + 1);
            android::DIZMetadata::setMetadata(imageMeta, objectTag, record.data(), int(record.size()));
            f->given.insert(objectTag);
        }
        // Taken once the scenario's entries are in and before a node has seen the frame: this is
        // the "before" side of rewrittenEntries. Entries added by the dual, motion and video
        // helpers below come after it and are not in the copy.
        f->givenImage = clone_camera_metadata(imageMeta);
        auto buffer = [&](uint32_t w, uint32_t h) {
            DizHostBufferSpec spec;
            spec.format = format;
            spec.width = w;
            spec.height = h;
            // P010 samples take two bytes, so the stride alignment is doubled: 64 becomes 128,
            // which is still 64 samples. The scanline alignment counts rows and stays as it is.
            spec.strideAlign = uint32_t(align) * (format == DIZ_FMT_P010 ? 2u : 1u);
            spec.scanlineAlign = uint32_t(align);
            void* b = DizHostBuffers::create(spec, __FILE__, __LINE__);
            f->buffers.push_back(b);
            return b;
        };
        image_info_t in;
        // With a dual section the master's role replaces any image_type.
        in.role = dual != nullptr ? dualMasterRole(dual) : imageType;
        in.imageBuffer = buffer(uint32_t(width), uint32_t(height));
        in.metadata = imageMeta;
        paint(in.imageBuffer, picture, index);
        d.inputImages.push_back(in);
        if (subView) {
            // Half the size in each direction, so 320x240 beside a 640x480 frame. It shares the
            // first image's metadata block, so what a node writes through one image shows in the
            // other.
            image_info_t sub;
            sub.role = 18;
            sub.imageBuffer = buffer(uint32_t(width / 2), uint32_t(height / 2));
            sub.metadata = imageMeta;
            paint(sub.imageBuffer, picture, index);
            d.inputImages.push_back(sub);
        }
        // Left unpainted; its contents are whatever the nodes put there.
        d.outputImages[0].imageBuffer = buffer(uint32_t(width), uint32_t(height));
        if (dual != nullptr) addDualInputs(dual, index, d, frameMeta, &f->buffers);
        if (motion != nullptr) {
            // Set before the motion entries are added to the same data.
            d.inputImages[0].frameId = index;
            addMotionEntries(motion, index, d, tags);
        }
        if (video != nullptr) addVideoEntries(video, index, d, &f->buffers);
        return f;
    };

    // Everything a frame reads is checked here, before any node exists.
    checkParams(member(road, "params"), "params");
    // Parsing has checked these records once already; here they are covered again together with
    // the fields that were not, so that makeFrame does not fail in the middle of a stream.
    if (json_object* fr = member(road, "face_record")) faceRecord(fr, "face_record");
    for (size_t i = 0; i < json_object_array_length(nodes); ++i)
        if (!json_object_is_type(json_object_array_get_idx(nodes, i), json_type_string))
            fail("nodes", "node names are texts");
    if (json_object* per = member(road, "per_frame")) {
        if (!json_object_is_type(per, json_type_array)) fail("per_frame", "must be a list");
        static const std::set<std::string> kFrameKeys = {"index", "image_type", "sub_view", "metadata", "params",
                                                         "face_record", "objects"};
        for (size_t i = 0; i < json_object_array_length(per); ++i) {
            json_object* e = json_object_array_get_idx(per, i);
            const std::string where = "per_frame[" + std::to_string(i) + "]";
            if (!json_object_is_type(e, json_type_object)) fail(where, "must be an object");
            json_object_object_foreach(e, key, val) {
                (void)val;
                if (!kFrameKeys.count(key)) fail(where + "." + key, "unknown field");
            }
            // makeFrame would take a missing index as -1, which matches no frame, and the entry
            // would have no effect without a word.
            if (member(e, "index") == nullptr) fail(where + ".index", "is needed");
            // Called for the exception and not for the value. The bounds here and on the next line
            // are the ones makeFrame uses and have to stay in step with them.
            intOf(e, "index", 0, 0, 1 << 30);
            intOf(e, "image_type", 19, 0, 64);
            if (json_object* m = member(e, "metadata")) metaList(m, where + ".metadata");
            checkParams(member(e, "params"), where + ".params");
            if (json_object* fr = member(e, "face_record")) faceRecord(fr, where + ".face_record");
        }
    }
    intOf(road, "capture_mode", 0, 0, 64);
    intOf(road, "camera_id", 0, 0, 16);
    intOf(road, "physic_camera_id", 0, 0, 16);
    intOf(road, "logic_camera_id", 0, 0, 16);
    // Serves node creation and the start, stop and cancel calls, and lives until this function
    // returns. The frames that are run are built separately, so frame 0 of a stream is another
    // object.
    auto first = makeFrame(0);
    for (size_t i = 0; i < json_object_array_length(nodes); ++i) {
        const char* name = json_object_get_string(json_object_array_get_idx(nodes, i));
        android::DIZAlgoNode* node = create(name, &pipeline, &first->data);
        json_object* n = json_object_new_object();
        json_object_object_add(n, "name", json_object_new_string(name));
        json_object_object_add(n, "created", json_object_new_boolean(node != nullptr));
        json_object_array_add(nodeList, n);
        // A node that could not be created is reported with "created" false and skipped. The road
        // goes on with the rest, and with none left the frames are still built and reported.
        if (node != nullptr) running.push_back({name, node, std::make_unique<android::DIZNodeDriver>(node, &pipeline)});
    }
    json_object_object_add(report, "nodes", nodeList);
    json_object* streamList = json_object_new_array();
    const bool consumer = member(road, "consumer") != nullptr && json_object_get_boolean(member(road, "consumer"));
    // The nodes are created once and started and stopped for each stream, so state they keep is
    // carried from one to the next. Frame indexes begin at 0 again.
    for (int stream = 0; stream < streams; ++stream) {
        for (auto& r : running) r.driver->startStream(&first->data);
        json_object* frameList = json_object_new_array();
        int delivered = 0;
        // Video and motion rows: nodes may hold records, or a frame's buffers in a record of their
        // own, until the stream ends.
        const bool keep = video != nullptr || motion != nullptr;
        // Owns the frames until the stream has stopped. When frames are not kept, each is released
        // at the end of its own turn, after its report is written.
        std::vector<std::unique_ptr<RoadFrame>> kept;
        for (int i = 0; i < frames; ++i) {
            auto f = makeFrame(i);
            json_object* entry = json_object_new_object();
            json_object_object_add(entry, "index", json_object_new_int(i));
            json_object* perNode = json_object_new_array();
            bool exchanged = false;  // the painted image is in output 0 (each exchange moves it)
            // Nodes run in creation order on the same data, so each one sees what those before it
            // wrote.
            for (auto& r : running) {
                const android::DIZNodeFrameRecord rec = r.driver->runFrame(&f->data);
                json_object* o = json_object_new_object();
                json_object_object_add(o, "node", json_object_new_string(r.name.c_str()));
                json_object_object_add(o, "enabled", json_object_new_boolean(rec.enabled));
                json_object_object_add(o, "accepted", json_object_new_boolean(rec.accepted));
                json_object_object_add(o, "status", json_object_new_int(rec.status));
                json_object_object_add(o, "fate", json_object_new_string(android::frameFateName(rec.fate)));
                json_object_array_add(perNode, o);
                // Adds one per node and frame: ten frames through two nodes can reach 20.
                delivered += rec.fate == android::DIZFrameFate::Delivered;
                // Two exchanges bring the picture back to the input, so an odd number means output
                // 0 and an even number input 0; the luma dump chooses its buffer by this.
                if (rec.fate == android::DIZFrameFate::Exchanged) exchanged = !exchanged;
            }
            json_object_object_add(entry, "nodes", perNode);
            json_object_object_add(entry, "keys", keysOf(f->data.params176));
            json_object_object_add(entry, "result", resultOf(f->data));
            if (dual != nullptr) json_object_object_add(entry, "dual", dualReport(dual, f->data));
            json_object_object_add(entry, "record", recordReport(f->data));
            // Runs after the last node, whose results it may read, and before the blocks are
            // described, so that its own writes show in the report.
            if (consumer && fillFaceData != nullptr) {
                const int answer = fillFaceData(&f->data);
                json_object* face = json_object_new_object();
                json_object_object_add(face, "answer", json_object_new_int(answer));
                void* data = nullptr;
                size_t count = 0;
                // The count is in int32 entries, so it is turned into bytes before it is compared
                // with the structure. A payload that is too short leaves "answer" as the sole
                // field.
                if (android::DIZMetadata::getMetadata(f->data.inputImages[0].metadata, tags, "com.tavro.fb.face.info",
                                                      &data, &count) == 0 &&
                    count * sizeof(int32_t) >= sizeof(android::face_data_app_new_t)) {  // int32 entries
                    android::face_data_app_new_t record;
                    // Copied and not cast, since metadata payloads need not be aligned for the
                    // structure.
                    std::memcpy(&record, data, sizeof(record));
                    json_object_object_add(face, "face_num", json_object_new_int(record.face_num));
                    json_object_object_add(face, "age0", json_object_new_int(record.age[0]));
                    json_object_object_add(face, "gender0", json_object_new_int(record.gender[0]));
                    json_object_object_add(face, "colour_temperature", json_object_new_int(record.colorTemperature));
                }
                json_object_object_add(entry, "face_info", face);
            }
            // What the nodes (and the consumer) wrote into the frame's and the first image's blocks.
            json_object_object_add(entry, "tags", describeMetadata(f->data.metadata, &f->given));
            // Scenario tags are left out here, so this lists additions; given tags whose data
            // changed follow under "rewritten_image_tags".
            json_object_object_add(entry, "image_tags", describeMetadata(f->data.inputImages[0].metadata, &f->given));
            json_object_object_add(entry, "rewritten_image_tags",
                                   rewrittenEntries(f->data.inputImages[0].metadata, f->givenImage, f->given));
            json_object_array_add(frameList, entry);
            if (dumpLuma)
                dumpFrameLuma(exchanged ? f->data.outputImages[0].imageBuffer : f->data.inputImages[0].imageBuffer,
                              outDir, stream, i);
            // The last use of f in this turn, because the move leaves it empty.
            if (keep) kept.push_back(std::move(f));
        }
        // The cancel goes out after the last frame and before the stream stops. "null" sends no
        // data record, other values send the first frame's, and the wait then lets the last frame
        // finish before stopStream.
        if (video != nullptr && videoCancel(video) != "none") {
            for (auto& r : running) r.driver->cancel(videoCancel(video) == "null" ? nullptr : &first->data);
            videoAwaitLastFrame(pipeline);
        }
        for (auto& r : running) r.driver->stopStream(&first->data);
        // Has to follow stopStream, since until then nodes may still hold pointers into these
        // frames.
        kept.clear();
        json_object* st = json_object_new_object();
        json_object_object_add(st, "frames", frameList);
        if (video != nullptr) json_object_object_add(st, "video", videoReport(pipeline));
        json_object_array_add(streamList, st);
        lines->push_back("node road stream " + std::to_string(stream) + ": " + std::to_string(frames) + " frames, " +
                         std::to_string(running.size()) + " node(s), " + std::to_string(delivered) + " delivered");
    }
    json_object_object_add(report, "streams", streamList);
    for (auto& r : running) {
        // The driver was built on the node pointer, so it is destroyed before the node is
        // released. The pipeline is still alive at this point.
        r.driver.reset();
        android::releaseAlgoNode(r.node);
    }
    return report;
}

}  // namespace sim
