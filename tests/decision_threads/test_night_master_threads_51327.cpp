// Project 51327's master and night captures on eight threads at once, each thread the first
// user of the tables built as edits: every thread gets the list a lone capture gets, and one table.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DizCaptureDecision.h"
#include "DizMasterTables51327.h"
#include "DizNightTables51327.h"

namespace {

using android::pipeline::ProcPipelineC;

// One request for the night and master path. The frame count is part of it here, because the rows
// below differ in it: 4 for most, 1 for the empty algorithm list, 6 for the CFR row.
struct NightCapture {
    std::vector<AlgoType> algos;
    int capMode;
    int frames;
};

// Builds a fresh request for each call, so threads share only the decision object and the tables
// behind it, which is what the test wants to strain.
std::vector<ProcPipelineC> nightDecide(DizCaptureDecision& d, const NightCapture& c) {
    android::AlgoProcessData request;
    request.capMode = static_cast<android::DIZCapMode>(c.capMode);
    request.frameNum = c.frames;
    request.enabledAlgoList = c.algos;
    request.pParamsHolder = new android::DIZParamsHolder();  // the record releases it through the trace
    // The holder has to be known to the memory trace before the decision runs, since it is
    // released through that trace and not by a delete here.
    DIZMemTrace::nativeMemAdd(
        DIZMemTrace::mapInsert(request.pParamsHolder, sizeof(android::DIZParamsHolder), "test", __LINE__));
    std::vector<ProcPipelineC> records(ProcPipelineC::kMaxStages);
    const int n = d.captureDecision(&request, records.data());
    // A zero or negative count becomes an empty list, which the ASSERT on the lone capture's list
    // then reports.
    records.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return records;
}

TEST(NightMaster51327Threads, FirstCapturesGetWholeTables) {
    DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", "[\"51327\"]");
    DizCaptureDecision* d = DizCaptureDecisionFactory::createClient();
    ASSERT_NE(d, nullptr);
    const NightCapture captures[] = {
        {{DIZ_ALGO_HYBRIDRAW}, 33, 4},
        {{DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_FACE_RECTIFY}, 4, 4},
        {{DIZ_ALGO_HYBRIDRAW}, 4, 4},
        {{DIZ_ALGO_TURBO_HDR}, 4, 4},
        {{DIZ_ALGO_MFNR}, 4, 4},
        {{DIZ_ALGO_HYBRIDRAW}, 5, 4},
        {{}, 5, 1},
        {{DIZ_ALGO_CFR}, 4, 6},
    };
    constexpr size_t kCaptures = std::size(captures);
    constexpr int kThreads = 8;
    // Sized for all threads before any starts: thread t writes only lists[t] and rows[t], so
    // neither outer vector moves and no lock is needed.
    std::vector<std::vector<std::vector<ProcPipelineC>>> lists(kThreads);
    std::vector<std::vector<const void*>> rows(kThreads);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // A start gate: each thread counts itself in and spins until the count is 0, so no
            // capture begins before all eight threads exist.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            for (size_t i = 0; i < kCaptures; ++i) lists[t].push_back(nightDecide(*d, captures[(i + static_cast<size_t>(t)) % kCaptures]));
            rows[t] = {diz51327::masterTable(diz51327::MasterScene::HybridRaw).rows,
                       diz51327::rearNightTable(diz51327::RearNightScene::HybridRawFr1).rows,
                       diz51327::rearNightTable(diz51327::RearNightScene::HybridRaw).rows,
                       diz51327::rearNightTable(diz51327::RearNightScene::TurboHdr).rows,
                       diz51327::rearNightTable(diz51327::RearNightScene::Mfnr).rows};
        });
    }
    for (std::thread& th : threads) th.join();
    for (size_t i = 0; i < kCaptures; ++i) {
        const std::vector<ProcPipelineC> alone = nightDecide(*d, captures[i]);
        ASSERT_FALSE(alone.empty()) << i;
        for (int t = 0; t < kThreads; ++t) {
            // Thread t stored capture i at position (i - t) modulo 8; adding kCaptures keeps the
            // unsigned subtraction from wrapping. For i = 1 and t = 3 that is (1 + 8 - 3) % 8 = 6,
            // and position 6 was filled from captures[(6 + 3) % 8], which is 1.
            const auto& got = lists[t][(i + kCaptures - static_cast<size_t>(t) % kCaptures) % kCaptures];
            ASSERT_EQ(got.size(), alone.size()) << i << " thread " << t;
            EXPECT_EQ(std::memcmp(got.data(), alone.data(), alone.size() * sizeof(ProcPipelineC)), 0) << i << " thread " << t;
        }
    }
    // Row addresses are compared, not contents: a second copy of a table would have equal rows at
    // another address and fail here.
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(rows[t], rows[0]) << t;
    delete d;
}

}  // namespace
