// Polarr colour filter: each look rule's library calls and the stand-in's pixels on 8-bit and
// P010 frames, the refusals that leave the frame alone, library failures, renderers' ownership.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sys/time.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <vector>
#include <thread>

#include "FilterFixture.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "StdioFault.h"
#include "filter/VimoFilterInterface.h"

namespace {

using filtertest::FilterTest;
using filtertest::kLib;
using namespace android;

constexpr float kVignette = -0.70f;  // the tuning block's default amount

// The filter's messages, in order, with the measured time replaced by "#".
std::vector<std::string> polarrLines(LogCapture& log) {
    // Lines from other log tags, and lines where messageAt finds no message, are dropped. In the
    // rest only the number after "process_time " changes: "filter process_time 12 ms" becomes
    // "filter process_time # ms", so whole lists can be compared exactly.
    std::vector<std::string> out;
    const std::regex measured("(process_time )-?[0-9]+");
    for (const LogLine& l : log.take()) {
        const std::optional<std::string> m = messageAt(l.text);
        if (m && l.text.find("[ ALGO_FILTER ]") != std::string::npos)
            out.push_back(std::regex_replace(*m, measured, "$1#"));
    }
    return out;
}

// Wall-clock milliseconds. The microseconds are cut, not rounded, so a difference of two readings
// can be almost 1 ms smaller than the real time between them.
int64_t nowMs() {
    timeval t{};
    gettimeofday(&t, nullptr);
    return int64_t(t.tv_sec) * 1000 + t.tv_usec / 1000;
}

class PolarrTest : public FilterTest {};

TEST_F(PolarrTest, LooksAreRenderedWithTheirRules) {
    struct Case {
        const char* type;
        const char* vignette;  // "filter_withvignette"
        uint32_t format;
        const char* look;      // file the stand-in maps by
        float amount;          // vignette the renderer got
        float grain;
        // Each entry is searched as a substring of a journal line, so it may stop in the middle of
        // a call, as the p4_1 entry ending in "-0.7" does.
        std::vector<std::string> calls;  // journal lines in this order
        std::vector<std::string> absent;
    };
    // The last argument of FilterWrapperSetYUVsize and FilterWrapperApplyFilter follows the frame
    // format: 0 for NV21, 1 for YCBCR_420_888. With "filter_withvignette" at "0" the vignette
    // entry gets six zeros, except for p4_1.cube.rgb.bin, which then goes through the plain
    // FilterWrapperInitFilterByStrID.
    const Case cases[] = {
        {"invert.bin", "0", DIZ_FMT_NV21, "invert.bin", 0.f, 0.f,
         {"FilterWrapperSetYUVsize(ptr, 40, 30, 40, 30, 0)",
          "FilterWrapperInitFilterByStrIDWithVignette(ptr, \"invert.bin\", 0, 0, 0, 0, 0, 0)",
          "FilterWrapperApplyFilter(ptr, ptr, 0)"},
         {"FilterWrapperSetOrientation", "LoadPacManResource"}},
        {"invert.bin", "1", DIZ_FMT_YCBCR_420_888, "invert.bin", kVignette, 0.f,
         {"FilterWrapperSetYUVsize(ptr, 40, 30, 40, 30, 1)",
          "FilterWrapperInitFilterByStrIDWithVignette(ptr, \"invert.bin\", -0.7, 0.44, 0.83, 0.25, -0.74, 0.98)",
          "FilterWrapperApplyFilter(ptr, ptr, 1)"},
         {}},
        {"p4_1.cube.rgb.bin", "0", DIZ_FMT_NV21, "p4_1.cube.rgb.bin", 0.f, 0.f,
         {"FilterWrapperInitFilterByStrID(ptr, \"p4_1.cube.rgb.bin\", 0)", "FilterWrapperSetOrientation(ptr, 1)"},
         {"FilterWrapperInitFilterByStrIDWithVignette"}},
        {"p4_1.cube.rgb.bin", "1", DIZ_FMT_NV21, "p4_1.cube.rgb.bin", kVignette, 0.f,
         {"FilterWrapperInitFilterByStrIDWithVignette(ptr, \"p4_1.cube.rgb.bin\", -0.7", "FilterWrapperSetOrientation(ptr, 1)"},
         {}},
        {"DL_C_R3_80.bin", "0", DIZ_FMT_NV21, "DL_C_R3_80.bin", 0.f, 0.5f,
         {"FilterWrapperInitFilterByStrIDWithVignette(ptr, \"DL_C_R3_80.bin\", 0,", "LoadPacManResource(ptr)",
          "FilterWrapperSetGrainAmount(ptr, 0.5)"},
         {"FilterWrapperSetOrientation"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " vignette " + c.vignette + " format " + std::to_string(c.format));
        fresh(c.format);
        // Orientation 270 and a grain amount of 0.5 are set for every row, not only where they
        // matter. A missing orientation or grain call is therefore down to the look's name. Where
        // the p4_1 look does pass the orientation on, 270 arrives as 1.
        orientation(270);
        param("filter_type", c.type);
        param("filter_withvignette", c.vignette);
        param("filter_grain_amount", "0.5");
        ASSERT_EQ(dofilterRegister(request.get(), 0), 0);
        // Register also talks to the library, so the journal is emptied here. What is matched
        // below then comes from dofilterProcess alone.
        standin_journal_clear(kLib);
        LogMasksOn masks;
        LogCapture log;
        const int64_t before = nowMs();
        EXPECT_EQ(dofilterProcess(request.get(), 0), 0);
        // The measured time lies within the call.
        const int64_t spent = filterpolarr::timeReport().lastMs.load();
        EXPECT_GE(spent, 0);
        // The 1 ms of slack covers the truncation in nowMs: a call running from 10.0 to 12.9 reads
        // as 12 - 10 = 2, although 2.9 ms went by.
        EXPECT_LE(spent, nowMs() - before + 1);
        std::vector<std::string> run = polarrLines(log);
        // Drops whatever was logged ahead of the filter's own entry line. If that line never
        // appeared, find returns end(), the whole list is erased and the comparison below fails on
        // an empty list.
        run.erase(run.begin(), std::find(run.begin(), run.end(), "filter_process E"));
        EXPECT_EQ(run, (std::vector<std::string>{"filter_process E",
                                                              std::string("filterType is ") + c.type +
                                                                  ", filterWithVignette is " + c.vignette,
                                                              "filter is done!", "filter process_time # ms"}));
        const std::vector<std::string> j = standintest::journal(kLib);
        // The position only moves forward, which is what checks the order of the calls. It stays
        // on the matched line, and once an entry is not found it sits at the end, so every later
        // entry of the row fails too.
        size_t at = 0;
        for (const std::string& call : c.calls) {
            while (at < j.size() && j[at].find(call) == std::string::npos) ++at;
            EXPECT_LT(at, j.size()) << call << "\n" << testing::PrintToString(j);
        }
        for (const std::string& call : c.absent) EXPECT_FALSE(standintest::journalHas(kLib, call)) << call;
        EXPECT_EQ(planes().y, filtered(c.look, c.amount, c.grain, 0));
        // Only the luma plane goes through the look; the chroma bytes must come back untouched in
        // every row.
        EXPECT_EQ(planes().vu, original().vu);
        dofilterUnregister(request.get(), 0);
    }
}

// The same look name takes two routes. On NV21 it loads the pacman resource, sets the seed and
// initialises with mode 8; on both P010 formats it falls back to the vignette entry with zero
// amounts and none of the pacman calls.
TEST_F(PolarrTest, PacmanRuleOnEightBitOnlyAndP010GoesThroughACopy) {
    struct Case {
        uint32_t format;
        bool pacman;
    };
    for (const Case& c : {Case{DIZ_FMT_NV21, true}, Case{DIZ_FMT_P010, false}, Case{DIZ_FMT_P010_QC, false}}) {
        SCOPED_TRACE(c.format);
        fresh(c.format);
        const bool p010 = c.format != DIZ_FMT_NV21;
        if (p010) {
            fillP010();
        }
        param("filter_type", "DL_A_Pacman.bin");
        // The seed is given for every format, so its absence from the log and the journal on P010
        // shows that the rule was not taken, not that the parameter was missing.
        param("filter_seed", "seed-7");
        ASSERT_EQ(dofilterRegister(request.get(), 1), 0);
        standin_journal_clear(kLib);
        // The count is taken after register and compared after the run, so a working buffer that
        // dofilterProcess allocates for a P010 frame must be released again before it returns.
        const size_t hw = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(dofilterProcess(request.get(), 1), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "Pacman seed seed-7"), c.pacman ? 1u : 0u);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hw);
        EXPECT_EQ(standintest::journalHas(kLib, "LoadPacManResource(ptr)"), c.pacman);
        EXPECT_EQ(standintest::journalHas(kLib, "FilterWrapperSetPacmanSeed(ptr, \"seed-7\")"), c.pacman);
        EXPECT_EQ(standintest::journalHas(kLib, "FilterWrapperInitFilterByStrID(ptr, \"DL_A_Pacman.bin\", 8)"), c.pacman);
        EXPECT_EQ(standintest::journalHas(kLib, "FilterWrapperInitFilterByStrIDWithVignette(ptr, \"DL_A_Pacman.bin\", 0, 0"),
                  !c.pacman);
        // The look file is absent, so the map is the identity: a P010 frame comes back as it went.
        if (p010)
            EXPECT_EQ(p010Luma(), times4(original().y));
        else
            EXPECT_EQ(planes().y, original().y);
        dofilterUnregister(request.get(), 1);
    }
}

// An identity look cannot tell a written-back copy from a frame nobody touched. The inverting look
// can: the ten-bit luma must equal the filtered eight-bit ramp scaled by four.
TEST_F(PolarrTest, P010LookIsAppliedOnTheEightBitCopyAndWrittenBack) {
    fresh(DIZ_FMT_P010);
    fillP010();
    param("filter_type", "invert.bin");
    ASSERT_EQ(dofilterRegister(request.get(), 0), 0);
    EXPECT_EQ(dofilterProcess(request.get(), 0), 0);
    EXPECT_EQ(DizHostBuffers::lastLockFence(request->dizInputBuff[0].imageBuffer), -1);  // no fence to wait on
    EXPECT_EQ(p010Luma(), times4(filtered("invert.bin", 0.f, 0.f, 0)));
}

TEST_F(PolarrTest, RefusalsLeaveTheFrameAndCallNothing) {
    struct Case {
        const char* name;
        const char* type;
        uint32_t format;
        bool registered;
        int status;
        const char* line;
    };
    // An empty type is a normal "no filter" request and returns 0; the other rows are errors and
    // return -1. The path "../filters_lut/invert.bin" leads back into the look folder itself, so
    // it is the slash that gets it refused, not a missing file. RAW16 has the value 32, which the
    // message prints.
    const Case cases[] = {
        {"empty type", "", DIZ_FMT_NV21, true, 0, "filterType is empty, skip filter"},
        {"type with a folder", "../filters_lut/invert.bin", DIZ_FMT_NV21, true, -1, "is not a file name, skip filter"},
        {"type with a slash", "x/invert.bin", DIZ_FMT_NV21, true, -1, "is not a file name, skip filter"},
        {"unsupported format", "invert.bin", DIZ_FMT_RAW16, true, -1, "format: 32 not support"},
        {"not registered", "invert.bin", DIZ_FMT_NV21, false, -1, "no renderer for callerType 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        if (c.format != DIZ_FMT_NV21) {
            // A reference to the request's own pointer: the old buffer is released through it, and
            // allocate then stores the new one directly in the request.
            void*& slot = request->dizInputBuff[0].imageBuffer;
            DIZMemTrace::HardwareBuff::release(slot);
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, c.format, &slot, 0x20003), 0);
        }
        param("filter_type", c.type);
        if (c.registered) ASSERT_EQ(dofilterRegister(request.get(), 0), 0);
        standin_journal_clear(kLib);
        LogCapture log;
        EXPECT_EQ(dofilterProcess(request.get(), 0), c.status);
        const std::vector<LogLine> lines = log.take();
        // The step's start line comes first, under the filter's tag, before the refusal's.
        ASSERT_FALSE(lines.empty());
        // rfind with position 0 can only match at the start of the text, so this is a "begins
        // with" test.
        EXPECT_EQ(lines.front().text.rfind("[INFO][ ALGO_FILTER ]", 0), 0u) << lines.front().text;
        EXPECT_NE(lines.front().text.find(" dofilterProcess()  "), std::string::npos) << lines.front().text;
        EXPECT_EQ(lines.front().text.find(c.line), std::string::npos) << lines.front().text;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const LogLine& l) { return l.text.find(c.line) != std::string::npos; }));
        EXPECT_EQ(standin_journal_count(kLib), 0u) << testing::PrintToString(standintest::journal(kLib));
        // The RAW16 row swapped its buffer for a new one that never held the ramp, so only NV21
        // rows can be compared with the original.
        if (c.format == DIZ_FMT_NV21) EXPECT_EQ(planes().y, original().y);
        dofilterUnregister(request.get(), 0);
    }
}

// The second argument of reroot picks the library found under the new root: nullptr for none, a
// variant name for one lacking an entry, and an empty string for the complete one. The stages run
// in this order so that each successful register also shows that the failures before it left
// nothing behind.
TEST_F(PolarrTest, LibraryFailuresAtRegister) {
    // Missing library: -1, no renderer.
    reroot(filtertest::kFile, nullptr);
    {
        standintest::KeptLog log;
        EXPECT_EQ(dofilterRegister(request.get(), 0), -1);
        EXPECT_TRUE(log.has(" FilterWrapper load fail!"));
    }
    // A required entry missing: the half-bound library is closed, so the full one opens later.
    struct Missing {
        const char* variant;
        const char* entry;
    };
    for (const Missing& m : {Missing{"filterwrapper-noapply", "FilterWrapperApplyFilter"},
                             Missing{"filterwrapper-noinit", "FilterWrapperInit"},
                             Missing{"filterwrapper-noseed", "FilterWrapperSetPacmanSeed"},
                             Missing{"filterwrapper-nooptimization", "SetOptimizationLevel"},
                             Missing{"filterwrapper-noglitch", "FilterWrapperSetGlitchSeed"},
                             Missing{"filterwrapper-nopacman", "LoadPacManResource"},
                             Missing{"filterwrapper-noorientation", "FilterWrapperSetOrientation"}}) {
        SCOPED_TRACE(m.entry);
        reroot(filtertest::kFile, m.variant);
        standintest::KeptLog log;
        EXPECT_EQ(dofilterRegister(request.get(), 0), -1);
        EXPECT_TRUE(log.has(std::string(m.entry) + ": failed"));
        // RTLD_NOLOAD never loads anything; it returns a handle only if the library is already in
        // the process. Such a handle adds a reference, hence the dlclose when the check fails.
        void* still = dlopen(root->lib64(filtertest::kFile).c_str(), RTLD_LAZY | RTLD_NOLOAD);
        EXPECT_EQ(still, nullptr) << "the half-bound library is closed";
        if (still != nullptr) dlclose(still);
        EXPECT_EQ(gFilterAlgoWrapper.handle, nullptr);
        EXPECT_EQ(gFilterAlgoWrapper.polarrRender, nullptr);
        EXPECT_EQ(standin_counter_get(filtertest::kLib, "live_renderers"), 0);
    }
    // After seven failed registers in the same process, a complete library must still bind, render
    // and unregister normally.
    reroot(filtertest::kFile, "");
    param("filter_type", "invert.bin");
    ASSERT_EQ(dofilterRegister(request.get(), 0), 0);
    EXPECT_EQ(dofilterProcess(request.get(), 0), 0);
    EXPECT_EQ(planes().y, filtered("invert.bin", 0.f, 0.f, 0));
    dofilterUnregister(request.get(), 0);
    // No grain entry: register succeeds, the grain look gets no grain call.
    reroot(filtertest::kFile, "filterwrapper-nograin");
    fresh();
    param("filter_type", "DL_C_R3_80.bin");
    {
        standintest::KeptLog log;
        ASSERT_EQ(dofilterRegister(request.get(), 0), 0);
        EXPECT_TRUE(log.has("FilterWrapperSetGrainAmount: failed"));
    }
    EXPECT_EQ(dofilterProcess(request.get(), 0), 0);
    // Without the grain entry the look also skips loading its resource, and the expected pixels
    // below use a grain of 0.
    EXPECT_FALSE(standintest::journalHas(kLib, "LoadPacManResource"));
    EXPECT_EQ(planes().y, filtered("DL_C_R3_80.bin", 0.f, 0.f, 0));
    dofilterUnregister(request.get(), 0);
    // A null renderer counts as none.
    reroot(filtertest::kFile, "");
    fresh();
    param("filter_type", "invert.bin");
    root->writeControl(kLib, R"({"status": {"FilterWrapperPolarrRender": 0}})");
    ASSERT_EQ(dofilterRegister(request.get(), 0), 0);
    standin_journal_clear(kLib);
    EXPECT_EQ(dofilterProcess(request.get(), 0), -1);
    EXPECT_EQ(standin_journal_count(kLib), 0u);
    EXPECT_EQ(planes().y, original().y);
}

TEST_F(PolarrTest, RenderersOfBothCallerTypesAndTheLibraryLife) {
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(dofilterRegister(request.get(), 0), 0);
    ASSERT_EQ(dofilterRegister(request.get(), 0), 0);  // the first renderer is not lost
    // The library is bound once; each register ends with its line.
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "dlsys OK"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "filter register is done!"), 2u);
    EXPECT_EQ(standin_counter_get(kLib, "live_renderers"), 1);
    EXPECT_TRUE(standintest::journalHas(kLib, "FilterWrapperInit(ptr, 1)"));
    EXPECT_TRUE(standintest::journalHas(kLib, "FilterWrapperSetStaticLUTPath(ptr, \"/odm/etc/camera/filters_lut/\")"));
    // Cleared so that the next FilterWrapperInit found must belong to the register for caller type
    // 1. That one passes 0, where caller type 0 passed 1.
    standin_journal_clear(kLib);
    ASSERT_EQ(dofilterRegister(request.get(), 1), 0);
    EXPECT_TRUE(standintest::journalHas(kLib, "FilterWrapperInit(ptr, 0)"));
    EXPECT_EQ(standin_counter_get(kLib, "live_renderers"), 2);
    // The result is thrown away on purpose: it empties the capture, so the count of the end line
    // below covers only the unregister that follows.
    log.take();
    EXPECT_EQ(dofilterUnregister(request.get(), 0), 0);
    char ended[64];
    std::snprintf(ended, sizeof(ended), "  filterUnregister end! param:%p", static_cast<void*>(request.get()));
    EXPECT_EQ(linesAt(log.take(), "INFO", ended), 1u);
    EXPECT_NE(gFilterAlgoWrapper.handle, nullptr);  // the reference renderer still holds it
    param("filter_type", "invert.bin");
    // Renderers are looked up per caller type: with type 0 unregistered its runs are refused,
    // while type 1 keeps working on the same open library.
    EXPECT_EQ(dofilterProcess(request.get(), 0), -1);
    EXPECT_EQ(dofilterProcess(request.get(), 1), 0);
    {
        standintest::KeptLog log;
        // The last renderer goes here, and with it the library: the handle becomes null only now,
        // not at the first unregister.
        EXPECT_EQ(dofilterUnregister(request.get(), 1), 0);
        EXPECT_TRUE(log.has("close FilterWrapper"));
    }
    EXPECT_EQ(gFilterAlgoWrapper.handle, nullptr);
    EXPECT_EQ(standin_counter_get(kLib, "live_renderers"), 0);
}

// Both caller types at once with get-info beside them (the tsan tree checks the sharing).
TEST_F(PolarrTest, BothCallerTypesInParallelWithGetInfo) {
    param("filter_type", "invert.bin");
    ASSERT_EQ(dofilterRegister(request.get(), 0), 0);
    ASSERT_EQ(dofilterRegister(request.get(), 1), 0);
    auto second = secondRequest();
    // Expectations inside a thread use EXPECT, since a failing ASSERT would only return from the
    // lambda and not end the test.
    std::thread ref([&] {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(dofilterProcess(second.get(), 1), 0);
    });
    std::thread info([&] {
        AlgoInfoData d{};
        for (int i = 0; i < 50; ++i) filterGetInfoFuncPolarr(&d);
    });
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dofilterProcess(request.get(), 0), 0);
    // Both threads must be joined before the second request is dropped, because the first lambda
    // uses it by reference.
    ref.join();
    info.join();
    // Four inversions give the ramp back.
    EXPECT_EQ(planes().y, original().y);
    second.reset();
}

}  // namespace

namespace {

using filtertest::FilterTest;
using namespace android;

class PolarrBlurEditTest : public FilterTest {};

TEST_F(PolarrBlurEditTest, TheLookFileIsCopiedIntoTheRequestOfABlurEditCapture) {
    struct Case {
        const char* name;
        const char* type;
        bool enable;
        bool keptSource;  // the slot holds the unfiltered capture
        int32_t size;     // of the copy; 0: none
        const char* line;
        // The two flags have defaults so that ordinary rows can leave them out.
        bool unreadable = false;  // the first run's read of the look file fails
        bool oneByte = false;     // the look file is a single byte, 0x5a
    };
    // Only an enabled blur edit with a kept source gets a copy. The unreadable row still ends with
    // 256 bytes, because just the first of its two runs fails to read and the second fills the
    // copy in. Errno 2 is ENOENT, no such file.
    const Case cases[] = {
        {"blur edit", "invert.bin", true, true, 256, nullptr},
        {"not a blur edit", "invert.bin", false, true, 0, nullptr},
        {"no kept source", "invert.bin", true, false, 0, nullptr},
        {"look file missing", "missing.bin", true, true, 0,
         "unable to open the filter file, path: /odm/etc/camera/filters_lut/missing.bin, errno: 2"},
        {"look file unreadable", "invert.bin", true, true, 256, "fread error!", true},
        {"one-byte look file", "single.bin", true, true, 1, nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // The slot holds the address of srcImage, not its value, so a buffer allocated afterwards
        // is seen through it, and a row without a kept source leaves it pointing at an empty
        // field.
        request->srcImageSlot = &request->srcImage;
        if (c.keptSource) ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_NV21, &request->srcImage, 0x20003), 0);
        param("filter_type", c.type);
        param("blur_edit_enable", c.enable ? "1" : "0");
        if (c.oneByte) {
            // The file is created below the test's root directory, at the place where the look
            // path /odm/etc/camera/filters_lut/ is expected to resolve.
            FILE* f = std::fopen((std::string(root->root()) + "/odm/etc/camera/filters_lut/" + c.type).c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputc(0x5a, f);
            std::fclose(f);
        }
        ASSERT_EQ(dofilterRegister(request.get(), 0), 0);
        standintest::KeptLog log;
        // Armed after register, so the failing read is one made by dofilterProcess. A failed or
        // missing copy does not fail the filter: both runs return 0 in every row.
        if (c.unreadable) stdiofault::failNth(stdiofault::Call::Read, 1);
        // A second run of the request replaces the first copy.
        for (int run = 0; run < 2; ++run) EXPECT_EQ(dofilterProcess(request.get(), 0), 0);
        // If the fault were still armed, no read would have happened and the row would prove
        // nothing. It is cleared as well, so it cannot reach the next row.
        EXPECT_FALSE(stdiofault::armed(stdiofault::Call::Read));
        stdiofault::clear();
        if (c.line != nullptr) EXPECT_TRUE(log.has(c.line));
        // Exactly one error over two runs shows that the second read succeeded.
        if (c.unreadable) EXPECT_EQ(log.at("ERROR", c.line), 1u);
        EXPECT_EQ(request->filterLutSize, c.size);
        // Pointer and size must agree: the data is null exactly when the size is 0.
        EXPECT_EQ(request->filterLutData != nullptr, c.size > 0);
        if (c.size > 0 && request->filterLutData != nullptr) {
            const std::vector<uint8_t> want = c.oneByte ? std::vector<uint8_t>{0x5a} : lookFile(c.type);
            EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(request->filterLutData),
                                           static_cast<uint8_t*>(request->filterLutData) + c.size),
                      want);
        }
        dofilterUnregister(request.get(), 0);
    }
}

}  // namespace
