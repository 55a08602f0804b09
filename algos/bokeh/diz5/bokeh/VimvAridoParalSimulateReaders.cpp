// The parallel bokeh's replay readers the host calls one by one: the strict parameter file, one
// frame, a bundle's parameters and frames, its after-denoise frame, a denoise burst and a relight
// bundle.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalInputDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalSimulate.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoReplay.h"

namespace android {
namespace paral {

int simulateReadParamsFromFileParal(Vbokeh* ctx, const char* path, BokehInputParams* params) {
    if (ctx == nullptr || path == nullptr || params == nullptr) return -1;
    return bokehreplay::readParamsFile(path, params, sizeof(*params), [ctx](calibData_t* calib) {
        // The setter is called only when the library is loaded, the instance exists and the
        // function pointer is set. Otherwise nothing is called, and handCalibration gets status 1
        // with bound false.
        const bool bound = ctx->libHandle != nullptr && ctx->pAlgoHandle != nullptr &&
                           ctx->funcs.base.bokehSetCalibData != nullptr;
        return bokehreplay::handCalibration(bound ? ctx->funcs.base.bokehSetCalibData(ctx->pAlgoHandle, calib) : 1,
                                            bound);
    });
}

int simulateReadInputFromFileParal(char* path, image_data_t* image) {
    return bokehreplay::readImageFile(path, image, true);
}

int simulateReadInputParamsFromFileParal(Vbokeh* ctx, image_data_t* master, image_data_t* slave, BokehYuvFile* list,
                                         int index) {
    // Binding ctx in the lambda sends the bundle's parameter file through
    // simulateReadParamsFromFileParal, so its null checks and its calibration step apply here too.
    return bokehreplay::readInputGroup<BokehInputParams>(
        master, slave, list, index, true,
        [ctx](const char* path, BokehInputParams* r) { return simulateReadParamsFromFileParal(ctx, path, r); });
}

int simulateReadDenoiseResultFromFileParal(image_data_t* image, BokehYuvFile* list, int index) {
    if (image == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid arguments");
        return -1;
    }
    char path[bokehdump::kNameSize];
    if (!bokehreplay::roleFile(path, list, index, kBundleAfterDenoise, "denoise.yuv")) return -1;
    return simulateReadInputFromFileParal(path, image);
}

void simulateReadDenoiseInputYuvFromFileParal(unsigned char** buffers, unsigned size, DenoiseYuvFile* list, int index) {
    bokehreplay::readBurst(buffers, 4, size, list, index, false);
}

// Reads names[2] first, because that record gives the sizes for the two reads after it: names[0]
// into the output image's plane and names[1] into the depth buffer. Nothing is returned, so a
// caller learns of an early exit only by headerLength and fourthSize keeping their old values.
void simulateReadPortraitFileParal(Vbokeh* ctx, PortraitBundleInfo* bundle, int* headerLength, int* fourthSize) {
    if (ctx == nullptr || bundle == nullptr || headerLength == nullptr || fourthSize == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "Invalid input");
        return;
    }
    char path[bokehdump::kNameSize];
    PortraitInputParams record{};
    long length = 0;
    // The file name goes in as an argument to "%s", so a percent sign in it is not taken as a
    // format. If no path can be built or the file does not open, the context stays untouched.
    FILE* file = bokehdump::dumpName(path, "%s", bundle->names[2]) ? bokehreplay::openParams(path, &length) : nullptr;
    if (file == nullptr) return;
    // A longer file is accepted and only its first sizeof(record) bytes are used; a shorter one is
    // not read at all.
    if (length < static_cast<long>(sizeof(record)) || std::fread(&record, 1, sizeof(record), file) != sizeof(record)) {
        DIZ_LOGI(ALGO_BOKEH, "not expected portrait parameters bin,file_length:%d sizeof(PortraitInputParams):%lu",
                 static_cast<int>(length), static_cast<unsigned long>(sizeof(record)));
        // A failed read may have filled part of the record, so it is zeroed whole. The run then
        // goes on with zero sizes and metadata instead of stopping.
        record = PortraitInputParams{};
    }
    std::fclose(file);
    std::memcpy(static_cast<void*>(&ctx->outputImage.meta), &record.out.meta, sizeof(ctx->outputImage.meta));
    ctx->depthMap.width = record.depthWidth;
    ctx->depthMap.height = record.depthHeight;
    ctx->depthMap.bufferLen = record.depthLength;
    ctx->dumpTimeStamp = static_cast<int64_t>(record.ts);
    *headerLength = record.headerLength;
    *fourthSize = record.fourthSize;
    uint8_t* depth = getDepthmapDataBufferParal(ctx, record.depthLength);
    // Clearing first means that a depth file shorter than the recorded length leaves zeros behind
    // its data, not old content.
    if (depth != nullptr) std::memset(depth, 0, static_cast<size_t>(record.depthLength));
    ctx->depthMap.buffer = depth;
    // The record's stride x scanline bytes, at most what the output image's own plane holds.
    const image_data_t& out = ctx->outputImage;
    // Negative sizes count as 0, and the product is formed in 64 bits. A record of 4096 x 3072
    // wants 12582912 bytes; an output plane of 4000 x 3000 has a capacity of 12000000.
    const int64_t want = static_cast<int64_t>(std::max(record.out.stride, 0)) * std::max(record.out.scanline, 0);
    const int64_t capacity = static_cast<int64_t>(std::max(out.stride, 0)) * std::max(out.scanline, 0);
    long got = -1;
    if (bokehdump::dumpName(path, "%s", bundle->names[0])) got = bokehreplay::readInto(path, out.Y, capacity, want, true);
    if (got < 0) DIZ_LOGE(ALGO_BOKEH, "read portraitInput from file file %s open failed", path);
    else DIZ_LOGI(ALGO_BOKEH, "read portraitInput from file:%s, size:%d", path, static_cast<int>(got));
    DIZ_LOGI(ALGO_BOKEH, "depthmapsize_%dx%dx%d_param_size_%dx%dx%d", ctx->depthMap.width, ctx->depthMap.height,
             ctx->depthMap.bufferLen, record.depthWidth, record.depthHeight, record.depthLength);
    // Reset so that the image's byte count cannot pass for a successful depth read.
    got = -1;
    if (bokehdump::dumpName(path, "%s", bundle->names[1]))
        got = bokehreplay::readInto(path, depth, depth != nullptr ? record.depthLength : 0, record.depthLength, true);
    if (got < 0) DIZ_LOGE(ALGO_BOKEH, "read depthmap from file file %s open failed", path);
    else DIZ_LOGI(ALGO_BOKEH, "read depthmap from file:%s, size:%d", path, static_cast<int>(got));
}

}  // namespace paral
}  // namespace android
