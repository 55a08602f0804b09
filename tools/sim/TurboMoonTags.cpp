/*
 * Turns a scenario's "turbo_moon" object into the metadata entries of a capture, filling in a
 * default for most settings left out. Small readers check a field's type, length and range and
 * hand back plain numbers; the entry builders wrap these with a tag and a type, and
 * parseTurboMoonSection collects the results in one list. That list goes in at the front of the
 * scenario's metadata, and the callback address goes into its parameters. The scenario's first
 * frame must be filled in beforehand, because its size supplies the default snapshot and crop
 * rectangles.
 */
#include "TurboMoonTags.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "DIZHostCallbacks.h"
#include "HybridRawBlocks.h"
#include "Scenario.h"
#include "ScenarioJson.h"
#include "system/camera_metadata_tags.h"

namespace sim {

namespace {

using namespace sj;

// The bounds are held as 64-bit values so that a number is compared with them before anything
// narrows it to 32 bits.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr size_t kGammaPoints = 257;
constexpr int64_t kMaxShadingPoints = 4096;  // past the engine's 1,024, to reach its bound
constexpr int kFaceCountAt = 8;               // the face record's count word

// Leaves byNumber at its initial value; the tag is identified by its string, and numbered() is the
// counterpart for tags with a platform constant.
MetaEntry named(const char* tag, MetaType type) {
    MetaEntry e;
    e.tagName = tag;
    e.type = type;
    return e;
}

MetaEntry numbered(uint32_t tag, MetaType type) {
    MetaEntry e;
    e.tag = tag;
    e.byNumber = true;
    e.type = type;
    return e;
}

// Takes the entry by value, so calls can be nested around named() or numbered(). The integer list
// carries Byte, Int32, Int64 and Rational payloads alike; the entry's type tells them apart.
MetaEntry withInts(MetaEntry e, const std::vector<int64_t>& values) {
    e.ints = values;
    return e;
}

// Float payloads travel in the separate list of doubles, so an entry built here leaves its integer
// list untouched.
MetaEntry withReals(MetaEntry e, const std::vector<double>& values) {
    e.reals = values;
    return e;
}

// n integers of a field (within lo..hi), or the default when the field is absent.
std::vector<int64_t> ints(json_object* obj, const char* key, size_t n, const std::string& where, std::vector<int64_t> dflt,
                          int64_t lo = kInt32Min, int64_t hi = kInt32Max) {
    json_object* v = field(obj, key);
    // The default is returned as it stands: neither its length nor its range is checked against n,
    // lo and hi.
    if (v == nullptr) return dflt;
    const std::string w = sub(where, key);
    expectType(v, json_type_array, w);
    // The count must match exactly. The loop below reads n elements, so it relies on fail() not
    // returning.
    if (json_object_array_length(v) != n) fail(w, "needs " + std::to_string(n) + " values");
    std::vector<int64_t> out;
    for (size_t i = 0; i < n; ++i) out.push_back(getInt(json_object_array_get_idx(v, i), idx(w, i), lo, hi));
    return out;
}

double finiteFloat(json_object* v, const std::string& where) {
    const double d = getNumber(v, where);
    // Both tests are needed: a NaN compares false with the limit and would pass the second one,
    // while 1e39 is finite as a double but beyond the largest float, about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) fail(where, "must be a finite float");
    return d;
}

std::vector<double> reals(json_object* obj, const char* key, size_t n, const std::string& where, std::vector<double> dflt) {
    json_object* v = field(obj, key);
    if (v == nullptr) return dflt;
    const std::string w = sub(where, key);
    expectType(v, json_type_array, w);
    if (json_object_array_length(v) != n) fail(w, "needs " + std::to_string(n) + " values");
    std::vector<double> out;
    for (size_t i = 0; i < n; ++i) out.push_back(finiteFloat(json_object_array_get_idx(v, i), idx(w, i)));
    return out;
}

double number(json_object* obj, const char* key, const std::string& where, double dflt) {
    json_object* v = field(obj, key);
    return v != nullptr ? finiteFloat(v, sub(where, key)) : dflt;
}

// lo and hi bind only a value that is given. A default may lie outside them, which lets a caller
// use it as a mark for "absent".
int64_t integer(json_object* obj, const char* key, const std::string& where, int64_t dflt, int64_t lo = kInt32Min,
                int64_t hi = kInt32Max) {
    json_object* v = field(obj, key);
    return v != nullptr ? getInt(v, sub(where, key), lo, hi) : dflt;
}

// start + step * k for k below n: {"start", "step"} of a field, or the defaults.
std::vector<double> ramp(json_object* obj, const char* key, size_t n, const std::string& where, double start, double step) {
    // Either key may be left out; the missing one keeps the caller's default.
    if (json_object* v = field(obj, key)) {
        const std::string w = sub(where, key);
        expectType(v, json_type_object, w);
        checkKeys(v, {"start", "step"}, w);
        start = number(v, "start", w, start);
        step = number(v, "step", w, step);
    }
    std::vector<double> out;
    // Each point is computed from k instead of by adding up, so rounding errors do not build along
    // the curve. With 257 points, start 0 and step 4, the values run from 0 to 1024.
    for (size_t k = 0; k < n; ++k) out.push_back(start + step * double(k));
    // Start and step can each fit a float while a later point does not: start 0 and step 2e38 give
    // 4e38 at k = 2. Hence the finished points are tested as well.
    for (double x : out)
        if (std::fabs(x) > double(std::numeric_limits<float>::max())) fail(sub(where, key), "leaves the float range");
    return out;
}

// The lens-shading map: {"points", "start", "step"}, four gains a point (R, Gr, Gb, B).
MetaEntry shadingMap(json_object* obj, const std::string& where) {
    // By default 204 points make 816 gains, rising from 1.0 to 1 + 815/1024, about 1.796.
    int64_t points = 204;
    double start = 1.0, step = 1.0 / 1024;
    if (json_object* v = field(obj, "lsc_map")) {
        const std::string w = sub(where, "lsc_map");
        expectType(v, json_type_object, w);
        checkKeys(v, {"points", "start", "step"}, w);
        points = integer(v, "points", w, points, 1, kMaxShadingPoints);
        start = number(v, "start", w, start);
        step = number(v, "step", w, step);
    }
    std::vector<double> map;
    // k counts gains, not points, so the four channels of one point differ too: the first point
    // gets 1, 1 + 1/1024, 1 + 2/1024 and 1 + 3/1024 by default.
    for (int64_t k = 0; k < 4 * points; ++k) map.push_back(start + step * double(k));
    return withReals(numbered(ANDROID_STATISTICS_LENS_SHADING_MAP, MetaType::Float), map);
}

// The platform face record: {"faces" (at most 10 of left, top, width, height), "count" (the
// record's face count, default the faces given), "fd_size", "orientation"}.
MetaEntry faceRecord(json_object* obj, const std::string& where) {
    hrblocks::FaceRoi f;
    f.captureTag = false;
    // -1 stands for "no count given" and keeps the count that the block builder wrote.
    int64_t count = -1;
    if (json_object* v = field(obj, "face_roi")) {
        const std::string w = sub(where, "face_roi");
        expectType(v, json_type_object, w);
        checkKeys(v, {"faces", "count", "fd_size", "orientation"}, w);
        if (json_object* faces = field(v, "faces")) {
            const std::string fw = sub(w, "faces");
            expectType(faces, json_type_array, fw);
            const size_t n = json_object_array_length(faces);
            if (n > size_t(hrblocks::kMaxFaces)) fail(fw, "the face record holds at most 10 faces");
            for (size_t i = 0; i < n; ++i) {
                json_object* face = expectType(json_object_array_get_idx(faces, i), json_type_array, idx(fw, i));
                if (json_object_array_length(face) != 4) fail(idx(fw, i), "needs left, top, width and height");
                std::vector<uint32_t> r;
                // The full unsigned 32-bit range is accepted, so the bounds are passed explicitly
                // in place of the signed defaults.
                for (size_t k = 0; k < 4; ++k) r.push_back(uint32_t(getInt(json_object_array_get_idx(face, k), idx(idx(fw, i), k), 0, 0xFFFFFFFFll)));
                f.faces.push_back(r);
            }
        }
        // An explicit 0 differs from an absent count, and the value is not tied to the faces
        // listed: two faces with a count of 5 give a record that claims five.
        count = integer(v, "count", w, -1, 0, 0xFFFFFFFFll);
        const std::vector<int64_t> size = ints(v, "fd_size", 2, w, {0, 0}, 0, kInt32Max);
        f.fdWidth = uint32_t(size[0]);
        f.fdHeight = uint32_t(size[1]);
        f.orientation = int32_t(integer(v, "orientation", w, 0));
    }
    // Built even without a "face_roi" field, so the metadata always carries a face record, by
    // default one with no faces.
    hrblocks::Bytes b = hrblocks::faceRoiBlock(f);
    if (count >= 0) {
        const uint32_t c = uint32_t(count);
        // Overwrites just the four bytes of the count, in the machine's byte order, once the block
        // is complete; the rectangles stay as they were laid out.
        std::memcpy(&b[kFaceCountAt], &c, sizeof(c));
    }
    // The block is widened to one integer per byte, the form in which Byte entries are held.
    return withInts(named("com.tavro.PlatformFaceROIInfoDIZ", MetaType::Byte), std::vector<int64_t>(b.begin(), b.end()));
}

// A colour matrix of nine numbers as the rationals of the colour-transform tag (x / 1024).
MetaEntry colourTransform(json_object* obj, const std::string& where) {
    const std::vector<double> m = reals(obj, "color_transform", 9, where, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    std::vector<int64_t> rationals;
    for (double x : m) {
        // Rounds to the nearest 1/1024: 1.5 becomes 1536/1024 exactly, 0.3 becomes 307/1024.
        const double scaled = std::round(x * 1024.0);
        // Tested before the conversion to an integer, while the value is still a double. It limits
        // a coefficient to a magnitude just under 2097152.
        if (std::fabs(scaled) > double(kInt32Max)) fail(sub(where, "color_transform"), "leaves the rational range");
        // Numerator, then denominator: nine coefficients become eighteen integers, and the tag
        // depends on this pairing.
        rationals.push_back(int64_t(scaled));
        rationals.push_back(1024);
    }
    return withInts(numbered(ANDROID_COLOR_CORRECTION_TRANSFORM, MetaType::Rational), rationals);
}

}  // namespace

void parseTurboMoonSection(json_object* root, Scenario* s) {
    json_object* v = field(root, "turbo_moon");
    if (v == nullptr) return;
    const std::string where = "turbo_moon";
    expectType(v, json_type_object, where);
    checkKeys(v, {"sensor", "snapshot_size", "iso", "exposure_ns", "isp_boost", "aec_lux", "ev_compensation",
                  "dynamic_black_level", "wb_gains", "color_transform", "gamma", "ipe_gamma", "color_temperature",
                  "orientation", "crop_region", "crop_regions", "output_shift", "ev_plus", "lsc_map", "face_roi",
                  "ccm_sync", "vendor_gains", "data_callback"},
              where);
    // Reads the first frame without a check, so the frames must be parsed, and not be empty,
    // before a scenario with this section gets here.
    const int64_t w = s->frames[0].width, h = s->frames[0].height;
    const std::string sensor = field(v, "sensor") ? getNonEmptyString(field(v, "sensor"), sub(where, "sensor")) : "imx586";
    if (sensor.size() > 32) fail(sub(where, "sensor"), "at most 32 characters");
    std::vector<int64_t> name(sensor.begin(), sensor.end());
    // The terminating zero is part of the payload: "imx586" is sent as seven bytes, and the
    // longest name allowed as 33.
    name.push_back(0);
    std::vector<MetaEntry> e;
    e.push_back(withInts(named("com.tavro.SensorName", MetaType::Byte), name));
    e.push_back(withInts(named("com.tavro.ainight.snapshot.size", MetaType::Int32), ints(v, "snapshot_size", 2, where, {w, h})));
    e.push_back(withInts(numbered(ANDROID_SENSOR_SENSITIVITY, MetaType::Int32), {integer(v, "iso", where, 400)}));
    // Exposure is a 64-bit entry with its own upper bound, since 32 bits of nanoseconds would end
    // at about 2.1 seconds.
    e.push_back(withInts(numbered(ANDROID_SENSOR_EXPOSURE_TIME, MetaType::Int64),
                         {integer(v, "exposure_ns", where, 33333333, 0, std::numeric_limits<int64_t>::max())}));
    e.push_back(withInts(numbered(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, MetaType::Int32), {integer(v, "isp_boost", where, 100)}));
    e.push_back(withReals(named("com.qti.chi.statsaec.AecLux", MetaType::Float), {number(v, "aec_lux", where, 7.5)}));
    e.push_back(withInts(numbered(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, MetaType::Int32), {integer(v, "ev_compensation", where, 0)}));
    e.push_back(withReals(numbered(ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, MetaType::Float),
                          reals(v, "dynamic_black_level", 4, where, {64, 64, 64, 64})));
    e.push_back(withReals(numbered(ANDROID_COLOR_CORRECTION_GAINS, MetaType::Float), reals(v, "wb_gains", 4, where, {2.0, 1.0, 1.0, 1.6})));
    e.push_back(colourTransform(v, where));
    e.push_back(withReals(named("com.tavro.gamma.info", MetaType::Float), ramp(v, "gamma", kGammaPoints, where, 0, 4)));
    e.push_back(withReals(named("com.tavro.ipe.gamma.info", MetaType::Float), ramp(v, "ipe_gamma", kGammaPoints, where, 0, 4)));
    e.push_back(withInts(named("com.tavro.pf.colortemperature", MetaType::Int32), {integer(v, "color_temperature", where, 5000)}));
    e.push_back(withInts(numbered(ANDROID_JPEG_ORIENTATION, MetaType::Int32), {integer(v, "orientation", where, 0)}));
    e.push_back(withInts(numbered(ANDROID_SCALER_CROP_REGION, MetaType::Int32), ints(v, "crop_region", 4, where, {0, 0, w, h})));
    // Eight numbers are two rectangles one after the other; by default both cover the whole frame.
    e.push_back(withInts(named("com.qti.cropregions.crop_regions", MetaType::Int32),
                         ints(v, "crop_regions", 8, where, {0, 0, w, h, 0, 0, w, h})));
    e.push_back(withInts(named("com.tavro.snapshot.outputshift", MetaType::Int32), ints(v, "output_shift", 2, where, {0, 0})));
    e.push_back(withReals(named("com.qti.stats_control.hdr_EV_Plus", MetaType::Float), {number(v, "ev_plus", where, 0)}));
    e.push_back(shadingMap(v, where));
    e.push_back(faceRecord(v, where));
    // Alternatives the engine's inputs prefer when present: given only when asked for.
    if (field(v, "ccm_sync"))
        e.push_back(withReals(named("com.tavro.custom.ccm.sync.result", MetaType::Float), reals(v, "ccm_sync", 9, where, {})));
    if (json_object* g = field(v, "vendor_gains")) {
        const std::string gw = sub(where, "vendor_gains");
        expectType(g, json_type_object, gw);
        checkKeys(g, {"sensor_gain", "isp_gain", "lux_index"}, gw);
        // Each gain is added on its own, so a scenario can supply one and leave the others absent.
        // The 0 passed as default is not used, because the field has just been found.
        if (field(g, "sensor_gain"))
            e.push_back(withReals(named("com.tavro.rawhdr.sensor.gain", MetaType::Float), {number(g, "sensor_gain", gw, 0)}));
        if (field(g, "isp_gain"))
            e.push_back(withReals(named("com.tavro.rawhdr.isp.digital.gain", MetaType::Float), {number(g, "isp_gain", gw, 0)}));
        if (field(g, "lux_index"))
            e.push_back(withReals(named("com.tavro.rawhdr.isp.luxindex", MetaType::Float), {number(g, "lux_index", gw, 0)}));
    }
    // Before the scenario's own common entries, which replace them.
    s->metadata.insert(s->metadata.begin(), e.begin(), e.end());
    // The host's journalling data callback, which the capture calls at its end.
    if (!field(v, "data_callback") || getBool(field(v, "data_callback"), sub(where, "data_callback")))
        s->params.emplace_back("jni_custom_data_callback_ptr", DizHostCallbacks::dataCallbackAddress());
}

}  // namespace sim
