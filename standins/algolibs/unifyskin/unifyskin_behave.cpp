// Behaviour of the stand-in unify-skin library: init journals its record and the models it was
// given (their sizes and first bytes); process smooths the luma (3 x 3 mean) inside each face
// rectangle of the process record, in place, and journals the records handed over.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FaceBaseRecords.h"
#include "standin_algobase.h"
#include "standin_rt.h"

using namespace facebase;

// Records what the skin library's callers hand over and gives them a visible, predictable pixel
// change. Init creates the handle, but the params and process calls ignore it and keep no state,
// so each process call depends on its own arguments alone. Process journals each record before
// reading through it, then filters plane 0 of the output image. The input image is only checked
// for presence, so the output must already hold the picture when process is called.
int behave_skinInit(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const auto* init = static_cast<const FaceBaseRetouchInitParam*>(param);
    standin_journal_record(standin_self(), "init", init, sizeof(*init));
    const FaceBaseModel* base = init->model;
    const FaceBaseShadowModel* shadow = init->shadowModel;
    standin_journal(standin_self(), "init models=%d config=%s sce=%d flash=%d", init->modelCount,
                    standin_str(init->configPath), init->doSCEFlag, init->flashType);
    // The first byte is read only when the size is above zero, so an empty model is journalled
    // with first=-1 and its data pointer is left alone.
    if (base != nullptr)
        standin_journal(standin_self(), "base path=%s size=%llu first=%d cache=%s", standin_str(base->modelPath),
                        static_cast<unsigned long long>(base->modelSize),
                        base->modelSize > 0 ? int(static_cast<const uint8_t*>(base->modelData)[0]) : -1,
                        standin_str(base->cachePath));
    if (shadow != nullptr)
        standin_journal(standin_self(), "shadow path=%s size=%llu first=%d loaded=%d", standin_str(shadow->modelPath),
                        static_cast<unsigned long long>(shadow->modelSize),
                        shadow->modelSize > 0 ? int(static_cast<const uint8_t*>(shadow->modelData)[0]) : -1,
                        int(shadow->loaded));
    *handle = standin_handle_new(standin_self(), 8);
    return 0;
}

int behave_skinParams(void* /*h*/, void* params) {
    if (params == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const auto* p = static_cast<const FaceBaseProcessParam*>(params);
    standin_journal(standin_self(), "params buffer=%s faces=%s", standin_ptr(p->buffer), standin_ptr(p->faceInfo));
    return 0;
}

int behave_skinProcess(void* /*h*/, InputImage* in, Image* out, void* extra1, void* /*extra2*/) {
    if (in == nullptr || in->image == nullptr || out == nullptr || extra1 == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const auto* p = static_cast<const FaceBaseProcessParam*>(extra1);
    standin_journal_record(standin_self(), "param", p, sizeof(*p));
    // Tested after the parameter record is journalled, so a call refused for a missing block still
    // leaves that record behind.
    if (p->faceInfo == nullptr || p->extra == nullptr || p->skinMask == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const FaceInfo& faces = *p->faceInfo;
    standin_journal_record(standin_self(), "faces", &faces, sizeof(faces));
    standin_journal_record(standin_self(), "extra", p->extra, sizeof(*p->extra));
    standin_journal_record(standin_self(), "mask", p->skinMask, sizeof(*p->skinMask));
    const FaceBaseExtraParam& e = *p->extra;
    // Entry 1 of each gamma table is sampled, with -1 standing for an absent table; a table that
    // is present needs at least two entries.
    standin_journal(standin_self(), "extra hlg1=%d srgb1=%d lux=%.2f time=%s", e.hlgGamma ? e.hlgGamma[1] : -1,
                    e.srgbGamma ? e.srgbGamma[1] : -1, double(e.luxIndex), standin_str(e.timeText));
    // Reads the nineteenth landmark, so a non-null table must reach index 18. A gender of -2 means
    // that no gender table was given.
    if (p->landmarks != nullptr && faces.count > 0)
        standin_journal(standin_self(), "landmark18 x=%d y=%d visible=%d gender=%d", p->landmarks[18].x,
                        p->landmarks[18].y, p->landmarks[18].visible, p->genders ? p->genders[0] : -2);
    const StandinAlgoPlane& plane = out->planes[0];
    if (plane.data == nullptr || plane.width <= 0 || plane.height <= 0 || plane.stride < plane.width)
        return STANDIN_ALGO_BAD_PARAM;
    // Keeps the loop inside the fixed face array: a negative count gives no faces and a larger one
    // stops at kMaxFaces.
    const int count = std::clamp(faces.count, 0, FaceInfo::kMaxFaces);
    // The means are taken from this copy, since filtering straight from the plane would mix in
    // pixels already smoothed. It is made once for all faces, so overlapping rectangles do not
    // smooth twice. The copy spans stride times height bytes, so the last row must be backed by a
    // full stride too.
    std::vector<uint8_t> src(plane.data, plane.data + size_t(plane.stride) * plane.height);
    for (int f = 0; f < count; ++f) {
        const Rect& r = faces.faces[f];
        // Right and bottom are exclusive. A rectangle wholly outside the plane ends up with an
        // empty range: no pixel changes, yet its journal line is still written.
        const int x0 = std::max(r.left, 0), x1 = std::min(r.right, plane.width);
        const int y0 = std::max(r.top, 0), y1 = std::min(r.bottom, plane.height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int sum = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int yy = y + dy, xx = x + dx;
                        // Neighbours beyond the plane are left out and not counted: a corner of a
                        // larger plane averages 4 pixels, an edge 6, the inside 9. Neighbours
                        // outside the face rectangle do count. The centre is in range, so n is at
                        // least 1.
                        if (yy < 0 || xx < 0 || yy >= plane.height || xx >= plane.width) continue;
                        sum += src[size_t(yy) * plane.stride + xx], ++n;
                    }
                plane.data[size_t(y) * plane.stride + x] = uint8_t(sum / n);
            }
        standin_journal(standin_self(), "smoothed face %d [%d %d %d %d]", f, x0, y0, x1, y1);
    }
    return 0;
}
