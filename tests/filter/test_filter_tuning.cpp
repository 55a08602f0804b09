// Filter tuning block and get-info: the eleven-value entry and what it seeds, entries of
// another length, the time estimate moving halfway and the memory figure's limit.
#include <gtest/gtest.h>

#include "FilterFixture.h"
#include "dizandroid/PropertyTable.h"

namespace {

using filtertest::FilterTest;
using namespace android;

// Drives the tuning path from outside: a test stores integers under kTuningKey, registers the
// request so that the block is read, then checks the log, the library's journal or the get-info
// figures. The entry, the host's switch and the properties live outside the request, so they have
// to be set before register. The last two tests call the helpers with their own data and need no
// fixture.
class FilterTuningTest : public FilterTest {};

TEST_F(FilterTuningTest, OnlyAnElevenValueEntryReplacesTheBlock) {
    struct Case {
        std::vector<int32_t> values;
        bool taken;
    };
    const std::vector<int32_t> eleven = {1, 30, 60, 2048, 2048, -50, 10, 20, 30, -40, 50};
    // Eleven, ten and twelve values: an entry one short or one long is turned down as a whole, not
    // padded or cut.
    const Case cases[] = {
        {eleven, true},
        {std::vector<int32_t>(eleven.begin(), eleven.end() - 1), false},
        {[&] { auto v = eleven; v.push_back(7); return v; }(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        // Back to the built-in values, so that a rejected entry can't pass or fail on what the
        // case before it left in the block.
        filterpolarr::tuning() = filtertuning::FilterJsonParams{};
        // Storing answers 0 for each length here; the count is judged at register, which falls
        // back to the defaults and still succeeds.
        ASSERT_EQ(DIZJsonParser::setJsonInts(filtertuning::kTuningKey, c.values), 0);
        fresh();
        param("filter_type", "invert.bin");
        param("filter_withvignette", "1");
        standintest::KeptLog log;
        ASSERT_EQ(dofilterRegister(request.get(), 0), 0);
        EXPECT_EQ(log.has("get filter json param com.tavro.diz.params.filter failed, use default param"), !c.taken);
        standin_journal_clear(filtertest::kLib);
        EXPECT_EQ(dofilterProcess(request.get(), 0), 0);
        // The last six values are hundredths: -50 reaches the library as -0.5 and 10 as 0.1.
        const char* init = c.taken ? "(ptr, \"invert.bin\", -0.5, 0.1, 0.2, 0.3, -0.4, 0.5)"
                                   : "(ptr, \"invert.bin\", -0.7, 0.44, 0.83, 0.25, -0.74, 0.98)";
        EXPECT_TRUE(standintest::journalHas(filtertest::kLib, std::string("FilterWrapperInitFilterByStrIDWithVignette") + init))
            << testing::PrintToString(standintest::journal(filtertest::kLib));
        // The run replaced the last time by its measured one: seed the report again.
        dofilterUnregister(request.get(), 0);
        filtertuning::seedReport(filterpolarr::timeReport(), filterpolarr::tuning());
        AlgoInfoData info{};
        EXPECT_EQ(filterGetInfoFuncPolarr(&info), 0);
        // The entry's second and third values seed the estimate and the last time, so the first
        // report is (30 + 60) / 2 = 45.
        EXPECT_EQ(info.processTimeEstimate, c.taken ? 45 : 20);
    }
}

// Register prints the block read only while the host's switch and the dump property are on.
TEST_F(FilterTuningTest, RegisterPrintsTheBlockWhenAsked) {
    // The scanline differs from the stride here, so a print that swapped the two would be caught.
    ASSERT_EQ(DIZJsonParser::setJsonInts(filtertuning::kTuningKey, {1, 30, 60, 2048, 1536, -50, 10, 20, 30, -40, 50}), 0);
    const char* const print[] = {
        "======== filter json param ========",
        "s_JsonParamsFilter.paramCfgNum = 1",
        "s_JsonParamsFilter.estimateTime = 30",
        "s_JsonParamsFilter.processTime = 60",
        "s_JsonParamsFilter.inputStrideMax = 2048",
        "s_JsonParamsFilter.inputScanlineMax = 1536",
        "s_JsonParamsFilter.mFilterparams[0] = [-50, 10, 20, 30, -40, 50]",
    };
    dizandroid::setProperty("vendor.camera.diz.dumpFilterParam", "1");
    // The property stays on for both rounds, which leaves the switch alone to decide between no
    // lines and one of each.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        g_PropEnableFlag = on;
        LogCapture log;
        ASSERT_EQ(dofilterRegister(request.get(), 0), 0);
        const std::vector<LogLine> lines = log.take();
        for (const char* line : print) EXPECT_EQ(linesAt(lines, "INFO", line), on ? 1u : 0u) << line;
        dofilterUnregister(request.get(), 0);
    }
    dizandroid::clearProperties();
}

// The vignette sets are printed paramCfgNum times: a block naming none prints none.
TEST_F(FilterTuningTest, PrintShowsOneVignetteLinePerNamedSet) {
    dizandroid::setProperty("vendor.camera.diz.dumpFilterParam", "1");
    g_PropEnableFlag = true;
    for (const int32_t sets : {0, 1}) {
        SCOPED_TRACE(sets);
        ASSERT_EQ(DIZJsonParser::setJsonInts(filtertuning::kTuningKey, {sets, 30, 60, 2048, 1536, -50, 10, 20, 30, -40, 50}), 0);
        LogCapture log;
        ASSERT_EQ(dofilterRegister(request.get(), 0), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "s_JsonParamsFilter.paramCfgNum = " + std::to_string(sets)), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "s_JsonParamsFilter.mFilterparams[0] = [-50, 10, 20, 30, -40, 50]"), size_t(sets));
        dofilterUnregister(request.get(), 0);
    }
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
}

// Each call moves the estimate to the mean of itself and lastMs, in whole milliseconds, and the
// result carries over in the report to the next step.
TEST(FilterGetInfo, EstimateMovesHalfwayAndMemoryStopsAtTheLimit) {
    filtertuning::TimeReport report;
    report.lastMs = 60;
    struct Step {
        int32_t width, height;
        int32_t estimate, memory;  // memory -1: left as it was
    };
    // From 20 toward 60 the estimate goes 40, 50, 55, 57 (57.5 cut) and 58. The memory figures
    // agree with 10 plus three bytes a pixel in whole MiB: 12000000 pixels give 10 + 34. At
    // 4096x4096, 16777216 pixels, the field is left alone, while one pixel fewer still gives 57.
    const Step steps[] = {{4000, 3000, 40, 44}, {4096, 4096, 50, -1}, {0, 0, 55, 10}, {4095, 4096, 57, 57}, {16777215, 1, 58, 57}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.estimate);
        AlgoInfoData info{};
        info.width = s.width;
        info.height = s.height;
        info.runTimeMemSize = -1;
        EXPECT_EQ(filtertuning::getInfo(report, &info), 0);
        EXPECT_EQ(info.processTimeEstimate, s.estimate);
        EXPECT_EQ(info.runTimeMemSize, s.memory);
    }
    // A null info is accepted with 0 but must not count as a report, so the estimate stays put.
    const int32_t before = report.estimate;
    EXPECT_EQ(filtertuning::getInfo(report, nullptr), 0);
    EXPECT_EQ(report.estimate, before);
}

TEST(FilterLookName, OnlyPlainFileNames) {
    struct Case {
        const char* name;
        bool ok;
    };
    // A comma-separated list and an empty name pass. A slash or two dots in a row fail wherever
    // they stand, even in "x..bin", and so does null.
    const Case cases[] = {{"invert.bin", true}, {"a.bin,b.bin", true}, {"", true}, {"../x.bin", false},
                          {"sub/x.bin", false}, {"x..bin", false}, {"/abs.bin", false}, {nullptr, false}};
    for (const Case& c : cases) EXPECT_EQ(filtertuning::lookNameSafe(c.name), c.ok) << (c.name ? c.name : "null");
}

}  // namespace
