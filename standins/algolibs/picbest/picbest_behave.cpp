// Best-picture stand-in: chooses the frame whose luma has the highest variance (first one on a
// tie) and points the output at it; frames and faces go to the journal.
#include <cstring>

#include "standin_picbest.h"
#include "standin_rt.h"

namespace {

// Scores each input frame by the variance of its luma and reports the winner both as an index and
// as a pointer. The pointer refers to the caller's own frame record, with no copy made, so it
// lives as long as that record. When the control asks for an empty output, it refers to a static
// blank record instead, while the index still names the winner.
const StandinBestVersion kVersion = {1, 2, 0, 7, "StandinPicBest 1.2.0", "2026-01-01", "stand-in, no rights"};

// Computes the mean of the squares minus the square of the mean: samples 10 and 30 give 500 - 400
// = 100. An empty image or a missing plane gives -1, below any real score.
double lumaVariance(const StandinOffscreen& img) {
    double sum = 0, sq = 0;
    const long n = long(img.i32Width) * img.i32Height;
    if (n <= 0 || img.ppu8Plane[0] == nullptr) return -1;
    for (int y = 0; y < img.i32Height; ++y)
        for (int x = 0; x < img.i32Width; ++x) {
            // Rows are found by pitch, so padding never enters the sums.
            const double v = img.ppu8Plane[0][size_t(y) * img.pi32Pitch[0] + x];
            sum += v;
            sq += v * v;
        }
    return sq / n - (sum / n) * (sum / n);
}

}  // namespace

const void* behave_ARC_BESTF_GetVersion(void) { return &kVersion; }

int behave_ARC_BESTF_GetResult(void* engine, void* param, void* faces, int* fusionBaseIndex, void* outputImg) {
    (void)engine;
    auto* p = static_cast<StandinBestParam*>(param);
    auto* f = static_cast<const StandinBestFaces*>(faces);
    auto** out = static_cast<StandinOffscreen**>(outputImg);
    // The frame count must lie between 1 and 10.
    if (p == nullptr || f == nullptr || fusionBaseIndex == nullptr || out == nullptr || p->frameNum < 1 ||
        p->frameNum > 10)
        return -2;
    int best = -1;
    double bestVar = -1;
    for (int i = 0; i < p->frameNum; ++i) {
        // One null frame fails the whole call, leaving both outputs unwritten.
        if (p->inputImg[i] == nullptr) return -2;
        const double v = lumaVariance(*p->inputImg[i]);
        standin_journal(standin_self(), "frame %d format 0x%x %dx%d faces %d", i, p->inputImg[i]->u32PixelArrayFormat,
                        p->inputImg[i]->i32Width, p->inputImg[i]->i32Height, f->frames[i].faceNum);
        // At most ten faces a frame are read, even if faceNum is larger.
        for (int k = 0; k < f->frames[i].faceNum && k < 10; ++k) {
            const StandinBestFace& face = f->frames[i].faces[k];
            standin_journal(standin_self(), "frame %d face %d rect %d,%d,%d,%d orient %d", i, k, face.left, face.top,
                            face.right, face.bottom, face.lFaceOrient);
        }
        // The strict comparison keeps the earlier frame: variances 5, 9, 9 choose frame 1.
        if (v > bestVar) {
            bestVar = v;
            best = i;
        }
    }
    *fusionBaseIndex = best;
    // "empty_output": an output record without any plane.
    static StandinOffscreen empty{};
    *out = standin_control_int(standin_self(), "empty_output", 0) != 0 ? &empty : p->inputImg[best];
    standin_journal(standin_self(), "chosen %d", best);
    return 0;
}
