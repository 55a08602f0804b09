// Stage objects: byte layout, conversion from a stage record, copies, unit-made stages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ProcPipeline.h"

using android::algolistKeyValueS;
using android::pipeline::AlgoUnit;
using android::pipeline::ProcPipeline;
using android::pipeline::ProcPipelineC;

namespace {

#ifdef _LIBCPP_VERSION
// These checks run at compile time and only with libc++, because the sizes of the string and
// vector members differ between standard libraries. Adding, removing or reordering a member of
// ProcPipeline can break them.
static_assert(sizeof(ProcPipeline) == 480, "host stage object is 480 bytes");
static_assert(offsetof(ProcPipeline, copyTarget) == 432, "copyTarget");
#endif

// The casts let a test store ids that are no valid sub-algorithm, such as 0 or 500, which the
// end-of-list cases need.
algolistKeyValueS step(int id, int func, int pt) {
    algolistKeyValueS s;
    s.subAlgo = static_cast<SubAlgoType>(id);
    s.funcType = static_cast<AlgoFuncType>(func);
    s.processType = pt;
    return s;
}

std::unique_ptr<ProcPipelineC> record(const char* name) {
    auto r = std::make_unique<ProcPipelineC>();
    // At most one byte less than the field is copied, so the last byte keeps the value make_unique
    // gave it and the name stays terminated. Tests that need an unterminated name overwrite the
    // field themselves.
    std::strncpy(r->pipelineName, name, sizeof(r->pipelineName) - 1);
    return r;
}

TEST(ProcPipelineTest, StepsEndAtFirstIdBelow1001) {
    struct Case {
        // The ids fill the record's slots from 0, and kept is the part that should survive. In
        // {1029, 0, 1040} the 0 ends the list, so 1040 is lost although it is valid by itself. The
        // pair 1000 and 1001 pins the boundary.
        std::vector<int> ids;
        std::vector<int> kept;
    } cases[] = {
        {{1029, 0, 1040}, {1029}},
        {{1029, 500, 1040}, {1029}},
        {{1029, 1000, 1040}, {1029}},
        {{1001, 1098}, {1001, 1098}},
        {{0, 1029}, {}},
    };
    for (const Case& c : cases) {
        auto r = record("s");
        // The slot index is stored as the process type, so the later check also proves that steps
        // keep their order.
        for (size_t i = 0; i < c.ids.size(); ++i) r->procAlgoList[i] = step(c.ids[i], 3, static_cast<int>(i));
        ProcPipeline p(*r);
        ASSERT_EQ(p.procAlgoList.size(), c.kept.size());
        for (size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(p.procAlgoList[i].subAlgo, c.kept[i]);
            EXPECT_EQ(p.procAlgoList[i].processType, static_cast<int>(i));
        }
    }
    // All 100 slots in use: all taken, nothing read past the array.
    auto full = record("full");
    // The ids stay within 1001 to 1090, so no slot ends the list early and the conversion has to
    // stop at the array bound.
    for (int i = 0; i < ProcPipelineC::kMaxSteps; ++i) full->procAlgoList[i] = step(1001 + i % 90, 0, i);
    EXPECT_EQ(ProcPipeline(*full).procAlgoList.size(), 100u);
}

TEST(ProcPipelineTest, ConvertsNameStateDependenciesAndData) {
    auto r = record("hdr");
    r->state = 1;
    r->needCopy = true;
    r->procAlgoList[0] = step(1029, 3, 7);
    r->procAlgoList[0].flag = true;
    std::strcpy(r->dependency[0], "endCaptureParallelProc");
    std::strcpy(r->dependency[5], "copyFrame");  // a gap does not end the list
    std::memset(r->dependency[7], 'x', ProcPipelineC::kNameLen);  // no NUL: bounded to the field
    r->dataDependency.dependencyNum = 2;
    r->dataDependency.data[0] = {2, 4, 1};
    r->dataDependency.data[1] = {4, 4, 5};
    // This entry lies beyond the declared count of 2, which shows that the count does not limit
    // how much is copied.
    r->dataDependency.data[23] = {9, 9, 9};

    ProcPipeline p(*r);
    EXPECT_EQ(p.pipelineName, "hdr");
    EXPECT_EQ(p.state, 1);
    EXPECT_TRUE(p.needCopy);
    ASSERT_EQ(p.procAlgoList.size(), 1u);
    EXPECT_TRUE(p.procAlgoList[0].flag);
    EXPECT_EQ(p.getAlgoUnitSubAlgoType(0), 1029);
    EXPECT_EQ(p.getFuncType(0), ALGO_FUNC_PROCESS);
    // Index 1 is past the only step, and the getter answers 0 instead of reading outside the list.
    EXPECT_EQ(p.getAlgoUnitSubAlgoType(1), 0);
    // The names from slots 0, 5 and 7 close up to positions 0, 1 and 2, with the empty slots left
    // out.
    ASSERT_EQ(p.dependency.size(), 3u);
    EXPECT_EQ(p.dependency[0], "endCaptureParallelProc");
    EXPECT_EQ(p.dependency[1], "copyFrame");
    EXPECT_EQ(p.dependency[2], std::string(64, 'x'));
    EXPECT_EQ(p.dependencyNum, 2);
    EXPECT_EQ(p.satisfyingNum, 0);
    EXPECT_EQ(p.data[1].count, 5);
    EXPECT_EQ(p.data[23].dataType, 9);  // all 24 entries are copied
    EXPECT_TRUE(p.nextPipeline.empty());
    EXPECT_TRUE(p.copyTarget.empty());
    // A stage converted from a record has no unit behind it, so the getter gives null even though
    // step 0 exists.
    EXPECT_EQ(p.getAlgoUnit(0), nullptr);

    // The record is only read.
    EXPECT_STREQ(r->pipelineName, "hdr");

    // A name that fills its field without NUL is bounded too.
    std::memset(r->pipelineName, 'n', ProcPipelineC::kNameLen);
    EXPECT_EQ(ProcPipeline(*r).pipelineName, std::string(64, 'n'));
}

TEST(ProcPipelineTest, OutOfRangeDataCountIsClamped) {
    // Each pair is the stored count and the expected one. The array has 24 entries, so 30 becomes
    // 24, -3 becomes 0 and 24 itself is kept.
    for (auto c : {std::pair<int, int>{30, 24}, {-3, 0}, {24, 24}}) {
        auto r = record("d");
        r->dataDependency.dependencyNum = c.first;
        EXPECT_EQ(ProcPipeline(*r).dependencyNum, c.second) << c.first;
    }
}

TEST(ProcPipelineTest, CopiesAreIndependent) {
    auto r = record("a");
    r->procAlgoList[0] = step(1029, 3, 0);
    std::strcpy(r->dependency[0], "b");
    ProcPipeline a(*r);
    a.copyTarget = {"x", "y"};
    ProcPipeline b(a);
    ProcPipeline c;
    c = a;
    // The source is changed only after b was copy-constructed and c assigned, so a string or list
    // shared with either copy would show up in the checks below.
    a.dependency.push_back("z");
    a.pipelineName = "changed";
    for (const ProcPipeline* p : {&b, &c}) {
        EXPECT_EQ(p->pipelineName, "a");
        EXPECT_EQ(p->dependency, std::vector<std::string>{"b"});
        EXPECT_EQ(p->copyTarget, (std::vector<std::string>{"x", "y"}));
    }
}

int unitStep(android::AlgoProcessData*) { return 0; }

int resolveSubAlgo(const std::string& name) { return name == "diz_subalgo_hdr" ? 1029 : 0; }

TEST(ProcPipelineTest, UnitStageCarriesUnitAndFrameData) {
    auto unit = std::make_shared<AlgoUnit>("diz_algo_hdr", "diz_subalgo_hdr", "hdrProcess", unitStep, "bufferClasp", 0,
                                           ALGO_FUNC_PROCESS, true);
    unit->regDependency({"hdrRegister", " ", "endCaptureParallelProc"});
    // Equal entries are merged and counted: the two {2, 4, 2} entries become one with count 2, and
    // {4, 4, 2} becomes one with count 1. Three entries therefore give a dependencyNum of 2.
    unit->frameDependency = {{2, 4, 2}, {2, 4, 2}, {4, 4, 2}};
    // The resolver is shared by all stages, so it is reset right after the constructor to keep it
    // out of other tests. The id is still 1029 afterwards because it was looked up during
    // construction.
    ProcPipeline::setSubAlgoNameResolver(resolveSubAlgo);
    ProcPipeline p(unit);
    ProcPipeline::setSubAlgoNameResolver(nullptr);
    EXPECT_EQ(p.pipelineName, "hdrProcess");
    EXPECT_EQ(p.dependency, (std::vector<std::string>{"hdrRegister", "endCaptureParallelProc"}));
    ASSERT_EQ(p.procAlgoList.size(), 1u);
    EXPECT_EQ(p.getAlgoUnitSubAlgoType(0), 1029);
    EXPECT_EQ(p.getFuncType(0), ALGO_FUNC_PROCESS);
    EXPECT_TRUE(p.procAlgoList[0].flag);
    // The stage refers to the very same unit, not to a copy of it.
    EXPECT_EQ(p.getAlgoUnit(0), unit.get());
    ASSERT_EQ(p.dependencyNum, 2);
    EXPECT_EQ(p.data[0].dataType, 2);
    EXPECT_EQ(p.data[0].count, 2);
    EXPECT_EQ(p.data[1].dataType, 4);
    EXPECT_EQ(p.data[1].count, 1);

    std::shared_ptr<AlgoUnit> none;
    // A null unit must give a stage without steps instead of being dereferenced.
    ProcPipeline empty(none);
    EXPECT_TRUE(empty.procAlgoList.empty());
}

}  // namespace
