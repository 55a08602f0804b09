/*
 * Loads a shared library, finds its exports by name and runs named steps against them, turning
 * each step into a json-c report entry and a text summary. runStep times the work and leaves it to
 * runStepTimed, which looks the export up, casts it to the signature expected for that name and
 * passes it to a listing helper. The helpers fill the entry they are given and return that same
 * object, so a single reference travels up to the caller, who then owns it. Library::open has to
 * succeed first: without a handle, symbol gives null and a step ends as "missing".
 */
#include "Library.h"

#include <dlfcn.h>
#include <json-c/json.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dizcommon/DIZAlgoWrapper.h"

namespace sim {

bool Library::open(const std::string& path, std::string* error) {
    // Clears a message left by an earlier dl call, so that the one read below belongs to this
    // dlopen.
    dlerror();
    handle_ = ::dlopen(path.c_str(), RTLD_NOW);
    if (!handle_) {
        // dlerror hands a message out once and then resets, so the pointer is kept and tested;
        // building a std::string from null would be undefined.
        const char* e = dlerror();
        *error = e ? e : "dlopen failed";
        return false;
    }
    path_ = path;
    return true;
}

void* Library::symbol(const char* name) const {
    // dlsym may take a null handle for the default search scope, so a lookup before open could
    // otherwise find a symbol of the same name in the process itself.
    if (!handle_) return nullptr;
    dlerror();
    return ::dlsym(handle_, name);
}

namespace {

using GetAlgoWrapperListFn = int (*)(void*, size_t);
using GetIPUAlgoWrapperListFn = int (*)(std::vector<IPUAlgoWrapper>&);
using InitItfLogInfoFn = void (*)();

// The library's exported mask record: masks[group][level], output and trace switches.
struct LogInfoRecord {
    // Read straight from the library's memory, so order and widths have to match its own. The ten
    // masks take 80 bytes, which puts outputSwitch at offset 80 and traceSwitch at 88.
    uint64_t mask[2][5];
    uint64_t outputSwitch;
    uint64_t traceSwitch;
};

// Masks are reported as text because json-c's int64 is signed and would show a set top bit as a
// negative number. There is no padding (10 gives "0xa"), and the longest text, 18 characters and
// the terminator, fits the buffer.
std::string hex64(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
    return text;
}

// Adds the masks in force to the report entry and the summary.
void reportLogMasks(const Library& lib, json_object* entry, std::string* summary) {
    // This export is data, so the address found is the record itself and nothing is called.
    // Without it the entry simply has no "logMasks".
    const auto* info = static_cast<const LogInfoRecord*>(lib.symbol("g_dizInterfaceLogInfo"));
    if (!info) return;
    static const char* const kLevels[] = {"error", "warning", "info", "debug", "verbose"};
    json_object* masks = json_object_new_object();
    for (int g = 0; g < 2; ++g) {
        json_object* group = json_object_new_object();
        for (int l = 0; l < 5; ++l) {
            json_object_object_add(group, kLevels[l], json_object_new_string(hex64(info->mask[g][l]).c_str()));
            *summary += std::string("\n    ") + (g == 0 ? "A " : "B ") + kLevels[l] + " " + hex64(info->mask[g][l]);
        }
        json_object_object_add(masks, g == 0 ? "groupA" : "groupB", group);
    }
    json_object_object_add(masks, "output", json_object_new_int64(int64_t(info->outputSwitch)));
    json_object_object_add(masks, "trace", json_object_new_int64(int64_t(info->traceSwitch)));
    // json_object_object_add takes over the reference, so neither masks nor the groups inside it
    // are released here.
    json_object_object_add(entry, "logMasks", masks);
}

// A linear search in which the first name with this type wins. Null means an unnamed type:
// algoEntry then leaves "name" out and the listing prints "-".
const char* algoName(int type) {
    for (const auto& [name, t] : dizAlgoTypeNames())
        if (t == type) return name.c_str();
    return nullptr;
}

json_object* algoEntry(int type) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "algoType", json_object_new_int(type));
    if (const char* n = algoName(type)) json_object_object_add(o, "name", json_object_new_string(n));
    return o;
}

// Names the slots that are not null, in the order of the lines below. An empty array therefore
// means a record without functions, which is what the withFunctions count relies on.
json_object* wrapperFunctions(const AlgoWrapper& w) {
    json_object* set = json_object_new_array();
    auto add = [&](const char* name, const void* p) {
        if (p) json_object_array_add(set, json_object_new_string(name));
    };
// The reported name is the field's own spelling, so renaming a field of AlgoWrapper also changes
// the report.
#define SIM_SLOT(f) add(#f, reinterpret_cast<const void*>(w.f))
    SIM_SLOT(registerFunc);
    SIM_SLOT(unregister);
    add("reserved24", w.reserved24);
    SIM_SLOT(process);
    SIM_SLOT(cancel);
    SIM_SLOT(getInfo);
    SIM_SLOT(refRegister);
    SIM_SLOT(refUnregister);
    SIM_SLOT(refPreProcess);
    SIM_SLOT(refProcess);
    SIM_SLOT(refProcessAlt);
    SIM_SLOT(register4BitMap);
    SIM_SLOT(unregister4BitMap);
    SIM_SLOT(contextInit);
    SIM_SLOT(contextUnInit);
    SIM_SLOT(checkSwitchModel);
    SIM_SLOT(refProcess2);
    SIM_SLOT(releaseResource);
#undef SIM_SLOT
    return set;
}

json_object* runGetAlgoWrapperList(void* fn, json_object* entry, std::string* summary) {
    // The whole table, as the host asks for it.
    std::vector<AlgoWrapper> table(DIZ_ALGO_MAX);
    // The export takes the buffer size in bytes, not in records.
    const size_t bytes = table.size() * sizeof(AlgoWrapper);
    const int count = reinterpret_cast<GetAlgoWrapperListFn>(fn)(table.data(), bytes);
    json_object_object_add(entry, "result", json_object_new_int(count));
    json_object* records = json_object_new_array();
    // Only what fits the buffer was copied, whatever the count says.
    const int shown = count < 0 ? 0 : std::min<int>(count, int(table.size()));
    int withFunctions = 0;
    std::string listing;
    for (int i = 0; i < shown; ++i) {
        json_object* r = algoEntry(table[size_t(i)].algoType);
        json_object_object_add(r, "index", json_object_new_int(i));
        json_object* fns = wrapperFunctions(table[size_t(i)]);
        if (json_object_array_length(fns)) ++withFunctions;
        const char* name = algoName(table[size_t(i)].algoType);
        listing += "\n    " + std::to_string(i) + " " + (name ? name : "-") + ":";
        for (size_t k = 0; k < json_object_array_length(fns); ++k)
            listing += std::string(" ") + json_object_get_string(json_object_array_get_idx(fns, k));
        // From here r owns fns, and records in turn owns r.
        json_object_object_add(r, "functions", fns);
        json_object_array_add(records, r);
    }
    json_object_object_add(entry, "records", records);
    // With a table of 95, a count of 100 lists 95 records and adds this warning; a count of -1
    // lists none, but still stands in "result".
    if (count > int(table.size()))
        json_object_object_add(entry, "warning", json_object_new_string("count exceeds the 95-record table"));
    *summary = std::to_string(count) + " records, " + std::to_string(withFunctions) + " with functions" + listing;
    return entry;
}

// The library fills a std::vector that belongs to the host, so both sides need the same C++
// library layout and allocator. The returned count and the real list size are reported separately,
// since nothing here makes them agree.
json_object* runGetIPUAlgoWrapperList(void* fn, json_object* entry, std::string* summary) {
    std::vector<IPUAlgoWrapper> list;
    const int count = reinterpret_cast<GetIPUAlgoWrapperListFn>(fn)(list);
    json_object_object_add(entry, "result", json_object_new_int(count));
    json_object_object_add(entry, "listSize", json_object_new_int64(int64_t(list.size())));
    json_object* records = json_object_new_array();
    for (const IPUAlgoWrapper& w : list) {
        json_object* r = algoEntry(w.algoType);
        json_object* fns = json_object_new_array();
        if (w.registerFunc) json_object_array_add(fns, json_object_new_string("registerFunc"));
        if (w.unregister) json_object_array_add(fns, json_object_new_string("unregister"));
        if (w.process) json_object_array_add(fns, json_object_new_string("process"));
        json_object_object_add(r, "functions", fns);
        json_object_array_add(records, r);
    }
    json_object_object_add(entry, "records", records);
    *summary = std::to_string(count) + " records";
    return entry;
}

}  // namespace

static json_object* runStepTimed(const Library& lib, const std::string& step, std::string* summary);

json_object* runStep(const Library& lib, const std::string& step, std::string* summary) {
    // The steady clock does not jump with the wall clock. The span covers the lookup, the call and
    // the building of the entry, so a missing export gets a time too.
    const auto t0 = std::chrono::steady_clock::now();
    json_object* entry = runStepTimed(lib, step, summary);
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - t0;
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ms.count());
    // The text is what gets serialised: 1.23456 ms is written as 1.235.
    json_object_object_add(entry, "time_ms", json_object_new_double_s(ms.count(), text));
    return entry;
}

static json_object* runStepTimed(const Library& lib, const std::string& step, std::string* summary) {
    json_object* entry = json_object_new_object();
    json_object_object_add(entry, "step", json_object_new_string(step.c_str()));
    void* fn = lib.symbol(step.c_str());
    if (!fn) {
        json_object_object_add(entry, "status", json_object_new_string("missing"));
        *summary = "missing";
        return entry;
    }
    // "ok" says that the export was found; what the call returned goes into "result". Adding the
    // same key again replaces the value, which is how the end of this function turns it into
    // "unknown".
    json_object_object_add(entry, "status", json_object_new_string("ok"));
    if (step == "getAlgoWrapperList") return runGetAlgoWrapperList(fn, entry, summary);
    if (step == "getIPUAlgoWrapperList") return runGetIPUAlgoWrapperList(fn, entry, summary);
    if (step == "InitItfLogInfoFunc") {
        // The function returns nothing, so its effect is shown by reading the mask record after
        // the call.
        reinterpret_cast<InitItfLogInfoFn>(fn)();
        json_object_object_add(entry, "called", json_object_new_boolean(1));
        *summary = "called; masks in force:";
        reportLogMasks(lib, entry, summary);
        return entry;
    }
    // The scenario reader admits only known steps.
    json_object_object_add(entry, "status", json_object_new_string("unknown"));
    *summary = "unknown step";
    return entry;
}

}  // namespace sim
