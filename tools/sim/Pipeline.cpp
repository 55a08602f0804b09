/*
 * Runs a scenario's processing stages against the library and records what happened in each step.
 * Stages come either from the scenario's own list or from units registered for a list of flags.
 * Library rows are looked up before the run; worker threads then only read them, while hooks
 * around each step fill a StepObs that the probes reach through a thread-local pointer. After the
 * run the runner's records and these observations are joined into a JSON report and text lines.
 * The run state is global, so runs must not overlap.
 */
#include "Pipeline.h"

#include <json-c/json.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "DIZCaptureAlgoTriggerInterface.h"
#include "DIZParamsHolder.h"
#include "HostBuffers.h"
#include "HybridRawRoad.h"
#include "PipelineConstructor.h"
#include "PipelineRunner.h"
#include "ProcPipeline.h"
#include "SegmentReport.h"
#include "SubAlgoNames.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/ProcPipelineC.h"
#include "dizcommon/SubAlgoInfo.h"

namespace sim {
namespace {

using android::AlgoProcessData;
using android::SubAlgoInfo;
using android::pipeline::ProcPipeline;
using android::pipeline::ProcPipelineC;
using GetAlgoTriggerInstanceFn = DIZCaptureAlgoTriggerInterface* (*)();
using Clock = std::chrono::steady_clock;

// Bounds the wait in probeMeet, so that a run whose meet probes cannot overlap ends with a failed
// step and does not hang.
constexpr auto kMeetWait = std::chrono::seconds(2);

// These ids are resolved inside this program and have no library row. A new one must be added
// here, in the step resolver and in the chain that names a step's origin in the report.
bool isProbe(int sub) {
    return sub == kProbeSub || sub == kProbeMeetSub || sub == kSetParamsSub || sub == kHybridRawSecondSub;
}

// What the hooks and probes saw of one step, written on the step's thread only.
struct StepObs {
    // Stays false for a step that the begin hook never reached, and the report then leaves out its
    // thread, times and trigger entries.
    bool ran = false;
    int tid = 0;
    double startMs = 0;
    double endMs = 0;
    // The trigger fields point to string literals, so nothing has to be freed; this first value
    // remains if the hook did not run.
    const char* triggerBegin = "not called";
    const char* triggerEnd = "not called";
    // Probe steps.
    bool probed = false;
    // The key, its presence, the raw text and the parsed number are kept apart, because a parsed 0
    // can mean absent, malformed or a real 0.
    std::string key;
    bool keyPresent = false;
    std::string seenText;
    int seen = 0;
    int probeTid = 0;
    double probeMs = 0;
    bool met = false;
    // set_params steps: the parameters to store.
    const std::vector<std::pair<std::string, std::string>>* params = nullptr;
};

// Run-wide state the probes reach (step functions take the request only).
Clock::time_point gRunStart;
// Set by the begin hook and cleared by the end hook on the thread that runs the step. Being
// thread-local, it lets steps on several workers each find their own record without a lock.
thread_local StepObs* tCurrent = nullptr;
std::mutex gMeetMutex;
std::condition_variable gMeetCv;
// Guarded by gMeetMutex and set back to 0 before each run.
int gMeetArrivals = 0;

double sinceStart() { return std::chrono::duration<double, std::milli>(Clock::now() - gRunStart).count(); }

// Reads "process_type" + thread id back as the library's steps do: signed 32-bit, base 10, 0 when absent.
int probeRecord(AlgoProcessData* request) {
    // May be null if the probe runs without a matching hook record; the request is still read, but
    // nothing is noted.
    StepObs* o = tCurrent;
    const int tid = static_cast<int>(gettid());
    android::DIZParamsHolder* holder = request ? request->pParamsHolder : nullptr;
    // The key holds the id of the calling thread, so the probe finds only a value stored for the
    // thread it runs on. For thread 1234 it is "process_type1234".
    const std::string key = "process_type" + std::to_string(tid);
    bool present = false;
    std::string text;
    if (holder) {
        present = holder->hasValue(key);
        text = holder->getValue(key);
    }
    int value = 0;
    if (!text.empty()) {
        // strtoll sets errno on overflow but does not clear it, so an old error would otherwise
        // spoil a good value.
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        // The whole text must be a number in range: "12" gives 12, while "12x" and "3000000000"
        // both leave 0.
        if (errno == 0 && end && *end == '\0' && v >= INT32_MIN && v <= INT32_MAX) value = static_cast<int>(v);
    }
    if (o) {
        o->probed = true;
        o->key = key;
        o->keyPresent = present;
        o->seenText = text;
        o->seen = value;
        o->probeTid = tid;
        o->probeMs = sinceStart();
    }
    return holder ? 0 : -1;
}

// Records, then waits until another meet probe of the run has arrived.
int probeMeet(AlgoProcessData* request) {
    // The record is taken before the wait, so its time shows when the probe arrived and not when
    // it was released.
    const int rc = probeRecord(request);
    std::unique_lock<std::mutex> lock(gMeetMutex);
    // Counting and notifying under the mutex means a waiting probe cannot miss the change. The
    // first arrival sleeps with a count of 1; the second raises it to 2, wakes the first and
    // passes its own test at once.
    ++gMeetArrivals;
    gMeetCv.notify_all();
    const bool met = gMeetCv.wait_for(lock, kMeetWait, [] { return gMeetArrivals >= 2; });
    if (tCurrent) tCurrent->met = met;
    // A failed record wins over the meeting's result; a timeout alone also gives -1.
    return rc != 0 ? rc : (met ? 0 : -1);
}

// Stores the step's parameters in the request's holder, as a host that changed them between steps.
int probeSetParams(AlgoProcessData* request) {
    android::DIZParamsHolder* holder = request ? request->pParamsHolder : nullptr;
    // A missing holder fails the step, while a step without parameters succeeds and changes
    // nothing.
    if (holder == nullptr) return -1;
    if (tCurrent && tCurrent->params)
        for (const auto& [key, value] : *tCurrent->params) holder->setValue(key, value);
    return 0;
}

// The facade's class lives in the library, whose type information is not exported: the calls
// go through its virtual table without a dynamic type check.
__attribute__((no_sanitize("vptr"))) void triggerBegin(DIZCaptureAlgoTriggerInterface* t, ProcPipeline* p, int index,
                                                       AlgoProcessData* request) {
    t->subAlgoProcessBegin(p, index, request);
}

__attribute__((no_sanitize("vptr"))) void triggerEnd(DIZCaptureAlgoTriggerInterface* t, ProcPipeline* p, int index,
                                                     AlgoProcessData* request) {
    t->subAlgoProcessEnd(p, index, request);
}

// Sub-algorithm rows of the library, looked up once before the run (the runner reads them concurrently).
struct Rows {
    GetSubAlgoInfoByIdFn lookup = nullptr;
    std::map<int, const SubAlgoInfo*> byId;

    // Changes the map, so it may be called only before the runner starts. A null answer is stored
    // too, which saves a second lookup of an unknown id.
    const SubAlgoInfo* get(int id) {
        auto it = byId.find(id);
        if (it != byId.end()) return it->second;
        const SubAlgoInfo* row = lookup ? lookup(static_cast<SubAlgoType>(id)) : nullptr;
        byId[id] = row;
        return row;
    }
    // Never inserts, so several workers may call it at once. An id that get was not asked for
    // before the run looks the same as an id without a row.
    const SubAlgoInfo* find(int id) const {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }
};

json_object* msValue(double ms) {
    // The number is stored with its own text, so the report prints 1.23456 as 1.235 and not with
    // all the digits of a double.
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ms);
    return json_object_new_double_s(ms, text);
}

const char* runStatusName(int status) {
    switch (status) {
        case android::pipeline::PIPELINE_RUN_OK: return "ok";
        case android::pipeline::PIPELINE_RUN_STEP_FAILED: return "step failed";
        case android::pipeline::PIPELINE_RUN_BAD_ARGUMENT: return "bad argument";
        case android::pipeline::PIPELINE_RUN_DUPLICATE_STAGE: return "duplicate stage";
        case android::pipeline::PIPELINE_RUN_MISSING_DEPENDENCY: return "missing dependency";
        case android::pipeline::PIPELINE_RUN_CYCLE: return "cycle";
    }
    // Reached for a status value with no case above, so the report still gets a readable word.
    return "unknown";
}

json_object* stringArray(const std::vector<std::string>& v) {
    json_object* a = json_object_new_array();
    for (const std::string& s : v) json_object_array_add(a, json_object_new_string(s.c_str()));
    return a;
}

// Stage records filled as the capture decision fills them (the scenario reader checked the bounds).
std::vector<ProcPipelineC> fillRecords(const std::vector<StageSpec>& stages) {
    // The records start value-initialised, so step and dependency slots beyond those filled below
    // keep their initial values.
    std::vector<ProcPipelineC> records(stages.size());
    for (size_t i = 0; i < stages.size(); ++i) {
        const StageSpec& s = stages[i];
        ProcPipelineC& r = records[i];
        // snprintf ends the name with a zero and cuts one that is too long for the field.
        // Dependencies are matched by name, so they must fit their field as well.
        std::snprintf(r.pipelineName, sizeof r.pipelineName, "%s", s.name.c_str());
        r.state = s.state;
        r.needCopy = s.needCopy;
        // The second bound keeps the write inside the fixed array even if the scenario has more
        // steps.
        for (size_t k = 0; k < s.steps.size() && k < size_t(ProcPipelineC::kMaxSteps); ++k) {
            r.procAlgoList[k].subAlgo = static_cast<SubAlgoType>(s.steps[k].sub);
            r.procAlgoList[k].funcType = static_cast<AlgoFuncType>(s.steps[k].funcType);
            r.procAlgoList[k].processType = s.steps[k].processType;
        }
        for (size_t k = 0; k < s.dependencies.size() && k < size_t(ProcPipelineC::kMaxDependencies); ++k)
            std::snprintf(r.dependency[k], ProcPipelineC::kNameLen, "%s", s.dependencies[k].c_str());
    }
    return records;
}

// The automatic road's stages: one per unit, in flag order.
struct AutoBuild {
    std::vector<ProcPipeline> stages;
    // Owned by whoever holds the struct until runPipeline attaches it to the report.
    json_object* flags = nullptr;
    size_t unitCount = 0;
};

AutoBuild buildAutoStages(const AutoPipelineSpec& spec, AlgoProcessData* request) {
    using namespace android::pipeline;
    AutoBuild out;
    // A local copy is handed to the constructor, so the scenario's list stays as it is for the
    // loop below.
    std::vector<std::string> names = spec.flags;
    PipelineConstructor constructor(names, request);
    AlgoUnitPipelineMap units;
    constructor.createPipeline(units);
    constructor.clearDataDependency(units);
    out.flags = json_object_new_array();
    std::vector<std::string> previous;  // stage names of the last flag that made any
    // The scenario's flag order decides the order of the stages, not the order in the map.
    for (const std::string& flag : spec.flags) {
        json_object* f = json_object_new_object();
        json_object_object_add(f, "name", json_object_new_string(flag.c_str()));
        auto it = units.find(flag);
        std::vector<std::string> made;
        if (it != units.end()) {
            for (std::shared_ptr<AlgoUnit>& unit : it->second) {
                ProcPipeline stage(unit);
                // Serial mode makes each stage wait for all stages of the last flag that produced
                // any. If A makes a1 and a2, B makes none and C makes c1, then c1 depends on a1
                // and a2. Dependencies the stage already has are not added twice.
                if (spec.serial)
                    for (const std::string& p : previous)
                        if (std::find(stage.dependency.begin(), stage.dependency.end(), p) == stage.dependency.end())
                            stage.dependency.push_back(p);
                // The name is copied before the stage is moved away on the next line.
                made.push_back(stage.pipelineName);
                out.stages.push_back(std::move(stage));
            }
        }
        json_object_object_add(f, "units", stringArray(made));
        json_object_array_add(out.flags, f);
        if (made.empty()) {
            std::fprintf(stderr, "quorvel-sim: auto_pipeline: no unit registered for %s\n", flag.c_str());
        } else {
            out.unitCount += made.size();
            // Updated only after all units of the flag are done, so units of one flag do not wait
            // for each other and may still run side by side.
            previous = made;
        }
    }
    return out;
}

}  // namespace

PipelineOutcome runPipeline(const Library& lib, const Scenario& s, AlgoProcessData* request) {
    using namespace android::pipeline;
    PipelineOutcome outcome;
    // A scenario without either road gets the default outcome. If both are set, the explicit
    // stages win throughout this function.
    if (!s.hasStages && !s.hasAutoPipeline) return outcome;

    json_object* rep = json_object_new_object();
    // Attached at once, so each later return hands the report over with what has been gathered so
    // far.
    outcome.report = rep;
    json_object_object_add(rep, "road", json_object_new_string(s.hasStages ? "stages" : "auto"));
    json_object_object_add(rep, "threads", json_object_new_int(s.threads));

    Rows rows;
    // A missing symbol does not stop the run; it is reported, and steps that need a library row
    // then resolve to no function.
    rows.lookup = reinterpret_cast<GetSubAlgoInfoByIdFn>(lib.symbol("getSubAlgoInfoById"));
    json_object_object_add(rep, "getSubAlgoInfoById", json_object_new_string(rows.lookup ? "ok" : "missing"));
    DIZCaptureAlgoTriggerInterface* trigger = nullptr;
    const char* triggerState = "missing";
    // The symbol may be missing or return null. Both leave trigger null, and the hooks test for
    // that before each call.
    if (auto get = reinterpret_cast<GetAlgoTriggerInstanceFn>(lib.symbol("getAlgoTriggerInstance"))) {
        trigger = get();
        triggerState = trigger ? "ok" : "null instance";
    }
    json_object_object_add(rep, "getAlgoTriggerInstance", json_object_new_string(triggerState));

    std::vector<ProcPipeline> stages;
    if (s.hasStages) {
        std::vector<ProcPipelineC> records = fillRecords(s.stages);
        for (ProcPipelineC& r : records) stages.emplace_back(r);
        json_object_object_add(rep, "records", json_object_new_int(int(records.size())));
        for (const StageSpec& st : s.stages)
            for (const StageStepSpec& step : st.steps)
                if (!isProbe(step.sub)) rows.get(step.sub);
    } else {
        // Unit stages name their sub-algorithm; map it to the row id for the report.
        for (int id = DIZ_SUB_ALGO_MIN; rows.lookup && id <= DIZ_SUB_ALGO_MAX; ++id) rows.get(id);
        // The names must be indexed before the units are turned into stages, because the resolver
        // set on the next line is used during that step.
        indexSubAlgoNames(rows.lookup);
        ProcPipeline::setSubAlgoNameResolver(resolveSubAlgoName);
        AutoBuild built = buildAutoStages(s.autoPipeline, request);
        // The resolver is global to the class, so it is removed as soon as the stages are built.
        ProcPipeline::setSubAlgoNameResolver(nullptr);
        stages = std::move(built.stages);
        json_object_object_add(rep, "flags", built.flags);
        json_object_object_add(rep, "serial", json_object_new_boolean(s.autoPipeline.serial));
        // An empty "stages" array is still written, so a reader of the report finds the same key
        // on this path as after a run.
        if (built.unitCount == 0) {
            outcome.runnable = false;
            outcome.error = "auto_pipeline: no unit registered for any of the flags";
            json_object_object_add(rep, "result", json_object_new_string("no stage"));
            json_object_object_add(rep, "error", json_object_new_string(outcome.error.c_str()));
            json_object_object_add(rep, "stages", json_object_new_array());
            outcome.lines.push_back("pipeline (auto): no stage: " + outcome.error);
            return outcome;
        }
    }

    // Observations per stage and step, found by the hooks from the stage's address.
    std::vector<std::vector<StepObs>> obs(stages.size());
    // The hooks are given a stage pointer, so the address serves as the key. The stages vector
    // must not grow, shrink or be moved from here until the run is over.
    std::map<const ProcPipeline*, size_t> stageIndex;
    std::map<std::string, size_t> stageByName;
    for (size_t i = 0; i < stages.size(); ++i) {
        // Each stage gets its full number of records now. Pointers into them are handed out during
        // the run, so resizing later would leave them dangling.
        obs[i].resize(stages[i].procAlgoList.size());
        if (s.hasStages && i < s.stages.size())
            for (size_t k = 0; k < obs[i].size() && k < s.stages[i].steps.size(); ++k)
                obs[i][k].params = &s.stages[i].steps[k].params;
        stageIndex[&stages[i]] = i;
        // emplace keeps the first stage if a name occurs twice.
        stageByName.emplace(stages[i].pipelineName, i);
    }
    // Gives null for an unknown stage or an index out of range, so the hooks can simply do nothing
    // in those cases. It only reads the maps, and each step has its own record, so the workers
    // need no lock.
    auto find = [&](ProcPipeline* p, int index) -> StepObs* {
        auto it = stageIndex.find(p);
        if (it == stageIndex.end() || index < 0 || size_t(index) >= obs[it->second].size()) return nullptr;
        return &obs[it->second][size_t(index)];
    };

    PipelineRunner runner(s.threads);
    runner.setStepResolver([&rows](int sub, AlgoFuncType funcType) -> StepFunc {
        if (sub == kProbeSub) return probeRecord;
        if (sub == kProbeMeetSub) return probeMeet;
        if (sub == kSetParamsSub) return probeSetParams;
        if (sub == kHybridRawSecondSub) return runSecondHybridRawUnit;
        // Uses find and not get, as workers may be in here at the same time. A missing row, or a
        // row without this function type, gives the runner no function.
        const SubAlgoInfo* row = rows.find(sub);
        return row ? row->func(funcType) : nullptr;
    });
    runner.setStepHooks(
        [&](ProcPipeline* p, int index, AlgoProcessData* req) {
            StepObs* o = find(p, index);
            if (!o) return;
            o->ran = true;
            o->tid = static_cast<int>(gettid());
            // A step that carries a unit counts as a real step even if its number equals a probe's
            // id, so the trigger is still called for it.
            if (isProbe(p->getAlgoUnitSubAlgoType(index)) && !p->getAlgoUnit(index)) {
                o->triggerBegin = "skipped";
            } else if (trigger) {
                triggerBegin(trigger, p, index, req);
                o->triggerBegin = "called";
            } else {
                o->triggerBegin = "missing";
            }
            // Taken after the trigger call, so that the trigger's own time is not counted as step
            // time.
            o->startMs = sinceStart();
            tCurrent = o;
        },
        [&](ProcPipeline* p, int index, AlgoProcessData* req) {
            StepObs* o = find(p, index);
            // Cleared before anything else, so that later work on this thread cannot write into a
            // finished step's record.
            tCurrent = nullptr;
            if (!o) return;
            // Taken before the trigger's end call, matching the begin hook.
            o->endMs = sinceStart();
            if (isProbe(p->getAlgoUnitSubAlgoType(index)) && !p->getAlgoUnit(index)) {
                o->triggerEnd = "skipped";
            } else if (trigger) {
                triggerEnd(trigger, p, index, req);
                o->triggerEnd = "called";
            } else {
                o->triggerEnd = "missing";
            }
        });

    {
        // Without this reset, arrivals from an earlier run would let the first meet probe pass
        // with no partner.
        std::lock_guard<std::mutex> lock(gMeetMutex);
        gMeetArrivals = 0;
    }
    // All times in the report count from here, so it has to be set before any worker starts.
    gRunStart = Clock::now();
    PipelineRunResult result = runner.run(&stages, request);
    // Read straight after the run, so building the report does not add to the total.
    const double totalMs = sinceStart();

    json_object_object_add(rep, "status", json_object_new_int(result.status));
    json_object_object_add(rep, "result", json_object_new_string(runStatusName(result.status)));
    json_object_object_add(rep, "time_ms", msValue(totalMs));
    if (json_object* seg = segResultReport(request)) json_object_object_add(rep, "seg_result", seg);
    if (s.hasStages) {
        // What in-place stages leave on the request: frame 0 and the crop.
        if (void* frame0 = request->dizInputBuff[0].imageBuffer)
            json_object_object_add(rep, "slot0_after", describeHostBuffer(frame0));
        json_object* crop = json_object_new_array();
        for (int32_t v : {request->cropRect.left, request->cropRect.top, request->cropRect.right, request->cropRect.bottom})
            json_object_array_add(crop, json_object_new_int(v));
        json_object_object_add(rep, "crop_rect", crop);
    }
    const std::string road = s.hasStages ? "stages" : "auto";
    // A negative status marks the scenario as not runnable and names the stages at fault. Any
    // other status, including a failed step if it is not negative, is named in the summary line
    // below.
    if (result.status < 0) {
        outcome.runnable = false;
        outcome.error = std::string(runStatusName(result.status)) + ": " + result.error;
        json_object_object_add(rep, "error", json_object_new_string(result.error.c_str()));
        json_object_object_add(rep, "bad_stages", stringArray(result.badStages));
        outcome.lines.push_back("pipeline (" + road + "): not run, " + outcome.error);
    } else {
        char head[160];
        // The line is cut at 159 characters if it grows longer; the report itself is not affected.
        std::snprintf(head, sizeof head, "pipeline (%s): %zu stages on %d thread%s, %s, %.3f ms", road.c_str(),
                      result.stages.size(), s.threads, s.threads == 1 ? "" : "s", runStatusName(result.status),
                      totalMs);
        outcome.lines.push_back(head);
    }

    json_object* stageList = json_object_new_array();
    for (const StageRunRecord& sr : result.stages) {
        // The runner's records are matched to stages by name, since they may come in another order
        // than the stages vector.
        auto at = stageByName.find(sr.name);
        if (at == stageByName.end()) continue;
        const size_t si = at->second;
        const ProcPipeline& stage = stages[si];
        json_object* so = json_object_new_object();
        json_object_object_add(so, "name", json_object_new_string(sr.name.c_str()));
        json_object_object_add(so, "thread", json_object_new_int(sr.threadId));
        json_object_object_add(so, "status", json_object_new_int(sr.status));
        json_object_object_add(so, "dependencies", stringArray(stage.dependency));
        // A stage whose first step never ran gets no times, rather than zeros that would look like
        // a start at the beginning of the run.
        if (!obs[si].empty() && obs[si].front().ran) {
            json_object_object_add(so, "start_ms", msValue(obs[si].front().startMs));
            json_object_object_add(so, "end_ms", msValue(obs[si].back().endMs));
        }
        std::string line = "  " + sr.name + " [thread " + std::to_string(sr.threadId) + "]:";
        json_object* stepList = json_object_new_array();
        for (const StepRunRecord& step : sr.steps) {
            // The index is checked because it comes from the runner's record; o stays null if
            // there is no matching observation.
            const StepObs* o = step.index >= 0 && size_t(step.index) < obs[si].size() ? &obs[si][size_t(step.index)] : nullptr;
            json_object* st = json_object_new_object();
            json_object_object_add(st, "index", json_object_new_int(step.index));
            json_object_object_add(st, "sub", json_object_new_int(step.subAlgo));
            json_object_object_add(st, "func", json_object_new_string(funcTypeName(step.funcType).c_str()));
            json_object_object_add(st, "func_type", json_object_new_int(step.funcType));
            json_object_object_add(st, "process_type", json_object_new_int(step.processType));
            // Where the step function came from.
            std::string from;
            // The unit's own function is tested before the probe ids, in line with the hooks,
            // where a unit also takes precedence over a probe's number.
            if (!step.funcName.empty()) {
                from = "unit " + step.funcName;
                json_object_object_add(st, "function", json_object_new_string(step.funcName.c_str()));
            } else if (step.subAlgo == kProbeSub) {
                from = "probe";
            } else if (step.subAlgo == kProbeMeetSub) {
                from = "probe_meet";
            } else if (step.subAlgo == kSetParamsSub) {
                from = "set_params";
            } else if (step.subAlgo == kHybridRawSecondSub) {
                from = "hybrid_raw_second";
            } else if (!rows.lookup) {
                from = "no getSubAlgoInfoById";
            } else if (const SubAlgoInfo* row = rows.find(step.subAlgo)) {
                // Tells a row that lacks this function type from an id with no row at all, which
                // ends in "no row" below.
                from = row->func(step.funcType) ? "row " + row->algoName : "row " + row->algoName + " without " + funcTypeName(step.funcType);
                json_object_object_add(st, "row", json_object_new_string(row->algoName.c_str()));
            } else {
                from = "no row";
            }
            json_object_object_add(st, "resolved", json_object_new_string(from.c_str()));
            json_object_object_add(st, "status", json_object_new_int(step.status));
            json_object_object_add(st, "time_ms", msValue(step.timeMs));
            if (o && o->ran) {
                json_object_object_add(st, "thread", json_object_new_int(o->tid));
                json_object_object_add(st, "start_ms", msValue(o->startMs));
                json_object_object_add(st, "end_ms", msValue(o->endMs));
                json_object* trig = json_object_new_object();
                json_object_object_add(trig, "begin", json_object_new_string(o->triggerBegin));
                json_object_object_add(trig, "end", json_object_new_string(o->triggerEnd));
                json_object_object_add(st, "trigger", trig);
            }
            std::string seen;
            if (o && o->probed) {
                json_object* p = json_object_new_object();
                json_object_object_add(p, "key", json_object_new_string(o->key.c_str()));
                json_object_object_add(p, "present", json_object_new_boolean(o->keyPresent));
                json_object_object_add(p, "text", json_object_new_string(o->seenText.c_str()));
                json_object_object_add(p, "process_type", json_object_new_int(o->seen));
                json_object_object_add(p, "thread", json_object_new_int(o->probeTid));
                json_object_object_add(p, "time_ms", msValue(o->probeMs));
                // Written for meet probes alone; for other probes a false would look like a failed
                // meeting.
                if (step.subAlgo == kProbeMeetSub) json_object_object_add(p, "met", json_object_new_boolean(o->met));
                json_object_object_add(st, "probe", p);
                // Compares what the probe read with the step's own process type. For a step with
                // process type 3 whose key is absent, the line says "saw 0 (MISMATCH)".
                seen = ", saw " + std::to_string(o->seen) + (o->seen == step.processType ? "" : " (MISMATCH)");
            }
            json_object_array_add(stepList, st);
            // One entry per step: origin, function type, process type and status, so a probe step
            // with process type 3 that went well ends in "pt 3 -> 0, saw 3;".
            line += " " + from + "/" + funcTypeName(step.funcType) + "/pt " + std::to_string(step.processType) + " -> " +
                    std::to_string(step.status) + seen + ";";
        }
        json_object_object_add(so, "steps", stepList);
        json_object_array_add(stageList, so);
        outcome.lines.push_back(line);
    }
    json_object_object_add(rep, "stages", stageList);
    return outcome;
}

}  // namespace sim
