// Behaviour of the long-exposure stand-ins (libarcsoft_long_exposure_preview.so and _capture.so):
// an instance averages the luma of the frames added since it was opened; the preview and the
// result write that mean into the output image's luma and, with the crop switch of the
// parameter block, a crop rectangle one pixel inside the image.
#include <cstdint>
#include <cstring>
#include <vector>

#include "LongExposureRecords.h"
#include "standin_rt.h"

namespace {

// One running sum per pixel, packed by width without row padding. It is shared by the whole
// library rather than kept per handle, so a new Init discards the sums of the previous instance.
// 32 bits hold 16843009 frames of all-255 luma.
std::vector<uint32_t> gLeSum;
uint32_t gLeFrames = 0;
// Set by SetParam and read when an output is written. Init does not touch it, so the last value
// set stays in force.
int32_t gLeCrop = 0;

struct LeVersion {
    void* fields[4];
    const char* text;
};
const LeVersion kLeVersion = {{nullptr, nullptr, nullptr, nullptr}, "StandinPT 3.1"};

// Shared by the preview and the result. It reads the sums without clearing them, so it can be
// called repeatedly and between frames. With no frame added, or an output whose pixel count
// differs from Init's, the luma is left alone, but the crop may still be written and the call
// returns 0.
int writeMean(void* output) {
    if (output == nullptr) return -1;
    android::PtOutputInfo out;
    std::memcpy(&out, output, sizeof(out));
    if (out.image == nullptr || out.image->planes[0] == nullptr) return -1;
    const android::PtImage& im = *out.image;
    standin_journal(standin_self(), "output %d x %d format %u of %u frames", im.width, im.height, im.format, gLeFrames);
    // The frame count check also guards the division below, which rounds down: samples 10 and 11
    // sum to 21 and give 10.
    if (gLeFrames > 0 && gLeSum.size() == size_t(im.width) * size_t(im.height)) {
        for (int32_t y = 0; y < im.height; ++y)
            for (int32_t x = 0; x < im.width; ++x)
                im.planes[0][size_t(y) * size_t(im.pitches[0]) + size_t(x)] =
                    uint8_t(gLeSum[size_t(y) * size_t(im.width) + size_t(x)] / gLeFrames);
    }
    if (out.crop != nullptr && gLeCrop != 0) {
        // For a 4000 x 3000 image this is 1, 1, 3999, 2999.
        const int32_t crop[4] = {1, 1, im.width - 1, im.height - 1};
        std::memcpy(out.crop, crop, sizeof(crop));
    }
    return 0;
}

}  // namespace

// Starts a new average by zeroing the sums and the frame count. The size given here is what later
// frames are measured against. A width or height of 0 or less counts as 0, which leaves the sums
// empty.
int behave_ARC_PT_Init(void** handle, int cameraMode, int cameraState, int width, int height) {
    (void)cameraMode;
    (void)cameraState;
    if (handle == nullptr) return -1;
    gLeSum.assign(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0), 0);
    gLeFrames = 0;
    *handle = standin_handle_new(standin_self(), 0);
    return *handle != nullptr ? 0 : -1;
}

int behave_ARC_PT_SetParam(void* handle, void* param) {
    (void)handle;
    if (param == nullptr) return -1;
    android::PtParam p;
    std::memcpy(&p, param, sizeof(p));
    gLeCrop = p.crop;
    standin_journal(standin_self(), "param sub mode %d crop %d hdr plus %g", p.subMode, p.crop, double(p.hdrPlus));
    return 0;
}

// Journals the frame's settings and faces before checking the image, so a frame refused for a
// missing plane or wrong size still shows in the journal.
int behave_ARC_PT_AddFrame(void* handle, void* input) {
    (void)handle;
    if (input == nullptr) return -1;
    android::PtInputInfo in;
    std::memcpy(&in, input, sizeof(in));
    standin_journal(standin_self(),
                    "frame %d lux %d shutter %g iso %g faces %d black %d %d %d %d lsc %dx%d %g format %u",
                    in.frameIndex, in.i32LuxIndex, double(in.shutterMs), double(in.iso),
                    in.faces != nullptr ? in.faces->count : 0, in.blackLevel[0], in.blackLevel[1], in.blackLevel[2],
                    in.blackLevel[3], in.lscWidth, in.lscHeight, double(in.lsc[3][0]),
                    in.image != nullptr ? in.image->format : 0u);
    if (in.faces != nullptr)
        for (int i = 0; i < in.faces->count; ++i)
            standin_journal(standin_self(), "face %d: %d [%d %d %d %d]", i, in.faces->orientations[i],
                            in.faces->rects[4 * i], in.faces->rects[4 * i + 1], in.faces->rects[4 * i + 2],
                            in.faces->rects[4 * i + 3]);
    if (in.image == nullptr || in.image->planes[0] == nullptr) return -1;
    const android::PtImage& im = *in.image;
    // Keeps the loop inside gLeSum, which was sized at Init. A refused frame changes neither the
    // sums nor the count.
    if (gLeSum.size() != size_t(im.width) * size_t(im.height)) return -1;
    // The source steps by its pitch and the sums by width, so row padding in the frame is skipped.
    for (int32_t y = 0; y < im.height; ++y)
        for (int32_t x = 0; x < im.width; ++x)
            gLeSum[size_t(y) * size_t(im.width) + size_t(x)] += im.planes[0][size_t(y) * size_t(im.pitches[0]) + size_t(x)];
    // Counted only after the whole frame is summed, because the count is the divisor of the mean.
    ++gLeFrames;
    return 0;
}

int behave_ARC_PT_GetPreview(void* handle, void* output) {
    (void)handle;
    return writeMean(output);
}

int behave_ARC_PT_GetResult(void* handle, void* output) {
    (void)handle;
    return writeMean(output);
}

// Points at a constant with static lifetime, so the caller has nothing to free.
const void* behave_ARC_PT_GetVersion(void) { return &kLeVersion; }
