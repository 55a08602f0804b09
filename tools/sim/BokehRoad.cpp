/*
 * Turns the scenario's "stereo" pattern and "bokeh" section into input data for a capture, and
 * measures afterwards what the capture made of frame 0. Parsing fills the scenario's BokehSpec and
 * appends metadata entries to it; applyBokehRequest later copies the remaining settings into a
 * built request. The same texture function draws the input view and, in bokehReport, the
 * noise-free reference, so the residuals need no stored image. The frames must be parsed before
 * the "bokeh" section, because the default focus region is taken from frame 0, and the report must
 * be made while the request's buffers still exist.
 */
#include "BokehRoad.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BokehRoadV1.h"
#include "BokehRun.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "Frames.h"
#include "HybridRawTags.h"
#include "Scenario.h"
#include "ScenarioJson.h"
#include "dizcommon/AlgoProcessData.h"

namespace sim {

namespace {

using namespace sj;

// Layout of the host's input metadata record (111192 bytes: a 16-byte head, eight camera records
// of 13896 bytes, an 8-byte tail) as far as the bokeh capture reads it.
constexpr size_t kInputMetaBytes = 111192;
constexpr size_t kCameraBytes = 13896;
constexpr size_t kCamerasAt = 16;
constexpr size_t kIsValid = 0, kCameraId = 4, kMasterId = 8, kFov = 60, kCrop = 92, kFocusDist = 180, kIso = 188;
constexpr int kMaxCameras = 8;
constexpr int kRegionMargin = 8;  // residual regions keep this far from the subject's edges

// Hashes position and salt to a luma value that is the same on every call, which lets the report
// redraw the picture exactly. The top byte modulo 176 plus 40 gives 40..215, so at gain 1 there is
// room for noise on both sides before clipping.
uint8_t texture(uint32_t x, uint32_t y, uint32_t salt) {
    uint32_t h = x * 374761393u + y * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<uint8_t>(40 + (h >> 24) % 176);
}

bool inside(const std::array<int, 4>& r, int x, int y) {
    return x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3];
}

// Looks the slave pixel up in master coordinates, so content moves left by its disparity: with a
// subject starting at 100 and disparity 8, slave pixel 92 reads master column 100. The subject is
// tested first and so covers the background. The salt offset of 7 gives the two layers different
// textures, and 1000 keeps the column nonnegative for shifts down to -1000; below that it wraps as
// unsigned, which the hash accepts.
uint8_t stereoLuma(const StereoPatternSpec& s, int x, int y, bool slave) {
    const int xs = slave ? x + s.disparity[0] : x;
    if (inside(s.subject, xs, y)) return texture(uint32_t(xs + 1000), uint32_t(y), s.salt + 7);
    const int xb = slave ? x + s.disparity[1] : x;
    return texture(uint32_t(xb + 1000), uint32_t(y), s.salt);
}

// The length must lie in lo..hi, both included; equal bounds ask for an exact count and shorten
// the message. The min and max limits apply to each element, and errors name the element by its
// index.
std::vector<int32_t> intArray(json_object* v, const std::string& where, size_t lo, size_t hi, int64_t min,
                              int64_t max) {
    expectType(v, json_type_array, where);
    const size_t n = json_object_array_length(v);
    if (n < lo || n > hi)
        fail(where, "needs " + (lo == hi ? std::to_string(lo) : std::to_string(lo) + ".." + std::to_string(hi)) +
                        " values");
    std::vector<int32_t> out;
    for (size_t i = 0; i < n; ++i) out.push_back(int32_t(getInt(json_object_array_get_idx(v, i), idx(where, i), min, max)));
    return out;
}

// An absent key leaves *out as it was, so the defaults of the spec's fields survive.
template <size_t N>
void fixed(json_object* obj, const char* key, const std::string& where, std::array<int32_t, N>* out) {
    if (json_object* v = field(obj, key)) {
        const std::vector<int32_t> a = intArray(v, sub(where, key), N, N, INT32_MIN, INT32_MAX);
        std::copy(a.begin(), a.end(), out->begin());
    }
}

// Stores v in little-endian order, one byte per vector element, as byte entries keep each byte in
// an int64_t. 4000 (0x0FA0) becomes 0xA0, 0x0F, 0, 0.
void put32(std::vector<int64_t>& bytes, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes[at + size_t(k)] = (v >> (8 * k)) & 0xFF;
}

// The record starts zeroed and only the given cameras are written, so unused slots keep a zero
// valid word. Camera 1 starts at 16 + 13896 = 13912, which puts its crop at 14004. The caller must
// pass at most kMaxCameras cameras, since more would run past the end of the record.
MetaEntry inputMetaEntry(const std::vector<BokehCameraSpec>& cameras) {
    MetaEntry e;
    e.tagName = "com.tavro.InputMetadataBokehDIZ";
    e.type = MetaType::Byte;
    e.ints.assign(kInputMetaBytes, 0);
    for (size_t i = 0; i < cameras.size(); ++i) {
        const BokehCameraSpec& c = cameras[i];
        const size_t at = kCamerasAt + i * kCameraBytes;
        put32(e.ints, at + kIsValid, 1);
        put32(e.ints, at + kCameraId, uint32_t(c.cameraId));
        put32(e.ints, at + kMasterId, uint32_t(c.masterCameraId));
        for (int k = 0; k < 4; ++k) {
            put32(e.ints, at + kFov + size_t(4 * k), uint32_t(c.fov[size_t(k)]));
            put32(e.ints, at + kCrop + size_t(4 * k), uint32_t(c.crop[size_t(k)]));
        }
        // The distance is stored as the bit pattern of a 32-bit float, not as an integer: 60
        // becomes 0x42700000. Converting it with a cast would store 60 itself.
        const float dist = float(c.focusDistCm);
        uint32_t bits = 0;
        std::memcpy(&bits, &dist, 4);
        put32(e.ints, at + kFocusDist, bits);
        put32(e.ints, at + kIso, uint32_t(c.iso));
    }
    return e;
}

MetaEntry floatEntry(const char* tag, double value) {
    MetaEntry e;
    e.tagName = tag;
    e.type = MetaType::Float;
    e.reals = {value};
    return e;
}

// The section's sensor name, ISO (as the AEC gain, ISO / 100), lux and preview faces.
void captureTags(json_object* v, const std::string& w, Scenario* s) {
    if (json_object* x = field(v, "sensor")) {
        const std::string name = getNonEmptyString(x, sub(w, "sensor"));
        if (name.size() > 32) fail(sub(w, "sensor"), "at most 32 characters");
        MetaEntry e;
        e.tagName = "com.tavro.SensorName";
        e.type = MetaType::Byte;
        e.ints.assign(name.begin(), name.end());
        // The terminating zero is part of the entry, so a 32-character name takes 33 bytes.
        e.ints.push_back(0);
        s->metadata.push_back(e);
    }
    if (json_object* x = field(v, "iso"))
        s->metadata.push_back(floatEntry("com.qti.stats_control.aec_long_gain", double(getInt(x, sub(w, "iso"), 0, 1000000)) / 100.0));
    if (json_object* x = field(v, "lux")) s->metadata.push_back(floatEntry("com.qti.chi.statsaec.AecLux", getNumber(x, sub(w, "lux"))));
    if (json_object* x = field(v, "faces")) s->metadata.push_back(faceRoiEntry(x, sub(w, "faces")));
}

// The pointer refers into s and is valid only while s.frames is not changed. Null means there is
// no first frame or it has another pattern.
const StereoPatternSpec* stereoOfFrame0(const Scenario& s) {
    return !s.frames.empty() && s.frames[0].pattern == kStereoPattern ? &s.frames[0].stereo : nullptr;
}

// Residual against the noise-free render and mean local (3 x 3) variance, inside or outside
// the subject, kRegionMargin plus the disparity away from its edges.
struct Region {
    // These are running sums over n pixels, of the squared residual, the output's variance and the
    // input's variance; regionObject divides them by n.
    double sq = 0, var = 0, inVar = 0;
    long n = 0;
};

// Mean of the squares minus the square of the mean over nine pixels. Eight values of 100 and one
// of 109 give 10209 - 10201 = 8. All neighbours are read without a bounds check, so x and y must
// stay at least one pixel away from the image edges.
double localVariance(const std::vector<uint8_t>& luma, int stride, int x, int y) {
    double s = 0, s2 = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const double v = luma[size_t(y + dy) * size_t(stride) + size_t(x + dx)];
            s += v;
            s2 += v * v;
        }
    return s2 / 9 - (s / 9) * (s / 9);
}

// An empty region reports zeros instead of dividing by zero; "pixels" being 0 tells that apart
// from a perfect match.
json_object* regionObject(const Region& r) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "pixels", json_object_new_int64(r.n));
    json_object_object_add(o, "rms", json_object_new_double(r.n ? std::sqrt(r.sq / double(r.n)) : 0.0));
    json_object_object_add(o, "local_variance", json_object_new_double(r.n ? r.var / double(r.n) : 0.0));
    json_object_object_add(o, "input_local_variance", json_object_new_double(r.n ? r.inVar / double(r.n) : 0.0));
    return o;
}

}  // namespace

void parseStereoPattern(json_object* g, const std::string& gw, int width, int height, StereoPatternSpec* out) {
    // Set before the keys are read, so a given "subject" replaces it. A 1200 x 900 frame gets
    // {400, 300, 400, 300}.
    out->subject = {width / 3, height / 3, width / 3, height / 3};
    if (json_object* v = field(g, "view")) {
        const std::string view = getString(v, sub(gw, "view"));
        if (view != "master" && view != "slave") fail(sub(gw, "view"), "must be \"master\" or \"slave\"");
        out->slave = view == "slave";
    }
    if (json_object* v = field(g, "subject")) {
        const std::vector<int32_t> a = intArray(v, sub(gw, "subject"), 4, 4, 0, 16384);
        std::copy(a.begin(), a.end(), out->subject.begin());
    }
    if (json_object* v = field(g, "disparity")) {
        const std::vector<int32_t> a = intArray(v, sub(gw, "disparity"), 2, 2, -1024, 1024);
        out->disparity = {a[0], a[1]};
    }
    if (json_object* v = field(g, "blur")) out->blur = int(getInt(v, sub(gw, "blur"), 0, 16));
    if (json_object* v = field(g, "texture")) out->salt = uint32_t(getInt(v, sub(gw, "texture"), 0, 0xFFFF));
}

Frame generateStereoFrame(PixelFormat format, int width, int height, double ev, const StereoPatternSpec& s) {
    Frame f;
    f.format = format;
    f.width = width;
    f.height = height;
    f.stride = width;
    // Sized for 4:2:0, a full luma plane followed by half as many chroma bytes. The loop below
    // writes luma only, so chroma stays at the neutral 128.
    f.data.assign(size_t(width) * size_t(height) * 3 / 2, 128);
    const double gain = std::pow(2.0, ev);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The product is clamped before the narrowing cast, or bright pixels would wrap: at ev
            // 1 a value of 215 becomes 430 and is stored as 255.
            const double v = std::round(stereoLuma(s, x, y, s.slave) * gain);
            f.data[size_t(y) * size_t(width) + size_t(x)] = uint8_t(std::clamp(v, 0.0, 255.0));
        }
    return f;
}

void parseBokehSection(json_object* root, Scenario* s) {
    json_object* v = field(root, "bokeh");
    if (v == nullptr) return;
    const std::string w = "bokeh";
    expectType(v, json_type_object, w);
    // The list also names keys that the helpers called further down read from the same object,
    // such as "sensor" and "lux" in captureTags. A new key has to be added here as well as in its
    // reader.
    checkKeys(v, {"generation", "cameras", "focus_roi", "preview_state", "roles", "dump", "alongside", "debug_properties",
                   "sensor", "iso", "lux", "faces", "parallel", "gyro", "ois", "af_dac", "debug", "dump_folder", "clock"},
              w);
    BokehSpec& b = s->bokeh;
    b.enabled = true;
    if (json_object* g = field(v, "generation")) b.generation = int(getInt(g, sub(w, "generation"), 0, 1));
    if (json_object* d = field(v, "dump")) b.dump = getBool(d, sub(w, "dump"));
    if (json_object* d = field(v, "debug_properties")) b.debugProperties = getBool(d, sub(w, "debug_properties"));
    if (json_object* cams = field(v, "cameras")) {
        expectType(cams, json_type_array, sub(w, "cameras"));
        const size_t n = json_object_array_length(cams);
        // The upper limit keeps inputMetaEntry inside its fixed-size record.
        if (n < 1 || n > kMaxCameras) fail(sub(w, "cameras"), "needs 1..8 records");
        for (size_t i = 0; i < n; ++i) {
            json_object* c = json_object_array_get_idx(cams, i);
            const std::string cw = idx(sub(w, "cameras"), i);
            expectType(c, json_type_object, cw);
            checkKeys(c, {"camera_id", "master_camera_id", "fov", "crop", "focus_dist_cm", "iso"}, cw);
            BokehCameraSpec cam;
            if (json_object* x = field(c, "camera_id")) cam.cameraId = int32_t(getInt(x, sub(cw, "camera_id"), 0, 255));
            if (json_object* x = field(c, "master_camera_id"))
                cam.masterCameraId = int32_t(getInt(x, sub(cw, "master_camera_id"), 0, 255));
            fixed(c, "fov", cw, &cam.fov);
            fixed(c, "crop", cw, &cam.crop);
            if (json_object* x = field(c, "focus_dist_cm")) cam.focusDistCm = getNumber(x, sub(cw, "focus_dist_cm"));
            if (json_object* x = field(c, "iso")) cam.iso = int32_t(getInt(x, sub(cw, "iso"), 0, 1000000));
            b.cameras.push_back(cam);
        }
    } else {
        // Without "cameras" there are two default records, ids 0 and 2, both naming camera 0 as
        // their master.
        b.cameras.resize(2);
        b.cameras[1].cameraId = 2;
    }
    // The default goes in first and the key then overrides it. Filling it in afterwards for an
    // empty region would undo "none", which is stored as an empty list and suppresses the tag at
    // the end of this function.
    b.focusRoi = defaultFocusRoi(*s);
    if (json_object* f = field(v, "focus_roi")) b.focusRoi = parseFocusRoi(f, sub(w, "focus_roi"));
    if (json_object* p = field(v, "preview_state")) b.previewState = int32_t(getInt(p, sub(w, "preview_state"), -1, 255));
    if (json_object* r = field(v, "roles")) b.roles = intArray(r, sub(w, "roles"), 1, 24, 0, 255);
    if (json_object* a = field(v, "alongside")) b.alongside = parseBokehAlongside(a, sub(w, "alongside"));
    if (json_object* p = field(v, "parallel")) {
        parseBokehParallel(p, sub(w, "parallel"), &b.parallel);
        // The generation has to be read before this check, since the parallel path is accepted
        // with generation 0 only.
        if (b.parallel.enabled && b.generation != 0)
            fail(sub(w, "parallel"), "needs the generation-0 libraries (with the depth-size entry)");
    }
    s->metadata.push_back(inputMetaEntry(b.cameras));
    captureTags(v, w, s);
    parseBokehPackets(v, w, s);
    if (!b.focusRoi.empty()) s->metadata.push_back(focusRoiEntry(b.focusRoi));
}

std::vector<int32_t> parseFocusRoi(json_object* v, const std::string& where) {
    if (json_object_get_type(v) == json_type_string) {
        if (getString(v, where) != "none") fail(where, "must be six values or \"none\"");
        return {};
    }
    return intArray(v, where, 6, 6, INT32_MIN, INT32_MAX);
}

std::vector<int32_t> defaultFocusRoi(const Scenario& s) {
    const StereoPatternSpec* st = stereoOfFrame0(s);
    const std::array<int, 4> r = st != nullptr ? st->subject : std::array<int, 4>{0, 0, 64, 64};
    // The four middle values are corners, not a size. The subject {400, 300, 400, 300} gives {1,
    // 408, 308, 792, 592, 1}; without a stereo frame the 64-pixel square gives {1, 8, 8, 56, 56,
    // 1}.
    return {1, r[0] + kRegionMargin, r[1] + kRegionMargin, r[0] + r[2] - kRegionMargin, r[1] + r[3] - kRegionMargin, 1};
}

MetaEntry focusRoiEntry(const std::vector<int32_t>& roi) {
    MetaEntry e;
    e.tagName = kFocusRoiTag;
    e.type = MetaType::Int32;
    e.ints.assign(roi.begin(), roi.end());
    return e;
}

void applyBokehRequest(const Scenario& s, android::AlgoProcessData* r) {
    if (!s.bokeh.enabled || r == nullptr) return;
    r->processDataResult.previewResult.result = s.bokeh.previewState;
    // This switch and the next are process-wide, not part of the request, so the latest call
    // decides for every capture. An alongside scenario is a copy that keeps both values, so the
    // two captures agree.
    android::DIZDump::mDumpEnable = s.bokeh.dump;
    g_PropEnableFlag = s.bokeh.debugProperties;
    // The role list may be longer than the request has slots; the surplus is ignored, and slots
    // without a role keep the value they had.
    for (size_t i = 0; i < s.bokeh.roles.size() && i < size_t(android::AlgoProcessData::kMaxBuffers); ++i)
        r->dizInputBuff[i].role = s.bokeh.roles[i];
}

// The caller owns the returned object. Residuals are added only when frame 0 is a stereo frame and
// slot 0 still has a buffer; otherwise the report ends after the crop rectangle.
json_object* bokehReport(const Scenario& s, const std::vector<Frame>& inputs, android::AlgoProcessData* r) {
    if (!s.bokeh.enabled || r == nullptr) return nullptr;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "generation", json_object_new_int(s.bokeh.generation));
    json_object_object_add(o, "libraries", bokehLibrariesReport(s.deviceRoot));
    json_object* crop = json_object_new_array();
    for (int32_t v : {r->cropRect.left, r->cropRect.top, r->cropRect.right, r->cropRect.bottom})
        json_object_array_add(crop, json_object_new_int(v));
    json_object_object_add(o, "cropRect", crop);
    const StereoPatternSpec* st = stereoOfFrame0(s);
    void* buffer = r->dizInputBuff[0].imageBuffer;
    if (st == nullptr || inputs.empty() || buffer == nullptr) return o;
    const FrameSpec& spec = s.frames[0];
    const Frame clean = generateStereoFrame(spec.format, spec.width, spec.height, spec.ev, *st);
    const int w = spec.width, h = spec.height;
    std::vector<uint8_t> out(size_t(w) * size_t(h));
    // Rows are fetched one at a time through the host's buffer access and packed to a stride of w,
    // so the result can be indexed like the clean frame.
    for (int y = 0; y < h; ++y) std::memcpy(&out[size_t(y) * size_t(w)], DizHostBuffers::planeRow(buffer, 0, uint32_t(y)), size_t(w));
    // With disparities 8 and 2 the margin is 16. For the subject {400, 300, 400, 300} the inner
    // box is {416, 316, 368, 268} and the outer {384, 284, 432, 332}. Pixels between the two count
    // for neither region, which keeps the subject's edges out of the figures. A subject no larger
    // than twice the margin leaves the inner box empty and reports 0 pixels.
    const int m = kRegionMargin + std::max(std::abs(st->disparity[0]), std::abs(st->disparity[1]));
    const std::array<int, 4>& sub = st->subject;
    const std::array<int, 4> inner = {sub[0] + m, sub[1] + m, sub[2] - 2 * m, sub[3] - 2 * m};
    const std::array<int, 4> outer = {sub[0] - m, sub[1] - m, sub[2] + 2 * m, sub[3] + 2 * m};
    Region subject, background;
    // The outermost rows and columns are skipped because localVariance reads a 3 x 3 window.
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            Region* g = inside(inner, x, y) ? &subject : (!inside(outer, x, y) ? &background : nullptr);
            if (g == nullptr) continue;
            const double d = double(out[size_t(y) * size_t(w) + size_t(x)]) - clean.data[size_t(y) * size_t(w) + size_t(x)];
            g->sq += d * d;
            g->var += localVariance(out, w, x, y);
            // The input is measured over the same pixels as the output, so the two variances in
            // the report can be compared directly.
            g->inVar += localVariance(inputs[0].data, inputs[0].stride, x, y);
            ++g->n;
        }
    json_object* regions = json_object_new_object();
    json_object_object_add(regions, "subject", regionObject(subject));
    json_object_object_add(regions, "background", regionObject(background));
    json_object_object_add(o, "residuals", regions);
    return o;
}

}  // namespace sim
