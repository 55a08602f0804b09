#include "DecisionRoad.h"

#include <json-c/json.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "DIZBufferAccess.h"
#include "DIZCaptureAlgoTriggerInterface.h"
#include "DIZCaptureModeManager.h"
#include "DIZHostCallbacks.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZProcPipeline.h"
#include "HostRequest.h"
#include "IAPSDeferJobStatusCallback.h"
#include "OutputGeometry.h"
#include "PipelineRunner.h"
#include "SubAlgoNames.h"
#include "dizcommon/AlgoProcessData.h"

namespace sim {
namespace {

using android::AlgoProcessData;
using android::pipeline::ProcPipeline;
using Clock = std::chrono::steady_clock;
using GetPipelineInstanceFn = DIZProcPipeline* (*)();
using GetAlgoTriggerInstanceFn = DIZCaptureAlgoTriggerInterface* (*)();

constexpr int kMaxCaptures = 8;
constexpr int kMaxStepDelayMs = 1000;

[[noreturn]] void bad(const std::string& where, const std::string& what) { throw ScenarioError(where + ": " + what); }

json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

int intField(json_object* o, const char* key, int lo, int hi, int def) {
    json_object* v = member(o, key);
    if (!v) return def;
    const std::string where = std::string("decision.") + key;
    if (!json_object_is_type(v, json_type_int)) bad(where, "must be an integer");
    const int64_t n = json_object_get_int64(v);
    if (n < lo || n > hi) bad(where, "must lie in " + std::to_string(lo) + ".." + std::to_string(hi));
    return int(n);
}

bool boolField(json_object* o, const char* key, bool def) {
    json_object* v = member(o, key);
    if (!v) return def;
    if (!json_object_is_type(v, json_type_boolean)) bad(std::string("decision.") + key, "must be true or false");
    return json_object_get_boolean(v);
}

int algoType(json_object* v, const std::string& where) {
    if (json_object_is_type(v, json_type_int)) {
        const int64_t n = json_object_get_int64(v);
        if (n < 0 || n >= DIZ_ALGO_MAX) bad(where, "algorithm type outside 0.." + std::to_string(DIZ_ALGO_MAX - 1));
        return int(n);
    }
    if (json_object_is_type(v, json_type_string)) {
        const std::string name = json_object_get_string(v);
        for (const auto& entry : dizAlgoTypeNames())
            if (entry.first == name || entry.first == "diz_algo_" + name) return int(entry.second);
    }
    bad(where, "not an algorithm type number or name");
}

// The facade's class lives in the library, whose type information is not exported: calls go
// through its virtual table without a dynamic type check.
#define SIM_NO_VPTR __attribute__((no_sanitize("vptr")))

struct StepTimes {
    double beginMs = -1;     // before the trigger's begin
    double startMs = -1;     // the step starts (after the begin and the simulated work delay)
    double endMs = -1;       // the step returned, before the trigger's end
    double releasedMs = -1;  // after the trigger's end
};

struct Capture {
    HostRequest request;
    android::Quorvel host;  // the request's algorithm-interface object (post-process, IPE and serial passes)
    android::AlgoCaptureProcessDataInfo info;
    std::map<const ProcPipeline*, std::vector<StepTimes>> times;
    android::pipeline::PipelineRunResult result;
    bool kept = false;  // slot 0 right after the process step of DecisionSpec::keepAfter
    Frame keptFrame;
    uint32_t keptFormat = 0;
};

bool slotFrame(void* buffer, Frame* out);

class Road {
public:
    Road(const Scenario& s, DIZCaptureAlgoTriggerInterface* trigger, android::SubAlgoInfo* (*lookup)(SubAlgoType))
        : s_(s), spec_(s.decision), trigger_(trigger) {
        for (int id = DIZ_SUB_ALGO_MIN; id <= DIZ_SUB_ALGO_MAX; ++id) rows_[id] = lookup(static_cast<SubAlgoType>(id));
        start_ = Clock::now();
    }

    SIM_NO_VPTR void add(Capture& c) {
        trigger_->addExecuteJob(c.info.procData);
        trigger_->getAllPipelineNodes(&c.info);
    }
    SIM_NO_VPTR void remove(Capture& c) { trigger_->removeExecuteJob(c.info.procData); }

    void run(Capture& c) {
        for (ProcPipeline& p : c.info.pipelines) c.times[&p].resize(p.procAlgoList.size());
        android::pipeline::PipelineRunner runner(s_.threads);
        runner.setStepResolver([this](int sub, AlgoFuncType funcType) -> android::pipeline::StepFunc {
            auto it = rows_.find(sub);
            return it != rows_.end() && it->second ? it->second->func(funcType) : nullptr;
        });
        runner.setStepHooks([this, &c](ProcPipeline* p, int i, AlgoProcessData* r) { begin(c, p, i, r); },
                            [this, &c](ProcPipeline* p, int i, AlgoProcessData* r) { end(c, p, i, r); });
        c.result = runner.run(&c.info.pipelines, c.info.procData);
    }

    double now() const { return std::chrono::duration<double, std::milli>(Clock::now() - start_).count(); }

private:
    StepTimes* slot(Capture& c, ProcPipeline* p, int i) {
        auto it = c.times.find(p);
        return it != c.times.end() && i >= 0 && size_t(i) < it->second.size() ? &it->second[size_t(i)] : nullptr;
    }
    SIM_NO_VPTR void begin(Capture& c, ProcPipeline* p, int i, AlgoProcessData* r) {
        StepTimes* t = slot(c, p, i);
        if (t) t->beginMs = now();
        trigger_->subAlgoProcessBegin(p, i, r);
        if (spec_.stepDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(spec_.stepDelayMs));
        if (t) t->startMs = now();
    }
    SIM_NO_VPTR void end(Capture& c, ProcPipeline* p, int i, AlgoProcessData* r) {
        StepTimes* t = slot(c, p, i);
        if (t) t->endMs = now();
        const android::algolistKeyValueS& step = p->procAlgoList[size_t(i)];
        if (spec_.keepAfter != 0 && int(step.subAlgo) == spec_.keepAfter && step.funcType == ALGO_FUNC_PROCESS && !c.kept) {
            void* buffer = r->dizInputBuff[0].imageBuffer;
            DizHostBufferLayout l;
            c.keptFormat = DizHostBuffers::layout(buffer, &l) ? l.format : 0;
            c.kept = slotFrame(buffer, &c.keptFrame);
        }
        trigger_->subAlgoProcessEnd(p, i, r);
        if (t) t->releasedMs = now();
    }

    const Scenario& s_;
    const DecisionSpec& spec_;
    DIZCaptureAlgoTriggerInterface* trigger_;
    std::map<int, const android::SubAlgoInfo*> rows_;  // filled before any run, then only read
    Clock::time_point start_;
};

json_object* ms(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return json_object_new_double_s(v, text);
}

// Slot 0's image after the run, as a frame (NV21 and NV12 only).
// The platform's P010 variant the capture algorithms write.
constexpr uint32_t kP010Platform = 0x7FA30C0A;

bool slotFrame(void* buffer, Frame* out) {
    DizHostBufferLayout l;
    if (!DizHostBuffers::layout(buffer, &l) || l.planeCount != 2) return false;
    if (l.format == DIZ_FMT_NV21) {
        out->format = PixelFormat::NV21;
    } else if (l.format == DIZ_FMT_YCBCR_420_888) {
        out->format = PixelFormat::NV12;
    } else if (l.format == DIZ_FMT_P010 || l.format == kP010Platform) {
        out->format = PixelFormat::P010;
    } else {
        return false;
    }
    out->width = int(l.width);
    out->height = int(l.height);
    const uint32_t rowBytes = l.width * uint32_t(bytesPerSample(out->format));
    out->stride = int(rowBytes);
    out->data.clear();
    for (uint32_t y = 0; y < l.height; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(buffer, 0, y);
        out->data.insert(out->data.end(), row, row + rowBytes);
    }
    for (uint32_t y = 0; y < l.height / 2; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(buffer, 1, y);
        out->data.insert(out->data.end(), row, row + rowBytes);
    }
    return true;
}

// A slot's image as "<base>.<ext>" and a JPEG to look at; its report entry, or null (with *error).
json_object* writeFrame(const Frame& f, const char* base, const std::string& outDir, std::string* error) {
    const std::string raw = std::string(base) + "." + formatExtension(f.format);
    const std::string jpg = std::string(base) + ".jpg";
    FILE* fp = std::fopen((outDir + "/" + raw).c_str(), "wb");
    const bool rawOk = fp && std::fwrite(f.data.data(), 1, f.data.size(), fp) == f.data.size();
    if (fp) std::fclose(fp);
    if (!rawOk) {
        *error = "cannot write " + raw;
        return nullptr;
    }
    if (!writeJpeg(f, outDir + "/" + jpg, 90, error)) return nullptr;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "raw", json_object_new_string(raw.c_str()));
    json_object_object_add(o, "jpeg", json_object_new_string(jpg.c_str()));
    json_object_object_add(o, "width", json_object_new_int(f.width));
    json_object_object_add(o, "height", json_object_new_int(f.height));
    return o;
}

json_object* writeResult(const Capture& c, int index, const std::string& outDir, std::string* error) {
    Frame f;
    if (!slotFrame(c.info.procData->dizInputBuff[0].imageBuffer, &f)) {
        *error = "slot 0 holds no NV21, NV12 or P010 image";
        return nullptr;
    }
    char base[32];
    std::snprintf(base, sizeof base, "result_%02d", index);
    return writeFrame(f, base, outDir, error);
}

// Slot 0 as it was right after the kept step: "after_<sub>_NN.<ext>" with its host format code.
json_object* writeKept(const Capture& c, int sub, int index, const std::string& outDir) {
    char base[48];
    std::snprintf(base, sizeof base, "after_%d_%02d", sub, index);
    std::string error;
    json_object* o = writeFrame(c.keptFrame, base, outDir, &error);
    if (o == nullptr) {
        o = json_object_new_object();
        json_object_object_add(o, "error", json_object_new_string(error.c_str()));
    }
    json_object_object_add(o, "sub", json_object_new_int(sub));
    json_object_object_add(o, "format", json_object_new_int64(c.keptFormat));
    return o;
}

json_object* describe(const Capture& c) {
    json_object* o = json_object_new_object();
    const AlgoProcessData* r = c.info.procData;
    json_object_object_add(o, "identity", json_object_new_int64(r->identity));
    json_object_object_add(o, "status", json_object_new_int(c.result.status));
    json_object_object_add(o, "error", json_object_new_string(c.result.error.c_str()));
    json_object* stages = json_object_new_array();
    for (const ProcPipeline& p : c.info.pipelines) {
        json_object* st = json_object_new_object();
        json_object_object_add(st, "name", json_object_new_string(p.pipelineName.c_str()));
        json_object* deps = json_object_new_array();
        for (const std::string& d : p.dependency) json_object_array_add(deps, json_object_new_string(d.c_str()));
        json_object_object_add(st, "dependencies", deps);
        json_object* steps = json_object_new_array();
        const auto times = c.times.find(&p);
        for (const android::pipeline::StageRunRecord& sr : c.result.stages) {
            if (sr.name != p.pipelineName) continue;
            for (const android::pipeline::StepRunRecord& step : sr.steps) {
                json_object* so = json_object_new_object();
                json_object_object_add(so, "sub", json_object_new_int(step.subAlgo));
                json_object_object_add(so, "func", json_object_new_string(funcTypeName(step.funcType).c_str()));
                json_object_object_add(so, "process_type", json_object_new_int(step.processType));
                if (!step.funcName.empty()) json_object_object_add(so, "function", json_object_new_string(step.funcName.c_str()));
                json_object_object_add(so, "status", json_object_new_int(step.status));
                if (times != c.times.end() && step.index >= 0 && size_t(step.index) < times->second.size()) {
                    const StepTimes& t = times->second[size_t(step.index)];
                    json_object_object_add(so, "begin_ms", ms(t.beginMs));
                    json_object_object_add(so, "start_ms", ms(t.startMs));
                    json_object_object_add(so, "end_ms", ms(t.endMs));
                    json_object_object_add(so, "released_ms", ms(t.releasedMs));
                }
                json_object_array_add(steps, so);
            }
        }
        json_object_object_add(st, "steps", steps);
        json_object_array_add(stages, st);
    }
    json_object_object_add(o, "stages", stages);
    json_object* passes = json_object_new_array();
    for (const android::Quorvel::Call& call : c.host.calls()) json_object_array_add(passes, json_object_new_string(call.pass.c_str()));
    json_object_object_add(o, "host_passes", passes);
    // Parameters the builders write into the request.
    json_object* written = json_object_new_object();
    if (r->pParamsHolder != nullptr) {
        for (const char* key : {"fb_fdc_fusion_process", "faceinfo_serial_process", "src_mask_need_distoration",
                                "is_fb_stride_need_aligment"}) {
            if (r->pParamsHolder->hasValue(key))
                json_object_object_add(written, key, json_object_new_string(r->pParamsHolder->getValue(key).c_str()));
        }
    }
    json_object_object_add(o, "builder_params", written);
    // The request as the capture leaves it.
    json_object* request = json_object_new_object();
    json_object_object_add(request, "frame_num", json_object_new_int(r->frameNum));
    json_object_object_add(request, "meta_index", json_object_new_int(r->metaIndex));
    json_object_object_add(request, "second_ipe_pass", json_object_new_int(r->reserved4352));
    describeOutputGeometry(r, request);
    json_object_object_add(request, "slot0_metadata", describeMetadata(r->logicMeta[0]));
    json_object_object_add(o, "request", request);
    return o;
}

SIM_NO_VPTR void registerHost(DIZCaptureAlgoTriggerInterface* t) {
    t->setDeferJobRunningStatusCallback(android::DIZDeferJobHost::callback(), &android::DIZDeferJobHost::statusFunction);
}

SIM_NO_VPTR void announce(DIZCaptureAlgoTriggerInterface* t, int k, const std::vector<int>& algos) {
    std::vector<AlgoType> types;
    for (int a : algos) types.push_back(static_cast<AlgoType>(a));
    const std::string id = std::to_string(100 + k);
    t->addReadyJob({{"identity", id}, {"defer_job_seq_id", id}}, types);
}

SIM_NO_VPTR void clearReady(DIZCaptureAlgoTriggerInterface* t) { t->clearReadyJob(); }

SIM_NO_VPTR void stagesOf(DIZProcPipeline* builder, AlgoProcessData* request, std::vector<ProcPipeline>* out) {
    builder->getPipelinesList(request, out);
}

android::DIZDeferJobHost::Answer answerOf(const std::string& text) {
    using A = android::DIZDeferJobHost::Answer;
    if (text == "0") return A::Refuse;
    if (text == "none") return A::None;
    if (text == "empty") return A::EmptyList;
    return A::Allow;
}

}  // namespace

void parseDecisionRoad(json_object* v, Scenario* s) {
    if (!json_object_is_type(v, json_type_object)) bad("decision", "must be an object");
    static const char* const kKeys[] = {"captures", "overlap", "async", "camera_id", "answer", "ready_jobs",
                                        "step_delay_ms", "remove", "keep_after"};
    json_object_object_foreach(v, key, val) {
        (void)val;
        bool known = false;
        for (const char* k : kKeys) known = known || std::string(key) == k;
        if (!known) bad(std::string("decision.") + key, "unknown field");
    }
    DecisionSpec& d = s->decision;
    d.captures = intField(v, "captures", 1, kMaxCaptures, 1);
    d.overlap = boolField(v, "overlap", false);
    d.async = boolField(v, "async", false);
    d.cameraId = intField(v, "camera_id", 0, 255, 0);
    d.stepDelayMs = intField(v, "step_delay_ms", 0, kMaxStepDelayMs, 0);
    d.keepAfter = intField(v, "keep_after", DIZ_SUB_ALGO_MIN, DIZ_SUB_ALGO_MAX, 0);
    if (json_object* a = member(v, "answer")) {
        const std::string text = json_object_is_type(a, json_type_string) ? json_object_get_string(a) : "";
        if (text != "1" && text != "0" && text != "none" && text != "empty")
            bad("decision.answer", "must be \"1\", \"0\", \"none\" or \"empty\"");
        d.answer = text;
    }
    if (json_object* r = member(v, "remove")) {
        const std::string text = json_object_is_type(r, json_type_string) ? json_object_get_string(r) : "";
        if (text != "each" && text != "after_all") bad("decision.remove", "must be \"each\" or \"after_all\"");
        d.removeAfterAll = text == "after_all";
    }
    if (json_object* jobs = member(v, "ready_jobs")) {
        if (!json_object_is_type(jobs, json_type_array)) bad("decision.ready_jobs", "must be an array of algorithm lists");
        for (size_t i = 0; i < json_object_array_length(jobs); ++i) {
            const std::string where = "decision.ready_jobs[" + std::to_string(i) + "]";
            json_object* list = json_object_array_get_idx(jobs, i);
            if (!json_object_is_type(list, json_type_array)) bad(where, "must be an array of algorithms");
            std::vector<int> algos;
            for (size_t k = 0; k < json_object_array_length(list); ++k)
                algos.push_back(algoType(json_object_array_get_idx(list, k), where + "[" + std::to_string(k) + "]"));
            d.readyJobs.push_back(algos);
        }
    }
    s->hasDecision = true;
}

DecisionOutcome runDecisionRoad(const Library& lib, const Scenario& s, const std::vector<Frame>& frames,
                                const std::string& outDir) {
    DecisionOutcome out;
    if (!s.hasDecision) return out;
    const DecisionSpec& spec = s.decision;
    auto getBuilder = reinterpret_cast<GetPipelineInstanceFn>(lib.symbol("getPipelineInstance"));
    auto getTrigger = reinterpret_cast<GetAlgoTriggerInstanceFn>(lib.symbol("getAlgoTriggerInstance"));
    auto lookup = reinterpret_cast<GetSubAlgoInfoByIdFn>(lib.symbol("getSubAlgoInfoById"));
    DIZProcPipeline* builder = getBuilder ? getBuilder() : nullptr;
    DIZCaptureAlgoTriggerInterface* trigger = getTrigger ? getTrigger() : nullptr;
    out.report = json_object_new_object();
    json_object_object_add(out.report, "getPipelineInstance", json_object_new_string(builder ? "ok" : "missing"));
    json_object_object_add(out.report, "getAlgoTriggerInstance", json_object_new_string(trigger ? "ok" : "missing"));
    json_object_object_add(out.report, "getSubAlgoInfoById", json_object_new_string(lookup ? "ok" : "missing"));
    if (!builder || !trigger || !lookup) {
        // As a step whose export is missing: reported, and the run goes on.
        out.lines.push_back("decision: not run, the library lacks one of its exports");
        return out;
    }

    android::setAsyncProcessEnable(spec.async);
    android::DIZDeferJobHost::reset();
    android::DIZDeferJobHost::setAnswer(answerOf(spec.answer));
    registerHost(trigger);
    for (size_t k = 0; k < spec.readyJobs.size(); ++k) announce(trigger, int(k), spec.readyJobs[k]);
    indexSubAlgoNames(lookup);
    ProcPipeline::setSubAlgoNameResolver(resolveSubAlgoName);

    Road road(s, trigger, lookup);
    std::vector<std::unique_ptr<Capture>> captures;
    for (int k = 0; k < spec.captures; ++k) {
        auto c = std::make_unique<Capture>();
        c->request.build(s, frames);
        AlgoProcessData* r = c->request.record();
        r->identity = k + 1;
        r->captureSequenceId = k + 1;
        r->cameraId = spec.cameraId;
        r->pAlgoInterface = &c->host;
        c->info.procData = r;
        stagesOf(builder, r, &c->info.pipelines);
        captures.push_back(std::move(c));
    }
    if (spec.overlap) {
        for (auto& c : captures) road.add(*c);  // in arrival order
        std::vector<std::thread> threads;
        for (auto& c : captures) {
            Capture* cap = c.get();
            threads.emplace_back([&road, cap, &spec] {
                road.run(*cap);
                if (!spec.removeAfterAll) road.remove(*cap);
            });
        }
        for (std::thread& t : threads) t.join();
        if (spec.removeAfterAll)
            for (auto& c : captures) road.remove(*c);
    } else {
        for (auto& c : captures) {
            road.add(*c);
            road.run(*c);
            road.remove(*c);
        }
    }
    ProcPipeline::setSubAlgoNameResolver(nullptr);
    clearReady(trigger);

    json_object* list = json_object_new_array();
    for (size_t k = 0; k < captures.size(); ++k) {
        Capture& c = *captures[k];
        json_object* d = describe(c);
        std::string error;
        if (json_object* res = writeResult(c, int(k), outDir, &error)) {
            json_object_object_add(d, "result", res);
        } else {
            json_object_object_add(d, "result_error", json_object_new_string(error.c_str()));
        }
        if (c.kept) json_object_object_add(d, "kept", writeKept(c, spec.keepAfter, int(k), outDir));
        json_object_array_add(list, d);
        char line[160];
        std::snprintf(line, sizeof line, "decision capture %zu: %zu stages, run status %d", k + 1, c.info.pipelines.size(),
                      c.result.status);
        out.lines.push_back(line);
        if (c.result.status < 0) {
            out.ok = false;
            out.error = "decision capture " + std::to_string(k + 1) + ": " + c.result.error;
        }
    }
    json_object_object_add(out.report, "captures", list);
    json_object* calls = json_object_new_array();
    for (const DizHostCallbacks::DataCall& call : DizHostCallbacks::dataCalls()) {
        json_object* co = json_object_new_object();
        json_object_object_add(co, "code", json_object_new_int(call.code));
        json_object_object_add(co, "records", json_object_new_int(int(call.records)));
        json_object_object_add(co, "image_list", json_object_new_boolean(call.hasImageList));
        json_object_array_add(calls, co);
    }
    json_object_object_add(out.report, "data_calls", calls);
    json_object* defer = json_object_new_object();
    json_object_object_add(defer, "answer", json_object_new_string(spec.answer.c_str()));
    json_object_object_add(defer, "notifies", json_object_new_int(int(android::DIZDeferJobHost::notifyCount())));
    json_object* questions = json_object_new_array();
    for (const auto& q : android::DIZDeferJobHost::questions()) {
        json_object* qo = json_object_new_object();
        for (const params_key_value_t& kv : q.request) json_object_object_add(qo, kv.key.c_str(), json_object_new_string(kv.value.c_str()));
        json_object_array_add(questions, qo);
    }
    json_object_object_add(defer, "questions", questions);
    json_object_object_add(out.report, "defer", defer);
    return out;
}

}  // namespace sim
