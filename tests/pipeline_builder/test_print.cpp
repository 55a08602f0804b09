// Stage-record conversion and the printout of stages and lists.
#include <android/log.h>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

#include "BuilderTestUtil.h"
#include "DIZJsonParser.h"

using namespace buildertest;
using android::pipeline::DataDependencyC;
using android::pipeline::DataDependencyEntryC;

namespace {

bool hasText(const std::vector<Line>& ls, const std::string& part, int priority) {
    for (const Line& l : ls) {
        if (l.priority == priority && l.msg.find(part) != std::string::npos) return true;
    }
    return false;
}

Stages printedStages() {
    ProcPipeline s = stage("S", {"A", "B"}, {step(1019), step(1050), step(1057, ALGO_FUNC_INIT)}, 1);
    s.needCopy = true;
    s.copyTarget = {"C"};
    s.dependencyNum = 2;
    s.satisfyingNum = 1;
    s.data[0] = {1, 2, 3};
    s.data[1] = {4, 5, 6};
    return {s, stage("E")};
}

TEST_F(BuilderTest, PrintoutLineFormat) {
    Stages stages = printedStages();
    EXPECT_EQ(builder.printPipelineInfo(&stages), 0);
    const std::string first =
        "[Parallel PipelineInfo] [0: 2] { 'pipelineName': 'S', 'state': 1, 'needCopy': 1, 'procAlgoList': {"
        " 'faceinfo': " + pointerText(reinterpret_cast<const void*>(&fakeProcess)) + ", ,  'mhdr': " +
        pointerText(reinterpret_cast<const void*>(&fakeInit)) +
        " }, 'dependency': [ 'A' ,  'B'  ], 'copyTarget': [ 'C'  ], 'nextPipeline': [], 'dataDenpendency': {"
        " 'dependencyNum': 2, 'satisfyingNum': 1, 'data': [ { 'dataType': 1, 'evType': 2, 'count': 3 },"
        " { 'dataType': 4, 'evType': 5, 'count': 6 } ]} },";
    const std::string second =
        "[Parallel PipelineInfo] [1: 2] { 'pipelineName': 'E', 'state': 0, 'needCopy': 0, 'procAlgoList': { },"
        " 'dependency': [ ], 'copyTarget': [ ], 'nextPipeline': [], 'dataDenpendency': { 'dependencyNum': 0,"
        " 'satisfyingNum': 0, 'data': [  ]} },";
    auto ls = lines();
    std::vector<std::string> info;
    for (const Line& l : ls) {
        if (l.priority == ANDROID_LOG_INFO) info.push_back(l.msg);
    }
    EXPECT_EQ(info, (std::vector<std::string>{"E", first, second, "X"}));
    char nullText[32];
    snprintf(nullText, sizeof(nullText), "%p", static_cast<void*>(nullptr));
    EXPECT_TRUE(has(ls, std::string("pAlgo: ") + nullText + " is null, subAlgoIndex: 1050", ANDROID_LOG_ERROR));

    Stages none;
    builder.printPipelineInfo(&none);
    ls = lines();
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(ls[0].msg, "E");
    EXPECT_EQ(ls[1].msg, "X");

    // With more data entries than data holds, 24 are printed.
    Stages big{stage("S")};
    big[0].dependencyNum = 30;
    builder.printPipelineInfo(&big);
    ls = lines();
    EXPECT_TRUE(hasText(ls, "'count': 0 }, { 'dataType'", ANDROID_LOG_INFO));
    EXPECT_TRUE(has(ls, "S's dependencyNum 30 out of 0..24, clamped", ANDROID_LOG_ERROR));
    // 24 entries fit as they are.
    big[0].dependencyNum = 24;
    builder.printPipelineInfo(&big);
    EXPECT_FALSE(hasText(lines(), "clamped", ANDROID_LOG_ERROR));
}

TEST_F(BuilderTest, PrintoutOnTheAutoPathHasNoMissingRowLine) {
    ASSERT_EQ(DIZJsonParser::setJsonInts("com.tavro.diz.autoPipeline", {1}), 0);
    DIZProcPipeline autoBuilder;
    DIZJsonParser::removeJsonValue("com.tavro.diz.autoPipeline");
    autoBuilder.setSubAlgoLookup(&fakeLookup);
    log.take();
    Stages stages = printedStages();
    autoBuilder.printPipelineInfo(&stages);
    EXPECT_FALSE(hasText(lines(), "is null, subAlgoIndex", ANDROID_LOG_ERROR));
}

TEST_F(BuilderTest, ListPrintout) {
    builder.printVector("L", std::vector<std::string>{"a", "b"});
    builder.printVector("L", std::vector<algolistKeyValueS>{step(1019), step(1050), step(1057, ALGO_FUNC_INIT, 2)});
    std::vector<std::string> got;
    for (const Line& l : lines()) got.push_back(l.msg);
    EXPECT_EQ(got, (std::vector<std::string>{"L a", "L b", "L faceinfo_process_PT_0", "L mhdr_init_PT_2"}));
}

TEST_F(BuilderTest, RecordConversion) {
    std::vector<ProcPipelineC> records(5);
    fillRecord(records[0], "A", {1029, 0, 1040});
    records[0].needCopy = true;
    fillRecord(records[1], "B", {1029, 500, 1040});
    std::strcpy(records[1].dependency[0], "A");
    std::strcpy(records[1].dependency[5], "copyFrame");
    fillRecord(records[2], "copyFrame", {1033}, {}, {0, 2}, 1);
    fillRecord(records[3], "D", {1019, 1000, 1040});  // 1000 ends the list too
    records[3].needCopy = true;
    fillRecord(records[4], "", {}, {}, {0});
    std::memset(records[4].pipelineName, 'n', sizeof(records[4].pipelineName));
    records[4].dataDependency.dependencyNum = 30;
    // Every field of all 24 data entries is copied, not only those in use.
    for (int k = 0; k < DataDependencyC::kMaxData; ++k) {
        DataDependencyEntryC& e = records[2].dataDependency.data[k];
        e.dataType = 100 + k;
        e.evType = 200 + k;
        if (k >= 2) e.count = 300 + k;
    }
    const DataDependencyC sentData = records[2].dataDependency;

    Stages out{stage("copyFrame"), stage("old")};
    out.reserve(8);  // the logged addresses stay those of the final elements
    EXPECT_EQ(builder.parsePipelineInfoC(records.data(), &out, 5), 0);
    ASSERT_EQ(names(out), (std::vector<std::string>{"copyFrame", "old", "A", "B", "copyFrame", "D", std::string(64, 'n')}));
    EXPECT_EQ(stepIds(out[2]), std::vector<int>{1029});
    EXPECT_EQ(stepIds(out[3]), std::vector<int>{1029});
    EXPECT_EQ(stepIds(out[5]), std::vector<int>{1019});
    EXPECT_EQ(out[3].dependency, (std::vector<std::string>{"A", "copyFrame"}));
    EXPECT_TRUE(out[2].needCopy);
    EXPECT_EQ(out[4].state, 1);
    EXPECT_EQ(out[4].dependencyNum, 2);
    EXPECT_EQ(out[4].data[1].count, 2);
    for (int k = 0; k < DataDependencyC::kMaxData; ++k) {
        const DataDependencyEntryC& e = out[4].data[k];
        const DataDependencyEntryC& sent = sentData.data[k];
        EXPECT_EQ(std::make_tuple(e.dataType, e.evType, e.count),
                  std::make_tuple(sent.dataType, sent.evType, sent.count)) << "data " << k;
    }
    EXPECT_EQ(out[4].satisfyingNum, 0);
    EXPECT_EQ(out[4].reserved112, 0);
    EXPECT_TRUE(out[4].dependency.empty());  // B's names do not carry over
    EXPECT_EQ(out[6].dependencyNum, 24);
    const std::vector<std::string> targets{"A", "D"};
    for (const ProcPipeline& p : out) {
        EXPECT_EQ(p.copyTarget, p.pipelineName == "copyFrame" ? targets : std::vector<std::string>{}) << p.pipelineName;
        EXPECT_TRUE(p.nextPipeline.empty());
    }
    for (const ProcPipelineC& r : records) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
        EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(r), [](unsigned char b) { return b == 0; }));
    }
    auto ls = lines();
    EXPECT_TRUE(has(ls, "stage record 4 has no NUL in 64 bytes, read 64", ANDROID_LOG_ERROR));
    // The conversion opens with "E" and closes with "X".
    ASSERT_FALSE(ls.empty());
    EXPECT_EQ(std::make_pair(ls.front().priority, ls.front().msg), std::make_pair(int{ANDROID_LOG_INFO}, std::string("E")));
    EXPECT_EQ(std::make_pair(ls.back().priority, ls.back().msg), std::make_pair(int{ANDROID_LOG_INFO}, std::string("X")));
    // Every stage is listed once; a "copyFrame" stage once more, and a converted one also when appended.
    for (size_t i = 0; i < out.size(); ++i) {
        char addr[32];
        std::snprintf(addr, sizeof(addr), "%p", static_cast<void*>(&out[i]));
        const std::string line = "pipeline: " + out[i].pipelineName + ", fill copyTarget, pProcPipeline: " + addr;
        const auto n = std::count_if(ls.begin(), ls.end(), [&](const Line& l) {
            return l.msg == line && l.priority == ANDROID_LOG_INFO;
        });
        EXPECT_EQ(n, i == 4 ? 3 : i == 0 ? 2 : 1) << line;
    }

    // A full list of 100 steps is taken whole.
    std::vector<ProcPipelineC> full(1);
    fillRecord(full[0], "F", std::vector<int>(100, 1019));
    Stages fullOut;
    EXPECT_EQ(builder.parsePipelineInfoC(full.data(), &fullOut, 1), 0);
    ASSERT_EQ(fullOut.size(), 1u);
    EXPECT_EQ(stepIds(fullOut[0]), std::vector<int>(100, 1019));

    // No list to fill: told, nothing added.
    log.take();
    EXPECT_EQ(builder.parsePipelineInfoC(records.data(), nullptr, 5), 0);
    EXPECT_TRUE(has(lines(), "null pipeline list", ANDROID_LOG_ERROR));

    // No record array for a count: told, read as no record, and the walk still runs.
    for (int count : {1, 3}) {
        log.take();
        EXPECT_EQ(builder.parsePipelineInfoC(nullptr, &out, count), 0) << count;
        EXPECT_EQ(names(out), (std::vector<std::string>{"copyFrame", "old", "A", "B", "copyFrame", "D",
                                                        std::string(64, 'n')})) << count;
        const auto nullLines = lines();
        EXPECT_TRUE(has(nullLines, "null stage records, count " + std::to_string(count), ANDROID_LOG_ERROR)) << count;
        ASSERT_FALSE(nullLines.empty());
        EXPECT_EQ(nullLines.front().msg, "E") << count;
        EXPECT_EQ(nullLines.back().msg, "X") << count;
        int walkedStages = 0;
        for (const Line& l : nullLines) walkedStages += l.msg.compare(0, 10, "pipeline: ") == 0;
        EXPECT_EQ(walkedStages, 9) << count;  // 7 stages, the two "copyFrame" ones twice
        EXPECT_EQ(out[0].copyTarget, std::vector<std::string>{}) << count;
    }

    // No record: the walk over the caller's stages still runs.
    log.take();
    EXPECT_EQ(builder.parsePipelineInfoC(nullptr, &out, 0), 0);
    EXPECT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0].copyTarget, std::vector<std::string>{});
    int walked = 0;
    for (const Line& l : lines()) walked += l.msg.compare(0, 29, "pipeline: old, fill copyTarge") == 0;
    EXPECT_EQ(walked, 1);
}

}  // namespace
