// The dependency-driven single portrait's low-light HDR tuning: a table of any words and length
// under any sensor name, any ISO, the tuning switch on or off. The tuning is the table's zone, the
// fixed set or the fallback set, and never asks for the library's face detection (ASan for the
// reads).
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "FuzzSupport.h"
#include "singleportrait/v2/VimoSinglePortrait_V2.h"

using namespace android;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    auto context = std::make_unique<SinglePortrait>();
    LLHdrProcessParam& pp = context->llhdrEngine.procParam;
    context->algoParam.llhdrTuningEnable = in.flag() ? 1 : 0;
    pp.nISO = in.take<int32_t>();
    const std::string sensor = in.text(31);
    std::memcpy(pp.sensorName, sensor.data(), sensor.size());
    pp.llhdrParam.bEnableFDInside = in.take<int64_t>();

    DIZJsonParser::clearJsonValues();
    std::vector<int32_t> table;
    for (int i = 0, words = in.range(0, 200); i < words && !in.empty(); ++i) table.push_back(in.take<int32_t>());
    if (!table.empty())
        DIZJsonParser::setJsonRawWords("diz.params.snapshot.singleportraitllhdr", table, in.flag() ? sensor : "");
    const int result = singlePortraitLLHdrParseJsonParam_V2(context.get());
    const LLHdrTuning& t = pp.llhdrParam;
    if (t.bEnableFDInside != 0) std::abort();
    if (context->algoParam.llhdrTuningEnable == 0 && (result != 0 || t.i32Intensity != 40 || t.i32UVReprocIntensity != 10))
        std::abort();
    if (result != 0 && (t.i32Intensity != 60 || t.i32LightIntensity != 40)) std::abort();
    return 0;
}
