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
#include "llhdr/LlhdrParams.h"

namespace android {

namespace {

constexpr int kLlhdrDumpFrames = 5;

// A float or int tag of the request's metadata frame into out; false (logged) when missing or
// shorter than the value.
template <typename T>
bool sceneValue(AlgoProcessData* r, const char* tag, T* out, bool logMissing = true) {
    const int frame = paral::bokehMetaFrameParal(r);
    void* v = nullptr;
    size_t n = 0, unit = 0;
    if (r->vendorTagMap != nullptr && r->logicMeta[frame] != nullptr)
        DIZMetadata::getMetadata(r->logicMeta[frame], *r->vendorTagMap, tag, &v, &n, &unit);
    if (v == nullptr || n * unit < sizeof(T)) {
        if (logMissing) DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] fail\n", tag);
        return false;
    }
    std::memcpy(out, v, sizeof(T));
    return true;
}

void readScene(paral::Vbokeh* ctx, AlgoProcessData* r) {
    paral::BokehHdrScene& s = ctx->hdrScene;
    sceneValue(r, "com.qti.stats_control.drc_gain", &s.drcGain);
    float& lux = ctx->bokehMetaData.lux;
    if (!sceneValue(r, "com.tavro.rawhdr.isp.luxindex", &lux) &&
        !sceneValue(r, "com.qti.chi.statsaec.AecLux", &lux, false))
        DIZ_LOGE(ALGO_BOKEH, "get meta data [com.qti.chi.statsaec.AecLux is NULL \n");
    s.hdrScope = r->processDataResult.asdPipelineResult.hdrScope;
    DIZ_LOGI(ALGO_BOKEH, "hdr.scope from previewResultData: %d", s.hdrScope);
    if (sceneValue(r, "com.tavro.rawhdr.hdr.scope", &s.hdrScope))
        DIZ_LOGI(ALGO_BOKEH, "hdr.scope from metadata: %d", s.hdrScope);
    sceneValue(r, "com.tavro.aec.faceLumaRatio", &s.faceLumaRatio);
    sceneValue(r, "com.qti.stats_control.aec_short_gain", &s.aecShortGain);
}

}  // namespace

void dumpHdrInputToFileParal(uint64_t ts, p_buffer_construct_t* frames) {
    char id[32];
    std::snprintf(id, sizeof(id), "IMG%llu", static_cast<unsigned long long>(ts));
    bokehdump::writeHdrInputs(id, frames);
}

void dumpLLHdrInputToFileParal(uint64_t ts, DizBufferPlanes* frames, llhdr_param_t* param) {
    if (frames == nullptr || param == nullptr) return;
    for (int k = 0; k < kLlhdrDumpFrames; ++k) {
        const DizBufferPlanes& f = frames[k];
        uint64_t bytes = static_cast<uint64_t>(f.width) * f.height * 3 / 2;
        if (f.size != 0) bytes = std::min<uint64_t>(bytes, f.size);
        char path[bokehdump::kNameSize];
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
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
        return;
    }
    const hdr_2frame_engine& e = ctx->hdrEngine;
    const BokehHdrParams* hp = e.arcsoft_hdr_Param.hdr_param.pHDRParams;
    const BokehHdrFaceInfo* faces = hp != nullptr ? hp->pFaceInfo : nullptr;
    const int count = faces != nullptr ? std::clamp(faces->faceNum, 0, 10) : 0;
    const paral::BokehParam& p = ctx->bokehParam;
    int size = std::fprintf(f, "========== Face Info Start ==========\n");
    size += std::fprintf(f, "face_count:%d\n", count);
    for (int i = 0; i < count && faces->rcFace != nullptr && faces->faceOrient != nullptr; ++i) {
        const int32_t* box = faces->rcFace[i];
        size += std::fprintf(f, "top:%d_bottom:%d_left:%d_right:%d_orient:%d\n", box[1], box[3], box[0], box[2],
                             faces->faceOrient[i]);
    }
    size += std::fprintf(f, "========== Face Info End ==========\n\n");
    size += std::fprintf(f, "========== CHDR Parameters Start ==========\n");
    size += std::fprintf(f, "ToneLength:%d\n", hp != nullptr ? hp->i32ToneLength : 0);
    size += std::fprintf(f, "Brightness:%d\n", hp != nullptr ? hp->i32Brightness : 0);
    size += std::fprintf(f, "Saturation:%d\n", hp != nullptr ? hp->i32Saturation : 0);
    // The couple HDR block of this engine holds no scene type, face switch, scene ratio or
    // denoise switch: those lines read 0.
    size += std::fprintf(f, "SceneType:%d\n", 0);
    size += std::fprintf(f, "cameraMode:%d\n", r->cameraId);
    size += std::fprintf(f, "EV[0]:%d\n", p.inputEvList[0]);
    size += std::fprintf(f, "EV[1]:%d\n", p.inputEvList[1]);
    size += std::fprintf(f, "bDenoiseEnabled:%d\n", 0);
    size += std::fprintf(f, "i32EnableFD:%d\n", 0);
    size += std::fprintf(f, "i32SceneRatio:%d\n", 0);
    size += std::fprintf(f, "iso_value:%d\n", p.iso_value);
    size += std::fprintf(f, "lux:%f\n", static_cast<double>(ctx->bokehMetaData.lux));
    size += std::fprintf(f, "========== CHDR Parameters End ==========\n\n");
    size += std::fprintf(f, "hdrApiGetHDRVersion:%s\n", e.version);
    std::fclose(f);
    DIZ_LOGE(ALGO_BOKEH, "dumped file: %s size:%d", path, size);
}

}  // namespace android
