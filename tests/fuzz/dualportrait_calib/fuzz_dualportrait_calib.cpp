// The dual-portrait capture's registration parameters, dual-camera calibration and refocus values
// on JSON tables and calibration tags of any size and content: the camera table, extra effects,
// half-portrait switch, range parameters and tag names, light-spot and blur values. Afterwards
// the calibration copy is empty or no larger than its tag and the master type is 0 to 3.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BokehMetaFixture.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/dualportrait/TavrvAridoRefocus.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"

using namespace android;
using namespace bokehtest;

namespace {

std::vector<int32_t> someInts(fuzz::Input& in, int most) {
    std::vector<int32_t> v(static_cast<size_t>(in.range(0, most)));
    for (int32_t& x : v) x = in.take<int32_t>();
    return v;
}

std::vector<float> someFloats(fuzz::Input& in, int most) {
    std::vector<float> v(static_cast<size_t>(in.range(0, most)));
    for (float& x : v) x = in.take<float>();
    return v;
}

void setInts(const char* key, const std::vector<int32_t>& v) {
    if (v.empty()) {
        DIZJsonParser::removeJsonValue(key);
    } else {
        DIZJsonParser::setJsonRawWords(key, v);
    }
}

void setFloats(const char* key, const std::vector<float>& v) {
    std::vector<int32_t> words(v.size());
    if (!v.empty()) std::memcpy(words.data(), v.data(), v.size() * sizeof(float));
    setInts(key, words);
}

// A calibration tag: a header (vendor, size, checksum right or not) and a payload, or raw bytes.
std::string calibBytes(fuzz::Input& in) {
    std::string b = in.text(400);
    if (in.flag() && b.size() >= 128) {
        std::memcpy(&b[0], in.flag() ? "tavro" : "ruvi", 4);
        const uint32_t size = in.take<uint32_t>() % 600;
        std::memcpy(&b[48], &size, sizeof(size));
        PacketHeader h;
        std::memcpy(&h, b.data(), sizeof(h));
        b[127] = static_cast<char>(CaliDataHeaderCheckSum(&h) + (in.flag() ? 0 : 1));
    }
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    setInts("com.tavro.diz.params.bokeh", someInts(in, 300));
    setInts("com.tavro.diz.bokeh.set.extra.effects", someInts(in, 30));
    setInts("com.tavro.rear.self.mirror", someInts(in, 3));
    setInts("com.tavro.diz.params.bokeh.rearself", someInts(in, 60));
    setInts("com.tavro.diz.rearself.halfportrait.configportraitmode", someInts(in, 2));
    setInts("com.tavro.diz.bokeh.multicalibration.param", someInts(in, 18));
    const std::string names = in.text(300);
    if (names.empty()) {
        DIZJsonParser::removeJsonValue("com.tavro.diz.bokeh.calibration.vendortag");
    } else {
        DIZJsonParser::setJsonValue("com.tavro.diz.bokeh.calibration.vendortag", "[\"" + names.substr(0, names.find_first_of("\"\\")) + "\"]");
    }
    setFloats("diz.params.bokeh.LightSpotSaturation", someFloats(in, 3));
    setFloats("diz.params.bokeh.lightspotstrength", someFloats(in, 9));
    setInts("diz.params.bokeh.trigerLightSpotBright", someInts(in, 3));
    setFloats("com.diz.params.bokehLevel", someFloats(in, 12));
    setInts("diz.params.bokeh.blus.param.fullportrait", someInts(in, 400));

    std::vector<Tag> tags;
    InputMetadataBokehDIZ m = inputMeta(in.flag());
    m.cameraMetadata[0].focusDistCm = in.take<float>();
    m.cameraMetadata[1].focusDistCm = in.take<float>();
    if (in.flag()) tags.push_back(bytesTag("com.tavro.InputMetadataBokehDIZ", &m, sizeof(m)));
    const char* calibTags[] = {"com.tavro.bokeh.dual.calibration", "com.tavro.tele.calibration",
                               "com.tavro.arc.bokeh.dual.calibration", "com.tavro.ultratele.calibration"};
    size_t largest = 0;
    for (const char* name : calibTags) {
        if (!in.flag()) continue;
        const std::string b = calibBytes(in);
        largest = std::max(largest, b.size());
        if (!b.empty()) tags.push_back(bytesTag(name, b.data(), b.size()));
    }
    if (!names.empty() && in.flag()) {
        const std::string b = calibBytes(in);
        largest = std::max(largest, b.size());
        const std::string name = names.substr(0, names.find_first_of("\"\\"));
        if (!b.empty() && !name.empty()) tags.push_back(bytesTag(name, b.data(), b.size()));
    }
    MetaRequest req(tags, in.flag() ? DIZ_CAPMODE_FRONT_BOKEH : DIZ_CAPMODE_REAR_BOKEH);
    req.set("operation_mode", std::to_string(0x8010 + in.range(0, 0x22)));
    req.set("rearSelfMode", in.text(2));
    req.set("portrait_6x_fallback", in.flag() ? "true" : "false");

    tavrv::Tavrvarido* context =
        static_cast<tavrv::Tavrvarido*>(DIZMemTrace::Native::calloc(1, sizeof(tavrv::Tavrvarido), __FILE__, __LINE__));
    tavrv::bokehSetupInitParametersParalV2(context, req.get());
    const tavrv::BokehParam& p = context->param;
    if (p.initMasterType < 0 || p.initMasterType > 3) std::abort();
    tavrv::parseBokehCalibData(context, req.get());
    const calibData_t& k = context->param.calib;
    if ((k.data == nullptr) != (k.size == 0) || k.size > largest) std::abort();

    context->param.aecLuxIdx = in.take<float>();
    context->param.blurValue = in.take<int32_t>() % 1000;
    context->masterImage.mData.face_num = in.take<int32_t>() % 20;
    std::memcpy(context->masterImage.mData.faceRect, m.cameraMetadata, sizeof(context->masterImage.mData.faceRect));
    context->meta.focusRoi.region = {in.take<int32_t>() % 5000, in.take<int32_t>() % 5000, in.take<int32_t>() % 5000,
                                     in.take<int32_t>() % 5000, 1};
    tavrv::configRefocusParamsParal(context, &context->meta);
    freeCalibdata(&context->param.calib);
    DIZMemTrace::Native::free(context, __FILE__, __LINE__);
    return 0;
}
