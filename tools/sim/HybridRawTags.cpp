/*
 * Reads the scenario's "hybrid_raw" section and turns it into metadata entries, a scene result and
 * a list of cancels. Each block parser checks its JSON, fills a plain struct or value list and
 * packs it into an entry, which lands in the static metadata, the metadata shared by the frames or
 * one frame's own. The code after a failed check relies on fail() not returning. Parsing needs the
 * scenario's frames in place; tag registration and the scene step run later from the parsed spec
 * and do nothing when their part of the section was absent.
 */
#include "HybridRawTags.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "DIZMetadata.h"
#include "HybridRawBlocks.h"
#include "Scenario.h"
#include "ScenarioJson.h"
#include "dizcommon/AlgoProcessData.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace sim {

namespace {

using namespace sj;
using hrblocks::Bytes;

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// A block under a vendor tag: bytes, or 32-bit words when the host already has the tag as int32.
MetaEntry blockEntry(const char* tag, const Bytes& bytes) {
    // Bytes are the default form; the entry changes to words when the lookup finds the tag with
    // type int32 and the length divides by 4. A 6-byte block therefore stays bytes even under an
    // int32 tag.
    MetaEntry e;
    e.tagName = tag;
    e.type = MetaType::Byte;
    uint32_t id = 0;
    if (android::DIZVendorTags::findTag(tag, &id) == 0 && get_camera_metadata_tag_type(id) == TYPE_INT32 &&
        bytes.size() % 4 == 0) {
        e.type = MetaType::Int32;
        for (size_t i = 0; i < bytes.size(); i += 4) {
            int32_t w;
            // The word is copied in the host's byte order, so writing the int32 values back to
            // memory gives the same bytes.
            std::memcpy(&w, bytes.data() + i, 4);
            e.ints.push_back(w);
        }
        return e;
    }
    // Each byte becomes one element of ints, so an element stands for one byte here and for four
    // in the word form above.
    e.ints.assign(bytes.begin(), bytes.end());
    return e;
}

// Fills the one list that suits the type: reals for floats, ints for the rest. Integer callers
// pass values that checked() has already truncated and held inside the int32 range, so the cast
// loses nothing.
MetaEntry valuesEntry(const char* tag, MetaType type, const std::vector<double>& values) {
    MetaEntry e;
    e.tagName = tag;
    e.type = type;
    if (type == MetaType::Float) {
        e.reals = values;
    } else {
        for (double v : values) e.ints.push_back(int64_t(v));
    }
    return e;
}

// n integers within lo..hi.
std::vector<int64_t> ints(json_object* v, size_t n, const std::string& where, int64_t lo = kInt32Min,
                          int64_t hi = kInt32Max) {
    // The length must match n exactly; a short list is not padded and a long one is not cut. A bad
    // element is reported with its own index in the path.
    expectType(v, json_type_array, where);
    if (json_object_array_length(v) != n) fail(where, "needs " + std::to_string(n) + " values");
    std::vector<int64_t> out;
    for (size_t i = 0; i < n; ++i) out.push_back(getInt(json_object_array_get_idx(v, i), idx(where, i), lo, hi));
    return out;
}

// An absent key leaves out untouched, so the struct's default rectangle stays. The reference to an
// array of four lets the compiler refuse an array of another length.
void rect(json_object* obj, const char* key, const std::string& where, int32_t (&out)[4]) {
    json_object* v = field(obj, key);
    if (v == nullptr) return;
    const std::vector<int64_t> r = ints(v, 4, sub(where, key));
    for (size_t k = 0; k < 4; ++k) out[k] = int32_t(r[k]);
}

// Infinity and NaN are stopped here, before they reach the arithmetic in ramp() or a cast.
double finite(json_object* v, const std::string& where) {
    const double d = getNumber(v, where);
    if (!std::isfinite(d)) fail(where, "must be a finite number");
    return d;
}

// Values kept within the table's type: integers truncated toward zero inside the int32 range,
// floats inside the float range.
std::vector<double> checked(std::vector<double> out, bool integer, const std::string& where) {
    for (size_t k = 0; k < out.size(); ++k) {
        // Tested again because a ramp can overflow from finite input: start 1e308 and step 1e308
        // give infinity at k = 1.
        if (!std::isfinite(out[k])) fail(where, "value " + std::to_string(k) + " is not finite");
        if (integer) {
            // Truncation comes before the range test, so 2147483647.9 becomes 2147483647 and
            // passes, while 2147483648 fails. A double holds both int32 limits exactly.
            out[k] = std::trunc(out[k]);
            if (out[k] < double(kInt32Min) || out[k] > double(kInt32Max))
                fail(where, "value " + std::to_string(k) + " lies outside the int32 range");
        } else if (std::fabs(out[k]) > double(std::numeric_limits<float>::max())) {
            // The callers narrow these values to float, and that cast is undefined for a value
            // beyond the float range.
            fail(where, "value " + std::to_string(k) + " lies outside the float range");
        }
    }
    return out;
}

// start + step * k for k below n.
std::vector<double> ramp(json_object* obj, size_t n, bool integer, const std::string& where) {
    const double start = finite(requireField(obj, "start", where), sub(where, "start"));
    const double step = finite(requireField(obj, "step", where), sub(where, "step"));
    std::vector<double> out;
    // Each value is computed from k instead of added to the one before, so rounding does not pile
    // up. In integer mode the truncation comes afterwards and per value: start 0 with step 0.5
    // gives 0, 0, 1, 1.
    for (size_t k = 0; k < n; ++k) out.push_back(start + step * double(k));
    return checked(std::move(out), integer, where);
}

// A table of n values: a list of n numbers, or {"start", "step"}.
std::vector<double> table(json_object* v, size_t n, bool integer, const std::string& where) {
    // Whatever is not a list has to be an object with both ramp fields. Callers whose object
    // allows more keys check the keys themselves and call ramp() directly, because the key list
    // here has just two.
    if (json_object_get_type(v) != json_type_array) {
        expectType(v, json_type_object, where);
        checkKeys(v, {"start", "step"}, where);
        return ramp(v, n, integer, where);
    }
    // The list must supply the whole table; missing values are not filled in.
    if (json_object_array_length(v) != n) fail(where, "needs " + std::to_string(n) + " values");
    std::vector<double> out;
    for (size_t k = 0; k < n; ++k) out.push_back(finite(json_object_array_get_idx(v, k), idx(where, k)));
    return checked(std::move(out), integer, where);
}

}  // namespace

// Defined outside the unnamed namespace, so it can be linked from other sources; parseBlocks()
// uses it for "face_roi". Each field is optional, and one left out keeps the default of the
// FaceRoi struct, which also decides the tag.
MetaEntry faceRoiEntry(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"tag", "faces", "orientation", "fd_size"}, where);
    hrblocks::FaceRoi f;
    if (json_object* t = field(v, "tag")) {
        const std::string tag = getString(t, sub(where, "tag"));
        if (tag != "capture" && tag != "platform") fail(sub(where, "tag"), "must be \"capture\" or \"platform\"");
        f.captureTag = tag == "capture";
    }
    if (json_object* faces = field(v, "faces")) {
        const std::string fw = sub(where, "faces");
        expectType(faces, json_type_array, fw);
        const size_t n = json_object_array_length(faces);
        // The count is checked before any face is read, so faceRoiBlock() gets at most kMaxFaces
        // of them.
        if (n > size_t(hrblocks::kMaxFaces)) fail(fw, "the face block holds at most 10 faces");
        for (size_t i = 0; i < n; ++i) {
            // The four values are stored as uint32, so the range goes up to 4294967295 instead of
            // the int32 default, and negative values are refused.
            const std::vector<int64_t> r = ints(json_object_array_get_idx(faces, i), 4, idx(fw, i), 0, 0xFFFFFFFFll);
            f.faces.push_back({uint32_t(r[0]), uint32_t(r[1]), uint32_t(r[2]), uint32_t(r[3])});
        }
    }
    if (json_object* o = field(v, "orientation")) f.orientation = int32_t(getInt(o, sub(where, "orientation"), kInt32Min, kInt32Max));
    if (json_object* d = field(v, "fd_size")) {
        const std::vector<int64_t> size = ints(d, 2, sub(where, "fd_size"), 0, kInt32Max);
        f.fdWidth = uint32_t(size[0]);
        f.fdHeight = uint32_t(size[1]);
    }
    // The flag chooses the tag name, and faceRoiBlock() receives it too as part of the struct, so
    // tag and block come from the same choice.
    return blockEntry(f.captureTag ? "com.tavro.diz.capture.HalInputFaceROI" : "com.tavro.PlatformFaceROIInfoDIZ",
                      hrblocks::faceRoiBlock(f));
}

namespace {

// Either gain may be three numbers or a ramp: start 8 with step -3 gives 8, 5, 2. Exposures have
// to be a list of integers, since ramps are computed in doubles, which hold whole numbers exactly
// just up to 2^53.
MetaEntry dol(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"sensor_gain", "isp_gain", "exposure_ns"}, where);
    hrblocks::Dol d;
    for (const char* key : {"sensor_gain", "isp_gain"}) {
        json_object* g = field(v, key);
        if (g == nullptr) continue;
        const std::vector<double> t = table(g, 3, false, sub(where, key));
        // Picks the destination array that matches the key, so both gains share one reading path.
        // A third key in the loop would fall through to ispGain.
        float* out = std::string(key) == "sensor_gain" ? d.sensorGain : d.ispGain;
        for (size_t k = 0; k < 3; ++k) out[k] = float(t[k]);
    }
    if (json_object* e = field(v, "exposure_ns")) {
        const std::vector<int64_t> t = ints(e, 3, sub(where, "exposure_ns"), 0, std::numeric_limits<int64_t>::max());
        for (size_t k = 0; k < 3; ++k) d.exposureNs[k] = uint64_t(t[k]);
    }
    return blockEntry("com.tavro.DolExposureInfo", hrblocks::dolBlock(d));
}

// The form decides three things that must agree: the keys allowed, the block layout and the tag it
// is stored under. Form 1 carries a frame id and field-of-view rectangles, form 2 a shift and
// snapshot crops.
MetaEntry opticalZoom(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"form", "frame_id", "shift", "cameras"}, where);
    const int form = int(getInt(requireField(v, "form", where), sub(where, "form"), 1, 2));
    // A field of the other form is an error instead of being dropped silently, so a scenario
    // cannot seem to set something the block does not carry.
    if (form == 1 && field(v, "shift")) fail(sub(where, "shift"), "the first form has no snapshot shift");
    if (form == 2 && field(v, "frame_id")) fail(sub(where, "frame_id"), "the second form has no frame id");
    const std::string cw = sub(where, "cameras");
    json_object* list = expectType(requireField(v, "cameras", where), json_type_array, cw);
    const size_t n = json_object_array_length(list);
    if (n < 1 || n > size_t(hrblocks::kMaxZoomCameras)) fail(cw, "holds 1 to 4 cameras");
    // One entry per listed camera, created with the struct's defaults; the loop overwrites the
    // fields that are given.
    std::vector<hrblocks::ZoomCamera> cameras(n);
    for (size_t i = 0; i < n; ++i) {
        json_object* c = json_object_array_get_idx(list, i);
        const std::string w = idx(cw, i);
        expectType(c, json_type_object, w);
        // The two key sets differ in one name: "fov_rect" belongs to the first form and
        // "snapshot_crop" to the second.
        checkKeys(c, form == 1 ? std::set<std::string>{"camera_id", "master_camera_id", "user_crop", "pipeline_crop",
                                                        "fov_rect", "active_array"}
                               : std::set<std::string>{"camera_id", "master_camera_id", "user_crop", "pipeline_crop",
                                                        "active_array", "snapshot_crop"},
                  w);
        hrblocks::ZoomCamera& z = cameras[i];
        if (json_object* id = field(c, "camera_id")) z.cameraId = int32_t(getInt(id, sub(w, "camera_id"), kInt32Min, kInt32Max));
        if (json_object* id = field(c, "master_camera_id"))
            z.masterCameraId = int32_t(getInt(id, sub(w, "master_camera_id"), kInt32Min, kInt32Max));
        // All five rectangles are tried for both forms. The one foreign to the form was left out
        // of the allowed keys above, and rect() skips absent keys, so its default stays.
        rect(c, "user_crop", w, z.userCrop);
        rect(c, "pipeline_crop", w, z.pipelineCrop);
        rect(c, "fov_rect", w, z.fovRect);
        rect(c, "active_array", w, z.activeArray);
        rect(c, "snapshot_crop", w, z.snapshotCrop);
    }
    if (form == 1) {
        int32_t frameId = 0;
        if (json_object* f = field(v, "frame_id")) frameId = int32_t(getInt(f, sub(where, "frame_id"), kInt32Min, kInt32Max));
        return blockEntry("com.tavro.diz.optical.zoom.param", hrblocks::zoomParamBlock(frameId, cameras));
    }
    // Without "shift" the second form's block is built with a shift of 0, 0.
    int32_t shift[2] = {};
    if (json_object* s = field(v, "shift")) {
        const std::vector<int64_t> t = ints(s, 2, sub(where, "shift"));
        shift[0] = int32_t(t[0]);
        shift[1] = int32_t(t[1]);
    }
    return blockEntry("com.tavro.InputMetadataOpticalZoomDIZ", hrblocks::zoomRecordBlock(shift[0], shift[1], cameras));
}

// The pairs are stored flat in list order: [[1, 2], [3, 4]] becomes 1, 2, 3, 4. An empty list is
// refused, so the entry has at least two values.
MetaEntry shiftList(json_object* v, const std::string& where) {
    expectType(v, json_type_array, where);
    const size_t n = json_object_array_length(v);
    if (n < 1 || n > kMaxShiftPairs) fail(where, "holds 1 to " + std::to_string(kMaxShiftPairs) + " pairs");
    MetaEntry e;
    e.tagName = "com.tavro.snapshot.outputshift.list";
    e.type = MetaType::Int32;
    for (size_t i = 0; i < n; ++i)
        for (int64_t x : ints(json_object_array_get_idx(v, i), 2, idx(where, i))) e.ints.push_back(x);
    return e;
}

// Four values per point (R, Gr, Gb, B): {"points", "start", "step"} or {"values"}.
MetaEntry lscMap(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"points", "start", "step", "values"}, where);
    MetaEntry e;
    // This is a platform tag with a fixed number, so the entry is marked to go by number and
    // carries no vendor name.
    e.tag = ANDROID_STATISTICS_LENS_SHADING_MAP;
    e.byNumber = true;
    e.type = MetaType::Float;
    if (json_object* values = field(v, "values")) {
        // The two ways of giving the map exclude each other, even when just one of the ramp fields
        // appears beside "values".
        if (field(v, "points") || field(v, "start") || field(v, "step"))
            fail(where, "give \"values\" or \"points\" with \"start\" and \"step\", not both");
        const std::string vw = sub(where, "values");
        const size_t n = json_object_array_length(expectType(values, json_type_array, vw));
        // Lengths 0 and 6 both fail here, the first as below 4 and the second as not a multiple of
        // 4; 8 values make two points.
        if (n < 4 || n % 4 != 0 || n > 4 * kMaxLscPoints)
            fail(vw, "needs four values per point, 1 to " + std::to_string(kMaxLscPoints) + " points");
        // n is the list's own length, so the length test in table() holds and what remains is its
        // check of each value.
        e.reals = table(values, n, false, vw);
        return e;
    }
    const size_t points = size_t(getInt(requireField(v, "points", where), sub(where, "points"), 1, int64_t(kMaxLscPoints)));
    // The ramp runs through all the values, not once per point: 2 points with start 1 and step 0.5
    // give 1, 1.5, 2, 2.5 to the first and 3, 3.5, 4, 4.5 to the second. ramp() is called directly
    // because table() does not list "points" among its keys.
    e.reals = ramp(v, 4 * points, false, where);
    return e;
}

// 256 values, floats unless {"type": "int32", ...} (the first version reads the tag as integers).
MetaEntry gamma(json_object* v, const std::string& where) {
    // Just the object form can ask for integers; a plain list is stored as floats.
    bool integer = false;
    if (json_object_get_type(v) == json_type_object) {
        // The keys are checked here and ramp() is called directly, since table() has no "type"
        // among its keys.
        checkKeys(v, {"start", "step", "type"}, where);
        if (json_object* t = field(v, "type")) {
            const std::string type = getString(t, sub(where, "type"));
            if (type != "float" && type != "int32") fail(sub(where, "type"), "must be \"float\" or \"int32\"");
            integer = type == "int32";
        }
        return valuesEntry("com.tavro.gamma.info", integer ? MetaType::Int32 : MetaType::Float, ramp(v, 256, integer, where));
    }
    return valuesEntry("com.tavro.gamma.info", MetaType::Float, table(v, 256, false, where));
}

// A blob cut or padded with zeros to "size" bytes (1..65536) when the field is given: the host
// may hand a shorter or longer value than the record.
Bytes sized(Bytes bytes, json_object* v, const std::string& where) {
    // Resizing happens after the block is built, so counts written inside it stay as they were: a
    // block cut short still states its full count. The new length also matters to blockEntry(),
    // which can use words just for a multiple of 4.
    if (json_object* n = field(v, "size")) bytes.resize(size_t(getInt(n, sub(where, "size"), 1, 65536)), 0);
    return bytes;
}

// Builds the samples first, then the header values, then the block, and applies "size" last.
// Without any field the block is built from count 0, start 0 and no samples.
MetaEntry gyro(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"count", "sof", "samples", "size"}, where);
    std::vector<hrblocks::GyroSample> samples;
    if (json_object* list = field(v, "samples")) {
        const std::string w = sub(where, "samples");
        const size_t n = json_object_array_length(expectType(list, json_type_array, w));
        if (n > size_t(hrblocks::kGyroSamples)) fail(w, "at most 120 samples");
        for (size_t i = 0; i < n; ++i) {
            const std::string e = w + "[" + std::to_string(i) + "]";
            json_object* sample = expectType(json_object_array_get_idx(list, i), json_type_array, e);
            if (json_object_array_length(sample) != 4) fail(e, "needs [x, y, z, timestamp]");
            // The whole sample goes through table() so that x, y and z are checked against the
            // float range before they are narrowed.
            const std::vector<double> xyz = table(sample, 4, false, e);
            // The timestamp is read again as an integer, because as a double it would lose its low
            // digits above 2^53.
            const int64_t ts = getInt(json_object_array_get_idx(sample, 3), idx(e, 3), 0, std::numeric_limits<int64_t>::max());
            samples.push_back({float(xyz[0]), float(xyz[1]), float(xyz[2]), uint64_t(ts)});
        }
    }
    // The count defaults to the number of samples but may be given apart from them, so a block can
    // state 5 while 3 samples are listed. The range keeps the cast to uint32 exact.
    const auto count = uint32_t(field(v, "count") ? getInt(field(v, "count"), sub(where, "count"), 0, kInt32Max)
                                                  : int64_t(samples.size()));
    const auto sof = uint64_t(field(v, "sof") ? getInt(field(v, "sof"), sub(where, "sof"), 0, kInt32Max) : 0);
    return blockEntry("com.tavro.camera.gyro.base.startOfExposure", sized(hrblocks::gyroBlock(count, sof, samples), v, where));
}

// Works like gyro(), but a sample is three int32 values: two readings and a timestamp.
MetaEntry ois(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"count", "samples", "size"}, where);
    std::vector<hrblocks::OisSample> samples;
    if (json_object* list = field(v, "samples")) {
        const std::string w = sub(where, "samples");
        const size_t n = json_object_array_length(expectType(list, json_type_array, w));
        if (n > size_t(hrblocks::kOisSamples)) fail(w, "at most 100 samples");
        for (size_t i = 0; i < n; ++i) {
            const std::vector<int64_t> t = ints(json_object_array_get_idx(list, i), 3, w + "[" + std::to_string(i) + "]");
            // A negative timestamp is raised to 0; cast directly to uint64, -1 would become the
            // largest value the type holds.
            samples.push_back({int32_t(t[0]), int32_t(t[1]), uint64_t(std::max<int64_t>(0, t[2]))});
        }
    }
    // As with the gyro block, an explicit count overrides the number of samples listed.
    const auto count = uint32_t(field(v, "count") ? getInt(field(v, "count"), sub(where, "count"), 0, kInt32Max)
                                                  : int64_t(samples.size()));
    return blockEntry("com.tavro.camera.ois.value.oistoeis", sized(hrblocks::oisBlock(count, samples), v, where));
}

MetaEntry gainToLsc(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"mode", "scene", "request_id", "r_gain", "b_gain", "size"}, where);
    // An absent field counts as 0. The lower limit is a parameter because "mode" is stored
    // unsigned and must not be negative, while "scene" and "request_id" may be.
    auto num = [&](const char* key, int64_t lo) {
        json_object* x = field(v, key);
        return x != nullptr ? getInt(x, sub(where, key), lo, kInt32Max) : 0;
    };
    // A gain that is not given stays an empty vector and reaches gainToLscBlock() that way; one
    // that is given has exactly kLscGains values, listed or made by a ramp.
    std::vector<float> gains[2];
    const char* keys[2] = {"r_gain", "b_gain"};
    for (int k = 0; k < 2; ++k)
        if (json_object* t = field(v, keys[k]))
            for (double g : table(t, hrblocks::kLscGains, false, sub(where, keys[k]))) gains[k].push_back(float(g));
    return blockEntry("com.tavro.local.gain.to.lsc",
                      sized(hrblocks::gainToLscBlock(uint32_t(num("mode", 0)), int32_t(num("scene", kInt32Min)),
                                                     int32_t(num("request_id", kInt32Min)), gains[0], gains[1]),
                            v, where));
}

MetaEntry multiObject(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"request_id", "orientation", "focus", "objects", "size"}, where);
    // Seven bytes, zero unless "focus" supplies all seven; each is limited to 0..255 so the cast
    // keeps its value.
    uint8_t focus[7] = {};
    if (json_object* f = field(v, "focus")) {
        const std::vector<int64_t> t = ints(f, 7, sub(where, "focus"), 0, 255);
        for (size_t i = 0; i < 7; ++i) focus[i] = uint8_t(t[i]);
    }
    std::vector<hrblocks::DetectedObject> objects;
    if (json_object* list = field(v, "objects")) {
        const std::string w = sub(where, "objects");
        const size_t n = json_object_array_length(expectType(list, json_type_array, w));
        if (n > size_t(hrblocks::kMaxObjects)) fail(w, "at most 10 objects");
        for (size_t i = 0; i < n; ++i) {
            json_object* o = json_object_array_get_idx(list, i);
            const std::string e = w + "[" + std::to_string(i) + "]";
            expectType(o, json_type_object, e);
            checkKeys(o, {"type", "id", "confidence", "score", "rect", "face"}, e);
            // A fresh object for each round, so a field left out keeps the struct default and not
            // the previous object's value.
            hrblocks::DetectedObject d;
            d.type = int32_t(getInt(requireField(o, "type", e), sub(e, "type"), kInt32Min, kInt32Max));
            // Each pair ties a key to the address of its field in d, so the three optional numbers
            // share one check. The pointers are used before d is copied into the list.
            for (auto [key, out] : {std::pair<const char*, uint32_t*>{"id", &d.id}, {"confidence", &d.confidence}, {"score", &d.score}})
                if (json_object* x = field(o, key)) *out = uint32_t(getInt(x, sub(e, key), 0, kInt32Max));
            if (field(o, "rect")) rect(o, "rect", e, d.rect);
            if (field(o, "face")) rect(o, "face", e, d.face);
            objects.push_back(d);
        }
    }
    const auto requestId = uint64_t(field(v, "request_id") ? getInt(field(v, "request_id"), sub(where, "request_id"), 0, kInt32Max) : 0);
    // Both ends are accepted, so 360 is passed on as 360 and not folded to 0.
    const auto orientation = int32_t(field(v, "orientation") ? getInt(field(v, "orientation"), sub(where, "orientation"), 0, 360) : 0);
    return blockEntry("com.tavro.diz.capture.HalInputMultiObjects",
                      sized(hrblocks::multiObjectBlock(requestId, orientation, focus, objects), v, where));
}

// "com.tavro.localAWB.debug": the size word, then "bytes" (0..255 each); "size" as above.
MetaEntry awbDebug(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"bytes", "size"}, where);
    json_object* list = requireField(v, "bytes", where);
    const size_t n = json_object_array_length(expectType(list, json_type_array, sub(where, "bytes")));
    // The limit is tested before ints() builds its list and before the block is allocated.
    if (n > 4096) fail(sub(where, "bytes"), "at most 4096 bytes");
    const std::vector<int64_t> t = ints(list, n, sub(where, "bytes"), 0, 255);
    // The size word counts the bytes after it, not itself: 3 bytes make a block of 7 with the word
    // holding 3. Since 7 is not a multiple of 4, such a block is stored as bytes whatever the
    // tag's type.
    Bytes b(4 + n, 0);
    const auto count = uint32_t(n);
    std::memcpy(b.data(), &count, 4);
    for (size_t i = 0; i < n; ++i) b[4 + i] = uint8_t(t[i]);
    // The size word is already written, so cutting or padding the block leaves it at the number of
    // bytes listed.
    return blockEntry("com.tavro.localAWB.debug", sized(b, v, where));
}

// The blocks of one frame (or of every frame) into out.
void parseBlocks(json_object* v, const std::string& where, std::vector<MetaEntry>* out) {
    // Entries are appended in the order of the tests below, not in the order of the JSON keys, and
    // what out already holds is kept. An empty object adds nothing.
    expectType(v, json_type_object, where);
    checkKeys(v, {"face_roi", "dol", "optical_zoom", "shift_list", "lsc_map", "gamma", "face_lut", "bps_gamma",
                  "gtm_curve", "gyro", "ois", "gain_to_lsc", "multi_object", "awb_debug"},
              where);
    if (json_object* x = field(v, "gyro")) out->push_back(gyro(x, sub(where, "gyro")));
    if (json_object* x = field(v, "ois")) out->push_back(ois(x, sub(where, "ois")));
    if (json_object* x = field(v, "gain_to_lsc")) out->push_back(gainToLsc(x, sub(where, "gain_to_lsc")));
    if (json_object* x = field(v, "multi_object")) out->push_back(multiObject(x, sub(where, "multi_object")));
    if (json_object* x = field(v, "awb_debug")) out->push_back(awbDebug(x, sub(where, "awb_debug")));
    if (json_object* x = field(v, "face_roi")) out->push_back(faceRoiEntry(x, sub(where, "face_roi")));
    if (json_object* x = field(v, "dol")) out->push_back(dol(x, sub(where, "dol")));
    if (json_object* x = field(v, "optical_zoom")) out->push_back(opticalZoom(x, sub(where, "optical_zoom")));
    if (json_object* x = field(v, "shift_list")) out->push_back(shiftList(x, sub(where, "shift_list")));
    if (json_object* x = field(v, "lsc_map")) out->push_back(lscMap(x, sub(where, "lsc_map")));
    if (json_object* x = field(v, "gamma")) out->push_back(gamma(x, sub(where, "gamma")));
    if (json_object* x = field(v, "face_lut")) {
        const std::string w = sub(where, "face_lut");
        expectType(x, json_type_object, w);
        checkKeys(x, {"enable", "curve"}, w);
        // The flag goes first as 0 or 1 and the 257 curve values follow, which makes 258 integers;
        // the order matters because the entry has no other mark between flag and curve.
        std::vector<double> values = {double(getBool(requireField(x, "enable", w), sub(w, "enable")))};
        for (double c : table(requireField(x, "curve", w), 257, true, sub(w, "curve"))) values.push_back(c);
        out->push_back(valuesEntry("com.tavro.face.1D.LUT", MetaType::Int32, values));
    }
    // Integer tables take ramps as well: start 0 and step 4 give 0, 4, 8 and so on up to 1020 at
    // index 255.
    if (json_object* x = field(v, "bps_gamma"))
        out->push_back(valuesEntry("com.tavro.bps.gamma.info", MetaType::Int32, table(x, 256, true, sub(where, "bps_gamma"))));
    if (json_object* x = field(v, "gtm_curve"))
        out->push_back(valuesEntry("com.tavro.gtmcurve.info", MetaType::Int32, table(x, 256, true, sub(where, "gtm_curve"))));
}

// Both fields are platform tags known by number. Each is optional, and one left out adds no entry,
// so the static metadata keeps what it had.
void parseStatic(json_object* v, const std::string& where, std::vector<MetaEntry>* out) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"active_array", "color_filter"}, where);
    if (json_object* a = field(v, "active_array")) {
        MetaEntry e;
        e.tag = ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE;
        e.byNumber = true;
        e.type = MetaType::Int32;
        // The four numbers are stored in the order listed; no order or size is checked among them.
        e.ints = ints(a, 4, sub(where, "active_array"));
        out->push_back(e);
    }
    if (json_object* c = field(v, "color_filter")) {
        MetaEntry e;
        e.tag = ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT;
        e.byNumber = true;
        e.type = MetaType::Byte;
        // A single value, held to 0..255 because the entry is of byte type.
        e.ints.push_back(getInt(c, sub(where, "color_filter"), 0, 255));
        out->push_back(e);
    }
}

void parseScene(json_object* v, const std::string& where, HybridRawSpec* spec) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"icon", "hdr_scope", "classes", "out_scene"}, where);
    // Set even for an empty object: applyHybridRawScene() then still writes the spec's default
    // icon, scope and scene into the request.
    spec->hasScene = true;
    if (json_object* x = field(v, "icon")) spec->sceneIcon = int32_t(getInt(x, sub(where, "icon"), kInt32Min, kInt32Max));
    if (json_object* x = field(v, "out_scene"))
        spec->outScene = int32_t(getInt(x, sub(where, "out_scene"), kInt32Min, kInt32Max));
    if (json_object* x = field(v, "hdr_scope")) spec->hdrScope = int32_t(getInt(x, sub(where, "hdr_scope"), kInt32Min, kInt32Max));
    if (json_object* x = field(v, "classes")) {
        const std::string w = sub(where, "classes");
        expectType(x, json_type_array, w);
        const size_t n = json_object_array_length(x);
        // The limit matches the two entries that applyHybridRawScene() fills.
        if (n > 2) fail(w, "holds at most two classes");
        for (size_t i = 0; i < n; ++i) {
            json_object* c = expectType(json_object_array_get_idx(x, i), json_type_array, idx(w, i));
            if (json_object_array_length(c) != 2) fail(idx(w, i), "needs a class and its precision");
            const int64_t cls = getInt(json_object_array_get_idx(c, 0), idx(w, i), kInt32Min, kInt32Max);
            const double precision = finite(json_object_array_get_idx(c, 1), idx(w, i));
            // finite() accepts any finite double, so 1e300 gets this far and has to be refused
            // before the cast to float.
            if (std::fabs(precision) > double(std::numeric_limits<float>::max())) fail(idx(w, i), "precision outside the float range");
            spec->classes.emplace_back(int32_t(cls), float(precision));
        }
    }
}

// Reads the cancels in list order and keeps that order in the spec. The section may be left out,
// but when it is given it needs at least one cancel.
void parseCancels(json_object* v, const std::string& where, HybridRawSpec* spec) {
    expectType(v, json_type_array, where);
    const size_t n = json_object_array_length(v);
    if (n < 1 || n > kMaxCancels) fail(where, "holds 1 to " + std::to_string(kMaxCancels) + " cancels");
    int last = 0;
    for (size_t i = 0; i < n; ++i) {
        json_object* c = expectType(json_object_array_get_idx(v, i), json_type_object, idx(where, i));
        checkKeys(c, {"after_ms", "status"}, idx(where, i));
        HybridRawCancel cancel;
        if (json_object* x = field(c, "after_ms"))
            cancel.afterMs = int(getInt(x, sub(idx(where, i), "after_ms"), 0, kMaxCancelDelayMs));
        if (json_object* x = field(c, "status")) cancel.status = getBool(x, sub(idx(where, i), "status"));
        // Equal times pass: 0, 20, 20 is accepted while 30, 10 fails on the second entry. An entry
        // without "after_ms" is compared by its default time.
        if (cancel.afterMs < last) fail(sub(idx(where, i), "after_ms"), "cancels are listed in time order");
        last = cancel.afterMs;
        spec->cancels.push_back(cancel);
    }
}

}  // namespace

// Call it once the scenario's frames are parsed: the sensor name goes to the first frame and the
// "frames" list is measured against them. Without the section nothing in the scenario changes.
void parseHybridRawSection(json_object* root, Scenario* s) {
    json_object* v = field(root, "hybrid_raw");
    if (v == nullptr) return;
    const std::string where = "hybrid_raw";
    expectType(v, json_type_object, where);
    checkKeys(v, {"sensor_name", "static", "every_frame", "frames", "scene", "cancel"}, where);
    // Set before the fields are read, so an empty section counts as present too and lets
    // registerHybridRawWriteBackTags() do its work.
    s->hybridRaw.present = true;
    if (json_object* n = field(v, "sensor_name")) {
        const std::string name = getNonEmptyString(n, sub(where, "sensor_name"));
        Bytes text(name.begin(), name.end());
        // The closing zero is part of the value, so a name of 3 characters gives 4 bytes.
        text.push_back(0);
        s->frames[0].metadata.push_back(blockEntry("com.tavro.SensorName", text));
    }
    if (json_object* x = field(v, "static")) parseStatic(x, sub(where, "static"), &s->staticMetadata);
    // These go to the scenario's shared list, while the blocks under "frames" go to the list of
    // the frame at the same index.
    if (json_object* x = field(v, "every_frame")) parseBlocks(x, sub(where, "every_frame"), &s->metadata);
    if (json_object* x = field(v, "frames")) {
        const std::string fw = sub(where, "frames");
        expectType(x, json_type_array, fw);
        const size_t n = json_object_array_length(x);
        // Fewer entries than frames is fine, and the frames after the last entry get no blocks of
        // their own. To skip a frame in the middle, give it an empty object.
        if (n > s->frames.size()) fail(fw, std::to_string(n) + " entries for " + std::to_string(s->frames.size()) + " frames");
        for (size_t i = 0; i < n; ++i) parseBlocks(json_object_array_get_idx(x, i), idx(fw, i), &s->frames[i].metadata);
    }
    if (json_object* x = field(v, "scene")) parseScene(x, sub(where, "scene"), &s->hybridRaw);
    if (json_object* x = field(v, "cancel")) parseCancels(x, sub(where, "cancel"), &s->hybridRaw);
}

// Works on the tags a capture writes back. Without the section no tag is added, so other scenarios
// see the tag table unchanged.
void registerHybridRawWriteBackTags(const HybridRawSpec& spec) {
    if (!spec.present) return;
    for (const char* tag : {"com.tavro.snapshot.outputshift", "com.tavro.capture.ref.index", "com.tavro.face.left",
                            "com.tavro.face.top", "com.tavro.face.width", "com.tavro.face.height"}) {
        uint32_t id = 0;
        // Just a tag the lookup does not find is registered; one that exists keeps its id and
        // type, even if that type is not int32.
        if (android::DIZVendorTags::findTag(tag, &id) != 0) android::DIZVendorTags::registerTag(tag, TYPE_INT32);
    }
}

void applyHybridRawScene(const HybridRawSpec& spec, android::AlgoProcessData* r) {
    if (!spec.hasScene || r == nullptr) return;
    // A reference, so the assignments below change the request itself and not a copy.
    auto& asd = r->processDataResult.asdPipelineResult;
    asd.sceneIcon = spec.sceneIcon;
    asd.hdrScope = spec.hdrScope;
    asd.sceneOut.outScene = spec.outScene;
    // The second bound protects the two-entry array whatever the spec holds. With one class
    // listed, the second entry keeps the value the request already had.
    for (size_t i = 0; i < spec.classes.size() && i < 2; ++i)
        asd.sceneOut.clsOut[i] = {spec.classes[i].first, spec.classes[i].second};
}

}  // namespace sim
