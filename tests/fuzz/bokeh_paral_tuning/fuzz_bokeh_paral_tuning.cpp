// The parallel bokeh's effect tuning on JSON tables of any length and content: the level table
// with its focal-length sections, the ratio, the light-spot and saturation tables, the neon
// values and pairs, the blur rows and the blur record's id and path list, in the normal, izoom,
// rear self-portrait and neon modes. The blur record's path stays terminated and no memory is
// left.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"

using namespace android;

namespace {

// Random effect tables are stored under this sensor name, the context is given the same name and
// random modes, and then the tuning runs, followed by one blur strength lookup on the tuned
// context. Each key is set or left out by its own flag, so missing tables are covered along with
// short and long ones. The mode rearSelfMode and the JSON table are shared between runs and are
// reset at the end.
constexpr const char* kSensor = "imx999";

// The context comes from calloc, so unique_ptr must release it with free instead of delete.
struct Free {
    void operator()(paral::Vbokeh* v) const { std::free(v); }
};

// Mixes -1 with steps of an eighth: a raw 20 becomes 2.5, and the 16-bit range gives -4096 to
// 4095.875.
std::vector<float> floats(fuzz::Input& in, int maxCount) {
    std::vector<float> v(static_cast<size_t>(in.range(0, maxCount)));
    for (float& x : v) x = in.flag() ? -1.0f : static_cast<float>(in.take<int16_t>()) / 8.0f;
    return v;
}

std::vector<int32_t> ints(fuzz::Input& in, int maxCount) {
    std::vector<int32_t> v(static_cast<size_t>(in.range(0, maxCount)));
    for (int32_t& x : v) x = in.take<int32_t>();
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    DIZJsonParser::clearJsonValues();
    // Counted while the JSON table is empty, unlike a count taken after filling it, so the table
    // must be emptied again before the compare.
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    for (const char* key : {"com.diz.params.bokehLevel", "com.diz.params.bokehLevel.izoom", "diz.params.bokeh.blurlevel.ratio",
                            "diz.params.bokeh.blurlevel.ratio.izoom", "diz.params.bokeh.lightspotstrength",
                            "diz.params.bokeh.rearself.lightspotstrength", "diz.params.bokeh.lightspotstrength.izoom",
                            "diz.params.bokeh.backgroundsaturation", "diz.params.bokeh.neonbackgroundsaturation",
                            "diz.params.bokeh.llhdr.neon.lightSpotSaturation"}) {
        if (in.flag()) DIZJsonParser::setJsonFloats(key, floats(in, 60), kSensor);
    }
    for (const char* key : {"com.diz.params.bokehlevel.izoom.enable", "diz.params.bokeh.llhdr.neon.lightSpotStrength",
                            "diz.params.bokeh.llhdr.neon.blurIntensity", "diz.params.bokeh.llhdr.neon.trigerLightSpotBright",
                            "diz.params.bokeh.blus.param.id", "diz.params.bokeh.blus.param.fullportrait",
                            "diz.params.bokeh.blus.param.halfportrait", "diz.params.bokeh.blus.param.rearself.halfportrait"}) {
        if (in.flag()) DIZJsonParser::setJsonInts(key, ints(in, 40), kSensor);
    }
    if (in.flag()) {
        std::string list = "[";
        // i counts down, so the last entry is the one with i equal to 1 and gets no comma. The
        // text is not escaped; a quote inside it breaks the list, which the parser has to survive.
        for (int i = in.range(0, 40); i > 0; --i) list += "\"" + in.text(200) + "\"" + (i > 1 ? ", " : "");
        DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.path", list + "]", kSensor);
    }
    std::unique_ptr<paral::Vbokeh, Free> ctx(static_cast<paral::Vbokeh*>(std::calloc(1, sizeof(paral::Vbokeh))));
    paral::BokehParam& p = ctx->bokehParam;
    // Must match the name the tables were stored under, or the sensor's own values would not
    // belong to this context.
    std::snprintf(p.sensorName, sizeof(p.sensorName), "%s", kSensor);
    p.izoomMode = in.flag();
    p.neonEnable = in.flag();
    p.portraitMode = in.range(0, 3);
    p.registerOperationMode = in.flag() ? 32784 : 32785;
    p.zoomFocalLength = in.take<int32_t>();
    p.blurValue = in.take<int32_t>();
    p.isAppSetBlurintensity = in.flag();
    // This is a global and not part of ctx, so it would carry over to the next input if it were
    // not cleared below.
    paral::rearSelfMode = in.flag() ? 1 : 0;
    ctx->bokehMetaData.orientation = in.range(0, 3) * 90;
    ctx->bokehMetaData.inputMetadata.cameraMetadata[0].focusDistCm = static_cast<float>(in.take<int16_t>());
    paral::bokehEffectTuningParal(ctx.get(), in.flag());
    (void)paral::bokehGetBlurStrengthParal(in.take<int32_t>(), ctx.get());
    // Both the row and its path may be null when no blur record was chosen; otherwise a terminator
    // is required within the first 128 bytes.
    if (ctx->bokehLibRow != nullptr && ctx->bokehLibRow->libPath != nullptr &&
        std::memchr(ctx->bokehLibRow->libPath, '\0', 128) == nullptr)
        std::abort();
    paral::rearSelfMode = 0;
    // Values set for this input must be gone before the count is compared with the one from the
    // empty table.
    DIZJsonParser::clearJsonValues();
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) std::abort();
    return 0;
}
