// The step dispatchers read the process type the host stores for the calling thread: eight
// threads running dispatchers on one request at once each reach their own stage.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZStepDispatch.h"
#include "GlueJournal.h"
#include "LogCapture.h"
#include "glue/DIZGlueEntries.h"

namespace {

using Entry = int (*)(android::AlgoProcessData*);

// One row ties a dispatcher and a stored process type to the single stage that must be reached.
struct Step {
    const char* dispatcher;
    Entry entry;
    int type;
    const char* stage;  // the target reached
};

// One argument supplies both the printed name and the function pointer, so a failure message
// cannot name a different dispatcher than the one called.
#define STEP(fn, type, stage) Step{#fn, android::fn, type, stage}

// Each type occurs once, but stages may repeat: 87, 88 and 89 share one, as do 0 and 29.
// Neighbouring rows run together in batches of eight, so row order decides which dispatchers run
// at the same time; the first batch mixes five init rows with three process rows.
const Step kSteps[] = {
    STEP(singlePortraitInitItf, 17, "singlePortraitRegister_V3"),
    STEP(singlePortraitInitItf, 18, "dvAridoCommonInit"),
    STEP(singlePortraitInitItf, 19, "dvAridoSegInit"),
    STEP(singlePortraitInitItf, 20, "dvAridoDepthInit"),
    STEP(singlePortraitInitItf, 21, "dvAridoMattingInit"),
    STEP(singlePortraitProcessItf, 23, "dvAridoSegmentProcess"),
    STEP(singlePortraitProcessItf, 24, "dvAridoBlurmapProcess"),
    STEP(singlePortraitProcessItf, 25, "dvAridoDofmaskProcess"),
    STEP(singlePortraitProcessItf, 26, "dvAridoRenderProcess"),
    STEP(singlePortraitProcessItf, 27, "dvAridoRefineProcess"),
    STEP(hybridRawProcessAllItf, 64, "hybridRawProcessStageOne"),
    STEP(hybridRawProcessAllItf, 65, "hybridRawProcessStageIPE"),
    STEP(hybridRawProcessAllItf, 66, "hybridRawProcessStagePost"),
    STEP(hybridRawProcessAllItf, 67, "hybridRawProcessStageSharpening"),
    STEP(hybridRawProcessAllItf, 68, "hybridRawReleaseBokehBuffer"),
    STEP(hybridRawProcessAllItf, 76, "hybridRawProcStageOneInit"),
    STEP(hybridRawProcessAllItf, 77, "hybridRawProcStageOneUninit"),
    STEP(hybridRawProcessAllItf, 83, "hybridRawProcessStagePostInit"),
    STEP(hybridRawProcessAllItf, 84, "hybridRawProcessStagePostUninit"),
    STEP(hybridRawProcessAllItf, 85, "hybridRawProcessStageOneRawAlign"),
    STEP(hybridRawProcessAllItf, 86, "hybridRawProcessStageOnePreprocess"),
    STEP(dvAridoProcessItf, 3, "dvAridoCalDepthMap"),
    STEP(dvAridoProcessItf, 4, "initBokehProcessParam"),
    STEP(dvAridoProcessItf, 5, "dvAridoDoeffect"),
    STEP(dvAridoProcessItf, 6, "hdrCopyMdOutputBuffer"),
    STEP(dvAridoProcessItf, 7, "bokehcopyMdOutputBuffer"),
    STEP(dvAridoProcessItf, 8, "bokehcopyHdrOutputBuffer"),
    STEP(dvAridoProcessItf, 9, "bokehCopyInputBufferToOutput"),
    STEP(dvAridoProcessItf, 10, "bokehCopyOutputBuffer"),
    STEP(doMdProcessItf, 11, "doMdInit"),
    STEP(doMdProcessItf, 12, "doMdProcess"),
    STEP(doMdProcessItf, 13, "doMdUinit"),
    STEP(dvAridoHdrProcessItf, 14, "dvAridoHdrInit"),
    STEP(dvAridoHdrProcessItf, 15, "dvAridoHdrProcess"),
    STEP(dvAridoHdrProcessItf, 16, "dvAridoHdrUinit"),
    STEP(doTRBokehProcessItf, 34, "checkAndInitTRBokeh"),
    STEP(doTRBokehProcessItf, 35, "dvAridoTRProcess"),
    STEP(doTRBokehProcessItf, 36, "calcTRBokehDepthMap"),
    STEP(doTRBokehProcessItf, 37, "getBokehDepthMap"),
    STEP(doTRBokehProcessItf, 38, "doTRBokehMatting"),
    STEP(doTRBokehProcessItf, 39, "doTRBokehEffect"),
    STEP(doTRBokehProcessItf, 40, "initTRBokehProcessParam"),
    STEP(doTRBokehProcessItf, 41, "doTRBokehReset"),
    STEP(doTRBokehProcessItf, 42, "doTRBokehSpotLightImageParal"),
    STEP(doTavrvAridoProcessItf, 45, "doTavrvAridoCalDepthMap"),
    STEP(doTavrvAridoProcessItf, 46, "checkInitProcess"),
    STEP(doTavrvAridoProcessItf, 47, "initTavrvAridoProcessParam"),
    STEP(doTavrvAridoProcessItf, 48, "doTavrvAridoDoeffect"),
    STEP(doTavrvAridoProcessItf, 49, "doTavrvAridoCalDepthMapSetMaster"),
    STEP(doTavrvAridoProcessItf, 50, "doTavrvAridoDoHairRefine"),
    STEP(doTavrvAridoProcessItf, 51, "tavrvAridoCopyBeforeFBBuffer"),
    STEP(doTavrvAridoProcessItf, 52, "doTavrvAridoCalDepthMapSetSlave"),
    STEP(doTavrvAridoProcessItf, 53, "doTavrvAridoSetHRStageOneResult"),
    STEP(doTavrvAridoProcessItf, 87, "doTavrvAridoSetSegResult"),
    STEP(doTavrvAridoProcessItf, 88, "doTavrvAridoSetSegResult"),
    STEP(doTavrvAridoProcessItf, 89, "doTavrvAridoSetSegResult"),
    STEP(doFacebeautyProcessitf, 0, "faceBeautyProcessV0"),
    STEP(doFacebeautyProcessitf, 29, "faceBeautyProcessV0"),
    STEP(doFacebeautyProcessitf, 30, "doFacebeautyProcess"),
    STEP(doFacebeautyProcessitf, 31, "doFBMakeupProcess"),
    STEP(doFacebeautyProcessitf, 32, "doFBWithoutMorphProcess"),
    STEP(doFacebeautyProcessitf, 33, "doFMorphProcess"),
    STEP(doFaceRectifyProcessItf, 1, "faceRectifyLineDetectProcessV3"),
    STEP(doFaceRectifyProcessItf, 2, "faceRectifyProcessV3"),
    STEP(doFaceRectifyProcessItf, 69, "faceRectifyProcessDiffV3"),
    STEP(doFaceRectifyProcessItf, 70, "faceRectifyProcessRemapV3"),
};
#undef STEP

// Owns the one request that all threads of a batch share; the process types live in its parameter
// holder, under a key for each thread.
class DispatchThreads : public ::testing::Test {
protected:
    void SetUp() override {
        request.pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(request.pParamsHolder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
        // Taking the journal empties it, so entries from an earlier test cannot be counted in this
        // one.
        gluetest::take();
    }
    android::AlgoProcessData request;
};

// Runs the table in batches. Every thread stores its type, waits until the whole batch has done
// so, then calls its dispatcher several times; the journal is compared per thread after the join.
TEST_F(DispatchThreads, EightThreadsAtOnceEachReachTheirOwnStage) {
    constexpr size_t kThreads = 8;
    constexpr int kRounds = 4;
    for (size_t first = 0; first < sizeof(kSteps) / sizeof(kSteps[0]); first += kThreads) {
        // The last batch may be short: 66 rows make eight full batches, and the ninth starts at 64
        // and takes the remaining 2.
        const size_t count = std::min(kThreads, sizeof(kSteps) / sizeof(kSteps[0]) - first);
        // Both vectors get their full size before any thread starts. Each thread writes only its
        // own element, so they need no lock and must not be resized while threads run.
        std::vector<pid_t> tids(count, 0);
        // Starts at a value other than the expected 0, so a slot that was never written fails the
        // check.
        std::vector<int> results(count, -100);
        std::atomic<size_t> ready{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (size_t i = 0; i < count; ++i) {
            // The index is captured by value because the loop changes it while threads are
            // starting. The rest is captured by reference, which holds because the threads are
            // joined before these locals end.
            threads.emplace_back([&, i] {
                const Step& step = kSteps[first + i];
                tids[i] = gettid();
                // The key ends in the id of the calling thread, so eight types can sit in one
                // holder side by side. It has to be stored before the dispatcher is called, from
                // the same thread that will call it.
                request.pParamsHolder->set<int32_t>("process_type" + std::to_string(tids[i]), step.type);
                // Counted only after the type is stored, so once the count is complete no thread
                // is still storing its type while another dispatches.
                ++ready;
                while (!go.load()) std::this_thread::yield();
                int worst = 0;
                // OR keeps any non-zero return: 0, -1, 0, 0 ends as -1, and only four zeros leave
                // 0.
                for (int r = 0; r < kRounds; ++r) worst |= step.entry(&request);
                results[i] = worst;
            });
        }
        while (ready.load() < count) std::this_thread::yield();
        // Releases the waiting threads together, so that their dispatcher calls overlap as much as
        // possible.
        go = true;
        // The results, the ids and the journal are read only after every thread has finished.
        for (std::thread& t : threads) t.join();

        // Threads interleave freely in the journal; grouping by thread id removes that order and
        // leaves what each thread reached.
        std::map<pid_t, std::vector<std::string>> reached;
        for (const gluetest::Reached& r : gluetest::take()) reached[r.tid].push_back(r.name);
        for (size_t i = 0; i < count; ++i) {
            const Step& step = kSteps[first + i];
            SCOPED_TRACE(std::string(step.dispatcher) + " type " + std::to_string(step.type));
            EXPECT_EQ(results[i], 0);
            // Compares the whole list, not just its presence: type 17 must show
            // singlePortraitRegister_V3 exactly four times, so a missing, extra or foreign stage
            // fails.
            EXPECT_EQ(reached[tids[i]], std::vector<std::string>(kRounds, step.stage));
        }
    }
}

// Calls the dispatchers on the test's own thread with a type that none of the table rows use, and
// checks the return value, the journal and the log for each.
TEST_F(DispatchThreads, UnknownTypeIsRefused) {
    // The log settings are global, so a copy is put back at the end. The checks in between are
    // non-fatal, so a failed one does not skip the restore.
    DIZInterfaceLogInfo saved = g_dizInterfaceLogInfo;
    g_dizInterfaceLogInfo.outputSwitch = 1;
    // Opens the error level in every group, so the holder dump is not filtered out before the
    // capture sees it.
    for (auto& group : g_dizInterfaceLogInfo.mask) group[DIZ_LOG_ERROR] = kDizLogAllBits | kDizLogGroupB;
    request.pParamsHolder->set<int32_t>("process_type" + std::to_string(gettid()), 99);
    // A known entry that makes the holder dump recognisable among other error lines.
    request.pParamsHolder->set<int32_t>("marker_key", 5);
    LogCapture log;
    struct Case {
        const char* what;
        Entry entry;
        // Number of log lines expected to dump the holder: 0 for a silent refusal, 1 for a
        // dispatcher that reports it.
        size_t holderLines;
    };
    // The single portrait dispatchers refuse silently.
    for (const Case& c : {Case{"single portrait", android::singlePortraitProcessItf, 0},
                          Case{"face beauty", android::doFacebeautyProcessitf, 0},
                          Case{"parallel bokeh", android::dvAridoProcessItf, 1},
                          Case{"dual-portrait bokeh", android::doTavrvAridoProcessItf, 1}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.entry(&request), -1);
        // A refused type must reach no stage at all; taking the journal also leaves it empty for
        // the next case.
        EXPECT_TRUE(gluetest::take().empty());
        size_t lines = 0;
        // The log is taken anew for each case, so lines from one dispatcher do not add to the
        // next. A line counts only if it has both the dump prefix and the marker.
        for (const LogLine& l : log.take())
            if (l.text.find("paramholder: ") != std::string::npos && l.text.find("marker_key=5") != std::string::npos)
                ++lines;
        EXPECT_EQ(lines, c.holderLines);
    }
    g_dizInterfaceLogInfo = saved;
}

}  // namespace
