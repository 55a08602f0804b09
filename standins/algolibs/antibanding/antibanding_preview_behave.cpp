// Behaviour of the preview anti-banding stand-in (libarcsoft_preview_antibanding.so): a process
// call journals the image record and evens out the rows of the luma plane (each row is shifted
// so that its mean becomes the plane's mean); the timestamp form also moves the timestamp on by
// the control key "timestamp_step" (default 1000).
#include <cstdint>
#include <cstring>
#include <vector>

#include "ArcBeautyRecords.h"
#include "standin_rt.h"

namespace {

int evenRows(const void* src, const void* dst) {
    __tag_ASVL_OFFSCREEN in;
    std::memcpy(&in, src, sizeof(in));
    standin_journal(standin_self(), "image 0x%x %d x %d pitch %d %d planes %s %s", in.u32PixelArrayFormat, in.i32Width,
                    in.i32Height, in.pi32Pitch[0], in.pi32Pitch[1], in.ppu8Plane[1] != nullptr ? "2" : "1",
                    std::memcmp(src, dst, sizeof(in)) == 0 ? "in place" : "apart");
    if (in.ppu8Plane[0] == nullptr || in.i32Width <= 0 || in.i32Height <= 0) return -1;
    std::vector<long> sums(size_t(in.i32Height), 0);
    long total = 0;
    for (int y = 0; y < in.i32Height; ++y) {
        const uint8_t* row = in.ppu8Plane[0] + size_t(y) * size_t(in.pi32Pitch[0]);
        for (int x = 0; x < in.i32Width; ++x) sums[size_t(y)] += row[x];
        total += sums[size_t(y)];
    }
    const long mean = total / (long(in.i32Width) * in.i32Height);
    for (int y = 0; y < in.i32Height; ++y) {
        const long shift = mean - sums[size_t(y)] / in.i32Width;
        uint8_t* row = in.ppu8Plane[0] + size_t(y) * size_t(in.pi32Pitch[0]);
        for (int x = 0; x < in.i32Width; ++x) {
            const long v = row[x] + shift;
            row[x] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    return 0;
}

}  // namespace

int behave_AntiBanding_Preview_Process(void* engine, void* src, void* dst, int flag) {
    (void)engine;
    (void)flag;
    if (src == nullptr || dst == nullptr) return -1;
    return evenRows(src, dst);
}

int behave_AntiBanding_Preview_Process_TimeStamp(void* engine, void* src, void* dst, int flag, int64_t* timestamp) {
    (void)engine;
    (void)flag;
    if (src == nullptr || dst == nullptr || timestamp == nullptr) return -1;
    *timestamp += standin_control_int(standin_self(), "timestamp_step", 1000);
    return evenRows(src, dst);
}
