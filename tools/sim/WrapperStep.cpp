/*
 * Runs the entry functions of one algorithm, found in a loaded library's record table, on a
 * request and reports what they left in it. Parsing produces a list of call names and a parallel
 * list of setups; the run step walks both by index and applies each setup just before its call.
 * Control files written under the device root go in ahead of a call, and journal lines are read
 * back from there at the end. All steps work on the same request, so changes made for one call
 * remain for the next. A missing record or function is noted in the report, while a bad section
 * stops with an error.
 */
#include "WrapperStep.h"

#include <json-c/json.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "HostBuffers.h"
#include "HostRequest.h"
#include "HybridRawRoad.h"
#include "Library.h"
#include "ScenarioJson.h"
#include "Scenario.h"
#include "SegmentReport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZFilterEffectInfo.h"
#include "system/camera_metadata.h"

namespace sim {

namespace {

using namespace sj;
using GetAlgoWrapperListFn = int (*)(void*, size_t);

// A call's metadata entries into every frame's block (replacing an entry of the tag) and its
// stand-in control files into "<device root>/standin/".
void applyCallSetup(const WrapperCallSetup& setup, const std::string& deviceRoot, android::AlgoProcessData* r) {
    if (!setup.metadata.empty()) {
        json_object* m = json_tokener_parse(setup.metadata.c_str());
        // The section's text is parsed afresh for each call. Resolving works on the entries alone,
        // so the JSON tree can be released before it.
        std::vector<MetaEntry> entries = parseMetaEntries(m, setup.metadataWhere);
        json_object_put(m);
        resolveMetaEntries(&entries, setup.metadataWhere);
        for (camera_metadata* meta : r->logicMeta) {
            // Frames without a metadata block are passed over.
            if (meta == nullptr) continue;
            for (const MetaEntry& e : entries) {
                const std::vector<uint8_t> bytes = packValues(e);
                camera_metadata_entry_t found{};
                // Adding a tag that is already there would leave two entries, so a found one is
                // updated by its index. Both calls take the count in elements of the tag's type,
                // not in bytes.
                const int rc = find_camera_metadata_entry(meta, e.tag, &found) == 0
                                   ? update_camera_metadata_entry(meta, found.index, bytes.data(), e.count(), nullptr)
                                   : add_camera_metadata_entry(meta, e.tag, bytes.data(), e.count());
                // Neither call enlarges the block, so an entry that does not fit ends the step
                // here. Frames handled before this one keep their new entries.
                if (rc != 0) fail(setup.metadataWhere, "no room for tag " + (e.tagName.empty() ? std::to_string(e.tag) : e.tagName));
            }
        }
    }
    // Comes after the metadata, so an entry that cannot be stored leaves the control files as they
    // were.
    writeControls(setup.controls, deviceRoot, "wrapper.controls");
}

// Used twice: as the sequence to run when the section has no "calls", and as the first half of the
// name check. The order here is therefore a running order.
const std::vector<std::string>& knownCalls() {
    static const std::vector<std::string> kCalls = {"register", "process", "get_info", "unregister"};
    return kCalls;
}

// Calls a scenario may name beyond the default four: the model-switch check, the context
// entries, cancel and the reference-frame entries.
bool extraCall(const std::string& call) {
    // A name listed here passes the parser but also needs a branch in runWrapperStep; without one
    // its call would be reported as missing.
    return call == "check_switch_model" || call == "context_init" || call == "cancel" || call == "context_uninit" ||
           call == "release_resource" || call == "ref_register" || call == "ref_pre_process" || call == "ref_process" ||
           call == "ref_process_alt" || call == "ref_unregister";
}

}  // namespace

void parseControls(json_object* c, const std::string& where, std::vector<std::pair<std::string, std::string>>* out) {
    expectType(c, json_type_object, where);
    json_object_object_foreach(c, name, control) {
        const std::string lib = name;
        // The name later becomes a file name, so separators and a leading dot are refused: "../x"
        // would land outside the folder, whereas "libfoo" becomes standin/libfoo.json.
        if (lib.empty() || lib.find_first_of("/\\") != std::string::npos || lib[0] == '.')
            fail(where, "\"" + lib + "\" is not a library name");
        expectType(control, json_type_object, sub(where, name));
        // Kept as text, so the list does not depend on the lifetime of the JSON tree.
        out->emplace_back(lib, json_object_to_json_string_ext(control, JSON_C_TO_STRING_PLAIN));
    }
}

void writeControls(const std::vector<std::pair<std::string, std::string>>& controls, const std::string& deviceRoot,
                   const std::string& where) {
    // With no controls the folder is not created either.
    if (controls.empty()) return;
    const std::string folder = deviceRoot + "/standin";
    ::mkdir(folder.c_str(), 0755);
    for (const auto& [lib, text] : controls) {
        const std::string file = folder + "/" + lib + ".json";
        // An existing file of the same library is replaced. Files of libraries not named in this
        // list are left alone, so a control stays in force for later calls until one rewrites it.
        std::ofstream out(file, std::ios::trunc);
        out << text;
        // A stream that failed to open is in a failed state as well, so this one test covers both
        // opening and writing.
        if (!out) fail(where + "." + lib, "cannot write " + file);
    }
}

json_object* readJournals(const std::vector<std::string>& names, const std::string& deviceRoot) {
    json_object* o = json_object_new_object();
    for (const std::string& name : names) {
        json_object* lines = json_object_new_array();
        // If the log does not exist, the first getline fails and the name gets an empty array, the
        // same as for an empty log.
        std::ifstream in(deviceRoot + "/standin/journal/" + name + ".log");
        for (std::string line; std::getline(in, line);) json_object_array_add(lines, json_object_new_string(line.c_str()));
        json_object_object_add(o, name.c_str(), lines);
    }
    return o;
}

json_object* wrapperJournals(const WrapperSpec& spec) { return readJournals(spec.journals, spec.deviceRoot); }

namespace {

// The process entry once per type, all at once, each thread naming its own type; the first
// failing status (0 when all succeed), every status in *statuses.
int processByTypes(AlgoEntryFunc fn, const std::vector<int>& types, android::AlgoProcessData* r,
                   std::vector<int>* statuses) {
    // Sized before any thread starts: each thread then writes its own element and the vector does
    // not move under them.
    statuses->assign(types.size(), 0);
    std::vector<std::thread> threads;
    // The index is captured by value because it changes while the threads run. The rest is
    // captured by reference, which holds because the joins below come before the function returns.
    for (size_t i = 0; i < types.size(); ++i)
        threads.emplace_back([&, i] {
            // The key ends in the kernel's id of the running thread, so it has to be set inside
            // the thread, and before the entry is called. In thread 4711 the key is
            // process_type4711.
            if (r->pParamsHolder != nullptr)
                r->pParamsHolder->setValue("process_type" + std::to_string(long(syscall(SYS_gettid))),
                                           std::to_string(types[i]));
            (*statuses)[i] = fn(r);
        });
    for (std::thread& t : threads) t.join();
    // First in the order of the types, not in time: statuses 0, 5 and 3 give 5, whichever thread
    // ended first.
    for (int s : *statuses)
        if (s != 0) return s;
    return 0;
}

// Slot 0's handle and what the host describes of its buffer.
json_object* slotZero(const android::AlgoProcessData* r) {
    void* buffer = r->dizInputBuff[0].imageBuffer;
    // An empty slot still gives an object, with the handle alone. Comparing the handle before and
    // after the calls shows whether slot 0 now holds another buffer.
    json_object* o = buffer != nullptr ? describeHostBuffer(buffer) : json_object_new_object();
    char handle[32];
    std::snprintf(handle, sizeof handle, "%p", buffer);
    json_object_object_add(o, "handle", json_object_new_string(handle));
    return o;
}

// The colour filter's record of the look, as the request carries it after the calls.
json_object* filterEffectReport(const android::FilterEffectInfo& info) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "scale", json_object_new_double(info.scale));
    json_object_object_add(o, "intensity", json_object_new_int(info.intensity));
    json_object_object_add(o, "orientation", json_object_new_int(info.orientation));
    json_object_object_add(o, "pro_mist", json_object_new_int(info.proMistEnable));
    json_object_object_add(o, "pro_mist_type", json_object_new_int(info.proMistType));
    json_object_object_add(o, "has_look", json_object_new_int(info.hasLook));
    json_object_object_add(o, "look", json_object_new_string(info.lookName));
    return o;
}

}  // namespace

bool findWrapperRecord(const Library& lib, int algo, AlgoWrapper* out) {
    auto* list = reinterpret_cast<GetAlgoWrapperListFn>(lib.symbol("getAlgoWrapperList"));
    std::vector<AlgoWrapper> table(DIZ_ALGO_MAX);
    // The library is told the table's size in bytes but answers with a number of records. A
    // missing symbol counts as -1, so the loop does not run and the result is false.
    const int count = list != nullptr ? list(table.data(), table.size() * sizeof(AlgoWrapper)) : -1;
    bool found = false;
    // The second condition holds the loop inside the table even if the library reports more
    // records than fit.
    for (int i = 0; i < count && i < int(table.size()); ++i) {
        // The search goes on after a hit, so of two records with the same type the later one ends
        // up in *out.
        if (int(table[size_t(i)].algoType) != algo) continue;
        *out = table[size_t(i)];
        found = true;
    }
    return found;
}

void parseWrapperStep(json_object* v, WrapperSpec* spec) {
    const std::string where = "wrapper";
    expectType(v, json_type_object, where);
    checkKeys(v, {"algo", "calls", "journals", "process_params", "debug_properties", "process_types", "read_params",
                  "pre_sent", "ai_cut_bitmap"},
              where);
    spec->algo = parseAlgo(requireField(v, "algo", where), sub(where, "algo"), nullptr);
    if (json_object* calls = field(v, "calls")) {
        expectType(calls, json_type_array, sub(where, "calls"));
        for (size_t i = 0; i < json_object_array_length(calls); ++i) {
            const std::string w = idx(sub(where, "calls"), i);
            json_object* item = json_object_array_get_idx(calls, i);
            // A fresh setup for each item, so nothing carries over from the call before. An item
            // that is a plain string adds its default setup too, which keeps calls and setups the
            // same length.
            WrapperCallSetup setup;
            std::string call;
            if (json_object_get_type(item) == json_type_object) {
                checkKeys(item, {"call", "params", "fail_hardware_allocation", "metadata", "controls"}, w);
                call = getString(requireField(item, "call", w), sub(w, "call"));
                if (json_object* params = field(item, "params")) parseParams(params, sub(w, "params"), &setup.params);
                // 0 means no fault, since runWrapperStep arms one only for values above 0.
                if (json_object* n = field(item, "fail_hardware_allocation"))
                    setup.failHardwareAllocation = int(getInt(n, sub(w, "fail_hardware_allocation"), 0, 1000));
                if (json_object* m = field(item, "metadata")) {
                    setup.metadataWhere = sub(w, "metadata");
                    // The entries are dropped; this pass only brings a bad entry to light while
                    // the section is being read. applyCallSetup parses the kept text again and
                    // uses the stored path in its errors.
                    parseMetaEntries(m, setup.metadataWhere);
                    setup.metadata = json_object_to_json_string_ext(m, JSON_C_TO_STRING_PLAIN);
                }
                if (json_object* c = field(item, "controls")) parseControls(c, sub(w, "controls"), &setup.controls);
            } else {
                call = getString(item, w);
            }
            bool known = false;
            for (const std::string& k : knownCalls()) known |= k == call;
            known |= extraCall(call);
            // The list in this message is written out by hand, so it has to follow any change to
            // knownCalls or extraCall.
            if (!known)
                fail(w, "unknown call \"" + call +
                            "\" (known: register, process, get_info, unregister, check_switch_model, context_init, "
                            "cancel, context_uninit, release_resource, ref_register, ref_pre_process, ref_process, "
                            "ref_process_alt, ref_unregister)");
            spec->calls.push_back(call);
            spec->setups.push_back(setup);
        }
    } else {
        // Without the key the default four run, each with an empty setup. An empty "calls" array
        // is different: it runs none.
        spec->calls = knownCalls();
        spec->setups.resize(spec->calls.size());
    }
    if (json_object* names = field(v, "journals")) {
        expectType(names, json_type_array, sub(where, "journals"));
        for (size_t i = 0; i < json_object_array_length(names); ++i)
            spec->journals.push_back(getNonEmptyString(json_object_array_get_idx(names, i), idx(sub(where, "journals"), i)));
    }
    if (json_object* params = field(v, "process_params")) parseParams(params, sub(where, "process_params"), &spec->processParams);
    // Set to 1 or 0 only when the key is given. runWrapperStep leaves the global flag alone for
    // negative values, so this field has three states.
    if (json_object* d = field(v, "debug_properties")) spec->debugProperties = getBool(d, sub(where, "debug_properties")) ? 1 : 0;
    if (json_object* types = field(v, "process_types")) {
        expectType(types, json_type_array, sub(where, "process_types"));
        const size_t n = json_object_array_length(types);
        // processByTypes starts one thread for each type, so this also limits how many run at
        // once.
        if (n < 1 || n > 8) fail(sub(where, "process_types"), "1 to 8 process types");
        for (size_t i = 0; i < n; ++i)
            spec->processTypes.push_back(
                int(getInt(json_object_array_get_idx(types, i), idx(sub(where, "process_types"), i), 0, 1000)));
    }
    if (json_object* list = field(v, "pre_sent")) {
        const std::string w = sub(where, "pre_sent");
        expectType(list, json_type_array, w);
        const size_t n = json_object_array_length(list);
        if (n > 24) fail(w, "at most 24 pre-sent frames");
        for (size_t i = 0; i < n; ++i) {
            json_object* e = json_object_array_get_idx(list, i);
            const std::string we = idx(w, i);
            expectType(e, json_type_object, we);
            checkKeys(e, {"frame", "slot"}, we);
            WrapperSpec::PreSent p;
            // runWrapperStep uses frame as an index into dizInputBuff and logicMeta without
            // testing it again, so this range has to stay inside both arrays.
            p.frame = int(getInt(requireField(e, "frame", we), sub(we, "frame"), 0, 22));
            // Slots outside 0..23 are allowed: the record must refuse them.
            if (json_object* f = field(e, "slot")) p.slot = int(getInt(f, sub(we, "slot"), -1000, 1000));
            spec->preSent.push_back(p);
        }
    }
    if (json_object* names = field(v, "read_params")) {
        expectType(names, json_type_array, sub(where, "read_params"));
        for (size_t i = 0; i < json_object_array_length(names); ++i)
            spec->readParams.push_back(
                getNonEmptyString(json_object_array_get_idx(names, i), idx(sub(where, "read_params"), i)));
    }
    if (json_object* size = field(v, "ai_cut_bitmap")) {
        const std::string w = sub(where, "ai_cut_bitmap");
        expectType(size, json_type_array, w);
        if (json_object_array_length(size) != 2) fail(w, "[width, height]");
        // Sides start at 1, which leaves 0 free to mean that no bitmap was asked for. At the upper
        // limit the bitmap takes 4096 * 4096 * 4 bytes, or 64 MiB.
        for (size_t i = 0; i < 2; ++i)
            spec->aiCutBitmap[i] = int(getInt(json_object_array_get_idx(size, i), idx(w, i), 1, 4096));
    }
    // Set last, so a section that fails on the way is not marked as present; runWrapperStep does
    // nothing without this mark.
    spec->present = true;
}

namespace {

// A host buffer of the same geometry and format holding a copy of the source's bytes.
void* copyHostBuffer(void* source) {
    DizBufferDesc d;
    // A missing source gives null, as do a failed description and a failed allocation below. The
    // pre-sent entry then carries a null image, which settlePreSent accepts.
    if (source == nullptr || camDizBufferDesc(source, &d) != 0) return nullptr;
    void* copy = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(d.width, d.height, d.format, &copy, d.usage, "pre-sent", __FILE__,
                                            __LINE__) != 0)
        return nullptr;
    DizBufferPlanes from, to;
    // The bytes go over in one block starting at plane 0, which counts on both buffers having the
    // same layout. Taking the smaller of the two sizes keeps the copy inside both allocations.
    if (camDizBufferLockPlanes(source, &from, 3, -1) == 0 && camDizBufferLockPlanes(copy, &to, 3, -1) == 0)
        std::memcpy(to.planes[0].data, from.planes[0].data, std::min(from.allocSize, to.allocSize));
    camDizBufferUnlock(source);
    camDizBufferUnlock(copy);
    return copy;
}

// Compares handles, not contents. A null handle would match any empty slot, so the caller has to
// rule null out first, as settlePreSent does.
bool inSlots(const android::AlgoProcessData* r, const void* buffer) {
    for (const android::DIZBufferInfo& b : r->dizInputBuff)
        if (b.imageBuffer == buffer) return true;
    return false;
}

// The entries after the calls; the host takes back each buffer no slot took.
json_object* settlePreSent(android::AlgoProcessData* r) {
    json_object* list = json_object_new_array();
    for (android::PreSendFrameInfo& e : r->preSendFrameInfos) {
        json_object* o = json_object_new_object();
        json_object_object_add(o, "slot", json_object_new_int(e.slotIndex));
        // Decides who owns the buffer: one found in a slot now belongs to the request, and
        // releasing it here would pull it from under that slot.
        const bool taken = e.imagePtr != nullptr && inSlots(r, e.imagePtr);
        json_object_object_add(o, "taken", json_object_new_boolean(taken));
        // The description has to be made before the release below. An entry without an image is
        // reported as JSON null.
        json_object_object_add(o, "image", e.imagePtr != nullptr ? describeHostBuffer(e.imagePtr) : nullptr);
        if (!taken && e.imagePtr != nullptr) releaseHostBuffer(e.imagePtr);
        // Dropped in both cases, so no entry still names a buffer when the list is cleared.
        e.imagePtr = nullptr;
        json_object_array_add(list, o);
    }
    r->preSendFrameInfos.clear();
    return list;
}

// The host's AI cut bitmap, tracked: the request frees the block its parameter names.
void handAiCutBitmap(const WrapperSpec& spec, android::AlgoProcessData* r) {
    // The bitmap's address travels as a parameter, so without a params holder there is no way to
    // hand it over and nothing is allocated.
    if (spec.aiCutBitmap[0] == 0 || r->pParamsHolder == nullptr) return;
    const size_t bytes = size_t(spec.aiCutBitmap[0]) * size_t(spec.aiCutBitmap[1]) * 4;
    auto* bmp = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(1, bytes, __FILE__, __LINE__));
    // Returning before any parameter is set keeps address, width and height together: the request
    // carries all three or none.
    if (bmp == nullptr) return;
    // Every pixel becomes opaque mid grey: 128 in three bytes and 255 in the fourth. A 100 x 50
    // bitmap fills 20000 bytes this way.
    for (size_t i = 0; i < bytes; i += 4) bmp[i] = bmp[i + 1] = bmp[i + 2] = 128, bmp[i + 3] = 255;
    r->pParamsHolder->setValue("aicutparambmpobj", std::to_string(reinterpret_cast<uintptr_t>(bmp)));
    r->pParamsHolder->setValue("ai_cut_bmp_width", std::to_string(spec.aiCutBitmap[0]));
    r->pParamsHolder->setValue("ai_cut_bmp_height", std::to_string(spec.aiCutBitmap[1]));
}

// Each filled slot's geometry after the calls and the AI cut result count.
json_object* slotsReport(android::AlgoProcessData* r) {
    json_object* o = json_object_new_object();
    json_object* slots = json_object_new_array();
    // One element is added per slot, so the position in the array is the slot's number: null for
    // an empty slot, [width, height] for a filled one, and an empty array if its buffer cannot be
    // described.
    for (const android::DIZBufferInfo& b : r->dizInputBuff) {
        if (b.imageBuffer == nullptr) {
            json_object_array_add(slots, nullptr);
            continue;
        }
        DizBufferDesc d;
        json_object* e = json_object_new_array();
        if (camDizBufferDesc(b.imageBuffer, &d) == 0) {
            json_object_array_add(e, json_object_new_int(int(d.width)));
            json_object_array_add(e, json_object_new_int(int(d.height)));
        }
        json_object_array_add(slots, e);
    }
    json_object_object_add(o, "sizes", slots);
    json_object_object_add(o, "ai_cut_result_count", json_object_new_int(r->aiCutResultCount));
    return o;
}

}  // namespace

json_object* runWrapperStep(const Library& lib, const WrapperSpec& spec, android::AlgoProcessData* r,
                            std::vector<std::string>* lines) {
    if (!spec.present) return nullptr;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "algo", json_object_new_int(spec.algo));
    AlgoWrapper record;
    // w points at the local copy, so it stays valid for the whole function.
    const AlgoWrapper* w = findWrapperRecord(lib, spec.algo, &record) ? &record : nullptr;
    if (w == nullptr) {
        json_object_object_add(o, "error", json_object_new_string("no wrapper record of this algorithm"));
        lines->push_back("wrapper " + std::to_string(spec.algo) + ": no record");
        return o;
    }
    // Taken before the request is prepared in any way, so that slot0_after also shows a buffer
    // exchanged during preparation.
    json_object_object_add(o, "slot0_before", slotZero(r));
    // A filter capture gets the host's look record and the place of the unfiltered copy.
    android::FilterEffectInfo filterInfo;
    const bool filter = spec.algo == DIZ_ALGO_FILTER;
    if (filter) {
        r->filterEffectInfo = &filterInfo;
        // Points back into the request itself, so a buffer stored through this pointer is the one
        // reported below as src_image.
        r->srcImageSlot = &r->srcImage;
    }
    // The flag is global and is not put back here, so the setting outlasts this step.
    if (spec.debugProperties >= 0) g_PropEnableFlag = spec.debugProperties != 0;
    prepareHybridRaw(spec.algo, r);
    handAiCutBitmap(spec, r);
    // Emptied first, so the journal read at the end covers this step alone.
    android::clearB2yJournal();
    for (const WrapperSpec::PreSent& p : spec.preSent) {
        android::PreSendFrameInfo e;
        // A copy with a handle of its own, because settlePreSent later tells by the handle whether
        // a slot took it; the frame's own buffer would be found in its slot from the start.
        e.imagePtr = copyHostBuffer(r->dizInputBuff[p.frame].imageBuffer);
        e.logicMetadata = r->logicMeta[p.frame];
        e.frameId = r->dizInputBuff[p.frame].frameId;
        e.slotIndex = p.slot;
        r->preSendFrameInfos.push_back(e);
    }
    json_object* calls = json_object_new_array();
    for (size_t k = 0; k < spec.calls.size(); ++k) {
        const std::string& call = spec.calls[k];
        const WrapperCallSetup none;
        // The empty setup stands in if the list of setups is shorter than the list of calls, so
        // the index never runs past its end.
        const WrapperCallSetup& setup = k < spec.setups.size() ? spec.setups[k] : none;
        json_object* c = json_object_new_object();
        json_object_object_add(c, "call", json_object_new_string(call.c_str()));
        // "get_info" has no branch here because its function takes another argument type; it is
        // handled on its own below.
        AlgoEntryFunc fn = call == "register" ? w->registerFunc : call == "process" ? w->process
                           : call == "unregister" ? w->unregister
                           : call == "check_switch_model" ? w->checkSwitchModel : call == "context_init" ? w->contextInit
                           : call == "context_uninit" ? w->contextUnInit : call == "cancel" ? w->cancel
                           : call == "release_resource" ? w->releaseResource
                           : call == "ref_register" ? w->refRegister
                           : call == "ref_pre_process" ? w->refPreProcess : call == "ref_process" ? w->refProcess
                           : call == "ref_process_alt" ? w->refProcessAlt
                           : call == "ref_unregister" ? w->refUnregister : nullptr;
        int status = 0;
        // The parameters for process go in first and the call's own second, so for the same key
        // the call's own value is the one written last. None are removed afterwards, so later
        // calls see them too.
        if (call == "process" && r->pParamsHolder != nullptr)
            for (const auto& [key, value] : spec.processParams) r->pParamsHolder->setValue(key, value);
        if (r->pParamsHolder != nullptr)
            for (const auto& [key, value] : setup.params) r->pParamsHolder->setValue(key, value);
        applyCallSetup(setup, spec.deviceRoot, r);
        // Armed as the last step before the call, so that allocations made during the setup are
        // not counted.
        if (setup.failHardwareAllocation > 0)
            DIZMemTrace::failNthAllocation(setup.failHardwareAllocation, DIZMemTrace::Kind::HardwareBuff);
        // If the record has no such function, this test fails, fn is null as well, and the call
        // ends up reported as missing.
        if (call == "get_info" && w->getInfo != nullptr) {
            android::AlgoInfoData info;
            status = w->getInfo(&info);
            json_object_object_add(c, "processTimeEstimate", json_object_new_int(info.processTimeEstimate));
            json_object_object_add(c, "runTimeMemSize", json_object_new_int(info.runTimeMemSize));
        } else if (fn != nullptr) {
            if (call == "process" && !spec.processTypes.empty()) {
                std::vector<int> statuses;
                // The call's status is the first failure in the order of the types; the full list
                // goes into the report beside it.
                status = processByTypes(fn, spec.processTypes, r, &statuses);
                json_object* list = json_object_new_array();
                for (int st : statuses) json_object_array_add(list, json_object_new_int(st));
                json_object_object_add(c, "statuses", list);
            } else {
                status = fn(r);
            }
            // Once the algorithm let its per-request resources go, the host's buffer manager ends
            // the locks it took for it.
            if (call == "release_resource")
                json_object_object_add(c, "locks_ended", json_object_new_int(android::DIZBufferManager::releaseLocks(r)));
        } else {
            // This path leaves through continue and skips the clearing below, so it has to disarm
            // the fault itself, or it would strike in the next call.
            if (setup.failHardwareAllocation > 0) DIZMemTrace::clearFaults();
            json_object_object_add(c, "missing", json_object_new_boolean(1));
            lines->push_back("wrapper " + call + ": no function");
            json_object_array_add(calls, c);
            continue;
        }
        if (setup.failHardwareAllocation > 0) DIZMemTrace::clearFaults();
        json_object_object_add(c, "status", json_object_new_int(status));
        lines->push_back("wrapper " + call + ": " + std::to_string(status));
        json_object_array_add(calls, c);
    }
    json_object_object_add(o, "calls", calls);
    json_object_object_add(o, "slot0_after", slotZero(r));
    // Done after the last call, since any of them may move a pre-sent buffer into a slot. Only
    // buffers outside the slots are released, so the slot reports below still read live ones.
    if (!spec.preSent.empty()) json_object_object_add(o, "pre_sent", settlePreSent(r));
    if (filter) {
        // filterInfo lives in this function's frame, so the request must not keep its address
        // after the return. The report reads the local record directly.
        r->filterEffectInfo = nullptr;
        json_object_object_add(o, "filter_effect", filterEffectReport(filterInfo));
        if (r->srcImage != nullptr) json_object_object_add(o, "src_image", describeHostBuffer(r->srcImage));
    }
    json_object_object_add(o, "frame_num", json_object_new_int(r->frameNum));
    if (spec.aiCutBitmap[0] != 0) json_object_object_add(o, "slots", slotsReport(r));
    json_object_object_add(o, "second_ipe_pass", json_object_new_int(r->reserved4352));
    json_object_object_add(o, "manager_locks", json_object_new_int(android::DIZBufferManager::heldLocks(r)));
    json_object* crop = json_object_new_array();
    for (int32_t v : {r->cropRect.left, r->cropRect.top, r->cropRect.right, r->cropRect.bottom})
        json_object_array_add(crop, json_object_new_int(v));
    json_object_object_add(o, "crop_rect", crop);
    // Read once all calls are over, so each journal covers the whole sequence and not a single
    // call.
    if (!spec.journals.empty()) json_object_object_add(o, "journals", wrapperJournals(spec));
    const std::vector<std::string> b2y = android::b2yJournal();
    if (!b2y.empty()) {
        // This array hides the lines parameter inside the block; the text lines for the caller are
        // not touched here.
        json_object* lines = json_object_new_array();
        for (const std::string& l : b2y) json_object_array_add(lines, json_object_new_string(l.c_str()));
        json_object_object_add(o, "b2y_journal", lines);
    }
    if (!spec.readParams.empty()) {
        json_object* params = json_object_new_object();
        for (const std::string& key : spec.readParams) {
            // Without a params holder each requested key is still listed, with empty text.
            const std::string value = r->pParamsHolder != nullptr ? r->pParamsHolder->getValue(key) : "";
            json_object_object_add(params, key.c_str(), json_object_new_string(value.c_str()));
        }
        json_object_object_add(o, "params", params);
    }
    // This report and the next are left out when their function returns null.
    if (json_object* h = hybridRawReport(spec.algo, r)) json_object_object_add(o, "hybrid_raw", h);
    if (json_object* seg = segResultReport(r)) json_object_object_add(o, "seg_result", seg);
    return o;
}

}  // namespace sim
