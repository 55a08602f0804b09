// The per-stage single portrait's couple-HDR parameters: a face record of any bytes (counts past
// the arrays, zero or huge detection sizes, any rolls), any lux, a tuning table of any words and
// length under any sensor name. Faces stay within the library's ten, orientation codes within
// 1..4, and the tuning either the table's or the built-in values (ASan for the reads).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "singleportrait/v3/VimoSinglePortrait_V3.h"
#include "singleportrait/v3/hdr/SinglePortraitChdrV3.h"

using namespace android;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    static CHdrEngine engine;
    auto context = std::make_unique<SinglePortraitV3>();
    context->mCHdrHandle = &engine;
    context->param.aecLux = in.take<float>();
    CHdrRunV3& run = singlePortraitCHdrRunV3();
    const std::string sensor = in.text(31);
    std::memcpy(run.sensorName, sensor.data(), sensor.size());
    run.inputInfo.i32ImgNum = 2;
    run.inputInfo.pImages = static_cast<ArcOffscreen*>(
        DIZMemTrace::Native::calloc(2, sizeof(ArcOffscreen), "fuzz_spv3_chdr_params.cpp", __LINE__));
    if (run.inputInfo.pImages == nullptr) return 0;
    run.inputInfo.pImages[0].i32Width = in.take<int32_t>();
    run.inputInfo.pImages[0].i32Height = in.take<int32_t>();

    DIZJsonParser::clearJsonValues();
    const int words = in.range(0, 400);
    std::vector<int32_t> table;
    for (int i = 0; i < words && !in.empty(); ++i) table.push_back(in.take<int32_t>());
    const bool hasTable = !table.empty();
    if (hasTable)
        DIZJsonParser::setJsonRawWords("diz.params.snapshot.singleportrait.couplehdr", table, in.flag() ? sensor : "");
    const std::string face = in.rest();
    std::memcpy(&context->param.faceRoiInfo, face.data(), std::min(face.size(), sizeof(context->param.faceRoiInfo)));

    if (singlePortraitCHdrSetupDenoiseParam_V3(context.get()) == 0) {
        const ArcHdrParams* p = run.pHDRParams;
        const ArcHdrFaceInfo* f = p->pFaceInfo;
        if (f->nFace < 0 || f->nFace > 10) std::abort();
        for (int i = 0; i < f->nFace; ++i)
            if (f->lFaceOrient[i] < 1 || f->lFaceOrient[i] > 4) std::abort();
        if (!hasTable && (p->i32ToneLength != 25 || p->i32Brightness != 3 || p->i32Saturation != 0)) std::abort();
        if (p->i32EnableFD != 0) std::abort();
    }
    singlePortraitCHdrReleaseRun_V3();
    return 0;
}
