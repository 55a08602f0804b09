// Single-camera bokeh stand-ins: ARC_SCBHI_Process writes the input into the output image and
// box-blurs the output luma outside the face rectangles (right and bottom exclusive) by the
// level (standin_scbokeh::radius, standin_stblur::boxMean); it journals the faces and level.
#include <cstring>
#include <string>
#include <vector>

#include "standin_rt.h"
#include "standin_scbokeh.h"
#include "standin_stblur.h"

const void* behave_ARC_SCBHI_GetVersion(void) {
    static StandinScbVersion record{1, 2, 0, 7, "stand-in", "2026", nullptr};
    record.version = standin_version(standin_self());
    return &record;
}

int behave_ARC_SCBHI_Process(void* engine, void* inRecord, void* faceRecord, int32_t* level, void* outRecord) {
    (void)engine;
    auto* in = static_cast<StandinScbOffscreen*>(inRecord);
    auto* out = static_cast<StandinScbOffscreen*>(outRecord);
    auto* faces = static_cast<StandinScbFaces*>(faceRecord);
    standin_lib* lib = standin_self();
    if (in == nullptr || out == nullptr || faces == nullptr || level == nullptr || in->planes[0] == nullptr ||
        in->planes[1] == nullptr || out->planes[0] == nullptr || out->planes[1] == nullptr || in->width < 2 ||
        in->height < 2 || faces->faceCount < 0 || faces->faceCount > 10 || faces->rects == nullptr ||
        faces->orientations == nullptr)
        return 2;
    std::string text;
    std::vector<int> l, t, w, h;
    for (int i = 0; i < faces->faceCount; ++i) {
        const int32_t* r = faces->rects[i];
        text += " [" + std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) + "," +
                std::to_string(r[3]) + "," + std::to_string(faces->orientations[i]) + "]";
        l.push_back(r[0]);
        t.push_back(r[1]);
        w.push_back(r[2] - r[0]);
        h.push_back(r[3] - r[1]);
    }
    standin_journal(lib, "process format=0x%x %dx%d pitch=%d,%d words=%d,%d,%d,%d,%d level=%d faces=%d%s", in->format,
                    in->width, in->height, in->pitch[0], in->pitch[1], faces->reserved0, faces->reserved4,
                    faces->orientation, faces->reserved12, faces->reserved36, *level, faces->faceCount, text.c_str());
    const int wd = in->width, ht = in->height;
    for (int y = 0; y < ht; ++y) std::memcpy(out->planes[0] + long(y) * out->pitch[0], in->planes[0] + long(y) * in->pitch[0], size_t(wd));
    for (int y = 0; y < ht / 2; ++y)
        std::memcpy(out->planes[1] + long(y) * out->pitch[1], in->planes[1] + long(y) * in->pitch[1], size_t(wd));
    const int r = standin_scbokeh::radius(*level);
    for (int y = 0; y < ht; ++y)
        for (int x = 0; x < wd; ++x)
            if (!standin_stblur::inFace(x, y, faces->faceCount, l.data(), t.data(), w.data(), h.data()))
                out->planes[0][long(y) * out->pitch[0] + x] =
                    standin_stblur::boxMean(in->planes[0], in->pitch[0], wd, ht, x, y, r);
    return 0;
}
