// Behaviour of libai_perception_scene_detect.so: the model file must exist; type and score
// from the control file's "type" and "score".
#include <unistd.h>

#include "standin_rt.h"
#include "standin_scene.h"

bool behave_AIPerceptionSceneDetectInit(const char* model, const char* libDir, int flag) {
    (void)libDir;
    (void)flag;
    return model != nullptr && standin_access(model, R_OK) == 0;
}

bool behave_AIPerceptionSceneDetectExecute(void* input, void* output) {
    auto* in = static_cast<PerceptionInput*>(input);
    auto* out = static_cast<PerceptionResult*>(output);
    if (in == nullptr || out == nullptr || in->image == nullptr) return false;
    auto off = [in](const uint8_t* p) { return p == nullptr ? 0L : long(p - in->image); };
    standin_journal(standin_self(), "execute fmt=%d %dx%d stride=%d scanline=%d orientation=%d chroma=+%ld/+%ld",
                    in->formatCode, in->width, in->height, in->stride, in->scanline, in->orientation, off(in->chroma1),
                    off(in->chroma2));
    out->type = int32_t(standin_control_int(standin_self(), "type", 0));
    out->score = float(standin_control_double(standin_self(), "score", 0.5));
    return standin_control_int(standin_self(), "execute_ok", 1) != 0;
}

