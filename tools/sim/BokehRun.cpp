/*
 * Runs the wrapper step of a bokeh scenario, optionally beside a second capture on its own thread,
 * and records what is left behind. parseBokehAlongside reads the second capture's differences, and
 * alongsideScenario lays them over a copy of the main scenario. wrapperStep keeps lock counts,
 * held memory and the second capture's report in members until addToReport hands them to the
 * section's report, so it has to run first.
 */
#include "BokehRun.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "BokehRoad.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "Frames.h"
#include "HostRequest.h"
#include "Scenario.h"
#include "ScenarioJson.h"
#include "dizcommon/AlgoProcessData.h"

namespace sim {

namespace {

using namespace sj;

// Limits only the listed entries; the count and byte totals cover every allocation found.
constexpr size_t kListedAllocations = 16;

// Gives the highest serial among live allocations, or 0 when there are none. It serves as a mark
// and relies on serials growing: with 3 and 7 live the mark is 7, and if 8 and 9 follow and 8 is
// freed, heldSince reports only 9.
uint64_t lastSerial() {
    uint64_t last = 0;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList()) last = std::max(last, a.serial);
    return last;
}

// Tracked allocations made after the mark and still live.
json_object* heldSince(uint64_t mark) {
    size_t count = 0, bytes = 0;
    json_object* list = json_object_new_array();
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList()) {
        if (a.serial <= mark) continue;
        ++count;
        bytes += a.size;
        if (count <= kListedAllocations)
            json_object_array_add(list, json_object_new_string((a.file + ":" + std::to_string(a.line) + " " +
                                                                std::to_string(a.size) + " bytes")
                                                                   .c_str()));
    }
    json_object* o = json_object_new_object();
    json_object_object_add(o, "count", json_object_new_int64(int64_t(count)));
    json_object_object_add(o, "bytes", json_object_new_int64(int64_t(bytes)));
    json_object_object_add(o, "allocations", list);
    return o;
}

// Bounded by the slot array as well as by frameNum, and slots without a buffer are skipped.
int locksOnInputs(const android::AlgoProcessData* r) {
    int n = 0;
    for (int i = 0; i < r->frameNum && i < android::AlgoProcessData::kMaxBuffers; ++i)
        if (r->dizInputBuff[i].imageBuffer != nullptr) n += DizHostBuffers::lockCount(r->dizInputBuff[i].imageBuffer);
    return n;
}

// The scenario as the alongside capture's request sees it.
Scenario alongsideScenario(const Scenario& s) {
    const BokehAlongsideSpec& a = *s.bokeh.alongside;
    Scenario o = s;
    o.captureMode = a.captureMode;
    for (const auto& param : a.params) {
        // A name already present gets the new value in place, and others are appended: a=1, b=2
        // overlaid with b=3, c=4 gives a=1, b=3, c=4.
        auto it = std::find_if(o.params.begin(), o.params.end(), [&](const auto& p) { return p.first == param.first; });
        if (it != o.params.end()) {
            it->second = param.second;
        } else {
            o.params.push_back(param);
        }
    }
    o.wrapper = a.wrapper;
    // The line above replaces the whole wrapper spec, so the device root has to be put back after
    // it.
    o.wrapper.deviceRoot = s.deviceRoot;
    if (a.focusRoiGiven) {
        // The inherited focus tag is removed even when the new region is empty; that is how "none"
        // ends up with no tag, and a new region never stands beside the old one.
        o.metadata.erase(std::remove_if(o.metadata.begin(), o.metadata.end(),
                                        [](const MetaEntry& e) { return e.tagName == kFocusRoiTag; }),
                         o.metadata.end());
        if (!a.focusRoi.empty()) {
            std::vector<MetaEntry> roi = {focusRoiEntry(a.focusRoi)};
            resolveMetaEntries(&roi, "bokeh.alongside.focus_roi");
            o.metadata.push_back(roi[0]);
        }
    }
    if (a.previewStateGiven) o.bokeh.previewState = a.previewState;
    if (!a.roles.empty()) o.bokeh.roles = a.roles;
    // The copy describes a single capture, so it must not carry a further alongside one.
    o.bokeh.alongside = nullptr;
    return o;
}

std::vector<int32_t> roleList(json_object* v, const std::string& where) {
    expectType(v, json_type_array, where);
    const size_t n = json_object_array_length(v);
    if (n < 1 || n > 24) fail(where, "needs 1..24 values");
    std::vector<int32_t> out;
    for (size_t i = 0; i < n; ++i) out.push_back(int32_t(getInt(json_object_array_get_idx(v, i), idx(where, i), 0, 255)));
    return out;
}

}  // namespace

std::shared_ptr<BokehAlongsideSpec> parseBokehAlongside(json_object* v, const std::string& w) {
    expectType(v, json_type_object, w);
    checkKeys(v, {"capture_mode", "params", "wrapper", "focus_roi", "preview_state", "roles"}, w);
    auto a = std::make_shared<BokehAlongsideSpec>();
    // The capture mode and the wrapper are required; the other keys fall back to the main
    // scenario's values.
    a->captureMode = int(getInt(requireField(v, "capture_mode", w), sub(w, "capture_mode"), 0, 255));
    if (json_object* p = field(v, "params")) {
        expectType(p, json_type_object, sub(w, "params"));
        json_object_object_foreach(p, key, val) {
            if (!*key) fail(sub(w, "params"), "empty name");
            a->params.emplace_back(key, getString(val, sub(sub(w, "params"), key)));
        }
    }
    // The wrapper object's own messages name "wrapper"; its errors are this field's.
    try {
        parseWrapperStep(requireField(v, "wrapper", w), &a->wrapper);
    } catch (const ScenarioError& e) {
        throw ScenarioError(w + "." + e.what());
    }
    if (json_object* f = field(v, "focus_roi")) {
        // The flag is needed because "none" also gives an empty list, which would otherwise look
        // like an absent key. The preview state has one too, as its default of 1 is also a value
        // that can be given.
        a->focusRoiGiven = true;
        a->focusRoi = parseFocusRoi(f, sub(w, "focus_roi"));
    }
    if (json_object* p = field(v, "preview_state")) {
        a->previewStateGiven = true;
        a->previewState = int32_t(getInt(p, sub(w, "preview_state"), -1, 255));
    }
    // Needs no flag: roleList rejects an empty array, so empty can only mean absent.
    if (json_object* r = field(v, "roles")) a->roles = roleList(r, sub(w, "roles"));
    return a;
}

json_object* BokehRun::wrapperStep(const Library& lib, const Scenario& s, const std::vector<Frame>& frames,
                                   android::AlgoProcessData* request, std::vector<std::string>* lines) {
    // On this path ran_ stays false, so addToReport adds nothing.
    if (!s.bokeh.enabled || !s.wrapper.present || request == nullptr)
        return runWrapperStep(lib, s.wrapper, request, lines);
    ran_ = true;
    // Taken before the second request is built, so whatever that request allocates and does not
    // release is counted as well.
    const uint64_t mark = lastSerial();
    json_object* wrapper = nullptr;
    if (s.bokeh.alongside) {
        const Scenario other = alongsideScenario(s);
        HostRequest second;
        try {
            second.build(other, frames);
        } catch (const ScenarioError& e) {
            // A failed build costs only the second capture. The error goes to the report and the
            // lines, and the main step still runs by itself.
            alongside_ = json_object_new_object();
            json_object_object_add(alongside_, "error", json_object_new_string(e.what()));
            lines->push_back(std::string("alongside: ") + e.what());
            return runWrapperStep(lib, s.wrapper, request, lines);
        }
        applyBokehRequest(other, second.record());
        std::vector<std::string> otherLines;
        json_object* otherWrapper = nullptr;
        // Both wrapper steps start together.
        std::atomic<int> ready{0};
        // Each side adds one and then waits for the count to reach 2. Without this the calling
        // thread could be well into its step before the new thread has started. Both sides must
        // call it exactly once, or the other would spin forever.
        auto gate = [&ready] {
            ready.fetch_add(1);
            while (ready.load() < 2) std::this_thread::yield();
        };
        std::thread worker([&] {
            gate();
            // The worker writes to its own line list and result pointer, which this thread reads
            // only after the join, so neither needs a lock.
            otherWrapper = runWrapperStep(lib, other.wrapper, second.record(), &otherLines);
        });
        gate();
        wrapper = runWrapperStep(lib, s.wrapper, request, lines);
        worker.join();
        // Journals of libraries both captures use are whole only now.
        if (wrapper != nullptr && !s.wrapper.journals.empty())
            json_object_object_add(wrapper, "journals", wrapperJournals(s.wrapper));
        if (otherWrapper != nullptr && !other.wrapper.journals.empty())
            json_object_object_add(otherWrapper, "journals", wrapperJournals(other.wrapper));
        for (const std::string& line : otherLines) lines->push_back("alongside " + line);
        // Locks and the report have to be taken while the second request still exists; it is
        // destroyed at the end of this block.
        locks_ += locksOnInputs(second.record());
        alongside_ = bokehReport(other, frames, second.record());
        if (alongside_ == nullptr) alongside_ = json_object_new_object();
        if (otherWrapper != nullptr) json_object_object_add(alongside_, "wrapper", otherWrapper);
    } else {
        wrapper = runWrapperStep(lib, s.wrapper, request, lines);
    }
    locks_ += locksOnInputs(request);
    // Comes after the block above so that memory the second request frees in its destructor is not
    // reported as held.
    memory_ = heldSince(mark);
    return wrapper;
}

void BokehRun::addToReport(json_object* bokeh) {
    if (bokeh == nullptr || !ran_) return;
    json_object_object_add(bokeh, "locks_held", json_object_new_int(locks_));
    if (memory_ != nullptr) json_object_object_add(bokeh, "memory_held", memory_);
    if (alongside_ != nullptr) json_object_object_add(bokeh, "alongside", alongside_);
    // The report object now owns both, so the pointers are cleared to keep a second call from
    // adding the same objects again.
    memory_ = alongside_ = nullptr;
}

}  // namespace sim
