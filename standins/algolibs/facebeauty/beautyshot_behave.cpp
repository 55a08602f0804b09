// BeautyShot stand-in: the engine handle keeps nothing; each feature call changes luma inside the
// selected face (the whole image without a selection) by the rule of fb_pixels.h with the level of
// word 0, and journals its four parameter words, face id and count. Control key "pixels": 0
// leaves the image untouched (timing runs).
#include <cstdint>
#include <cstring>

#include "fb_pixels.h"
#include "standin_rt.h"

namespace {

using standin_fb::Plane;
using standin_fb::Rect;

enum Feature { kSoften, kBright, kDeblemish, kDepouch };

int run(Feature f, const char* name, void* param, void* faces, void* out) {
    standin_lib* L = standin_self();
    if (param == nullptr || out == nullptr) return -1;
    const auto* words = static_cast<const int32_t*>(*static_cast<void* const*>(param));
    const auto* sel = static_cast<const StandinFbSelection*>(faces);
    const StandinFbFace* face = sel != nullptr && sel->faceNum > 0 ? sel->faces : nullptr;
    standin_journal(L, "%s words=%d,%d,%d,%d face=%d count=%d", name, words[0], words[1], words[2], words[3],
                    face != nullptr ? face->ID : -1, sel != nullptr ? sel->faceNum : -1);
    const auto* img = static_cast<const StandinFbImage*>(out);
    if (standin_control_int(L, "pixels", 1) == 0 || img->planes[0] == nullptr) return 0;
    const Plane p{img->planes[0], img->width, img->height, img->stride};
    const Rect r = face != nullptr ? standin_fb::clampRect(p, face->left, face->top, face->right, face->bottom)
                                   : standin_fb::wholeImage(p);
    switch (f) {
        case kSoften: standin_fb::soften(p, r, words[0]); break;
        case kBright: standin_fb::brighten(p, r, words[0]); break;
        case kDeblemish: standin_fb::deblemish(p, r); break;
        case kDepouch: standin_fb::depouch(p, r, words[0]); break;
    }
    return 0;
}

}  // namespace

void* behave_VERID_IMAGE_Init(void* offscreenRecord) {
    standin_lib* L = standin_self();
    if (offscreenRecord == nullptr || *static_cast<void**>(offscreenRecord) == nullptr) return nullptr;
    const auto* d = static_cast<const StandinOffscreen*>(*static_cast<void**>(offscreenRecord));
    standin_journal(L, "descriptor format=0x%x width=%d height=%d pitches=%d,%d,%d,%d", d->u32PixelArrayFormat,
                    d->i32Width, d->i32Height, d->pi32Pitch[0], d->pi32Pitch[1], d->pi32Pitch[2], d->pi32Pitch[3]);
    return standin_handle_new(L, 0);
}

int behave_VERID_IMAGE_ResetFaceInImage(void*, void* faces, void*, void*, void*) {
    standin_lib* L = standin_self();
    const auto* r = static_cast<const StandinFbSelection*>(faces);
    if (r == nullptr) {
        standin_journal(L, "reset faces=null");
        return 0;
    }
    standin_journal(L, "reset faces=%d", r->faceNum);
    for (int i = 0; i < r->faceNum && i < 10 && r->faces != nullptr; ++i)
        standin_journal(L, "reset face %d rect=%d,%d,%d,%d", i, r->faces[i].left, r->faces[i].top, r->faces[i].right,
                        r->faces[i].bottom);
    return 0;
}

int behave_VERID_IMAGE_ProcessSkinSoften(void*, void* param, void* faces, void*, void* out, void*) {
    return run(kSoften, "soften", param, faces, out);
}
int behave_VERID_IMAGE_ProcessSkinBright(void*, void* param, void* faces, void*, void* out, void*) {
    return run(kBright, "bright", param, faces, out);
}
int behave_VERID_IMAGE_ProcessDeblemish(void*, void* param, void* faces, void*, void* out, void*) {
    return run(kDeblemish, "deblemish", param, faces, out);
}
int behave_VERID_IMAGE_ProcessDepouch(void*, void* param, void* faces, void*, void* out, void*) {
    return run(kDepouch, "depouch", param, faces, out);
}
