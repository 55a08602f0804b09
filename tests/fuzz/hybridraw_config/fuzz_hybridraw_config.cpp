// Hybrid raw's start-up configuration and scheduler answers from host data: the JSON keys of the
// estimates, thread priority, scheduling hints, run-time memory and SD-to-GAN switch with any
// count and values, and the request's "total_memory" and "job_level" texts.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

using namespace android;

namespace {

const char* const kKeys[] = {"com.tavro.hybrid.raw.param", "com.tavro.diz.hybridraw.thread.priority",
                             "com.tavro.diz.inner.hybridraw.vrms.params", "com.tavro.diz.hybridhdr.runtime.memsize",
                             "com.tavro.diz.hr.switch.sdtogan.params"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    DIZJsonParser::clearJsonValues();
    for (const char* key : kKeys) {
        std::vector<int32_t> values(static_cast<size_t>(in.range(0, 6)));
        for (int32_t& v : values) v = in.take<int32_t>();
        if (!values.empty()) DIZJsonParser::setJsonInts(key, values);
    }
    DizHostAnswers::setSystemMemInfo("MemAvailable", in.take<int32_t>());

    AlgoProcessData request;
    request.capMode = static_cast<DIZCapMode>(in.range(-2, 40));
    request.pParamsHolder = new DIZParamsHolder();
    request.pParamsHolder->setValue("total_memory", in.text(24));
    request.pParamsHolder->setValue("job_level", in.text(12));

    // An object without a library: configuration and answers only.
    hybridraw2::gHybridRawObj = new VimoHybridRaw2();
    hybridrawParseConfig(&request);
    hybridraw::ObjectConfig v1;
    hybridraw::readRawParam(v1);
    AlgoInfoData info;
    info.width = in.take<int32_t>();
    info.height = in.take<int32_t>();
    info.count = in.take<int32_t>();
    hybridRawGetInfoV2(&info);
    for (int i = 0, n = in.range(0, 4); i < n; ++i) {
        const int r = hyrbidrawGetSwitchSDToGANInfo(&request, in.byte() & 1);
        if (r != 0 && r != 1) std::abort();
    }
    const int type = hybridrawGetInitType(&request);
    if (type != 0 && type != 1 && type != 2 && type != 5) std::abort();
    delete hybridraw2::gHybridRawObj;
    hybridraw2::gHybridRawObj = nullptr;
    delete request.pParamsHolder;
    request.pParamsHolder = nullptr;
    return 0;
}
