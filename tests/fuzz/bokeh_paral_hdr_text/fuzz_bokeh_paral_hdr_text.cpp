// The in-bokeh HDR's parameter text on host data of any size: the scene tags (DRC gain, the two
// lux tags, HDR scope, face luma ratio, short gain) of any length and the engine's face block
// with any count. The file holds at most ten face lines and no memory is left.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BokehMetaFixture.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "bokeh/diz5/hdr/VimvAridoParalHdrDump.h"

using namespace android;
using namespace bokehtest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::vector<Tag> tags;
    for (const char* name : {"com.qti.stats_control.drc_gain", "com.tavro.rawhdr.isp.luxindex",
                             "com.qti.chi.statsaec.AecLux", "com.tavro.rawhdr.hdr.scope", "com.tavro.aec.faceLumaRatio",
                             "com.qti.stats_control.aec_short_gain"}) {
        if (!in.flag()) continue;
        std::string bytes = in.text(8);
        bytes.resize(static_cast<size_t>(in.range(0, 8)), '\0');
        tags.push_back(bytesTag(name, bytes.data(), bytes.size()));
    }
    MetaRequest req(tags, DIZ_CAPMODE_REAR_BOKEH);
    req.set("copied_base_frame_index", std::to_string(in.range(-2, 3)));
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    auto* ctx = static_cast<paral::Vbokeh*>(std::calloc(1, sizeof(paral::Vbokeh)));
    ctx->bokehMetaData.lux = -1.0f;
    int32_t rects[10][4] = {};
    int32_t orients[10] = {};
    BokehHdrFaceInfo faces{in.take<int32_t>(), 0, rects, orients};
    BokehHdrParams params{in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>(), 0, &faces, 0, 0};
    if (in.flag()) ctx->hdrEngine.arcsoft_hdr_Param.hdr_param.pHDRParams = &params;
    const std::string version = in.text(255);
    std::memcpy(ctx->hdrEngine.version, version.data(), version.size());
    ctx->dumpTimeStamp = 5;
    static const int folder = createDumpDirectory(DIZDump::getDumpPath() + "bokehdump/");
    (void)folder;
    dumpHdrParamTxtParal(ctx, req.get());
    std::ifstream text(dizfs::devicePath((DIZDump::getDumpPath() + "bokehdump/IMG5_idx_params_HDR.txt").c_str()));
    int faceLines = 0;
    for (std::string line; std::getline(text, line);) faceLines += line.rfind("top:", 0) == 0 ? 1 : 0;
    if (faceLines > 10) std::abort();
    std::free(ctx);
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) std::abort();
    return 0;
}
