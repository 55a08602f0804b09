// setFrameNum: frame-dependency records grow with the number, 0 drops them, flag B follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DIZPipelineConstructor.h"
#include "LogCapture.h"

using namespace android;
using namespace android::pipeline;

namespace {

struct Op {
    char kind;  // 'd' setDataType, 'f' setFrameNum
    int value;
};

struct FrameNumCase {
    const char* name;
    std::vector<Op> ops;
    std::vector<int32_t> recordTypes;  // first value of each record, in order
    int32_t frameNum;
    bool flagB;
};

std::shared_ptr<AlgoUnit> freshUnit() {
    return makeAlgoUnit("diz_algo_test", "diz_subalgo_test", "testProcess", nullptr, "bufferClasp", 0,
                        ALGO_FUNC_PROCESS, true);
}

TEST(SetFrameNum, RecordsFrameNumberAndFlagB) {
    const std::vector<FrameNumCase> cases{
        {"first frame, no data type", {{'f', 1}}, {4}, 1, true},
        {"data type before", {{'d', 2}, {'f', 1}}, {2}, 1, true},
        {"data type after keeps 4", {{'f', 1}, {'d', 2}}, {4}, 1, true},
        {"grow adds the difference", {{'f', 1}, {'f', 3}}, {4, 4, 4}, 3, true},
        {"records take the type of their time", {{'d', 2}, {'f', 1}, {'d', 5}, {'f', 3}}, {2, 5, 5}, 3, true},
        {"smaller number removes none", {{'f', 3}, {'f', 2}}, {4, 4, 4}, 2, true},
        {"zero drops all, flag B stays", {{'f', 3}, {'f', 0}}, {}, 0, true},
        {"zero on a fresh unit", {{'f', 0}}, {}, 0, false},
        {"negative stored, no record", {{'f', -2}}, {}, -2, true},
        {"grow from negative", {{'f', -2}, {'f', 1}}, {4, 4, 4}, 1, true},
    };
    for (const FrameNumCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<AlgoUnit> unit = freshUnit();
        unit->needFrameNum = true;
        for (const Op& op : c.ops) {
            if (op.kind == 'd') unit->setDataType(static_cast<DataType>(op.value));
            else unit->setFrameNum(op.value);
        }
        std::vector<int32_t> types;
        for (const FrameDependency& r : unit->frameDependency) {
            types.push_back(r.dataType);
            EXPECT_EQ(r.evType, 4);
            EXPECT_EQ(r.kind, 2);
        }
        EXPECT_EQ(types, c.recordTypes);
        EXPECT_EQ(unit->frameNum, c.frameNum);
        EXPECT_EQ(unit->hasFrameNum, c.flagB);
        EXPECT_TRUE(unit->needFrameNum);  // flag A is never touched
    }
}

TEST(SetFrameNum, LogsEveryCallWithTheNewNumber) {
    const DIZInterfaceLogInfo saved = g_dizInterfaceLogInfo;
    g_dizInterfaceLogInfo.outputSwitch = 1;
    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] |= diztag::LOGIC.id;
    std::vector<LogLine> lines;
    {
        LogCapture cap;
        std::shared_ptr<AlgoUnit> unit = freshUnit();
        unit->setFrameNum(2);
        unit->setFrameNum(2);  // nothing changes, still logged
        lines = cap.withTag("DIZ_INTERFACE");
    }
    g_dizInterfaceLogInfo = saved;
    ASSERT_EQ(lines.size(), 2u);
    for (const LogLine& l : lines) {
        EXPECT_EQ(l.priority, ANDROID_LOG_INFO);
        EXPECT_NE(l.text.find("sugalgoName: testProcess, dependency number: 2"), std::string::npos) << l.text;
        EXPECT_NE(l.text.find("DIZPipelineConstructor.h"), std::string::npos) << l.text;
    }
}

TEST(SetFrameNum, SilentWhenLogicInfoIsOff) {
    const DIZInterfaceLogInfo saved = g_dizInterfaceLogInfo;
    g_dizInterfaceLogInfo.outputSwitch = 1;
    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] &= ~diztag::LOGIC.id;
    std::vector<LogLine> lines;
    {
        LogCapture cap;
        freshUnit()->setFrameNum(1);
        lines = cap.withTag("DIZ_INTERFACE");
    }
    g_dizInterfaceLogInfo = saved;
    EXPECT_TRUE(lines.empty());
}

}  // namespace
