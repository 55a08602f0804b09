// UPC enhancement stand-in: init records the model path; process writes the integer mean of the
// RAW16 input frames into the output; the parameter values go to the journal.
#include <cstdint>
#include <cstring>

#include "standin_algobase.h"
#include "standin_rt.h"

namespace {
// Averages a burst of RAW16 frames into one, behind a ready flag shared by the three entry points.
// Init sets the flag from the model path, destroy clears it, and process refuses to run without
// it. Process checks all the frames before it writes the first pixel.
bool gReady = false;

struct Param {
    float* lsc;
    float gains[4];
    int32_t black[4];
    int32_t face[4];
    float tuning[4];
    uint8_t flags[4];
};
}  // namespace

int behave_UPCEnhanceInit(const char* model) {
    // A null or empty path also clears a ready state left by an earlier init.
    gReady = model != nullptr && model[0] != '\0';
    return gReady ? 0 : -2;
}

void behave_UPCEnhanceDestroy(void) { gReady = false; }

int behave_UPCEnhanceProcess(void* input, void* output, void* param) {
    const auto* in = static_cast<const algov1::MultInputImage*>(input);
    auto* out = static_cast<algov1::Image*>(output);
    const auto* p = static_cast<const Param*>(param);
    if (!gReady || in == nullptr || out == nullptr || p == nullptr || in->imageNum < 1 || in->imageNum > 20) return -2;
    // Journalled before the plane and size checks, so calls that end in -3 are on record as well.
    standin_journal(standin_self(), "upc frames %d black %d face %d,%d,%d,%d tuning %g %g %g %g hdr %d deflare %d ep %d",
                    in->imageNum, p->black[0], p->face[0], p->face[1], p->face[2], p->face[3], double(p->tuning[0]),
                    double(p->tuning[1]), double(p->tuning[2]), double(p->tuning[3]), p->flags[0], p->flags[1],
                    p->flags[2]);
    if (out->planes[0].data == nullptr) return -3;
    const int w = out->imageWidth, h = out->imageHeight;
    // Every frame must match the output size, because one x and y index them all below.
    for (int i = 0; i < in->imageNum; ++i)
        if (in->images[i].planes[0].data == nullptr || in->images[i].imageWidth != w || in->images[i].imageHeight != h)
            return -3;
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes, so the row is found before the cast to 16-bit samples.
        auto* d = reinterpret_cast<uint16_t*>(out->planes[0].data + size_t(y) * out->planes[0].stride);
        for (int x = 0; x < w; ++x) {
            long sum = 0;
            for (int i = 0; i < in->imageNum; ++i)
                sum += reinterpret_cast<const uint16_t*>(in->images[i].planes[0].data +
                                                         size_t(y) * in->images[i].planes[0].stride)[x];
            // The division drops the remainder: 100, 101 and 101 sum to 302 and give 100.
            d[x] = uint16_t(sum / in->imageNum);
        }
    }
    return 0;
}
