// Behaviour of libcvface_api.so. The tracker finds bright squares (luma >= 200) in the luma
// plane, at most the face limit, left to right; each face gets 137 points around its outline,
// ids by position, and yaw, pitch and roll from the control file's "faces" script entry of its
// index, and every point's occlusion byte from its "occluded" (default 0). The attribute detector answers age and gender from the same entries ("age",
// "gender"). Control "fail_track" makes tracking answer that status; "empty_result" makes a frame
// without faces hand back a result of 0 faces (to be released like any other); "tracker_create_status" and
// "attribute_create_status" make a creation answer that status, and "tracker_create_handle" or
// "attribute_create_handle" 0 makes it hand back no handle (by default it hands one back, also
// with an error status: the caller must destroy it).
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "standin_cvface.h"
#include "standin_rt.h"

namespace {

constexpr int kBad = -2;
constexpr int kStep = 4;  // sampling grid of the search

struct Tracker {
    int limit = 4;
    int interval = 0;
};

struct FaceSet {
    int count = 0;
    CvTrackedFace* faces = nullptr;
    uint8_t occlusion[8][137] = {};
};

double faceItem(int index, const char* field, double def) {
    return standin_control_item_double(standin_self(), "faces", index, field, def);
}

// Bright blobs on the sampling grid, as boxes (left, top, right, bottom), left to right.
std::vector<std::array<int, 4>> findSquares(const uint8_t* luma, int width, int height, int stride) {
    const int gw = width / kStep;
    const int gh = height / kStep;
    std::vector<uint8_t> seen(size_t(gw) * size_t(gh), 0);
    std::vector<std::array<int, 4>> boxes;
    std::vector<int> stack;
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            const size_t at = size_t(gy) * gw + gx;
            if (seen[at] || luma[size_t(gy * kStep) * stride + gx * kStep] < 200) continue;
            std::array<int, 4> box{gx, gy, gx, gy};
            stack.assign(1, int(at));
            seen[at] = 1;
            while (!stack.empty()) {
                const int cell = stack.back();
                stack.pop_back();
                const int cx = cell % gw;
                const int cy = cell / gw;
                box = {std::min(box[0], cx), std::min(box[1], cy), std::max(box[2], cx), std::max(box[3], cy)};
                const int next[4][2] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= gw || n[1] >= gh) continue;
                    const size_t k = size_t(n[1]) * gw + n[0];
                    if (seen[k] || luma[size_t(n[1] * kStep) * stride + n[0] * kStep] < 200) continue;
                    seen[k] = 1;
                    stack.push_back(int(k));
                }
            }
            boxes.push_back({box[0] * kStep, box[1] * kStep, box[2] * kStep + kStep - 1, box[3] * kStep + kStep - 1});
        }
    }
    std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
    return boxes;
}

// 137 points around the box's outline, clockwise from the top left corner.
void outline(CvTrackedFace& f) {
    const float w = float(f.right - f.left);
    const float h = float(f.bottom - f.top);
    const float perimeter = 2.0f * (w + h);
    for (int k = 0; k < 137; ++k) {
        float d = perimeter * float(k) / 137.0f;
        float x = float(f.left);
        float y = float(f.top);
        if (d < w) {
            x += d;
        } else if ((d -= w) < h) {
            x += w;
            y += d;
        } else if ((d -= h) < w) {
            x += w - d;
            y += h;
        } else {
            y += h - (d - w);
        }
        f.points[k][0] = x;
        f.points[k][1] = y;
    }
}

}  // namespace

namespace {

// The scripted answer of a creation: its status, and whether the handle made is handed back.
int scriptedCreation(const char* what, void* made, void** handle) {
    char key[64];
    std::snprintf(key, sizeof(key), "%s_create_handle", what);
    if (standin_control_int(standin_self(), key, 1) != 0) {
        *handle = made;
    } else {
        standin_handle_free(standin_self(), made);
    }
    std::snprintf(key, sizeof(key), "%s_create_status", what);
    return int(standin_control_int(standin_self(), key, 0));
}

}  // namespace

int behave_cv_face_create_tracker(void** handle, const char* model, unsigned config) {
    (void)model;
    (void)config;
    if (handle == nullptr) return kBad;
    void* h = standin_handle_new(standin_self(), sizeof(Tracker));
    if (h == nullptr) return kBad;
    new (h) Tracker();
    // The limit before any set call (a refused set call leaves it).
    static_cast<Tracker*>(h)->limit =
        int(std::clamp<long long>(standin_control_int(standin_self(), "default_face_limit", 4), 1, 8));
    return scriptedCreation("tracker", h, handle);
}

int behave_cv_face_track_set_detect_face_cnt_limit(void* handle, int limit, int* previous) {
    Tracker* t = static_cast<Tracker*>(handle);
    if (previous != nullptr) {
        standin_journal(standin_self(), "face limit %d, previous in %d", limit, *previous);
        *previous = t->limit;
    }
    t->limit = std::clamp(limit, 1, 8);
    return 0;
}

int behave_cv_face_track_set_detect_interval(void* handle, int interval, int* previous) {
    Tracker* t = static_cast<Tracker*>(handle);
    if (previous != nullptr) {
        standin_journal(standin_self(), "detect interval %d, previous in %d", interval, *previous);
        *previous = t->interval;
    }
    t->interval = interval;
    return 0;
}

int behave_cv_face_track(void* handle, const unsigned char* image, int format, int width, int height, int stride,
                         int orientation, void** faces, int* count) {
    (void)orientation;
    if (image == nullptr || faces == nullptr || count == nullptr || width <= 0 || height <= 0 || stride < width)
        return kBad;
    standin_journal(standin_self(), "track format %d", format);
    *faces = nullptr;
    *count = 0;
    const long long fail = standin_control_int(standin_self(), "fail_track", 0);
    if (fail != 0) return int(fail);
    const Tracker* t = static_cast<Tracker*>(handle);
    const auto boxes = findSquares(image, width, height, stride);
    const int n = std::min(int(boxes.size()), t->limit);
    if (n == 0) {
        static CvTrackedFace emptyResult{};
        if (standin_control_int(standin_self(), "empty_result", 0) != 0) *faces = &emptyResult;
        return 0;
    }
    auto* set = new (std::nothrow) FaceSet();
    if (set == nullptr) return kBad;
    set->faces = static_cast<CvTrackedFace*>(std::calloc(size_t(n) + 1, sizeof(CvTrackedFace)));
    if (set->faces == nullptr) {
        delete set;
        return kBad;
    }
    // The set is found again at release through the slot after the last face.
    std::memcpy(&set->faces[n], &set, sizeof(set));
    for (int i = 0; i < n; ++i) {
        CvTrackedFace& f = set->faces[i];
        f.left = boxes[size_t(i)][0];
        f.top = boxes[size_t(i)][1];
        f.right = boxes[size_t(i)][2];
        f.bottom = boxes[size_t(i)][3];
        f.yaw = float(faceItem(i, "yaw", 0));
        f.pitch = float(faceItem(i, "pitch", 0));
        f.roll = float(faceItem(i, "roll", 0));
        f.id = i + 1;
        std::memset(set->occlusion[i], int(faceItem(i, "occluded", 0)), sizeof(set->occlusion[i]));
        f.occlusion = set->occlusion[i];
        outline(f);
    }
    set->count = n;
    *faces = set->faces;
    *count = n;
    standin_journal(standin_self(), "tracked %d faces in %dx%d stride=%d", n, width, height, stride);
    return 0;
}

void behave_cv_face_release_tracker_result(void* faces, int count) {
    if (faces == nullptr || count <= 0) return;
    FaceSet* set = nullptr;
    std::memcpy(&set, static_cast<CvTrackedFace*>(faces) + count, sizeof(set));
    if (set == nullptr || set->faces != faces) {
        standin_log(standin_self(), "release of unknown faces");
        return;
    }
    std::free(set->faces);
    delete set;
}

int behave_cv_face_create_matrix_attribute_detector(void** handle, const char* model, unsigned config) {
    (void)config;
    if (handle == nullptr || model == nullptr || standin_access(model, 4) != 0) return kBad;
    void* h = standin_handle_new(standin_self(), 8);
    if (h == nullptr) return kBad;
    return scriptedCreation("attribute", h, handle);
}

int behave_cv_face_matrix_attribute_detect(void* handle, const unsigned char* image, int format, int width,
                                           int height, int stride, const void* faces, int count, void** results,
                                           int resultCount) {
    (void)handle;
    if (image == nullptr || faces == nullptr || results == nullptr || *results == nullptr || count < 1) return kBad;
    standin_journal(standin_self(), "attributes of %d faces in %dx%d, format %d, stride %d", count, width, height,
                    format, stride);
    if (width > 0 && height > 0 && stride >= width)
        standin_journal(standin_self(), "attribute image first %d last %d", image[0],
                        image[size_t(height - 1) * size_t(stride) + size_t(width - 1)]);
    for (int i = 0; i < count && i < 4; ++i) {
        const CvTrackedFace& f = static_cast<const CvTrackedFace*>(faces)[i];
        standin_journal(standin_self(), "attribute face %d left %d top %d", i, f.left, f.top);
    }
    auto* out = static_cast<CvAttributeResult*>(*results);
    for (int i = 0; i < count && i < resultCount && i < 4; ++i) {
        out[i].gender = int32_t(faceItem(i, "gender", 0));
        out[i].age = float(faceItem(i, "age", 25));
    }
    return 0;
}
