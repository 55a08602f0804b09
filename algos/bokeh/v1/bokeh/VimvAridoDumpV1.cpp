/*
 * Builds the file names for generation-1 dumps and passes the frame data to the shared writer. The
 * capture's dump id leads the names, which lets files of one capture be grouped. A name that
 * cannot be built means that dump is skipped, and none of the capture dumps reports a status to
 * its caller. Choosing which debug modes dump is left to the callers, which test the mode table
 * first.
 */
#include "bokeh/v1/bokeh/VimvAridoDumpV1.h"

#include <cstdio>
#include <ctime>

namespace android {
namespace bokehv1 {

int dumpYuvToFileV1(const char* path, const void* data, unsigned size, bool truncate) {
    return dumpYuvToFile(path, data, size, truncate);
}

void dumpOutputToFileV1(int32_t id, image_data_t* image, int index, int debugMode) {
    if (image == nullptr) return;
    char path[bokehdump::kNameSize];
    // Stride and scanline, not width and height, go into the name. Id 42 with a 4096 by 3072
    // buffer and index 0 gives "42group_4096x3072_idx0_ts_", then the milliseconds and the kind.
    if (!bokehdump::dumpName(path, "%dgroup_%dx%d_idx%d_ts_%llu_%s.yuv", id, image->stride, image->scanline, index,
                             static_cast<unsigned long long>(bokehdump::monotonicMs()),
                             bokehdump::outputKind(debugMode))) {
        return;
    }
    bokehdump::writeFrame(path, image);
}

void dumpBeforeMultiframeDenoiseToFileV1(int32_t id, image_data_t* frame, int index, int sharpness, int iso,
                                         bool chosen) {
    // The longest id, -2147483648, makes 16 characters with "group", so 32 bytes are enough.
    char text[32];
    std::snprintf(text, sizeof(text), "%dgroup", id);
    bokehdump::writeBeforeDenoise(text, frame, index, sharpness, iso, chosen);
}

void dumpAfterMultiframeDenoiseToFileV1(int32_t id, image_data_t* image, int frameId, int used) {
    if (image == nullptr) return;
    char path[bokehdump::kNameSize];
    if (bokehdump::dumpName(path, "%dgroup_id%d_%dx%d_use%d_%s.yuv", id, frameId, image->stride, image->scanline, used,
                            "after_denoise")) {
        bokehdump::writeFrame(path, image);
    }
}

void dumpHdrInputToFileV1(int32_t id, const p_buffer_construct_t* frames) {
    char text[32];
    std::snprintf(text, sizeof(text), "%dgroup", id);
    bokehdump::writeHdrInputs(text, frames);
}

void dumpHdrOutputToFileV1(int32_t id, void* data, unsigned size, int debugMode) {
    const char* kind = bokehdump::hdrOutputKind(debugMode);
    char path[bokehdump::kNameSize];
    // A mode without an HDR output kind yields null, and testing it first keeps null away from the
    // %s.
    if (kind != nullptr && bokehdump::dumpName(path, "%dgroup_%s.yuv", id, kind))
        bokehdump::writeBytes(path, data, size);
}

void dumpDepthMapToFileV1(int32_t id, depth_map_data_t* depth, int header, int stride) {
    if (depth == nullptr) return;
    char path[bokehdump::kNameSize];
    // This name has "_id_size_" after the id instead of "group_", and no extension, so a search
    // for the group prefix misses it. Header and stride are recorded in the name only.
    if (bokehdump::dumpName(path, "%d_id_size_%dx%dheader%dstride%d_%llu_type_depthmap", id, depth->width,
                            depth->height, header, stride, static_cast<unsigned long long>(bokehdump::monotonicMs()))) {
        bokehdump::writeDepthMap(path, depth);
    }
}

void dumpDepthYuvToFileV1(int32_t id, image_data_t* image) {
    if (image == nullptr) return;
    char path[bokehdump::kNameSize];
    if (bokehdump::dumpName(path, "%dgroup_%dx%d_%s.yuv", id, image->stride, image->scanline, "depth")) {
        bokehdump::writeFrame(path, image);
    }
}

uint64_t bokehGetCurrentTimeV1() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Seconds are widened before the multiplication so that a 32-bit time_t cannot overflow. For
    // example, 12 s and 345678901 ns give 12345678.
    return static_cast<uint64_t>(t.tv_sec) * 1000000 + static_cast<uint64_t>(t.tv_nsec) / 1000;
}

}  // namespace bokehv1
}  // namespace android
