// Behaviour of libstface_fd_api.so, the stand-in SenseTime face SDK.
//
// Detection finds the faces of the luma plane by the scene rule of standin_face.h and fills every
// SDK face record: rectangle, score, pose, eye distance and id (scripted per face index, else
// 0.99, 0, 0, 0, width / 3 and the index), the 285 landmarks and the 106 attribute points of the
// grid, and their visibility. The attribute call measures skin luma, u and v as the means over
// the box of the points it is handed and takes age, gender, skin type and race from the script of
// the k-th attribute call after the last detection.
//
// Control keys (besides the runtime's): "face<i>_score", "face<i>_yaw", "face<i>_pitch",
// "face<i>_roll", "face<i>_id", "face<i>_eye_dist"; "attr<k>_age", "attr<k>_gender",
// "attr<k>_skin_type", "attr<k>_yellow", "attr<k>_black", "attr<k>_white", "attr<k>_brown";
// "detect_status" (returned after the faces are filled), "face_count" (the result holds that many
// faces: the found ones, then copies of the last, or of a 64 x 64 box at the origin),
// "null_attr_points" (1: records carry no attribute points), "attr_status";
// "faces_at_orientation" (an orientation code: detections handed another code find no faces,
// as a turned photo would; -1, the default, finds them at every code).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "standin_face.h"
#include "standin_rt.h"

using namespace standin_face;

namespace {

// State behind both kinds of handle, detector and attribute detector. The handle given to the
// caller points straight at this record, and the other calls cast it back.
struct DetectorState {
    uint32_t config;
    // Stored and journaled only; detect() does not drop faces by it.
    float threshold;
    // Stays -1 in a detector until a mode is set, so the journal shows whether that call was made.
    int32_t mode;
    int32_t attribute;  // 1: attribute detector
};

// Number of the next attribute call, which selects the "attr<k>_" keys. It is shared by all
// handles in the process and reset by detect(); being atomic, it gives concurrent attribute calls
// different numbers.
std::atomic<int> gAttrCall{0};
// Counts result arrays handed out and not yet released: detect() adds one per array, the release
// call takes one off. The counter is looked up once, on first use.
standin_counter* liveResults() {
    static standin_counter* c = standin_counter_ref(standin_self(), "live_results");
    return c;
}

// Formats 10 and 11 carry two bytes per sample. The result also converts a stride in bytes to a
// width in samples.
int bytesPerSample(int format) { return format == 10 || format == 11 ? 2 : 1; }

// Builds the control key from its parts: "face", 0 and "yaw" read "face0_yaw". A key without an
// entry yields def.
double scripted(const char* prefix, int index, const char* field, double def) {
    char key[64];
    std::snprintf(key, sizeof(key), "%s%d_%s", prefix, index, field);
    return standin_control_double(standin_self(), key, def);
}

// Integer twin of scripted(), for ids and attribute values.
long long scriptedInt(const char* prefix, int index, const char* field, long long def) {
    char key[64];
    std::snprintf(key, sizeof(key), "%s%d_%s", prefix, index, field);
    return standin_control_int(standin_self(), key, def);
}

// Fills one record of the result array. The clearing comes first so that points_array stays null
// when no points are wanted or their allocation fails; the release call can then free it
// regardless.
void fillFace(cv_face_t* f, const Box& box, int index, int code, const LumaPlane& plane, bool points) {
    std::memset(f, 0, sizeof(*f));
    f->rect[0] = box.left;
    f->rect[1] = box.top;
    f->rect[2] = box.right;
    f->rect[3] = box.bottom;
    f->score = static_cast<float>(scripted("face", index, "score", 0.99));
    f->yaw = static_cast<float>(scripted("face", index, "yaw", 0.0));
    f->pitch = static_cast<float>(scripted("face", index, "pitch", 0.0));
    f->roll = static_cast<float>(scripted("face", index, "roll", 0.0));
    // The default is an integer division made before the conversion: a box 100 wide gives 33, not
    // 33.33.
    f->eye_dist = static_cast<float>(scripted("face", index, "eye_dist", (box.right - box.left) / 3));
    f->ID = static_cast<int32_t>(scriptedInt("face", index, "id", index));
    for (int k = 0; k < kLandmarks; ++k) {
        // The landmark must be stored first, as the visibility on the next line is looked up at
        // the stored position. Point 18 may lie outside the plane and then counts as visible.
        sdkLandmark(box, k, code, &f->landmarks[k].x, &f->landmarks[k].y);
        f->visibility[k] = visibility(plane, f->landmarks[k].x, f->landmarks[k].y);
    }
    if (!points) return;
    // Belongs to the face record and is freed with it by behave_cv_face_release_detector_result(),
    // hence calloc and not new.
    f->points_array = static_cast<cv_face_attr_point_t*>(calloc(kAttrPoints, sizeof(cv_face_attr_point_t)));
    // Running out of memory here costs this face its attribute points, while the detection itself
    // goes on.
    if (f->points_array == nullptr) return;
    for (int k = 0; k < kAttrPoints; ++k) attrPoint(box, k, &f->points_array[k].x, &f->points_array[k].y);
}

// Common body of the three detection entry points; fn names the one called in the journal. On
// success the caller owns *faces and must return it with its count through the release call.
int detect(cv_handle_t handle, const uint8_t* image, int32_t format, int32_t width, int32_t height, int32_t stride,
           const cv_face_t* preFaces, int32_t preCount, const cv_detect_setting_t* setting, int32_t code,
           cv_face_t** faces, int32_t* count, const char* fn) {
    standin_lib* L = standin_self();
    char thread[32];
    threadName(thread, sizeof(thread));
    // The handle's state is read here, ahead of the argument checks, so handle must be a live
    // detector from the create call.
    standin_journal(L, "%s: setting %u, min face %d, format %d, width %d, height %d, stride %d, orientation %d, "
                    "preview %d, detector config %u, threshold %g, mode %d, thread %s",
                    fn, setting != nullptr ? setting->setting : 0, setting != nullptr ? setting->minFaceSize : -1,
                    format, width, height, stride, code, preCount,
                    static_cast<DetectorState*>(handle)->config,
                    static_cast<double>(static_cast<DetectorState*>(handle)->threshold),
                    static_cast<DetectorState*>(handle)->mode, thread);
    // Preview faces are journaled and otherwise ignored: they do not steer the search.
    for (int i = 0; i < preCount && preFaces != nullptr; ++i)
        standin_journal(L, "%s: preview face %d [%d, %d, %d, %d]", fn, i, preFaces[i].rect[0], preFaces[i].rect[1],
                        preFaces[i].rect[2], preFaces[i].rect[3]);
    // width is not tested because it is only journaled; the search takes its width from the
    // stride.
    if (faces == nullptr || count == nullptr || image == nullptr || stride <= 0 || height <= 0) return -1;
    // "leave_outputs": the call fails with its status and writes neither output.
    if (standin_control_int(L, "leave_outputs", 0) != 0) return static_cast<int>(standin_control_int(L, "detect_status", -1));
    *faces = nullptr;
    *count = 0;
    // Restarts the attribute script, so the next attribute call reads the "attr0_" keys. A
    // detection that returned above leaves the numbering as it was.
    gAttrCall = 0;
    const int bps = bytesPerSample(format);
    // The plane spans the full stride, padding included: a stride of 1280 bytes at two bytes per
    // sample makes it 640 wide. Marker pixels in the padding would therefore count too.
    const LumaPlane plane{image, stride / bps, height, stride, bps};
    // Without a setting the minimum is 0 and a region of a single marker pixel is already a face.
    std::vector<Box> found = findFaces(plane, setting != nullptr ? setting->minFaceSize : 0);
    const long long facesAt = standin_control_int(L, "faces_at_orientation", -1);
    // A negative key switches this test off. Clearing the list does not override "face_count",
    // which can still force faces below.
    if (facesAt >= 0 && facesAt != code) {
        if (!found.empty()) standin_journal(L, "%s: %zu faces not upright at orientation %d", fn, found.size(), code);
        found.clear();
    }
    const long long forced = standin_control_int(L, "face_count", -1);
    size_t n = found.size();
    // A forced count replaces the found one in both directions: 0 hides faces that were found, a
    // larger number pads the result.
    if (forced >= 0) n = static_cast<size_t>(forced);
    const bool points = standin_control_int(L, "null_attr_points", 0) == 0;
    if (n > 0) {
        auto* out = static_cast<cv_face_t*>(calloc(n, sizeof(cv_face_t)));
        if (out == nullptr) return -1;
        for (size_t i = 0; i < n; ++i) {
            // With 2 faces found and 4 forced, entries 2 and 3 repeat the second box; with none
            // found, every entry gets the 64 x 64 box.
            const Box box = i < found.size() ? found[i] : (found.empty() ? Box{0, 0, 64, 64} : found.back());
            // The script goes by position, not by box, so padded copies can still have their own
            // score, pose and id.
            fillFace(&out[i], box, static_cast<int>(i), code, plane, points);
            standin_journal(L, "%s: face %zu [%d, %d, %d, %d]", fn, i, box.left, box.top, box.right, box.bottom);
        }
        *faces = out;
        *count = static_cast<int32_t>(n);
        // One per array, however many faces it holds, to match the single decrement at release.
        standin_counter_add(liveResults(), 1);
    } else if (standin_control_int(L, "empty_result", 0) != 0) {
        // "empty_result": no face, yet a result array to release.
        *faces = static_cast<cv_face_t*>(calloc(1, sizeof(cv_face_t)));
        // *count stays 0 here, yet the array counts as live: the caller has to release it by its
        // pointer, not by the count.
        if (*faces != nullptr) standin_counter_add(liveResults(), 1);
    }
    // Read last, so a scripted failure status arrives together with filled outputs, and the array
    // still has to be released.
    return static_cast<int>(standin_control_int(L, "detect_status", 0));
}

// Mean of a box of the luma plane and of the chroma samples under it.
void measure(const LumaPlane& luma, const uint8_t* chroma, bool vFirst, const cv_face_landmarks_t* lm,
             int32_t* out) {
    // Without landmarks nothing is written, and the slots keep the zeros attribute() put there.
    if (lm == nullptr || lm->points == nullptr || lm->count <= 0) return;
    float x0 = lm->points[0].x, x1 = x0, y0 = lm->points[0].y, y1 = y0;
    // Point 0 has already seeded the bounds, so the loop starts at 1.
    for (int k = 1; k < lm->count; ++k) {
        x0 = std::min(x0, lm->points[k].x);
        x1 = std::max(x1, lm->points[k].x);
        y0 = std::min(y0, lm->points[k].y);
        y1 = std::max(y1, lm->points[k].y);
    }
    // Clamps the box to the plane. Unlike in Box, right and bottom are inclusive here: on a plane
    // 640 wide, x1 = 700 gives r = 639.
    const int l = std::max(0, static_cast<int>(x0)), r = std::min(luma.width - 1, static_cast<int>(x1));
    const int t = std::max(0, static_cast<int>(y0)), b = std::min(luma.height - 1, static_cast<int>(y1));
    // A box wholly outside the plane ends here. Past this test at least one pixel is summed, so
    // the division by n is defined.
    if (l > r || t > b) return;
    long long sum = 0, su = 0, sv = 0, n = 0, nc = 0;
    for (int y = t; y <= b; ++y) {
        for (int x = l; x <= r; ++x) {
            sum += luma.at(x, y);
            ++n;
            // One chroma pair covers 2 x 2 luma pixels; taking it only at even x and y adds each
            // pair once.
            if (chroma == nullptr || (x & 1) || (y & 1)) continue;
            // Chroma rows use the luma stride. At x = 10, y = 6 with 8-bit samples and a stride of
            // 640, the pair starts at 3 * 640 + 5 * 2 = 1930.
            const uint8_t* c = chroma + static_cast<ptrdiff_t>(y / 2) * luma.stride +
                               static_cast<ptrdiff_t>(x / 2) * 2 * luma.bytesPerSample;
            // With two bytes per sample the high bytes are at offsets 1 and 3, matching what
            // LumaPlane::at() does for luma.
            const int first = luma.bytesPerSample == 2 ? c[1] : c[0];
            const int second = luma.bytesPerSample == 2 ? c[3] : c[1];
            su += vFirst ? second : first;
            sv += vFirst ? first : second;
            ++nc;
        }
    }
    out[11] = static_cast<int32_t>(sum / n);
    // A box without an even-even pixel, such as the single pixel (5, 5), has no chroma sample; u
    // and v then stay 0 and no division by zero occurs.
    if (nc > 0) {
        out[13] = static_cast<int32_t>(su / nc);
        out[14] = static_cast<int32_t>(sv / nc);
    }
}

// Common body of both attribute entry points: measures the skin colour from the image, then adds
// the scripted values for this call's number.
int attribute(cv_handle_t handle, const uint8_t* luma, const uint8_t* chroma, int32_t format, int32_t stride,
              int32_t height, const cv_face_landmarks_t* lm, int32_t* out, int32_t* out2, const char* fn) {
    standin_lib* L = standin_self();
    char thread[32];
    threadName(thread, sizeof(thread));
    // The number is taken before the argument check, so a refused call uses up its script entry as
    // well.
    const int call = gAttrCall++;
    standin_journal(L, "%s: call %d, format %d, landmarks %d, attribute detector %d, thread %s", fn, call, format,
                    lm != nullptr ? lm->count : -1, static_cast<DetectorState*>(handle)->attribute, thread);
    if (luma == nullptr || out == nullptr || stride <= 0 || height <= 0) return -1;
    // out must have room for 32 values. They are cleared before measure(), which writes slots 11,
    // 13 and 14 and may return without writing.
    std::memset(out, 0, 32 * sizeof(int32_t));
    const int bps = bytesPerSample(format);
    // Format 3, which the nv21 entry points pass, stores v before u; for other formats the first
    // sample is taken as u.
    measure(LumaPlane{luma, stride / bps, height, stride, bps}, chroma, format == 3, lm, out);
    // The scripted slots do not overlap the measured ones, so the measurement survives these
    // writes.
    out[0] = static_cast<int32_t>(scriptedInt("attr", call, "age", 25));
    out[1] = static_cast<int32_t>(scriptedInt("attr", call, "gender", 90));
    out[12] = static_cast<int32_t>(scriptedInt("attr", call, "skin_type", 2));
    out[20] = static_cast<int32_t>(scriptedInt("attr", call, "yellow", 70));
    out[21] = static_cast<int32_t>(scriptedInt("attr", call, "black", 10));
    out[22] = static_cast<int32_t>(scriptedInt("attr", call, "white", 15));
    out[23] = static_cast<int32_t>(scriptedInt("attr", call, "brown", 5));
    // The second output is optional; its slot 0 tells the caller which attribute call this was.
    if (out2 != nullptr) {
        std::memset(out2, 0, 32 * sizeof(int32_t));
        out2[0] = call;
    }
    standin_journal(L, "%s: age %d gender %d luma %d u %d v %d type %d race %d %d %d %d", fn, out[0], out[1], out[11],
                    out[13], out[14], out[12], out[20], out[21], out[22], out[23]);
    // As in detection, a scripted error status comes with the outputs already filled.
    return static_cast<int>(standin_control_int(L, "attr_status", 0));
}

}  // namespace

// The create call is journaled before its arguments are checked. The model path is journaled but
// not opened.
int behave_cv_face_create_detector(cv_handle_t* handle, const char* model, unsigned int config) {
    char thread[32];
    standin_journal(standin_self(), "cv_face_create_detector: config %u, model %s, thread %s", config,
                    standin_str(model), threadName(thread, sizeof(thread)));
    if (handle == nullptr) return -1;
    auto* s = static_cast<DetectorState*>(standin_handle_new(standin_self(), sizeof(DetectorState)));
    if (s == nullptr) return -1;
    s->config = config;
    // Marks the mode as not set yet.
    s->mode = -1;
    *handle = s;
    return 0;
}

// Takes effect from the next detection's journal line on; the value is stored without a range
// check.
int behave_cv_face_detect_set_threshold(cv_handle_t handle, float threshold) {
    static_cast<DetectorState*>(handle)->threshold = threshold;
    return 0;
}

int behave_cv_face_detect_ex_set_mode(cv_handle_t handle, int32_t mode) {
    static_cast<DetectorState*>(handle)->mode = mode;
    return 0;
}

// The weights are journaled and not kept, so they have no influence on the order or choice of
// faces.
int behave_cv_face_detect_set_mainface_config(cv_handle_t handle, const FaceMainfaceConfig* cfg) {
    (void)handle;
    if (cfg == nullptr) return -1;
    standin_journal(standin_self(), "cv_face_detect_set_mainface_config: enabled %d, score %g, area %g, centre %g",
                    cfg->enabled, static_cast<double>(cfg->detect_score_weight),
                    static_cast<double>(cfg->rect_area_weight), static_cast<double>(cfg->center_distance_weight));
    return 0;
}

void behave_cv_face_destroy_detector(cv_handle_t handle, void* reserved) {
    (void)reserved;
    // The function returns nothing, so a handle the runtime does not recognise shows up just in
    // the log.
    if (!standin_handle_free(standin_self(), handle)) standin_log(standin_self(), "destroy: unknown detector");
}

// Plain variant: detect() with no preview faces.
int behave_cv_face_detect(cv_handle_t handle, const uint8_t* image, int32_t format, int32_t width, int32_t height,
                          int32_t stride, const cv_detect_setting_t* setting, int32_t orientation, cv_face_t** faces,
                          int32_t* count) {
    return detect(handle, image, format, width, height, stride, nullptr, 0, setting, orientation, faces, count,
                  "cv_face_detect");
}

int behave_cv_face_detect_ex(cv_handle_t handle, const uint8_t* image, const void* reserved, int32_t format,
                             int32_t width, int32_t height, int32_t stride, const cv_face_t* preFaces,
                             int32_t preCount, const cv_detect_setting_t* setting, int32_t orientation,
                             cv_face_t** faces, int32_t* count) {
    (void)reserved;
    return detect(handle, image, format, width, height, stride, preFaces, preCount, setting, orientation, faces,
                  count, "cv_face_detect_ex");
}

int behave_cv_face_detect_nv21(cv_handle_t handle, const uint8_t* luma, const uint8_t* chroma, int32_t width,
                               int32_t height, int32_t stride, const cv_detect_setting_t* setting,
                               int32_t orientation, cv_face_t** faces, int32_t* count) {
    (void)chroma;
    // The format is fixed to 3, giving 8-bit luma; the chroma plane is not needed because the
    // scene rule looks at luma alone.
    return detect(handle, luma, 3, width, height, stride, nullptr, 0, setting, orientation, faces, count,
                  "cv_face_detect_nv21");
}

// count must be the one the detection returned: it tells how many records have their attribute
// points freed before the array goes.
void behave_cv_face_release_detector_result(cv_face_t* faces, int32_t count) {
    if (faces == nullptr) {
        // A null array with count 0 is the ordinary outcome of a detection without faces and stays
        // silent; any other count is journaled.
        if (count != 0) standin_journal(standin_self(), "cv_face_release_detector_result: no array, count %d", count);
        return;
    }
    // Records without attribute points hold null, which free() accepts. For an "empty_result"
    // array the loop does not run and the array is still freed.
    for (int32_t i = 0; i < count; ++i) free(faces[i].points_array);
    free(faces);
    standin_counter_add(liveResults(), -1);
}

int behave_cv_face_create_attribute_detector(cv_handle_t* handle, const char* model, int32_t config) {
    char thread[32];
    standin_journal(standin_self(), "cv_face_create_attribute_detector: model %s, config %d, thread %s",
                    standin_str(model), config, threadName(thread, sizeof(thread)));
    if (handle == nullptr) return -1;
    auto* s = static_cast<DetectorState*>(standin_handle_new(standin_self(), sizeof(DetectorState)));
    if (s == nullptr) return -1;
    // Lets attribute() journal whether it was handed a handle of this kind or an ordinary
    // detector.
    s->attribute = 1;
    s->config = static_cast<uint32_t>(config);
    *handle = s;
    return 0;
}

void behave_cv_face_destroy_attribute_detector(cv_handle_t handle) {
    // Attribute handles come from the same runtime allocator as detectors and are released the
    // same way.
    if (!standin_handle_free(standin_self(), handle)) standin_log(standin_self(), "destroy: unknown attribute handle");
}

int behave_cv_face_attribute_detect_with_landmarks(cv_handle_t handle, const uint8_t* image, int32_t format,
                                                   int32_t width, int32_t height, int32_t stride,
                                                   const cv_face_landmarks_t* landmarks, int32_t* out,
                                                   int32_t* out2) {
    (void)width;
    // With a single buffer, the chroma is taken to follow the luma directly: for a stride of 640
    // and 480 rows it starts at byte 307200. A null image keeps a null chroma, and attribute()
    // then refuses the call.
    const uint8_t* chroma = image != nullptr ? image + static_cast<ptrdiff_t>(stride) * height : nullptr;
    return attribute(handle, image, chroma, format, stride, height, landmarks, out, out2,
                     "cv_face_attribute_detect_with_landmarks");
}

int behave_cv_face_attribute_detect_with_landmarks_nv21(cv_handle_t handle, const uint8_t* luma,
                                                        const uint8_t* chroma, int32_t width, int32_t height,
                                                        int32_t stride, const cv_face_landmarks_t* landmarks,
                                                        int32_t* out, int32_t* out2) {
    (void)width;
    // Here the caller supplies the chroma plane itself, so it need not adjoin the luma; a null one
    // leaves u and v at 0.
    return attribute(handle, luma, chroma, 3, stride, height, landmarks, out, out2,
                     "cv_face_attribute_detect_with_landmarks_nv21");
}
