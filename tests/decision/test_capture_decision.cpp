// The capture decision without a project: the generic builders, the entry, the project table
// reader, the automatic road and the release of each call's builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DecisionTestUtil.h"
#include "DizCapDecisionMode.h"
#include "DizCaptureDecision.h"
#include "DizFeatureFactory.h"
#include "NodeLogSwitch.h"
#include "TraceCounters.h"

using namespace dectest;
using android::pipeline::ProcPipeline;

namespace {

class CaptureDecisionTest : public ::testing::Test {
protected:
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override { DIZJsonParser::clearJsonValues(); }

    size_t count(const std::vector<LogLine>& lines, const std::string& text, int priority = -1) {
        size_t n = 0;
        for (const LogLine& l : lines) n += l.text.find(text) != std::string::npos && (priority < 0 || l.priority == priority);
        return n;
    }
    LogsOn logsOn;
    LogCapture log;
};

// Torn down as the host does: delete only.
TEST_F(CaptureDecisionTest, TheHostsDeleteLeavesNothingInTheMemoryTrace) {
    const auto before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object);
    const size_t errors = DIZMemTrace::errorCount();
    DizCaptureDecision* d = captureCreateClient();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(DIZMemTrace::isAllocated(d, DIZMemTrace::Kind::Object));
    delete d;
    const auto after = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object);
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(DIZMemTrace::errorCount(), errors);
}

TEST_F(CaptureDecisionTest, WithoutATableEveryCallAsksTheHostAndUsesTheGenericClass) {
    for (int i = 0; i < 2; ++i) {
        DIZJsonParser::resetLookupCount();
        DizCaptureDecision* d = captureCreateClient();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(DIZJsonParser::getLookupCount(), 1u);
        EXPECT_EQ(count(log.take(), "using default class: DizCaptureDecision"), 1u);
        EXPECT_TRUE(DIZMemTrace::isAllocated(d, DIZMemTrace::Kind::Object));
        delete d;
    }
    // A code no project registered: the generic class, and the table is kept.
    DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", "[\"99999\"]");
    DizCaptureDecision* d = captureCreateClient();
    EXPECT_EQ(count(log.take(), "using default class: DizCaptureDecision"), 1u);
    delete d;
    DIZJsonParser::resetLookupCount();
    delete captureCreateClient();
    EXPECT_EQ(DIZJsonParser::getLookupCount(), 0u);
}

// The count chooses only whether the host is asked again, not the class.
TEST_F(CaptureDecisionTest, ATableWithoutEntriesStillNamesItsProjectAndIsAskedForAgain) {
    const DecisionProjectTable kept = DizCaptureDecisionFactory::sDecisionProjects;
    DizCaptureDecisionFactory::sDecisionProjects = DecisionProjectTable{};
    std::vector<int32_t> words(1025, 0);
    std::memcpy(reinterpret_cast<char*>(words.data()) + 4, "51203", 5);
    DIZJsonParser::setJsonRawWords("com.tavro.diz.decision.override", words);
    for (int i = 0; i < 2; ++i) {
        DIZJsonParser::resetLookupCount();
        DizCaptureDecision* d = captureCreateClient();
        EXPECT_EQ(DIZJsonParser::getLookupCount(), 1u) << i;
        const auto lines = log.take();
        EXPECT_EQ(count(lines, "using class: DizCaptureDecision51203"), 1u) << i;
        EXPECT_EQ(count(lines, "using default class"), 0u) << i;
        delete d;
    }
    DizCaptureDecisionFactory::sDecisionProjects = kept;
}

TEST(ProjectTable, CopiesOnlyWhatTheHostReportedAndTerminatesEveryEntry) {
    std::vector<unsigned char> host(4100, 0);
    const uint32_t zero = 0;
    std::memcpy(host.data(), &zero, 4);
    std::strcpy(reinterpret_cast<char*>(host.data()) + 4, "51203");
    std::memset(host.data() + 4 + 128, 'x', 128);  // entry 1 without a NUL
    DecisionProjectTable t;
    dizCopyProjectTable(t, host.data(), 1);  // one entry reported: entry 1 stays zero
    EXPECT_EQ(t.count, 0u);
    EXPECT_STREQ(t.entries[0], "51203");
    EXPECT_EQ(t.entries[1][0], '\0');
    dizCopyProjectTable(t, host.data(), 2);
    EXPECT_EQ(strnlen(t.entries[1], 128), 127u);
    dizCopyProjectTable(t, host.data(), 1000);  // at most the 32 entries of the table
    EXPECT_STREQ(t.entries[0], "51203");
    dizCopyProjectTable(t, nullptr, 5);
    EXPECT_EQ(t.entries[0][0], '\0');
}

TEST_F(CaptureDecisionTest, CaptureModesWithAndWithoutABuilder) {
    DizCaptureDecision* d = captureCreateClient();
    log.take();
    StageArray a;
    auto parallel = request({DIZ_ALGO_HDR}, 35);
    EXPECT_EQ(d->captureDecision(parallel.get(), a.data()), 0);
    EXPECT_EQ(count(log.take(), "updatePipelines is blank"), 1u);
    EXPECT_TRUE(isZero(a.records[0]));
    // Without a stage array or a request there is nothing to fill: -1 and no builder is asked.
    EXPECT_EQ(d->captureDecision(parallel.get(), nullptr), -1);
    EXPECT_EQ(d->captureDecision(nullptr, a.data()), -1);
    EXPECT_EQ(count(log.take(), "updatePipelines is blank"), 0u);
    // The other entries refuse a missing request with their own line.
    std::vector<android::pipeline::ProcPipeline> none;
    EXPECT_EQ(d->captureDecision(nullptr, none), -1);
    EXPECT_EQ(d->preProcessorCaptureDecision(nullptr), nullptr);
    std::vector<LogLine> refused = log.take();
    EXPECT_EQ(linesAt(refused, "ERROR", "request is null"), 2u);
    EXPECT_EQ(linesAt(refused, "INFO", "captureDecision E"), 2u);
    EXPECT_EQ(linesAt(refused, "INFO", "captureDecision X"), 0u);
    d->init();
    EXPECT_EQ(linesAt(log.take(), "INFO", "captureDecision init"), 1u);

    auto unknown = request({}, 6);
    EXPECT_EQ(d->captureDecision(unknown.get(), a.data()), -1);
    std::vector<android::pipeline::ProcPipeline> out;
    EXPECT_EQ(d->captureDecision(unknown.get(), out), -1);
    EXPECT_EQ(d->preProcessorCaptureDecision(unknown.get()), nullptr);
    const auto lines = log.take();
    EXPECT_EQ(count(lines, "No feature found for index:6", ANDROID_LOG_ERROR), 3u);
    EXPECT_EQ(count(lines, "in nullptr!", ANDROID_LOG_ERROR), 3u);
    EXPECT_EQ(d->preProcessorCaptureDecision(parallel.get()), nullptr);
    delete d;
}

// A builder that leaves the count outside the caller's 100 records.
template <int Left>
class CountLeaver : public DizCapDecisionMode {
public:
    int updatePipelines(android::AlgoProcessData*, ProcPipelineC*, int& count) override {
        count = Left;
        return 0;
    }
};

TEST_F(CaptureDecisionTest, ACountOutsideTheRecordsGivesNoStages) {
    static FeatureRegister<DizCapDecisionMode, CountLeaver<ProcPipelineC::kMaxStages + 1>> past(kFeatureSlotCapDecisionMode, 61);
    static FeatureRegister<DizCapDecisionMode, CountLeaver<-2>> negative(kFeatureSlotCapDecisionMode, 62);
    static FeatureRegister<DizCapDecisionMode, CountLeaver<ProcPipelineC::kMaxStages>> full(kFeatureSlotCapDecisionMode, 65);
    static FeatureRegister<DizCapDecisionMode, CountLeaver<0>> empty(kFeatureSlotCapDecisionMode, 66);
    DizCaptureDecision* d = captureCreateClient();
    StageArray a;
    const struct {
        int mode, left, returned;
    } rows[] = {{61, ProcPipelineC::kMaxStages + 1, 0}, {62, -2, 0}, {65, ProcPipelineC::kMaxStages, ProcPipelineC::kMaxStages}, {66, 0, 0}};
    for (const auto& r : rows) {
        auto req = request({DIZ_ALGO_HDR}, r.mode);
        log.take();
        EXPECT_EQ(d->captureDecision(req.get(), a.data()), r.returned) << r.mode;
        EXPECT_EQ(linesAt(log.take(), "ERROR", "builder left " + std::to_string(r.left) + " stages (0..100), none used"),
                  r.returned == r.left ? 0u : 1u)
            << r.mode;
    }
    delete d;
}

// A builder that reports a result and a count for the records, and builds no host objects.
template <int Result, int Left>
class ResultBuilder : public DizCapDecisionMode {
public:
    int updatePipelines(android::AlgoProcessData*, ProcPipelineC*, int& count) override {
        count = Left;
        return Result;
    }
    int updatePipelines(android::AlgoProcessData*, std::vector<ProcPipeline>&, int&) override { return 0; }
};

// A builder's error or an empty host list is only logged: the count goes back as it is.
TEST_F(CaptureDecisionTest, ABuildersErrorIsLoggedAndItsCountKept) {
    static FeatureRegister<DizCapDecisionMode, ResultBuilder<-1, 2>> failing(kFeatureSlotCapDecisionMode, 63);
    static FeatureRegister<DizCapDecisionMode, ResultBuilder<0, 2>> fine(kFeatureSlotCapDecisionMode, 64);
    DizCaptureDecision* d = captureCreateClient();
    const struct {
        int mode;
        size_t errors;
    } rows[] = {{63, 1}, {64, 0}};
    for (const auto& r : rows) {
        auto req = request({DIZ_ALGO_HDR}, r.mode);
        StageArray a;
        log.take();
        EXPECT_EQ(d->captureDecision(req.get(), a.data()), 2) << r.mode;
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "update pipeline error !"), r.errors) << r.mode;
        EXPECT_EQ(linesAt(lines, "INFO", "captureDecision X"), 1u) << r.mode;
        // The host-object road: nothing appended, so 0 and the error line.
        std::vector<ProcPipeline> out;
        EXPECT_EQ(d->captureDecision(req.get(), out), 0) << r.mode;
        EXPECT_EQ(linesAt(log.take(), "ERROR", "update pipeline error !"), 1u) << r.mode;
    }
    delete d;
}

TEST_F(CaptureDecisionTest, EachCallReleasesItsBuilderAndLogsOnlyRealAlgorithms) {
    // The stage-array and pre-processor entries log one line per algorithm, the host-object
    // entry one line for the list.
    struct Entry {
        const char* what;
        std::function<void(DizCaptureDecision*, AlgoProcessData*)> call;
        const char* line;
        const char* second;  // the line of the last entry, when each entry has its own
        bool closes;  // "captureDecision X" (the pre-processor entry has its own closing line)
    };
    const Entry entries[] = {
        {"stage array", [](DizCaptureDecision* d, AlgoProcessData* r) { StageArray a; d->captureDecision(r, a.data()); },
         "algoList for capture decision [1/4] 1: diz_algo_blurless", "algoList for capture decision [3/4] 94: diz_algo_ai_rectify",
         true},
        {"host objects",
         [](DizCaptureDecision* d, AlgoProcessData* r) {
             std::vector<ProcPipeline> out;
             d->captureDecision(r, out);
         },
         "algoList for capture decision  [1/4] 1: diz_algo_blurless  [3/4] 94: diz_algo_ai_rectify", nullptr, true},
        {"pre-processor", [](DizCaptureDecision* d, AlgoProcessData* r) { d->preProcessorCaptureDecision(r); },
         "algoList for capture decision [1/4] 1: diz_algo_blurless", "algoList for capture decision [3/4] 94: diz_algo_ai_rectify",
         false},
    };
    DizCaptureDecision* d = captureCreateClient();
    // 0 and 95 lie outside the algorithm types and are not logged; 1 is the first, 94 the last.
    auto req = request({DIZ_ALGO_NONE, DIZ_ALGO_BLURLESS, DIZ_ALGO_MAX, DIZ_ALGO_AI_RECTIFY}, 0);
    req->frameNum = 7;
    for (const Entry& e : entries) {
        const auto before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object);
        log.take();
        for (int i = 0; i < 3; ++i) e.call(d, req.get());
        const auto after = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object);
        EXPECT_EQ(after.count, before.count) << e.what;
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", e.line), 3u) << e.what;
        if (e.second != nullptr) EXPECT_EQ(linesAt(lines, "INFO", e.second), 3u) << e.what;
        EXPECT_EQ(linesAt(lines, "INFO", "algoList for capture decision", false), e.second != nullptr ? 6u : 3u) << e.what;
        EXPECT_EQ(linesAt(lines, "INFO", "captureDecision E"), 3u) << e.what;
        EXPECT_EQ(linesAt(lines, "INFO", "capture framenum: 7"), 3u) << e.what;
        // The frame number and the algorithm list go out under "LOGIC".
        const auto logic = NodeLogSwitch::messages(lines, "INFO", "LOGIC");
        EXPECT_EQ(std::count(logic.begin(), logic.end(), "capture framenum: 7"), 3) << e.what;
        EXPECT_EQ(std::count_if(logic.begin(), logic.end(),
                                [](const std::string& m) { return m.rfind("algoList for capture decision", 0) == 0; }),
                  e.second != nullptr ? 6 : 3)
            << e.what;
        if (e.closes) EXPECT_EQ(linesAt(lines, "INFO", "captureDecision X"), 3u) << e.what;
        EXPECT_EQ(req->enabledAlgoList.size(), 4u);
    }
    delete d;
}

// The flag line names every flag whole, however long a derived rule's flag is.
TEST_F(CaptureDecisionTest, AutomaticRoadLogsEveryFlagWhole) {
    struct LongFlagMode : DizCapDecisionMode {
        void updateSubAlgoFlag(std::vector<std::string>& list, AlgoProcessData*) override {
            list.push_back("diz_subalgo_" + std::string(200, 'x'));
        }
    } mode;
    auto req = request({DIZ_ALGO_HDR}, 1, 3);
    std::vector<ProcPipeline> built;
    int builtCount = -1;
    log.take();
    mode.updatePipelines(req.get(), built, builtCount);
    EXPECT_EQ(linesAt(log.take(), "INFO",
                      "final subAlgoFlag  [0/3] : diz_subalgo_hdr  [1/3] : diz_subalgo_" + std::string(200, 'x') +
                          "  [2/3] : diz_subalgo_post_process"),
              1u);
}

TEST_F(CaptureDecisionTest, AutomaticRoadBuildsOneHostStagePerUnit) {
    DizCaptureDecision* d = captureCreateClient();
    auto req = request({DIZ_ALGO_HDR}, 1, 3);
    std::vector<ProcPipeline> out;
    log.take();
    const int n = d->captureDecision(req.get(), out);
    ASSERT_EQ(n, static_cast<int>(out.size()));
    std::vector<std::string> names;
    for (const ProcPipeline& p : out) names.push_back(p.pipelineName);
    for (const char* unit : {"hdrRegister", "hdrProcess", "hdrUnregister", "postProcess"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), unit), names.end()) << unit;
    }
    const auto lines = log.take();
    EXPECT_EQ(count(lines, "final subAlgoFlag  [0/2] : diz_subalgo_hdr  [1/2] : diz_subalgo_post_process"), 1u);
    EXPECT_EQ(count(lines, "setFrameNum algoFuncName: hdrProcess, frameNum: 3"), 1u);
    // The build itself answers the stage count it wrote.
    DizCapDecisionMode mode;
    std::vector<ProcPipeline> built;
    int builtCount = -1;
    EXPECT_EQ(mode.updatePipelines(req.get(), built, builtCount), n);
    EXPECT_EQ(builtCount, n);
    EXPECT_EQ(built.size(), out.size());
    // Units built without the ones they name (single portrait without its pre-stage and face
    // beauty) wait only for stages of the list.
    auto portrait = request({DIZ_ALGO_SINGLE_PORTRAIT}, 1, 3);
    built.clear();
    ASSERT_GT(mode.updatePipelines(portrait.get(), built, builtCount), 0);
    std::set<std::string> stages{"endCaptureParallelProc", " "};
    for (const ProcPipeline& p : built) stages.insert(p.pipelineName);
    EXPECT_TRUE(stages.count("dvAridoSegmentProcess"));
    for (const ProcPipeline& p : built) {
        for (const std::string& dep : p.dependency) EXPECT_TRUE(stages.count(dep)) << p.pipelineName << " waits for " << dep;
    }

    // With the trace switch on, the call is one trace section, also when no builder is found;
    // a missing request opens none, and with the switch off nothing is traced.
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    auto unknown = request({}, 6);
    const struct {
        AlgoProcessData* req;
        uint64_t on;
        const char* sections;
    } rows[] = {{req.get(), 1, "captureDecisionCost,)"},
                {unknown.get(), 1, "captureDecisionCost,)"},
                {nullptr, 1, "-"},
                {req.get(), 0, "-"}};
    for (const auto& r : rows) {
        g_dizInterfaceLogInfo.traceSwitch = r.on;
        TraceCounters trace;
        out.clear();
        d->captureDecision(r.req, out);
        EXPECT_EQ(trace.sections(), r.sections) << (r.req == nullptr ? "none" : r.req == req.get() ? "hdr" : "unknown") << r.on;
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
    delete d;
}

}  // namespace
