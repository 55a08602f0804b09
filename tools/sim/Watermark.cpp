/*
 * Carries a scenario's "watermark" section from JSON through a request and on to a report. Parsing
 * walks the section with the same readers that later build the data, drops what they return and
 * keeps the section as plain text. Applying parses that text again, fills the request and queues
 * the application's answers. The bitmaps drawn on the way stay in a function-local static list,
 * from which the output step writes them, so the entry points run in the order parse, apply,
 * write. Without the section the kept text is empty and the two later steps return at once.
 */
#include "Watermark.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZWatermarkApp.h"
#include "ScenarioJson.h"

namespace sim {

namespace {

// json_object_put gives up one reference, so this pointer may hold only an object whose reference
// it owns, such as a fresh tokener result. An element looked up in an array is borrowed from its
// parent and has to stay a raw pointer.
struct JsonDeleter {
    void operator()(json_object* o) const { json_object_put(o); }
};
using JsonPtr = std::unique_ptr<json_object, JsonDeleter>;

using sj::fail;

// The type is tested first because a key check has meaning only on an object.
void onlyKeys(json_object* o, const std::set<std::string>& keys, const std::string& where) {
    sj::expectType(o, json_type_object, where);
    sj::checkKeys(o, keys, where);
}

// The default is returned without the range check, so it may lie outside lo..hi. Width uses this:
// its default is 0 while its range starts at 1, which lets 0 stand for "not given".
int64_t integer(json_object* o, const char* key, int64_t def, int64_t lo, int64_t hi, const std::string& where) {
    json_object* v = sj::field(o, key);
    return v == nullptr ? def : sj::getInt(v, sj::sub(where, key), lo, hi);
}

std::string text(json_object* o, const char* key, const std::string& def, const std::string& where) {
    json_object* v = sj::field(o, key);
    return v == nullptr ? def : sj::getString(v, sj::sub(where, key));
}

// The default passes through the same test as a given value, so it has to be in the allowed set
// itself. That is why photo_format lists the empty string among its values.
std::string choice(json_object* o, const char* key, const std::string& def, const std::set<std::string>& allowed,
                   const std::string& where) {
    const std::string v = text(o, key, def, where);
    if (!allowed.count(v)) fail(where + "." + key, "unknown value \"" + v + "\"");
    return v;
}

// Longest side in pixels. It also keeps the 32-bit products in drawSlogan far from overflow: x *
// 255 reaches at most 16383 * 255 = 4177665.
constexpr int64_t kMaxSide = 16384;

// One slogan as the section states it, used both for the request's own slogans and for those
// inside scripted answers. The starting values repeat the defaults that sloganOf passes, so the
// two places have to change together.
struct SloganSpec {
    uint32_t width = 0, height = 0, refWidth = 4000;
    int32_t borderX = 0, borderY = 0;
    std::string pattern = "logo", composite;
    int seed = 0;
};

SloganSpec sloganOf(json_object* o, const std::string& where) {
    onlyKeys(o, {"width", "height", "border_x", "border_y", "ref_width", "pattern", "seed", "composite"}, where);
    SloganSpec s;
    s.width = uint32_t(integer(o, "width", 0, 1, kMaxSide, where));
    s.height = uint32_t(integer(o, "height", 0, 1, kMaxSide, where));
    // An absent side arrives here as the unchecked default 0, so the fields themselves are looked
    // up again to make both mandatory. drawSlogan relies on this, since it divides by width and by
    // height.
    if (sj::field(o, "width") == nullptr || sj::field(o, "height") == nullptr) fail(where, "needs width and height");
    s.borderX = int32_t(integer(o, "border_x", 0, -kMaxSide, kMaxSide, where));
    s.borderY = int32_t(integer(o, "border_y", 0, -kMaxSide, kMaxSide, where));
    s.refWidth = uint32_t(integer(o, "ref_width", 4000, 0, kMaxSide, where));
    s.pattern = choice(o, "pattern", "logo", {"logo", "bars"}, where);
    s.seed = int(integer(o, "seed", 0, 0, 255, where));
    s.composite = text(o, "composite", "", where);
    return s;
}

// A missing list gives an empty vector and is no error. The index goes into the error path, so a
// fault in the second slogan of the first answer is reported under watermark.app[0].slogans[1].
std::vector<SloganSpec> slogansOf(json_object* o, const std::string& where) {
    std::vector<SloganSpec> out;
    json_object* list = sj::field(o, "slogans");
    if (list == nullptr) return out;
    sj::expectType(list, json_type_array, where + ".slogans");
    for (size_t i = 0; i < json_object_array_length(list); ++i)
        out.push_back(sloganOf(json_object_array_get_idx(list, i), where + ".slogans[" + std::to_string(i) + "]"));
    return out;
}

// A slogan bitmap: "logo" a disc with a soft alpha edge over a colour ramp, "bars" four
// opaque colour bars with a half-transparent top band.
std::vector<uint8_t> drawSlogan(const SloganSpec& s) {
    // The cast widens the whole product to size_t. Rows are packed at width * 4 bytes without
    // padding, which lets the output step write the vector as one block.
    std::vector<uint8_t> rgba(size_t(s.width) * s.height * 4);
    // Radius of the largest disc that fits. Dividing by 2.0 keeps the half pixel of an odd side: a
    // 5 x 9 bitmap gives r = 2.5.
    const double r = std::min(s.width, s.height) / 2.0;
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x) {
            uint8_t* p = &rgba[(size_t(y) * s.width + x) * 4];
            // Since x is below width, the result stays within 0..3 and can index kBars without a
            // test. At width 10, x = 2 gives 8 / 10 = 0 and x = 3 gives 12 / 10 = 1.
            const int bar = int(x * 4 / s.width);
            if (s.pattern == "bars") {
                static const uint8_t kBars[4][3] = {{230, 30, 40}, {30, 200, 60}, {40, 60, 220}, {250, 250, 250}};
                std::memcpy(p, kBars[bar], 3);
                // The band's height is an integer quotient: of 10 rows, rows 0 and 1 get alpha
                // 128, and a bitmap of fewer than 4 rows has no band.
                p[3] = y < s.height / 4 ? 128 : 255;
            } else {
                // The sum is cut to a byte and wraps on purpose of the cast: at width 100, x = 50
                // gives 127, and a seed of 200 makes 327, stored as 71. The seed has no effect on
                // the "bars" pattern.
                p[0] = uint8_t(x * 255 / s.width + s.seed);
                // Green falls in four steps, 200, 160, 120 and 80, so the subtraction stays
                // positive for each value bar can take.
                p[1] = uint8_t(200 - bar * 40);
                p[2] = uint8_t(y * 255 / s.height);
                // Measured from the pixel's centre, hence the added 0.5, so the disc comes out
                // symmetric for even and odd sides alike.
                const double d = std::hypot(x + 0.5 - s.width / 2.0, y + 0.5 - s.height / 2.0);
                // The edge fades over the last 3 pixels: with r = 50, d = 47 is opaque, d = 48
                // gives 255 * 2 / 3 = 170 and d = 50 gives 0. The two tests before the division
                // keep r - d between 0 and 3, so the cast cannot leave the byte range.
                p[3] = d <= r - 3 ? 255 : (d >= r ? 0 : uint8_t(255 * (r - d) / 3));
            }
        }
    return rgba;
}

// The bitmaps the request's slogans were made from, written out after the run.
std::vector<std::vector<uint8_t>>& sloganBitmaps() {
    // Outlives any single request. applyWatermark clears and refills the list, so it holds the
    // bitmaps of the latest scenario that had a watermark section.
    static std::vector<std::vector<uint8_t>> bitmaps;
    return bitmaps;
}

// Serves two callers: parseWatermark runs it for its checks alone and drops the answer, while
// applyWatermark queues the result. It therefore has to change nothing outside the value it
// returns.
DizWatermarkApp::Answer answerOf(json_object* o, const std::string& where) {
    onlyKeys(o, {"delivery", "delay_ms", "bg_width", "bg_height", "bg_type", "makeup_x", "makeup_y", "slogans", "reserves",
                 "final_buffer", "gain_map", "gain_width", "gain_height"},
             where);
    DizWatermarkApp::Answer a;
    const std::string d = choice(o, "delivery", "answer", {"answer", "never", "break"}, where);
    // Unknown words have been refused by now, so the last branch means "answer" and nothing else.
    // A new word needs a branch here as well as a place in the set, or it would quietly turn into
    // Answer.
    a.delivery = d == "never" ? DizWatermarkApp::Delivery::Never
                              : (d == "break" ? DizWatermarkApp::Delivery::BreakPromise : DizWatermarkApp::Delivery::Answer);
    a.delayMs = int(integer(o, "delay_ms", 0, 0, 60000, where));
    a.bgWidth = uint32_t(integer(o, "bg_width", 0, 0, 4 * kMaxSide, where));
    a.bgHeight = uint32_t(integer(o, "bg_height", 0, 0, 4 * kMaxSide, where));
    a.bgType = uint32_t(integer(o, "bg_type", 0, 0, 255, where));
    a.makeupX = int32_t(integer(o, "makeup_x", 0, -kMaxSide, kMaxSide, where));
    a.makeupY = int32_t(integer(o, "makeup_y", 0, -kMaxSide, kMaxSide, where));
    for (const SloganSpec& s : slogansOf(o, where)) {
        DizWatermarkApp::Slogan t;
        t.refWidth = s.refWidth;
        t.width = s.width;
        t.height = s.height;
        t.borderX = s.borderX;
        t.borderY = s.borderY;
        t.rgba = drawSlogan(s);
        // The entry is added only when there is text, so an answer's slogan without a composite
        // carries no such key. The request's own slogans follow the same rule in applyWatermark.
        if (!s.composite.empty()) t.extraKV.push_back({"watermark_overlay_composite_info", s.composite});
        a.slogans.push_back(t);
    }
    if (json_object* res = sj::field(o, "reserves")) {
        sj::expectType(res, json_type_object, where + ".reserves");
        // The macro declares key and value itself. Key names are free here, unlike in the rest of
        // the section; only the values are checked.
        json_object_object_foreach(res, key, value) {
            a.reserves.push_back({key, sj::getString(value, where + ".reserves." + key)});
        }
    }
    const std::string f = choice(o, "final_buffer", "none", {"none", "compose", "forged", "small", "raw"}, where);
    // Two words differ from their enumerators: "small" selects WrongSize and "raw" selects
    // WrongFormat. "none" falls through to the last branch.
    a.finalBuffer = f == "compose" ? DizWatermarkApp::FinalBuffer::Compose
                    : f == "forged" ? DizWatermarkApp::FinalBuffer::Forged
                    : f == "small"  ? DizWatermarkApp::FinalBuffer::WrongSize
                    : f == "raw"    ? DizWatermarkApp::FinalBuffer::WrongFormat
                                    : DizWatermarkApp::FinalBuffer::None;
    const std::string g = choice(o, "gain_map", "none", {"none", "return", "forged", "y8"}, where);
    // Here "y8" is the word for WrongFormat, and "none" again takes the last branch.
    a.gainMap = g == "return" ? DizWatermarkApp::GainMap::Return
                : g == "forged" ? DizWatermarkApp::GainMap::Forged
                : g == "y8"     ? DizWatermarkApp::GainMap::WrongFormat
                                : DizWatermarkApp::GainMap::None;
    a.gainWidth = uint32_t(integer(o, "gain_width", 0, 0, kMaxSide, where));
    a.gainHeight = uint32_t(integer(o, "gain_height", 0, 0, kMaxSide, where));
    return a;
}

void sizeOf(json_object* o, const std::string& where, uint32_t* w, uint32_t* h) {
    onlyKeys(o, {"width", "height"}, where);
    *w = uint32_t(integer(o, "width", 0, 1, kMaxSide, where));
    *h = uint32_t(integer(o, "height", 0, 1, kMaxSide, where));
}

// Enters an object made with plain new into the memory trace. The recorded size is sizeof(T)
// alone, so a block the object points to needs an entry of its own, and the recorded line is the
// one in this template, not the caller's.
template <typename T>
T* tracked(T* p) {
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(p, sizeof(T), "quorvel-sim", __LINE__));
    return p;
}

// Image rows of a buffer as a raw file; the geometry for the report, or null.
json_object* writeBuffer(void* buffer, const std::string& dir, const std::string& stem, std::string* error) {
    DizBufferPlanes v;
    // A null buffer or a refused lock returns null and leaves *error alone, so the caller simply
    // omits the entry. Only a failed write sets *error.
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &v, 0x3, -1) != 0) return nullptr;
    const bool p010 = v.format == DIZ_FMT_P010 || v.format == DIZ_FMT_P010_QC;
    // These formats have a second plane to write. For other formats just plane 0 goes out.
    const bool yuv = p010 || v.format == DIZ_FMT_NV21 || v.format == DIZ_FMT_YCBCR_420_888;
    // Bytes per pixel in plane 0: a row of 100 pixels takes 200 bytes in P010, 300 in RGB and 100
    // otherwise.
    const uint32_t bpp = p010 ? 2 : (v.format == DIZ_FMT_RGB_888 ? 3 : 1);
    const char* ext = v.format == DIZ_FMT_NV21 ? "nv21" : v.format == DIZ_FMT_YCBCR_420_888 ? "nv12" : p010 ? "p010"
                      : v.format == DIZ_FMT_RGB_888 ? "rgb" : "y8";
    const std::string name = stem + "." + ext;
    FILE* fp = std::fopen((dir + "/" + name).c_str(), "wb");
    bool ok = fp != nullptr;
    // Rows are written one at a time because rowStride may exceed the visible width; the padding
    // stays out of the file, which is packed. Testing ok in the condition stops the loop at the
    // first short write.
    for (uint32_t r = 0; ok && r < v.height; ++r)
        ok = std::fwrite(static_cast<uint8_t*>(v.planes[0].data) + uint64_t{r} * v.planes[0].rowStride, 1,
                         size_t(v.width) * bpp, fp) == size_t(v.width) * bpp;
    // The chroma plane has half the rows, each with width / 2 interleaved pairs. Dividing and
    // multiplying by 2 rounds an odd width down, so 101 pixels give 100 samples.
    for (uint32_t r = 0; ok && yuv && r < v.height / 2; ++r)
        ok = std::fwrite(static_cast<uint8_t*>(v.planes[1].data) + uint64_t{r} * v.planes[1].rowStride, 1,
                         size_t(v.width / 2 * 2) * bpp, fp) == size_t(v.width / 2 * 2) * bpp;
    if (fp != nullptr) std::fclose(fp);
    // Unlocked before the result is looked at, so the failing path gives the lock back too.
    camDizBufferUnlock(buffer, -1);
    if (!ok) {
        *error = "cannot write " + name;
        return nullptr;
    }
    json_object* o = json_object_new_object();
    json_object_object_add(o, "file", json_object_new_string(name.c_str()));
    json_object_object_add(o, "format", json_object_new_int64(v.format));
    json_object_object_add(o, "width", json_object_new_int(int(v.width)));
    json_object_object_add(o, "height", json_object_new_int(int(v.height)));
    return o;
}

bool writeBytes(const std::string& path, const void* data, size_t size, std::string* error) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    // A size of 0 leaves an empty file and skips fwrite, so data may be null in that case.
    const bool ok = fp != nullptr && (size == 0 || std::fwrite(data, 1, size, fp) == size);
    if (fp != nullptr) std::fclose(fp);
    if (!ok) *error = "cannot write " + path;
    return ok;
}

// The caller owns the returned array. Adding it to a parent object hands that reference over, so
// it needs no json_object_put afterwards.
json_object* floats(const float* v, int n) {
    json_object* a = json_object_new_array();
    for (int i = 0; i < n; ++i) json_object_array_add(a, json_object_new_double(v[i]));
    return a;
}

}  // namespace

void parseWatermark(json_object* root, Scenario& s) {
    json_object* w = sj::field(root, "watermark");
    if (w == nullptr) return;
    const std::string where = "watermark";
    // A key that applyWatermark starts to read has to be added here and checked below; otherwise
    // this set refuses it, or a bad value surfaces only once the request is being filled.
    onlyKeys(w, {"photo_format", "bg_width", "bg_height", "bg_type", "makeup_x", "makeup_y", "slogans", "gain_map", "mask",
                 "app"},
             where);
    choice(w, "photo_format", "", {"", "P010_QC"}, where);
    for (const char* k : {"bg_width", "bg_height"}) integer(w, k, 0, 0, 4 * kMaxSide, where);
    integer(w, "bg_type", 0, 0, 255, where);
    for (const char* k : {"makeup_x", "makeup_y"}) integer(w, k, 0, -kMaxSide, kMaxSide, where);
    slogansOf(w, where);
    uint32_t a, b;
    if (json_object* g = sj::field(w, "gain_map")) sizeOf(g, where + ".gain_map", &a, &b);
    if (json_object* m = sj::field(w, "mask")) sizeOf(m, where + ".mask", &a, &b);
    if (json_object* app = sj::field(w, "app")) {
        sj::expectType(app, json_type_array, where + ".app");
        for (size_t i = 0; i < json_object_array_length(app); ++i)
            answerOf(json_object_array_get_idx(app, i), where + ".app[" + std::to_string(i) + "]");
    }
    // The text json-c returns belongs to w, so the scenario takes its own copy. An empty section
    // is kept as "{}", which is not empty text, so the later steps still run, with defaults.
    s.watermark = json_object_to_json_string_ext(w, JSON_C_TO_STRING_PLAIN);
}

void applyWatermark(const Scenario& s, android::AlgoProcessData* r) {
    if (s.watermark.empty()) return;
    // This is the one owned reference; the objects looked up below are borrowed from it and stay
    // valid until the function ends, also when an exception leaves it.
    JsonPtr w(json_tokener_parse(s.watermark.c_str()));
    const std::string where = "watermark";
    if (text(w.get(), "photo_format", "", where) == "P010_QC") {
        void* old = r->dizInputBuff[0].imageBuffer;
        DizHostBufferLayout l;
        if (!DizHostBuffers::layout(old, &l) || (l.format != DIZ_FMT_P010))
            throw ScenarioError("watermark.photo_format: frame 0 must be a P010 frame");
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_P010_QC;
        spec.width = l.width;
        spec.height = l.height;
        // Stride and scanline are taken over from the old frame so that its planes keep their
        // places; the copy below moves the whole allocation as one block and depends on that.
        spec.rowStride = l.planes[0].rowStride;
        spec.scanline = l.planes[0].scanline;
        spec.name = "frame0";
        void* qc = DizHostBuffers::create(spec, "quorvel-sim", __LINE__);
        if (qc == nullptr || !DizHostBuffers::write(qc, 0, DizHostBuffers::data(old), l.allocSize))
            throw ScenarioError("watermark.photo_format: cannot make the 0x7FA30C0A frame");
        // The old frame goes only after the copy has succeeded, and the slot is pointed at the new
        // one straight away. If an error is thrown earlier, the request still holds its original
        // frame.
        DIZMemTrace::HardwareBuff::release(old, "quorvel-sim", __LINE__);
        r->dizInputBuff[0].imageBuffer = qc;
    }
    slogan_info_v& block = r->sloganInfo;
    block.bgWidth = uint32_t(integer(w.get(), "bg_width", 0, 0, 4 * kMaxSide, where));
    block.bgHeight = uint32_t(integer(w.get(), "bg_height", 0, 0, 4 * kMaxSide, where));
    block.bgType = uint32_t(integer(w.get(), "bg_type", 0, 0, 255, where));
    block.makeupX = int32_t(integer(w.get(), "makeup_x", 0, -kMaxSide, kMaxSide, where));
    block.makeupY = int32_t(integer(w.get(), "makeup_y", 0, -kMaxSide, kMaxSide, where));
    // Bitmaps of an earlier run are dropped first, so that index i in this list, and in the output
    // file names, is slogan i of this section.
    sloganBitmaps().clear();
    for (const SloganSpec& spec : slogansOf(w.get(), where)) {
        std::vector<uint8_t> rgba = drawSlogan(spec);
        slogan_info_t t;
        t.refWidth = spec.refWidth;
        t.sloganWidth = spec.width;
        t.sloganHeight = spec.height;
        const uint64_t bitmap = DizWatermarkApp::createBitmap(spec.width, spec.height, rgba.data());
        // Numbers travel as decimal text in this list, the bitmap's handle included.
        t.KV = {{"waterwarkbmpobj", std::to_string(bitmap)}, {"watermark_border_x", std::to_string(spec.borderX)},
                {"watermark_border_Y", std::to_string(spec.borderY)}};
        if (!spec.composite.empty()) t.KV.push_back({"watermark_overlay_composite_info", spec.composite});
        block.slogans.push_back(t);
        // The move comes last because createBitmap reads the pixels through rgba; after it the
        // local vector must not be read.
        sloganBitmaps().push_back(std::move(rgba));
    }
    uint32_t gw = 0, gh = 0;
    if (json_object* g = sj::field(w.get(), "gain_map")) {
        sizeOf(g, where + ".gain_map", &gw, &gh);
        auto* info = tracked(new android::UltraHDRInfo());
        info->pGainMap = tracked(new android::UltraHDRGainMap());
        auto* map = tracked(new buffer_info_t());
        map->width = gw;
        map->height = gh;
        map->stride = gw * 3;
        map->format = 3;
        auto* px = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size_t(gw) * 3 * gh, "quorvel-sim", __LINE__));
        // i / 3 is the pixel's index, so the three channels are equal and the map is a grey ramp
        // from 64 to 191 that repeats every 128 pixels: pixel 130 gets 64 + 2 = 66.
        for (size_t i = 0; i < size_t(gw) * 3 * gh; ++i) px[i] = uint8_t(64 + (i / 3) % 128);
        map->data = px;
        info->pGainMap->pGainMapImage = map;
        if (r->pUltraHDRInfo != nullptr) throw ScenarioError("watermark.gain_map: the request already has Ultra HDR data");
        r->pUltraHDRInfo = info;
        if (r->pParamsHolder != nullptr) r->pParamsHolder->setValue("ultra_hdr_enable", "true");
    }
    if (json_object* m = sj::field(w.get(), "mask")) {
        sizeOf(m, where + ".mask", &gw, &gh);
        auto* hdr = tracked(new android::LocalHDRData());
        hdr->valid = 1;
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_Y8;
        spec.width = gw;
        spec.height = gh;
        spec.name = "mask";
        hdr->hwBuffer56 = DizHostBuffers::create(spec, "quorvel-sim", __LINE__);
        // Each row has one shade, from 32 to 231, repeating after 200 rows: row 205 gets 32 + 5 =
        // 37. Asking for each row's address leaves any stride to the buffer.
        for (uint32_t y = 0; y < gh; ++y) std::memset(DizHostBuffers::planeRow(hdr->hwBuffer56, 0, y), int(32 + y % 200), gw);
        hdr->maskWidth = int32_t(gw);
        hdr->maskHeight = int32_t(gh);
        r->pLocalHDRMeta = hdr;
    }
    // The reset has to precede the pushes, and it also runs when there is no "app" list, so that
    // answers scripted for an earlier run do not reach this one.
    DizWatermarkApp::reset();
    if (json_object* app = sj::field(w.get(), "app"))
        for (size_t i = 0; i < json_object_array_length(app); ++i)
            DizWatermarkApp::push(answerOf(json_object_array_get_idx(app, i), where + ".app[" + std::to_string(i) + "]"));
}

json_object* writeWatermarkOutputs(const Scenario& s, const android::AlgoProcessData* r, const std::string& outDir,
                                   std::string* error) {
    if (s.watermark.empty()) return nullptr;
    // mkdir makes a single level, so outDir has to exist. Its result is not looked at: the
    // directory may be there already, and a real failure shows at the first file written.
    const std::string dir = outDir + "/watermark";
    ::mkdir(dir.c_str(), 0755);
    json_object* o = json_object_new_object();
    json_object_object_add(o, "slogan_block", json_object_new_string(r->sloganInfo.toStr().c_str()));
    json_object* files = json_object_new_array();
    for (size_t i = 0; i < sloganBitmaps().size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "slogan_%02zu.rgba", i);
        // A failed slogan write ends the function with a partial report, whereas later buffer
        // writes set *error and carry on. The caller has to look at *error and not just at the
        // returned pointer.
        if (!writeBytes(dir + "/" + name, sloganBitmaps()[i].data(), sloganBitmaps()[i].size(), error)) return o;
        json_object_array_add(files, json_object_new_string(name));
    }
    json_object_object_add(o, "slogans", files);
    json_object* edit = json_object_new_object();
    json_object_object_add(edit, "slogan_scale", json_object_new_double(r->watermarkSloganScale));
    json_object_object_add(edit, "slogan_width", json_object_new_int(int(r->watermarkSloganWidth)));
    json_object_object_add(edit, "slogan_height", json_object_new_int(int(r->watermarkSloganHeight)));
    json_object_object_add(edit, "border_x", json_object_new_int(r->watermarkBorderX));
    json_object_object_add(edit, "border_y", json_object_new_int(r->watermarkBorderY));
    json_object_object_add(edit, "border_color_scale", json_object_new_double(r->watermarkBorderColorScale));
    json_object_object_add(edit, "use_black_border", json_object_new_boolean(r->watermarkUseBlackBorder));
    // strnlen stops at the array's end, so text that fills the array without a terminator is still
    // read within bounds.
    json_object_object_add(edit, "colors_info",
                           json_object_new_string_len(r->watermarkColorsInfo,
                                                      int(strnlen(r->watermarkColorsInfo, sizeof(r->watermarkColorsInfo)))));
    if (r->watermarkSloganPng.engaged) {
        if (!writeBytes(dir + "/slogan.png", r->watermarkSloganPng.bytes.data(), r->watermarkSloganPng.bytes.size(), error))
            return o;
        json_object_object_add(edit, "png", json_object_new_string("slogan.png"));
    }
    if (json_object* overlap = writeBuffer(r->watermarkOverlapImage, dir, "overlap", error))
        json_object_object_add(edit, "overlap", overlap);
    json_object_object_add(o, "edit", edit);
    const android::AiMasterWatermarkInfo& ai = r->aiMasterWatermarkInfo;
    json_object* aim = json_object_new_object();
    json_object_object_add(aim, "scale", json_object_new_double(ai.scale));
    json_object_object_add(aim, "style_id", json_object_new_string(ai.styleId.c_str()));
    json_object_object_add(aim, "background_type", json_object_new_int(ai.backgroundType));
    json_object_object_add(aim, "image_display_rect", floats(ai.imageDisplayRect, 4));
    json_object_object_add(aim, "video_display_rect", floats(ai.videoDisplayRect, 4));
    json_object* elements = json_object_new_array();
    for (size_t i = 0; i < ai.elementList.size(); ++i) {
        const android::AiMasterWatermarkElement& e = ai.elementList[i];
        json_object* je = json_object_new_object();
        const float rect[4] = {e.left, e.top, e.right, e.bottom};
        json_object_object_add(je, "rect", floats(rect, 4));
        json_object_object_add(je, "composite_a", json_object_new_int(e.compositeA));
        json_object_object_add(je, "composite_b", json_object_new_int(e.compositeB));
        char stem[64];
        std::snprintf(stem, sizeof stem, "element_%02zu", i);
        if (e.png.engaged && writeBytes(dir + "/" + stem + ".png", e.png.bytes.data(), e.png.bytes.size(), error))
            json_object_object_add(je, "png", json_object_new_string((std::string(stem) + ".png").c_str()));
        if (json_object* ov = writeBuffer(e.overlapImage, dir, std::string(stem) + "_overlap", error))
            json_object_object_add(je, "overlap", ov);
        if (e.gainmapCrop != nullptr) {
            const std::string name = std::string(stem) + "_gainmap.rgb";
            writeBytes(dir + "/" + name, e.gainmapCrop->data, size_t(e.gainmapCrop->stride) * e.gainmapCrop->height, error);
            json_object_object_add(je, "gainmap", json_object_new_string(name.c_str()));
        }
        json_object_array_add(elements, je);
    }
    json_object_object_add(aim, "elements", elements);
    json_object_object_add(o, "ai_master", aim);
    if (r->pUltraHDRInfo != nullptr && r->pUltraHDRInfo->pGainMap != nullptr && r->pUltraHDRInfo->pGainMap->pGainMapImage) {
        const buffer_info_t* map = r->pUltraHDRInfo->pGainMap->pGainMapImage;
        // Written with its row stride, unlike the packed files from writeBuffer, so the report
        // names the stride and a reader has to step by it.
        writeBytes(dir + "/gain_map.rgb", map->data, size_t(map->stride) * map->height, error);
        json_object* g = json_object_new_object();
        json_object_object_add(g, "file", json_object_new_string("gain_map.rgb"));
        json_object_object_add(g, "width", json_object_new_int(int(map->width)));
        json_object_object_add(g, "height", json_object_new_int(int(map->height)));
        json_object_object_add(g, "stride", json_object_new_int(int(map->stride)));
        json_object_object_add(o, "gain_map", g);
    }
    if (r->pLocalHDRMeta != nullptr) {
        // hwBuffer64 takes precedence when set; otherwise the mask comes from hwBuffer56, the
        // member applyWatermark fills.
        void* mask = r->pLocalHDRMeta->hwBuffer64 != nullptr ? r->pLocalHDRMeta->hwBuffer64 : r->pLocalHDRMeta->hwBuffer56;
        if (json_object* m = writeBuffer(mask, dir, "mask", error)) json_object_object_add(o, "mask", m);
    }
    json_object* requests = json_object_new_array();
    for (const std::vector<std::string>& list : DizWatermarkApp::requests()) {
        json_object* l = json_object_new_array();
        for (const std::string& item : list) json_object_array_add(l, json_object_new_string(item.c_str()));
        json_object_array_add(requests, l);
    }
    json_object_object_add(o, "app_requests", requests);
    DizWatermarkApp::reset();  // answers still on their way are delivered or broken now
    return o;
}

}  // namespace sim
