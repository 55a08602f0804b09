// Process-type dispatch of the staged bokeh steps and the face-rectify step.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "DIZStepDispatch.h"
#include "dispatch_fixture.h"

using namespace android;

// Records the stage number the dual-portrait dispatcher passes.
namespace {
std::mutex gSegMutex;
std::vector<uint32_t> gSegStages;
}  // namespace


// The built parallel bokeh stages: each records its name and fails as a placeholder would.
namespace {
std::mutex gBuiltMutex;
std::vector<std::string> gBuiltCalls;
int builtStage(const char* name) {
    std::lock_guard<std::mutex> lock(gBuiltMutex);
    gBuiltCalls.push_back(std::string("android::") + name);
    return -38;
}
std::vector<std::string> takeBuiltCalls() {
    std::lock_guard<std::mutex> lock(gBuiltMutex);
    std::vector<std::string> out;
    out.swap(gBuiltCalls);
    return out;
}
}  // namespace

extern "C" int __wrap__ZN7android24doTavrvAridoSetSegResultEPNS_15AlgoProcessDataEj(AlgoProcessData* data,
                                                                                   uint32_t stage) {
    {
        std::lock_guard<std::mutex> lock(gSegMutex);
        gSegStages.push_back(stage);
    }
    (void)data;
    return builtStage("doTavrvAridoSetSegResult");
}

#define BUILT_STAGE(mangled, name) \
    extern "C" int __wrap_##mangled(AlgoProcessData*) { return builtStage(name); }
BUILT_STAGE(_ZN7android18dvAridoCalDepthMapEPNS_15AlgoProcessDataE, "dvAridoCalDepthMap")
BUILT_STAGE(_ZN7android21initBokehProcessParamEPNS_15AlgoProcessDataE, "initBokehProcessParam")
BUILT_STAGE(_ZN7android15dvAridoDoeffectEPNS_15AlgoProcessDataE, "dvAridoDoeffect")
BUILT_STAGE(_ZN7android28bokehCopyInputBufferToOutputEPNS_15AlgoProcessDataE, "bokehCopyInputBufferToOutput")
BUILT_STAGE(_ZN7android21bokehCopyOutputBufferEPNS_15AlgoProcessDataE, "bokehCopyOutputBuffer")
BUILT_STAGE(_ZN7android21hdrCopyMdOutputBufferEPNS_15AlgoProcessDataE, "hdrCopyMdOutputBuffer")
BUILT_STAGE(_ZN7android23bokehcopyMdOutputBufferEPNS_15AlgoProcessDataE, "bokehcopyMdOutputBuffer")
BUILT_STAGE(_ZN7android24bokehcopyHdrOutputBufferEPNS_15AlgoProcessDataE, "bokehcopyHdrOutputBuffer")
BUILT_STAGE(_ZN7android8doMdInitEPNS_15AlgoProcessDataE, "doMdInit")
BUILT_STAGE(_ZN7android11doMdProcessEPNS_15AlgoProcessDataE, "doMdProcess")
BUILT_STAGE(_ZN7android9doMdUinitEPNS_15AlgoProcessDataE, "doMdUinit")
BUILT_STAGE(_ZN7android14dvAridoHdrInitEPNS_15AlgoProcessDataE, "dvAridoHdrInit")
BUILT_STAGE(_ZN7android17dvAridoHdrProcessEPNS_15AlgoProcessDataE, "dvAridoHdrProcess")
BUILT_STAGE(_ZN7android15dvAridoHdrUinitEPNS_15AlgoProcessDataE, "dvAridoHdrUinit")
BUILT_STAGE(_ZN7android19checkAndInitTRBokehEPNS_15AlgoProcessDataE, "checkAndInitTRBokeh")
BUILT_STAGE(_ZN7android16dvAridoTRProcessEPNS_15AlgoProcessDataE, "dvAridoTRProcess")
BUILT_STAGE(_ZN7android19calcTRBokehDepthMapEPNS_15AlgoProcessDataE, "calcTRBokehDepthMap")
BUILT_STAGE(_ZN7android16getBokehDepthMapEPNS_15AlgoProcessDataE, "getBokehDepthMap")
BUILT_STAGE(_ZN7android16doTRBokehMattingEPNS_15AlgoProcessDataE, "doTRBokehMatting")
BUILT_STAGE(_ZN7android15doTRBokehEffectEPNS_15AlgoProcessDataE, "doTRBokehEffect")
BUILT_STAGE(_ZN7android23initTRBokehProcessParamEPNS_15AlgoProcessDataE, "initTRBokehProcessParam")
BUILT_STAGE(_ZN7android14doTRBokehResetEPNS_15AlgoProcessDataE, "doTRBokehReset")
BUILT_STAGE(_ZN7android28doTRBokehSpotLightImageParalEPNS_15AlgoProcessDataE, "doTRBokehSpotLightImageParal")
BUILT_STAGE(_ZN7android16checkInitProcessEPNS_15AlgoProcessDataE, "checkInitProcess")
BUILT_STAGE(_ZN7android28tavrvAridoCopyBeforeFBBufferEPNS_15AlgoProcessDataE, "tavrvAridoCopyBeforeFBBuffer")
BUILT_STAGE(_ZN7android31doTavrvAridoCalDepthMapSetSlaveEPNS_15AlgoProcessDataE, "doTavrvAridoCalDepthMapSetSlave")
BUILT_STAGE(_ZN7android26initTavrvAridoProcessParamEPNS_15AlgoProcessDataE, "initTavrvAridoProcessParam")
BUILT_STAGE(_ZN7android32doTavrvAridoCalDepthMapSetMasterEPNS_15AlgoProcessDataE, "doTavrvAridoCalDepthMapSetMaster")
BUILT_STAGE(_ZN7android23doTavrvAridoCalDepthMapEPNS_15AlgoProcessDataE, "doTavrvAridoCalDepthMap")
BUILT_STAGE(_ZN7android24doTavrvAridoDoHairRefineEPNS_15AlgoProcessDataE, "doTavrvAridoDoHairRefine")
BUILT_STAGE(_ZN7android20doTavrvAridoDoeffectEPNS_15AlgoProcessDataE, "doTavrvAridoDoeffect")
BUILT_STAGE(_ZN7android31doTavrvAridoSetHRStageOneResultEPNS_15AlgoProcessDataE, "doTavrvAridoSetHRStageOneResult")
BUILT_STAGE(_ZN7android30faceRectifyLineDetectProcessV3EPNS_15AlgoProcessDataE, "faceRectifyLineDetectProcessV3")
BUILT_STAGE(_ZN7android20faceRectifyProcessV3EPNS_15AlgoProcessDataE, "faceRectifyProcessV3")
BUILT_STAGE(_ZN7android24faceRectifyProcessDiffV3EPNS_15AlgoProcessDataE, "faceRectifyProcessDiffV3")
BUILT_STAGE(_ZN7android25faceRectifyProcessRemapV3EPNS_15AlgoProcessDataE, "faceRectifyProcessRemapV3")

namespace {

using Step = int (*)(AlgoProcessData*);


struct Row {
    int32_t type;
    const char* stage;     // without "android::"
    uint32_t segStage;     // doTavrvAridoSetSegResult's stage number, 0 for other stages
};

struct Dispatcher {
    const char* name;
    Step step;
    std::vector<Row> rows;
    std::vector<int32_t> unhandled;  // values that reach no stage
};

const std::vector<Dispatcher>& bokehDispatchers() {
    static const std::vector<Dispatcher> kAll = {
        {"dvAridoProcessItf", dvAridoProcessItf,
         {{3, "dvAridoCalDepthMap", 0}, {4, "initBokehProcessParam", 0}, {5, "dvAridoDoeffect", 0},
          {6, "hdrCopyMdOutputBuffer", 0}, {7, "bokehcopyMdOutputBuffer", 0}, {8, "bokehcopyHdrOutputBuffer", 0},
          {9, "bokehCopyInputBufferToOutput", 0}, {10, "bokehCopyOutputBuffer", 0}},
         {0, 1, 2, 11, 14, 34, -3}},
        {"doMdProcessItf", doMdProcessItf,
         {{11, "doMdInit", 0}, {12, "doMdProcess", 0}, {13, "doMdUinit", 0}},
         {0, 10, 14, 3}},
        {"dvAridoHdrProcessItf", dvAridoHdrProcessItf,
         {{14, "dvAridoHdrInit", 0}, {15, "dvAridoHdrProcess", 0}, {16, "dvAridoHdrUinit", 0}},
         {0, 13, 17, 11}},
        {"doTRBokehProcessItf", doTRBokehProcessItf,
         {{34, "checkAndInitTRBokeh", 0}, {35, "dvAridoTRProcess", 0}, {36, "calcTRBokehDepthMap", 0},
          {37, "getBokehDepthMap", 0}, {38, "doTRBokehMatting", 0}, {39, "doTRBokehEffect", 0},
          {40, "initTRBokehProcessParam", 0}, {41, "doTRBokehReset", 0}, {42, "doTRBokehSpotLightImageParal", 0}},
         {0, 33, 43, 3, 45}},
        {"doTavrvAridoProcessItf", doTavrvAridoProcessItf,
         {{45, "doTavrvAridoCalDepthMap", 0}, {46, "checkInitProcess", 0}, {47, "initTavrvAridoProcessParam", 0},
          {48, "doTavrvAridoDoeffect", 0}, {49, "doTavrvAridoCalDepthMapSetMaster", 0},
          {50, "doTavrvAridoDoHairRefine", 0}, {51, "tavrvAridoCopyBeforeFBBuffer", 0},
          {52, "doTavrvAridoCalDepthMapSetSlave", 0}, {53, "doTavrvAridoSetHRStageOneResult", 0},
          {87, "doTavrvAridoSetSegResult", 1}, {88, "doTavrvAridoSetSegResult", 2},
          {89, "doTavrvAridoSetSegResult", 3}},
         {0, 44, 54, 70, 86, 90, 34}},
    };
    return kAll;
}

class StageDispatch : public DispatchFixture {
protected:
    // Stages reached: placeholders by their log line, built stages by their wrapper.
    static std::vector<std::string> reached(const std::vector<LogLine>& lines) {
        std::vector<std::string> names = stagesCalled(lines);
        for (std::string& n : takeBuiltCalls()) names.push_back(std::move(n));
        return names;
    }

protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        std::lock_guard<std::mutex> lock(gSegMutex);
        gSegStages.clear();
    }
    std::vector<uint32_t> segStages() {
        std::lock_guard<std::mutex> lock(gSegMutex);
        return gSegStages;
    }
};

TEST_F(StageDispatch, EachProcessTypeReachesItsStageAndAFailingStageStillYieldsZero) {
    params().setValue("marker", "m");
    for (const Dispatcher& d : bokehDispatchers()) {
        for (const Row& row : d.rows) {
            SCOPED_TRACE(std::string(d.name) + " type " + std::to_string(row.type));
            params().set<int32_t>(processTypeKey(), row.type);
            (void)log.take();
            segStages();
            // Every stage fails (a placeholder, or a built stage through its wrapper): the dispatcher answers 0 anyway.
            EXPECT_EQ(d.step(request.get()), 0);
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(reached(lines), std::vector<std::string>{std::string("android::") + row.stage});
            EXPECT_EQ(count(lines, "get processType: " + processTypeKey() + ", " + std::to_string(row.type),
                            ANDROID_LOG_INFO),
                      1u);
            EXPECT_EQ(count(lines, "paramholder:"), 0u);
            EXPECT_EQ(count(lines, "", ANDROID_LOG_ERROR), 0u) << "the stage's failure is ignored, not logged";
        }
    }
    EXPECT_EQ(segStages(), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(StageDispatch, UnhandledProcessTypesLogTheHolderAndAnswerMinusOne) {
    params().setValue("marker", "m");
    for (const Dispatcher& d : bokehDispatchers()) {
        for (int32_t type : d.unhandled) {
            SCOPED_TRACE(std::string(d.name) + " type " + std::to_string(type));
            params().set<int32_t>(processTypeKey(), type);
            const std::string dump = params().dumpValues();
            (void)log.take();
            EXPECT_EQ(d.step(request.get()), -1);
            const std::vector<LogLine> lines = log.take();
            EXPECT_TRUE(reached(lines).empty());
            EXPECT_EQ(count(lines,
                            "get processType: " + processTypeKey() + ", " + std::to_string(type) +
                                ", paramholder: " + dump,
                            ANDROID_LOG_ERROR),
                      1u);
        }
    }
    EXPECT_TRUE(segStages().empty());
}

// The value is read only under the calling thread's own key; absent means 0.
TEST_F(StageDispatch, AbsentOrForeignProcessTypeIsZero) {
    for (const Dispatcher& d : bokehDispatchers()) {
        SCOPED_TRACE(d.name);
        params().removeValue(processTypeKey());
        params().set<int32_t>(processTypeKey(gettid() + 1), d.rows.front().type);
        (void)log.take();
        EXPECT_EQ(d.step(request.get()), -1);
        const std::vector<LogLine> lines = log.take();
        EXPECT_TRUE(stagesCalled(lines).empty());
        EXPECT_EQ(count(lines, "get processType: " + processTypeKey() + ", 0, paramholder:", ANDROID_LOG_ERROR), 1u);
    }
}

TEST_F(StageDispatch, MissingRequestOrHolderReachesNoStage) {
    EXPECT_EQ(dvAridoProcessItf(nullptr), -1);
    EXPECT_EQ(doFaceRectifyProcessItf(nullptr), 0);
    AlgoProcessData bare;
    EXPECT_EQ(doTavrvAridoProcessItf(&bare), -1);
    EXPECT_EQ(doFaceRectifyProcessItf(&bare), 0);
    EXPECT_TRUE(reached(log.take()).empty());
}

// Steps of one request on several threads each find their own stage in the shared holder.
TEST_F(StageDispatch, ConcurrentStepsEachFindTheirOwnStage) {
    const std::vector<std::pair<int32_t, std::string>> jobs = {
        {3, "android::dvAridoCalDepthMap"}, {5, "android::dvAridoDoeffect"},
        {9, "android::bokehCopyInputBufferToOutput"}, {10, "android::bokehCopyOutputBuffer"}};
    std::atomic<int> stored{0};
    std::vector<int> results(jobs.size(), 99);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < jobs.size(); ++i) {
        threads.emplace_back([&, i] {
            params().set<int32_t>(processTypeKey(), jobs[i].first);
            ++stored;
            while (stored.load() < static_cast<int>(jobs.size())) std::this_thread::yield();
            results[i] = dvAridoProcessItf(request.get());
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(results, std::vector<int>(jobs.size(), 0));
    std::vector<std::string> called = reached(log.take());
    std::sort(called.begin(), called.end());
    std::vector<std::string> expected;
    for (const auto& j : jobs) expected.push_back(j.second);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(called, expected);
}

// ---------------------------------------------------------------- face rectify

struct FaceRectifyCase {
    const char* name;
    std::optional<int32_t> type;
    const char* stage;  // nullptr: none
};
void PrintTo(const FaceRectifyCase& c, std::ostream* os) { *os << c.name; }

class FaceRectifyDispatch : public DispatchFixture, public ::testing::WithParamInterface<FaceRectifyCase> {};

TEST_P(FaceRectifyDispatch, CallsTheStageOfTheTableAndAlwaysAnswersZero) {
    const FaceRectifyCase& c = GetParam();
    if (c.type) params().set<int32_t>(processTypeKey(), *c.type);
    EXPECT_EQ(doFaceRectifyProcessItf(request.get()), 0);
    const std::vector<LogLine> lines = log.take();
    if (c.stage != nullptr) {
        std::vector<std::string> called = stagesCalled(lines);
        for (std::string& n : takeBuiltCalls()) called.push_back(std::move(n));
        EXPECT_EQ(called, std::vector<std::string>{std::string("android::") + c.stage});
    } else {
        EXPECT_TRUE(stagesCalled(lines).empty());
    }
    EXPECT_EQ(count(lines, "", ANDROID_LOG_ERROR), 0u) << "a failing stage and an unknown type are silent";
    EXPECT_EQ(count(lines, "doFaceRectifyProcessItf()  E", ANDROID_LOG_INFO), 1u);
    EXPECT_EQ(count(lines, "doFaceRectifyProcessItf()  X", ANDROID_LOG_INFO), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaceRectifyDispatch,
    ::testing::Values(FaceRectifyCase{"LineDetect", 1, "faceRectifyLineDetectProcessV3"},
                      FaceRectifyCase{"Correction", 2, "faceRectifyProcessV3"},
                      FaceRectifyCase{"Difference", 69, "faceRectifyProcessDiffV3"},
                      FaceRectifyCase{"Remap", 70, "faceRectifyProcessRemapV3"},
                      FaceRectifyCase{"Absent", std::nullopt, nullptr}, FaceRectifyCase{"Three", 3, nullptr},
                      FaceRectifyCase{"SixtyEight", 68, nullptr}, FaceRectifyCase{"SeventyOne", 71, nullptr},
                      FaceRectifyCase{"Negative", -1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Each step closes one host timing scope under its own name with its own two arguments,
// on every return.
TEST_F(StageDispatch, EachStepClosesOneTimingScopeUnderItsName) {
    struct Case {
        const char* name;
        int (*step)(AlgoProcessData*);
        const char* args;
    };
    const Case cases[] = {
        {"dvAridoProcessItf", dvAridoProcessItf, "(20, 0)"},
        {"doTRBokehProcessItf", doTRBokehProcessItf, "(20, 0)"},
        {"doTavrvAridoProcessItf", doTavrvAridoProcessItf, "(20, 0)"},
        {"doMdProcessItf", doMdProcessItf, "(20, 0)"},
        {"dvAridoHdrProcessItf", dvAridoHdrProcessItf, "(20, 0)"},
        {"doCopyUltraHDRInfoP010", doCopyUltraHDRInfoP010, "(20, 0)"},
        {"doFaceRectifyProcessItf", doFaceRectifyProcessItf, "(0, 0)"},
        {"doJpegrSrcCodecProcessItf", doJpegrSrcCodecProcessItf, "(20, 0)"},
        {"doJpegSrcCodecProcessItf", doJpegSrcCodecProcessItf, "(20, 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)log.take();
        c.step(request.get());
        size_t scopes = 0;
        for (const LogLine& l : log.withTag("DIZ_HOST")) {
            const std::string head = std::string("time: ") + c.name + " ";
            const std::string tail = std::string(" ms ") + c.args;
            if (l.text.rfind("time: ", 0) != 0) continue;
            ++scopes;
            EXPECT_TRUE(l.text.rfind(head, 0) == 0 && l.text.size() >= tail.size() &&
                        l.text.compare(l.text.size() - tail.size(), tail.size(), tail) == 0)
                << l.text;
        }
        EXPECT_EQ(scopes, 1u);
    }
}

}  // namespace
