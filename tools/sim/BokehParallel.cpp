#include "BokehParallel.h"

#include <cstddef>
#include <cstdio>
#include <fstream>

#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "Scenario.h"
#include "ScenarioJson.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "dizcommon/AlgoProcessData.h"

namespace sim {

namespace {

using namespace sj;

constexpr const char* kRearLibrary = "libarcsoft_dualcam_bokeh_api";
constexpr const char* kParallelKey = "is_diz_parallel_mode";

std::string fnv1a(const uint8_t* p, size_t n) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The library's calls from its journal, in order, arguments dropped.
json_object* libraryCalls(const std::string& deviceRoot) {
    json_object* calls = json_object_new_array();
    std::ifstream in(deviceRoot + "/standin/journal/" + kRearLibrary + ".log");
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        const std::string text = space == std::string::npos ? line : line.substr(space + 1);
        const size_t paren = text.find('(');
        if (paren == std::string::npos || text.compare(0, 5, "bokeh") != 0) continue;
        json_object_array_add(calls, json_object_new_string(text.substr(0, paren).c_str()));
    }
    return calls;
}

}  // namespace

void parseBokehParallel(json_object* v, const std::string& w, BokehParallelSpec* out) {
    if (json_object_get_type(v) == json_type_boolean) {
        out->enabled = getBool(v, w);
        return;
    }
    expectType(v, json_type_object, w);
    checkKeys(v, {"rt_output_msg", "rear_depth"}, w);
    out->enabled = true;
    if (json_object* x = field(v, "rt_output_msg")) out->rtOutputMsg = int32_t(getInt(x, sub(w, "rt_output_msg"), -1, 255));
    if (json_object* x = field(v, "rear_depth")) out->rearDepth = getBool(x, sub(w, "rear_depth"));
}

BokehParallelHost::BokehParallelHost() = default;

BokehParallelHost::~BokehParallelHost() {
    if (!record_) return;
    DIZMemTrace::Native::free(record_->rearDepth.pData, __FILE__, __LINE__);
    DIZMemTrace::Native::free(record_->rearSpotlight.pData, __FILE__, __LINE__);
}

void BokehParallelHost::prepare(const Scenario& s, android::AlgoProcessData* r) {
    const BokehParallelSpec& p = s.bokeh.parallel;
    if (!s.bokeh.enabled || !p.enabled || r == nullptr) return;
    r->rtBokehOutputMsg = p.rtOutputMsg;
    if (r->pParamsHolder != nullptr && !r->pParamsHolder->hasValue(kParallelKey))
        r->pParamsHolder->setValue(kParallelKey, "1");
    if (!p.rearDepth) return;
    record_ = std::make_unique<android::paral::BokehRearDepthInfo>();
    r->pRearDepthInfo = record_.get();
}

json_object* BokehParallelHost::report(const Scenario& s, const std::string& outDir) const {
    if (!s.bokeh.enabled || !s.bokeh.parallel.enabled) return nullptr;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "rt_output_msg", json_object_new_int(s.bokeh.parallel.rtOutputMsg));
    if (record_) {
        const android::paral::BokehRearDepthInfo& d = *record_;
        json_object* depth = json_object_new_object();
        json_object_object_add(depth, "width", json_object_new_int(d.depthWidth));
        json_object_object_add(depth, "height", json_object_new_int(d.depthHeight));
        json_object_object_add(depth, "size", json_object_new_int(d.rearDepth.size));
        if (d.rearDepth.pData != nullptr && d.rearDepth.size > 0) {
            const size_t n = size_t(d.rearDepth.size);
            json_object_object_add(depth, "fnv1a", json_object_new_string(fnv1a(d.rearDepth.pData, n).c_str()));
            const std::string file = "rear_depth.y8";
            std::ofstream(outDir + "/" + file, std::ios::binary).write(reinterpret_cast<const char*>(d.rearDepth.pData),
                                                                      std::streamsize(n));
            json_object_object_add(depth, "file", json_object_new_string(file.c_str()));
        }
        json_object_object_add(o, "rear_depth", depth);
        json_object_object_add(o, "spotlight_size", json_object_new_int(d.rearSpotlight.size));
    }
    json_object_object_add(o, "calls", libraryCalls(s.deviceRoot));
    return o;
}

}  // namespace sim
