// The stand-in Turbo RAW merge: frames kept with their records, merged frame by frame into one
// radiance image, and written into the output record's images.
//
// Each frame is linearised per Bayer channel with its record's levels (black = i32BlackLevel / 16,
// white = i32BrightLevel / 4, in 10-bit samples), divided by 2^(EV/6) (the EV of its input record)
// and weighted by its distance from black and from clipping: w = max(1e-4, 2 min(l, 1 - l)) for
// the linear value l in [0, 1]. The radiance is the weighted mean, normalised by its largest value
// when that exceeds 1. Image 0 is RAW16 at the first frame's levels for raw output, else P010
// from each 2x2 cell (the first frame's white-balance gains in cell order, the colour record's
// matrix and gamma curve, full-range BT.601 in 10 bits). Image 1 (the mask) holds the shortest
// frame's weight x 65535, image 2 (the spotlight image) the 16-bit luma; both sampled at the
// nearest source pixel when their size differs.
#pragma once

#include <cstdint>
#include <vector>

#include "turbo_raw_records.h"

namespace trstandin {

struct Frame {
    MetaInfo meta{};
    int32_t index = 0;
    int32_t width = 0;
    int32_t height = 0;
    float ev = 0.0f;
    std::vector<uint16_t> samples;  // width x height
};

// Copies image 0 of the input record (plane 0 rows of width samples) and the records.
// False when the record describes no readable 16-bit image.
bool keepFrame(const MetaInfo& meta, const ImgInputInfo& input, Frame& out);

class Merger {
public:
    // False when the frame's size differs from the first frame's.
    bool add(const Frame& frame);
    int frames() const { return mFrames; }
    // Writes the images the output record describes; false when image 0 does not fit the merge.
    bool write(const ColourParam* colour, const ImgInputInfo& output) const;

private:
    int mWidth = 0, mHeight = 0, mFrames = 0;
    MetaInfo mFirst{};
    float mShortestEv = 0.0f;
    std::vector<float> mSum, mWeight, mShortWeight;
};

// Bayer positions (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) of R, Gr, Gb, B.
void bayerPositions(int32_t rawType, int pos[4]);

}  // namespace trstandin
