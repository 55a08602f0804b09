// Eye library stand-in: adds pupilBright to the luma of the selected face's eye box (landmarks
// 125 to 172) and journals the five parameter words and the trailing value.
#include <cstdint>

#include "fb_pixels.h"
#include "standin_rt.h"

int behave_VERID_IMAGE_VD_ProcessEyeBright(void*, void* param, void* faces, void*, void* out, int32_t* value) {
    standin_lib* L = standin_self();
    if (param == nullptr || out == nullptr) return -1;
    const auto* w = static_cast<const int32_t*>(*static_cast<void* const*>(param));
    const auto* sel = static_cast<const StandinFbSelection*>(faces);
    const StandinFbFace* face = sel != nullptr && sel->faceNum > 0 ? sel->faces : nullptr;
    standin_journal(L, "eye words=%d,%d,%d,%d,%d value=%d face=%d", w[0], w[1], w[2], w[3], w[4],
                    value != nullptr ? *value : -1, face != nullptr ? face->ID : -1);
    const auto* img = static_cast<const StandinFbImage*>(out);
    if (face == nullptr || img->planes[0] == nullptr || standin_control_int(L, "pixels", 1) == 0) return 0;
    const standin_fb::Plane p{img->planes[0], img->width, img->height, img->stride};
    standin_fb::add(p, standin_fb::pointBox(p, face->points, 125, 172), w[1]);
    return 0;
}
