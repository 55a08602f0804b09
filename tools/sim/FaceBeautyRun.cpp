#include <json-c/json.h>

#include <string>

#include "DIZMemTrace.h"
#include "FaceBeautySpec.h"
#include "Library.h"
#include "ScenarioJson.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace sim {

namespace {

// Exports of the glue, as the host resolves them.
struct GlueStep {
    const char* name;
    const char* symbol;
};
constexpr GlueStep kGlue[] = {
    {"faceBeautyRegister", "_ZN7android18faceBeautyRegisterEPNS_15AlgoProcessDataE"},
    {"faceBeautyGetInfoFunc", "_ZN7android21faceBeautyGetInfoFuncEPNS_12AlgoInfoDataE"},
    {"faceBeautyProcess", "_ZN7android17faceBeautyProcessEPNS_15AlgoProcessDataE"},
    {"faceBeautyUnregister", "_ZN7android20faceBeautyUnregisterEPNS_15AlgoProcessDataE"},
    {"hasRegistered", "_ZN7android13hasRegisteredEv"},
};

const char* glueSymbol(const std::string& step) {
    for (const GlueStep& g : kGlue)
        if (step == g.name) return g.symbol;
    return nullptr;
}

}  // namespace

const std::vector<std::string>& faceBeautySteps() {
    static const std::vector<std::string> steps = [] {
        std::vector<std::string> v;
        for (const GlueStep& g : kGlue) v.push_back(g.name);
        return v;
    }();
    return steps;
}

void parseFaceBeautySection(json_object* root, Scenario* s) {
    json_object* f = sj::field(root, "face_beauty");
    if (f == nullptr) return;
    const std::string w = "face_beauty";
    sj::expectType(f, json_type_object, w);
    sj::checkKeys(f, {"steps", "info_width", "info_height"}, w);
    FaceBeautySpec* out = &s->faceBeauty;
    out->enabled = true;
    out->steps = {"faceBeautyRegister", "hasRegistered", "faceBeautyGetInfoFunc", "faceBeautyUnregister",
                  "hasRegistered"};
    if (json_object* v = sj::field(f, "info_width")) out->infoWidth = int(sj::getInt(v, w + ".info_width", 1, 65535));
    if (json_object* v = sj::field(f, "info_height"))
        out->infoHeight = int(sj::getInt(v, w + ".info_height", 1, 65535));
    if (json_object* v = sj::field(f, "steps")) {
        sj::expectType(v, json_type_array, w + ".steps");
        out->steps.clear();
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            const std::string sw = sj::idx(w + ".steps", i);
            const std::string step = sj::getString(json_object_array_get_idx(v, i), sw);
            if (glueSymbol(step) == nullptr) sj::fail(sw, "unknown face-beauty step \"" + step + "\"");
            out->steps.push_back(step);
        }
    }
}

json_object* runFaceBeautySteps(const FaceBeautySpec& spec, const Library& lib, android::AlgoProcessData* request,
                                std::vector<std::string>* lines) {
    if (!spec.enabled) return nullptr;
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    json_object* steps = json_object_new_array();
    for (const std::string& step : spec.steps) {
        json_object* e = json_object_new_object();
        json_object_object_add(e, "step", json_object_new_string(step.c_str()));
        void* fn = lib.symbol(glueSymbol(step));
        std::string line = step + ": ";
        if (fn == nullptr) {
            json_object_object_add(e, "status", json_object_new_string("missing"));
            line += "missing";
        } else if (step == "hasRegistered") {
            const bool registered = reinterpret_cast<bool (*)()>(fn)();
            json_object_object_add(e, "status", json_object_new_string("ok"));
            json_object_object_add(e, "registered", json_object_new_boolean(registered));
            line += registered ? "true" : "false";
        } else if (step == "faceBeautyGetInfoFunc") {
            android::AlgoInfoData info;
            info.width = spec.infoWidth;
            info.height = spec.infoHeight;
            info.runTimeMemSize = -1;
            const int rc = reinterpret_cast<AlgoGetInfoFunc>(fn)(&info);
            json_object_object_add(e, "status", json_object_new_string("ok"));
            json_object_object_add(e, "result", json_object_new_int(rc));
            json_object_object_add(e, "processTimeEstimate", json_object_new_int(info.processTimeEstimate));
            json_object_object_add(e, "runTimeMemSize", json_object_new_int(info.runTimeMemSize));
            line += "result " + std::to_string(rc) + ", " + std::to_string(info.runTimeMemSize) + " MB";
        } else {
            const int rc = reinterpret_cast<AlgoEntryFunc>(fn)(request);
            json_object_object_add(e, "status", json_object_new_string("ok"));
            json_object_object_add(e, "result", json_object_new_int(rc));
            line += "result " + std::to_string(rc);
        }
        json_object_array_add(steps, e);
        lines->push_back(line);
    }
    json_object* o = json_object_new_object();
    json_object_object_add(o, "steps", steps);
    // Native blocks the steps left behind (0 after an unregister).
    const size_t after = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    json_object_object_add(o, "native_held", json_object_new_int64(int64_t(after) - int64_t(before)));
    return o;
}

}  // namespace sim
