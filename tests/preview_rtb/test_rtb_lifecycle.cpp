// The generation-0 preview bokeh node's library binding, init and release: the entry table, its
// failures, the init steps' failures, instances held across nodes, and the capture side's render.
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <utility>

#include "DIZCmdThread.h"
#include "DIZHostUtils.h"
#include "DIZTimer.h"
#include "StandinJournal.h"
#include "RtbFixture.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"
#include "rtb/APSRTBNodeInterface.h"

namespace {

using android::APSRTBNode;

// Runs the preview bokeh node through load, init, frames and uninit against a journalling build of
// its library, and compares return codes, node fields, log lines and the calls the library
// recorded. The bound entry table and the library instance are static members of APSRTBNode, so
// what one node's init leaves is seen by the next node and by the static capture render. Tests
// therefore set controls, JSON values and properties before doInit, read the journal and log after
// it, and let go of nodes before they put the library or the settings back. Log and journal checks
// depend on being drained or cleared just before the step they judge.
class RtbLifecycle : public RtbNodeTest {};

// Follows one successful init from the bound table through the calibration, the log level and the
// version line, then checks that uninit clears both static pointers. The order matters: the slots
// can be compared only while the table is bound, and the render's -1 at the end shows the state
// after release.
TEST_F(RtbLifecycle, InitBindsTheLibraryAndHandsTheCalibrationOver) {
    APSRTBNode* node = make();
    ASSERT_NE(node, nullptr);
    RtbFrame frame(0);
    // The control has to be in place before doInit, because the version record is fetched during
    // init. The 4.2.1 written here comes back in the "RTB version:" line checked further down.
    root->writeControl(kRtbLib, R"({"version": "4.2.1"})");
    EXPECT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(node->m_rtbInitialized, 1u);
    ASSERT_NE(APSRTBNode::m_funcRTBHandle, nullptr);
    EXPECT_NE(APSRTBNode::m_algoHandle, nullptr);
    // Exactly one instance is alive in the library after a full init, so a second one made on the
    // way without releasing the first would show here.
    EXPECT_EQ(standin_handle_count(kRtbLib), 1);
    // Every slot holds its own entry of the library; slot 20 stays null.
    {
        // Slots 0 and 20 are left out of the list on purpose: slot 0 holds the handle of the
        // loaded library, through which the others are looked up, and slot 20 has no entry. The
        // pairs fix the table's layout, so moving a member of the table breaks the match with its
        // name.
        static constexpr std::pair<size_t, const char*> kSlots[] = {
            {1, "rtbInitialize"},          {2, "rtbGetVersion"},
            {3, "rtbSetLogLevel"},         {4, "rtbSetCalibData"},
            {5, "rtbSetCalibDataType"},    {6, "rtbSetCameraImageInfo"},
            {7, "rtbSetInputRotation"},    {8, "rtbSetInputRotationDegree"},
            {9, "rtbAllocSDKMem"},         {10, "rtbSetDepthMapSize"},
            {11, "rtbCalcDepthMap"},       {12, "rtbGetDepthMapBufLen"},
            {13, "rtbGetDepthData"},       {14, "rtbdvAridoEffect"},
            {15, "rtbdvAridoEffectTimeStamp"}, {16, "rtbsetBackGroundBright"},
            {17, "rtbsetForeGroundBright"}, {18, "rtbdoblurBesidesFace"},
            {19, "rtbdeInitialize"},       {21, "rtbOcclusionDetect"},
            {22, "rtbGetCalibData"},       {23, "rtbSetOISValue"},
            {24, "rtbSetOISMultiValue"},   {25, "rtbQuickProcess"},
            {26, "rtbSetFrameRatio"},
        };
        // The table is copied out as 27 raw pointers, slots 0 to 26, so its members can be
        // compared by index. The copy relies on the table being at least 27 pointers long, with no
        // other data between them.
        std::array<void*, 27> slots{};
        std::memcpy(slots.data(), APSRTBNode::m_funcRTBHandle, sizeof(slots));
        ASSERT_NE(slots[0], nullptr);
        for (const auto& [slot, name] : kSlots) {
            // Looking the name up through the handle in slot 0 gives the address inside the very
            // library that init loaded, so the comparison fails if a slot was filled from another
            // name or another copy.
            void* entry = dlsym(slots[0], name);
            ASSERT_NE(entry, nullptr) << name;
            EXPECT_EQ(slots[slot], entry) << slot << " " << name;
        }
        EXPECT_EQ(slots[20], nullptr);
    }
    // 2048 headerless bytes 0, 1, ... 255, 0, ...
    uint32_t sum = 0;
    // The checksum wraps modulo 2^32 and depends on the byte order as well as the values. It runs
    // 0, 1, 33, 1026 for the bytes 0, 1, 2, 3, since 33 * 31 + 3 = 1026; at i = 256 the cast makes
    // the byte 0 again.
    for (int i = 0; i < 2048; ++i) sum = sum * 31u + uint8_t(i);
    // Comparing with a one-element vector checks two things at once: the text of the line, and
    // that the calibration was handed over a single time.
    EXPECT_EQ(journalWith("calibration "), std::vector<std::string>{"calibration 2048 bytes, checksum " + std::to_string(sum)});
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbSetCalibDataType("), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbSetInputRotation("), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbSetFrameRatio("), 0u);  // no slave frame rate configured
    // All info tags on: log level 2.
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbSetLogLevel(ptr, 2)"), 1u);
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "DIZ RTB select: /odm/lib64/libarcsoft_dualcam_bokeh_api.so, m_bokehSelect:0"));
    // The expected text has two spaces after the colon, as the cases for missing optional entries
    // also spell it. With a different spacing this check would pass whatever was logged.
    EXPECT_TRUE(has(lines, "loadlibrary:  can't find rtbGetCalibData") == false);
    EXPECT_TRUE(has(lines, "rtb init rc = 0"));
    EXPECT_TRUE(has(lines, "RTB version:4.2.1 BuildDate:2026-12-29"));  // the record's third and second texts
    node->doUninit(&frame.data);
    EXPECT_EQ(APSRTBNode::m_funcRTBHandle, nullptr);
    EXPECT_EQ(APSRTBNode::m_algoHandle, nullptr);
    // The static render has to answer -1 from the missing table or instance before it looks at its
    // arguments, which are null here.
    EXPECT_EQ(APSRTBNode::rtbQuickProcess(nullptr, nullptr, 0, nullptr), -1);
    const auto uninit = messages();
    const auto e = std::find(uninit.begin(), uninit.end(), "DIZ RTB DeInit E");
    EXPECT_NE(e, uninit.end());
    // The search starts at the "E" line, so an exit line logged before the entry line does not
    // satisfy the check.
    EXPECT_NE(std::find(e, uninit.end(), "DIZ RTB DeInit X"), uninit.end());
}

// Unloading frees the bound table and forgets it; with no table left it has nothing to do. Both answer 0.
TEST_F(RtbLifecycle, UnloadReleasesTheBoundTable) {
    APSRTBNode* node = make();
    RtbFrame frame(0);
    // The baseline is taken after the node and the frame exist, so the difference measured below
    // belongs to the load alone. Equality after the unload then means that everything traced
    // during the load was given back.
    const size_t traced = DIZMemTrace::outstanding().count;
    ASSERT_EQ(node->doLoadLibrary(&frame.data), 0);
    ASSERT_NE(APSRTBNode::m_funcRTBHandle, nullptr);
    EXPECT_GT(DIZMemTrace::outstanding().count, traced);
    EXPECT_EQ(APSRTBNode::doUnloadLibrary(), 0);
    EXPECT_EQ(APSRTBNode::m_funcRTBHandle, nullptr);
    EXPECT_EQ(DIZMemTrace::outstanding().count, traced);
    // The second unload meets a null table. It must leave the pointer null and still answer 0,
    // since a release may follow a load that failed or was already undone.
    EXPECT_EQ(APSRTBNode::doUnloadLibrary(), 0);
    EXPECT_EQ(APSRTBNode::m_funcRTBHandle, nullptr);
}

// The library instance is made from the master, slave and output stream records, in that order.
TEST_F(RtbLifecycle, InitHandsTheStreamsInTheirOrder) {
    APSRTBNode* node = make();
    RtbFrame frame(0, 96, 40);
    // The slave gets a size different from the 96x40 of the master and output, so a slave record
    // filled from the wrong stream would be noticed.
    frame.setParam("slave_preview_size_width", "80");
    frame.setParam("slave_preivew_size_height", "72");
    // Without this clearing, records of an earlier init could remain, and the size helper below
    // answers "none" unless it finds exactly one line for a name.
    standin_journal_clear(kRtbLib);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    // Reads one journalled stream record back as "WxH". The bytes stand as hex digits after the
    // last space of the line; zero or several matching lines give "none", which then fails the
    // comparison with a readable value.
    auto size = [&](const char* name) {
        const auto lines = journalWith(std::string("record ") + name + " ");
        if (lines.size() != 1) return std::string("none");
        const std::string hex = lines.front().substr(lines.front().rfind(' ') + 1);
        auto word = [&](size_t offset) {
            uint32_t v = 0;
            // The four bytes are joined from the highest down, since the record is little-endian.
            // Byte k of the record sits at hex position 2 * k, so the digits 60000000 at offset 0
            // give 0, 0, 0 and then 0x60, that is 96.
            for (int b = 3; b >= 0; --b) v = (v << 8) | uint32_t(std::stoul(hex.substr(2 * (offset + b), 2), nullptr, 16));
            return std::to_string(v);
        };
        // The width is the 32-bit word at byte 0 of the record and the height the one at byte 4,
        // so the helper depends on these two being the record's first members.
        return word(0) + "x" + word(4);
    };
    EXPECT_EQ(size("master_stream"), "96x40");
    EXPECT_EQ(size("slave_stream"), "80x72");
    EXPECT_EQ(size("output_stream"), "96x40");
}

// A library that refuses the release must not keep the node from letting go: doUninit still
// answers 0, forgets the shared instance and clears the initialised flag, and the refusal appears
// only as a log line between the entry and exit lines.
TEST_F(RtbLifecycle, ARefusedReleaseIsLoggedAndTheNodeStillLetsGo) {
    APSRTBNode* node = make();
    RtbFrame frame(0);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    // The refusal is switched on after doInit has succeeded, so the init itself runs undisturbed
    // and only the release meets the status 9.
    root->writeControl(kRtbLib, R"({"status": {"rtbdeInitialize": 9}})");
    // Drops the lines logged so far; the list built below should hold what the release logged and
    // nothing from init.
    messages();
    EXPECT_EQ(node->doUninit(&frame.data), 0);
    std::vector<std::string> release;
    for (const std::string& l : messages())
        if (l.rfind("DIZ RTB DeInit ", 0) == 0 || l.rfind("RTB algo init failed", 0) == 0) release.push_back(l);
    EXPECT_EQ(release,
              (std::vector<std::string>{"DIZ RTB DeInit E", "RTB algo init failed!! rc = 9", "DIZ RTB DeInit X"}));
    EXPECT_EQ(APSRTBNode::m_algoHandle, nullptr);
    EXPECT_EQ(node->m_rtbInitialized, 0u);
    // The refused call left the instance alive inside the library although the node has dropped
    // its pointer. This frees it and checks that it was the only one left, so that later instance
    // counts start from zero.
    EXPECT_EQ(standin_handles_release(kRtbLib), 1);
    root->clearControls();
}

// Sorts the library's entries into required and optional ones. A missing required entry or a
// missing library makes init answer -22 and leaves no table bound; a missing optional one is
// logged, if at all, and init goes on to 0 with the table kept.
TEST_F(RtbLifecycle, LibraryVariantsAndFailures) {
    struct Case {
        const char* variant;  // nullptr: the staged library; "" removed
        int rc;
        const char* line;     // logged
        const char* level;    // of the line ("" any)
        bool bound;           // a table stays after init
        bool prefix = false;  // the line only begins so (the loader's message follows)
    } const cases[] = {
        {"rtb-noinit", -22, "loadlibrary: find rtbInitialize error", "ERROR", false},
        {"rtb-noversion", -22, "loadlibrary: find rtbGetVersion error", "ERROR", false},
        {"rtb-nologlevel", -22, "loadlibrary: find rtbSetLogLevel error", "ERROR", false},
        {"rtb-nocalib", -22, "loadlibrary: find rtbSetCalibData error", "ERROR", false},
        {"rtb-noimageinfo", -22, "loadlibrary: find rtbSetCameraImageInfo error", "ERROR", false},
        {"rtb-norotation", -22, "loadlibrary: find rtbSetInputRotation error", "ERROR", false},
        {"rtb-noeffect", -22, "loadlibrary: find rtbdvAridoEffect error", "ERROR", false},
        {"rtb-nodeinit", -22, "loadlibrary: find rtbdeInitialize error", "ERROR", false},
        {"rtb-noocclusion", -22, "loadlibrary: find rtbOcclusionDetect error", "ERROR", false},
        {"rtb-v1", -22, "loadlibrary: find rtbSetCalibDataType error", "ERROR", false},
        {"rtb-norotdeg", 0, "loadlibrary: find rtbSetInputRotationDegree error", "ERROR", true},
        {"rtb-tsonly", 0, "rtb init rc = 0", "", true},
        {"rtb-noquick", 0, "loadlibrary:  can't find rtbQuickProcess", "INFO", true},
        {"rtb-noois", 0, "loadlibrary:  can't find rtbSetOISValue", "INFO", true},
        {"rtb-oissingle", 0, "loadlibrary:  can't find rtbSetOISMultiValue", "INFO", true},
        {"rtb-noratio", 0, "loadlibrary:  can't find rtbSetFrameRatio", "INFO", true},
        {"", -22, "LoadLibrary failed, result = -22", "ERROR", false},
        {"", -22, "dlopen /odm/lib64/libarcsoft_dualcam_bokeh_api.so failed!!! dlerror:", "ERROR", false, true},
    };
    // Each case gets its own node and frame, and both the node and the library file are put back
    // at the end of the round, because the table is static and a changed file would carry over
    // into the next case.
    for (const Case& c : cases) {
        // An empty variant name stands for a library file that is gone, which tests the failing
        // dlopen rather than a failing symbol lookup. Two cases use it, since that one failure
        // logs two lines and each case checks one.
        if (c.variant[0] == '\0') {
            root->removeLibrary(kRtbFile);
        } else {
            root->useVariant(c.variant, kRtbFile);
        }
        APSRTBNode* node = make();
        RtbFrame frame(0);
        EXPECT_EQ(node->doInit(&frame.data), c.rc) << c.variant;
        // The line must appear exactly once. Case "rtb-tsonly" leaves the level open, and the
        // dlopen line is compared only by its beginning, because the text that dlerror adds
        // depends on the platform.
        EXPECT_EQ(countMessages(log.take(), c.level,
                                [&](const std::string& m) { return c.prefix ? m.rfind(c.line, 0) == 0 : m == c.line; }),
                  1u)
            << c.variant;
        EXPECT_EQ(APSRTBNode::m_funcRTBHandle != nullptr, c.bound) << c.variant;
        // A bound library without the quick entry: the capture render answers -1 without calling it.
        if (std::string(c.variant) == "rtb-noquick") EXPECT_EQ(APSRTBNode::rtbQuickProcess(nullptr, nullptr, 0, nullptr), -1);
        // Frames of an unbound node pass as the master, with no dump switch on.
        removeRtbDumps("IMG");
        // Processing has to work after a failed init too, since frames keep coming: with no table
        // bound doProcess answers 0 and the picture is handed through instead of being lost.
        EXPECT_EQ(node->doProcess(&frame.data), 0) << c.variant;
        if (!c.bound) EXPECT_EQ(frame.luma(-1), frame.luma(0)) << c.variant;
        EXPECT_EQ(rtbDumpFiles("IMG"), std::vector<std::string>{}) << c.variant;
        release();
        root->restore(kRtbFile);
    }
}

// Checks the order and nesting of the trace sections. In the recorded string a name followed by a
// comma opens a section and ")," closes the innermost open one, so "a,b,),)," means b ran inside
// a.
TEST_F(RtbLifecycle, InitFrameAndUninitRunInTheirTraceSections) {
    // The trace switch is a global that outlives the test, so its value is kept here and put back
    // on the last line.
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    APSRTBNode* node = make();
    RtbFrame init(0, 80, 48);
    // Init and uninit each run under the host's third-party watchdog of type 7.
    const std::vector<std::string> watchdog{"start type=7 seconds=10 ns=0", "cancel type=7"};
    android::DIZTimer::clearJournal();
    {
        // Each step gets its own recorder in its own scope, so the string compared holds only the
        // sections of that step.
        TraceCounters trace;
        // The library is loaded and its section closed before the "DIZ RTB doInit" section opens,
        // with the unload nested inside the load. Moving the load into the init section would
        // change the expected string.
        ASSERT_EQ(node->doInit(&init.data), 0);
        // The load releases a table left behind first.
        EXPECT_EQ(trace.sections(), "doLoadLibrary,doUnloadLibrary,),),DIZ RTB doInit,)");
    }
    EXPECT_EQ(android::DIZTimer::journal(), watchdog);
    // These two values let the frame through to the effect: a last message of 1 and no frames left
    // to skip. The preview result of 1 and the "RTB doRTBProcess" section below show that it got
    // there.
    node->m_lastBokehMsg = 1;
    node->m_frameNeedToSkip = 0;
    RtbFrame frame(7, 80, 48);
    {
        TraceCounters trace;
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, 1);
        EXPECT_EQ(trace.sections(), "DIZ RTB doProcess,DIZ RTB configRTBMsg,),RTB doRTBProcess,),)");
    }
    {
        TraceCounters trace;
        // The journal is emptied again, so that it holds the start and cancel of the uninit alone
        // and can be compared with the same two-line list as after init.
        android::DIZTimer::clearJournal();
        EXPECT_EQ(node->doUninit(&frame.data), 0);
        // At uninit the sections follow one another: the library is unloaded only after the "DIZ
        // RTB doUninit" section, in which the instance can still be released through the bound
        // table, has closed.
        EXPECT_EQ(trace.sections(), "DIZ RTB doUninit,),doUnloadLibrary,)");
        EXPECT_EQ(android::DIZTimer::journal(), watchdog);
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

// Makes one init step fail per case and checks how far the failure travels. A refused creation,
// log level, frame ratio or camera information returns the library's own code; a calibration
// failure becomes -1; a missing handle and a refused rotation are only logged and leave the result
// at 0. The flag m_rtbInitialized does not follow the return code, so callers cannot derive one
// from the other.
TEST_F(RtbLifecycle, InitStepFailuresLeaveTheNodeUninitialisedAndReleaseTheInstance) {
    struct Case {
        const char* control;
        const char* json;
        bool calibration;
        int rc;
        const char* line;
        uint32_t initialised = 0;  // a refused camera information still counts as initialised
        bool exitLine = false;     // "X" follows the error: the end reached, or a calibration failure
    } const cases[] = {
        {R"({"fail_init": -3})", nullptr, true, -3, "algo init failed, m_algoHandle: (nil), rc = -3"},
        {R"({"status": {"rtbSetLogLevel": 5}})", nullptr, true, 5, "bokehSetLogLevel failed, rc = 5"},
        {R"({"status": {"rtbSetFrameRatio": 6}})", R"({"com.tavro.diz.preview_rtb.slave.frame.fps": 15})", true, 6,
         "rtbSetFrameRatio failed, rc = 6"},
        {R"({"status": {"rtbSetFrameRatio": 6}})", R"({"com.tavro.diz.preview_rtb.slave.frame.fps": 1})", true, 6,
         "rtbSetFrameRatio failed, rc = 6"},
        {R"({"status": {"rtbSetCameraImageInfo": 8}})", nullptr, true, 8, "rtbSetCameraImageInfo failed, rc = 8", 1,
         true},
        {R"({"status": {"rtbSetCameraImageInfo": 1}})", nullptr, true, 1, "rtbSetCameraImageInfo failed, rc = 1", 1,
         true},
        {"{}", nullptr, false, -1, "getCalibData failed, rc = -1", 0, true},
        {R"({"status": {"rtbSetCalibData": 4}})", nullptr, true, -1, "algo set calibration failed, rc = 4", 0, true},
        {R"({"init_no_handle": 1})", nullptr, true, 0, "algo init failed, m_algoHandle: (nil), rc = 0"},
        {R"({"status": {"rtbSetInputRotation": 7}})", nullptr, true, 0, "rtbSetInputRotation failed, rc = 7", 1, true},
        {R"({"status": {"rtbSetInputRotation": 1}})", nullptr, true, 0, "rtbSetInputRotation failed, rc = 1", 1, true},
    };
    for (const Case& c : cases) {
        root->writeControl(kRtbLib, c.control);
        // Only the frame ratio cases bring JSON values: without a configured slave frame rate
        // rtbSetFrameRatio is not called and could not fail. The rates 15 and 1 both lead to the
        // call.
        if (c.json != nullptr) DIZJsonParser::loadJsonString(c.json);
        APSRTBNode* node = make();
        // The last argument decides whether the frame carries calibration data. The single case
        // that passes false is the one expecting "getCalibData failed".
        RtbFrame frame(0, 64, 48, false, c.calibration);
        EXPECT_EQ(node->doInit(&frame.data), c.rc) << c.line;
        EXPECT_EQ(node->m_rtbInitialized, c.initialised) << c.line;
        const std::vector<std::string> lines = messages();
        const auto at = std::find(lines.begin(), lines.end(), c.line);
        EXPECT_TRUE(at != lines.end()) << c.line;
        // The exit line is searched from the error line on, so an "X" logged earlier by the
        // library load does not count. If the error line is missing, the search range is empty and
        // reads as no exit line.
        EXPECT_EQ(std::find(at, lines.end(), "X") != lines.end(), c.exitLine) << c.line;
        // The instance made before the failing step goes with the uninit.
        node->doUninit(&frame.data);
        // No instance may be left even where m_rtbInitialized stayed 0, so the uninit cannot make
        // the release depend on that flag. After a refused creation there was nothing to release,
        // and the count is 0 as well.
        EXPECT_EQ(standin_handle_count(kRtbLib), 0) << c.line;
        release();
        root->clearControls();
        DIZJsonParser::clearJsonValues();
    }
}

// Both nodes share the one static instance. The second init has to release the first node's
// instance before it makes its own, so two inits end with one living instance and one recorded
// release.
TEST_F(RtbLifecycle, ASecondNodesInitReleasesWhatTheFirstHeld) {
    APSRTBNode* first = make();
    APSRTBNode* second = make();
    RtbFrame frame(0);
    ASSERT_EQ(first->doInit(&frame.data), 0);
    ASSERT_EQ(second->doInit(&frame.data), 0);
    EXPECT_EQ(standin_handle_count(kRtbLib), 1);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdeInitialize("), 1u);
    // Released through the real destructors in TearDown; the memory trace must be back.
}

// The capture side calls the render without a node, through the static table and instance that
// some node's init set up. The call therefore works between doInit and doUninit and answers -1
// afterwards.
TEST_F(RtbLifecycle, CaptureRenderGoesThroughTheSharedInstance) {
    APSRTBNode* node = make();
    RtbFrame frame(0);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    android::rtb::image_data_t master{}, output{};
    int32_t refocus[13] = {16, 12, 32, 24, 0, 0, 60, 0};  // the capture's 52-byte refocus record
    // The buffers hold 64 * 48 = 3072 bytes of luma and half as many of chroma, 4608 in all, so
    // the second plane starts at offset 3072.
    std::vector<uint8_t> in(64 * 48 * 3 / 2), out(in.size());
    // The factor 13 is odd, so the byte pattern takes all 256 values before it repeats, and a
    // shifted or blank output is told apart from a correct copy.
    for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(i * 13);
    // Stride and scanline equal width and height, so the picture has no padding and a pixel's
    // index is simply row * 64 + column.
    for (auto* im : {&master, &output}) {
        im->width = im->stride = 64;
        im->height = im->scanline = 48;
    }
    master.pY = in.data();
    master.pV = in.data() + 64 * 48;
    output.pY = out.data();
    output.pV = out.data() + 64 * 48;
    EXPECT_EQ(APSRTBNode::rtbQuickProcess(&master, refocus, 77, &output), 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "quick timestamp 77"), 1u);
    // The pixel at row 20, column 30 has index 1310 and the value 1310 * 13 modulo 256, which is
    // 134. In focus it must come out unchanged.
    EXPECT_EQ(out[20 * 64 + 30], in[20 * 64 + 30]);  // inside the focus rectangle
    // Through the interface: generation 1 answers -1 without reaching the instance; 0, 2 and an
    // unmade choice pass the call on.
    const int32_t keptVersion = g_rtbVersion.load();
    // The version is a global choice, tried here with each value in turn. Clearing the journal
    // each time makes the count of the "quick timestamp 79" line belong to that version alone: one
    // for a call passed on, none for generation 1.
    for (const auto& [version, rc] : {std::pair{1, -1}, {0, 0}, {2, 0}, {-1, 0}}) {
        SCOPED_TRACE(version);
        g_rtbVersion.store(version);
        standin_journal_clear(kRtbLib);
        EXPECT_EQ(android::APSRTBNodeInterface::rtbQuickProcess(&master, refocus, 79, &output), rc);
        EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "quick timestamp 79"), rc == 0 ? 1u : 0u);
    }
    g_rtbVersion.store(keptVersion);
    node->doUninit(&frame.data);
    // A timestamp of its own, 78, lets the journal show that the call after the uninit did not
    // reach the library, which the return value of -1 alone would not prove.
    EXPECT_EQ(APSRTBNode::rtbQuickProcess(&master, refocus, 78, &output), -1);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "quick timestamp 78"), 0u);
}

// Checks the row picker alone, without a node or a library: which 21-entry parameter row and which
// 11-entry override block it answers for given facts, and the order in which competing facts win.
TEST(RtbTuningRows, TheModeAndOverridesPickTheRows) {
    int32_t tuning[326];
    // Every entry holds its own index, so the first value of a row the picker answers is the row's
    // start, and entry 20 must read start + 20.
    for (int i = 0; i < 326; ++i) tuning[i] = i;
    struct Case {
        android::RTBModeFacts facts;
        // For the three starts 0, 21 and 42 the override blocks lie apart, at 69, 80 and 91, each
        // 11 entries long. From 102 on, a block directly follows its row: 102 + 21 = 123. The last
        // one starts at 315 and ends at 325, the final entry of the 326.
        int rtbStart, overrideStart;
        bool izoomBlur;
    } const cases[] = {
        {{32785, 0, false, false, false, false}, 0, 69, false},
        {{32784, 1, false, false, false, false}, 42, 91, false},  // 2x wins over the front rows
        {{32785, 1, false, false, false, false}, 21, 80, false},
        {{32785, 0, true, false, false, false}, 102, 123, true},
        {{32818, 0, false, false, false, false}, 166, 187, true},
        {{32817, 0, false, false, false, false}, 134, 155, false},
        {{32785, 0, false, true, true, false}, 198, 219, false},  // 1.5x before 3.7x
        {{32785, 0, false, false, true, false}, 230, 251, false},
        {{32817, 0, false, true, false, true}, 294, 315, false},  // 3x fallback last
    };
    for (const Case& c : cases) {
        // The flag starts false for each case, so a true can come only from the picker; a value
        // carried over from the case before would hide a row that fails to set it.
        bool izoomBlur = false;
        const android::RTBTuningRows rows = android::rtbPickRows(tuning, c.facts, &izoomBlur);
        EXPECT_EQ(rows.rtbParams[0], c.rtbStart) << c.rtbStart;
        EXPECT_EQ(rows.rtbParams[20], c.rtbStart + 20) << c.rtbStart;
        EXPECT_EQ(rows.overrideBlock[0], c.overrideStart) << c.rtbStart;
        EXPECT_EQ(rows.overrideBlock[10], c.overrideStart + 10) << c.rtbStart;
        EXPECT_EQ(izoomBlur, c.izoomBlur) << c.rtbStart;
    }
}

// A preview frame of a rear 1.5x or 3.7x bokeh takes that kind's tuning rows and picture size
// (1.5x first), over the mode's.
TEST_F(RtbLifecycle, RearBokehKindsOfTheFramePickRowsAndPictureSize) {
    struct Case {
        const char* kind;
        bool x15, x37;
        int32_t entry1, width;  // rtbParams[1]; the picture width
    } const cases[] = {
        {"none", false, false, 0, 1},
        {"1.5x", true, false, 199, 15},
        {"3.7x", false, true, 231, 37},
        {"both", true, true, 199, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Only the two kinds' rows are numbered; their entry 20 stays 0 (the wide calibration).
        std::vector<int32_t> tuning(326, 0);
        // Numbers the 64 entries from 198 to 261, which cover both kinds' rows and override
        // blocks. Entry 1 of the chosen row then tells which was taken: 199 for 1.5x, 231 for
        // 3.7x, and 0 for the mode's own row, which is left at zero.
        for (int i = 198; i < 262; ++i) tuning[size_t(i)] = i;
        tuning[218] = tuning[250] = 0;
        DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", tuning);
        const std::pair<const char*, int32_t> sizes[] = {{"1x", 1}, {"1.5x", 15}, {"3.7x", 37}};
        // Each kind's size is stored as a width and ten times that width, so one number per case
        // is enough to check both values.
        for (const auto& [key, w] : sizes)
            DIZJsonParser::setJsonInts(std::string("com.tavro.bokeh.picture.size.") + key, {w, 10 * w});
        APSRTBNode* node = make();
        RtbFrame frame(0, 80, 48, false, true, 96);
        frame.setParam("operation_mode", "32785");
        if (c.x15) frame.setParam("rear_bokeh_1_5x", "1");
        if (c.x37) frame.setParam("rear_bokeh_3_7x", "1");
        EXPECT_EQ(node->doInit(&frame.data), 0);
        EXPECT_EQ(node->m_rtbParams[1], c.entry1);
        EXPECT_EQ(node->m_pictureSize[0], c.width);
        EXPECT_EQ(node->m_pictureSize[1], 10 * c.width);
        // The node is released before the JSON values are cleared, and both happen in every round,
        // so the next case starts with a new node and only its own settings.
        release();
        DIZJsonParser::clearJsonValues();
    }
}

TEST_F(RtbLifecycle, TuningArraysReachTheThresholds) {
    // The main array is accepted with exactly 326 values; with 327 all numbers read from it stay
    // 0. The smaller row for devices of up to 4 GiB replaces the row's entries when it exists,
    // while the blur slope and intercept still come from the main array.
    struct Case {
        int values;
        const char* memory;  // "total_memory" (nullptr: absent)
        bool use4G;
        int farThreshold;    // rtbDistanceThres[0] from the default row's entry 6
        const char* thresholds;  // entries 6 to 9 of the row, 67 and 68 of the tuning
    } const cases[] = {
        {326, "0", false, 6, "[6, 7], rtbLowLightTriggerIso: [8, 9], m_blurSlope: 67. m_blurIntercept: 68"},
        {327, "0", false, 0, "[0, 0], rtbLowLightTriggerIso: [0, 0], m_blurSlope: 0. m_blurIntercept: 0"},
        {326, "0", true, 1006, "[1006, 0], rtbLowLightTriggerIso: [0, 0], m_blurSlope: 67. m_blurIntercept: 68"},
        {326, "8589934592", true, 6, "[6, 7], rtbLowLightTriggerIso: [8, 9], m_blurSlope: 67. m_blurIntercept: 68"},
        {326, "4294967296", true, 1006, "[1006, 0], rtbLowLightTriggerIso: [0, 0], m_blurSlope: 67. m_blurIntercept: 68"},
        {326, nullptr, true, 1006, "[1006, 0], rtbLowLightTriggerIso: [0, 0], m_blurSlope: 67. m_blurIntercept: 68"},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> v(size_t(c.values));
        // Numbering the entries makes each threshold name its source: a far threshold of 6 was
        // read from entry 6 of the main array, and 1006 can only come from the other one.
        for (int i = 0; i < c.values; ++i) v[size_t(i)] = i;
        v[0] = 0;  // rotation 0
        DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", v);
        if (c.use4G) {
            // Ten entries with a single value set are enough here. Entries 7 to 9 stay 0, and so
            // the expected text shows "[1006, 0]" and "[0, 0]" when this row is in use.
            std::vector<int32_t> g(10, 0);
            g[6] = 1006;
            DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb.4G", g);
        }
        APSRTBNode* node = make();
        RtbFrame frame(0);
        if (c.memory != nullptr) frame.setParam("total_memory", c.memory);
        const std::string memory = c.memory != nullptr ? c.memory : "absent";
        node->doInit(&frame.data);
        EXPECT_EQ(node->rtbDistanceThres[0], c.farThreshold) << c.values << " " << memory;
        const auto lines = messages();
        // One line per array that cannot be read: the main one, and the 4G one when it is wanted.
        const bool memory4G = c.memory == nullptr || std::stoll(c.memory) <= 4294967296LL;
        // With 327 values and a memory of "0", both arrays fail and the line appears twice. The
        // limit includes 4294967296 itself, while 8589934592 bytes do not ask for the second
        // array, so its presence changes nothing there.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "rtb json para get failed !!!"),
                  (c.values > 326 ? 1 : 0) + (memory4G && !c.use4G ? 1 : 0))
            << c.values;
        EXPECT_TRUE(has(lines, std::string("rtbDistanceThres: ") + c.thresholds)) << c.values << " " << memory;
        release();
        DIZJsonParser::clearJsonValues();
    }
}

// Init's choices by mode: the face-size pair, the low-light message threshold and the picture
// size key (the frame's own tag first); the platform depth tag skips the calibration.
TEST_F(RtbLifecycle, InitChoosesThePairThresholdAndPictureSizeOfTheMode) {
    // The platform's depth tag is registered with its type before any frame that carries it is
    // built.
    android::DIZVendorTags::registerTag("com.mediatek.vsdoffeature.vsdofFeatureSupportedDepthMapSizes", TYPE_INT32);
    // One row per mode or edge case. The expected pair, message threshold and width are chosen so
    // that each value names the array position or key it was read from.
    struct Case {
        const char* name;
        int mode;
        int32_t cameraId;
        int faceValues;  // entries of the face-size array (0: none)
        bool msgArray;
        int frameSize;  // values of the frame's size tag (0: no tag)
        bool platformDepth, arcsoftDepth;
        int32_t falling, rising, msgThresh, width;
        bool calibration;  // the calibration reached the library
    } const cases[] = {
        {"default mode", 32785, 0, 10, true, false, false, false, 10, 11, 100, 1, true},
        {"2x", 32784, 0, 10, true, false, false, false, 30, 31, 102, 2, true},
        {"2x on the front camera", 32784, 1, 10, true, false, false, false, 30, 31, 102, 2, true},
        {"front camera", 32785, 1, 10, true, false, false, false, 10, 11, 101, 1, true},
        {"in-sensor zoom", 32816, 0, 10, true, false, false, false, 20, 21, 100, 3, true},
        {"6x", 32817, 0, 10, true, false, false, false, 40, 41, 100, 6, true},
        {"4x in-sensor zoom", 32818, 0, 10, true, false, false, false, 50, 51, 100, 4, true},
        {"another mode", 32800, 0, 10, true, false, false, false, 10, 11, 100, 0, true},
        {"no arrays: tuning entries", 32785, 0, 0, false, false, false, false, 70, 71, 0, 1, true},
        {"an eleven-value face array: tuning entries", 32785, 0, 11, true, false, false, false, 70, 71, 100, 1, true},
        {"an eight-value face array keeps the last default pair", 32818, 0, 8, true, false, false, false, 76, 80, 100, 4, true},
        {"a two-value face array keeps the 6x default pair", 32817, 0, 2, true, false, false, false, 76, 80, 100, 6, true},
        {"a one-value face array keeps the default rising value", 32785, 0, 1, true, false, false, false, 10, 80, 100, 1, true},
        {"a five-value face array keeps the 2x default rising value", 32784, 0, 5, true, false, false, false, 30, 80, 102, 2, true},
        {"the frame's size tag", 32784, 0, 10, true, 2, false, false, 30, 31, 102, 7, true},
        {"a size tag of one value counts as none", 32784, 0, 10, true, 1, false, false, 30, 31, 102, 2, true},
        {"platform depth", 32785, 0, 10, true, false, true, false, 10, 11, 100, 1, false},
        {"platform depth with own depth", 32785, 0, 10, true, false, true, true, 10, 11, 100, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> tuning(326, 0);
        // Entries 65 and 66 of the tuning are the pair used when there is no face-size array or
        // when it is too long, so 70 and 71 mark that fallback.
        tuning[65] = 70;
        tuning[66] = 71;
        DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", tuning);
        if (c.faceValues > 0) {
            // The array holds falling and rising values in pairs: default at 0, in-sensor zoom at
            // 2, 2x at 4, 6x at 6, 4x in-sensor zoom at 8. A shorter array is read as far as it
            // goes. With five values in 2x mode, entry 4 gives 30, while entry 5 is missing and
            // the rising value stays at its default of 80.
            std::vector<int32_t> face{10, 11, 20, 21, 30, 31, 40, 41, 50, 51, 60};
            face.resize(size_t(c.faceValues));
            DIZJsonParser::setJsonInts("com.tavro.rtb.facesize.distance.threshold", face);
        }
        if (c.msgArray)
            DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb.lowlight.rtbmsg.thresh", {100, 101, 102, 103, 104, 105, 106, 107});
        if (c.arcsoftDepth) DIZJsonParser::setJsonInts("com.tavro.rtb.support.arcsoft.depth", {1});
        // There is no key for mode 32800, whose expected picture size is therefore 0. The
        // in-sensor zoom modes have keys of their own, so the widths 3 and 4 tell them from the 1x
        // and 2x sizes.
        const std::pair<const char*, int32_t> sizes[] = {{"1x", 1}, {"2x", 2}, {"2xizoom", 3}, {"4xizoom", 4}, {"6x", 6}};
        for (const auto& [key, w] : sizes)
            DIZJsonParser::setJsonInts(std::string("com.tavro.bokeh.picture.size.") + key, {w, 10 * w});
        APSRTBNode* node = make();
        RtbFrame frame(0, 80, 48, false, true, 96);
        frame.data.cameraId = c.cameraId;
        frame.setParam("operation_mode", std::to_string(c.mode));
        if (c.frameSize != 0) {
            std::vector<int32_t> size{7, 70};
            // Shortening the tag to one value makes it unusable: init logs its count and falls
            // back to the mode's key, which gives the width 2 instead of 7.
            size.resize(size_t(c.frameSize));
            frame.setTag(-1, "com.tavro.bokeh.picture.size", size);
        }
        if (c.platformDepth)
            frame.setTag(-1, "com.mediatek.vsdoffeature.vsdofFeatureSupportedDepthMapSizes", std::vector<int32_t>{240, 180});
        standin_journal_clear(kRtbLib);
        // None of these choices may fail the init, not even the skipped calibration or a picture
        // size that was not found; the flag below is 1 in every case.
        EXPECT_EQ(node->doInit(&frame.data), 0);
        EXPECT_EQ(node->m_rtbInitialized, 1u);
        EXPECT_EQ(node->focusDistanceThresholdFallingFace, c.falling);
        EXPECT_EQ(node->focusDistanceThresholdRisingFace, c.rising);
        EXPECT_EQ(node->m_lowLightRtbMsgThresh, c.msgThresh);
        EXPECT_EQ(node->m_pictureSize[0], c.width);
        EXPECT_EQ(node->m_pictureSize[1], 10 * c.width);
        // The calibration call is counted for camera 0 only; the front camera rows make no
        // statement about it.
        if (c.cameraId == 0)
            EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbSetCalibDataType("), c.calibration ? 1u : 0u);
        const auto lines = messages();
        EXPECT_EQ(has(lines, "lowlight.rtbmsg.thresh get failed !!!"), !c.msgArray);
        // The same failure line stands for an absent array and for one of more than ten values. A
        // short array logs nothing, although some of its values may be missing.
        EXPECT_EQ(has(lines, "'com.tavro.rtb.facesize.distance.threshold' json para get failed !!!"),
                  c.faceValues == 0 || c.faceValues > 10);
        EXPECT_EQ(has(lines, "MTK hw-depth support"), c.platformDepth && !c.arcsoftDepth);
        EXPECT_EQ(has(lines, "get meta data [com.tavro.bokeh.picture.size] entryCount:1 fail"), c.frameSize == 1);
        // The threshold is logged only when the array could be read. Without it the value stays 0
        // and the failure line above takes its place.
        EXPECT_EQ(has(lines, "m_lowLightRtbMsgThresh: " + std::to_string(c.msgThresh)), c.msgArray);
        // The pair chosen from the array, and the thresholds stored, both logged.
        const std::string pair = "focusDistanceThresholdFallingFace:" + std::to_string(c.falling) +
                                 ". focusDistanceThresholdRisingFace:" + std::to_string(c.rising);
        // With a usable array the pair is logged twice, when chosen and when stored. With the
        // fallback pair only the second line appears, which is why the expected count changes with
        // the array's length.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), pair), c.faceValues > 0 && c.faceValues <= 10 ? 2 : 1) << pair;
        release();
        DIZJsonParser::clearJsonValues();
    }
}

// The node switches init reads: JSON keys, the request, and properties only while property reads
// are allowed (the thread priority line goes under the rectify tag).
TEST_F(RtbLifecycle, InitReadsTheNodeSwitches) {
    // The first case sets everything and the second next to nothing, so each field is seen both
    // with its configured value and with its default.
    struct Case {
        bool configured;  // JSON keys, request values and properties set, property reads allowed
        int32_t acce, blurSlope;
        uint8_t luxTrigger, rotation, quickJpeg;
        uint32_t select;
        int32_t logLevel, previewSwitch, dualOis, focal;
        float covered;
        std::vector<std::string> logged, notLogged;
    } const cases[] = {
        {true, 25, 9, 1, 1, 1, 0, 3, 1, 0, 27, 2.5f,
         {"DIZ RTB doProcess bindCpuMask: 12", "DIZ RTB doProcess support arcsoft depth: 3", "DIZ RTB acce threshold: 25",
          "m_supportMsgLuxTrigger is 1 ", "m_supportRTBDeviceRotation is 1 ", "lowlight.filter.portrait get failed !!!"},
         {"rtb json para get  2xblurslope failed !!!"}},
        {false, 60, 5, 0, 0, 0, 0, 2, 0, 1, 0, 2.5f,
         {"DIZ RTB doProcess support arcsoft depth: 0", "m_supportMsgLuxTrigger is 0 ", "m_supportRTBDeviceRotation is 0 ",
          "rtb json para get  2xblurslope failed !!!", "lowlight.filter.portrait get failed !!!"},
         {"DIZ RTB acce threshold: 60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        dizandroid::clearProperties();
        std::vector<int32_t> tuning(326, 0);
        // Entry 63 is the covered-lux threshold in hundredths: 250 is read as 2.5, in both cases
        // alike.
        tuning[63] = 250;
        // Entry 67 is the blur slope that stays in force when the separate 2x key is absent. The
        // frame runs in 2x mode, so the configured case replaces this 5 with 9.
        tuning[67] = 5;
        DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", tuning);
        RtbFrame frame(0, 80, 48, false, true, 96);
        frame.setParam("operation_mode", "32784");
        // The properties are set in both cases, and g_PropEnableFlag alone decides whether they
        // count: the log level is 3 when they are read and 2 when not. A selector of -1 makes no
        // choice, so the expected selection is 0 either way.
        dizandroid::setProperty("persist.camera.bokeh.selectp", "-1");
        dizandroid::setProperty("com.tavro.rtb.log.level", "3");
        dizandroid::setProperty("cam.diz.preview_switch", "1");
        dizandroid::setProperty("cam.diz.bokeh.dualois.enable", "0");
        g_PropEnableFlag = c.configured;
        if (c.configured) {
            DIZJsonParser::setJsonInts("com.tavro.diz.rtb.moving.acce.threshold", {25});
            DIZJsonParser::setJsonInts("com.tavro.rtb.msg.luxindex.trigger.enable", {1});
            // The key holds 2 while the field is expected to be 1: any non-zero value would serve
            // as "on" here, and the field keeps only the yes or no.
            DIZJsonParser::setJsonInts("com.tavro.devicerotation.flip.enable", {2});
            DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb.2xblurslope", {9});
            DIZJsonParser::setJsonInts("com.tavro.diz.rtb.priority", {3});
            DIZJsonParser::setJsonInts("com.tavro.diz.rtb.bindCpuCores", {12});
            DIZJsonParser::setJsonInts("com.tavro.rtb.support.arcsoft.depth", {3});
            frame.setParam("quick_jpeg", "1");
            frame.setParam("zoom_focal_length", "27");
        } else {
            // A priority key without elements names no priority.
            DIZJsonParser::setJsonNoElements("com.tavro.diz.rtb.priority");
        }
        // Thread calls, library calls and log lines are each recorded in their own journal. All
        // three are emptied here, so the counts below belong to this init alone.
        android::DIZCmdThread::clearJournal();
        standin_journal_clear(kRtbLib);
        log.take();
        APSRTBNode* node = make();
        ASSERT_EQ(node->doInit(&frame.data), 0);
        EXPECT_EQ(node->m_acceThreshold, c.acce);
        EXPECT_EQ(node->m_blurSlope, c.blurSlope);
        EXPECT_EQ(node->m_supportMsgLuxTrigger, c.luxTrigger);
        EXPECT_EQ(node->m_supportRTBDeviceRotation, c.rotation);
        EXPECT_EQ(node->m_quickJpeg, c.quickJpeg);
        EXPECT_EQ(node->m_bokehSelect, c.select);
        EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbSetLogLevel(ptr, " + std::to_string(c.logLevel) + ")"), 1u);
        EXPECT_EQ(node->m_previewSwitch, c.previewSwitch);
        EXPECT_EQ(node->m_dualOis, c.dualOis);
        EXPECT_EQ(node->m_zoomFocalLength, c.focal);
        EXPECT_FLOAT_EQ(node->m_coveredLuxThresh, c.covered);
        size_t priorities = 0, cores = 0;
        // Each comparison adds 1 when the entry begins with the given text. The core mask 12 is
        // journalled in hexadecimal, hence the 0xc.
        for (const std::string& l : android::DIZCmdThread::journal()) {
            priorities += l.rfind("setPriority(3)", 0) == 0;
            cores += l.rfind("bindCpuCores(0xc)", 0) == 0;
        }
        EXPECT_EQ(priorities, c.configured ? 1u : 0u);
        EXPECT_EQ(cores, c.configured ? 1u : 0u);
        // The raw lines are taken instead of the plain texts because the priority line has to be
        // checked together with its level and tag; the texts are drawn from the same lines
        // afterwards.
        const auto lines = log.take();
        EXPECT_EQ(NodeLogSwitch::messages(lines, "INFO", "ALGO_RECTIFY"),
                  c.configured ? std::vector<std::string>{"rtb thread priority: 3"} : std::vector<std::string>{});
        std::vector<std::string> texts;
        for (const LogLine& l : lines) texts.push_back(NodeLogSwitch::message(l.text));
        for (const std::string& l : c.logged) EXPECT_TRUE(has(texts, l)) << l;
        for (const std::string& l : c.notLogged) EXPECT_FALSE(has(texts, l)) << l;
        release();
        DIZJsonParser::clearJsonValues();
    }
    // Properties and their switch are global, so they are reset after the last case; otherwise
    // later tests would read the values set here.
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
}

// The input rotation of the tuning row: right angles through the rotation entry, any other
// degree through the degree entry when the library has it.
TEST_F(RtbLifecycle, RotationEntryOfTheDegree) {
    // Only positive right angles go through the first entry: -90 takes the degree entry like 45
    // does. If the library lacks the degree entry, init makes no rotation call and still succeeds.
    struct Case {
        int32_t degrees;
        const char* variant;  // nullptr: the staged library
        const char* call;     // the one rotation call, or nullptr
    } const cases[] = {
        {90, nullptr, "rtbSetInputRotation(ptr, 90)"},
        {180, nullptr, "rtbSetInputRotation(ptr, 180)"},
        {270, nullptr, "rtbSetInputRotation(ptr, 270)"},
        {45, nullptr, "rtbSetInputRotationDegree(ptr, 45)"},
        {-90, nullptr, "rtbSetInputRotationDegree(ptr, -90)"},
        {45, "rtb-norotdeg", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " " << (c.variant ? c.variant : ""));
        if (c.variant != nullptr) root->useVariant(c.variant, kRtbFile);
        std::vector<int32_t> tuning(326, 0);
        tuning[0] = c.degrees;
        DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", tuning);
        standin_journal_clear(kRtbLib);
        APSRTBNode* node = make();
        RtbFrame frame(0, 80, 48, false, true, 96);
        ASSERT_EQ(node->doInit(&frame.data), 0);
        // The text "rtbSetInputRotation" begins both entries' names, so the list holds calls to
        // either one. Comparing it whole shows that the other entry was not called as well.
        std::vector<std::string> calls = journalWith("rtbSetInputRotation");
        EXPECT_EQ(calls, c.call != nullptr ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        release();
        root->restore(kRtbFile);
        DIZJsonParser::clearJsonValues();
    }
}

// The exits without a frame record: init refuses, uninit still releases the library.
TEST_F(RtbLifecycle, NoFrameRecord) {
    APSRTBNode* node = make();
    const int inits = android::DIZAlgoNode::baseInits();
    // Init refuses a null record before the host's base init and before the library load, so the
    // base counter and the table pointer are both unchanged.
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(android::DIZAlgoNode::baseInits(), inits);
    EXPECT_EQ(APSRTBNode::m_funcRTBHandle, nullptr);
    EXPECT_TRUE(has(messages(), "input param is NULL"));
    EXPECT_EQ(node->doCancel(nullptr), -1);
    EXPECT_TRUE(has(messages(), "input param is NULL"));
    RtbFrame frame(0, 80, 48, false, true, 96);
    // A cancel with a record answers 0 even on a node that has not been initialised; only the null
    // record is refused.
    EXPECT_EQ(node->doCancel(&frame.data), 0);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseInits(), inits + 1);
    messages();
    const int uninits = android::DIZAlgoNode::baseUninits();
    // The null record is logged but does not stop the uninit: the base uninit runs, the instance
    // is released and the table is dropped. Returning early here would leak the instance shared by
    // all nodes.
    EXPECT_EQ(node->doUninit(nullptr), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), uninits + 1);
    EXPECT_TRUE(has(messages(), "input param is NULL"));
    EXPECT_EQ(APSRTBNode::m_funcRTBHandle, nullptr);
    EXPECT_EQ(APSRTBNode::m_algoHandle, nullptr);
    EXPECT_EQ(node->m_rtbInitialized, 0u);
    EXPECT_EQ(standin_handle_count(kRtbLib), 0);
    // The static destroy hands back the number it is given, so 7 comes out as 7.
    EXPECT_EQ(APSRTBNode::destroy(7), 7);
    // The static initialize answers what the host's init of the creation record answers.
    android::DIZNodeCreateInfo info;
    info.nodeName = "preview_rtb";
    info.pipeline = &pipeline;
    EXPECT_EQ(APSRTBNode::initialize(&info), 0);
    // Makes just the next host init fail, so the same creation record that succeeded above now
    // answers -1.
    android::DIZAlgoNode::failNextInits(1);
    EXPECT_EQ(APSRTBNode::initialize(&info), -1);
    EXPECT_EQ(APSRTBNode::initialize(nullptr), -1);
}

TEST_F(RtbLifecycle, SensorModeOutsideTheListIsNoMode) {
    APSRTBNode* node = make();
    RtbFrame frame(0);
    // The list is indexed by the physical camera id. Id 1 picks the second value, mode 1, which
    // counts as 2x in-sensor zoom; id 7 lies past the two entries and must give mode -1 rather
    // than a read beyond the list.
    frame.setTag(0, "com.tavro.sensor.mode.list", std::vector<int32_t>{5, 1});
    frame.data.physicCameraId = 1;
    EXPECT_TRUE(node->isPortrait2xIZOOM(&frame.data));
    frame.data.physicCameraId = 7;
    EXPECT_FALSE(node->isPortrait2xIZOOM(&frame.data));
    EXPECT_TRUE(has(messages(), "operationMode: 32785, curSensorMode: -1, physicCameraId: 7, isInit: 0, zoomRatio: 1.000000"));
}

TEST_F(RtbLifecycle, VersionTextsAreBoundedTo256) {
    // The library then fills its version texts without a terminating zero. The log line has to
    // stop at 256 characters by itself, since an ordinary string print would run on into whatever
    // follows.
    root->writeControl(kRtbLib, R"({"version_unterminated": 1})");
    APSRTBNode* node = make();
    RtbFrame frame(0);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    const std::string v(256, 'v');
    EXPECT_TRUE(has(messages(), "RTB version:" + v + " BuildDate:" + v));
}

}  // namespace

namespace {

// Going from a colour frame to a blur frame asks for a reset, but only when the library is bound,
// the new frame sets "rtb_enable" itself and a colour frame came before. Whether the node is
// enabled is a separate answer, and it is true for the blur frame in every case.
TEST_F(RtbLifecycle, EnableFollowsRtbEnableAndResetsAfterAiColour) {
    struct Case {
        bool bound;           // the library is bound (its timestamped effect entry with it)
        const char* aiColor;  // of the frame after the colour frame; nullptr: absent
        const char* rtb;
        uint8_t reset;
        bool colour = true;  // a colour frame comes before
    } const cases[] = {
        {true, "0", "1", 1},
        {false, "0", "1", 0},
        {true, nullptr, "1", 1},  // an absent "aicolor_enable" reads 0
        {true, "0", nullptr, 0},  // an absent "rtb_enable" reads 0 for the reset
        {true, "0", "1", 0, false},  // a new node starts without the colour effect
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.aiColor ? c.aiColor : "-") + (c.rtb ? c.rtb : "-") + (c.colour ? "" : " no colour"));
        APSRTBNode* node = make();
        RtbFrame init(0);
        // Without an init no table is bound; that is the only difference between the first case
        // and the second, which expects no reset.
        if (c.bound) ASSERT_EQ(node->doInit(&init.data), 0);
        RtbFrame absent(1);
        EXPECT_TRUE(node->getEnable(&absent.data));  // "rtb_enable" defaults to 1
        RtbFrame colour(2);
        colour.setParam("aicolor_enable", "1");
        colour.setParam("rtb_enable", "0");
        // The colour frame switches the blur off, so the node answers false, yet the call has a
        // lasting effect: the node remembers the colour effect for the next frame. The call is
        // therefore needed and not just a check.
        if (c.colour) EXPECT_FALSE(node->getEnable(&colour.data));
        RtbFrame blur(3);
        if (c.aiColor != nullptr) blur.setParam("aicolor_enable", c.aiColor);
        if (c.rtb != nullptr) blur.setParam("rtb_enable", c.rtb);
        messages();
        // With "rtb_enable" absent the answer is still true by its default of 1, although the
        // reset decision reads the same absent value as 0.
        EXPECT_TRUE(node->getEnable(&blur.data));
        EXPECT_EQ(node->m_rtbNeedReset, c.reset) << c.bound;
        EXPECT_EQ(has(messages(), "from aicolor to blur, set rtbneedreset!"), c.reset == 1);
        // The frame that follows a reset request is delivered once by doProcess itself, and the
        // flag is cleared, so the reset applies to one frame only.
        if (c.reset == 1) {
            // The reset hands the next frame on itself.
            const int delivered = pipeline.deliveries(&blur.data);
            EXPECT_EQ(node->doProcess(&blur.data), 0);
            EXPECT_EQ(pipeline.deliveries(&blur.data), delivered + 1);
            EXPECT_EQ(node->m_rtbNeedReset, 0);
        }
        release();
    }
}

// Init's JSON values that count only with the stated number of entries, and the tuning row's
// entries as the process parameters hold them.
TEST_F(RtbLifecycle, InitJsonValuesOfTheirCount) {
    struct Case {
        const char* name;
        const char* json;
        int mode;
        // The check runs on the node after init. It may be empty, as for the core mask case, and
        // is then skipped, because calling an empty std::function throws.
        std::function<bool(const APSRTBNode&)> holds;
        const char* line;  // nullptr: none
        bool logged;
    } const cases[] = {
        {"cores 255 are not bound", R"({"com.tavro.diz.rtb.bindCpuCores": [255]})", 32785, nullptr,
         "DIZ RTB doProcess bindCpuMask: 255", true},
        {"one low-light filter value", R"({"com.tavro.diz.params.rtb.lowlight.filter.portrait": [3]})", 32785,
         [](const APSRTBNode& n) { return n.m_lowLightFilterPortrait == 3; }, "lowlight.filter.portrait get failed !!!", false},
        {"two low-light filter values", R"({"com.tavro.diz.params.rtb.lowlight.filter.portrait": [3, 4]})", 32785,
         [](const APSRTBNode& n) { return n.m_lowLightFilterPortrait == 0; }, "lowlight.filter.portrait get failed !!!", true},
        {"one 2x blur slope", R"({"com.tavro.diz.params.rtb.2xblurslope": [9]})", 32784,
         [](const APSRTBNode& n) { return n.m_blurSlope == 9; }, "rtb json para get  2xblurslope failed !!!", false},
        {"two 2x blur slopes", R"({"com.tavro.diz.params.rtb.2xblurslope": [9, 9]})", 32784,
         [](const APSRTBNode& n) { return n.m_blurSlope == 5; }, "rtb json para get  2xblurslope failed !!!", true},
        {"izoom switch of one value", R"({"com.tavro.diz.params.bokeh.izoom": [1]})", 32785,
         [](const APSRTBNode& n) { return n.m_izoomSupport == 1; }, nullptr, false},
        {"no izoom switch", "{}", 32785, [](const APSRTBNode& n) { return n.m_izoomSupport == 0; }, nullptr, false},
        {"seven low-light message thresholds", R"({"com.tavro.diz.params.rtb.lowlight.rtbmsg.thresh": [5, 6, 7, 8, 9, 10, 11]})",
         32785, [](const APSRTBNode& n) { return n.m_lowLightRtbMsgThresh == 0; }, "lowlight.rtbmsg.thresh get failed !!!",
         true},
        {"slave frame rate", R"({"com.tavro.diz.preview_rtb.slave.frame.fps": 15})", 32785,
         [](const APSRTBNode&) { return NodeTestRoot::countCalls(kRtbLib, "rtbSetFrameRatio(ptr, 0, 15)") == 1u; }, nullptr,
         false},
        {"a picture size key of one value", R"({"com.tavro.bokeh.picture.size.6x": [5]})", 32817,
         [](const APSRTBNode& n) { return n.m_pictureSize[0] == 0 && n.m_pictureSize[1] == 0; }, nullptr, false},
        {"row flags and tenths", R"({"com.tavro.diz.params.rtb": [0, 7, 0, 3, 4, 25]})", 32785,
         [](const APSRTBNode& n) {
             // The row's entry 1 is 7 but the flag is expected to be 1, so flags are reduced to
             // yes or no. Entries 3 and 4 are taken as they are, and entry 5 is in tenths: 25
             // becomes 2.5.
             return n.m_params.flag1 == 1 && n.m_params.flag2 == 0 && n.m_params.value3 == 3 && n.m_params.value4 == 4 &&
                    n.m_params.value5 == 2.5f;
         },
         nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> tuning(326, 0);
        tuning[67] = 5;
        DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", tuning);
        // The case's JSON is loaded after the default tuning, so the last case can replace the
        // whole array with its six values; in the other cases both sets stand side by side.
        DIZJsonParser::loadJsonString(c.json);
        android::DIZCmdThread::clearJournal();
        APSRTBNode* node = make();
        RtbFrame frame(0);
        frame.setParam("operation_mode", std::to_string(c.mode));
        messages();
        ASSERT_EQ(node->doInit(&frame.data), 0);
        if (c.holds) EXPECT_TRUE(c.holds(*node));
        if (c.line != nullptr) EXPECT_EQ(has(messages(), c.line), c.logged);
        // No case may bind cores. This includes the mask 255, which is read and logged but not
        // applied.
        for (const std::string& l : android::DIZCmdThread::journal()) EXPECT_NE(l.rfind("bindCpuCores(", 0), 0u) << l;
        release();
        DIZJsonParser::clearJsonValues();
    }
}

// An izoom switch without values is off, whatever bytes lie at its address.
TEST_F(RtbLifecycle, AnIzoomSwitchWithoutValuesIsOff) {
    // The value is present but counts no elements, and the bytes behind it are non-zero. A reader
    // that skipped the count would switch the zoom on, so the expected 0 proves the count is
    // looked at first.
    DIZJsonParser::setJsonNoElements("com.tavro.diz.params.bokeh.izoom", "", 0x01010101u);
    APSRTBNode* node = make();
    RtbFrame frame(0);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(node->m_izoomSupport, 0);
    release();
    DIZJsonParser::clearJsonValues();
}

// After the calibration the library gets the camera image information of the mode's tuning row
// (no calibration header, no override): calibration, crop and sensor output of each camera, the
// shared ISP output, then each camera's two tail values.
TEST_F(RtbLifecycle, InitHandsTheCameraImageInfoOfTheTuning) {
    std::vector<int32_t> tuning(326, 0);
    // These ten values fill entries 10 to 19: the shared ISP size, two tail values for each
    // camera, then the main and the second camera's sizes. All are distinct, except that the tails
    // simply count from 8 to 11, so a swapped field shows at once.
    const int32_t row[10] = {1920, 1080, 8, 9, 10, 11, 4000, 3000, 2000, 1500};
    std::copy(std::begin(row), std::end(row), tuning.begin() + 10);
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", tuning);
    APSRTBNode* node = make();
    RtbFrame frame(0);
    standin_journal_clear(kRtbLib);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    const std::vector<uint8_t> bytes = standintest::journalRecord(kRtbLib, "camera_image_info");
    // The record is 20 integers of 4 bytes, ten per camera. The size is checked before the copy,
    // which would otherwise read past a shorter record.
    ASSERT_EQ(bytes.size(), 80u);
    std::vector<int32_t> got(20);
    std::memcpy(got.data(), bytes.data(), 80);
    // Each camera's size appears three times, as calibration, crop and sensor output, followed by
    // the same 1920x1080 and then that camera's own tail: 8 and 9 for the first, 10 and 11 for the
    // second.
    EXPECT_EQ(got, (std::vector<int32_t>{4000, 3000, 4000, 3000, 4000, 3000, 1920, 1080, 8, 9,  //
                                         2000, 1500, 2000, 1500, 2000, 1500, 1920, 1080, 10, 11}));
    release();
    DIZJsonParser::clearJsonValues();
}

// Init copies the default mode's override row (tuning entries 69 to 79) into the override block and
// nothing past it: the abandon limit that an earlier frame left stays.
TEST_F(RtbLifecycle, InitCopiesTheOverrideRowAndNothingPastIt) {
    std::vector<int32_t> tuning(326, 0);
    // The 11 values 500 to 510 fill entries 69 to 79 exactly; the entries after them are 0, so a
    // copy that ran one too far would bring in a zero.
    for (int k = 0; k < 11; ++k) tuning[69 + k] = 500 + k;
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", tuning);
    // The 7 is a marker in the global next in question: a copy beyond the 11 entries could
    // overwrite it, and the check after init expects it unchanged.
    android::g_maxframenumber = 7;
    APSRTBNode* node = make();
    RtbFrame frame(0);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(std::vector<int32_t>(std::begin(android::g_rtbImageOverride), std::end(android::g_rtbImageOverride)),
              (std::vector<int32_t>{500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510}));
    EXPECT_EQ(android::g_maxframenumber, 7);
    release();
    // Both globals outlive the node, so they are set back to zero by hand for the tests that
    // follow.
    android::g_maxframenumber = 0;
    std::fill(std::begin(android::g_rtbImageOverride), std::end(android::g_rtbImageOverride), 0);
    DIZJsonParser::clearJsonValues();
}

// Library log level 2 when either of the logger's two info words has every tag on.
TEST(RtbLogLevel, EitherInfoWordWithEveryTag) {
    // This test has no fixture to restore the logger, so both words are kept here and written back
    // at the end.
    const uint64_t kept[2] = {g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO], g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO]};
    // "Every tag" means bits 0 to 62 and leaves the top bit out. Clearing a single one, as all - 1
    // does with bit 0, is enough to bring the level down from 2 to 0.
    constexpr uint64_t all = 0x7FFFFFFFFFFFFFFFull;
    const struct {
        uint64_t first, second;
        int level;
    } cases[] = {{all, 0, 2}, {0, all, 2}, {all, all, 2}, {all - 1, 0, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = c.first;
        g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO] = c.second;
        EXPECT_EQ(android::rtbLibraryLogLevel(), c.level) << std::hex << c.first << " " << c.second;
    }
    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = kept[0];
    g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO] = kept[1];
}

// The question is answered in two ways. Without input images, as at init, the zoom ratio decides,
// and 2.0 is the first value that counts; with images the camera's sensor mode decides and the
// zoom is ignored. Of the modes tried, 1, 5 and 7 count as in-sensor zoom, and 0 and 2 do not.
TEST_F(RtbLifecycle, TwoTimesInSensorZoomOfTheDefaultMode) {
    struct Case {
        const char* name;
        bool inputs;
        const char* zoom;              // "zoom_ratio" (nullptr: absent)
        std::vector<int32_t> result;   // "com.tavro.sensor.mode.list.result" (empty: absent)
        std::vector<int32_t> list;     // "com.tavro.sensor.mode.list"
        bool expected;
    } const cases[] = {
        {"init at zoom 2", false, "2.0", {}, {}, true},
        {"init without a zoom", false, nullptr, {}, {}, false},
        {"init at zoom 1.99", false, "1.99", {}, {}, false},
        {"a frame at zoom 2 follows the sensor", true, "2.0", {}, {0}, false},
        {"sensor mode 5 of camera 0", true, nullptr, {}, {5}, true},
        {"sensor mode 7", true, nullptr, {}, {7}, true},
        {"sensor mode 2", true, nullptr, {}, {2}, false},
        {"the result list comes first", true, nullptr, {1}, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        APSRTBNode* node = make();
        RtbFrame frame(0);
        // When both lists are on the frame the result list wins: the last case has mode 1 there
        // and mode 0 in the other, and expects true.
        if (!c.result.empty()) frame.setTag(0, "com.tavro.sensor.mode.list.result", c.result);
        if (!c.list.empty()) frame.setTag(0, "com.tavro.sensor.mode.list", c.list);
        if (c.zoom != nullptr) frame.setParam("zoom_ratio", c.zoom);
        frame.data.physicCameraId = 0;
        // The images are kept in a copy because emptying the list is what makes the frame look
        // like an init record. They go back right after the call, before the frame is used or
        // destroyed again.
        auto images = frame.data.inputImages;
        if (!c.inputs) frame.data.inputImages.clear();
        EXPECT_EQ(node->isPortrait2xIZOOM(&frame.data), c.expected);
        frame.data.inputImages = images;
        release();
    }
}

// Shows which settings a second init of the same node renews. The skip count is read afresh and
// falls back to 0 when its key is gone, while the selector changes only when its property is set
// and otherwise keeps the earlier 3.
TEST_F(RtbLifecycle, ASecondInitRereadsItsSettings) {
    APSRTBNode* node = make();
    RtbFrame frame(0);
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.bokeh.selectp", "3");
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb.skipFrameNum", {5});
    // The fallback mark is set by hand before init and again before uninit, since each of them
    // must clear it on its own.
    android::g_rtbFallbackChanged = 1;
    messages();
    ASSERT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(node->m_bokehSelect, 3u);
    EXPECT_EQ(node->m_frameNeedToSkip, 5);
    EXPECT_TRUE(has(messages(), "Need to skip frame, m_frameNeedToSkip is 5"));
    EXPECT_EQ(android::g_rtbFallbackChanged, 0);
    android::g_rtbFallbackChanged = 1;
    node->doUninit(&frame.data);
    EXPECT_EQ(android::g_rtbFallbackChanged, 0);
    // Unset, the selector keeps what it had; an absent skip count is 0.
    dizandroid::clearProperties();
    DIZJsonParser::clearJsonValues();
    ASSERT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(node->m_bokehSelect, 3u);
    EXPECT_EQ(node->m_frameNeedToSkip, 0);
    g_PropEnableFlag = false;
}

// The priority is looked up at the time of the call, so a key set after the node was made still
// takes effect. Without the key the answer is -2.
TEST_F(RtbLifecycle, PriorityComesFromTheNodesJsonKey) {
    APSRTBNode* node = make();
    EXPECT_EQ(node->getPriority(), -2);
    DIZJsonParser::setJsonInts("com.tavro.diz.priority.preview_rtb", {5});
    EXPECT_EQ(node->getPriority(), 5);
}

}  // namespace

namespace {

// The load opens with "E" and closes with "X" once every entry is bound, before the set-up's own
// "E"; a load that fails at an entry has no "X".
TEST_F(RtbLifecycle, LibraryLoadClosesWithItsExitLine) {
    const std::string select = "DIZ RTB select: /odm/lib64/libarcsoft_dualcam_bokeh_api.so, m_bokehSelect:0";
    {
        APSRTBNode* node = make();
        RtbFrame frame(0, 80, 48);
        messages();
        ASSERT_EQ(node->doInit(&frame.data), 0);
        const std::vector<std::string> lines = messages();
        const auto at = std::find(lines.begin(), lines.end(), select);
        ASSERT_NE(at, lines.end());
        ASSERT_NE(at, lines.begin());
        // The load's entry line must stand directly before the select line. The two checks above
        // keep this step back from leaving the vector's range.
        EXPECT_EQ(*(at - 1), "E");
        const auto exit = std::find(at, lines.end(), "X");
        // Both searches start at the select line, so this compares the load's exit line with the
        // next entry line, the one of the set-up. If no exit line were logged, the first search
        // would end at the end of the list and the comparison would fail.
        EXPECT_LT(exit, std::find(at, lines.end(), "E"));
        release();
    }
    // This variant lacks a required entry, so the load stops there with -22. No "X" may appear
    // anywhere in the log, since neither the load nor the set-up reaches its end.
    root->useVariant("rtb-nodeinit", kRtbFile);
    APSRTBNode* node = make();
    RtbFrame frame(0, 80, 48);
    messages();
    EXPECT_EQ(node->doInit(&frame.data), -22);
    const std::vector<std::string> lines = messages();
    const auto at = std::find(lines.begin(), lines.end(), "loadlibrary: find rtbdeInitialize error");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "X"), 0);
    release();
    root->restore(kRtbFile);
}

}  // namespace
