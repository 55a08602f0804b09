/*
 * Parses one JSON section into a FusionSpec and extra metadata entries on the Scenario, then works
 * from that stored spec to draw pictures, set up the host and report. parseFusionSection has to
 * run first; the small parsers above it each check one sub-object and hand back a value or an
 * entry, and it mostly decides which metadata list the result joins. Drawing also needs the host's
 * JSON store filled, because the camera angles come from there. The noise-free pictures travel
 * from drawFusionScene to fusionReport through the spec's cleans list. Bad input goes to fail
 * together with the path of the field.
 */
#include "FusionRoad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "BlurlessBurst.h"
#include "DIZJsonParser.h"
#include "HybridRawBlocks.h"
#include "Scenario.h"
#include "ScenarioJson.h"
#include "dizcommon/AlgoProcessData.h"
#include "FusionRecords.h"
#include "standin_rectify.h"
#include "system/camera_metadata_tags.h"

namespace sim {

namespace {

using namespace sj;
using android::fusion::InputMetadataOpticalZoom;
using android::fusion::JsonParamsFusion;
using android::fusion::OpticalZoomCamera;

// Held as 64-bit values because getInt checks its result against 64-bit bounds; a number that
// passes can then be cast to int32_t without loss.
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();
// 1 MiB (1048576 bytes), the largest size a scenario may ask for in one metadata block, so a
// mistyped length cannot demand a huge allocation.
constexpr size_t kMaxBlockBytes = 1u << 20;
constexpr size_t kPacketHeader = 128;

// Reads exactly n integers, so callers may index the result up to n - 1 without checking again. A
// shorter or longer array fails as a whole, and a bad element is reported with its own index in
// the path.
std::vector<int32_t> int32s(json_object* v, size_t n, const std::string& where) {
    expectType(v, json_type_array, where);
    if (json_object_array_length(v) != n) fail(where, "needs " + std::to_string(n) + " integers");
    std::vector<int32_t> out;
    for (size_t i = 0; i < n; ++i) out.push_back(int32_t(getInt(json_object_array_get_idx(v, i), idx(where, i), kI32Min, kI32Max)));
    return out;
}

// An optional member of n integers into out.
template <typename T>
void optionalInts(json_object* obj, const char* key, const std::string& where, size_t n, T* out) {
    // A missing key leaves out untouched, so whatever the caller put there beforehand is the
    // default. The array is fully checked before the first write, so out is never half filled.
    if (json_object* v = field(obj, key)) {
        const std::vector<int32_t> got = int32s(v, n, sub(where, key));
        for (size_t k = 0; k < n; ++k) out[k] = T(got[k]);
    }
}

// The fallback is returned without a range check, so callers must pass one that already suits
// them.
double number(json_object* obj, const char* key, const std::string& where, double fallback, double lo, double hi) {
    json_object* v = field(obj, key);
    if (v == nullptr) return fallback;
    const double d = getNumber(v, sub(where, key));
    // The finite test is needed beside the bounds: NaN compares false with both lo and hi and
    // would otherwise get through.
    if (!std::isfinite(d) || d < lo || d > hi)
        fail(sub(where, key), "must lie within " + std::to_string(lo) + ".." + std::to_string(hi));
    return d;
}

// Builds an entry found by its tag name. Each byte becomes one element of ints, so a block of 1000
// bytes gives 1000 elements.
MetaEntry bytesEntry(const char* tag, const std::vector<uint8_t>& bytes) {
    MetaEntry e;
    e.tagName = tag;
    e.type = MetaType::Byte;
    e.ints.assign(bytes.begin(), bytes.end());
    return e;
}

// Builds an entry found by its numeric platform tag, which byNumber marks. Callers fill ints for
// byte and int32 types and reals for floats, leaving the other list empty.
MetaEntry standardEntry(uint32_t tag, MetaType type, std::vector<int64_t> ints, std::vector<double> reals = {}) {
    MetaEntry e;
    e.tag = tag;
    e.byNumber = true;
    e.type = type;
    e.ints = std::move(ints);
    e.reals = std::move(reals);
    return e;
}

// Reads a byte count between 0 and kMaxBlockBytes. The limit applies to the value in the JSON
// only; the fallback is passed through as it is.
size_t blockSize(json_object* obj, const char* key, const std::string& where, size_t fallback) {
    json_object* v = field(obj, key);
    return v != nullptr ? size_t(getInt(v, sub(where, key), 0, int64_t(kMaxBlockBytes))) : fallback;
}

// Bytes before from stay zero and the rest follow i * 3 + 1 modulo 256, counted from the start of
// the block: index 0 gives 1, index 1 gives 4, index 85 gives 256, stored as 0. Since a byte
// depends on its position, shifted or cut data can be told apart. With from at or beyond n the
// block is all zeros.
std::vector<uint8_t> patternBytes(size_t n, size_t from) {
    std::vector<uint8_t> b(n, 0);
    for (size_t i = from; i < n; ++i) b[i] = uint8_t(i * 3 + 1);
    return b;
}

// Picks the frame that a block is attached to, frame 0 when the key is absent. The upper bound is
// the last existing frame, so with 3 frames the values 0 to 2 pass.
size_t frameIndex(json_object* obj, const std::string& where, const Scenario& s) {
    json_object* v = field(obj, "frame");
    return v != nullptr ? size_t(getInt(v, sub(where, "frame"), 0, int64_t(s.frames.size()) - 1)) : 0;
}

// "com.tavro.InputMetadataOpticalZoomDIZ": the whole record (or its first `bytes`).
MetaEntry zoomRecord(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"frame", "shift", "cameras", "bytes"}, where);
    auto r = std::make_unique<InputMetadataOpticalZoom>();
    std::memset(static_cast<void*>(r.get()), 0, sizeof(*r));  // padding too: the record goes out as bytes
    optionalInts(v, "shift", where, 2, r->outputShiftSnapshot);
    if (json_object* cams = field(v, "cameras")) {
        const std::string cw = sub(where, "cameras");
        expectType(cams, json_type_array, cw);
        // Cameras are stored in slots 0 to 3. This limit keeps the default slot, which is the
        // array position i, inside that range.
        if (json_object_array_length(cams) > 4) fail(cw, "holds at most 4 cameras");
        for (size_t i = 0; i < json_object_array_length(cams); ++i) {
            json_object* c = json_object_array_get_idx(cams, i);
            const std::string w = idx(cw, i);
            expectType(c, json_type_object, w);
            checkKeys(c, {"entry", "camera_id", "master_camera_id", "active", "fetch", "user_crop", "pipeline_crop",
                          "ife_crop", "snapshot_crop", "focus_rect", "focus_cm", "focus_flag", "iso"},
                      w);
            // The optional entry key moves a camera to another slot, so a list of one camera with
            // entry 2 fills slot 2 and leaves 0, 1 and 3 zeroed. Two cameras naming the same slot
            // are both applied in list order: the later one overwrites the fields it gives, and
            // also the active size, fetch size and focus distance, which are written even when
            // their keys are absent.
            const size_t at = field(c, "entry") ? size_t(getInt(field(c, "entry"), sub(w, "entry"), 0, 3)) : i;
            OpticalZoomCamera& e = r->cameraMetadata[at];
            if (json_object* x = field(c, "camera_id")) e.cameraId = int32_t(getInt(x, sub(w, "camera_id"), kI32Min, kI32Max));
            if (json_object* x = field(c, "master_camera_id"))
                e.masterCameraId = int32_t(getInt(x, sub(w, "master_camera_id"), kI32Min, kI32Max));
            // Both sizes go through this pair because the record keeps width and height as
            // separate fields. It starts at zero, which is what an absent active leaves in the
            // record.
            uint32_t size[2] = {};
            optionalInts(c, "active", w, 2, size);
            e.activeWidth = size[0];
            e.activeHeight = size[1];
            size[0] = e.activeWidth, size[1] = e.activeHeight;
            // At this point size still holds the active size, so an absent fetch means the full
            // active area: active [4000, 3000] alone gives a fetch size of 4000 x 3000.
            optionalInts(c, "fetch", w, 2, size);
            e.fetchWidth = size[0];
            e.fetchHeight = size[1];
            // The helper writes four values in a row starting at left, here and for the four
            // rectangles below. This relies on the record's rectangle type keeping its four
            // members next to each other, in the order the JSON lists them.
            optionalInts(c, "user_crop", w, 4, &e.userCropRegion.left);
            optionalInts(c, "pipeline_crop", w, 4, &e.pipelineCropRegion.left);
            optionalInts(c, "ife_crop", w, 4, &e.ifeAppliedCrop.left);
            optionalInts(c, "snapshot_crop", w, 4, &e.snapshotCrop.left);
            optionalInts(c, "focus_rect", w, 4, &e.focusRegion.left);
            e.focusDistCm = float(number(c, "focus_cm", w, 0, 0, 1e6));
            if (json_object* x = field(c, "focus_flag")) e.FocusFlag = int32_t(getInt(x, sub(w, "focus_flag"), kI32Min, kI32Max));
            if (json_object* x = field(c, "iso")) e.ISO = int32_t(getInt(x, sub(w, "iso"), kI32Min, kI32Max));
        }
    }
    std::vector<uint8_t> bytes(sizeof(*r));
    std::memcpy(bytes.data(), r.get(), bytes.size());
    // The bytes key can only shorten the record: a value above its size is cut back by min, and 0
    // gives an empty block. This lets a scenario hand over a truncated record.
    bytes.resize(std::min(bytes.size(), blockSize(v, "bytes", where, bytes.size())));
    return bytesEntry(android::fusion::kOpticalZoomTag, bytes);
}

// "com.tavro.diz.optical.zoom.param": the first form of the record (hybrid raw's builder).
MetaEntry zoomParam(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"frame", "frame_id", "inputs", "cameras"}, where);
    std::vector<hrblocks::ZoomCamera> cameras;
    // Unlike in zoomRecord, the camera list is mandatory here, though it may be empty. Cameras
    // keep their list order, as there is no key for choosing a slot.
    json_object* cams = requireField(v, "cameras", where);
    const std::string cw = sub(where, "cameras");
    expectType(cams, json_type_array, cw);
    if (json_object_array_length(cams) > size_t(hrblocks::kMaxZoomCameras)) fail(cw, "holds at most 4 cameras");
    for (size_t i = 0; i < json_object_array_length(cams); ++i) {
        json_object* c = json_object_array_get_idx(cams, i);
        const std::string w = idx(cw, i);
        expectType(c, json_type_object, w);
        checkKeys(c, {"camera_id", "master_camera_id", "user_crop", "pipeline_crop", "fov_rect", "active_array"}, w);
        hrblocks::ZoomCamera z;
        if (json_object* x = field(c, "camera_id")) z.cameraId = int32_t(getInt(x, sub(w, "camera_id"), kI32Min, kI32Max));
        if (json_object* x = field(c, "master_camera_id"))
            z.masterCameraId = int32_t(getInt(x, sub(w, "master_camera_id"), kI32Min, kI32Max));
        optionalInts(c, "user_crop", w, 4, z.userCrop);
        optionalInts(c, "pipeline_crop", w, 4, z.pipelineCrop);
        optionalInts(c, "fov_rect", w, 4, z.fovRect);
        optionalInts(c, "active_array", w, 4, z.activeArray);
        cameras.push_back(z);
    }
    int32_t frameId = 0;
    if (json_object* x = field(v, "frame_id")) frameId = int32_t(getInt(x, sub(where, "frame_id"), kI32Min, kI32Max));
    std::vector<uint8_t> b = hrblocks::zoomParamBlock(frameId, cameras);
    // Overwrites byte 4 of the finished block, so it must come after the builder. The value need
    // not agree with the number of cameras listed, which allows a block whose header and content
    // differ.
    if (json_object* x = field(v, "inputs")) b[4] = uint8_t(getInt(x, sub(where, "inputs"), 0, 255));
    return bytesEntry("com.tavro.diz.optical.zoom.param", b);
}

// The lens record heading a tag of `length` bytes.
MetaEntry calibration(json_object* v, const std::string& where, const standin_rectify::LensCalibration& lens) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"tag", "length"}, where);
    std::string tag = "distortion";
    if (json_object* t = field(v, "tag")) tag = getString(t, sub(where, "tag"));
    // Maps the short scenario word to the full tag name. An unknown word leaves name null, which
    // the next check turns into an error before the name is used.
    const char* name = tag == "distortion" ? "com.tavro.distortion.calibration"
                       : tag == "arc"      ? "com.tavro.arc.distortion.calibration"
                       : tag == "arc_front" ? "com.tavro.arc.front.distortion.calibration"
                                            : nullptr;
    if (name == nullptr) fail(sub(where, "tag"), "must be \"distortion\", \"arc\" or \"arc_front\"");
    // The buffer is at first never smaller than the lens record, so the copy below fits even when
    // length is short. The resize then cuts it to the requested size: a length below the record's
    // size truncates the record, a larger one leaves zeros after it.
    std::vector<uint8_t> b(std::max(sizeof(lens), blockSize(v, "length", where, sizeof(lens))), 0);
    std::memcpy(b.data(), &lens, sizeof(lens));
    b.resize(blockSize(v, "length", where, sizeof(lens)));
    return bytesEntry(name, b);
}

// "com.tavro.bokeh.dual.calibration": a packet with a "ruvi" or "tavro" header and its data
// length at byte 48, or (magic "") plain bytes.
MetaEntry dualCalibration(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"magic", "length", "bytes"}, where);
    std::string magic;
    if (json_object* m = field(v, "magic")) magic = getString(m, sub(where, "magic"));
    if (!magic.empty() && magic != "ruvi" && magic != "tavro") fail(sub(where, "magic"), "must be \"ruvi\", \"tavro\" or \"\"");
    // length is the number written into the packet header, while bytes is the real size of the
    // block. By default they agree: length 1000 with a magic gives 128 + 1000 = 1128 bytes.
    // Setting bytes separately yields a packet that is shorter or longer than its header says.
    const size_t length = blockSize(v, "length", where, 0);
    const size_t bytes = blockSize(v, "bytes", where, magic.empty() ? length : kPacketHeader + length);
    // With a magic, the pattern starts after the header, whose other bytes stay zero; the first
    // data byte, at index 128, is 385 modulo 256 = 129. Without one, the pattern covers the whole
    // block.
    std::vector<uint8_t> b = patternBytes(bytes, magic.empty() ? 0 : std::min(bytes, kPacketHeader));
    if (!magic.empty()) {
        // Must come before the two copies below, which write at the start and at bytes 48 to 51
        // and need the header to exist.
        if (bytes < kPacketHeader) fail(where, "a packet holds its 128-byte header");
        std::memcpy(b.data(), magic.data(), magic.size());
        const uint32_t l = uint32_t(length);
        // The length is stored as four bytes in the byte order of the machine running this code.
        std::memcpy(b.data() + 48, &l, 4);
    }
    return bytesEntry("com.tavro.bokeh.dual.calibration", b);
}

// Accepts a null v and then returns the default lens, so the caller always gets a usable model.
// Each coefficient that is left out keeps its own default; giving only k1, for example, still
// leaves k2 at 0.03.
standin_rectify::LensCalibration parseLens(json_object* v, const std::string& where, int width, int height) {
    double focal = 0.625, k[4] = {-0.25, 0.03, 0, 0}, p[2] = {0, 0};
    if (v != nullptr) {
        expectType(v, json_type_object, where);
        checkKeys(v, {"focal", "k1", "k2", "k3", "k4", "p1", "p2"}, where);
        focal = number(v, "focal", where, focal, 0.05, 20);
        const char* names[] = {"k1", "k2", "k3", "k4", "p1", "p2"};
        for (int i = 0; i < 6; ++i) {
            // Maps the six names onto two arrays: indexes 0 to 3 go to k, 4 and 5 to p. Since out
            // is a reference, its present value serves as the fallback and is then replaced.
            double& out = i < 4 ? k[i] : p[i - 4];
            out = number(v, names[i], where, out, -10, 10);
        }
    }
    standin_rectify::LensCalibration c = standin_rectify::centredLens(width, height, float(focal), float(k[0]), float(k[1]));
    // centredLens takes only the first two radial terms, so the remaining four coefficients are
    // set on its result.
    c.k3 = float(k[2]), c.k4 = float(k[3]);
    c.p1 = float(p[0]), c.p2 = float(p[1]);
    return c;
}

// Passes each field's present value as its own fallback, so a scene that names one setting keeps
// the World defaults for the others. Spacing, line width and texture cell have lower bounds above
// zero, while the brightness values may be 0.
void parseWorld(json_object* v, const std::string& where, zoomscene::World* w) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"grid_spacing", "grid_offset", "line_sigma", "base", "line_depth", "texture_half", "texture_cell", "texture_amplitude"},
              where);
    w->gridSpacing = number(v, "grid_spacing", where, w->gridSpacing, 1e-3, 100);
    if (json_object* o = field(v, "grid_offset")) {
        const std::string ow = sub(where, "grid_offset");
        if (json_object_array_length(expectType(o, json_type_array, ow)) != 2) fail(ow, "needs 2 numbers");
        for (size_t k = 0; k < 2; ++k) {
            w->gridOffset[k] = getNumber(json_object_array_get_idx(o, k), idx(ow, k));
            // Offsets have no range limit and may be negative, so this checks only for infinity
            // and NaN.
            if (!std::isfinite(w->gridOffset[k])) fail(idx(ow, k), "must be a finite number");
        }
    }
    w->lineSigma = number(v, "line_sigma", where, w->lineSigma, 1e-5, 10);
    w->base = number(v, "base", where, w->base, 0, 255);
    w->lineDepth = number(v, "line_depth", where, w->lineDepth, 0, 255);
    w->textureHalf = number(v, "texture_half", where, w->textureHalf, 0, 100);
    w->textureCell = number(v, "texture_cell", where, w->textureCell, 1e-6, 10);
    w->textureAmplitude = number(v, "texture_amplitude", where, w->textureAmplitude, 0, 255);
}

// index is the frame's position in the list. It becomes the noise seed when none is given, so
// frames differ in their noise yet come out the same on each run.
ZoomSceneFrame parseSceneFrame(json_object* v, const std::string& where, size_t index) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"camera", "zoom", "blur", "noise", "seed"}, where);
    ZoomSceneFrame f;
    const std::string camera = getString(requireField(v, "camera", where), sub(where, "camera"));
    if (camera == "ultra_wide") f.camera = ZoomCamera::UltraWide;
    else if (camera == "wide") f.camera = ZoomCamera::Wide;
    else if (camera == "tele") f.camera = ZoomCamera::Tele;
    else fail(sub(where, "camera"), "must be \"ultra_wide\", \"wide\" or \"tele\"");
    f.zoom = number(v, "zoom", where, 1, 0.05, 100);
    if (json_object* x = field(v, "blur")) f.blur = int(getInt(x, sub(where, "blur"), 0, 16));
    f.noise = number(v, "noise", where, 0, 0, 255);
    f.seed = field(v, "seed") ? uint32_t(getInt(field(v, "seed"), sub(where, "seed"), 0, 0xFFFFFFFFll)) : uint32_t(index);
    return f;
}

// The fields of view (degrees) of the ultra-wide, wide and tele cameras from the tuning record.
std::array<double, 3> fieldsOfView() {
    const void* value = nullptr;
    size_t count = 0;
    // The record is handled as a run of 32-bit integers. Demanding exactly this count makes the
    // copy below fill the struct completely without reading past the stored value.
    constexpr size_t kValues = sizeof(JsonParamsFusion) / sizeof(int32_t);
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.params.fusion", &value, &count, "") != 0 || count != kValues)
        fail("fusion.frames", "the scene needs \"com.tavro.diz.params.fusion\" (24 integers) in json_params");
    JsonParamsFusion j;
    std::memcpy(&j, value, sizeof(j));
    std::array<double, 3> fov = {0, 0, 0};
    for (const auto& m : j.fovMap) {
        // Each row holds an angle in millionths of a degree and then a camera type; 78500000
        // becomes 78.5 degrees. Rows of other types are skipped, and if a type occurs twice the
        // later row wins.
        const int index = m[1] == android::fusion::CameraIdTypeUltraWide ? 0
                          : m[1] == android::fusion::CameraIdTypeWide    ? 1
                          : m[1] == android::fusion::CameraIdTypeTele    ? 2
                                                                         : -1;
        if (index >= 0) fov[size_t(index)] = m[0] / 1e6;
    }
    // A camera with no row still has 0 here and is rejected. All three must be valid even if the
    // scene uses only one of them. Writing the test as a negated range also rejects NaN.
    for (size_t i = 0; i < 3; ++i)
        if (!(fov[i] > 0 && fov[i] < 180))
            fail("fusion.frames", "\"com.tavro.diz.params.fusion\" gives camera " + std::to_string(i) +
                                      " no field of view within 0..180 degrees");
    return fov;
}

// "physical": entry i is frame i's physical camera metadata.
void parsePhysical(json_object* v, const std::string& where, Scenario* s) {
    expectType(v, json_type_array, where);
    const size_t n = json_object_array_length(v);
    if (n > s->frames.size()) fail(where, std::to_string(n) + " entries for " + std::to_string(s->frames.size()) + " frames");
    for (size_t i = 0; i < n; ++i) {
        json_object* e = json_object_array_get_idx(v, i);
        const std::string w = idx(where, i);
        expectType(e, json_type_object, w);
        checkKeys(e, {"af_state", "focus_distance"}, w);
        std::vector<MetaEntry>& out = s->frames[i].physicalMetadata;
        if (json_object* x = field(e, "af_state"))
            out.push_back(standardEntry(ANDROID_CONTROL_AF_STATE, MetaType::Byte, {getInt(x, sub(w, "af_state"), 0, 255)}));
        if (field(e, "focus_distance") != nullptr)
            out.push_back(standardEntry(ANDROID_LENS_FOCUS_DISTANCE, MetaType::Float, {},
                                        {number(e, "focus_distance", w, 0, 0, 1e6)}));
    }
}

// "sensor_names": the sensor of each camera role, 1 to 32 names of at most 127 characters.
std::vector<std::string> parseSensorNames(json_object* v, const std::string& where) {
    const size_t n = json_object_array_length(expectType(v, json_type_array, where));
    if (n < 1 || n > 32) fail(where, "holds 1 to 32 names");
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i) {
        names.push_back(getString(json_object_array_get_idx(v, i), idx(where, i)));
        if (names.back().size() > 127) fail(idx(where, i), "a name has at most 127 characters");
    }
    return names;
}

// Gives back the same words parseSceneFrame accepts, so the report can be compared directly with
// the scenario.
const char* cameraName(ZoomCamera c) {
    return c == ZoomCamera::UltraWide ? "ultra_wide" : c == ZoomCamera::Wide ? "wide" : "tele";
}

}  // namespace

// The order of the steps matters: the scene frames are read before the lens, which takes its pixel
// size from one of them, and the lens before the calibration tags, which copy it. Without the
// section, present is not set here, and the apply and report functions check that flag.
void parseFusionSection(json_object* root, Scenario* s) {
    json_object* v = field(root, "fusion");
    if (v == nullptr) return;
    const std::string where = "fusion";
    expectType(v, json_type_object, where);
    checkKeys(v, {"scene", "lens", "frames", "clean", "camera_id", "roles", "zoom_record", "zoom_param", "sensor_mask",
                  "calibrations", "dual_calibration", "tele_calibration", "crop", "active_array", "zoom_ratio",
                  "lens_facing", "physical", "sensor_names"},
              where);
    FusionSpec& f = s->fusion;
    f.present = true;
    if (json_object* x = field(v, "scene")) parseWorld(x, sub(where, "scene"), &f.world);
    if (json_object* x = field(v, "frames")) {
        const std::string fw = sub(where, "frames");
        expectType(x, json_type_array, fw);
        const size_t n = json_object_array_length(x);
        if (n > s->frames.size()) fail(fw, std::to_string(n) + " entries for " + std::to_string(s->frames.size()) + " frames");
        for (size_t i = 0; i < n; ++i) {
            // drawFusionScene writes 8-bit luma and then fills one interleaved chroma plane, so
            // the target must have that layout. Files and RAW16 frames are refused here, before
            // anything is drawn.
            const FrameSpec& spec = s->frames[i];
            if (spec.source != FrameSpec::Source::Generate || (spec.format != PixelFormat::NV21 && spec.format != PixelFormat::NV12))
                fail(idx(fw, i), "the scene draws generated NV21 or NV12 frames");
            f.frames.push_back(parseSceneFrame(json_object_array_get_idx(x, i), idx(fw, i), i));
        }
    }
    // The lens model in the pixels of the first ultra-wide frame (else frame 0).
    size_t lensFrame = 0;
    // Counting down lets the lowest matching index win, as it is assigned last. For wide,
    // ultra_wide, ultra_wide the loop sets 2, then 1, and ends with 1. The test i-- > 0 stops
    // cleanly at zero with an unsigned index and skips the loop for an empty list.
    for (size_t i = f.frames.size(); i-- > 0;)
        if (f.frames[i].camera == ZoomCamera::UltraWide) lensFrame = i;
    f.lens = std::make_shared<const standin_rectify::LensCalibration>(
        parseLens(field(v, "lens"), sub(where, "lens"), s->frames[lensFrame].width, s->frames[lensFrame].height));
    if (json_object* x = field(v, "clean")) f.clean = getBool(x, sub(where, "clean"));
    if (json_object* x = field(v, "camera_id")) f.logicCameraId = int32_t(getInt(x, sub(where, "camera_id"), 0, 255));
    if (json_object* x = field(v, "roles")) {
        const std::string rw = sub(where, "roles");
        expectType(x, json_type_array, rw);
        // Roles are matched to request buffers by position, so a list shorter than the frames sets
        // only the first ones.
        if (json_object_array_length(x) > s->frames.size()) fail(rw, "more roles than frames");
        for (size_t i = 0; i < json_object_array_length(x); ++i)
            f.roles.push_back(int32_t(getInt(json_object_array_get_idx(x, i), idx(rw, i), 0, 255)));
    }
    if (json_object* x = field(v, "zoom_record")) {
        // This entry joins a single frame's metadata, unlike the sensor mask, crop and zoom ratio
        // below, which go into the scenario-wide list.
        const size_t at = frameIndex(x, sub(where, "zoom_record"), *s);
        s->frames[at].metadata.push_back(zoomRecord(x, sub(where, "zoom_record")));
    }
    if (json_object* x = field(v, "zoom_param")) {
        const size_t at = frameIndex(x, sub(where, "zoom_param"), *s);
        s->frames[at].metadata.push_back(zoomParam(x, sub(where, "zoom_param")));
    }
    if (json_object* x = field(v, "sensor_mask")) {
        const std::string mw = sub(where, "sensor_mask");
        const size_t n = json_object_array_length(expectType(x, json_type_array, mw));
        if (n < 1 || n > 16) fail(mw, "holds 1 to 16 values");
        MetaEntry e;
        e.tagName = "com.tavro.diz.sat.snapshot.sensors.mask";
        e.type = MetaType::Int32;
        // n is the array's own length, so int32s cannot fail on the count here; it only checks the
        // element types and ranges.
        for (int32_t m : int32s(x, n, mw)) e.ints.push_back(m);
        s->metadata.push_back(e);
    }
    if (json_object* x = field(v, "calibrations")) {
        const std::string cw = sub(where, "calibrations");
        expectType(x, json_type_array, cw);
        for (size_t i = 0; i < json_object_array_length(x); ++i)
            s->staticMetadata.push_back(calibration(json_object_array_get_idx(x, i), idx(cw, i), *f.lens));
    }
    if (json_object* x = field(v, "dual_calibration"))
        s->staticMetadata.push_back(dualCalibration(x, sub(where, "dual_calibration")));
    if (json_object* x = field(v, "tele_calibration")) {
        const size_t n = size_t(getInt(x, sub(where, "tele_calibration"), 0, int64_t(kMaxBlockBytes)));
        std::vector<uint8_t> b(n);
        // Uses another step and offset than patternBytes (2, 7, 12 and so on, modulo 256), so this
        // block cannot be mistaken for the dual calibration data.
        for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 5 + 2);
        s->staticMetadata.push_back(bytesEntry("com.tavro.tele.calibration", b));
    }
    if (json_object* x = field(v, "crop")) {
        const std::vector<int32_t> r = int32s(x, 4, sub(where, "crop"));
        s->metadata.push_back(standardEntry(ANDROID_SCALER_CROP_REGION, MetaType::Int32, {r.begin(), r.end()}));
    }
    if (json_object* x = field(v, "active_array")) {
        const std::vector<int32_t> r = int32s(x, 4, sub(where, "active_array"));
        s->staticMetadata.push_back(standardEntry(ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, MetaType::Int32, {r.begin(), r.end()}));
    }
    // Tests for the key itself, because the fallback of 1 would look the same as a given ratio of
    // 1. Without the key no entry is added at all.
    if (field(v, "zoom_ratio") != nullptr)
        s->metadata.push_back(standardEntry(ANDROID_CONTROL_ZOOM_RATIO, MetaType::Float, {},
                                            {number(v, "zoom_ratio", where, 1, 0.01, 100)}));
    if (json_object* x = field(v, "physical")) parsePhysical(x, sub(where, "physical"), s);
    if (json_object* x = field(v, "sensor_names")) {
        f.sensorNames = parseSensorNames(x, sub(where, "sensor_names"));
        // Recorded separately from the names, so applyFusionJson can leave the store alone when
        // the scenario does not set a list.
        f.hasSensorNames = true;
    }
    if (json_object* x = field(v, "lens_facing"))
        s->staticMetadata.push_back(standardEntry(ANDROID_LENS_FACING, MetaType::Byte, {getInt(x, sub(where, "lens_facing"), 0, 2)}));
}

// Frames beyond the scene list keep the picture they already had. The early return means a
// scenario without scene frames never needs the tuning record.
void drawFusionScene(Scenario* s, std::vector<Frame>* frames) {
    FusionSpec& f = s->fusion;
    if (f.frames.empty()) return;
    const std::array<double, 3> fov = fieldsOfView();
    for (size_t i = 0; i < f.frames.size() && i < frames->size(); ++i) {
        const ZoomSceneFrame& sf = f.frames[i];
        Frame& out = (*frames)[i];
        zoomscene::View view;
        view.fovDegrees = fov[sf.camera == ZoomCamera::UltraWide ? 0 : sf.camera == ZoomCamera::Wide ? 1 : 2];
        view.zoom = sf.zoom;
        // Only the ultra-wide view is drawn through the lens model; the others get a null lens.
        // The pointer is borrowed from the spec, which keeps the model alive during the call.
        view.lens = sf.camera == ZoomCamera::UltraWide ? f.lens.get() : nullptr;
        zoomscene::render(f.world, view, out.width, out.height, out.data.data(), out.stride);
        // The renderer is given only the luma plane, so the chroma of the earlier generated
        // picture must be replaced; 128 is neutral and makes the scene grey. For 640 x 480 with
        // stride 640 the fill starts at byte 307200 and covers 153600 bytes.
        std::memset(out.data.data() + out.chromaOffset(), 128, out.chromaBytes());
        blurLuma(&out, sf.blur);
        // Copied after the blur and before the noise, so the clean picture differs from the input
        // by the noise alone. One copy is added per drawn frame, which keeps index i in cleans
        // equal to frame i for fusionReport.
        if (f.clean) f.cleans.push_back(out.data);
        addNoise(&out, sf.noise, sf.seed);
    }
}

void applyFusionJson(const FusionSpec& spec) {
    if (!spec.present || !spec.hasSensorNames) return;
    json_object* list = json_object_new_array();
    // The array takes over each new string object, so releasing the list below frees the names as
    // well.
    for (const std::string& name : spec.sensorNames) json_object_array_add(list, json_object_new_string(name.c_str()));
    // The returned text belongs to the JSON object, so it is copied into a std::string before
    // json_object_put releases the list.
    const std::string text = json_object_to_json_string_ext(list, JSON_C_TO_STRING_PLAIN);
    json_object_put(list);
    if (DIZJsonParser::setJsonValue("com.tavro.diz.fusion.sensorName", text) != 0)
        fail("fusion.sensor_names", "the host's JSON store refused the list");
}

void applyFusionRequest(const FusionSpec& spec, android::AlgoProcessData* r) {
    if (!spec.present || r == nullptr) return;
    // A negative id means that none was chosen, and the request keeps its own. Camera 0 is a valid
    // choice, so the test has to include zero.
    if (spec.logicCameraId >= 0) r->logicCameraId = spec.logicCameraId;
    // Stops at the request's fixed number of buffers; roles beyond that are dropped without an
    // error. Buffers past the end of the list keep the role they had.
    for (size_t i = 0; i < spec.roles.size() && i < size_t(android::AlgoProcessData::kMaxBuffers); ++i)
        r->dizInputBuff[i].role = spec.roles[i];
}

// The caller owns the returned object and must release it or add it to another one; the list and
// its elements are handed over to it on the way. Writing the clean pictures happens here as a side
// effect, so outDir has to exist already.
json_object* fusionReport(const Scenario& s, const std::string& outDir) {
    const FusionSpec& f = s.fusion;
    if (!f.present) return nullptr;
    json_object* o = json_object_new_object();
    json_object* list = json_object_new_array();
    for (size_t i = 0; i < f.frames.size(); ++i) {
        json_object* e = json_object_new_object();
        json_object_object_add(e, "camera", json_object_new_string(cameraName(f.frames[i].camera)));
        json_object_object_add(e, "zoom", json_object_new_double(f.frames[i].zoom));
        // The clean key appears only for frames that have a stored picture, so it is absent when
        // the scenario did not ask for clean copies or the scene was not drawn.
        if (i < f.cleans.size()) {
            char name[64];
            std::snprintf(name, sizeof name, "fusion_clean_%02zu.%s", i, formatExtension(s.frames[i].format));
            FILE* fp = std::fopen((outDir + "/" + name).c_str(), "wb");
            const std::vector<uint8_t>& d = f.cleans[i];
            // A file that cannot be opened or is written short does not stop the report; its clean
            // value is then left blank instead of naming the file.
            const bool ok = fp != nullptr && std::fwrite(d.data(), 1, d.size(), fp) == d.size();
            if (fp != nullptr) std::fclose(fp);
            json_object_object_add(e, "clean", json_object_new_string(ok ? name : ""));
        }
        json_object_array_add(list, e);
    }
    json_object_object_add(o, "frames", list);
    return o;
}

}  // namespace sim
