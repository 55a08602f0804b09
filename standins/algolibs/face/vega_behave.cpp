// Behaviour of libvega_common.so, the stand-in Vega common library.
//
// Detection finds the faces of the luma plane (the image record's data, stride x height) by the
// scene rule of standin_face.h. Each becomes an object of type 4: id 100 + index, score 0.95,
// the region as a float rectangle (right and bottom exclusive), evaluation 0.9, euler angles from
// the script, eye distance width / 3, and the 285 grid points of standin_face.h (orientation code
// 15) with one occlusion byte each (1 on the occluder luma). Attributes come from the script.
// Preview faces handed to vega_face_to_vega_common_result make a result of their own (objects of
// type 4 with the preview rectangles); a detection into such a result replaces its objects.
//
// Control keys (besides the runtime's): "face<i>_yaw", "face<i>_pitch", "face<i>_roll";
// "attr<i>_age", "attr<i>_gender" (score 0..1), "attr<i>_yellow", "attr<i>_black",
// "attr<i>_white", "attr<i>_brown" (scores 0..1); "flag" (the independent-detection flag, 0);
// "nonface_at" (that object has type 3); "points_cnt" (landmark count reported); "points_buf"
// (points buffer size reported); "object_count" (the result holds that many objects: the faces,
// then copies of the last, or of a 64 x 64 box at the origin). Counter "live_results".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "standin_face.h"
#include "standin_rt.h"
#include "standin_vega.h"

using namespace standin_face;

namespace {

constexpr uint32_t kResultMagic = 0x56454741;

struct VegaObject {
    int type;
    uint32_t id;
    float score;
    float rect[4];
    float angles[3];
    float eyeDist;
    float points[kLandmarks][2];
    uint8_t occlusions[kLandmarks];
    int index;
};

struct VegaResult {
    uint32_t magic = kResultMagic;
    bool attributes = false;
    std::vector<VegaObject> objects;
};

standin_counter* liveResults() {
    static standin_counter* c = standin_counter_ref(standin_self(), "live_results");
    return c;
}

double scripted(const char* prefix, int index, const char* field, double def) {
    char key[64];
    std::snprintf(key, sizeof(key), "%s%d_%s", prefix, index, field);
    return standin_control_double(standin_self(), key, def);
}

VegaResult* newResult() {
    auto* r = new (std::nothrow) VegaResult();
    if (r != nullptr) standin_counter_add(liveResults(), 1);
    return r;
}

VegaResult* asResult(void* p) {
    auto* r = static_cast<VegaResult*>(p);
    return r != nullptr && r->magic == kResultMagic ? r : nullptr;
}

const VegaObject* asObject(void* p) { return static_cast<const VegaObject*>(p); }

VegaObject makeObject(const Box& box, int index, const LumaPlane* plane) {
    VegaObject o;
    std::memset(&o, 0, sizeof(o));
    o.type = 4;
    o.id = static_cast<uint32_t>(100 + index);
    o.score = 0.95f;
    o.rect[0] = static_cast<float>(box.left);
    o.rect[1] = static_cast<float>(box.top);
    o.rect[2] = static_cast<float>(box.right);
    o.rect[3] = static_cast<float>(box.bottom);
    o.angles[0] = static_cast<float>(scripted("face", index, "yaw", 0.0));
    o.angles[1] = static_cast<float>(scripted("face", index, "pitch", 0.0));
    o.angles[2] = static_cast<float>(scripted("face", index, "roll", 0.0));
    o.eyeDist = static_cast<float>(box.right - box.left) / 3.0f;
    o.index = index;
    for (int k = 0; k < kLandmarks; ++k) {
        sdkLandmark(box, k, 15, &o.points[k][0], &o.points[k][1]);
        o.occlusions[k] = plane != nullptr && visibility(*plane, o.points[k][0], o.points[k][1]) == 0 ? 1 : 0;
    }
    return o;
}

int checkConfig(const char* fn, const void* config) {
    standin_lib* L = standin_self();
    char thread[32];
    threadName(thread, sizeof(thread));
    const auto* c = static_cast<const VegaDetectConfig*>(config);
    if (c == nullptr) {
        standin_journal(L, "%s: null configuration, thread %s", fn, thread);
        return -1;
    }
    standin_journal(L, "%s: size %u, detect %s, track %s, align %s, attribute %s, version 0x%08x, thread %s", fn,
                    c->size, standin_str(c->detectModel), standin_str(c->trackModel), standin_str(c->alignModel),
                    standin_str(c->attributeModel), c->version, thread);
    bool ok = c->size == sizeof(VegaDetectConfig) && c->version == 0x00020207u;
    for (const char* m : {c->detectModel, c->trackModel, c->alignModel, c->attributeModel}) ok = ok && m != nullptr && standin_access(m, 0) == 0;
    return ok ? 0 : -1;
}

}  // namespace

int behave_vega_common_release_result(void* result) {
    VegaResult* r = asResult(result);
    if (r == nullptr) return -1;
    r->magic = 0;
    delete r;
    standin_counter_add(liveResults(), -1);
    return 0;
}

int behave_vega_common_create_detector(const void* config, void** handle) {
    const int status = checkConfig("vega_common_create_detector", config);
    if (status != 0 || handle == nullptr) return -1;
    *handle = standin_handle_new(standin_self(), 16);
    return *handle != nullptr ? 0 : -1;
}

int behave_vega_common_create_attribute_handle(const void* config, void** handle) {
    const int status = checkConfig("vega_common_create_attribute_handle", config);
    if (status != 0 || handle == nullptr) return -1;
    *handle = standin_handle_new(standin_self(), 16);
    return *handle != nullptr ? 0 : -1;
}

int behave_vega_face_to_vega_common_result(const void* faces, int count, void** result) {
    standin_lib* L = standin_self();
    if (result == nullptr || (faces == nullptr && count > 0) || count < 0) return -1;
    VegaResult* r = newResult();
    if (r == nullptr) return -1;
    const auto* pre = static_cast<const VegaPreviewFace*>(faces);
    for (int i = 0; i < count; ++i) {
        standin_journal(L, "vega_face_to_vega_common_result: face %d [%g, %g, %g, %g] age %g gender %d probability %g",
                        i, pre[i].rect[0], pre[i].rect[1], pre[i].rect[2], pre[i].rect[3], pre[i].age, pre[i].gender,
                        pre[i].genderProbability);
        const Box box{static_cast<int>(pre[i].rect[0]), static_cast<int>(pre[i].rect[1]),
                      static_cast<int>(pre[i].rect[2]), static_cast<int>(pre[i].rect[3])};
        r->objects.push_back(makeObject(box, i, nullptr));
    }
    *result = r;
    return 0;
}

int behave_vega_common_detect(void* handle, const void* image, void** result) {
    (void)handle;
    standin_lib* L = standin_self();
    char thread[32];
    threadName(thread, sizeof(thread));
    const auto* img = static_cast<const VegaImage*>(image);
    if (img == nullptr || result == nullptr) {
        standin_journal(L, "vega_common_detect: null record, thread %s", thread);
        return -1;
    }
    VegaResult* given = asResult(*result);
    standin_journal(L,
                    "vega_common_detect: size %u, format %u, width %d, height %d, stride %d, orientation %d, words %d "
                    "%d, preview %d, thread %s",
                    img->size, img->format, img->width, img->height, img->stride, img->orientation, img->word40,
                    img->word48, given != nullptr ? static_cast<int>(given->objects.size()) : -1, thread);
    if (img->size != sizeof(VegaImage) || img->data == nullptr || img->width <= 0 || img->height <= 0 ||
        img->stride < img->width)
        return -1;
    const LumaPlane plane{img->data, img->width, img->height, img->stride, 1};
    std::vector<Box> found = findFaces(plane, 8);
    VegaResult* r = given != nullptr ? given : newResult();
    if (r == nullptr) return -1;
    r->objects.clear();
    const long long forced = standin_control_int(L, "object_count", -1);
    const size_t n = forced >= 0 ? static_cast<size_t>(forced) : found.size();
    const long long nonFace = standin_control_int(L, "nonface_at", -1);
    for (size_t i = 0; i < n; ++i) {
        const Box box = i < found.size() ? found[i] : (found.empty() ? Box{0, 0, 64, 64} : found.back());
        VegaObject o = makeObject(box, static_cast<int>(i), &plane);
        if (static_cast<long long>(i) == nonFace) o.type = 3;
        standin_journal(L, "vega_common_detect: object %zu type %d [%d, %d, %d, %d]", i, o.type, box.left, box.top,
                        box.right, box.bottom);
        r->objects.push_back(o);
    }
    *result = r;
    return 0;
}

int behave_vega_common_attribute_detect(void* handle, const void* image, void* result) {
    (void)handle;
    VegaResult* r = asResult(result);
    char thread[32];
    standin_journal(standin_self(), "vega_common_attribute_detect: objects %d, thread %s",
                    r != nullptr ? static_cast<int>(r->objects.size()) : -1, threadName(thread, sizeof(thread)));
    if (image == nullptr || r == nullptr) return -1;
    r->attributes = true;
    return 0;
}

int behave_vega_common_ret_get_flag(void* result, int* flag) {
    if (asResult(result) == nullptr || flag == nullptr) return -1;
    *flag = static_cast<int>(standin_control_int(standin_self(), "flag", 0));
    return 0;
}

int behave_vega_common_ret_get_objects_cnt(void* result, int* count) {
    VegaResult* r = asResult(result);
    if (count == nullptr) return -1;
    *count = r != nullptr ? static_cast<int>(r->objects.size()) : 0;
    return 0;
}

int behave_vega_common_ret_get_object_at(void* result, int index, void** object) {
    VegaResult* r = asResult(result);
    if (r == nullptr || object == nullptr || index < 0 || static_cast<size_t>(index) >= r->objects.size()) return -1;
    *object = &r->objects[static_cast<size_t>(index)];
    return 0;
}

int behave_vega_common_ret_get_object_rect(void* object, uint32_t* id, int32_t* type, float* score, float* rect) {
    const VegaObject* o = asObject(object);
    if (o == nullptr || id == nullptr || type == nullptr || score == nullptr || rect == nullptr) return -1;
    *id = o->id;
    *type = o->type;
    *score = o->score;
    std::memcpy(rect, o->rect, sizeof(o->rect));
    return 0;
}

int behave_vega_common_ret_get_object_evaluation(void* object, float* score) {
    if (object == nullptr || score == nullptr) return -1;
    *score = 0.9f;
    return 0;
}

int behave_vega_common_ret_get_object_points_cnt(void* object, int* count) {
    if (object == nullptr || count == nullptr) return -1;
    *count = static_cast<int>(standin_control_int(standin_self(), "points_cnt", kLandmarks));
    return 0;
}

int behave_vega_common_ret_get_object_points_buf_size(void* object, int* size) {
    if (object == nullptr || size == nullptr) return -1;
    *size = static_cast<int>(
        standin_control_int(standin_self(), "points_buf", static_cast<long long>(kLandmarks) * 2 * sizeof(float)));
    return 0;
}

int behave_vega_common_ret_get_object_points(void* object, void* record) {
    auto* points = static_cast<VegaPoints*>(record);
    const VegaObject* o = asObject(object);
    if (o == nullptr || points == nullptr || points->buf == nullptr || points->bufSize < 0) return -1;
    // Fault switch: a library that answers success with no points buffer.
    if (standin_control_int(standin_self(), "null_points_buf", 0) != 0) {
        points->buf = nullptr;
        return 0;
    }
    const int fit = std::min<int>(kLandmarks, points->bufSize / static_cast<int>(2 * sizeof(float)));
    std::memcpy(points->buf, o->points, static_cast<size_t>(fit) * 2 * sizeof(float));
    points->count = fit;
    return 0;
}

int behave_vega_common_ret_get_object_occlusions(void* object, uint8_t* occlusions) {
    const VegaObject* o = asObject(object);
    if (o == nullptr || occlusions == nullptr) return -1;
    std::memcpy(occlusions, o->occlusions, sizeof(o->occlusions));
    return 0;
}

int behave_vega_common_ret_get_face_euler_angle(void* object, float* angles) {
    const VegaObject* o = asObject(object);
    if (o == nullptr || angles == nullptr) return -1;
    std::memcpy(angles, o->angles, sizeof(o->angles));
    return 0;
}

int behave_vega_common_ret_get_face_eye_dist(void* object, float* dist) {
    const VegaObject* o = asObject(object);
    if (o == nullptr || dist == nullptr) return -1;
    *dist = o->eyeDist;
    return 0;
}

int behave_vega_common_ret_get_face_attribute(void* object, void* record) {
    auto* attribute = static_cast<VegaAttribute*>(record);
    const VegaObject* o = asObject(object);
    if (o == nullptr || attribute == nullptr) return -1;
    const int i = o->index;
    attribute->age = static_cast<float>(scripted("attr", i, "age", 30.0));
    attribute->genderScore = static_cast<float>(scripted("attr", i, "gender", 0.25));
    attribute->genderLabel = attribute->genderScore >= 0.5f ? 1 : 0;
    const char* names[4] = {"yellow", "black", "white", "brown"};
    const double defaults[4] = {0.5, 0.25, 0.125, 0.125};
    for (int k = 0; k < 4; ++k) {
        attribute->race[k].label = k;
        attribute->race[k].score = static_cast<float>(scripted("attr", i, names[k], defaults[k]));
    }
    return 0;
}
