/*
 * Refreshes the scene values of a capture from its metadata tags and writes them, with the faces
 * and tone settings of the two-frame HDR engine, as a readable text file. dumpHdrParamTxt drives
 * it for a generation-0 context: it wraps the request in a tag reader, lets readHdrScene update
 * the context's own parameters, then builds the file name and calls writeHdrParamText. The refresh
 * has to come first because the text takes its lux from those parameters. The engine must still
 * hold its parameters and face list at that time, so the dump belongs before the engine is
 * destroyed.
 */
#include "bokeh/v0/bokeh/VimvAridoHdrText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"

namespace android {
namespace bokehdump {

namespace {

// Copies with memcpy, so the tag's address need not be aligned for T. When the tag is missing, out
// is not touched and keeps its earlier value.
template <typename T>
bool readValue(const HdrTagRead& read, const char* tag, T* out, bool logMissing = true) {
    const void* v = read(tag, sizeof(T));
    if (v == nullptr) {
        if (logMissing) DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] fail\n", tag);
        return false;
    }
    std::memcpy(out, v, sizeof(T));
    return true;
}

}  // namespace

void readHdrScene(const HdrTagRead& read, int32_t previewScope, const HdrSceneFields& out) {
    readValue(read, "com.qti.stats_control.drc_gain", out.drcGain);
    // The second tag is tried only when the first is missing, and both fill the same field. Its
    // own log line is switched off because the line below already reports that case.
    if (!readValue(read, "com.tavro.rawhdr.isp.luxindex", out.lux) &&
        !readValue(read, "com.qti.chi.statsaec.AecLux", out.lux, false))
        DIZ_LOGE(ALGO_BOKEH, "get meta data [com.qti.chi.statsaec.AecLux is NULL \n");
    *out.scope = previewScope;
    DIZ_LOGI(ALGO_BOKEH, "hdr.scope from previewResultData: %d", *out.scope);
    // The preview scope is already stored, so this tag overrides it: preview 2 with tag 5 ends as
    // 5, and without the tag 2 stays.
    if (readValue(read, "com.tavro.rawhdr.hdr.scope", out.scope))
        DIZ_LOGI(ALGO_BOKEH, "hdr.scope from metadata: %d", *out.scope);
    readValue(read, "com.tavro.aec.faceLumaRatio", out.faceLumaRatio);
    readValue(read, "com.qti.stats_control.aec_short_gain", out.shortGain);
}

void writeHdrParamText(const char* path, const hdr_2frame_engine& e, const HdrTextValues& v) {
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
        return;
    }
    const BokehHdrParams* hp = e.arcsoft_hdr_Param.hdr_param.pHDRParams;
    const BokehHdrFaceInfo* faces = hp != nullptr ? hp->pFaceInfo : nullptr;
    // Bounds the loop whatever the engine holds: 14 faces are written as 10, and -1 or a missing
    // face block as 0.
    const int count = faces != nullptr ? std::clamp(faces->faceNum, 0, 10) : 0;
    // The size adds up what fprintf returns, the characters written; "face_count:2" with its line
    // break adds 13.
    int size = std::fprintf(f, "========== Face Info Start ==========\n");
    size += std::fprintf(f, "face_count:%d\n", count);
    for (int i = 0; i < count && faces->rcFace != nullptr && faces->faceOrient != nullptr; ++i) {
        // A box is stored as left, top, right, bottom but printed in another order: {100, 200,
        // 300, 400} gives top:200_bottom:400_left:100_right:300.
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
    size += std::fprintf(f, "cameraMode:%d\n", v.cameraMode);
    size += std::fprintf(f, "EV[0]:%d\n", v.ev0);
    size += std::fprintf(f, "EV[1]:%d\n", v.ev1);
    size += std::fprintf(f, "bDenoiseEnabled:%d\n", 0);
    size += std::fprintf(f, "i32EnableFD:%d\n", 0);
    size += std::fprintf(f, "i32SceneRatio:%d\n", 0);
    size += std::fprintf(f, "iso_value:%d\n", v.iso);
    size += std::fprintf(f, "lux:%f\n", static_cast<double>(v.lux));
    size += std::fprintf(f, "========== CHDR Parameters End ==========\n\n");
    size += std::fprintf(f, "hdrApiGetHDRVersion:%s\n", e.version);
    std::fclose(f);
    DIZ_LOGE(ALGO_BOKEH, "dumped file: %s size:%d", path, size);
}

}  // namespace bokehdump

// The context must really be a Vbokeh, as the cast cannot check it. The refreshed scene values
// stay in its parameters after the dump, even when the file name is refused.
void dumpHdrParamTxt(void* context, AlgoProcessData* request) {
    auto* ctx = static_cast<Vbokeh*>(context);
    if (ctx == nullptr || request == nullptr) return;
    const bokehdump::HdrTagRead read = [request](const char* tag, size_t) -> const void* {
        return bokehGetMetaData(request, tag);
    };
    BokehParam& p = ctx->param;
    bokehdump::readHdrScene(read, request->processDataResult.asdPipelineResult.hdrScope,
                            {&p.hdrDrcGain, &p.hdrLux, &p.hdrScope, &p.hdrFaceLumaRatio, &p.hdrShortGain});
    char path[bokehdump::kNameSize];
    if (!bokehdump::dumpName(path, "IMG%llu_idx_params_HDR.txt", static_cast<unsigned long long>(ctx->captureId)))
        return;
    // The values are matched by position: camera mode (filled from the request's camera id), the
    // first two exposure values, ISO and lux. Reordering the fields of HdrTextValues would
    // silently mix up the integers.
    bokehdump::writeHdrParamText(path, ctx->hdrEngine,
                                 {request->cameraId, p.inputEvList[0], p.inputEvList[1], p.iso_value, p.hdrLux});
}

}  // namespace android
