// Project 51327's first captures on eight threads at once: every once-only table is built by one
// of them, and each thread's list equals the one a lone capture gets.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DizCaptureDecision.h"
#include "DizRearNormalTables51327.h"

namespace {

using android::AlgoProcessData;
using android::pipeline::ProcPipelineC;

// One single-frame request: the enabled algorithms and the capture mode number. The frame count is
// fixed at 1 in decide, so the rows differ in these two members alone.
struct Capture {
    std::vector<AlgoType> algos;
    int capMode;
};

// Runs one capture and returns its stage records. Request, holder and output buffer are made per
// call, which lets eight threads call this on the same decision object without sharing anything of
// their own.
std::vector<ProcPipelineC> decide(DizCaptureDecision& d, const Capture& c) {
    AlgoProcessData request;
    request.capMode = static_cast<android::DIZCapMode>(c.capMode);
    request.frameNum = 1;
    request.enabledAlgoList = c.algos;
    request.pParamsHolder = new android::DIZParamsHolder();  // the record releases it through the trace
    DIZMemTrace::nativeMemAdd(
        DIZMemTrace::mapInsert(request.pParamsHolder, sizeof(android::DIZParamsHolder), "test", __LINE__));
    // The decision writes through a plain pointer and is given no length, so the buffer has the
    // full kMaxStages records before the call and is cut to the returned count afterwards.
    std::vector<ProcPipelineC> records(ProcPipelineC::kMaxStages);
    const int n = d.captureDecision(&request, records.data());
    records.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return records;
}

TEST(Tables51327Threads, FirstCapturesOnEightThreadsBuildEachTableOnce) {
    DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", "[\"51327\"]");
    // Set before the decision is created and before any thread runs, as the captures in modes 2
    // and 3 enable bokeh and portrait algorithms. It is taken back at the end so that later tests
    // in this process do not inherit it.
    DIZJsonParser::setJsonInts("com.tavro.diz.tavro.bokeh.support", {1});
    DizCaptureDecision* d = DizCaptureDecisionFactory::createClient();
    ASSERT_NE(d, nullptr);
    // Each capture reads a table built on first use (edited from another).
    const Capture captures[] = {
        {{DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_FACE_RECTIFY}, 0},
        {{DIZ_ALGO_HYBRIDRAW}, 0},
        {{DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, 0},
        {{DIZ_ALGO_MFNR}, 0},
        {{}, 0},
        {{DIZ_ALGO_BOKEH, DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_FACE_RECTIFY}, 2},
        {{DIZ_ALGO_BOKEH, DIZ_ALGO_MFNR, DIZ_ALGO_FACE_RECTIFY}, 2},
        {{DIZ_ALGO_TURBO_HDR}, 1},
        {{DIZ_ALGO_SINGLE_PORTRAIT, DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_FACE_RECTIFY}, 3},
        {{DIZ_ALGO_SINGLE_PORTRAIT, DIZ_ALGO_MFNR, DIZ_ALGO_FACE_RECTIFY}, 3},
    };
    constexpr int kThreads = 8;
    std::vector<std::vector<std::vector<ProcPipelineC>>> lists(kThreads);
    std::vector<std::vector<const void*>> rows(kThreads);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Thread creation takes time, and without this gate the first thread could have built
            // the tables before the last one started; the race on first use would then go
            // untested.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            // Each thread starts at another capture.
            for (size_t i = 0; i < std::size(captures); ++i) {
                // With ten captures and eight threads, the threads begin at captures 0 to 7, so
                // different tables are asked for first at the same moment; the wrap still gives
                // each thread all ten.
                lists[t].push_back(decide(*d, captures[(i + static_cast<size_t>(t)) % std::size(captures)]));
            }
            // Taken after the thread's own captures, so these calls return tables already in use.
            // Only the addresses are kept, for the comparison between threads.
            rows[t] = {diz51327::rearNormalTable(diz51327::RearScene::HybridRawFr).rows,
                       diz51327::rearNormalTable(diz51327::RearScene::Mfnr).rows,
                       diz51327::rearBokehTable(diz51327::BokehScene::HybridRawFr).rows,
                       diz51327::rearBokehTable(diz51327::BokehScene::StagedMfnrFr).rows,
                       diz51327::frontBokehTable(diz51327::FrontBokehScene::HybridRawFr).rows,
                       diz51327::frontBokehTable(diz51327::FrontBokehScene::MfnrFr).rows};
        });
    }
    // All threads must be finished before the lists are read and before the lone captures run as
    // the reference.
    for (std::thread& th : threads) th.join();
    for (size_t i = 0; i < std::size(captures); ++i) {
        const std::vector<ProcPipelineC> alone = decide(*d, captures[i]);
        ASSERT_FALSE(alone.empty()) << i;
        for (int t = 0; t < kThreads; ++t) {
            // Undoes the rotated start: capture i sits at (i - t) modulo 10 in thread t's list.
            // For i = 1 and t = 3 the index is (1 + 10 - 3) % 10 = 8, which held captures[(8 + 3)
            // % 10], again 1.
            const auto& got =
                lists[t][(i + std::size(captures) - static_cast<size_t>(t) % std::size(captures)) % std::size(captures)];
            // The sizes have to match first, because memcmp below reads alone.size() records from
            // both lists.
            ASSERT_EQ(got.size(), alone.size()) << i << " thread " << t;
            EXPECT_EQ(std::memcmp(got.data(), alone.data(), alone.size() * sizeof(ProcPipelineC)), 0) << i << " thread " << t;
        }
    }
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(rows[t], rows[0]) << t;
    DIZJsonParser::removeJsonValue("com.tavro.diz.tavro.bokeh.support");
    delete d;
}

}  // namespace
