// The exported lookups into the sub-algorithm table and the uniqueness check.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <csignal>
#include <map>
#include <string>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZSubAlgoTable.h"
#include "LogCapture.h"

namespace {

using android::kSubAlgoRowCount;
using android::SubAlgoInfo;

class SubAlgoLookup : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        g_dizInterfaceLogInfo.mask[0][DIZ_LOG_ERROR] |= diztag::LOGIC.id;
        g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] |= diztag::LOGIC.id;
        g_dizInterfaceLogInfo.mask[0][DIZ_LOG_DEBUG] |= diztag::LOGIC.id;
        rows_ = android::subAlgoInfoTable();
        ASSERT_NE(rows_, nullptr);
    }
    void TearDown() override { g_dizInterfaceLogInfo = saved_; }

    DIZInterfaceLogInfo saved_{};
    const SubAlgoInfo* rows_ = nullptr;
};

TEST_F(SubAlgoLookup, ById) {
    struct Case {
        int id;
        const char* name;  // null: no row
    } const cases[] = {
        {INT_MIN, nullptr}, {-1, nullptr},  {0, nullptr},          {1000, nullptr},       {1001, "rotateMirror"},
        {1035, nullptr},    {1041, nullptr}, {1042, nullptr},      {1078, nullptr},       {1061, "2ipe"},
        {1098, "aiRectify"}, {1099, nullptr}, {INT_MAX, nullptr},
    };
    LogCapture logs;
    for (const Case& c : cases) {
        const SubAlgoInfo* row = getSubAlgoInfoById(static_cast<SubAlgoType>(c.id));
        if (c.name == nullptr) {
            EXPECT_EQ(row, nullptr) << c.id;
        } else {
            ASSERT_NE(row, nullptr) << c.id;
            EXPECT_EQ(row->algoName, c.name);
        }
    }
    EXPECT_TRUE(logs.take().empty());
    // Every row is found where it stands.
    for (int i = 0; i < kSubAlgoRowCount; ++i) EXPECT_EQ(getSubAlgoInfoById(rows_[i].subAlgo), &rows_[i]);
}

TEST_F(SubAlgoLookup, ByMainAlgo) {
    struct Case {
        int mainAlgo;
        int id;      // 0: null
        bool error;  // "more than one" line
    } const cases[] = {
        {1000, 0, false}, {INT_MAX, 0, false}, {999, 0, false}, {-1, 0, false}, {INT_MIN, 0, false},
        {16, 1001, false}, {94, 1098, false}, {2, 0, true},     {0, 0, true},   {26, 0, true},
        {48, 0, true},
    };
    for (const Case& c : cases) {
        LogCapture logs;
        const SubAlgoInfo* row = getSubAlgoInfoByMainAlgo(static_cast<AlgoType>(c.mainAlgo));
        EXPECT_EQ(row == nullptr ? 0 : static_cast<int>(row->subAlgo), c.id) << c.mainAlgo;
        auto lines = logs.take();
        if (c.error) {
            ASSERT_EQ(lines.size(), 1u) << c.mainAlgo;
            EXPECT_EQ(lines[0].priority, ANDROID_LOG_ERROR);
            EXPECT_NE(lines[0].text.find("this mainalgo " + std::to_string(c.mainAlgo) + " have more than one subalgo"),
                      std::string::npos)
                << lines[0].text;
        } else {
            EXPECT_TRUE(lines.empty()) << c.mainAlgo;
        }
    }
    // A main algorithm of one row gives that row.
    std::map<int, int> perMain;
    for (int i = 0; i < kSubAlgoRowCount; ++i) ++perMain[rows_[i].mainAlgo];
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        if (perMain[rows_[i].mainAlgo] == 1) EXPECT_EQ(getSubAlgoInfoByMainAlgo(rows_[i].mainAlgo), &rows_[i]);
    }
}

// The bounds answer before the table is read: a row relabelled with an id of 1000 or a main
// algorithm of 1000 is not found, one with main algorithm 999 is.
TEST_F(SubAlgoLookup, BoundsAnswerWithoutReadingTheTable) {
    SubAlgoInfo* row = getSubAlgoInfoById(static_cast<SubAlgoType>(1001));
    ASSERT_NE(row, nullptr);
    const SubAlgoType id = row->subAlgo;
    const AlgoType mainAlgo = row->mainAlgo;
    struct Case {
        int id;
        int mainAlgo;
        bool byId;    // found by its id
        bool byMain;  // found by its main algorithm
    } const cases[] = {
        {1000, 1000, false, false},
        {1001, 999, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        row->subAlgo = static_cast<SubAlgoType>(c.id);
        row->mainAlgo = static_cast<AlgoType>(c.mainAlgo);
        const SubAlgoInfo* byId = getSubAlgoInfoById(static_cast<SubAlgoType>(c.id));
        const SubAlgoInfo* byMain = getSubAlgoInfoByMainAlgo(static_cast<AlgoType>(c.mainAlgo));
        row->subAlgo = id;
        row->mainAlgo = mainAlgo;
        EXPECT_EQ(byId, c.byId ? row : nullptr);
        EXPECT_EQ(byMain, c.byMain ? row : nullptr);
    }
}

int foreignUninit(android::AlgoProcessData*) { return 0; }

TEST_F(SubAlgoLookup, EachUninitFillsOneEntryPerRowAndKeepsOthers) {
    android::SubAlgoUninitMap map;
    map["not_a_subalgo"] = &foreignUninit;
    map[android::subAlgoType2String(static_cast<SubAlgoType>(1029))] = &foreignUninit;  // replaced
    getEachSubAlgoUninit(map);
    EXPECT_EQ(map.size(), static_cast<size_t>(kSubAlgoRowCount) + 1);
    EXPECT_EQ(map["not_a_subalgo"], &foreignUninit);
    int nulls = 0;
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        const std::string key = android::subAlgoType2String(rows_[i].subAlgo);
        ASSERT_EQ(map.count(key), 1u) << key;
        EXPECT_EQ(map[key], rows_[i].pUninit) << key;
        nulls += rows_[i].pUninit == nullptr;
    }
    EXPECT_EQ(nulls, 17);
    const android::SubAlgoUninitMap before = map;
    getEachSubAlgoUninit(map);
    EXPECT_EQ(map, before);
}

TEST_F(SubAlgoLookup, UniqueCheckLogsEveryRowAndReturnsTrue) {
    LogCapture logs;
    EXPECT_TRUE(checkSubAlgoUnique());
    auto lines = logs.take();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kSubAlgoRowCount) + 1);
    EXPECT_NE(lines[0].text.find("totalSubAlgoNum: 94"), std::string::npos) << lines[0].text;
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        const std::string want = "subAlgo: " + std::to_string(rows_[i].subAlgo) + " is unique";
        EXPECT_NE(lines[i + 1].text.find(want), std::string::npos) << lines[i + 1].text;
    }
}

int stepA(android::AlgoProcessData*) { return 1; }
int stepB(android::AlgoProcessData*) { return 2; }
int stepC(android::AlgoProcessData*) { return 3; }
int stepD(android::AlgoProcessData*) { return 4; }

std::string pointerText(android::SubAlgoFunc f) {
    char buf[32];
    snprintf(buf, sizeof(buf), "%p", reinterpret_cast<void*>(f));
    return buf;
}

// Two rows with one id: both are reported, then the process ends.
class SubAlgoDuplicate : public SubAlgoLookup {
protected:
    void SetUp() override {
        SubAlgoLookup::SetUp();
        for (SubAlgoInfo& r : dup_) {
            r.subAlgo = static_cast<SubAlgoType>(1001);
            r.mainAlgo = DIZ_ALGO_ROTATE_MIRROR;
        }
        dup_[0].algoName = "first";
        dup_[1].algoName = "second";
        dup_[0].pInit = &stepA;
        dup_[0].pUninit = &stepB;
        dup_[0].pPreprocess = &stepC;
        dup_[0].pProcess = &stepD;
        dup_[1].pInit = &stepD;
        dup_[1].pUninit = &stepC;
        dup_[1].pPreprocess = &stepB;
        dup_[1].pProcess = &stepA;
    }
    static std::string report(const char* which, const SubAlgoInfo& r) {
        return std::string("\\(\\)  \\[") + which + "\\] mainAlgo: diz_algo_rotate_mirror, subAlgo: 1001, algoName: " +
               r.algoName + ", pInit: " + pointerText(r.pInit) + ", pUninit: " + pointerText(r.pUninit) +
               ", pPreprocess: " + pointerText(r.pPreprocess) + ", pProcess: " + pointerText(r.pProcess) + "\n";
    }
    SubAlgoInfo dup_[2];
};

TEST_F(SubAlgoDuplicate, AbortsAfterReportingBothRows) {
    EXPECT_EXIT(
        {
            __android_log_set_logger(__android_log_stderr_logger);
            android::checkSubAlgoRowsUnique(dup_, 2);
        },
        ::testing::KilledBySignal(SIGABRT), report("subalgo1", dup_[0]) + ".*" + report("subalgo2", dup_[1]));
}

TEST_F(SubAlgoDuplicate, ExitsWhenTheAbortIsIgnored) {
    EXPECT_EXIT(
        {
            __android_log_set_logger(__android_log_stderr_logger);
            signal(SIGABRT, SIG_IGN);
            android::checkSubAlgoRowsUnique(dup_, 2);
        },
        ::testing::ExitedWithCode(0), "subalgo2");
}

}  // namespace
