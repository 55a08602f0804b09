// HDR union: the first enabled variant in the order merge HDR, HDR, low-light HDR, couple HDR,
// and the host's record of initialised sub-algorithms. The variants' entries are wrapped at
// link time (hdr_union_entries.txt): the one called is recorded and answers kVariantStatus.
#include "AlgoUnitStatusMgr.h"
#include "DIZSubAlgoTable.h"
#include "GlueJournal.h"
#include "dizcommon/SubAlgoInfo.h"
#include "steps_fixture.h"

using namespace android;

namespace {

// What a wrapped variant entry answers: a status no real step gives.
constexpr int kVariantStatus = -38;

struct UnionCase {
    const char* name;
    std::vector<AlgoType> enabled;
    const char* variant;  // entry prefix, null when none matches
    AlgoType algoType;
    SubAlgoType subAlgo;
};
void PrintTo(const UnionCase& c, std::ostream* os) { *os << c.name; }

class HdrUnion : public StepsFixture, public ::testing::WithParamInterface<UnionCase> {
protected:
    void SetUp() override {
        StepsFixture::SetUp();
        AlgoUnitStatusMgr::getInstance()->clear();
        gluetest::take();
        for (const char* variant : {"mergeHdr", "hdr", "llhdr", "coupleHdr"})
            for (const char* op : {"Register", "Process", "Unregister"})
                gluetest::setStatus(std::string(variant) + op, kVariantStatus);
    }
    void TearDown() override {
        gluetest::clearStatuses();
        AlgoUnitStatusMgr::getInstance()->clear();
        StepsFixture::TearDown();
    }

    // The variant entries called, in order; the step logged one entry line and no exit line.
    std::vector<std::string> calledEntries() {
        std::vector<std::string> called;
        for (const gluetest::Reached& r : gluetest::take()) called.push_back("android::" + r.name);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "E"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "X"), 0u);
        return called;
    }
};

TEST_P(HdrUnion, RunsTheFirstEnabledVariant) {
    const UnionCase& c = GetParam();
    request->enabledAlgoList = c.enabled;
    AlgoUnitStatusMgr* mgr = AlgoUnitStatusMgr::getInstance();

    if (c.variant == nullptr) {
        for (auto step : {doHDRUnionInitItf, doHDRUnionProcessItf, doHDRUnionUninitItf}) {
            EXPECT_EQ(step(request.get()), -1);
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(countText(lines, "do not match any hdr mode"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "E"), 1u);
            EXPECT_TRUE(gluetest::take().empty());
        }
        EXPECT_TRUE(mgr->getAllInitStatus().empty());
        return;
    }
    const std::string prefix = std::string("android::") + c.variant;

    // Init: the register fails, the init status is recorded all the same.
    EXPECT_EQ(doHDRUnionInitItf(request.get()), kVariantStatus);
    EXPECT_EQ(calledEntries(), std::vector<std::string>{prefix + "Register"});
    AlgoUnitStatusMgr::InitStatus status;
    ASSERT_TRUE(mgr->getInitStatus(c.subAlgo, &status));
    EXPECT_EQ(mgr->getAllInitStatus().size(), 1u);
    EXPECT_EQ(status.algoType, c.algoType);
    EXPECT_EQ(status.subAlgoType, c.subAlgo);
    const SubAlgoInfo* row = getSubAlgoInfoById(c.subAlgo);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(status.uninitFunc, row->pUninit);
    EXPECT_EQ(status.otherFunc, nullptr);
    EXPECT_FALSE(status.flag);

    EXPECT_EQ(doHDRUnionProcessItf(request.get()), kVariantStatus);
    EXPECT_EQ(calledEntries(), std::vector<std::string>{prefix + "Process"});

    // Uninit: the record goes whatever the unregister returned.
    EXPECT_EQ(doHDRUnionUninitItf(request.get()), kVariantStatus);
    EXPECT_EQ(calledEntries(), std::vector<std::string>{prefix + "Unregister"});
    EXPECT_FALSE(mgr->getInitStatus(c.subAlgo, &status));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HdrUnion,
    ::testing::Values(
        UnionCase{"MergeBeforeHdr", {DIZ_ALGO_HDR, DIZ_ALGO_MERGE_HDR}, "mergeHdr", DIZ_ALGO_MERGE_HDR, DIZ_SUB_ALGO_MHDR},
        UnionCase{"MergeBeforeAll", {DIZ_ALGO_COUPLE_HDR, DIZ_ALGO_LOWLIGHT_HDR, DIZ_ALGO_HDR, DIZ_ALGO_MERGE_HDR},
                  "mergeHdr", DIZ_ALGO_MERGE_HDR, DIZ_SUB_ALGO_MHDR},
        UnionCase{"HdrBeforeLowLight", {DIZ_ALGO_LOWLIGHT_HDR, DIZ_ALGO_HDR}, "hdr", DIZ_ALGO_HDR, DIZ_SUB_ALGO_HDR},
        UnionCase{"LowLightBeforeCouple", {DIZ_ALGO_BLURLESS, DIZ_ALGO_COUPLE_HDR, DIZ_ALGO_LOWLIGHT_HDR}, "llhdr",
                  DIZ_ALGO_LOWLIGHT_HDR, DIZ_SUB_ALGO_LLHDR},
        UnionCase{"CoupleAlone", {DIZ_ALGO_COUPLE_HDR}, "coupleHdr", DIZ_ALGO_COUPLE_HDR, DIZ_SUB_ALGO_CHDR},
        UnionCase{"NoHdrVariant", {DIZ_ALGO_BLURLESS}, nullptr, DIZ_ALGO_NONE, DIZ_SUB_ALGO_NONE},
        UnionCase{"NothingEnabled", {}, nullptr, DIZ_ALGO_NONE, DIZ_SUB_ALGO_NONE}),
    [](const auto& info) { return std::string(info.param.name); });

// The chosen variant's id has no row in the table: an error, no record, the register result.
class HdrUnionRow : public HdrUnion {};

TEST_F(HdrUnionRow, VariantWithoutARowIsNotRecorded) {
    SubAlgoInfo* row = getSubAlgoInfoById(DIZ_SUB_ALGO_CHDR);
    ASSERT_NE(row, nullptr);
    struct Restore {
        SubAlgoInfo* row;
        ~Restore() { row->subAlgo = DIZ_SUB_ALGO_CHDR; }
    } restore{row};
    row->subAlgo = static_cast<SubAlgoType>(1099);  // an id no row carries
    ASSERT_EQ(getSubAlgoInfoById(DIZ_SUB_ALGO_CHDR), nullptr);
    request->enabledAlgoList = {DIZ_ALGO_COUPLE_HDR};

    EXPECT_EQ(doHDRUnionInitItf(request.get()), kVariantStatus);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "pAlgo: (nil) is null"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "E"), 1u);
    EXPECT_EQ(gluetest::take().size(), 1u);
    EXPECT_TRUE(AlgoUnitStatusMgr::getInstance()->getAllInitStatus().empty());
}

TEST_F(StepsFixture, HdrUnionWithoutARequestMatchesNothing) {
    EXPECT_EQ(doHDRUnionInitItf(nullptr), -1);
    EXPECT_EQ(doHDRUnionProcessItf(nullptr), -1);
    EXPECT_EQ(doHDRUnionUninitItf(nullptr), -1);
}

}  // namespace
