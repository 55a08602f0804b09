/*
 * Accompanies a run that includes hybrid raw: it gives the request what that algorithm needs from
 * the host, sends timed cancels from a thread and reports what the run changed. The HybridRawRoad
 * constructor must run before the algorithm, because it clears the journals and takes the
 * parameter snapshot that finish compares against. When the stages contain second-unit steps, it
 * also builds a second request, which runSecondHybridRawUnit reaches through a global pointer to
 * the active road. Both requests share one host interface object and so one list of recorded
 * passes.
 */
#include "HybridRawRoad.h"
#include "HybridRawStaged.h"

#include <json-c/json.h>

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZQmv.h"
#include "HostBuffers.h"
#include "HostRequest.h"
#include "Library.h"
#include "SubAlgoNames.h"
#include "OutputGeometry.h"
#include "Scenario.h"
#include "WrapperStep.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/SubAlgoInfo.h"

namespace sim {

namespace {

android::Quorvel& host() {
    static android::Quorvel q;  // outlives every request of the run
    return q;
}

// The raw fields are added to the description of the hardware buffer when there is one, otherwise
// to an empty object. A null image becomes a JSON null in the report.
json_object* rawImage(android::RawImage* raw) {
    if (raw == nullptr) return nullptr;
    json_object* o = raw->hwBuffer != nullptr ? describeHostBuffer(raw->hwBuffer) : json_object_new_object();
    json_object_object_add(o, "kind", json_object_new_int(raw->kind));
    json_object_object_add(o, "raw_width", json_object_new_int(raw->width));
    json_object_object_add(o, "raw_height", json_object_new_int(raw->height));
    json_object_object_add(o, "row_stride", json_object_new_int(raw->stride));
    return o;
}

// The sub-algorithm id that marks a stage step as hybrid raw, and also the id used to look up the
// process function for the second unit.
constexpr int kHybridRawRow = 1072;

// Set by a road that has a second request and cleared by its destructor. It lets a plain function
// call find the road without being handed one.
std::atomic<HybridRawRoad*> gActiveRoad{nullptr};

bool hasSecondSteps(const Scenario& s) {
    for (const StageSpec& stage : s.stages)
        for (const StageStepSpec& step : stage.steps)
            if (step.sub == kHybridRawSecondSub) return true;
    return false;
}

}  // namespace

// Returns -1 when no road with a second request is active, the same value runSecondUnit gives when
// it cannot run.
int runSecondHybridRawUnit(android::AlgoProcessData* first) {
    HybridRawRoad* road = gActiveRoad.load();
    return road != nullptr ? road->runSecondUnit(first) : -1;
}

// Returns null for a null record, and a record without a mask buffer gets a JSON null under "mask"
// so that the key is still there.
json_object* localHdrReport(const android::LocalHDRData* h) {
    if (h == nullptr) return nullptr;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "valid", json_object_new_int(h->valid));
    json_object_object_add(o, "mask", h->hwBuffer72 != nullptr ? describeHostBuffer(h->hwBuffer72) : nullptr);
    json_object_object_add(o, "mask_width", json_object_new_int(h->linearMaskWidth));
    json_object_object_add(o, "mask_height", json_object_new_int(h->linearMaskHeight));
    json_object_object_add(o, "mask_bit_depth", json_object_new_int(h->linearMaskBitDepth));
    json_object* crop = json_object_new_array();
    for (int32_t v : {h->maskcrop.left, h->maskcrop.top, h->maskcrop.right, h->maskcrop.bottom})
        json_object_array_add(crop, json_object_new_int(v));
    json_object_object_add(o, "crop", crop);
    json_object_object_add(o, "orientation", json_object_new_int(h->jpegOrientation));
    json_object_object_add(o, "mirror", json_object_new_int(h->mirror));
    json_object_object_add(o, "drc_gain", json_object_new_double(h->drcGain));
    json_object_object_add(o, "hdr_detected", json_object_new_double(h->hdrDetected));
    json_object_object_add(o, "exposure_time", json_object_new_double(h->exposureTime));
    json_object_object_add(o, "face_num", json_object_new_double(h->faceNum));
    json_object_object_add(o, "ai_scene", json_object_new_int(h->AIID));
    return o;
}

// Does nothing for other algorithms. It can be repeated on the same request, since the
// LocalHDRData is created only when missing.
void prepareHybridRaw(int algo, android::AlgoProcessData* r) {
    if (algo != kHybridRawAlgo || r == nullptr) return;
    if (r->pLocalHDRMeta == nullptr) {
        r->pLocalHDRMeta = new android::LocalHDRData();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(r->pLocalHDRMeta, sizeof(android::LocalHDRData), __FILE__, __LINE__));
    }
    // The pass list belongs to the shared host object, so preparing any request wipes the passes
    // recorded so far. Prepare all requests before the first one runs.
    host().clearCalls();
    r->pAlgoInterface = &host();
}

json_object* hybridRawReport(int algo, android::AlgoProcessData* r) {
    if (algo != kHybridRawAlgo || r == nullptr) return nullptr;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "frame_num", json_object_new_int(r->frameNum));
    json_object_object_add(o, "raw_image", rawImage(r->pOutputRawImage));
    json_object_object_add(o, "local_hdr", localHdrReport(r->pLocalHDRMeta));
    json_object* passes = json_object_new_array();
    for (const android::Quorvel::Call& c : host().calls())
        json_object_array_add(passes, json_object_new_string((c.pass + " " + c.note).c_str()));
    json_object_object_add(o, "host_passes", passes);
    json_object* params = json_object_new_object();
    if (r->pParamsHolder != nullptr) {
        // A fixed choice of parameters; those the holder lacks are left out, not reported as null.
        for (const char* k : {"ref_frame_index", "capture_mem_size", "hr_shift_face_num", "hr_shift_face_info",
                              "dng_baseline_exposure", "aigc_flag", "raw_remosaic_done", "ipe_output_buffer_format",
                              "crop_width", "crop_height"}) {
            if (r->pParamsHolder->hasValue(k))
                json_object_object_add(params, k, json_object_new_string(r->pParamsHolder->getValue(k).c_str()));
        }
    }
    json_object_object_add(o, "params", params);
    return o;
}

// An automatic pipeline decides by its flags alone: when the scenario has one, its stages are not
// looked at.
bool roadRunsHybridRaw(const Scenario& s) {
    if (s.hasAutoPipeline) {
        const auto& flags = s.autoPipeline.flags;
        return std::find(flags.begin(), flags.end(), "diz_subalgo_hybridraw") != flags.end();
    }
    if (!s.hasStages) return false;
    for (const StageSpec& stage : s.stages)
        for (const StageStepSpec& step : stage.steps)
            if (step.sub == kHybridRawRow) return true;
    return false;
}

// Prepares one or two requests, snapshots the parameters, then starts the cancel thread last, so
// that the thread finds all the members it uses filled in.
HybridRawRoad::HybridRawRoad(const Library& lib, const Scenario& s, const std::vector<Frame>& frames,
                             android::AlgoProcessData* request) {
    // Leaves request_ null, which makes finish return null for runs without hybrid raw.
    if (request == nullptr || !roadRunsHybridRaw(s)) return;
    request_ = request;
    prepareHybridRaw(kHybridRawAlgo, request);
    if (s.hasStages && hasSecondSteps(s)) {
        second_ = std::make_unique<HostRequest>();
        // Built from the same scenario and frames as the first request, but with buffers and
        // metadata of its own, so the two units do not write into each other's slots.
        second_->build(s, frames);
        prepareHybridRaw(kHybridRawAlgo, second_->record());
        auto lookup = reinterpret_cast<GetSubAlgoInfoByIdFn>(lib.symbol("getSubAlgoInfoById"));
        const android::SubAlgoInfo* row = lookup != nullptr ? lookup(static_cast<SubAlgoType>(kHybridRawRow)) : nullptr;
        // If the library lacks the lookup function or the row, this stays null and runSecondUnit
        // answers -1.
        secondProcess_ = row != nullptr ? row->func(ALGO_FUNC_PROCESS) : nullptr;
        // Published after second_ and secondProcess_ are set, so whoever loads the pointer finds a
        // road that is ready to use.
        gActiveRoad.store(this);
    }
    android::DIZQmv::getInstance()->clearJournal();
    // Taken after the request is prepared and before the algorithm runs; finish reports the
    // differences from this state.
    before_ = paramValueMap(request);
    for (const HybridRawCancel& c : s.hybridRaw.cancels) cancels_.emplace_back(c.afterMs, c.status);
    if (cancels_.empty()) return;
    AlgoWrapper record;
    AlgoEntryFunc cancel = findWrapperRecord(lib, kHybridRawAlgo, &record) ? record.cancel : nullptr;
    // Sized before the thread starts, so the thread just writes to existing elements. Without a
    // cancel function each result is -2 and no thread is started.
    cancelResults_.assign(cancels_.size(), cancel == nullptr ? -2 : 0);
    if (cancel == nullptr) return;
    canceller_ = std::thread([this, cancel] {
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < cancels_.size(); ++i) {
            // The times count from one common start, not from the previous cancel: entries of 100
            // and 250 ms fire at 100 and 250, not at 100 and 350. Entries run in list order, so
            // one with an earlier time than its predecessor fires immediately after it.
            std::this_thread::sleep_until(start + std::chrono::milliseconds(cancels_[i].first));
            // The host cancels a job through a request of its own naming the wanted state.
            android::DIZParamsHolder holder;
            holder.setValue("algo_cancel_status", cancels_[i].second ? "true" : "false");
            android::AlgoProcessData job;
            job.pParamsHolder = &holder;
            cancelResults_[i] = cancel(&job);
            // The holder lives on the stack, while the request's destructor deletes the holder it
            // points to, so the pointer must be cleared before job goes out of scope.
            job.pParamsHolder = nullptr;
        }
    });
}

// The thread uses members of this object, so it is joined before they go away; destroying a
// std::thread that is still joinable would also end the process.
HybridRawRoad::~HybridRawRoad() {
    if (canceller_.joinable()) canceller_.join();
    // Clears the pointer only if it still names this road, so a different road that took its place
    // stays active.
    if (gActiveRoad.load() == this) gActiveRoad.store(nullptr);
}

// Runs the second request on the calling thread with the process type the first request has for
// that thread.
int HybridRawRoad::runSecondUnit(android::AlgoProcessData* first) {
    if (second_ == nullptr || secondProcess_ == nullptr || first == nullptr || first->pParamsHolder == nullptr)
        return -1;
    android::AlgoProcessData* r = second_->record();
    // The key contains the thread id, for example "process_type4321", so units on different
    // threads keep their types apart. It also means this must be called on the thread whose type
    // the first request holds.
    const std::string key = "process_type" + std::to_string(static_cast<int>(gettid()));
    const std::string type = first->pParamsHolder->getValue(key);
    r->pParamsHolder->setValue(key, type);
    const int status = secondProcess_(r);
    // The lock covers the result list and not the process call above, so units on different
    // threads may overlap.
    std::lock_guard<std::mutex> lock(secondMutex_);
    // Text that does not start with a number is recorded as type 0.
    secondUnits_.emplace_back(std::atoi(type.c_str()), status);
    return status;
}

json_object* HybridRawRoad::secondReport() {
    android::AlgoProcessData* r = second_->record();
    json_object* o = json_object_new_object();
    json_object* units = json_object_new_array();
    // Units are listed in the order they finished, which can differ from the order they were
    // started.
    for (const auto& [type, status] : secondUnits_) {
        json_object* u = json_object_new_object();
        json_object_object_add(u, "process_type", json_object_new_int(type));
        json_object_object_add(u, "status", json_object_new_int(status));
        json_object_array_add(units, u);
    }
    json_object_object_add(o, "units", units);
    json_object_object_add(o, "frame_num", json_object_new_int(r->frameNum));
    void* slot0 = r->dizInputBuff[0].imageBuffer;
    json_object_object_add(o, "slot0", slot0 != nullptr ? describeHostBuffer(slot0) : nullptr);
    const char* flag = "hybridraw_status_flag";
    json_object_object_add(o, "status_flag",
                           r->pParamsHolder->hasValue(flag)
                               ? json_object_new_string(r->pParamsHolder->getValue(flag).c_str())
                               : nullptr);
    addStagedRecords(o, r);
    return o;
}

// Call it after the algorithm has returned. It waits for the thread first, so all cancel results
// are in; a cancel timed later than the end of the run therefore delays the report until it has
// fired.
json_object* HybridRawRoad::finish() {
    if (canceller_.joinable()) canceller_.join();
    if (request_ == nullptr) return nullptr;
    json_object* o = hybridRawReport(kHybridRawAlgo, request_);
    void* slot0 = request_->dizInputBuff[0].imageBuffer;
    json_object_object_add(o, "slot0", slot0 != nullptr ? describeHostBuffer(slot0) : nullptr);
    addStagedRecords(o, request_);
    json_object* cancels = json_object_new_array();
    for (size_t i = 0; i < cancels_.size(); ++i) {
        json_object* c = json_object_new_object();
        json_object_object_add(c, "after_ms", json_object_new_int(cancels_[i].first));
        json_object_object_add(c, "status", json_object_new_boolean(cancels_[i].second));
        json_object_object_add(c, "result", json_object_new_int(cancelResults_[i]));  // -2: no cancel entry
        json_object_array_add(cancels, c);
    }
    json_object_object_add(o, "cancels", cancels);
    json_object* hints = json_object_new_array();
    for (const std::string& line : android::DIZQmv::getInstance()->journal())
        json_object_array_add(hints, json_object_new_string(line.c_str()));
    json_object_object_add(o, "hints", hints);
    const std::map<std::string, std::string> after = paramValueMap(request_);
    json_object* written = json_object_new_object();
    for (const auto& [k, v] : after) {
        if (k.rfind("process_type", 0) == 0) continue;  // the runner's own
        auto was = before_.find(k);
        // Reports parameters that are new or have another value. With a=1, b=2 before and a=1,
        // b=3, c=4 after, the result holds b=3 and c=4.
        if (was == before_.end() || was->second != v) json_object_object_add(written, k.c_str(), json_object_new_string(v.c_str()));
    }
    // Parameters that disappeared during the run are listed with a JSON null, which sets them
    // apart from unchanged ones, which are not listed.
    for (const auto& [k, v] : before_)
        if (after.count(k) == 0) json_object_object_add(written, k.c_str(), nullptr);
    json_object_object_add(o, "params_written", written);
    if (second_ != nullptr) json_object_object_add(o, "second", secondReport());
    return o;
}

}  // namespace sim
