// Basic tone generation 1: the stage list and LMT/ODT flags by process type, capture mode, Dolby
// and HDR transform, the output format rules, the capture path's tables and the vignette
// hand-off on the request, the Dolby ultra-HDR images, and the dump suffix.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <thread>

#include "BasicToneTest.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "PointerText.h"
#include "StandinJournal.h"
#include "TraceCounters.h"

namespace {

using android::basictone::OutputParam;
using android::basictone::ProcessParamV1;
using android::basictone::VigInfo;
using tonetest::kLib;
using tonetest::ToneTest;

// Both JSON values are set through static calls rather than on the fixture, so they would outlast
// a test. TearDown removes these two keys for that reason, and a new key used here needs the same
// treatment.
constexpr const char* k8BitKey = "com.tavro.diz.params.basictone.use.8bit";
constexpr const char* kTableKey = "com.tavro.diz.lmt.vig.table.size";
constexpr uint32_t kNv21 = DIZ_FMT_NV21, kP010 = 0x7FA30C0A;

class BasicToneV1Test : public ToneTest {
protected:
    void TearDown() override {
        ToneTest::TearDown();
        DIZJsonParser::removeJsonValue(k8BitKey);
        DIZJsonParser::removeJsonValue(kTableKey);
    }
    // The list is emptied first, so passing false undoes what an earlier table row switched on,
    // and repeated calls with true still leave a single entry.
    void hdrTransform(bool on) {
        request->enabledAlgoList.clear();
        if (on) request->enabledAlgoList.push_back(static_cast<AlgoType>(84));
    }
    // Counts the journal lines that start with "record", the name and a space. Calling rfind with
    // position 0 tests the start of the line only, and the trailing space keeps a longer name with
    // the same beginning from being counted.
    size_t records(const char* name) {
        size_t n = 0;
        for (const std::string& l : standintest::journal(kLib)) n += l.rfind(std::string("record ") + name + " ", 0) == 0;
        return n;
    }
};

// Runs one table of cases through register, one frame and unregister. Each row is judged on the
// library calls, the printed lines, the parameter struct and the buffer left in slot 0. A second
// part then repeats the LMT pass without frame metadata.
TEST_F(BasicToneV1Test, StagesFlagsAndOutputFormat) {
    // One case: the inputs come first, up to use8bit, and the rest is what the frame must show.
    // When runs is false the library must not be called and the later expectations are not looked
    // at.
    struct Row {
        const char* name;
        int (*entry)(android::AlgoProcessData*);
        int32_t capMode;
        int processType;
        std::map<std::string, std::string> params;
        bool hdr;
        int use8bit;
        bool runs;
        // These are expected flag values. lmt also serves as a count further down: 1 means that
        // each missing luma tag is reported once, 0 that it is not reported.
        uint8_t lmt, odt, vig, colorSpace, tune;
        int32_t camMode;
        uint32_t format;
        // 10-bit, ultra HDR, 8-bit odt/vig output, capture P010, reference P010, P010 output.
        const char outputFlags[7] = "000000";
    };
    // Saturation 4 and contrast 6 must reappear in the printed parameters. The two values differ,
    // so a swap of the fields would show.
    const std::map<std::string, std::string> master = {{"master_mode_saturation", "4"}, {"master_mode_contrast", "6"}};
    auto cap = android::basicToneProcessV1;
    auto ref = android::basicToneRefProcessV1;
    // The P010 rows show how the output rules combine. With 10 bits and ODT alone, mode 33 gives
    // "101000" and NV21, while mode 0 gives "100101" and P010. Adding capture_request_num 1 to the
    // mode 0 case turns it back to "101000" and NV21.
    const Row rows[] = {
        {"type 63: lmt, colour-space kind", cap, 2, 63, master, false, 0, true, 1, 0, 0, 1, 0, 1, kNv21},
        {"type 61: lmt, tune kind", cap, 2, 61, master, false, 0, true, 1, 0, 0, 0, 1, 1, kNv21},
        {"type 0: all three", cap, 7, 0, {}, false, 0, true, 1, 1, 1, 0, 0, 0, kNv21},
        {"type 62 in mode 34: nothing", cap, 34, 62, {}, false, 0, false, 0, 0, 0, 0, 0, 0, 0},
        {"type 61 in mode 34: nothing", cap, 34, 61, {}, false, 0, false, 0, 0, 0, 0, 0, 0, 0},
        {"type 63 in mode 34 runs", cap, 34, 63, {}, false, 0, true, 1, 0, 0, 1, 0, 0, kNv21},
        {"type 62: vig", cap, 33, 62, {}, false, 0, true, 0, 0, 1, 0, 0, 0, kNv21},
        {"dolby: odt set whatever transform and JSON", cap, 2, 0, {{"dolby_enable", "1"}}, true, 1, true, 0, 1, 0, 0,
         0, 5, kNv21},
        {"HDR transform: no odt", cap, 2, 60, {}, true, 0, true, 0, 0, 0, 0, 0, 1, kNv21},
        {"8-bit JSON: no odt", cap, 2, 60, {}, false, 1, true, 0, 0, 0, 0, 0, 1, kNv21},
        {"10-bit, odt alone in mode 33: NV21", cap, 33, 60, {{"10bits_enable", "1"}}, false, 0, true, 0, 1, 0, 0, 0,
         0, kNv21, "101000"},
        {"10-bit, odt alone in mode 0: P010", cap, 0, 60, {{"10bits_enable", "1"}}, false, 0, true, 0, 1, 0, 0, 0, 1,
         kP010, "100101"},
        {"... with one capture request: NV21", cap, 0, 60, {{"10bits_enable", "1"}, {"capture_request_num", "1"}},
         false, 0, true, 0, 1, 0, 0, 0, 1, kNv21, "101000"},
        {"ultra HDR capture: P010", cap, 2, 0, {{"ultra_hdr_enable", "1"}}, false, 0, true, 1, 1, 0, 0, 0, 1, kP010,
         "010101"},
        {"reference, mode 33, transform: colour space", ref, 33, 0, master, true, 0, true, 1, 0, 1, 1, 1, 0, kNv21},
        {"reference, mode 33: no colour space", ref, 33, 0, master, false, 0, true, 1, 1, 1, 0, 1, 0, kNv21},
        {"reference, mode 2: kinds stay", ref, 2, 0, master, false, 0, true, 1, 1, 0, 1, 0, 1, kNv21},
        {"reference, ultra HDR: P010", ref, 2, 0, {{"ultra_hdr_enable", "1"}}, false, 0, true, 1, 1, 0, 1, 0, 1, kP010,
         "010011"},
        {"lmt pass", android::basicToneLmtProcessV1, 2, 0, {}, false, 0, true, 1, 0, 0, 1, 0, 1, kNv21},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        request->capMode = static_cast<android::DIZCapMode>(r.capMode);
        request->physicCameraId = 3;
        input(DIZ_FMT_NV21);
        // Read after the new input is in place, so that a row which does nothing can be shown to
        // have left that very buffer in the slot.
        void* const before = slot0();
        for (const auto& [k, v] : r.params) setParam(k, v);
        processType(r.processType);
        hdrTransform(r.hdr);
        DIZJsonParser::setJsonValue(k8BitKey, std::to_string(r.use8bit));
        // The journal is shared by all rows, so it is emptied here. Without this the processImage
        // count would include the frames of earlier rows.
        standin_journal_clear(kLib);
        ASSERT_EQ(android::basicToneRegisterV1(request.get()), 0);
        // Capturing starts after the register call, so the line counts below belong to the frame
        // alone.
        LogCapture logs;
        EXPECT_EQ(r.entry(request.get()), 0);
        const std::vector<LogLine> lines = logs.take();
        // A skipped frame is still a success: the entry returns 0 in both cases, and only the
        // missing library call and the "do not need" line tell them apart.
        EXPECT_EQ(arcimagetest::calls(kLib, "processImage"), r.runs ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "X, QPAN do not need vig and tone lmt lut"), r.runs ? 0u : 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "param->frameNum: 1"), r.entry == android::basicToneLmtProcessV1 ? 1u : 0u);
        // No frame luma tags: each missing one is reported when the LMT stage runs.
        for (const char* tag : {"avgluma", "brightluma", "fDarkRatio"})
            EXPECT_EQ(linesAt(lines, "ERROR", std::string("get com.tavro.frame.") + tag + " meta failed!"), r.lmt) << tag;
        if (!r.runs) {
            EXPECT_EQ(slot0(), before);
        } else {
            // The expected text follows the row's own parameters: rows that use the master map
            // expect 4 and 6, and rows without it expect 0 for both.
            const std::string saturation = r.params.count("master_mode_saturation") != 0 ? "4" : "0";
            const std::string contrast = r.params.count("master_mode_contrast") != 0 ? "6" : "0";
            auto d = [](int v) { return std::to_string(v); };
            // The whole line is compared, so a change to its wording, spacing or field order in
            // the library wrapper fails every running row. The physicCameraId of 3 set above comes
            // out as emPhysicId 2.
            const std::string procParam =
                "sizeof(procParam) 312 [emCamMode " + d(r.camMode) + "] [emPhysicId 2] [lmtFlag " + d(r.lmt) +
                "] [colorSpaceLmtFlag " + d(r.colorSpace) + "] [tuneLmtFlag " + d(r.tune) + "] [odtFlag " +
                d(r.odt) + "] [vigFlag " + d(r.vig) + "] [iCyMa 0] [iCoWa 0] [iSaturation " + saturation +
                "] [iContrast " + contrast + "] [fAvgLuma 0.000000] [fBrightLuma 0.000000] [fDarkLuma 0.000000] [iLux 0] [iCCT 0]";
            EXPECT_EQ(linesAt(lines, "INFO", procParam), 1u) << procParam;
            // Each character of outputFlags is placed into the line by position, so "010011" reads
            // as ultra HDR on, reference P010 on and P010 output on, with the other three off.
            const char* f = r.outputFlags;
            const std::string output = std::string("10bit_enable: ") + f[0] + ", ultra_hdr_enable: " + f[1] +
                                       ",isOdtVigOut8Bit: " + f[2] + ", isCapOutPutP010: " + f[3] +
                                       ", isRefOutP010: " + f[4] + ", isOutPutP010: " + f[5];
            // Comparing the full list, not searching for one entry, also proves that the line is
            // printed exactly once per frame.
            EXPECT_EQ(bodiesAt(lines, "INFO", "10bit_enable: "), (std::vector<std::string>{output}));
            // The struct is checked besides the log text, so a correct line over a wrongly filled
            // field still fails.
            const ProcessParamV1 p = lastParam<ProcessParamV1>();
            EXPECT_EQ(p.lmtFlag, r.lmt);
            EXPECT_EQ(p.odtFlag, r.odt);
            EXPECT_EQ(p.vigFlag, r.vig);
            EXPECT_EQ(p.colorSpaceLmtFlag, r.colorSpace);
            EXPECT_EQ(p.tuneLmtFlag, r.tune);
            EXPECT_EQ(p.emCamMode, r.camMode);
            EXPECT_EQ(layout0().format, r.format);
            EXPECT_EQ(layout0().width, tonetest::kW);
        }
        // All rows share one request, so the row's object and parameters are taken away again. A
        // dolby_enable left behind, for example, would change the flags of the rows after it.
        android::basicToneUnregisterV1(request.get());
        for (const auto& [k, v] : r.params) params().removeValue(k);
    }
    // Without frame metadata the LMT fields stay unset; its E and X lines still bracket the step.
    input(DIZ_FMT_NV21);
    ASSERT_EQ(android::basicToneRegisterV1(request.get()), 0);
    // The pointer is cleared straight after the free, so the request no longer refers to released
    // memory when the frame runs or when the request itself goes.
    DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
    request->logicMeta[0] = nullptr;
    LogCapture logs;
    EXPECT_EQ(android::basicToneLmtProcessV1(request.get()), 0);
    const std::vector<LogLine> lines = logs.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "metaAddr is Null!"), 1u);
    EXPECT_EQ(tonetest::toneLines(lines, "E"), 2u) << "the frame and its LMT step";
    EXPECT_EQ(tonetest::toneLines(lines, "X"), 2u);
    // The LMT entry was called, yet its flag is 0: without metadata the step gives up its own
    // stage but the frame still reaches the library and returns 0.
    EXPECT_EQ(lastParam<ProcessParamV1>().lmtFlag, 0);
    android::basicToneUnregisterV1(request.get());
}

// Register runs in its memory scope and trace section and hands the log level property (debug
// properties on) to the library; each frame runs in its trace section and timer; the lmt and odt
// pass is bracketed by its lines.
TEST_F(BasicToneV1Test, ScopesSectionsAndTheLogLevel) {
    request->capMode = static_cast<android::DIZCapMode>(2);
    input(DIZ_FMT_NV21);
    // The flag and the property must be in place before the register call below, because that is
    // the call that passes the level on.
    g_PropEnableFlag = true;
    property_set("persist.vendor.tavro.basic.tone.loglevel", "3");
    standin_journal_clear(kLib);
    standintest::KeptLog log;
    std::string sections;
    {
        // The inner block limits the trace to the register and one frame. The sections are copied
        // out before the counters go out of scope, since the checks on them come later.
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        EXPECT_EQ(android::basicToneRegisterV1(request.get()), 0);
        EXPECT_EQ(android::basicToneLmtOdtProcessV1(request.get()), 0);
        g_dizInterfaceLogInfo.traceSwitch = 0;
        sections = trace.sections();
    }
    // Both settings are put back before the checks, so the register near the end of the test runs
    // with the default level.
    property_set("persist.vendor.tavro.basic.tone.loglevel", "");
    g_PropEnableFlag = false;
    EXPECT_TRUE(standintest::journalHas(kLib, "setLogStatus(3)")) << testing::PrintToString(standintest::journal(kLib));
    EXPECT_TRUE(log.has("mem: basictone Register "));
    EXPECT_TRUE(log.has("time: doBasicToneProcess "));
    EXPECT_EQ(log.at("INFO", "lmt+odt E"), 1u);
    EXPECT_EQ(log.at("INFO", "lmt+odt X"), 1u);
    EXPECT_NE(sections.find("doBasicToneRegister,"), std::string::npos) << sections;
    EXPECT_NE(sections.find("doBasicToneProcess,"), std::string::npos) << sections;
    // Each register names the object it found: none before the first, the shared one after.
    EXPECT_EQ(log.at("INFO", "cap gVimoBasicTonePtr: (nil)"), 1u);
    // The reference path registers on the object that the capture path made, which is why a real
    // address is printed this time. Addresses vary from run to run, so only the text up to "0x" is
    // compared.
    EXPECT_EQ(android::basicToneRefRegisterV1(request.get()), 0);
    EXPECT_EQ(log.at("INFO", "ref gVimoBasicTonePtr: 0x", false), 1u);
    // One unregister for each of the two registers, capture and reference. Only then is the count
    // back at 0, which the "gInitCnt: 0" line below confirms.
    android::basicToneUnregisterV1(request.get());
    android::basicToneUnregisterV1(request.get());
    // Without the property the library logs at level 1.
    standin_journal_clear(kLib);
    {
        LogCapture logs;
        ASSERT_EQ(android::basicToneRegisterV1(request.get()), 0);
        const std::vector<LogLine> lines = logs.take();
        EXPECT_EQ(tonetest::toneLines(lines, "E, gInitCnt: 0"), 1u);
        EXPECT_EQ(tonetest::toneLines(lines, "X"), 1u) << "a full register ends with its X line";
    }
    EXPECT_TRUE(standintest::journalHas(kLib, "setLogStatus(1)")) << testing::PrintToString(standintest::journal(kLib));
    android::basicToneUnregisterV1(request.get());
}

TEST_F(BasicToneV1Test, RegisterPassesUpAFailedInit) {
    root->writeControl(kLib, R"({"fail_init": -7})");
    LogCapture logs;
    EXPECT_EQ(android::basicToneRegisterV1(request.get()), 1);  // no instance came back
    EXPECT_EQ(tonetest::toneLines(logs.take(), "X"), 1u) << "the failed init still ends the register";
    root->removeControl(kLib);
    EXPECT_EQ(android::basicToneUnregisterV1(request.get()), 0);
}

// A frame without a registered object, or without a request, fails to the host and keeps the slot.
TEST_F(BasicToneV1Test, FailuresReachTheCaptureCaller) {
    void* const before = slot0();
    // This log is not emptied between queries, so its counts grow over the test: the shared "do
    // 3dlut process failed" line is expected once after the first failure and twice after the
    // second.
    standintest::KeptLog log;
    EXPECT_EQ(android::basicToneProcessV1(request.get()), 22);
    EXPECT_EQ(log.at("ERROR", "basicTonePtr is nullptr, please check!"), 1u);
    EXPECT_EQ(log.at("ERROR", "do 3dlut process failed"), 1u);
    EXPECT_EQ(slot0(), before);
    // The object has to exist now, so that the second failure comes from the null request and not
    // from the missing object again. Both causes give the caller the same 22.
    ASSERT_EQ(android::basicToneRegisterV1(request.get()), 0);
    EXPECT_EQ(android::basicToneProcessV1(nullptr), 22);
    EXPECT_EQ(log.at("ERROR", "param is nullptr, please check!"), 1u);
    EXPECT_EQ(log.at("ERROR", "do 3dlut process failed"), 2u);
    EXPECT_EQ(android::basicToneUnregisterV1(request.get()), 0);
}

TEST_F(BasicToneV1Test, CaptureTablesAndTheVignetteHandOff) {
    request->capMode = static_cast<android::DIZCapMode>(33);
    ASSERT_EQ(android::basicToneRegisterV1(request.get()), 0);
    LogCapture logs;
    ASSERT_EQ(android::basicToneProcessV1(request.get()), 0);
    // The record around the call: zeroed with its table sizes, then as the library filled it.
    const std::string ptr = "(0x[0-9a-f]+)";
    // An empty prefix takes every INFO line of the frame, and the two patterns below then pick out
    // the lines of interest.
    const std::vector<std::string> around = bodiesAt(logs.take(), "INFO", "");
    // The sizes are the defaults: 221 is 17 * 13 vignette values and 12288 is 3 * 16 * 16 * 16 LUT
    // values. The table addresses change between runs and are matched by pattern.
    const std::regex before("before process, print outputParams \\[vigFlag 0\\] \\[iVigTableSize 221\\] \\[pfVigTable " + ptr +
                            "\\] \\[pfDitherTable " + ptr + "\\]\\[fStr 0.000000\\] \\[fDvig 0.000000\\] \\[iMaxValueIn 0\\] "
                            "\\[toneLutEnable 0\\] \\[iCombinedLutTableSize 12288\\] \\[pCombinedLutTable " + ptr + "\\]");
    const std::regex after("after process, print outputParams \\[vigFlag 1\\] \\[iVigTableSize 221\\] \\[pfVigTable " + ptr +
                           "\\] \\[pfDitherTable " + ptr + "\\]\\[fStr 0.500000\\] \\[fDvig 1.250000\\] \\[iMaxValueIn 1023\\] "
                           "\\[toneLutEnable 1\\] \\[iCombinedLutTableSize 12288\\] \\[pCombinedLutTable " + ptr + "\\]");
    // regex_match needs the whole line to fit, so extra text at either end would make the count 0.
    auto matching = [&](const std::regex& re) {
        return std::count_if(around.begin(), around.end(), [&](const std::string& m) { return std::regex_match(m, re); });
    };
    EXPECT_EQ(matching(before), 1);
    EXPECT_EQ(matching(after), 1);
    const OutputParam out = arcimagetest::lastRecord<OutputParam>(kLib, "outparam");
    EXPECT_EQ(out.iVigTableSize, 17 * 13);
    EXPECT_EQ(out.iCombinedLutTableSize, 3 * 16 * 16 * 16);
    // From here on the test reads what the capture left on the request for later users, not what
    // the library recorded.
    ASSERT_NE(request->pBasicToneVigInfo, nullptr);
    const auto* info = static_cast<const VigInfo*>(request->pBasicToneVigInfo);
    EXPECT_FLOAT_EQ(info->scale, 1.0f);
    EXPECT_EQ(info->vigFlag, 1u);
    EXPECT_FLOAT_EQ(info->fStr, 0.5f);
    EXPECT_FLOAT_EQ(info->fDvig, 1.25f);
    EXPECT_EQ(info->iMaxValueIn, 1023);
    EXPECT_EQ(info->ditherTable[3], uint8_t(21));
    // This size is in bytes while iVigTableSize counts values: 221 floats of 4 bytes each give
    // 884.
    EXPECT_EQ(request->basicToneVigTableSize, 17 * 13 * 4);
    ASSERT_NE(request->basicToneVigTable, nullptr);
    EXPECT_LT(static_cast<const float*>(request->basicToneVigTable)[0], 1.0f);

    // A second capture replaces the table (the first copy is released: the trace finds nothing
    // outstanding at the end); the JSON sizes the tables.
    DIZJsonParser::setJsonInts(kTableKey, {4, 3, 2});
    input(DIZ_FMT_NV21);
    ASSERT_EQ(android::basicToneProcessV1(request.get()), 0);
    // The JSON list holds the LUT edge and then the two vignette dimensions. With {4, 3, 2} the
    // LUT has 3 * 4 * 4 * 4 = 192 values and the vignette table 3 * 2 = 6 floats, or 24 bytes.
    EXPECT_EQ(arcimagetest::lastRecord<OutputParam>(kLib, "outparam").iCombinedLutTableSize, 3 * 64);
    EXPECT_EQ(request->basicToneVigTableSize, 6 * 4);

    // Type 61 (no vignette stage) keeps the record's vignette values; the reference path hands
    // the library no tables and leaves the request alone.
    processType(61);
    input(DIZ_FMT_NV21);
    ASSERT_EQ(android::basicToneProcessV1(request.get()), 0);
    // info was taken after the first capture and is read again here, so the check also relies on
    // the request keeping the same vignette record through later captures.
    EXPECT_EQ(info->vigFlag, 1u);
    // Each capture so far left one "param" and one "outparam" record. The reference frame adds
    // only a "param", so that count ends one above this one.
    const size_t tables = records("outparam");
    input(DIZ_FMT_NV21);
    ASSERT_EQ(android::basicToneRefProcessV1(request.get()), 0);
    EXPECT_EQ(records("outparam"), tables);
    EXPECT_EQ(records("param"), tables + 1);
}

// The JSON table sizes: a LUT edge of at most 129 is taken, a larger one keeps the defaults.
TEST_F(BasicToneV1Test, TableSizesFromJsonUpToALutEdgeOf129) {
    request->capMode = static_cast<android::DIZCapMode>(33);
    ASSERT_EQ(android::basicToneRegisterV1(request.get()), 0);
    // Edge 129 gives 3 * 129 * 129 * 129 = 6440067 LUT values and a 2 * 3 vignette. Edge 130 drops
    // the entire setting: the vignette returns to 17 * 13 as well, although 2 and 3 would be
    // usable by themselves.
    struct Case {
        std::vector<int32_t> dims;
        int lut, vig;
    } cases[] = {{{129, 2, 3}, 3 * 129 * 129 * 129, 6}, {{130, 2, 3}, 3 * 16 * 16 * 16, 17 * 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dims[0]);
        DIZJsonParser::setJsonInts(kTableKey, c.dims);
        // The frame before leaves its result in slot 0, so each case starts from a new input.
        input(DIZ_FMT_NV21);
        ASSERT_EQ(android::basicToneProcessV1(request.get()), 0);
        const OutputParam out = arcimagetest::lastRecord<OutputParam>(kLib, "outparam");
        EXPECT_EQ(out.iCombinedLutTableSize, c.lut);
        EXPECT_EQ(out.iVigTableSize, c.vig);
    }
}

TEST_F(BasicToneV1Test, DolbyUltraHdrCaptureLeavesBothImages) {
    setParam("dolby_enable", "1");
    setParam("ultra_hdr_enable", "1");
    ASSERT_EQ(android::basicToneRegisterV1(request.get()), 0);
    // Without the request's ultra-HDR record the frame still runs.
    EXPECT_EQ(android::basicToneProcessV1(request.get()), 0);
    // Luma 50 is the processed value; the input has 100, as the check on p010Image below shows.
    EXPECT_EQ(arcimagetest::luma(slot0(), 2, 2), 50);

    // Slot 0 now holds the processed frame at luma 50. A new input is needed, or the picture kept
    // from before the look would not read 100.
    input(DIZ_FMT_NV21);
    jpegOrientation(90);
    request->pSrcUltraHDRInfo = new android::UltraHDRInfo();
    // The record comes from a plain new, so it is entered into the memory trace by hand. The trace
    // then has an entry to match when the record is released.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pSrcUltraHDRInfo, sizeof(android::UltraHDRInfo)));
    standintest::KeptLog log;
    ASSERT_EQ(android::basicToneProcessV1(request.get()), 0);
    const android::UltraHDRInfo& u = *request->pSrcUltraHDRInfo;
    ASSERT_NE(u.p010Image, nullptr);
    ASSERT_NE(u.nv21Image, nullptr);
    EXPECT_EQ(log.at("INFO", "param->p010Image: " + pointerText(u.p010Image)), 1u);
    EXPECT_EQ(log.at("INFO", "odt has converted P010 to NV21, param->NV21Image: " + pointerText(u.nv21Image)), 1u);
    EXPECT_EQ(arcimagetest::luma(u.p010Image, 2, 2), 100) << "the input before the look";
    EXPECT_EQ(arcimagetest::luma(u.nv21Image, 2, 2), 50) << "the NV21 output";
    // The NV21 picture has to be a buffer of its own: if it were the slot's buffer, two holders
    // would refer to one allocation.
    EXPECT_NE(u.nv21Image, slot0());
    EXPECT_EQ(params().getValue("jpegr_liveshot_orientation"), "90");
}

// The two generations keep their own objects and locks: both run at once on their own requests.
TEST_F(BasicToneV1Test, GenerationsRunSideBySide) {
    // The fixture has a single request, so the other thread gets its own with its own frame.
    // Sharing one would make the threads race on the same slot.
    auto second = arcimagetest::newRequest();
    second->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, tonetest::kW, tonetest::kH, tonetest::flat);
    second->frameNum = 1;
    ASSERT_EQ(android::basicToneRegisterV0(request.get()), 0);
    ASSERT_EQ(android::basicToneRegisterV1(second.get()), 0);
    // One library handle per generation shows that the second register did not reuse the first
    // one's object.
    EXPECT_EQ(standin_handle_count(kLib), 2);
    // Starting at -1 means that a thread which never processed a frame cannot pass for a success.
    int r0 = -1, r1 = -1;
    // Each thread runs up to four frames and stops at the first non-zero result, which then stays
    // in its variable. The two variables are written by one thread each and read only after the
    // joins, so they need no lock.
    std::thread a([&] {
        for (int i = 0; i < 4 && (r0 = android::basicToneRefProcessV0(request.get())) == 0; ++i) {
        }
    });
    std::thread b([&] {
        for (int i = 0; i < 4 && (r1 = android::basicToneRefProcessV1(second.get())) == 0; ++i) {
        }
    });
    a.join();
    b.join();
    EXPECT_EQ(r0, 0);
    EXPECT_EQ(r1, 0);
    second.reset();
}

}  // namespace
