/*
 * Turns the scenario's preview section into a checked PreviewSpec and plays it, frame by frame,
 * against the decision object that the library's createClient returns. parsePreview checks the
 * JSON, resolvePreviewTags then resolves the metadata entries, and runPreview needs both done
 * first. For each frame a Timeline brings the shared FrameState up to date, capture hooks that
 * fall due run on joined threads, and then the frame is decided and written as one JSON line.
 * Captures live in InFlight records until their afterProcess. What spans the frames, such as hook
 * logs, hints and counters, goes into the returned report.
 */
#include "Preview.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <typeinfo>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZQmv.h"
#include "DIZTunelo.h"
#include "DizPreviewDecision.h"
#include "HostRequest.h"
#include "Library.h"
#include "PreviewLiveNode.h"
#include "PreviewTree.h"
#include "ScenarioJson.h"
#include "dizcommon/AlgoProcessData.h"
#include "system/camera_metadata.h"

namespace sim {

namespace {

using namespace sj;

// Reads an object of strings as a list of pairs, not a map, so the order of the members is kept
// and the callers can append one list to another. An empty object gives an empty list.
std::vector<std::pair<std::string, std::string>> getTexts(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    std::vector<std::pair<std::string, std::string>> out;
    json_object_object_foreach(v, key, val) out.emplace_back(key, getString(val, where + "." + key));
    return out;
}

// Each id must lie in 0 to 1000, which bounds the number before makeRequest casts it to AlgoType.
// That is a range check only: an id is not compared with DIZ_ALGO_MAX.
std::vector<int> getAlgos(json_object* v, const std::string& where) {
    expectType(v, json_type_array, where);
    std::vector<int> out;
    for (size_t i = 0; i < json_object_array_length(v); ++i)
        out.push_back(int(getInt(json_object_array_get_idx(v, i), idx(where, i), 0, 1000)));
    return out;
}

// Input record fields a keyframe may set, with their setters.
struct InputField {
    // The key as written in the scenario, which is also the key of FrameState::input.
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Every
    // value arrives as a double, so one ramp formula serves integer and floating fields alike.
    void (*set)(android::decisionInput_info_t&, double);
};
// The cast cuts the fraction off instead of rounding, so a ramped integer field moves on only when
// the next whole number is reached: 2.9 is still set as 2. Metadata integers differ, since
// setEntryValue rounds them.
#define INT_FIELD(n, m) {n, [](android::decisionInput_info_t& in, double v) { in.m = static_cast<int32_t>(v); }}
// The one list of accepted input names. parseKeyframe refuses a name that is not here, and
// runPreview relies on that when it uses the looked-up setter without a null check, so its own
// defaults, camera_id and zoom_ratio, must stay in the table too.
const InputField kInputFields[] = {
    {"zoom_ratio", [](android::decisionInput_info_t& in, double v) { in.mZoomRatio = static_cast<float>(v); }},
    {"available_memory", [](android::decisionInput_info_t& in, double v) { in.mAvailableMemory = static_cast<int64_t>(v); }},
    {"total_memory", [](android::decisionInput_info_t& in, double v) { in.mTotalMemory = static_cast<int64_t>(v); }},
    INT_FIELD("multi_camera_mode", mMultiCameraMode),   INT_FIELD("camera_id", mCameraId),
    INT_FIELD("logic_camera_id", mLogicCameraId),       INT_FIELD("physic_camera_id", mPhysicCameraId),
    INT_FIELD("request_format", mRequestFormat),        INT_FIELD("pi_enable", mPiEnable),
    INT_FIELD("tripod_enable", mTripodEnable),          INT_FIELD("ultra_high_res_enable", mUltraHighResEnable),
    INT_FIELD("scp_enable", mSCPEnable),                INT_FIELD("filter_enable", mFilterEnable),
    INT_FIELD("neon_enable", mNeonEnable),              INT_FIELD("flowing_water_enable", mFlowingWaterEnable),
    INT_FIELD("face_beauty_enable", mFaceBeautyEnable), INT_FIELD("super_raw_enable", mSuperRawEnable),
    INT_FIELD("recording_capture", mRecordingCapture),  INT_FIELD("motion_blur_enable", mMotionBlurEnable),
};
#undef INT_FIELD

// A linear search by exact name; null means the name is unknown, which parseKeyframe turns into a
// parse error.
const InputField* inputField(const std::string& name) {
    for (const InputField& f : kInputFields)
        if (name == f.name) return &f;
    return nullptr;
}

// A byte entry holding a text and its NUL.
MetaEntry textEntry(const std::string& tag, const std::string& text) {
    MetaEntry e;
    e.tagName = tag;
    e.type = MetaType::Byte;
    // Going through unsigned char keeps bytes above 127 positive: 0xC3 is stored as 195, not as
    // -61. The text "ok" becomes 111, 107, 0.
    for (unsigned char c : text) e.ints.push_back(c);
    e.ints.push_back(0);
    return e;
}

// The platform face block from rectangles (in a 4000 x 3000 face space), and the AEC face count.
void faceEntries(json_object* v, const std::string& where, std::vector<MetaEntry>* out) {
    // An empty array is not the same as leaving the key out: it still adds both entries, with a
    // count of 0, and so replaces the faces of earlier frames, while a missing key leaves them as
    // they were.
    expectType(v, json_type_array, where);
    const size_t n = json_object_array_length(v);
    android::PlatformFaceROIInfo info;
    // Checked before the loop because info.faces is a fixed array indexed by i. Like the other
    // checks here, this one depends on fail not returning.
    if (n > size_t(android::PlatformFaceROIInfo::kMaxFaces)) fail(where, "the face block holds at most 10 faces");
    info.ROICount = uint32_t(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string w = idx(where, i);
        json_object* r = expectType(json_object_array_get_idx(v, i), json_type_array, w);
        if (json_object_array_length(r) != 4) fail(w, "needs left, top, width, height");
        uint32_t box[4];
        for (size_t k = 0; k < 4; ++k) box[k] = uint32_t(getInt(json_object_array_get_idx(r, k), w, 0, 100000));
        info.faces[i].id = uint32_t(i);
        info.faces[i].left = box[0];
        info.faces[i].top = box[1];
        info.faces[i].width = box[2];
        info.faces[i].height = box[3];
    }
    info.fdDimensionW = 4000;
    info.fdDimensionH = 3000;
    MetaEntry b;
    b.tagName = "com.tavro.PlatformFaceROIInfoDIZ";
    b.type = MetaType::Byte;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
    // The entry carries the struct's own memory byte for byte, so its content follows the layout
    // of PlatformFaceROIInfo as this program compiles it. Faces beyond ROICount are part of the
    // block as well.
    b.ints.assign(bytes, bytes + sizeof info);
    out->push_back(b);
    MetaEntry c;
    c.tagName = "com.qti.stats_control.aec_face_num";
    c.type = MetaType::Int32;
    c.ints.push_back(int64_t(n));
    out->push_back(c);
}

// Reads one keyframe. The order of the reads matters in two places: frame comes before ramp_from,
// whose limit depends on it, and metadata, text and faces are appended to one list in that order,
// so on an equal tag the last one wins when Timeline stores them.
PreviewKeyframe parseKeyframe(json_object* v, const std::string& where, int frames) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"frame", "ramp_from", "null_metadata", "metadata", "text", "faces", "drop", "input", "capture_mode", "params",
                  "remove_params"},
              where);
    PreviewKeyframe k;
    if (json_object* f = field(v, "frame")) k.frame = int(getInt(f, where + ".frame", 0, frames - 1));
    if (json_object* f = field(v, "ramp_from")) {
        // Without this check the range for frame 0 would be 0 to -1, which no number meets, and
        // the message would not name the real cause.
        if (k.frame == 0) fail(where + ".ramp_from", "a ramp needs a frame after 0");
        // The ramp starts at least one frame before its keyframe, so the divisor in Timeline::ramp
        // is never 0. For frame 20 the accepted starts are 0 to 19.
        k.rampFrom = int(getInt(f, where + ".ramp_from", 0, k.frame - 1));
    }
    if (json_object* f = field(v, "null_metadata")) k.nullMetadata = getBool(f, where + ".null_metadata");
    if (json_object* f = field(v, "metadata")) k.metadata = parseMetaEntries(f, where + ".metadata");
    if (json_object* f = field(v, "text")) {
        for (const auto& [tag, text] : getTexts(f, where + ".text")) k.metadata.push_back(textEntry(tag, text));
    }
    if (json_object* f = field(v, "faces")) faceEntries(f, where + ".faces", &k.metadata);
    if (json_object* f = field(v, "drop")) {
        expectType(f, json_type_array, where + ".drop");
        for (size_t i = 0; i < json_object_array_length(f); ++i)
            k.drop.push_back(getString(json_object_array_get_idx(f, i), idx(where + ".drop", i)));
    }
    if (json_object* f = field(v, "input")) {
        expectType(f, json_type_object, where + ".input");
        json_object_object_foreach(f, key, val) {
            // Refused here, with the path of the key, because runPreview later calls the setter
            // without checking the lookup.
            if (!inputField(key)) fail(where + ".input." + key, "not an input record field");
            k.input.emplace_back(key, getNumber(val, where + ".input." + key));
        }
    }
    if (json_object* f = field(v, "capture_mode")) k.captureMode = getString(f, where + ".capture_mode");
    if (json_object* f = field(v, "params")) k.params = getTexts(f, where + ".params");
    if (json_object* f = field(v, "remove_params")) {
        expectType(f, json_type_array, where + ".remove_params");
        for (size_t i = 0; i < json_object_array_length(f); ++i)
            k.removeParams.push_back(getString(json_object_array_get_idx(f, i), where + ".remove_params"));
    }
    return k;
}

// Reads one capture. The frame it starts on must be one of the played frames, but its
// process_frames may reach past the last one; runPreview finishes such captures after the loop.
PreviewCapture parseCapture(json_object* v, const std::string& where, int frames) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"frame", "process_frames", "capture_frames", "feature_type", "job_type", "algos", "algo_list", "params",
                  "remap"},
              where);
    PreviewCapture c;
    if (json_object* f = field(v, "frame")) c.frame = int(getInt(f, where + ".frame", 0, frames - 1));
    if (json_object* f = field(v, "process_frames")) c.processFrames = int(getInt(f, where + ".process_frames", 0, 100000));
    if (json_object* f = field(v, "capture_frames"))
        c.captureFrames = int(getInt(f, where + ".capture_frames", 0, c.processFrames));
    if (json_object* f = field(v, "feature_type")) c.featureType = int(getInt(f, where + ".feature_type", 0, 1000));
    if (json_object* f = field(v, "job_type")) c.jobType = int(getInt(f, where + ".job_type", 0, 10));
    if (json_object* f = field(v, "algos")) c.algos = getAlgos(f, where + ".algos");
    if (json_object* f = field(v, "algo_list")) c.algoList = getString(f, where + ".algo_list");
    if (json_object* f = field(v, "params")) c.params = getTexts(f, where + ".params");
    if (json_object* f = field(v, "remap")) {
        const std::string w = where + ".remap";
        expectType(f, json_type_object, w);
        checkKeys(f, {"slots", "physic_camera_id", "meta_index"}, w);
        if (json_object* id = field(f, "physic_camera_id")) c.physicCameraId = int(getInt(id, w + ".physic_camera_id", -1, 64));
        if (json_object* m = field(f, "meta_index")) c.metaIndex = int(getInt(m, w + ".meta_index", -1, 30));
        json_object* slots = field(f, "slots");
        if (slots == nullptr) fail(w + ".slots", "required");
        expectType(slots, json_type_array, w + ".slots");
        const size_t n = json_object_array_length(slots);
        // At least one slot is required because runPreview takes a non-empty list as the sign that
        // remapInputImages is to be called. The upper limit bounds the index that fillSlots uses
        // on the request's slot arrays.
        if (n < 1 || n > 24) fail(w + ".slots", "1 to 24 input slots");
        for (size_t i = 0; i < n; ++i) {
            const std::string ws = idx(w + ".slots", i);
            json_object* o = json_object_array_get_idx(slots, i);
            expectType(o, json_type_object, ws);
            checkKeys(o, {"role", "frame_id", "psl", "metadata"}, ws);
            PreviewRemapSlot slot;
            if (json_object* x = field(o, "role")) slot.role = int(getInt(x, ws + ".role", 0, 16));
            if (json_object* x = field(o, "frame_id")) slot.frameId = getInt(x, ws + ".frame_id", -1, 1LL << 40);
            if (json_object* x = field(o, "psl")) slot.psl = getBool(x, ws + ".psl");
            if (json_object* x = field(o, "metadata")) slot.metadata = parseMetaEntries(x, ws + ".metadata");
            c.slots.push_back(std::move(slot));
        }
    }
    return c;
}

}  // namespace

// Checks the whole section before anything is run. The number of frames is read before the
// keyframes and captures, since their frame numbers are checked against it. Tags are still names
// when this returns; resolvePreviewTags has to follow.
PreviewSpec parsePreview(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"capture_mode", "camera_id", "decision_mode", "frames", "reuse_result", "output", "init_params",
                  "init_algos", "keyframes", "captures", "live_node"},
              where);
    PreviewSpec p;
    if (json_object* f = field(v, "capture_mode")) p.captureMode = getString(f, where + ".capture_mode");
    if (json_object* f = field(v, "camera_id")) p.cameraId = int(getInt(f, where + ".camera_id", 0, 64));
    if (json_object* f = field(v, "decision_mode")) p.decisionMode = int(getInt(f, where + ".decision_mode", 0, 1000));
    if (json_object* f = field(v, "frames")) p.frames = int(getInt(f, where + ".frames", 1, 100000));
    if (json_object* f = field(v, "reuse_result")) p.reuseResult = getBool(f, where + ".reuse_result");
    if (json_object* f = field(v, "output")) {
        p.output = getString(f, where + ".output");
        // The name is appended to the output folder, so a slash is refused to keep the file
        // directly inside it.
        if (p.output.empty() || p.output.find('/') != std::string::npos) fail(where + ".output", "a file name in the output folder");
    }
    if (json_object* f = field(v, "init_params")) p.initParams = getTexts(f, where + ".init_params");
    if (json_object* f = field(v, "init_algos")) {
        p.initAlgos = getAlgos(f, where + ".init_algos");
        // Tells an empty list from a missing one: with init_algos given as [], init gets no
        // algorithms, while without the key runPreview picks a default list.
        p.hasInitAlgos = true;
    }
    if (json_object* f = field(v, "keyframes")) {
        expectType(f, json_type_array, where + ".keyframes");
        int last = -1;
        for (size_t i = 0; i < json_object_array_length(f); ++i) {
            const std::string w = idx(where + ".keyframes", i);
            PreviewKeyframe k = parseKeyframe(json_object_array_get_idx(f, i), w, p.frames);
            // Equal frame numbers are allowed and are applied in list order, so the later keyframe
            // wins where both set the same thing. Frames 0, 10, 10 pass; 10, 5 fails.
            if (k.frame < last) fail(w + ".frame", "keyframes must come in frame order");
            last = k.frame;
            p.keyframes.push_back(std::move(k));
        }
    }
    if (json_object* f = field(v, "live_node")) {
        p.liveNode = getString(f, where + ".live_node");
        if (p.liveNode.empty()) fail(where + ".live_node", "a node name");
    }
    if (json_object* f = field(v, "captures")) {
        expectType(f, json_type_array, where + ".captures");
        for (size_t i = 0; i < json_object_array_length(f); ++i)
            p.captures.push_back(parseCapture(json_object_array_get_idx(f, i), idx(where + ".captures", i), p.frames));
    }
    return p;
}

// textEntry and faceEntries fill in only a tag name, while FrameState::metadata is keyed by the
// tag number, so this has to run between parsePreview and runPreview. Keyframes and remap slots
// are the two places in the spec that hold metadata.
void resolvePreviewTags(PreviewSpec* spec) {
    for (size_t i = 0; i < spec->keyframes.size(); ++i)
        resolveMetaEntries(&spec->keyframes[i].metadata, "preview.keyframes[" + std::to_string(i) + "].metadata");
    for (size_t c = 0; c < spec->captures.size(); ++c)
        for (size_t i = 0; i < spec->captures[c].slots.size(); ++i)
            resolveMetaEntries(&spec->captures[c].slots[i].metadata, "preview.captures[" + std::to_string(c) +
                                                                         "].remap.slots[" + std::to_string(i) + "].metadata");
}

namespace {

using CreateClientFn = void* (*)(android::DIZCapMode);

// The tuning keys a sensor's load reads.
constexpr size_t kTuningKeys = 86;

// A request with its parameter holder, as the host hands them out: the record deletes its
// tracked holder when destroyed.
std::unique_ptr<android::AlgoProcessData> makeRequest(const std::vector<int>& algos,
                                                      const std::vector<std::pair<std::string, std::string>>& params) {
    auto r = std::make_unique<android::AlgoProcessData>();
    for (int a : algos) r->enabledAlgoList.push_back(static_cast<AlgoType>(a));
    auto* h = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(*h), __FILE__, __LINE__));
    for (const auto& kv : params) h->setValue(kv.first, kv.second);
    r->pParamsHolder = h;
    return r;
}

// An entry counts as one number here, its first element: the first integer if there is one, else
// the first real, else 0. Further elements take no part in a ramp.
double entryValue(const MetaEntry& e) { return e.ints.empty() ? (e.reals.empty() ? 0.0 : e.reals[0]) : double(e.ints[0]); }

void setEntryValue(MetaEntry& e, double v) {
    if (!e.reals.empty()) {
        e.reals[0] = v;
    } else if (!e.ints.empty()) {
        // Rounds to the nearest integer, with halves away from zero, so 133.3 is stored as 133 and
        // 2.5 as 3. An entry with no values at all is left as it is.
        e.ints[0] = int64_t(std::llround(v));
    }
}

// What the frames see: metadata by tag, input fields, parameters.
struct FrameState {
    // Keyed by tag number, so setting a tag again replaces its entry and the block for a frame is
    // always built in rising tag order.
    std::map<uint32_t, MetaEntry> metadata;
    std::map<std::string, double> input;
    std::map<std::string, std::string> params;
    std::string captureMode;
};

// The current frame's state from the keyframes: those reached are applied, then the ramps
// running at this frame.
class Timeline {
public:
    // Keeps a reference, so the spec must outlive the timeline. One Start is set up per keyframe
    // right away, and advance can then use the same index for both lists.
    explicit Timeline(const PreviewSpec& spec) : spec_(spec), from_(spec.keyframes.size()) {}

    // Brings st from the previous frame to this one. It has to be called once for each frame, in
    // rising order from 0: keyframes are matched by equality, so a skipped frame would lose its
    // changes and also the start values of a ramp beginning there.
    void advance(int frame, FrameState& st, bool* nullMeta) {
        *nullMeta = false;
        for (const PreviewKeyframe& kf : spec_.keyframes) {
            if (kf.frame != frame) continue;
            for (const MetaEntry& e : kf.metadata) st.metadata[e.tag] = e;
            // Drops come after the same keyframe's additions, so a tag named in both ends up
            // absent. The loop walks all entries because the map is keyed by number while drops
            // are given by name. The parameters below follow the same rule: a removal beats a
            // value set in the same keyframe.
            for (const std::string& name : kf.drop) {
                for (auto it = st.metadata.begin(); it != st.metadata.end();)
                    it = it->second.tagName == name ? st.metadata.erase(it) : std::next(it);
            }
            for (const auto& [name, v] : kf.input) st.input[name] = v;
            if (!kf.captureMode.empty()) st.captureMode = kf.captureMode;
            for (const auto& kv : kf.params) st.params[kv.first] = kv.second;
            for (const std::string& key : kf.removeParams) st.params.erase(key);
            *nullMeta = *nullMeta || kf.nullMetadata;
        }
        // Ramps run after the keyframes have been applied, so a ramp that begins on the frame of
        // another keyframe starts from the values that keyframe has just set.
        for (size_t k = 0; k < spec_.keyframes.size(); ++k) {
            const PreviewKeyframe& kf = spec_.keyframes[k];
            // The target frame itself is excluded, because there the loop above has already stored
            // the exact values. A ramp from 10 to 20 is therefore computed for frames 10 to 19.
            if (kf.rampFrom >= 0 && frame >= kf.rampFrom && frame < kf.frame) ramp(kf, from_[k], frame, st);
        }
    }

private:
    // Values at the ramp's first frame: metadata by tag, then input fields by name.
    struct Start {
        // Kept apart from the frame state because that is overwritten with the blended value on
        // each frame. Blending from the current value instead would bend the straight line.
        std::map<uint32_t, double> metadata;
        std::map<std::string, double> input;
    };

    static void ramp(const PreviewKeyframe& kf, Start& from, int frame, FrameState& st) {
        // Start values are taken once, on the first ramp frame. A tag or field that has no value
        // yet starts from its own target and so stays constant through the ramp.
        if (frame == kf.rampFrom) {
            from = Start{};
            for (const MetaEntry& e : kf.metadata) {
                auto it = st.metadata.find(e.tag);
                from.metadata[e.tag] = entryValue(it != st.metadata.end() ? it->second : e);
            }
            for (const auto& [name, v] : kf.input) {
                auto it = st.input.find(name);
                from.input[name] = it != st.input.end() ? it->second : v;
            }
        }
        // Runs from 0 at the start towards 1 without reaching it. With zoom_ratio 1.0 and a ramp
        // from frame 10 to 2.0 at frame 20, frame 15 gives t = 5 / 10 and a zoom of 1.5.
        const double t = double(frame - kf.rampFrom) / double(kf.frame - kf.rampFrom);
        for (const MetaEntry& e : kf.metadata) {
            auto it = st.metadata.find(e.tag);
            // A tag missing from the state is added as a copy of the target entry, which brings
            // its type and remaining elements along; only the first number is then replaced. This
            // also means a tag dropped during its ramp comes back.
            if (it == st.metadata.end()) it = st.metadata.emplace(e.tag, e).first;
            const double a = from.metadata[e.tag];
            setEntryValue(it->second, a + (entryValue(e) - a) * t);
        }
        for (const auto& [name, v] : kf.input) {
            const double a = from.input[name];
            st.input[name] = a + (v - a) * t;
        }
    }

    const PreviewSpec& spec_;
    std::vector<Start> from_;
};

// Copies the decision's fields under their member names into a new object, which the caller owns
// until it adds it to a parent. The resultVector is left out here and written separately by
// pairsObject.
json_object* resultObject(const decisionResult_info_t& r) {
    json_object* o = json_object_new_object();
    auto put = [o](const char* k, int v) { json_object_object_add(o, k, json_object_new_int(v)); };
    auto names = [](const std::vector<std::string>& v) {
        json_object* a = json_object_new_array();
        for (const auto& s : v) json_object_array_add(a, json_object_new_string(s.c_str()));
        return a;
    };
    put("mMultiFrameCount", r.mMultiFrameCount);
    json_object_object_add(o, "mDizAlgoFlag", names(r.mDizAlgoFlag));
    json_object_object_add(o, "mDizBurstAlgoFlag", names(r.mDizBurstAlgoFlag));
    json_object* ev = json_object_new_array();
    for (int e : r.mCaptureEVList) json_object_array_add(ev, json_object_new_int(e));
    json_object_object_add(o, "mCaptureEVList", ev);
    put("mDizDecisionFeatureType", r.mDizDecisionFeatureType);
    put("mSuperNightScene", r.mSuperNightScene);
    put("mTurboRwScene", r.mTurboRwScene);
    put("mMetaIndex", r.mMetaIndex);
    put("mThumbnailIndex", r.mThumbnailIndex);
    put("mNightTotalExpTime", r.mNightTotalExpTime);
    put("mTurboFusionNightTotalExpTime", r.mTurboFusionNightTotalExpTime);
    put("mDizDecisionSceneMode", r.mDizDecisionSceneMode);
    put("mRequestFormat", r.mRequestFormat);
    put("mDizBracketMode", r.mDizBracketMode);
    put("mMFSRFrameCount", r.mMFSRFrameCount);
    put("mPreCollectFrameCount", r.mPreCollectFrameCount);
    json_object* mask = json_object_new_array();
    for (int m : r.mSensorMask) json_object_array_add(mask, json_object_new_int(m));
    json_object_object_add(o, "mSensorMask", mask);
    put("mMasterPipeline", r.mMasterPipeline);
    put("mSupportCaptureZoomFeature", r.mSupportCaptureZoomFeature);
    put("mHdrExtendtionType", r.mHdrExtendtionType);
    put("mTurboRawShutterWaitTime", r.mTurboRawShutterWaitTime);
    put("mTurboHdrCaptureCnt", r.mTurboHdrCaptureCnt);
    put("mMfnrCaptureCnt", r.mMfnrCaptureCnt);
    return o;
}

// An object holds one value per key, so repeated keys collapse to the last one: a=1 followed by
// a=2 is shown as a with 2. The frame line carries resultVectorSize beside it, which in this case
// still says 2.
json_object* pairsObject(const std::vector<params_key_value_t>& list) {
    json_object* o = json_object_new_object();
    for (const auto& kv : list) json_object_object_add(o, kv.key.c_str(), json_object_new_string(kv.value.c_str()));
    return o;
}

// The holder's entries ("key=value;" in key order).
json_object* holderObject(const android::DIZParamsHolder& h) {
    json_object* o = json_object_new_object();
    const std::string dump = h.dumpValues();
    size_t pos = 0;
    while (pos < dump.size()) {
        const size_t end = dump.find(';', pos);
        // Takes the text up to the next semicolon, or the rest if there is none. For "a=1;b=2;"
        // the items are a=1 and b=2, and pos then equals the size, which ends the loop.
        const std::string item = dump.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // The first equals sign parts key and value, so a value may contain more of them: "a=b=c"
        // gives key a with value b=c. An item without any is skipped.
        const size_t eq = item.find('=');
        if (eq != std::string::npos) json_object_object_add(o, item.substr(0, eq).c_str(), json_object_new_string(item.substr(eq + 1).c_str()));
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return o;
}

// A hook's return value and the request's parameters after it.
json_object* hookEntry(const char* hook, long long rc, const android::DIZParamsHolder& h) {
    // The hook call is an argument of this function and the holder is passed by reference, so the
    // hook has already run when holderObject reads the parameters. That is why the entry shows the
    // state after the hook, not before it.
    json_object* o = json_object_new_object();
    json_object_object_add(o, "hook", json_object_new_string(hook));
    json_object_object_add(o, "rc", json_object_new_int64(rc));
    json_object_object_add(o, "holder", holderObject(h));
    return o;
}

// What the default class digested: read from the object as the library laid it out.
json_object* digestObject(const DizPreviewDecision* d, bool load, int loads) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "tuningLoad", json_object_new_boolean(load));
    json_object_object_add(o, "tuningLoads", json_object_new_int(loads));
    // For a class whose digest is not read, the object ends after the two tuning members, so those
    // are present on every frame line.
    if (d == nullptr) return o;
    const DizMetadataDecision& md = d->mDizDecision;
    json_object_object_add(o, "aecLux", json_object_new_double(md.parserMetadata.aecLux));
    json_object_object_add(o, "fwkLuxIdx", json_object_new_int(md.tempResult.fwkLuxIdx));
    json_object_object_add(o, "fwkDrcIso", json_object_new_int(md.tempResult.fwkDrcIso));
    json_object_object_add(o, "zoomRatio", json_object_new_double(md.inputParam.zoomRatio));
    json_object_object_add(o, "faceCnt", json_object_new_int(md.parserMetadata.faceCnt));
    json_object_object_add(o, "faceNum", json_object_new_int(md.parserMetadata.faceNum()));
    json_object_object_add(o, "sensorName", json_object_new_string(md.parserMetadata.sensorName));
    json_object* t = json_object_new_object();
    const DizPreviewParseState& p = d->mStatics->parse;
    json_object_object_add(t, "turboRawNightLimiter", json_object_new_boolean(p.sTurboRawNightLimiter));
    json_object_object_add(t, "izoomDrcIso", json_object_new_boolean(p.sIsIZoomDrcISOTrigger));
    json_object_object_add(t, "izoomLuxIdx", json_object_new_boolean(p.sIsIZoomLuxIdxTrigger));
    json_object_object_add(o, "triggers", t);
    return o;
}

// A capture in flight: its request, its hint client and its input slots' metadata.
struct InFlight {
    // Points into the scenario's list of captures, which must outlive this record.
    const PreviewCapture* spec;
    // Held by pointer so that the client keeps its address when the record is moved into or within
    // the list: that address was passed to the hooks as text in vrms_ptr.
    std::unique_ptr<android::DIZTunelo> tunelo;
    std::unique_ptr<android::AlgoProcessData> request;
    std::vector<camera_metadata*> slotMeta;
    ~InFlight() {
        if (request != nullptr) {
            // The request only borrows the slot metadata and the tag map. The pointers are cleared
            // before the blocks are freed and before the request's own destructor runs, so it
            // meets none of them. A record that was moved from has no request and no blocks, and
            // nothing happens.
            for (camera_metadata*& m : request->logicMeta) m = nullptr;
            request->vendorTagMap = nullptr;
        }
        for (camera_metadata*& m : slotMeta) freeMetaBlock(m);
    }
    InFlight(const PreviewCapture* s, std::unique_ptr<android::DIZTunelo> t) : spec(s), tunelo(std::move(t)) {}
    InFlight(InFlight&& o) noexcept
        : spec(o.spec), tunelo(std::move(o.tunelo)), request(std::move(o.request)), slotMeta(std::move(o.slotMeta)) {}
    InFlight& operator=(InFlight&& o) noexcept {
        // Erasing from the list shifts the later records down by move assignment. Swapping hands
        // the finished capture's resources along until they sit in the last element, which erase
        // then destroys with everything still paired up.
        std::swap(spec, o.spec);
        std::swap(tunelo, o.tunelo);
        std::swap(request, o.request);
        std::swap(slotMeta, o.slotMeta);
        return *this;
    }
};

// The capture's input slots for remapInputImages: roles, frame ids, PSL marks and metadata.
void fillSlots(InFlight& cap, std::map<std::string, unsigned>& vendorTags, const std::string& where) {
    // Must run after makeRequest, since it writes into the request and its holder, and before the
    // hooks. The request receives borrowed pointers only: the metadata blocks belong to
    // cap.slotMeta and the tag map to the caller.
    const PreviewCapture& c = *cap.spec;
    android::AlgoProcessData* r = cap.request.get();
    std::string psl = "[";
    for (size_t i = 0; i < c.slots.size(); ++i) {
        const PreviewRemapSlot& s = c.slots[i];
        r->dizInputBuff[i].role = s.role;
        r->dizInputBuff[i].frameId = s.frameId;
        std::vector<const MetaEntry*> entries;
        for (const MetaEntry& e : s.metadata) entries.push_back(&e);
        cap.slotMeta.push_back(buildMetaBlock(entries, where + ".remap.slots[" + std::to_string(i) + "]"));
        r->logicMeta[i] = cap.slotMeta.back();
        psl += (i ? ", " : "") + std::string(s.psl ? "1" : "0");
    }
    // The marks are written as a bracketed list in slot order: slots with psl true, false, true
    // give "[1, 0, 1]". Being set after the capture's own params, this is the last value written
    // under the key.
    r->pParamsHolder->setValue(android::kPslFramesKey, psl + "]");
    r->frameNum = int(c.slots.size());
    r->metaIndex = c.metaIndex;
    r->physicCameraId = c.physicCameraId;
    r->vendorTagMap = &vendorTags;
}

// The address as a decimal number, so 0x1000 becomes "4096" and null becomes "0". The text keeps
// nothing alive; whatever it points to must exist for as long as a hook may use it.
std::string addressText(const void* p) { return std::to_string(static_cast<long long>(reinterpret_cast<intptr_t>(p))); }

}  // namespace

// Plays the preview and returns the report, which the caller owns. Null with *error set means
// createClient was not found or the output file could not be created or closed without error. If
// createClient returns null the run still succeeds: no frame is played, the file stays empty and
// the class is reported as "null".
json_object* runPreview(const Library& lib, const Scenario& s, const std::string& outDir, std::string* error) {
    const PreviewSpec& spec = *s.preview;
    auto create = reinterpret_cast<CreateClientFn>(lib.symbol("createClient"));
    if (create == nullptr) {
        *error = "the library has no createClient";
        return nullptr;
    }
    const std::string path = outDir + "/" + spec.output;
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) {
        *error = "cannot create \"" + path + "\": " + std::strerror(errno);
        return nullptr;
    }
    // A decision_mode of 0 or more is taken as given; otherwise the mode follows from the capture
    // mode text and the camera.
    const int mode = spec.decisionMode >= 0 ? spec.decisionMode : android::getDIZCapMode(spec.captureMode, spec.cameraId);
    auto* decision = static_cast<DizPreviewDecisionBase*>(create(static_cast<android::DIZCapMode>(mode)));
    // typeid on the dereferenced pointer names the class actually created, in the mangled form of
    // the platform's C++ ABI, where the number in front is the length of the name: 18 for
    // DizPreviewDecision. The null test comes first because typeid throws on a dereferenced null
    // pointer.
    const std::string className = decision != nullptr ? typeid(*decision).name() : "null";
    // The digest of the default class and of the second platform's (a DizPreviewDecision too) is
    // read for the report; project classes have their own.
    const bool ruleBased = className == "18DizPreviewDecision" || className == "21DizPreviewDecisionMTK";
    // Null for any other class, which makes digestObject leave the class fields out instead of
    // reading an object of a different layout.
    const auto* rule = ruleBased ? static_cast<const DizPreviewDecision*>(decision) : nullptr;

    std::vector<int> algos = spec.initAlgos;
    // Three sources in order: init_algos if the key was given, even when empty; else the
    // scenario's enabled algorithms; else every index from 0 to DIZ_ALGO_MAX - 1.
    if (!spec.hasInitAlgos) {
        for (const AlgoRef& a : s.enabledAlgos) algos.push_back(a.type);
        if (s.enabledAlgos.empty())
            for (int i = 0; i < DIZ_ALGO_MAX; ++i) algos.push_back(i);
    }
    std::vector<std::pair<std::string, std::string>> initParams = s.params;
    // The preview's own parameters are appended so that they are set after the scenario's. They
    // reach init and the live node only; the frames start from the scenario's parameters, as the
    // state below shows.
    initParams.insert(initParams.end(), spec.initParams.begin(), spec.initParams.end());
    auto init = makeRequest(algos, initParams);
    init->cameraId = spec.cameraId;
    init->capMode = static_cast<android::DIZCapMode>(mode);
    std::map<std::string, unsigned> vendorTags;
    android::DIZVendorTags::fillVendorTagMap(vendorTags);
    init->vendorTagMap = &vendorTags;
    if (decision != nullptr) decision->init(init.get(), static_cast<android::DIZCapMode>(mode), vendorTags);
    // The preview node the captures may read from, started as the host's preview starts it.
    std::unique_ptr<PreviewLiveNode> live;
    if (!spec.liveNode.empty()) live = std::make_unique<PreviewLiveNode>(lib, spec.liveNode, spec.cameraId, initParams);

    FrameState state;
    // These defaults make the first frame complete without any keyframe, and they give a ramp that
    // starts at frame 0 something to start from: zoom_ratio then climbs from 1.0.
    state.captureMode = spec.captureMode;
    state.input["camera_id"] = spec.cameraId;
    state.input["zoom_ratio"] = 1.0;
    for (const auto& kv : s.params) state.params[kv.first] = kv.second;
    for (const MetaEntry& e : s.metadata) state.metadata[e.tag] = e;
    Timeline timeline(spec);
    std::vector<InFlight> inFlight;
    decisionResult_info_t reused;
    int rejected = 0;
    int loads = 0;
    const std::string decisionAddress = addressText(decision);
    json_object* captureLog = json_object_new_array();
    json_object* afterLog = json_object_new_array();
    json_object* afterCaptureLog = json_object_new_array();
    // Traversal mode: the frames that asked for it, the cases they forced and the list file.
    int traversalFrames = 0;
    json_object* traversalForced = json_object_new_array();
    std::string traversalList;
    // Both journals belong to the whole process. Clearing them here, after init and the start of
    // the live node, leaves in the report only what happens from the first frame on.
    android::DIZTunelo::clearCalls();
    android::DIZQmv::getInstance()->clearJournal();
    for (int f = 0; f < spec.frames && decision != nullptr; ++f) {
        bool nullMeta = false;
        timeline.advance(f, state, &nullMeta);

        // Captures: the hooks on capture threads, finished before the frame is decided.
        for (const PreviewCapture& c : spec.captures) {
            if (c.frame != f) continue;
            InFlight cap(&c, std::make_unique<android::DIZTunelo>("capture"));
            std::vector<std::pair<std::string, std::string>> params = {{"capture_feature_type", std::to_string(c.featureType)},
                                                                       {"capture_algo_list", c.algoList},
                                                                       {"capture_job_type", std::to_string(c.jobType)},
                                                                       {"decision_ptr", decisionAddress},
                                                                       {"vrms_ptr", addressText(cap.tunelo.get())}};
            // The capture's own params come last, so they are set after the standard entries
            // above, including those with the same key.
            params.insert(params.end(), c.params.begin(), c.params.end());
            cap.request = makeRequest(c.algos, params);
            cap.request->capMode = static_cast<android::DIZCapMode>(mode);
            cap.request->imageInfoList.resize(1);
            const bool remap = !c.slots.empty();
            if (remap) fillSlots(cap, vendorTags, "preview.captures");
            android::AlgoProcessData* r = cap.request.get();
            json_object* hooks = json_object_new_array();
            // With capture_frames 0 there is nothing to wait for, so afterCapture belongs to the
            // first round of hooks and is skipped in the later loop.
            const bool captured = c.captureFrames == 0;
            // The hooks see a thread other than the one that decides the frames, yet this thread
            // waits for them to finish. That keeps the log in a fixed order and lets the lambda
            // use raw pointers to the request and the log.
            std::thread([decision, r, hooks, remap, captured] {
                const android::DIZParamsHolder& h = *r->pParamsHolder;
                json_object_array_add(hooks, hookEntry("onStartCapture", decision->onStartCapture(r), h));
                json_object_array_add(hooks, hookEntry("beforeCapture", decision->beforeCapture(r->pParamsHolder), h));
                if (captured) json_object_array_add(hooks, hookEntry("afterCapture", decision->afterCapture(r), h));
                if (remap) {
                    decision->remapInputImages(r);
                    // remapInputImages has no return value to record, so the 0 is only a filler;
                    // its effect shows in the holder.
                    json_object_array_add(hooks, hookEntry("remapInputImages", 0, h));
                }
                json_object_array_add(hooks, hookEntry("beforeProcess", decision->beforeProcess(r), h));
                json_object_array_add(hooks, hookEntry("isPreSendFrame2Algo", decision->isPreSendFrame2Algo(r), h));
            }).join();
            json_object* done = json_object_new_object();
            json_object_object_add(done, "frame", json_object_new_int(f));
            json_object_object_add(done, "capture_request",
                                   json_object_new_string(r->pParamsHolder->getValue("capture_request").c_str()));
            json_object_object_add(done, "hooks", hooks);
            json_object_object_add(done, "preview_depth", previewDepthObject(*r));
            json_object_array_add(captureLog, done);
            // Added to the list before the two loops below, so a capture with process_frames 0
            // gets its afterProcess on the very frame it started.
            inFlight.push_back(std::move(cap));
        }
        // Captures whose frames are all in: afterCapture on a capture thread, before the frame.
        for (InFlight& cap : inFlight) {
            // Captures with 0 had this hook in the first round. Otherwise it is due on one exact
            // frame: a capture at frame 10 with capture_frames 3 gets afterCapture at frame 13.
            if (cap.spec->captureFrames == 0 || cap.spec->frame + cap.spec->captureFrames != f) continue;
            android::AlgoProcessData* r = cap.request.get();
            json_object* after = nullptr;
            std::thread([decision, r, &after] {
                after = hookEntry("afterCapture", decision->afterCapture(r), *r->pParamsHolder);
            }).join();
            json_object_object_add(after, "frame", json_object_new_int(f));
            json_object_object_add(after, "capture_frame", json_object_new_int(cap.spec->frame));
            json_object_array_add(afterCaptureLog, after);
        }
        for (auto it = inFlight.begin(); it != inFlight.end();) {
            if (it->spec->frame + it->spec->processFrames != f) {
                ++it;
                continue;
            }
            android::AlgoProcessData* r = it->request.get();
            json_object* after = nullptr;
            std::thread([decision, r, &after] {
                after = hookEntry("afterProcess", decision->afterProcess(r), *r->pParamsHolder);
            }).join();
            json_object_object_add(after, "frame", json_object_new_int(f));
            json_object_object_add(after, "capture_frame", json_object_new_int(it->spec->frame));
            json_object_array_add(afterLog, after);
            // Destroys the request, its hint client and the slot metadata, so the log entry must
            // already have been made. The iterator moves on through the return value of erase.
            it = inFlight.erase(it);
        }

        std::vector<const MetaEntry*> entries;
        // Pointers into the state, valid because the map is not changed again before the next call
        // of advance.
        for (const auto& kv : state.metadata) entries.push_back(&kv.second);
        camera_metadata* meta = nullMeta ? nullptr : buildMetaBlock(entries, "preview frame " + std::to_string(f));
        android::DIZParamsHolder holder;
        for (const auto& kv : state.params) holder.setValue(kv.first, kv.second);
        android::decisionInput_info_t input;
        for (const auto& [name, v] : state.input) inputField(name)->set(input, v);
        // The record only points at the mode text and the holder: the text stays put until the
        // next advance, and the holder lives to the end of this frame.
        input.mCaptureMode = state.captureMode.c_str();
        input.mParamsHolder = &holder;
        decisionResult_info_t fresh;
        // With reuse_result one record goes through all frames, so each decision starts from what
        // the previous one left in it; otherwise each frame gets a new one.
        decisionResult_info_t& result = spec.reuseResult ? reused : fresh;
        result.mCameraId = input.mCameraId;

        // Taken right before the call, so lookups made by the capture hooks above do not count. A
        // difference of 86 or more is reported as a tuning load, 85 is not.
        const size_t before = DIZJsonParser::getLookupCount();
        const int rc = decision->handlerPreviewMetaArrived(result, meta, input);
        // A tuning load reads every tuning key; a frame reads few others.
        const bool load = DIZJsonParser::getLookupCount() - before >= kTuningKeys;
        loads += load ? 1 : 0;
        rejected += rc != 0 ? 1 : 0;
        freeMetaBlock(meta);

        json_object* line = json_object_new_object();
        json_object_object_add(line, "frame", json_object_new_int(f));
        json_object_object_add(line, "rc", json_object_new_int(rc));
        json_object_object_add(line, "result", resultObject(result));
        json_object_object_add(line, "resultVector", pairsObject(result.resultVector));
        json_object_object_add(line, "resultVectorSize", json_object_new_int(int(result.resultVector.size())));
        json_object_object_add(line, "holder", holderObject(holder));
        json_object_object_add(line, "digest", digestObject(rule, load, loads));
        if (json_object* tree = treeObject(decision, result)) json_object_object_add(line, "tree", tree);
        // Frames that ask for traversal mode say what it did.
        if (state.params.count("algoTraversalFlag") != 0 || state.params.count("simulationStateFlag") != 0) {
            if (json_object* t = traversalObject(decision)) {
                json_object* forced = json_object_object_get(t, "case");
                if (forced != nullptr) {
                    json_object* entry = json_object_new_object();
                    json_object_object_add(entry, "frame", json_object_new_int(f));
                    // The case belongs to t, which is about to be handed to the frame line and
                    // freed with it. The extra reference keeps it alive in the report's list.
                    json_object_object_add(entry, "case", json_object_get(forced));
                    json_object_array_add(traversalForced, entry);
                }
                // Copied into a string because the text is freed with the line. The last frame
                // that names a list file decides what the report shows.
                if (json_object* list = json_object_object_get(t, "listFile"))
                    traversalList = json_object_get_string(list);
                json_object_object_add(line, "traversal", t);
                ++traversalFrames;
            }
        }
        // Plain form has no line breaks, which keeps each frame on one line of the file, and
        // slashes in paths stay as they are.
        std::fprintf(out, "%s\n", json_object_to_json_string_ext(line, JSON_C_TO_STRING_PLAIN | JSON_C_TO_STRING_NOSLASHESCAPE));
        json_object_put(line);
    }
    // Finishes the captures that were due after the last frame. These calls run on this thread and
    // are not logged, so after_capture and after_process list only what happened during the
    // frames.
    for (InFlight& cap : inFlight) {
        // A capture still collecting frames ends its capture first, as the host would.
        if (cap.spec->captureFrames != 0 && cap.spec->frame + cap.spec->captureFrames >= spec.frames)
            decision->afterCapture(cap.request.get());
        decision->afterProcess(cap.request.get());
    }
    // The requests carry the decision's address in their parameters, so they go before the object
    // does. The live node is stopped after the last hook, since captures may read from it.
    inFlight.clear();
    if (live != nullptr) live->stop();
    // As the host at the end of a preview: the traversal's process-wide lists go first.
    if (decision != nullptr) decision->freeAlgoTraversalMemory();
    delete decision;
    // Buffered output may not reach the disk until the file is closed, so a write error can first
    // show up here.
    const bool ok = std::fclose(out) == 0;
    if (!ok) {
        // Until the report takes them over, the four logs belong to this function, so the error
        // path has to release each of them.
        json_object_put(captureLog);
        json_object_put(afterLog);
        json_object_put(afterCaptureLog);
        json_object_put(traversalForced);
        *error = "cannot write \"" + path + "\"";
        return nullptr;
    }
    json_object* rep = json_object_new_object();
    json_object_object_add(rep, "class", json_object_new_string(className.c_str()));
    json_object_object_add(rep, "decision_mode", json_object_new_int(mode));
    json_object_object_add(rep, "frames", json_object_new_int(spec.frames));
    json_object_object_add(rep, "rejected", json_object_new_int(rejected));
    json_object_object_add(rep, "tuning_loads", json_object_new_int(loads));
    json_object_object_add(rep, "captures", json_object_new_int(int(spec.captures.size())));
    json_object_object_add(rep, "lines", json_object_new_string(spec.output.c_str()));
    // Each capture's "capture_request" after its hooks, and every performance hint the hooks asked for.
    json_object_object_add(rep, "capture_hooks", captureLog);
    json_object_object_add(rep, "after_capture", afterCaptureLog);
    json_object_object_add(rep, "after_process", afterLog);
    json_object* qmv = json_object_new_array();
    for (const std::string& line : android::DIZQmv::getInstance()->journal())
        json_object_array_add(qmv, json_object_new_string(line.c_str()));
    json_object_object_add(rep, "qmv", qmv);
    json_object* hints = json_object_new_array();
    for (const android::DIZTunelo::Call& c : android::DIZTunelo::calls()) {
        json_object* h = json_object_new_object();
        json_object_object_add(h, "op", json_object_new_string(c.op.c_str()));
        json_object_object_add(h, "action", json_object_new_int(c.action));
        json_object_object_add(h, "action_name", json_object_new_string(c.actionName.c_str()));
        json_object_object_add(h, "duration_ms", json_object_new_int(c.durationMs));
        json_object_object_add(h, "handle", json_object_new_int64(c.handle));
        json_object_array_add(hints, h);
    }
    json_object_object_add(rep, "hints", hints);
    if (live != nullptr) json_object_object_add(rep, "live_node", live->report());
    if (traversalFrames > 0) {
        json_object* t = json_object_new_object();
        json_object_object_add(t, "frames", json_object_new_int(traversalFrames));
        // A null value is written as JSON null, so the key is there even when no frame named a
        // list file.
        json_object_object_add(t, "list_file",
                               traversalList.empty() ? nullptr : json_object_new_string(traversalList.c_str()));
        json_object_object_add(t, "forced", traversalForced);
        json_object_object_add(rep, "traversal", t);
    } else {
        // Without traversal frames the array is not attached to the report and is released here
        // instead.
        json_object_put(traversalForced);
    }
    return rep;
}

}  // namespace sim
