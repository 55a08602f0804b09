// YUV super night's debug dumps: the input frames and a parameter text before Process, the
// fused frame after a successful one. A file that does not open is logged and skipped.
#include <algorithm>
#include <cstdio>
#include <string>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "yuvnight/YuvNightRun.h"

namespace android {
namespace yuvnight {

namespace {

// Includes the terminating zero. snprintf cuts a longer path to fit instead of writing past the
// array.
constexpr size_t kNameBytes = 200;

// 0x801 is labelled nv12 and every other format nv21. This affects the file ending only; the bytes
// are written as they are.
const char* suffix(const YuvNightGlobalParams& g) { return g.src_format == 0x801 ? "nv12" : "nv21"; }

void writeRaw(const DIZLogModule& tag, const void* data, const char* path, int32_t width, int32_t height) {
    // Opening with "w" empties an existing file of the same name.
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) {
        DIZ_LOGE_TAG(tag, "the filename = %s is not exist", path);
        return;
    }
    // In 64 bits: a large stride x scanline would overflow 32-bit arithmetic.
    const int64_t bytes = int64_t(width) * height * 3 / 2;
    // Null data or a size of 0 leaves an empty file behind rather than none.
    if (data != nullptr && bytes > 0) std::fwrite(data, 1, size_t(bytes), f);
    std::fflush(f);
    std::fclose(f);
}

}  // namespace

void dumpInputs(const RunSide& side, const void* version) {
    const DIZLogModule& tag = side.params.tag;
    // Reads the side's shared records, so the prepare steps must have filled them for the current
    // run.
    const YuvNightGlobalParams& g = side.params.params;
    const YuvNightInputImages& in = side.params.input;
    DIZ_LOGI_TAG(tag, "begin dump");
    // Taken once, so the frames and the parameter text of one run share the same stamp in their
    // names.
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));
    const __tag_ASVL_OFFSCREEN& f0 = in.InputImages[0];
    // The record's plane-1 address follows plane 0 by stride x scanline.
    const int32_t stride = f0.pi32Pitch[0];
    // The row count is recovered from the gap between the planes: 12582912 bytes at a stride of
    // 4096 are 3072 rows. A stride of 0 would divide by zero; in that case, or without a second
    // plane, the count is 0 and the frame files stay empty.
    const int32_t scanline =
        stride > 0 && f0.ppu8Plane[1] != nullptr ? int32_t((f0.ppu8Plane[1] - f0.ppu8Plane[0]) / stride) : 0;
    // Keeps the loops within the fixed arrays. The text file still reports the unclamped
    // input_num.
    const int frames = std::min(g.input_num, kYuvNightMaxFrames);
    char name[kNameBytes];
    for (int i = 0; i < frames; ++i) {
        std::snprintf(name, sizeof(name), side.inputName, side.dumpFolder, stamp, i, stride, scanline,
                      double(in.InputImagesEV[i]), suffix(g));
        // The first frame's stride and row count serve for all frames, and row padding is written
        // along with the pixels.
        writeRaw(tag, in.InputImages[i].ppu8Plane[0], name, stride, scanline);
    }
    std::snprintf(name, sizeof(name), "%s%s_YUVNightParams.txt", side.dumpFolder, stamp);
    FILE* f = dizfs::fopen(name, "w");
    if (f == nullptr) {
        DIZ_LOGE_TAG(tag, "file:%s open failed!", name);
    } else {
        std::fprintf(f, "PARAMS: start\n");
        std::fprintf(f, "YUVNightlibVersion: %s\n", versionText(version));
        std::fprintf(f, "CurveBrightness = %d\n", g.pParam.i32CurveBrightness);
        std::fprintf(f, "CurveContrast = %d\n", g.pParam.i32CurveContrast);
        std::fprintf(f, "Sharpness = %d\n", g.pParam.i32Sharpness);
        std::fprintf(f, "Input Buffer Info start:\n");
        std::fprintf(f, "width = %d, height = %d, stride = %d\n", g.src_w, g.src_h, g.src_stride);
        std::fprintf(f, "format = 0x%x\n", unsigned(g.src_format));
        std::fprintf(f, "input num = %d\n", g.input_num);
        std::fprintf(f, "EVlist = {");
        // The comma goes after all but the last value, so three frames give two commas and no
        // frames give empty braces.
        for (int i = 0; i < frames; ++i) std::fprintf(f, i + 1 < frames ? "%f, " : "%f", double(in.InputImagesEV[i]));
        std::fprintf(f, "}\n");
        std::fprintf(f, "PARAMS: end\n");
        std::fclose(f);
    }
    DIZ_LOGI_TAG(tag, "end dump");
}

void dumpOutput(const RunSide& side, const DizBufferPlanes& out) {
    const YuvNightGlobalParams& g = side.params.params;
    char stamp[128] = {};
    // A new stamp, so the output's name can carry a later time than the inputs it belongs to.
    getFormatTime(stamp, sizeof(stamp));
    char name[kNameBytes];
    // The two-digit field holds the number of input frames here, whereas dumpInputs puts the
    // frame's index there.
    std::snprintf(name, sizeof(name), side.outputName, side.dumpFolder, stamp, g.input_num,
                  int32_t(out.planes[0].rowStride), int32_t(out.planes[0].scanline), double(g.pParam.totalGain),
                  suffix(g));
    writeRaw(side.params.tag, out.planes[0].data, name, int32_t(out.planes[0].rowStride),
             int32_t(out.planes[0].scanline));
}

}  // namespace yuvnight

// Width is used as bytes per row, so a padded buffer needs its stride here. The portrait variant
// differs in its log tag alone.
void rear_vimo_YN_dumraw(const char* data, const char* path, int32_t width, int32_t height) {
    yuvnight::writeRaw(diztag::ALGO_REARYUVNIGHT, data, path, width, height);
}

void portrait_vimo_YN_dumraw(const char* data, const char* path, int32_t width, int32_t height) {
    yuvnight::writeRaw(diztag::ALGO_PORTRAIYUVNIGHT, data, path, width, height);
}

}  // namespace android
