// The turbo-raw bokeh's parameter and calibration readers on JSON tables and tags of any length
// and content: the camera blocks, extra effects, crop and bypass tables, the blur record's id and
// path list, the night thresholds and light-spot tables of every mode, and calibration packets
// under the tags the operation mode chooses. The blur record's path stays terminated, the scene
// is 1 or 3, and no memory is left.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BokehFixtures.h"
#include "BokehMetaFixture.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "bokeh/diz5/trbokeh/TRBokeh.h"

using namespace android;
using namespace bokehtest;

namespace {

// Fills the JSON store and a tagged request from the fuzz bytes, then takes a TRBokeh context
// through the holder parameters, the initial parameters, the sensor's JSON lists and the
// calibration, in that order. This name ties the parts together: sensor lists are filed under it,
// the SensorName tag carries it, and it is copied into the context before the sensor lookup. The
// native allocation count is read before the context exists and again once it is gone, and the two
// must match.
constexpr const char* kSensor = "imx999";

// Each element draws its own flag, so one list can mix values from -2 to 40 with full-range 32-bit
// ones. A length of 0 gives an empty list, which the callers file all the same.
std::vector<int32_t> ints(fuzz::Input& in, int maxCount) {
    std::vector<int32_t> v(static_cast<size_t>(in.range(0, maxCount)));
    for (int32_t& x : v) x = in.flag() ? in.range(-2, 40) : in.take<int32_t>();
    return v;
}

// Dividing a 16-bit integer by 8 gives steps of 0.125 from -4096 to 4095.875, so NaN and infinity
// never occur here.
std::vector<float> floats(fuzz::Input& in, int maxCount) {
    std::vector<float> v(static_cast<size_t>(in.range(0, maxCount)));
    for (float& x : v) x = static_cast<float>(in.take<int16_t>()) / 8.0f;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    DIZJsonParser::clearJsonValues();
    for (const char* key : {"com.tavro.rear.self.mirror", "com.tavro.diz.params.bokeh", "com.tavro.diz.params.bokeh.rearself",
                            "com.tavro.diz.rearself.halfportrait.configportraitmode",
                            "com.tavro.diz.trbokeh.support.bypass.lpnr", "com.tavro.diz.bokeh.set.extra.effects",
                            "com.tavro.diz.sensor16m.crop12m"}) {
        if (in.flag()) DIZJsonParser::setJsonInts(key, ints(in, 300), "");
    }
    for (const char* key : {"diz.params.bokeh.blus.param.id", "diz.params.bokeh.blus.param.fullportrait",
                            "diz.params.bokeh.blus.param.halfportrait", "diz.params.bokeh.night.scene.threshold",
                            "diz.params.bokeh.night.scene.luxthreshold", "diz.params.bokeh.llhdr.neon.lightSpotStrength",
                            "diz.params.bokeh.llhdr.neon.trigerLightSpotBright", "diz.params.bokeh.llhdr.neon.blurIntensity",
                            "diz.params.bokeh.trigerLightSpotBright", "diz.params.bokeh.rearself.trigerLightSpotBright"}) {
        if (in.flag()) DIZJsonParser::setJsonInts(key, ints(in, 40), kSensor);
    }
    for (const char* key : {"diz.params.bokeh.LightSpotSaturation", "diz.params.bokeh.lightspotstrength",
                            "diz.params.bokeh.lightspotstrength.izoom", "diz.params.bokeh.llhdr.neon.lightSpotSaturation"}) {
        if (in.flag()) DIZJsonParser::setJsonFloats(key, floats(in, 20), kSensor);
    }
    if (in.flag()) {
        std::string list = "[";
        // Counting down lets i > 1 mark that another entry follows: three entries get two commas,
        // one entry gets none. The 200 passed for each text is more than the 128 bytes in which
        // the path check below looks for a terminator.
        for (int i = in.range(0, 8); i > 0; --i) list += "\"" + in.text(200) + "\"" + (i > 1 ? ", " : "");
        DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.path", list + "]", kSensor);
    }
    // The 7 bytes are the six characters of the name and its terminator; change the count together
    // with kSensor.
    std::vector<Tag> tags = {bytesTag("com.tavro.SensorName", kSensor, 7)};
    if (in.flag()) {
        auto m = std::make_unique<InputMetadataBokehDIZ>(inputMeta(in.flag()));
        m->cameraMetadata[0].focusDistCm = m->cameraMetadata[1].focusDistCm = static_cast<float>(in.take<int16_t>());
        tags.push_back(bytesTag("com.tavro.InputMetadataBokehDIZ", m.get(), sizeof(*m)));
    }
    for (const char* name : {"com.tavro.bokeh.dual.calibration", "com.tavro.arc.bokeh.dual.calibration",
                             "com.tavro.tele.calibration", "com.tavro.ultratele.calibration"}) {
        if (!in.flag()) continue;
        std::string bytes = in.flag() ? packet() : in.text(255);
        // The final length is drawn apart from the content, so a packet may be cut short, even to
        // nothing, or padded with zeros up to 5000 bytes.
        bytes.resize(static_cast<size_t>(in.range(0, 5000)), '\0');
        tags.push_back(bytesTag(name, bytes.data(), bytes.size()));
    }
    MetaRequest req(tags, in.flag() ? DIZ_CAPMODE_FRONT_BOKEH : DIZ_CAPMODE_REAR_BOKEH);
    // Gives modes 0x8010 to 0x8036 when the flag is set, otherwise 0x8011.
    req.set("operation_mode", std::to_string(in.flag() ? 0x8010 + in.range(0, 0x26) : 0x8011));
    req.set("rearSelfMode", in.flag() ? "1" : "0");
    req.set("ref_frame_index", std::to_string(in.range(-3, 40)));
    req.set("blur_value", std::to_string(in.take<int16_t>()));
    if (in.flag()) req.set("filter_type", "neon-2020.cube.rgb.bin");

    // Taken after the request and its tags are built, as they are still alive at the second
    // reading and must not show up as a difference.
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    {
        // The enclosing scope destroys the context before the second count, so memory it releases
        // in its destructor is not reported as left over.
        auto ctx = std::make_unique<trb::TRBokeh>();
        TRBokehOps ops{};
        ctx->mTRBokehOps = &ops;
        trb::getHolderParams(ctx.get(), req.get());
        trb::initBokehParameters(ctx.get(), req.get());
        // Replaces whatever the earlier steps left in sensorName, so that parseSensorJsonParams
        // looks under the name the lists were filed with. The ISO and lux values are likewise set
        // before that call, and can be negative.
        std::snprintf(ctx->param.sensorName, sizeof(ctx->param.sensorName), "%s", kSensor);
        ctx->param.iso_value = in.take<int16_t>();
        ctx->param.aecLuxIdx = static_cast<float>(in.take<int16_t>());
        trb::parseSensorJsonParams(ctx.get(), &ctx->param);
        const trb::TRBokehParam& p = ctx->param;
        if (p.scene != 1 && p.scene != 3) std::abort();
        // A missing library record or path is accepted; a path that is present must have its
        // terminator within the first 128 bytes.
        if (p.bokehLib != nullptr && p.bokehLib->libPath != nullptr && std::memchr(p.bokehLib->libPath, '\0', 128) == nullptr)
            std::abort();
        // The result is not checked here; beyond a crash, only the allocation count after this
        // block can show a problem in it.
        trb::setTRBokehCalibData(ctx.get(), req.get());
    }
    DIZJsonParser::clearJsonValues();
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) std::abort();
    return 0;
}
