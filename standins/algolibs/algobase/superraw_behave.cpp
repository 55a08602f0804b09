// Behaviour of libSuperRaw.so: the first-generation multi-frame mean, after journal lines of the
// merge record (extra1) the caller hands over (its frame count, its maximum sample value, the face
// count of its base parameters, frame 0's colour temperature, then its geometry and format) and of
// the output image record.
#include <cstdint>
#include <cstring>

#include "standin_algobase.h"
#include "standin_image_journal.h"
#include "standin_rt.h"

int behave_multiProcessImage(void* h, algov1::MultInputImage* in, algov1::Image* out, void* extra1,
                             void* extra2, int n);

namespace {

// Byte offsets in the merge record: six words of geometry and format, then the frame count, the
// maximum value, one spare word and the base parameters (frame 0's colour temperature 1808 bytes
// in, their face count 37536 bytes in).
constexpr size_t kFrameNumAt = 20;
constexpr size_t kMaxValueAt = 24;
constexpr size_t kColourTemperatureAt = 32 + 1808;
constexpr size_t kFaceNumAt = 32 + 37536;

int32_t wordAt(const void* record, size_t at) {
    int32_t v = 0;
    std::memcpy(&v, static_cast<const uint8_t*>(record) + at, sizeof(v));
    return v;
}

}  // namespace

int behave_superRawMerge(void* h, algov1::MultInputImage* in, algov1::Image* out, void* extra1, void* extra2,
                         int n) {
    if (extra1 != nullptr) {
        float colourTemperature = 0.0f;
        std::memcpy(&colourTemperature, static_cast<const uint8_t*>(extra1) + kColourTemperatureAt,
                    sizeof(colourTemperature));
        standin_journal(standin_self(), "merge record frameNum=%d maxValue=%d face_num=%d colorTemperature[0]=%g",
                        wordAt(extra1, kFrameNumAt), wordAt(extra1, kMaxValueAt), wordAt(extra1, kFaceNumAt),
                        double(colourTemperature));
        standin_journal(standin_self(), "merge record %dx%d stride %d scanline %d format %d", wordAt(extra1, 0),
                        wordAt(extra1, 4), wordAt(extra1, 8), wordAt(extra1, 12), wordAt(extra1, 16));
    }
    if (out != nullptr) {
        standin_journal_image(standin_self(), "output", out);
        standin_journal(standin_self(), "output pixels %d bytes %d", out->imageSize, out->imageBufferSize);
    }
    return behave_multiProcessImage(h, in, out, extra1, extra2, n);
}
