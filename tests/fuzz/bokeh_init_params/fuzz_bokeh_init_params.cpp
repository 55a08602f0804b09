// Init parameters of a bokeh context from host data: the 81-int blocks and their 4G twin with any
// count and values, the extra-effects array, the request's operation mode and total memory, and
// the library selection property, for both generations. A chosen library is always one of the
// generation's six rows.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

using namespace android;

namespace {

const char* const kKeys[] = {"com.tavro.diz.params.bokeh", "com.tavro.diz.params.bokeh.4G",
                             "com.tavro.diz.bokeh.set.extra.effects", "com.tavro.diz.params.bokeh.v1"};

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
        for (int i = 0; i < kBokehLibRows; ++i) known |= bokehLibRow(i) == ctx.bokehLib;
        if (!known) abort();
    }
    auto* v1 = new bokehv1::Vbokeh{};
    const int rc1 = bokehv1::bokehSetupInitParametersV1(v1, &request);
    if (rc1 != 0 && rc1 != -1) abort();
    if (rc1 == 0) {
        bool known = false;
        for (int i = 0; i < bokehv1::kBokehLibRows; ++i) known |= bokehv1::bokehLibRow(i) == v1->bokehLib;
        if (!known) abort();
    }
    delete v1;
    return 0;
}
