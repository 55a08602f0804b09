// Init parameters of a bokeh context from host data: the 81-int blocks and their 4G twin with any
// count and values, the extra-effects array, the request's operation mode and total memory, and
// the library selection property. A chosen library is always one of the six rows.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "bokeh/v0/bokeh/VimvArido.h"

using namespace android;

namespace {

const char* const kKeys[] = {"com.tavro.diz.params.bokeh", "com.tavro.diz.params.bokeh.4G",
                             "com.tavro.diz.bokeh.set.extra.effects"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    DIZJsonParser::clearJsonValues();
    for (const char* key : kKeys) {
        std::vector<int32_t> values(static_cast<size_t>(in.range(0, 90)));
        for (int32_t& v : values) v = in.take<int32_t>();
        if (!values.empty()) DIZJsonParser::setJsonInts(key, values);
    }
    g_PropEnableFlag = in.flag();
    property_set("persist.camera.bokeh.selectc", in.text(12).c_str());

    AlgoProcessData request;
    request.capMode = static_cast<DIZCapMode>(in.range(-1, 8));
    request.pParamsHolder = new DIZParamsHolder();
    request.pParamsHolder->setValue("operation_mode", in.text(12));
    request.pParamsHolder->setValue("total_memory", in.text(24));

    Vbokeh ctx{};
    const int rc = bokehSetupInitParameters(&ctx, &request);
    if (rc != 0 && rc != -1) abort();
    if (rc == 0) {
        bool known = false;
        for (const BokehLib* lib : gBokehLibTable) known |= lib == ctx.bokehLib;
        if (!known) abort();
    }
    return 0;
}
