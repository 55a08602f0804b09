// Behaviour of libaisd.so and libaisd_fullfov.so: the result of each execute call is the next
// entry of the control file's "scenes" script (the last one repeats); without a script, scene
// 0 with no detection. Keys of an entry: cls, precision, cls1, precision1, cls_num, det,
// score, det_num, portrait_num, microspur, moire, pure_color, names (class-name text), text
// (text-area proportion), lists (0: no class and detection lists).
#include <cstring>
#include <mutex>

#include "scene_px.h"
#include "standin_scene.h"

namespace {

constexpr int kBad = -2;
constexpr int kTypes = 40;

struct SceneState {
    std::mutex lock;
    bool inited = false;
    int calls = 0;
};

// The records a result points at stay valid until the calling thread's next call.
struct SceneRecords {
    SceneClassOut cls[4] = {};
    SceneDetectOut det[12] = {};
    SceneClsList clsList = {};
    SceneDetList detList = {};
    uint8_t names[16 + 256] = {};
    uint8_t proportions[16 + 4 * kTypes] = {};
};

SceneState gState;
thread_local SceneRecords tRecords;

double item(int index, const char* field, double def) {
    return standin_control_item_double(standin_self(), "scenes", index, field, def);
}

void journalImage(const AISceneImage* img, const char* call) {
    auto off = [img](const uint8_t* p) { return p == nullptr || img->image == nullptr ? 0L : long(p - img->image); };
    standin_journal(standin_self(),
                    "%s %dx%d stride=%d scanline=%d orientation=%d handshake=%d macro=%d chroma=%+ld/%+ld", call,
                    img->width, img->height, img->stride, img->scanline, img->orientation, img->is_handshake,
                    img->is_macro, off(img->chroma), off(img->plane2));
}

// Fills result (and seg) from script entry `calls`.
int execute(const AISceneImage* img, SceneResult_t* result, SegclsResult_t* seg, const char* call) {
    if (img == nullptr || result == nullptr || img->image == nullptr) return kBad;
    journalImage(img, call);
    int k = 0;
    {
        std::lock_guard<std::mutex> lock(gState.lock);
        if (!gState.inited) return kBad;
        k = gState.calls++;
    }
    SceneRecords& r = tRecords;
    const bool scripted = standin_control_array_len(standin_self(), "scenes") > 0;
    std::memset(result, 0, sizeof(*result));
    result->microspur = uint8_t(item(k, "microspur", 0));
    result->moire = uint8_t(item(k, "moire", 0));
    result->pureColor = int32_t(item(k, "pure_color", 0));
    SceneClassOut* c = r.cls;
    c[0] = {int32_t(item(k, "cls", 0)), float(item(k, "precision", 0.9))};
    c[1] = {int32_t(item(k, "cls1", 0)), float(item(k, "precision1", 0.0))};
    r.clsList = {int32_t(item(k, "cls_num", c[1].cls != 0 ? 2 : 1)), 0, c};
    const int detCls = int(item(k, "det", -1));
    for (int i = 0; i < 12; ++i) r.det[i] = {float(item(k, "score", 0.9)), detCls < 0 ? 0 : detCls, {0.1f, 0.2f, 0.6f, 0.7f}, 0.25f};
    r.detList = {int32_t(item(k, "det_num", detCls < 0 ? 0 : 1)), int32_t(item(k, "portrait_num", 0)), r.det};
    if (!scripted || item(k, "lists", 1) != 0) {
        result->scnCls = &r.clsList;
        result->scnDet = &r.detList;
    }
    if (seg != nullptr) {
        std::memset(seg, 0, sizeof(*seg));
        char text[256] = {};
        if (standin_control_item_string(standin_self(), "scenes", k, "names", text, sizeof(text)) >= 0) {
            std::memset(r.names, 0, sizeof(r.names));
            std::memcpy(r.names + 16, text, std::strlen(text));
            seg->names = r.names;
        }
        const double textShare = item(k, "text", -1);
        if (textShare >= 0) {
            std::memset(r.proportions, 0, sizeof(r.proportions));
            const float v = float(textShare);
            std::memcpy(r.proportions + 16 + 4 * 4, &v, sizeof(v));  // scene type 4: text
            seg->proportions = r.proportions;
        }
    }
    return 0;
}

}  // namespace

int behave_AISceneInit(int netMask) {
    (void)netMask;
    std::lock_guard<std::mutex> lock(gState.lock);
    gState.inited = true;
    gState.calls = 0;
    return 0;
}

int behave_AISceneUnInit(void) {
    std::lock_guard<std::mutex> lock(gState.lock);
    gState.inited = false;
    return 0;
}

int behave_AISceneSetFramNum(int frames) { return frames >= 0 ? 0 : kBad; }

int behave_AISceneExecute(void* image, void* result) {
    return execute(static_cast<AISceneImage*>(image), static_cast<SceneResult_t*>(result), nullptr, "execute");
}

int behave_AISceneExecSegCls(void* image, void* result, void* seg) {
    return execute(static_cast<AISceneImage*>(image), static_cast<SceneResult_t*>(result),
                   static_cast<SegclsResult_t*>(seg), "segcls");
}

int behave_AISceneExecSegClsV2(void* image, void* result, void* seg, int mode) {
    standin_journal(standin_self(), "segcls mode=%d", mode);
    return execute(static_cast<AISceneImage*>(image), static_cast<SceneResult_t*>(result),
                   static_cast<SegclsResult_t*>(seg), "segcls2");
}
