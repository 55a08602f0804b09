/*
 * Writes HDR input frames and merge parameters to debug files named by a timestamp. The two frame
 * writers work from their arguments alone, while the text writer goes through the context:
 * readScene first stores the request's scene values there, and the writer then gets the lux value
 * from it. A text dump therefore also changes the context. Failures are not reported to the
 * caller.
 */
#include "bokeh/diz5/hdr/VimvAridoParalHdrDump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dizcommon/DIZBufferPlanes.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoHdrText.h"
#include "llhdr/LlhdrParams.h"

namespace android {

namespace {

constexpr int kLlhdrDumpFrames = 5;

// The scene values of the HDR text from the request's metadata frame.
void readScene(paral::Vbokeh* ctx, AlgoProcessData* r) {
    const int frame = paral::bokehMetaFrameParal(r);
    // A value is passed on only if the tag holds at least the bytes asked for, so the reader
    // cannot run past its end: one 4-byte element serves a 4-byte request, but an 8-byte request
    // gets null.
    const bokehdump::HdrTagRead read = [r, frame](const char* tag, size_t bytes) -> const void* {
        void* v = nullptr;
        size_t n = 0, unit = 0;
        if (r->vendorTagMap != nullptr && r->logicMeta[frame] != nullptr)
            DIZMetadata::getMetadata(r->logicMeta[frame], *r->vendorTagMap, tag, &v, &n, &unit);
        return v != nullptr && n * unit >= bytes ? v : nullptr;
    };
    paral::BokehHdrScene& s = ctx->hdrScene;
    bokehdump::readHdrScene(read, r->processDataResult.asdPipelineResult.hdrScope,
                            {&s.drcGain, &ctx->bokehMetaData.lux, &s.hdrScope, &s.faceLumaRatio, &s.aecShortGain});
}

}  // namespace

void dumpHdrInputToFileParal(uint64_t ts, p_buffer_construct_t* frames) {
    // "IMG" plus at most 20 digits and the terminator takes 24 of the 32 bytes.
    char id[32];
    std::snprintf(id, sizeof(id), "IMG%llu", static_cast<unsigned long long>(ts));
    bokehdump::writeHdrInputs(id, frames);
}

void dumpLLHdrInputToFileParal(uint64_t ts, DizBufferPlanes* frames, llhdr_param_t* param) {
    if (frames == nullptr || param == nullptr) return;
    // Both frames and param->m_EV must have five elements.
    for (int k = 0; k < kLlhdrDumpFrames; ++k) {
        const DizBufferPlanes& f = frames[k];
        // Widened before multiplying, so large sizes do not wrap; 4000 x 3000 gives 18000000
        // bytes.
        uint64_t bytes = static_cast<uint64_t>(f.width) * f.height * 3 / 2;
        // A size of 0 sets no cap.
        if (f.size != 0) bytes = std::min<uint64_t>(bytes, f.size);
        char path[bokehdump::kNameSize];
        // An unusable frame is skipped and the remaining ones are still written.
        if (f.planes[0].data == nullptr || bytes == 0 ||
            !bokehdump::dumpName(path, "IMG%llu_%s_%d_%ux%u_ev_%d.nv21", static_cast<unsigned long long>(ts),
                                 "llhdrinput", k, f.width, f.height, param->m_EV[k]))
            continue;
        bokehdump::writeBytes(path, f.planes[0].data, static_cast<size_t>(bytes));
    }
}

void dumpHdrParamTxtParal(paral::Vbokeh* ctx, AlgoProcessData* r) {
    if (ctx == nullptr || r == nullptr) return;
    readScene(ctx, r);
    char path[bokehdump::kNameSize];
    if (!bokehdump::dumpName(path, "IMG%llu_idx_params_HDR.txt", static_cast<unsigned long long>(ctx->dumpTimeStamp)))
        return;
    const paral::BokehParam& p = ctx->bokehParam;
    bokehdump::writeHdrParamText(path, ctx->hdrEngine,
                                 {r->cameraId, p.inputEvList[0], p.inputEvList[1], p.iso_value, ctx->bokehMetaData.lux});
}

}  // namespace android
