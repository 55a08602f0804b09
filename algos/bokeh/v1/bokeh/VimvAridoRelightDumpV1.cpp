#include "bokeh/v1/bokeh/VimvAridoRelightDumpV1.h"

#include <cstdio>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoInputDump.h"

namespace android {
namespace bokehv1 {

void dumpRelightYuvToFileV1(int32_t id, const image_data_t* image, int lightType, const char* name) {
    if (image == nullptr || image->Y == nullptr || name == nullptr) return;
    char path[bokehdump::kNameSize];
    if (bokehdump::dumpName(path, "%d_id_%dx%d_ts_type_%d_%s.yuv", id, image->stride, image->scanline, lightType,
                            name)) {
        bokehdump::writeFrame(path, image);
    }
}

void dumpRelightParamBinV1(const char* path, const PortraitInputParams* params) {
    if (path == nullptr || params == nullptr) return;
    FILE* file = dizfs::fopen(path, "wb");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
        return;
    }
    const size_t written = std::fwrite(params, 1, sizeof(*params), file);
    std::fclose(file);
    DIZ_LOGI(ALGO_BOKEH, "dumped file: %s size:%d", path, static_cast<int>(written));
}

void dumpRelightParamTxtV1(const char* path, const PortraitInputParams* params) {
    if (path == nullptr || params == nullptr) return;
    FILE* file = dizfs::fopen(path, "w");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
        return;
    }
    bokehdump::Text t{file};
    const image_data_t& o = params->out;
    t.put("PARAMS: start\n");
    t.put("--out:\n");
    t.put("    image_metadata_t: size(%dx%d), padding(%dx%d), imageFormat=%d\n                face: face_num=%d \n",
          o.width, o.height, o.stride, o.scanline, o.imageFormat, o.meta.face_num);
    bokehdump::faceLines(t, o.meta);
    t.put("    portraitLight_param:type_%d_red_blue(%d_%d)\n", params->lightType, params->redStrength,
          params->blueStrength);
    t.put("--depthmap_param:\n");
    t.put("                  depthmapsize:(%dx%dx%dx%d),depthmap_header_len(%d)\n", params->depthLength,
          params->depthWidth, params->depthHeight, params->depthDimension, params->headerLength);
    t.put("PARAMS: end\n");
    std::fclose(file);
    DIZ_LOGI(ALGO_BOKEH, "dumped file: %s size:%d", path, static_cast<int>(t.total));
}

void dumpRelightInputToFileV1(Vbokeh* ctx, int headerLength, int depthDimension) {
    if (ctx == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "run to  dumpInputToFile");
    const int32_t type = ctx->param.relightType;
    dumpRelightYuvToFileV1(ctx->dumpId, &ctx->output, type, "_relightin");
    PortraitInputParams record{};
    record.out = ctx->output;
    record.depthWidth = ctx->depthMap.width;
    record.depthHeight = ctx->depthMap.height;
    record.depthLength = ctx->depthMap.bufferLen;
    record.depthPad = ctx->depthMap.pad;
    record.depthBuffer = ctx->depthMap.buffer;
    record.lightType = type;
    record.headerLength = headerLength;
    record.depthDimension = depthDimension;
    record.dumpId = ctx->dumpId;
    // The context holds no relight strengths of its own: they are written 0.
    char path[bokehdump::kNameSize];
    if (bokehdump::dumpName(path, "%dgroup_%s.bin", ctx->dumpId, "relight_param")) dumpRelightParamBinV1(path, &record);
    if (bokehdump::dumpName(path, "%dgroup_%s.txt", ctx->dumpId, "relightparams")) dumpRelightParamTxtV1(path, &record);
}

}  // namespace bokehv1
}  // namespace android
