/*
 * Turns a scenario's gallery section into a spec, then runs one record of the library's algorithm
 * list over it. The run stores the addresses of frame 0's buffer, an output buffer and optional
 * depth and gain map bytes in a parameter holder as decimal text, with ids for bitmaps. The listed
 * calls then share that holder, so what one call stores the next can read. Afterwards the holder
 * is read back to learn which buffer carries the result; that one is written as an image and
 * released. The depth and gain map bytes are locals of the run, so their addresses hold only until
 * it returns.
 */
#include "GalleryStep.h"

#include <json-c/json.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "DIZAppBitmaps.h"
#include "DIZDataUtils.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "Frames.h"
#include "DIZParamsHolder.h"
#include "HostBuffers.h"
#include "Library.h"
#include "OutputGeometry.h"
#include "ScenarioJson.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace sim {

using namespace sj;

// Fills the spec field by field and sets present last, so a throw on the way leaves the section
// marked as absent and runGalleryStep would return null for it.
void parseGalleryStep(json_object* v, GallerySpec* spec) {
    const std::string where = "gallery";
    expectType(v, json_type_object, where);
    checkKeys(v, {"algo", "calls", "output_format", "params", "depth_map", "bitmaps", "gain_map"}, where);
    spec->algo = parseAlgo(requireField(v, "algo", where), sub(where, "algo"), nullptr);
    if (json_object* calls = field(v, "calls")) {
        expectType(calls, json_type_array, sub(where, "calls"));
        // Calls are kept in the given order, repeats included, so register, process, process,
        // unregister runs the process function twice on one holder. An empty array adds nothing,
        // and the run then makes no call at all; only a missing field selects the default three.
        for (size_t i = 0; i < json_object_array_length(calls); ++i) {
            const std::string call = getString(json_object_array_get_idx(calls, i), idx(sub(where, "calls"), i));
            if (call != "register" && call != "process" && call != "unregister")
                fail(idx(sub(where, "calls"), i), "unknown call \"" + call + "\" (known: register, process, unregister)");
            spec->calls.push_back(call);
        }
    } else {
        spec->calls = {"register", "process", "unregister"};
    }
    if (json_object* f = field(v, "output_format")) {
        const std::string name = getString(f, sub(where, "output_format"));
        if (name != "NV21" && name != "NV12") fail(sub(where, "output_format"), "unknown format \"" + name + "\" (expected NV21 or NV12)");
        spec->nv21Output = name == "NV21";
    }
    if (json_object* params = field(v, "params")) parseParams(params, sub(where, "params"), &spec->params);
    if (json_object* d = field(v, "depth_map")) {
        const std::string at = sub(where, "depth_map");
        expectType(d, json_type_object, at);
        checkKeys(d, {"near", "near_value", "far_value"}, at);
        json_object* near = requireField(d, "near", at);
        expectType(near, json_type_array, sub(at, "near"));
        if (json_object_array_length(near) != 4) fail(sub(at, "near"), "expected [left, top, width, height]");
        // Left and top may be negative or lie outside the frame, because the size of frame 0 is
        // not known here; the run clips the rectangle when it paints the map.
        for (size_t i = 0; i < 4; ++i) spec->nearRect[i] = int(getInt(json_object_array_get_idx(near, i), idx(sub(at, "near"), i), -100000, 100000));
        if (json_object* n = field(d, "near_value")) spec->nearValue = int(getInt(n, sub(at, "near_value"), 0, 255));
        if (json_object* f = field(d, "far_value")) spec->farValue = int(getInt(f, sub(at, "far_value"), 0, 255));
        spec->depthMap = true;
    }
    if (json_object* b = field(v, "bitmaps")) {
        const std::string at = sub(where, "bitmaps");
        expectType(b, json_type_object, at);
        json_object_object_foreach(b, key, value) {
            const std::string item = sub(at, key);
            expectType(value, json_type_array, item);
            if (json_object_array_length(value) != 6) fail(item, "expected [width, height, r, g, b, a]");
            std::array<int, 6> v6{};
            // The first two entries are the bitmap's sides, with limits 1 to 4096, and the other
            // four its colour, with limits 0 to 255. A zero side is thus outside the limits while
            // a zero colour is within them.
            for (size_t i = 0; i < 6; ++i)
                v6[i] = int(getInt(json_object_array_get_idx(value, i), idx(item, i), i < 2 ? 1 : 0, i < 2 ? 4096 : 255));
            spec->bitmaps.emplace_back(key, v6);
        }
    }
    if (json_object* g = field(v, "gain_map")) {
        const std::string at = sub(where, "gain_map");
        expectType(g, json_type_array, at);
        if (json_object_array_length(g) != 2) fail(at, "expected [width, height]");
        // Both sides start at 1, so a given gain map has at least one pixel; the spec's default of
        // 0 by 0 is what stands for no map.
        for (size_t i = 0; i < 2; ++i) spec->gainMap[i] = int(getInt(json_object_array_get_idx(g, i), idx(at, i), 1, 4096));
    }
    spec->present = true;
}

using GetIPUListFn = int (*)(std::vector<IPUAlgoWrapper>&);

// The library fills the list through its exported function, looked up by name and cast to a
// matching signature. The entry is copied out because the list dies with this function. Without a
// match *out is left as it was.
bool findGalleryRecord(const Library& lib, int algo, IPUAlgoWrapper* out) {
    auto fn = reinterpret_cast<GetIPUListFn>(lib.symbol("getIPUAlgoWrapperList"));
    if (fn == nullptr) return false;
    std::vector<IPUAlgoWrapper> list;
    fn(list);
    bool found = false;
    // There is no early exit, so a later record of the same type overwrites an earlier one. The
    // comma joins both assignments under the single if.
    for (const IPUAlgoWrapper& w : list)
        if (int(w.algoType) == algo) *out = w, found = true;
    return found;
}

// The caller owns the returned report object. A missing record or an empty frame 0 is reported in
// it as an error, and both checks come before the output buffer is allocated, so those early
// returns have nothing to release.
json_object* runGalleryStep(const Library& lib, const GallerySpec& spec, android::AlgoProcessData* r,
                            const std::string& outDir, std::vector<std::string>* lines) {
    if (!spec.present) return nullptr;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "algo", json_object_new_int(spec.algo));
    IPUAlgoWrapper record;
    if (!findGalleryRecord(lib, spec.algo, &record)) {
        json_object_object_add(o, "error", json_object_new_string("no gallery-edit record of this algorithm"));
        lines->push_back("gallery " + std::to_string(spec.algo) + ": no record");
        return o;
    }
    void* input = r->dizInputBuff[0].imageBuffer;
    DizBufferDesc desc;
    // The null test comes first, so the description is asked only of a real buffer; its width and
    // height then size both the output and the depth map.
    if (input == nullptr || camDizBufferDesc(input, &desc) != 0) {
        json_object_object_add(o, "error", json_object_new_string("frame 0 holds no buffer"));
        return o;
    }
    // The generated frame only supplies the geometry and layout of the chosen format. Its bytes
    // are zeroed before the copy, so nonzero pixels in the result do not come from the test
    // picture.
    Frame blank = generateFrame(spec.nv21Output ? PixelFormat::NV21 : PixelFormat::NV12, int(desc.width), int(desc.height), 0.0, "flat");
    std::fill(blank.data.begin(), blank.data.end(), uint8_t(0));
    void* output = makeHostBuffer(blank, "gallery output");
    auto holder = std::make_shared<android::DIZParamsHolder>();
    holder->setValue("input_image_data", std::to_string(reinterpret_cast<uintptr_t>(input)));
    holder->setValue("output_image_addr", std::to_string(reinterpret_cast<uintptr_t>(output)));
    // The photo's depth map, one byte a pixel: the near rectangle's value inside it.
    std::vector<uint8_t> depth;
    // The vector is declared outside this block because the holder carries just its address as
    // text: it must stay alive and must not be resized until the last call has returned.
    if (spec.depthMap) {
        const int w = int(desc.width), h = int(desc.height);
        depth.assign(size_t(w) * size_t(h), uint8_t(spec.farValue));
        const int* n = spec.nearRect;
        // Clips the rectangle to the frame. With left -10 and width 30 the columns painted are 0
        // to 19; a rectangle wholly outside, or with a negative size, paints nothing and the map
        // keeps the far value.
        for (int y = std::max(0, n[1]); y < h && y < n[1] + n[3]; ++y)
            for (int x = std::max(0, n[0]); x < w && x < n[0] + n[2]; ++x) depth[size_t(y) * w + x] = uint8_t(spec.nearValue);
        holder->setValue("depth_image_width", std::to_string(w));
        holder->setValue("depth_image_height", std::to_string(h));
        holder->setValue("depth_image_length", std::to_string(depth.size()));
        holder->setValue(android::buildParamKey("back_blur", "init", "depth_image_data", "BYTE_BASIC_ARRAY"),
                         std::to_string(reinterpret_cast<uintptr_t>(depth.data())));
    }
    for (const auto& [key, c] : spec.bitmaps) {
        std::vector<uint8_t> rgba(size_t(c[0]) * size_t(c[1]) * 4);
        // Repeats the four colour entries over the packed pixels: byte 5 takes c[2 + 1], the green
        // of the second pixel.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(c[2 + i % 4]);
        holder->setValue(key, std::to_string(DizAppBitmaps::add(uint32_t(c[0]), uint32_t(c[1]), 1, uint32_t(c[0]) * 4, std::move(rgba))));
    }
    // The photo's gain map, 4 bytes a pixel, rows packed: a ramp of its place.
    std::vector<uint8_t> gainMap(size_t(spec.gainMap[0]) * size_t(spec.gainMap[1]) * 4);
    // Red, green and blue hold the pixel's index modulo 256 and alpha is 255. Byte 1200 belongs to
    // pixel 300 and becomes 44.
    for (size_t i = 0; i < gainMap.size(); ++i) gainMap[i] = uint8_t(i % 4 == 3 ? 255 : i / 4);
    if (!gainMap.empty()) {
        holder->setValue("input_gainmap_data", std::to_string(reinterpret_cast<uintptr_t>(gainMap.data())));
        holder->setValue("input_gainmap_width", std::to_string(spec.gainMap[0]));
        holder->setValue("input_gainmap_height", std::to_string(spec.gainMap[1]));
    }
    // The scenario's own keys go in after the built-in ones and before the first call, so register
    // sees them too.
    for (const auto& [key, value] : spec.params) holder->setValue(key, value);
    json_object* calls = json_object_new_array();
    for (const std::string& call : spec.calls) {
        // Whatever is neither register nor process selects unregister; the parser lets no fourth
        // name through.
        const IPUAlgoEntryFunc fn = call == "register" ? record.registerFunc
                                    : call == "process" ? record.process
                                                        : record.unregister;
        json_object* c = json_object_new_object();
        json_object_object_add(c, "call", json_object_new_string(call.c_str()));
        // Neither an absent function nor a nonzero status ends the loop. Each is recorded and the
        // next call still runs, so unregister is reached after a failed process.
        if (fn == nullptr) {
            json_object_object_add(c, "missing", json_object_new_boolean(1));
            lines->push_back("gallery " + call + ": no function");
        } else {
            const int status = fn(holder);
            json_object_object_add(c, "status", json_object_new_int(status));
            lines->push_back("gallery " + call + ": " + std::to_string(status));
        }
        json_object_array_add(calls, c);
    }
    // json-c takes over the reference on add, so the nested objects are freed together with the
    // report and must not be released here.
    json_object_object_add(o, "calls", calls);
    // A canvas that replaced the output is the host's now: it is written and released instead.
    json_object* keys = json_object_new_object();
    for (const char* k : {"output_image_update", "output_image_width", "output_image_height", "output_gainmap_obj"})
        if (holder->hasValue(k)) json_object_object_add(keys, k, json_object_new_string(holder->getValue(k).c_str()));
    json_object_object_add(o, "output_keys", keys);
    // The address comes back as decimal text, the same form in which it was stored. Without the
    // value "1" the output stays the buffer allocated above.
    if (holder->getValue("output_image_update") == "1")
        output = reinterpret_cast<void*>(uintptr_t(std::strtoull(holder->getValue("output_image_addr").c_str(), nullptr, 10)));
    buffer_info_t handed;
    if (holder->hasValue("output_gainmap_obj") &&
        DIZDataUtils::getAppBitmap(std::strtol(holder->getValue("output_gainmap_obj").c_str(), nullptr, 10), handed, "")) {
        json_object* g = json_object_new_object();
        json_object_object_add(g, "width", json_object_new_int(int(handed.width)));
        json_object_object_add(g, "height", json_object_new_int(int(handed.height)));
        json_object_object_add(o, "gain_map_out", g);
    }
    std::string error;
    if (json_object* image = writeHostBufferImage(output, "gallery_00", outDir, &error))
        json_object_object_add(o, "output", image);
    else
        json_object_object_add(o, "output_error", json_object_new_string(error.c_str()));
    releaseHostBuffer(output);
    return o;
}

}  // namespace sim
