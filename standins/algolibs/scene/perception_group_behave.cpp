// Behaviour of libai_perception_scene_detect.so (the model file must exist; type and score
// from the control file's "type" and "score") and libTZAlgoCamGroupClassifier.so (a group
// photo at "group_faces", default 3, or more faces; the reason is the face count).
#include <unistd.h>

#include "standin_rt.h"
#include "standin_scene.h"

namespace {
// Answers for two libraries out of the control file and the caller's own records, without reading
// pixels. The scene calls check that a model can be read, then hand back a configured type and
// score. The group calls journal what they receive and turn the caller's face count into a
// verdict. Nothing is kept between calls, so no order is enforced.
constexpr int kBad = -2;
}

bool behave_AIPerceptionSceneDetectInit(const char* model, const char* libDir, int flag) {
    (void)libDir;
    (void)flag;
    return model != nullptr && standin_access(model, R_OK) == 0;
}

bool behave_AIPerceptionSceneDetectExecute(PerceptionInput* in, PerceptionResult* out) {
    if (in == nullptr || out == nullptr || in->image == nullptr) return false;
    standin_journal(standin_self(), "execute fmt=%d %dx%d stride=%d scanline=%d orientation=%d", in->formatCode,
                    in->width, in->height, in->stride, in->scanline, in->orientation);
    // Both fields are written before execute_ok is read, so a run configured to fail returns false
    // with type and score already filled in.
    out->type = int32_t(standin_control_int(standin_self(), "type", 0));
    out->score = float(standin_control_double(standin_self(), "score", 0.5));
    return standin_control_int(standin_self(), "execute_ok", 1) != 0;
}

int behave_groupSetInitParameters(void* handle, void* params) {
    (void)handle;
    if (params == nullptr) return kBad;
    standin_journal(standin_self(), "params skip=%d", static_cast<GroupParam*>(params)->skipFrames);
    return 0;
}

int behave_groupProcessImage(void* handle, void* in, void* out, void* extra1, void* extra2) {
    (void)handle;
    (void)in;
    (void)out;
    auto* info = static_cast<PreviewGroupInfo*>(extra1);
    auto* result = static_cast<GroupResult*>(extra2);
    // Only the two extra records are needed; the handle and image arguments may be null.
    if (info == nullptr || result == nullptr) return kBad;
    const GroupFaceInfo& f = info->faces;
    standin_journal(standin_self(), "group camera=%d %dx%d faces=%d fd=%dx%d gyro=%g,%g,%g magnitude=%g", info->cameraId,
                    info->width, info->height, f.count, f.fdWidth, f.fdHeight, double(info->gyro[0]),
                    double(info->gyro[1]), double(info->gyro[2]), double(info->gyroMagnitude));
    // The journal stops at ten faces, while the verdict below uses the full count.
    for (int i = 0; i < f.count && i < 10; ++i) {
        standin_journal(standin_self(), "face %d id=%d rect=%d,%d,%d,%d", i, f.faces[i].id, f.faces[i].rect[0],
                        f.faces[i].rect[1], f.faces[i].rect[2], f.faces[i].rect[3]);
    }
    const int needed = int(standin_control_int(standin_self(), "group_faces", 3));
    // With the default of 3, a count of 3 gives isGroup 1 and reason 3; a count of 2 gives 0 and
    // 2.
    result->isGroup = f.count >= needed ? 1 : 0;
    result->reason = uint32_t(f.count);
    return 0;
}
