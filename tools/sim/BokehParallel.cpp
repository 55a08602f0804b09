#include "BokehParallel.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>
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

constexpr size_t kGyroPacket = 2896, kGyroSamples = 120;
constexpr size_t kOisPacket = 1608, kOisSamples = 100;

template <typename T>
void put(std::vector<int64_t>& bytes, size_t at, T v) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    for (size_t k = 0; k < sizeof(T); ++k) bytes[at + k] = raw[k];
}

MetaEntry byteEntry(const char* tag, size_t size) {
    MetaEntry e;
    e.tagName = tag;
    e.type = MetaType::Byte;
    e.ints.assign(size, 0);
    return e;
}

// The rows of "samples": arrays of `width` numbers, at most `most`.
std::vector<std::vector<double>> sampleRows(json_object* v, const std::string& w, size_t width, size_t most) {
    expectType(v, json_type_array, w);
    const size_t n = json_object_array_length(v);
    if (n > most) fail(w, "at most " + std::to_string(most) + " samples");
    std::vector<std::vector<double>> rows;
    for (size_t i = 0; i < n; ++i) {
        json_object* row = json_object_array_get_idx(v, i);
        const std::string rw = idx(w, i);
        expectType(row, json_type_array, rw);
        if (json_object_array_length(row) != width) fail(rw, "needs " + std::to_string(width) + " values");
        std::vector<double> values;
        for (size_t k = 0; k < width; ++k) values.push_back(getNumber(json_object_array_get_idx(row, k), idx(rw, k)));
        rows.push_back(values);
    }
    return rows;
}

uint64_t sampleTime(double t, const std::string& w) {
    if (!(t >= 0 && t < 1.8e19)) fail(w, "a time stamp is a non-negative number");
    return static_cast<uint64_t>(t);
}

}  // namespace

std::string bokehFnv1a(const uint8_t* p, size_t n) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}


void parseBokehPackets(json_object* v, const std::string& w, Scenario* s) {
    if (json_object* g = field(v, "gyro")) {
        const std::string gw = sub(w, "gyro");
        expectType(g, json_type_object, gw);
        checkKeys(g, {"sof", "samples"}, gw);
        MetaEntry e = byteEntry("com.tavro.camera.gyro.value.gyrotoeis", kGyroPacket);
        const auto rows = sampleRows(requireField(g, "samples", gw), sub(gw, "samples"), 4, kGyroSamples);
        put<int32_t>(e.ints, 0, int32_t(rows.size()));
        if (json_object* sof = field(g, "sof")) put<uint64_t>(e.ints, 8, sampleTime(getNumber(sof, sub(gw, "sof")), sub(gw, "sof")));
        for (size_t i = 0; i < rows.size(); ++i) {
            const size_t at = 16 + 24 * i;
            for (size_t k = 0; k < 3; ++k) put<float>(e.ints, at + 4 * k, float(rows[i][k + 1]));
            put<uint64_t>(e.ints, at + 16, sampleTime(rows[i][0], idx(sub(gw, "samples"), i)));
        }
        s->metadata.push_back(e);
    }
    if (json_object* o = field(v, "ois")) {
        const std::string ow = sub(w, "ois");
        expectType(o, json_type_object, ow);
        checkKeys(o, {"samples"}, ow);
        MetaEntry e = byteEntry("com.tavro.camera.ois.value.oistoeis", kOisPacket);
        const auto rows = sampleRows(requireField(o, "samples", ow), sub(ow, "samples"), 3, kOisSamples);
        put<int32_t>(e.ints, 0, int32_t(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const size_t at = 8 + 16 * i;
            for (size_t k = 0; k < 2; ++k) {
                const double hall = rows[i][k + 1];
                if (!(hall >= -32768 && hall <= 65535) || hall != double(int64_t(hall)))
                    fail(idx(sub(ow, "samples"), i), "a Hall word is an integer in -32768..65535");
                put<uint32_t>(e.ints, at + 4 * k, uint32_t(int64_t(hall)) & 0xFFFFu);
            }
            put<uint64_t>(e.ints, at + 8, sampleTime(rows[i][0], idx(sub(ow, "samples"), i)));
        }
        s->metadata.push_back(e);
    }
    if (json_object* d = field(v, "af_dac")) {
        const std::string dw = sub(w, "af_dac");
        expectType(d, json_type_array, dw);
        if (json_object_array_length(d) != 3) fail(dw, "needs 3 values");
        MetaEntry e;
        e.tagName = "com.tavro.af.dac.value";
        e.type = MetaType::Int32;
        for (size_t k = 0; k < 3; ++k) e.ints.push_back(getInt(json_object_array_get_idx(d, k), idx(dw, k), INT32_MIN, INT32_MAX));
        s->metadata.push_back(e);
    }
}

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
            json_object_object_add(depth, "fnv1a", json_object_new_string(bokehFnv1a(d.rearDepth.pData, n).c_str()));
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
