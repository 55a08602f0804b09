// The capture decision of one request: project 51203's rear-normal builder for a turbo-HDR
// capture with watermark and colour retouch, on the stage-record road (into the caller's zeroed
// 100 records, the zeroing outside the timing) and on the automatic road (host pipelines); the
// largest lists of 52813, 51425 and 51609.
#include <android/log.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "AllocFault.h"
#include "DizCaptureDecision.h"
#include "dizcommon/AlgoProcessData.h"

namespace {

using android::AlgoProcessData;
using android::pipeline::ProcPipeline;
using android::pipeline::ProcPipelineC;

DizCaptureDecision* decision51203() {
    static DizCaptureDecision* d = [] {
        for (auto& group : g_dizInterfaceLogInfo.mask)  // the service's usual switches: no log lines
            for (uint64_t& m : group) m = 0;
        __android_log_set_logger([](const struct __android_logger_data*, const char*) {});  // nor the host's
        DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", "[\"51203\"]");
        return DizCaptureDecisionFactory::createClient();
    }();
    return d;
}

std::unique_ptr<AlgoProcessData> turboHdrRequest() {
    auto r = std::make_unique<AlgoProcessData>();
    r->enabledAlgoList = {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_WATERMARK, DIZ_ALGO_CFR, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_AIMOON};
    r->capMode = static_cast<android::DIZCapMode>(0);
    r->frameNum = 3;
    r->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(android::DIZParamsHolder), "bench", __LINE__));
    r->pParamsHolder->setValue("is_face_detected", "1");
    return r;
}

void BM_Decision51203TurboHdrRecords(benchmark::State& state) {
    DizCaptureDecision* d = decision51203();
    auto request = turboHdrRequest();
    std::vector<ProcPipelineC> records(ProcPipelineC::kMaxStages);
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(static_cast<void*>(records.data()), 0, records.size() * sizeof(ProcPipelineC));
        state.ResumeTiming();
        count = d->captureDecision(request.get(), records.data());
        benchmark::DoNotOptimize(records.data());
    }
    if (count <= 0) state.SkipWithError("no stages");
    state.counters["stages"] = count;
}
BENCHMARK(BM_Decision51203TurboHdrRecords)->Unit(benchmark::kMicrosecond);

void BM_Decision51203TurboHdrPipelines(benchmark::State& state) {
    DizCaptureDecision* d = decision51203();
    auto request = turboHdrRequest();
    int count = 0;
    for (auto _ : state) {
        std::vector<ProcPipeline> pipelines;
        count = d->captureDecision(request.get(), pipelines);
        benchmark::DoNotOptimize(pipelines.data());
    }
    if (count <= 0) state.SkipWithError("no stages");
    state.counters["stages"] = count;
}
BENCHMARK(BM_Decision51203TurboHdrPipelines)->Unit(benchmark::kMicrosecond);



// Project 52813's largest lists. Its decision registers its classes over 51203's (the maps are
// process-wide), so these run after the 51203 benchmarks above.
DizCaptureDecision* decision52813() {
    static DizCaptureDecision* d = [] {
        decision51203();  // the log switches
        DizCaptureDecisionFactory::sDecisionProjects = {};
        DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", "[\"52813\"]");
        return DizCaptureDecisionFactory::createClient();
    }();
    return d;
}

void BM_Decision52813Records(benchmark::State& state) {
    DizCaptureDecision* d = decision52813();
    auto request = turboHdrRequest();
    const bool bokeh = state.range(0) == 1;
    if (bokeh) {
        request->capMode = static_cast<android::DIZCapMode>(2);
        request->enabledAlgoList = {DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_FACEBEAUTY,
                                    DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE, DIZ_ALGO_MASK_REFINE,
                                    DIZ_ALGO_PORTRAITREPAIR, DIZ_ALGO_WATERMARK};
        DIZJsonParser::setJsonInts("com.tavro.diz.turbvarido.support", {1});
    } else {
        request->enabledAlgoList = {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_WATERMARK, DIZ_ALGO_FACEBEAUTY,
                                    DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE, DIZ_ALGO_PORTRAITREPAIR,
                                    DIZ_ALGO_TEXT_ENHANCE, DIZ_ALGO_AIMOON};
        request->pParamsHolder->setValue("group_photo_on_off", "1");
        DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.version", {1.5f});
    }
    std::vector<ProcPipelineC> records(ProcPipelineC::kMaxStages);
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(static_cast<void*>(records.data()), 0, records.size() * sizeof(ProcPipelineC));
        state.ResumeTiming();
        count = d->captureDecision(request.get(), records.data());
        benchmark::DoNotOptimize(records.data());
    }
    DIZJsonParser::removeJsonValue(bokeh ? "com.tavro.diz.turbvarido.support" : "com.tavro.diz.group.photo.version");
    if (count <= 0) state.SkipWithError("no stages");
    state.counters["stages"] = count;
}
// 0: rear normal turbo HDR with face rectify, group photo and watermark; 1: rear turbo bokeh with face rectify.
BENCHMARK(BM_Decision52813Records)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace

// Projects 51425 and 51609 (registered over the others, so after them): 51425's largest rear
// list (turbo HDR with face rectify on the copied frames, group photo, watermark and CFR: 45
// stages before the common ones) and 51609's HDR family (blurless with merge HDR, 5 frames), with
// the heap allocations of one call.
namespace {

DizCaptureDecision* projectDecision(const char* code) {
    decision51203();  // the log switches
    DizCaptureDecisionFactory::sDecisionProjects = {};
    DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", std::string("[\"") + code + "\"]");
    return DizCaptureDecisionFactory::createClient();
}

void runRecords(benchmark::State& state, DizCaptureDecision* d, AlgoProcessData* request) {
    std::vector<ProcPipelineC> records(ProcPipelineC::kMaxStages);
    int count = 0;
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(static_cast<void*>(records.data()), 0, records.size() * sizeof(ProcPipelineC));
        const long before = allocfault::count();
        state.ResumeTiming();
        count = d->captureDecision(request, records.data());
        benchmark::DoNotOptimize(records.data());
        state.PauseTiming();
        allocations += allocfault::count() - before;
        state.ResumeTiming();
    }
    if (count <= 0) state.SkipWithError("no stages");
    state.counters["stages"] = count;
    state.counters["allocs/call"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_Decision51425TurboHdr45(benchmark::State& state) {
    static DizCaptureDecision* d = projectDecision("51425");
    auto request = turboHdrRequest();
    request->enabledAlgoList = {DIZ_ALGO_TURBO_HDR,    DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_WATERMARK,       DIZ_ALGO_CFR,
                                DIZ_ALGO_FACEBEAUTY,   DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE, DIZ_ALGO_PF_V1,
                                DIZ_ALGO_PORTRAITREPAIR, DIZ_ALGO_TEXT_ENHANCE, DIZ_ALGO_AIMOON};
    request->pParamsHolder->setValue("group_photo_on_off", "1");
    request->pParamsHolder->setValue("group_photo_support", "1");
    DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.version", {1.5f});
    runRecords(state, d, request.get());
    DIZJsonParser::removeJsonValue("com.tavro.diz.group.photo.version");
}
BENCHMARK(BM_Decision51425TurboHdr45)->Unit(benchmark::kMicrosecond);

void BM_Decision51609HdrFamily(benchmark::State& state) {
    static DizCaptureDecision* d = projectDecision("51609");
    auto request = turboHdrRequest();
    request->enabledAlgoList = {DIZ_ALGO_BLURLESS, DIZ_ALGO_MERGE_HDR, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH};
    request->frameNum = 5;
    runRecords(state, d, request.get());
}
BENCHMARK(BM_Decision51609HdrFamily)->Unit(benchmark::kMicrosecond);

// Project 51327 (registered over the others, so after them): the rear normal hybrid raw scene with
// face rectify and rectify, the rear hybrid raw bokeh with face rectify, the rear night hybrid raw
// scene with face rectify and rectify, the master capture's hybrid raw scene and the front bokeh
// hybrid raw scene with face rectify.
void BM_Decision51327(benchmark::State& state) {
    static DizCaptureDecision* d = projectDecision("51327");
    auto request = turboHdrRequest();
    const std::vector<AlgoType> faces = {DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH,
                                         DIZ_ALGO_FACE_RESTORE, DIZ_ALGO_WATERMARK};
    const bool bokeh = state.range(0) == 1;
    switch (state.range(0)) {
        case 1:
            request->capMode = static_cast<android::DIZCapMode>(2);
            request->enabledAlgoList = {DIZ_ALGO_BOKEH, DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_FACEBEAUTY,
                                        DIZ_ALGO_WATERMARK};
            DIZJsonParser::setJsonInts("com.tavro.diz.tavro.bokeh.support", {1});
            break;
        case 4:
            request->capMode = android::DIZ_CAPMODE_FRONT_BOKEH;
            request->enabledAlgoList = {DIZ_ALGO_SINGLE_PORTRAIT, DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_FACE_RECTIFY,
                                        DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_WATERMARK};
            break;
        case 2:
        case 3:
            request->capMode = state.range(0) == 2 ? android::DIZ_CAPMODE_REAR_NIGHT : android::DIZ_CAPMODE_MASTER;
            request->enabledAlgoList = faces;
            request->enabledAlgoList.insert(request->enabledAlgoList.end(),
                                            {DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_RECTIFY, DIZ_ALGO_CFR, DIZ_ALGO_MASK_REFINE});
            break;
        default:
            request->enabledAlgoList = {DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_RECTIFY, DIZ_ALGO_FACEBEAUTY,
                                        DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE, DIZ_ALGO_TEXT_ENHANCE,
                                        DIZ_ALGO_AIMOON, DIZ_ALGO_CFR, DIZ_ALGO_MASK_REFINE, DIZ_ALGO_WATERMARK};
    }
    runRecords(state, d, request.get());
    if (bokeh) DIZJsonParser::removeJsonValue("com.tavro.diz.tavro.bokeh.support");
}
// 0: rear normal hybrid raw (57 scene stages); 1: rear hybrid raw bokeh with face rectify (67);
// 2: rear night hybrid raw with face rectify and rectify; 3: master hybrid raw; 4: front bokeh
// hybrid raw with face rectify (56).
BENCHMARK(BM_Decision51327)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

