// Calibration of the parallel bokeh from tags and JSON tables of any content: the range table,
// the tag-name table and calibration packets under the tags they name. The payload handed to
// the library is never larger than the tag it came from; no memory is left.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BokehMetaFixture.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"

using namespace android;
using namespace bokehtest;

namespace {

// Each input is turned into up to four calibration tags, a range table, a list of tag names and a
// master type; both calibration entry points then run in turn on one zeroed context. The setCalib
// callback stores the size it receives in gHanded, which is compared with gLargestTag after each
// call. The globals g_pBokeh and gCalibRangeIndex and the JSON values outlive a run, so they are
// put back before the next input.
size_t gLargestTag = 0;
// -1 marks a run in which the callback was not reached; it is never above gLargestTag, so such a
// run passes.
long gHanded = -1;

int setCalib(void*, void* calib) {
    const auto* c = static_cast<const calibData_t*>(calib);
    gHanded = static_cast<long>(c->size);
    if (c->size > 0 && c->data == nullptr) abort();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const char* names[] = {"com.tavro.bokeh.dual.calibration", "com.tavro.tele.calibration", "cal.a", "cal.b"};
    std::vector<Tag> tags;
    gLargestTag = 0;
    for (const char* name : names) {
        if (!in.flag()) continue;
        std::string bytes = in.text(255);
        if (in.flag()) bytes = std::string("tavro") + bytes;
        // Resizing comes after the prefix, so it can cut into it: a length of 3 leaves "tav", and
        // 0 gives an empty tag.
        bytes.resize(static_cast<size_t>(in.range(0, 600)), '\0');
        gLargestTag = std::max(gLargestTag, bytes.size());
        tags.push_back(bytesTag(name, bytes.data(), bytes.size()));
    }
    MetaRequest req(tags);
    req.set("operation_mode", in.flag() ? "32784" : "32785");
    DIZJsonParser::clearJsonValues();
    std::vector<int32_t> ranges(static_cast<size_t>(in.flag() ? 16 : in.range(0, 20)));
    for (int32_t& v : ranges) v = in.range(-3, 40);
    if (!ranges.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.bokeh.multicalibration.param", ranges);
    std::string texts = "[";
    for (int i = 0, n = in.range(0, 6); i < n; ++i) texts += std::string(i ? ", " : "") + "\"" + (in.flag() ? "cal.a" : "cal.b") + "\"";
    DIZJsonParser::setJsonValue("com.tavro.diz.bokeh.calibration.vendortag", texts + "]");
    paral::sSelectMasterType = in.range(0, 1);

    // Taken once the tags and JSON values exist, so they are part of the baseline and must stay
    // alive until the compare.
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    {
        auto* ctx = static_cast<paral::Vbokeh*>(std::calloc(1, sizeof(paral::Vbokeh)));
        ctx->funcs.base.bokehSetCalibData = setCalib;
        gHanded = -1;
        paral::g_pBokeh = ctx;
        const int rc = paral::bokehInitCalibrationParal(ctx, req.get(), ctx);
        if (rc != 0 && rc != paral::kBokehNoCalibration) abort();
        if (gHanded > static_cast<long>(gLargestTag)) abort();
        // The handles are set only now, so the first call saw both as null.
        ctx->libHandle = ctx;
        ctx->pAlgoHandle = ctx;
        paral::bokehLoadCalibrationParal(req.get(), &ctx->bokehMetaData, in.range(-1, 7));
        // gHanded is not reset between the calls; without a second hand-over it still holds the
        // size that passed above.
        if (gHanded > static_cast<long>(gLargestTag)) abort();
        // calibData lives inside ctx, so its buffer has to go before ctx is freed.
        paral::freeCalibdataParal(&ctx->bokehParam.calibData);
        paral::g_pBokeh = nullptr;
        paral::gCalibRangeIndex = -1;
        std::free(ctx);
    }
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) abort();
    DIZJsonParser::clearJsonValues();
    return 0;
}
