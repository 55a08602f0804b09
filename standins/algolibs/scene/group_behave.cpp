// Behaviour of libTZAlgoCamGroupClassifier.so: a group photo at "group_faces" (default 3) or
// more faces; the reason is the face count.
#include "standin_algobase.h"
#include "standin_rt.h"
#include "standin_scene.h"

namespace {
constexpr int kBad = -2;
}

int behave_groupSetInitParameters(void* handle, void* params) {
    (void)handle;
    if (params == nullptr) return kBad;
    standin_journal(standin_self(), "params skip=%d", static_cast<GroupParam*>(params)->skipFrames);
    return 0;
}

int behave_groupProcessImage(void* handle, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)handle;
    (void)out;
    auto* info = static_cast<PreviewGroupInfo*>(extra1);
    auto* result = static_cast<GroupResult*>(extra2);
    if (info == nullptr || result == nullptr) return kBad;
    if (in != nullptr && in->image != nullptr) {
        const Image& img = *in->image;
        standin_journal(standin_self(), "group image %dx%d planes=%d fd=%d,%d", img.imageWidth, img.imageHeight,
                        img.numPlane, img.planes[0].fd, img.planes[1].fd);
    }
    const GroupFaceInfo& f = info->faces;
    standin_journal(standin_self(), "group camera=%d %dx%d faces=%d fd=%dx%d gyro=%g,%g,%g magnitude=%g",
                    info->cameraId, info->width, info->height, f.faceNum, f.fdWidth, f.fdHeight, double(info->gyro[0]),
                    double(info->gyro[1]), double(info->gyro[2]), double(info->gyroSqrt));
    for (int i = 0; i < f.faceNum && i < 10; ++i) {
        standin_journal(standin_self(), "face %d id=%d rect=%d,%d,%d,%d", i, f.faces[i].id, f.faces[i].left,
                        f.faces[i].top, f.faces[i].width, f.faces[i].height);
    }
    const int needed = int(standin_control_int(standin_self(), "group_faces", 3));
    result->isGroup = f.faceNum >= needed ? 1 : 0;
    result->reason = uint32_t(f.faceNum);
    return 0;
}
