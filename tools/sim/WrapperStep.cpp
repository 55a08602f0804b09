#include "WrapperStep.h"

#include <json-c/json.h>

#include <fstream>
#include <vector>

#include "HostBuffers.h"
#include "HybridRawRoad.h"
#include "Library.h"
#include "ScenarioJson.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace sim {

namespace {

using namespace sj;
using GetAlgoWrapperListFn = int (*)(void*, size_t);

const std::vector<std::string>& knownCalls() {
    static const std::vector<std::string> kCalls = {"register", "process", "get_info", "unregister"};
    return kCalls;
}

// Calls a scenario may name beyond the default four: the model-switch check, the context
// entries, cancel and the reference path's entries.
bool extraCall(const std::string& call) {
    return call == "check_switch_model" || call == "context_init" || call == "cancel" || call == "context_uninit" ||
           call == "ref_register" || call == "ref_process" || call == "ref_unregister";
}

}  // namespace

json_object* wrapperJournals(const WrapperSpec& spec) {
    json_object* o = json_object_new_object();
    for (const std::string& name : spec.journals) {
        json_object* lines = json_object_new_array();
        std::ifstream in(spec.deviceRoot + "/standin/journal/" + name + ".log");
        for (std::string line; std::getline(in, line);) json_object_array_add(lines, json_object_new_string(line.c_str()));
        json_object_object_add(o, name.c_str(), lines);
    }
    return o;
}

namespace {

// Slot 0's handle and what the host describes of its buffer.
json_object* slotZero(const android::AlgoProcessData* r) {
    void* buffer = r->dizInputBuff[0].imageBuffer;
    json_object* o = buffer != nullptr ? describeHostBuffer(buffer) : json_object_new_object();
    char handle[32];
    std::snprintf(handle, sizeof handle, "%p", buffer);
    json_object_object_add(o, "handle", json_object_new_string(handle));
    return o;
}

}  // namespace

bool findWrapperRecord(const Library& lib, int algo, AlgoWrapper* out) {
    auto* list = reinterpret_cast<GetAlgoWrapperListFn>(lib.symbol("getAlgoWrapperList"));
    std::vector<AlgoWrapper> table(DIZ_ALGO_MAX);
    const int count = list != nullptr ? list(table.data(), table.size() * sizeof(AlgoWrapper)) : -1;
    bool found = false;
    for (int i = 0; i < count && i < int(table.size()); ++i) {
        if (int(table[size_t(i)].algoType) != algo) continue;
        *out = table[size_t(i)];
        found = true;
    }
    return found;
}

void parseWrapperStep(json_object* v, WrapperSpec* spec) {
    const std::string where = "wrapper";
    expectType(v, json_type_object, where);
    checkKeys(v, {"algo", "calls", "journals", "process_params"}, where);
    json_object* algo = requireField(v, "algo", where);
    if (json_object_get_type(algo) == json_type_int) {
        spec->algo = int(getInt(algo, sub(where, "algo"), 0, DIZ_ALGO_MAX - 1));
    } else {
        const std::string name = getNonEmptyString(algo, sub(where, "algo"));
        bool found = false;
        for (const auto& [n, type] : dizAlgoTypeNames()) {
            if (n == name || n == "diz_algo_" + name) {
                spec->algo = type;
                found = true;
            }
        }
        if (!found) fail(sub(where, "algo"), "unknown algorithm \"" + name + "\"");
    }
    if (json_object* calls = field(v, "calls")) {
        expectType(calls, json_type_array, sub(where, "calls"));
        for (size_t i = 0; i < json_object_array_length(calls); ++i) {
            const std::string w = idx(sub(where, "calls"), i);
            const std::string call = getString(json_object_array_get_idx(calls, i), w);
            bool known = false;
            for (const std::string& k : knownCalls()) known |= k == call;
            known |= extraCall(call);
            if (!known)
                fail(w, "unknown call \"" + call +
                            "\" (known: register, process, get_info, unregister, check_switch_model, context_init, "
                            "cancel, context_uninit, ref_register, ref_process, ref_unregister)");
            spec->calls.push_back(call);
        }
    } else {
        spec->calls = knownCalls();
    }
    if (json_object* names = field(v, "journals")) {
        expectType(names, json_type_array, sub(where, "journals"));
        for (size_t i = 0; i < json_object_array_length(names); ++i)
            spec->journals.push_back(getNonEmptyString(json_object_array_get_idx(names, i), idx(sub(where, "journals"), i)));
    }
    if (json_object* params = field(v, "process_params")) {
        expectType(params, json_type_object, sub(where, "process_params"));
        json_object_object_foreach(params, key, val) {
            if (!*key) fail(sub(where, "process_params"), "empty name");
            spec->processParams.emplace_back(key, getString(val, sub(sub(where, "process_params"), key)));
        }
    }
    spec->present = true;
}

json_object* runWrapperStep(const Library& lib, const WrapperSpec& spec, android::AlgoProcessData* r,
                            std::vector<std::string>* lines) {
    if (!spec.present) return nullptr;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "algo", json_object_new_int(spec.algo));
    AlgoWrapper record;
    const AlgoWrapper* w = findWrapperRecord(lib, spec.algo, &record) ? &record : nullptr;
    if (w == nullptr) {
        json_object_object_add(o, "error", json_object_new_string("no wrapper record of this algorithm"));
        lines->push_back("wrapper " + std::to_string(spec.algo) + ": no record");
        return o;
    }
    json_object_object_add(o, "slot0_before", slotZero(r));
    prepareHybridRaw(spec.algo, r);
    json_object* calls = json_object_new_array();
    for (const std::string& call : spec.calls) {
        json_object* c = json_object_new_object();
        json_object_object_add(c, "call", json_object_new_string(call.c_str()));
        AlgoEntryFunc fn = call == "register" ? w->registerFunc : call == "process" ? w->process
                           : call == "unregister" ? w->unregister
                           : call == "check_switch_model" ? w->checkSwitchModel : call == "context_init" ? w->contextInit
                           : call == "context_uninit" ? w->contextUnInit : call == "cancel" ? w->cancel
                           : call == "ref_register" ? w->refRegister : call == "ref_process" ? w->refProcess
                           : call == "ref_unregister" ? w->refUnregister : nullptr;
        int status = 0;
        if (call == "get_info" && w->getInfo != nullptr) {
            android::AlgoInfoData info;
            status = w->getInfo(&info);
            json_object_object_add(c, "processTimeEstimate", json_object_new_int(info.processTimeEstimate));
            json_object_object_add(c, "runTimeMemSize", json_object_new_int(info.runTimeMemSize));
        } else if (fn != nullptr) {
            if (call == "process" && r->pParamsHolder != nullptr)
                for (const auto& [key, value] : spec.processParams) r->pParamsHolder->setValue(key, value);
            status = fn(r);
        } else {
            json_object_object_add(c, "missing", json_object_new_boolean(1));
            lines->push_back("wrapper " + call + ": no function");
            json_object_array_add(calls, c);
            continue;
        }
        json_object_object_add(c, "status", json_object_new_int(status));
        lines->push_back("wrapper " + call + ": " + std::to_string(status));
        json_object_array_add(calls, c);
    }
    json_object_object_add(o, "calls", calls);
    json_object_object_add(o, "slot0_after", slotZero(r));
    json_object_object_add(o, "frame_num", json_object_new_int(r->frameNum));
    json_object* crop = json_object_new_array();
    for (int32_t v : {r->cropRect.left, r->cropRect.top, r->cropRect.right, r->cropRect.bottom})
        json_object_array_add(crop, json_object_new_int(v));
    json_object_object_add(o, "crop_rect", crop);
    if (!spec.journals.empty()) json_object_object_add(o, "journals", wrapperJournals(spec));
    if (json_object* h = hybridRawReport(spec.algo, r)) json_object_object_add(o, "hybrid_raw", h);
    return o;
}

}  // namespace sim
