// The two-frame HDR parameter text of a generation-1 capture, written after the wait.
#include <cstdio>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoHdrText.h"
#include "bokeh/v1/bokeh/VimvAridoDumpV1.h"
#include "hdr/VimoHdrMeta.h"

namespace android {
namespace bokehv1 {

namespace {

// The capture's values from the reference frame's metadata; a missing tag keeps the old value.
void refreshValues(Vbokeh* ctx, AlgoProcessData* request) {
    const HdrMetaSource src(request);
    // The reader refers to the local source, so it must not outlive this function. The size
    // argument is ignored since the lookup goes by tag name alone.
    const bokehdump::HdrTagRead read = [&src](const char* tag, size_t) { return src.named(tag); };
    bokehdump::readHdrScene(read, request->processDataResult.asdPipelineResult.hdrScope,
                            {&ctx->hdrDrcGain, &ctx->hdrLuxIndex, &ctx->hdrScope, &ctx->hdrFaceLumaRatio,
                             &ctx->hdrShortGain});
}

}  // namespace

// Besides writing the text, this updates the HDR values held in the context, and they stay updated
// even if the file cannot be made. It reads the engine's version, so it has to run before the
// engine is destroyed.
void dumpHdrParamTxtV1(Vbokeh* ctx, AlgoProcessData* request) {
    if (ctx == nullptr || request == nullptr) return;
    refreshValues(ctx, request);
    char path[bokehdump::kNameSize];
    // The "idx" is literal text, not a number: dump id 42 gives "42group_idx_params_HDR.txt".
    // Opening with "w" replaces an earlier file of that id.
    if (!bokehdump::dumpName(path, "%dgroup_idx_params_HDR.txt", ctx->dumpId)) return;
    FILE* file = dizfs::fopen(path, "w");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
        return;
    }
    int total = std::fprintf(file, "Bokeh Hdr params:\n");
    total += std::fprintf(file, "lux_idx = %.3f\naecDrcGain = %.3f\nscope = %d\nshortGain = %f\nfaceLumaRatio = %.3f\n",
                          static_cast<double>(ctx->hdrLuxIndex), static_cast<double>(ctx->hdrDrcGain), ctx->hdrScope,
                          static_cast<double>(ctx->hdrShortGain), static_cast<double>(ctx->hdrFaceLumaRatio));
    // Five entries are read whatever the number of frames in the capture, so the list must hold at
    // least five.
    const int32_t* ev = ctx->evList;
    total += std::fprintf(file, "0_Frame = %d\n1_Frame = %d\n2_Frame = %d\n3_Frame = %d\n4_Frame = %d\nyuv-hdr version:%s\n",
                          ev[0], ev[1], ev[2], ev[3], ev[4], ctx->hdrEngine.version);
    std::fclose(file);
    DIZ_LOGE(ALGO_BOKEH, "dumped file: %s size:%d", path, total);
}

}  // namespace bokehv1
}  // namespace android
