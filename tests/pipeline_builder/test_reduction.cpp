// Dependency reduction: indirect dependencies go, cycles are refused.
#include <android/log.h>

#include "BuilderTestUtil.h"
#include "DIZJsonParser.h"

using namespace buildertest;

namespace {

using Deps = std::vector<std::vector<std::string>>;

TEST_F(BuilderTest, IndirectDependenciesAreRemoved) {
    struct Case {
        const char* what;
        Stages in;
        Deps out;
        std::vector<std::string> debugLines;
    } cases[] = {
        {"implied by another", {stage("A", {"B", "D"}), stage("B", {"D"}), stage("D")}, {{"B"}, {"D"}, {}},
         {"remove A dependency D"}},
        {"order kept", {stage("A", {"D", "B", "C"}), stage("B", {"D"}), stage("C"), stage("D")},
         {{"B", "C"}, {"D"}, {}, {}}, {"remove A dependency D"}},
        {"through a name that is no stage", {stage("A", {"X", "B"}), stage("B", {"X"})}, {{"B"}, {"X"}},
         {"remove A dependency X"}},
        {"repeated direct name", {stage("A", {"B", "B"}), stage("B")}, {{"B", "B"}, {}}, {}},
        // The later A is indexed: the earlier keeps its list, walks follow the later one.
        {"two stages named alike", {stage("A", {"B", "C"}), stage("C", {"B"}), stage("A", {"B"}), stage("Z", {"A", "B"})},
         {{"B", "C"}, {"B"}, {"B"}, {"A"}}, {"remove Z dependency B"}},
        {"no dependencies", {stage("A"), stage("B")}, {{}, {}}, {}},
        {"empty", {}, {}, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(builder.removeIndirectDependency(c.in));
        ASSERT_EQ(c.in.size(), c.out.size());
        for (size_t i = 0; i < c.in.size(); ++i) {
            EXPECT_EQ(c.in[i].dependency, c.out[i]) << c.in[i].pipelineName;
            EXPECT_TRUE(c.in[i].nextPipeline.empty());  // switch 0
        }
        std::vector<std::string> got;
        for (const Line& l : lines()) got.push_back(l.msg);
        EXPECT_EQ(got, c.debugLines);
    }
}

TEST_F(BuilderTest, CyclesAreRefusedAndNothingChanges) {
    struct Case {
        Stages in;
        const char* error;
    } cases[] = {
        {{stage("A", {"B"}), stage("B", {"A"})}, "There is a circular dependency between A and B !!"},
        {{stage("A", {"A"})}, "There is a circular dependency between A and A !!"},
        // Stages reduced before the cycle is met keep their lists too.
        {{stage("A", {"B", "C"}), stage("B", {"C"}), stage("C"), stage("X", {"Y"}), stage("Y", {"X"})},
         "There is a circular dependency between X and Y !!"},
    };
    for (Case& c : cases) {
        Stages before = c.in;
        EXPECT_FALSE(builder.removeIndirectDependency(c.in));
        for (size_t i = 0; i < c.in.size(); ++i) EXPECT_EQ(c.in[i].dependency, before[i].dependency);
        auto ls = lines();
        EXPECT_TRUE(has(ls, c.error, ANDROID_LOG_ERROR)) << c.error;
    }
}

TEST_F(BuilderTest, DenseDependencySetsReduceToAChain) {
    // Each stage names every earlier one, as a decision that lists all stages before it does.
    const int n = 60;
    Stages in;
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> deps{"endCaptureParallelProc"};
        for (int j = 0; j < i; ++j) deps.push_back("s" + std::to_string(100 + j));
        in.push_back(stage("s" + std::to_string(100 + i), deps));
    }
    ASSERT_TRUE(builder.removeIndirectDependency(in));
    EXPECT_EQ(in[0].dependency, std::vector<std::string>{"endCaptureParallelProc"});
    for (int i = 1; i < n; ++i) EXPECT_EQ(in[i].dependency, std::vector<std::string>{"s" + std::to_string(99 + i)});
}

TEST_F(BuilderTest, AutoPipelineFillsNextPipelineOnce) {
    ASSERT_EQ(DIZJsonParser::setJsonInts("com.tavro.diz.autoPipeline", {1}), 0);
    DIZProcPipeline autoBuilder;
    DIZJsonParser::removeJsonValue("com.tavro.diz.autoPipeline");
    Stages in{stage("D", {"B"}), stage("A", {"B", "E"}), stage("B"), stage("E", {"B"})};
    for (int round = 0; round < 2; ++round) ASSERT_TRUE(autoBuilder.removeIndirectDependency(in));
    EXPECT_EQ(in[1].dependency, std::vector<std::string>{"E"});
    EXPECT_EQ(in[2].nextPipeline, (std::vector<std::string>{"D", "E"}));
    EXPECT_EQ(in[3].nextPipeline, std::vector<std::string>{"A"});
    EXPECT_TRUE(has(lines(), "E is dependencied by A"));
}

}  // namespace
