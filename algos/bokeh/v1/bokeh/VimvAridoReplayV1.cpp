#include "bokeh/v1/bokeh/VimvAridoReplayV1.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoReplay.h"

namespace android {
namespace bokehv1 {

int simulateReadAllDenoiseYuvFilesV1(DenoiseYuvFile* table) { return bokehreplay::scanDenoiseBursts(table, false); }

int simulateReadDenoiseInputYuvFromFileV1(unsigned char** buffers, int count, unsigned size, DenoiseYuvFile* table,
                                          int index) {
    return bokehreplay::readBurst(buffers, count, size, table, index, true);
}

int simulateReadAllYuvFileV1(BokehYuvFile* table, bool needDenoise) {
    return bokehreplay::scanBokehBundles(table, needDenoise, false);
}

int simulateReadParamsFromFileV1(Vbokeh* context, const char* path, BokehInputParams* params) {
    if (context == nullptr || path == nullptr || params == nullptr) return -1;
    return bokehreplay::readParamsFile(path, params, sizeof(*params), [context](calibData_t* calib) {
        const bool bound = context->libHandle != nullptr && context->algoHandle != nullptr &&
                           context->funcs.bokehSetCalibData != nullptr;
        return bokehreplay::handCalibration(
            bound ? context->funcs.bokehSetCalibData(context->algoHandle, context->dualCaliType, calib) : 1, bound);
    });
}

int simulateReadInputFromFileV1(char* path, image_data_t* image) {
    return bokehreplay::readImageFile(path, image, true);
}

int simulateReadInputParamsFromFileV1(Vbokeh* context, image_data_t* master, image_data_t* slave, BokehYuvFile* table,
                                      int index) {
    return bokehreplay::readInputGroup<BokehInputParams>(
        master, slave, table, index, true,
        [context](const char* path, BokehInputParams* r) { return simulateReadParamsFromFileV1(context, path, r); });
}

int simulateReadDenoiseResultFromFileV1(image_data_t* image, BokehYuvFile* table, int index) {
    if (image == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid arguments");
        return -1;
    }
    char path[bokehdump::kNameSize];
    if (!bokehreplay::roleFile(path, table, index, kBundleAfterDenoise, "denoise.yuv")) return -1;
    return simulateReadInputFromFileV1(path, image);
}

int simulateReadPortraitFileNameV1(PortraitYuvFile* table) { return bokehreplay::scanPortraitBundles(table); }

namespace {

// The relight record of a group; false (logged) when it cannot be opened or is too short.
bool readPortraitRecord(const char* name, PortraitInputParams* record) {
    char path[bokehdump::kNameSize];
    FILE* file = bokehdump::dumpName(path, "%s", name) ? dizfs::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "read params from file:open failed!");
        return false;
    }
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    const bool whole = length >= static_cast<long>(sizeof(*record)) &&
                       std::fread(record, 1, sizeof(*record), file) == sizeof(*record);
    std::fclose(file);
    if (!whole) {
        DIZ_LOGI(ALGO_BOKEH, "not expected portrait parameters bin,file_length:%d sizeof(PortraitInputParams):%d",
                 static_cast<int>(length), static_cast<int>(sizeof(*record)));
    }
    return whole;
}

}  // namespace

int simulateReadPortraitFileV1(Vbokeh* context, const PortraitBundleInfo* entry, int* headerLength,
                               int* depthDimension) {
    if (context == nullptr || entry == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "Invalid input");
        return -1;
    }
    PortraitInputParams record{};
    if (!readPortraitRecord(entry->names[2], &record)) return -1;
    image_metadata_t& faces = context->output.meta;
    faces = record.out.meta;
    faces.face_num = std::clamp(faces.face_num, 0, kBokehMaxFaces);
    if (headerLength != nullptr) *headerLength = record.headerLength;
    if (depthDimension != nullptr) *depthDimension = record.depthDimension;
    context->depthMap.width = record.depthWidth;
    context->depthMap.height = record.depthHeight;
    context->depthMap.bufferLen = record.depthLength;
    context->dumpId = record.dumpId;
    // A buffer shorter than the record's depth map is grown, never overrun.
    context->depthMap.buffer = getDepthmapDataBufferV1(context, record.depthLength);
    if (context->depthMap.buffer != nullptr) std::memset(context->depthMap.buffer, 0, static_cast<size_t>(context->depthBufSize));

    char path[bokehdump::kNameSize] = {};
    image_data_t& out = context->output;
    const int64_t want = bokehreplay::frameBytes(record.out.stride, record.out.scanline);
    const long got = bokehdump::dumpName(path, "%s", entry->names[0])
                         ? bokehreplay::readInto(path, out.Y, bokehreplay::frameBytes(out.stride, out.scanline), want,
                                                 true)
                         : -1;
    if (got < 0) {
        DIZ_LOGE(ALGO_BOKEH, "read portraitInput from file file %s open failed", path);
        return -1;
    }
    DIZ_LOGI(ALGO_BOKEH, "read portraitInput from file:%s, size:%d", path, static_cast<int>(got));
    DIZ_LOGI(ALGO_BOKEH, "depthmapsize_%dx%dx%d_param_size_%dx%dx%d", context->depthMap.width,
             context->depthMap.height, context->depthMap.bufferLen, record.depthWidth, record.depthHeight,
             record.depthLength);
    const long depth = bokehdump::dumpName(path, "%s", entry->names[1])
                           ? bokehreplay::readInto(path, context->depthMap.buffer, context->depthBufSize,
                                                   record.depthLength, true)
                           : -1;
    if (depth < 0) {
        DIZ_LOGE(ALGO_BOKEH, "read depthmap from file file %s open failed", path);
        return -1;
    }
    DIZ_LOGI(ALGO_BOKEH, "read depthmap from file:%s, size:%d", path, static_cast<int>(depth));
    return 0;
}

}  // namespace bokehv1
}  // namespace android
